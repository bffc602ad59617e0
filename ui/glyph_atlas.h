// GlyphAtlas: the characters of one font as TextOut draws them, transparently, in one colour on one solid
// background, kept as 32-bit pixels so that a text made of them is composed by copying.
//
// A character is kept only when its ABC widths have no overhang, everything TextOut draws for it lies
// inside its cell (its advance wide, the font's height tall, from the pen at the top), and the character
// repeated in one text is its cells side by side (a character advancing by a fraction of a pixel is not).
// A text of kept characters drawn by TextOut on that background is then its characters' cells side by side,
// and the copy is the same picture pixel for pixel. Build tries the characters of numbers and checks the
// font: those kept, in one text drawn by TextOut, must equal their composition, or the atlas is not used at
// all. The other printable ASCII characters and the double-byte characters of the font's code page
// (Chinese) are tried when a text first has them.
//
// Drawing is transparent, so a text lying over anything else than the background (a line, a box, another
// text) shows what is under it: Compose leaves such a text to TextOut.
#pragma once

#include <windows.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

// A 32-bit DIB section made for dc, rows from the top, and its pixels; null when it cannot be made.
HBITMAP CreateTopDownDib(HDC dc, int width, int height, uint32_t** bits);

class GlyphAtlas {
public:
    static constexpr unsigned char kFirst = 0x20;
    static constexpr unsigned char kLast = 0x7E;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Draws the characters of numbers in (a copy of) font and colour on background, with a context made
    // like `like`. False when none can be kept or the check above fails; Compose then draws nothing.
    bool Build(HDC like, HFONT font, COLORREF colour, COLORREF background);

    // Composes the text (bytes in the font's code page) into the 32-bit top-down pixels `bits` of a width x
    // height picture, where TextOutA with the alignment would draw it at (x, y) (TA_LEFT, TA_RIGHT or
    // TA_CENTER, with TA_TOP), within the clip rectangles (within the picture when there are none). True when
    // it did; false, having drawn nothing, when a character is not kept, the alignment is another one, or the
    // picture under the text is not the background.
    bool Compose(uint32_t* bits, int width, int height, const RECT* clips, size_t clipCount, int x, int y, UINT align,
                 const char* text, int length);
    // Whether Compose may take the text: no character in it is known not to be kept.
    bool MayHold(const char* text, int length) const;

    bool Usable() const { return m_usable; }
    // Whether the ASCII character is kept (trying it first).
    bool Keeps(char c);
    // How many ASCII characters are kept of those tried.
    int KeptCount() const;

private:
    struct Glyph {
        int at = -1;  // its pixels in m_pixels (m_height rows of `advance`), -1 when not kept
        int advance = 0;
        bool tried = false;
    };
    static constexpr int kRepeats = 16;
    static constexpr size_t kMostWide = 4096;
    static constexpr int kLongestText = 256;

    // Copies the part (within the picture) of the cells of the glyphs whose first cell is at (left, top).
    void CopyCells(uint32_t* bits, int width, const RECT& part, int left, int top, const Glyph* const* glyphs,
                   int count) const;
    // Draws the character (1 or 2 bytes) and keeps it when it passes the checks above.
    Glyph Add(const char* bytes, int n);
    // The glyph of the character at text[k] (tried first) and its length in bytes; null when it is not kept.
    const Glyph* Find(const char* text, int length, int k, int* n);
    void Free();

    bool m_usable = false;
    HDC m_dc = nullptr;  // the scratch picture the characters are drawn in
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    uint32_t* m_scratch = nullptr;
    int m_scratchWidth = 0;
    int m_padX = 0, m_padY = 0;
    int m_height = 0;
    int m_widest = 0;  // the widest advance the scratch picture has room for
    HBRUSH m_brush = nullptr;
    uint32_t m_background = 0;  // the background as a pixel of the picture
    UINT m_codePage = CP_ACP;
    bool m_lead[256] = {};
    Glyph m_ascii[kLast - kFirst + 1];
    std::unordered_map<uint16_t, Glyph> m_wide;  // by lead byte * 256 + trail byte; `at` -1: not kept
    std::vector<uint32_t> m_pixels;
    const Glyph* m_found[kLongestText] = {};
};
