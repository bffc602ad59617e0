// upgrade_replace_probe FOLDER BACKUP STOP NAME SOURCE [NAME SOURCE...]: replaces the files below FOLDER
// as the upgrade program does and ends itself at once after step STOP (0: never), as a run killed
// there would. Exit status 0 replaced, 1 failed, 9 stopped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "upgrade/replace_engine.h"

int main(int argc, char** argv)
{
    if (argc < 6 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: upgrade_replace_probe FOLDER BACKUP STOP NAME SOURCE...\n");
        return 2;
    }
    const int stop = std::atoi(argv[3]);
    std::vector<ReplaceItem> items;
    for (int i = 4; i + 1 < argc; i += 2)
        items.push_back({argv[i], argv[i + 1]});
    std::string error;
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    const bool ok = ApplyReplacement(folder, argv[2], items, &error, [stop](int step) {
        if (step == stop)
            ::TerminateProcess(::GetCurrentProcess(), 9);
    });
    if (!ok)
        std::fprintf(stderr, "%s\n", error.c_str());
    return ok ? 0 : 1;
}
