// GlyphAtlas: the printable ASCII characters of one font as TextOut draws them, transparently, in one colour
// on one solid background, kept as 32-bit pixels so that a text made of them is composed by copying.
//
// A character is kept only when everything TextOut draws for it lies inside its cell (its advance wide, the
// font's height tall, from the pen at the top) and its ABC widths have no overhang. A text of kept
// characters drawn by TextOut on that background is then its characters' cells side by side, and the copy
// is the same picture pixel for pixel. Build checks this on the font it is given: a text of every kept
// character drawn by TextOut must equal its composition, or the atlas is not used at all.
//
// Drawing is transparent, so a text lying over anything else than the background (a line, a box, another
// text) shows what is under it: Compose leaves such a text to TextOut.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class GlyphAtlas {
public:
    static constexpr unsigned char kFirst = 0x20;
    static constexpr unsigned char kLast = 0x7E;

    // Draws the characters in font and colour on background in a 32-bit picture made like `like`.
    // False when no character can be kept, or the check above fails; Compose then draws nothing.
    bool Build(HDC like, HFONT font, COLORREF colour, COLORREF background);

    // Composes the text (bytes of the characters above) into the 32-bit top-down pixels `bits` of a width x
    // height picture, where TextOut with the alignment would draw it at (x, y) (TA_LEFT, TA_RIGHT or
    // TA_CENTER, with TA_TOP), within the clip rectangles (within the picture when there are none). True when
    // it did; false, having drawn nothing, when a character is not kept, the alignment is another one, or the
    // picture under the text is not the background.
    bool Compose(uint32_t* bits, int width, int height, const RECT* clips, size_t clipCount, int x, int y,
                 UINT align, const char* text, int length) const;

    bool Usable() const { return m_usable; }
    bool Keeps(char c) const;
    int KeptCount() const;

private:
    struct Glyph {
        int at = -1;            // the cell's first column in m_pixels, -1 when the character is not kept
        int advance = 0;
    };
    // Where the text's cells start, and their width; false when a character is not kept.
    bool Measure(int x, UINT align, const char* text, int length, int* left, int* width) const;
    // Copies the part (within the picture) of the cells of a text whose first cell is at (left, top).
    void CopyCells(uint32_t* bits, int width, const RECT& part, int left, int top, const char* text,
                   int length) const;

    bool m_usable = false;
    int m_height = 0;
    int m_stride = 0;
    uint32_t m_background = 0;  // the background as a pixel of the picture
    Glyph m_glyphs[kLast - kFirst + 1];
    std::vector<uint32_t> m_pixels;   // m_height rows of m_stride pixels
};
