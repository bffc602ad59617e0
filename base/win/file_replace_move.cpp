// The rename that puts a new file in an old one's place (base/file_replace.h): the one call of the
// file replacement that needs the system.
#include "base/file_replace.h"

#include <windows.h>

namespace {

// A file that another program has open for a moment (a virus scanner, an indexer, a viewer reading it)
// cannot be replaced until that program lets go: the rename is tried again for about a second before the
// write is given up as failed.
constexpr int kReplaceTries = 40;
constexpr DWORD kReplaceRetryMs = 25;

bool HeldByAnother(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool ReplaceFileWith(const char* from, const char* to)
{
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        if (attempt == kReplaceTries || !HeldByAnother(GetLastError())) return false;
        Sleep(kReplaceRetryMs);
    }
}
