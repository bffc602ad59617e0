// The benchmarks' plain read of a bar file: open, size, read the whole file, close.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/records.h"

inline long long PlainRead(const std::string& path, std::vector<BARRECORD>& buffer)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    const DWORD bytes = static_cast<DWORD>(size.QuadPart / 32 * 32);
    if (buffer.size() * 32 < bytes)
        buffer.resize(bytes / 32);
    DWORD got = 0;
    ReadFile(file, buffer.data(), bytes, &got, nullptr);
    CloseHandle(file);
    return got / 32;
}
