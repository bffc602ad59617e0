// Reading the "gbbq" file from disk; the image itself is decoded and the file written in
// core/capital_file.cpp.
#include "core/capital_file.h"

#include <windows.h>

#include <new>

GbbqRead ReadGbbqFile(const char* path, std::vector<CAPITALEVENT>* events)
{
    events->clear();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GbbqRead::Missing;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < kGbbqHeaderSize || size.QuadPart > 0x7FFFFFFF) {
        CloseHandle(file);
        return GbbqRead::BadLength;
    }
    std::vector<uint8_t> image;
    try {
        image.resize(static_cast<size_t>(size.QuadPart));
    } catch (const std::bad_alloc&) {
        CloseHandle(file);
        return GbbqRead::NoMemory;
    }
    DWORD got = 0;
    const bool read = ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &got, nullptr) &&
                      got == image.size();
    CloseHandle(file);
    if (!read)
        return GbbqRead::BadLength;
    return DecodeGbbqImage(image.data(), image.size(), events);
}
