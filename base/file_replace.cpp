/*
 * Writes new content to a temporary file and lets it replace the target only after each step has
 * succeeded.
 */
#include "base/file_replace.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<bool> g_failHalfWay{false};

}  // namespace

bool WriteFileReplacing(const char* path, const void* data, size_t size)
{
    std::string temp = std::string(path) + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool failing = g_failHalfWay.load();
    const size_t writing = failing ? size / 2 : size;
    bool ok = writing == 0 || fwrite(data, 1, writing, f) == writing;
    ok = fflush(f) == 0 && ok && !failing;
    // fclose runs whatever ok holds, and before the rename, so the stream is released and late
    // write errors are noticed.
    ok = fclose(f) == 0 && ok;
    if (ok && ReplaceFileWith(temp.c_str(), path)) return true;
    std::remove(temp.c_str());
    return false;
}

void SetReplacesFailHalfWay(bool fail) { g_failHalfWay = fail; }
