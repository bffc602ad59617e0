/*
 * Prints timed progress lines and stores window pictures as 24-bit BMP files. Fail goes through
 * Say and Say through Utf8, so callers pass GBK text and convert nothing themselves. SavePicture
 * gives no sign when the file cannot be opened.
 */
#include "tools/launcher/drive_steps.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace launcher {

std::string Utf8(const std::string& gbk)
{
    // The call without a buffer only measures. Lengths are passed explicitly, so no terminating
    // null is counted.
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &out[0], m, nullptr, nullptr);
    return out;
}

void Say(const std::string& text)
{
    // Set on the first call, so the first line shows 0.0 s.
    static const DWORD start = GetTickCount();
    std::printf("smoke: [%5.1f s] %s\n", (GetTickCount() - start) / 1000.0, Utf8(text).c_str());
    std::fflush(stdout);
}

bool Fail(const std::string& why)
{
    Say("FAILED: " + why);
    return false;
}

void SavePicture(const Picture& p, const std::string& folder, const char* name)
{
    if (folder.empty() || p.width <= 0) return;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels and a
    // row of 16.
    const int row = (p.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    info.biHeight = p.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(row) * static_cast<DWORD>(p.height);
    FILE* f = std::fopen((folder + "\\" + name + ".bmp").c_str(), "wb");
    if (!f) return;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::vector<uint8_t> line(static_cast<size_t>(row), 0);
    // A positive biHeight means the bottom row is stored first, hence the reversed order.
    for (int y = p.height - 1; y >= 0; --y) {
        std::copy_n(p.bgr.begin() + static_cast<std::ptrdiff_t>(3) * p.width * y, 3 * p.width, line.begin());
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

}  // namespace launcher
