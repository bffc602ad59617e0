// upgrade_replace_probe FOLDER BACKUP STOP NAME SOURCE [NAME SOURCE...]: replaces the files below FOLDER
// as the upgrade program does and ends itself at once after step STOP (0: never), as a run killed
// there would. A negative STOP -N: after step N a watcher ends the program at the first change it sees
// among the files directly in FOLDER (one that grows, shrinks or appears), as a run killed in the middle
// of writing one would be, or a copy written beside one appears. Exit status 0 replaced, 1 failed, 9 stopped.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "upgrade/replace_engine.h"
#include "upgrade/upgrade_files.h"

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
std::vector<std::string> g_coming;          // the copies the replacement writes beside the files it replaces
HANDLE g_watching = nullptr;                // set once the watcher has looked at everything once

bool SizeChanged(const std::string& path, ULONGLONG before)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return true;
    return ((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) != before;
}

bool Present(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The files it had and the copies to come are looked at all the time (a look at one file is quick), the whole
// folder now and then. The replacement goes on only once the watcher has looked once: on a busy machine a
// thread just made can wait longer than a whole copy takes.
DWORD WINAPI WatchAndEnd(void*)
{
    for (unsigned round = 1;; ++round) {
        for (const auto& [name, size] : g_before)
            if (SizeChanged(g_watched + name, size)) ::TerminateProcess(::GetCurrentProcess(), 9);
        for (const std::string& path : g_coming)
            if (Present(path)) ::TerminateProcess(::GetCurrentProcess(), 9);
        if (round % 64 == 0 && FilesIn(g_watched) != g_before) ::TerminateProcess(::GetCurrentProcess(), 9);
        if (round == 1) ::SetEvent(g_watching);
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
    const bool ok = ApplyReplacement(folder, argv[2], items, &error, [stop, &items](int step) {
        if (step == stop) ::TerminateProcess(::GetCurrentProcess(), 9);
        if (step == -stop) {
            g_before = FilesIn(g_watched);
            for (const ReplaceItem& item : items)
                if (item.name.find('\\') == std::string::npos)
                    g_coming.push_back(g_watched + item.name + kReplacingSuffix);
            g_watching = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
            ::CloseHandle(::CreateThread(nullptr, 0, WatchAndEnd, nullptr, 0, nullptr));
            ::WaitForSingleObject(g_watching, INFINITE);
        }
    });
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    return ok ? 0 : 1;
}
