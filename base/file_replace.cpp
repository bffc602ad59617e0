#include "base/file_replace.h"

#include <cstdio>
#include <string>

bool WriteFileReplacing(const char* path, const void* data, size_t size)
{
    std::string temp = std::string(path) + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    ok = fflush(f) == 0 && ok;
    ok = fclose(f) == 0 && ok;
    if (ok && ReplaceFileWith(temp.c_str(), path))
        return true;
    std::remove(temp.c_str());
    return false;
}
