// Writing a bitmap as a .BMP file (exported pictures of the screens).
#pragma once

typedef struct HBITMAP__* HBITMAP;

// Writes the bitmap with its own width, height and bit count. The picture goes to a temporary file
// that replaces path only when complete, so a failed write leaves no partial picture.
bool SaveBitmapFile(HBITMAP bitmap, const char* path);
