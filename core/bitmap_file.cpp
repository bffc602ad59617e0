/*
 * Turns a GDI bitmap into an uncompressed DIB in memory and hands headers, colour table and pixels
 * to WriteFileReplacing as one buffer. The positive height in the header makes GetDIBits deliver
 * the rows bottom-up, as the headers written to the file declare them. A null argument, a handle
 * that is no bitmap or an incomplete pixel copy returns false before anything is written.
 */
#include "core/bitmap_file.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "base/file_replace.h"

bool SaveBitmapFile(HBITMAP bitmap, const char* path)
{
    if (!bitmap || !path) return false;
    BITMAP bm;
    if (!GetObjectA(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
    const int bits = bm.bmBitsPixel * bm.bmPlanes;
    const int colours = bits <= 8 ? (1 << bits) : 0;
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits are 240 bits, which gives 271 /
    // 32 = 8 words or 32 bytes.
    const DWORD rowBytes = static_cast<DWORD>((bm.bmWidth * bits + 31) / 32 * 4);
    const DWORD imageSize = rowBytes * static_cast<DWORD>(bm.bmHeight);

    // Info header followed by its colour table, as GetDIBits fills it.
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = bm.bmWidth;
    header->biHeight = bm.bmHeight;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bits);
    header->biCompression = BI_RGB;
    header->biSizeImage = imageSize;
    header->biXPelsPerMeter = 1000;
    header->biYPelsPerMeter = 1000;

    std::vector<unsigned char> pixels(imageSize);
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(bm.bmHeight), pixels.data(),
                          reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (lines != bm.bmHeight) return false;
    // GetDIBits may rewrite fields of the header; the file keeps the ones computed above.
    header->biSizeImage = imageSize;
    header->biXPelsPerMeter = 1000;
    header->biYPelsPerMeter = 1000;
    // Zero stands for the full table of 2^bits entries, which is the size reserved in info.
    header->biClrUsed = 0;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    // The pixels follow the colour table: offset 14 + 40 + 1024 = 1078 at 8 bits, 54 at 24 bits.
    file.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.size());
    file.bfSize = file.bfOffBits + imageSize;
    std::vector<unsigned char> bytes(file.bfSize);
    memcpy(bytes.data(), &file, sizeof(file));
    memcpy(bytes.data() + sizeof(file), info.data(), info.size());
    memcpy(bytes.data() + file.bfOffBits, pixels.data(), pixels.size());
    return WriteFileReplacing(path, bytes.data(), bytes.size());
}
