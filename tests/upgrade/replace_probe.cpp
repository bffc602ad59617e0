// upgrade_replace_probe FOLDER BACKUP STOP NAME SOURCE [NAME SOURCE...]: replaces the files below FOLDER
// as the upgrade program does and ends itself at once after step STOP (0: never), as a run killed
// there would. A negative STOP -N: after step N a watcher ends the program at the first change it sees
// among the files directly in FOLDER (one that grows, shrinks or appears), as a run killed in the middle
// of writing one would be. Exit status 0 replaced, 1 failed, 9 stopped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "upgrade/replace_engine.h"

namespace {

std::map<std::string, ULONGLONG> FilesIn(const std::string& folder)
{
    std::map<std::string, ULONGLONG> files;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[found.cFileName] = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return files;
}

std::string g_watched;
std::map<std::string, ULONGLONG> g_before;  // taken before the watcher starts, so it misses no change

bool SizeChanged(const std::string& path, ULONGLONG before)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return true;
    return ((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) != before;
}

// The files it had are looked at all the time (a look at one file is quick), the whole folder now and then.
DWORD WINAPI WatchAndEnd(void*)
{
    for (unsigned round = 1;; ++round) {
        for (const auto& [name, size] : g_before)
            if (SizeChanged(g_watched + name, size)) ::TerminateProcess(::GetCurrentProcess(), 9);
        if (round % 64 == 0 && FilesIn(g_watched) != g_before) ::TerminateProcess(::GetCurrentProcess(), 9);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 6 || (argc - 4) % 2 != 0) {
        std::fprintf(stderr, "usage: upgrade_replace_probe FOLDER BACKUP STOP NAME SOURCE...\n");
        return 2;
    }
    const int stop = std::atoi(argv[3]);
    std::vector<ReplaceItem> items;
    for (int i = 4; i + 1 < argc; i += 2) items.push_back({argv[i], argv[i + 1]});
    std::string error;
    std::string folder = argv[1];
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    g_watched = folder;
    const bool ok = ApplyReplacement(folder, argv[2], items, &error, [stop](int step) {
        if (step == stop) ::TerminateProcess(::GetCurrentProcess(), 9);
        if (step == -stop) {
            g_before = FilesIn(g_watched);
            ::CloseHandle(::CreateThread(nullptr, 0, WatchAndEnd, nullptr, 0, nullptr));
        }
    });
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    return ok ? 0 : 1;
}
