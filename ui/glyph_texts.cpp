/*
 * Sends each text either to an atlas of its colour, which copies ready pixels, or to TextOutA when
 * no atlas is to be had or the copy is refused. Begin has to run before Text, because it sets the
 * target and drops the atlases whose font or background no longer matches.
 */
#include "ui/glyph_texts.h"

#include <cstring>

void GlyphTexts::Begin(HDC dc, uint32_t* bits, int width, int height, COLORREF background)
{
    m_dc = dc;
    m_bits = bits;
    m_width = width;
    m_height = height;
    m_copied = 0;
    LOGFONTA font = {};
    HGDIOBJ current = dc ? GetCurrentObject(dc, OBJ_FONT) : nullptr;
    if (current) GetObjectA(current, sizeof font, &font);
    // Fonts are compared by content, not by handle, so a new handle to an identical font keeps the
    // atlases.
    if (background != m_background || std::memcmp(&font, &m_font, sizeof font) != 0) {
        m_atlases.clear();
        m_font = font;
        m_background = background;
    }
}

GlyphAtlas* GlyphTexts::AtlasFor(COLORREF colour)
{
    // An atlas that failed to build stays listed and gives null, so the build is not repeated for
    // each text.
    for (const std::unique_ptr<Atlas>& a : m_atlases)
        if (a->colour == colour) return a->atlas.Usable() ? &a->atlas : nullptr;
    if (!m_dc || m_atlases.size() >= kMostAtlases) return nullptr;
    m_atlases.push_back(std::make_unique<Atlas>());
    Atlas& made = *m_atlases.back();
    made.colour = colour;
    HFONT font = static_cast<HFONT>(GetCurrentObject(m_dc, OBJ_FONT));
    return made.atlas.Build(m_dc, font, colour, m_background) ? &made.atlas : nullptr;
}

void GlyphTexts::Text(int x, int y, UINT align, COLORREF colour, const char* text, int length)
{
    if (m_bits) {
        if (GlyphAtlas* atlas = AtlasFor(colour)) {
            // What GDI drew before is in the pixels the copy reads and writes.
            GdiFlush();
            if (atlas->Compose(m_bits, m_width, m_height, nullptr, 0, x, y, align, text, length)) {
                ++m_copied;
                return;
            }
        }
    }
    SetTextColor(m_dc, colour);
    const UINT before = SetTextAlign(m_dc, align);
    TextOutA(m_dc, x, y, text, length);
    SetTextAlign(m_dc, before);
}
