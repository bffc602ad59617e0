// GlyphTexts: texts drawn transparently into a 32-bit top-down DIB section on one background colour, copied
// from glyph atlases (ui/glyph_atlas.h, one a colour of the DC's font) wherever that gives TextOut's own
// pixels, and drawn by TextOut otherwise (a character an atlas does not keep, a text over anything else than
// the background). A list of hundreds of short texts is then composed by copying instead of being drawn.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/glyph_atlas.h"

class GlyphTexts {
public:
    // Texts go into the picture of `dc` (its pixels `bits`, width x height) in the DC's font on `background`;
    // the atlases are made again after a change of font or background.
    void Begin(HDC dc, uint32_t* bits, int width, int height, COLORREF background);
    // TextOutA at (x, y) with the alignment (TA_LEFT, TA_RIGHT or TA_CENTER, with TA_TOP) in the colour. The
    // DC keeps its alignment; its text colour is the text's when TextOut drew it.
    void Text(int x, int y, UINT align, COLORREF colour, const char* text, int length);
    // Texts copied since Begin.
    int Copied() const { return m_copied; }

private:
    GlyphAtlas* AtlasFor(COLORREF colour);

    static constexpr size_t kMostAtlases = 16;
    struct Atlas {
        COLORREF colour;
        GlyphAtlas atlas;
    };
    HDC m_dc = nullptr;
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_copied = 0;
    LOGFONTA m_font = {};
    COLORREF m_background = 0;
    std::vector<std::unique_ptr<Atlas>> m_atlases;
};
