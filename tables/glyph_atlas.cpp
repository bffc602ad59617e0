/*
 * Build draws each printable character alone in a scratch picture, drops those that mark pixels
 * outside their cell, packs the remaining cells into one pixel strip and tests that strip against
 * real TextOut output. Compose then places a text with Measure, checks that the target still shows
 * plain background, and copies cells with CopyCells. Build must have succeeded first: until then
 * m_usable is false and Measure refuses every text. The strip holds finished colours, so another
 * font, colour or background needs another Build.
 */
#include "tables/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A 32-bit top-down DIB section selected into a context of its own.
class Pixels32 {
public:
    explicit Pixels32(HDC like) : dc(CreateCompatibleDC(like)) {}
    ~Pixels32()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back first, and the context is deleted last.
        if (bitmap) {
            SelectObject(dc, old);
            DeleteObject(bitmap);
        }
        if (dc)
            DeleteDC(dc);
    }
    Pixels32(const Pixels32&) = delete;
    Pixels32& operator=(const Pixels32&) = delete;

    bool Make(int w, int h)
    {
        if (!dc || w <= 0 || h <= 0)
            return false;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // A negative height makes row 0 the top one. With 32-bit pixels the rows have no padding,
        // which is what lets At and the copies in Build step by the width alone.
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* memory = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        if (!bitmap)
            return false;
        old = SelectObject(dc, bitmap);
        bits = static_cast<uint32_t*>(memory);
        width = w;
        return true;
    }
    uint32_t At(int x, int y) const { return bits[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }

    HDC dc;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int width = 0;
};

}  // namespace

bool GlyphAtlas::Keeps(char c) const
{
    // Where char is signed, bytes from 0x80 up would be negative; as unsigned they fail the range
    // test instead of giving a wrong index.
    const unsigned char u = static_cast<unsigned char>(c);
    return m_usable && u >= kFirst && u <= kLast && m_glyphs[u - kFirst].at >= 0;
}

int GlyphAtlas::KeptCount() const
{
    int n = 0;
    // Glyph entries can stay filled after Build's final comparison fails, so m_usable is part of
    // the count and the result is then 0.
    for (const Glyph& g : m_glyphs)
        n += m_usable && g.at >= 0;
    return n;
}

bool GlyphAtlas::Build(HDC like, HFONT font, COLORREF colour, COLORREF background)
{
    // Everything from an earlier Build is dropped first, so a failure on any path below leaves the
    // atlas unusable and not half old.
    m_usable = false;
    m_pixels.clear();
    for (Glyph& g : m_glyphs)
        g = Glyph();
    constexpr int kCount = kLast - kFirst + 1;

    Pixels32 picture(like);
    if (!picture.dc)
        return false;
    // The caller's font is selected back out on each later exit, before the picture's destructor
    // deletes the context.
    HGDIOBJ oldFont = SelectObject(picture.dc, font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(picture.dc, &tm);
    ABC abc[kCount] = {};
    const bool haveAbc = GetCharABCWidthsW(picture.dc, kFirst, kLast, abc) != FALSE;
    int advances[kCount] = {};
    bool candidate[kCount] = {};
    for (int k = 0; k < kCount; ++k) {
        const wchar_t c = static_cast<wchar_t>(kFirst + k);
        SIZE size = {};
        // A character skipped here stays a non-candidate, so it gets no slot and its `at` remains
        // -1.
        if (!GetTextExtentPoint32W(picture.dc, &c, 1, &size) || size.cx <= 0 || size.cx > 0x7FFF)
            continue;
        advances[k] = size.cx;
        // Without ABC widths (a raster font) the pixels alone tell whether a character stays in its cell.
        candidate[k] = !haveAbc || (abc[k].abcA >= 0 && abc[k].abcC >= 0 &&
                                    abc[k].abcA + static_cast<int>(abc[k].abcB) + abc[k].abcC == size.cx);
    }
    m_height = tm.tmHeight;
    // Room around each cell where a character drawing out of it would show.
    const int padX = tm.tmMaxCharWidth + 2;
    // A font 16 high with a widest character of 14 gives padY 10, padX 16 and a band of 36 rows; a
    // character advancing 8 then takes a slot of 40 columns.
    const int padY = tm.tmHeight / 2 + 2;
    const int band = m_height + 2 * padY;
    int slotsWidth = 0, advancesWidth = 0;
    for (int k = 0; k < kCount; ++k)
        if (candidate[k]) {
            slotsWidth += advances[k] + 2 * padX;
            advancesWidth += advances[k];
        }
    constexpr int kRepeats = 8;
    // Both bands share one width. The second holds each kept character once and then kRepeats
    // times, hence nine advances. With advances 8 and 7 and padX 16 the slots need 79 columns and
    // the text 167, so the picture is 167 wide.
    const int pictureWidth = std::max(slotsWidth, (1 + kRepeats) * advancesWidth + 2 * padX);
    if (m_height <= 0 || slotsWidth == 0 || !picture.Make(pictureWidth, 2 * band)) {
        SelectObject(picture.dc, oldFont);
        return false;
    }

    // Every character alone in the first band, then the kept ones in one text in the second.
    RECT all = {0, 0, pictureWidth, 2 * band};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(picture.dc, &all, brush);
    DeleteObject(brush);
    SetBkMode(picture.dc, TRANSPARENT);
    SetTextColor(picture.dc, colour);
    SetTextAlign(picture.dc, TA_LEFT | TA_TOP);
    int slot = 0;
    for (int k = 0; k < kCount; ++k)
        if (candidate[k]) {
            const wchar_t c = static_cast<wchar_t>(kFirst + k);
            TextOutW(picture.dc, slot + padX, padY, &c, 1);
            // For now `at` is the column in the scratch picture; the loop below changes it to the
            // column in the packed strip.
            m_glyphs[k].at = slot + padX;
            m_glyphs[k].advance = advances[k];
            slot += advances[k] + 2 * padX;
        }
    // GDI may still hold drawing calls in a batch, so it is flushed before the pixels are read
    // directly.
    GdiFlush();
    // Read back from the picture, since a COLORREF keeps red in its low byte and a 32-bit DIB
    // pixel keeps blue there. The corner lies in the margin of the first slot.
    m_background = picture.At(0, 0);
    // The kept cells side by side, with nothing between them.
    std::wstring kept;
    std::vector<int> drawnAt;
    m_stride = 0;
    for (int k = 0; k < kCount; ++k) {
        Glyph& g = m_glyphs[k];
        if (g.at < 0)
            continue;
        // Scans the character's whole slot except its own cell. One pixel that differs from the
        // background drops the character, because in a text it would fall on a neighbour's cell.
        bool inside = true;
        for (int y = 0; y < band && inside; ++y)
            for (int x = g.at - padX; x < g.at + g.advance + padX && inside; ++x)
                if ((y < padY || y >= padY + m_height || x < g.at || x >= g.at + g.advance) &&
                    picture.At(x, y) != m_background)
                    inside = false;
        if (!inside) {
            g = Glyph();
            continue;
        }
        kept.push_back(static_cast<wchar_t>(kFirst + k));
        // The picture column is saved before `at` is overwritten, as the copy below needs both.
        // Kept advances of 8, 7 and 9 give `at` 0, 8 and 15 and a stride of 24.
        drawnAt.push_back(g.at);
        g.at = m_stride;
        m_stride += g.advance;
    }
    if (kept.empty()) {
        SelectObject(picture.dc, oldFont);
        return false;
    }
    m_pixels.resize(static_cast<size_t>(m_height) * static_cast<size_t>(m_stride));
    for (int y = 0; y < m_height; ++y)
        for (size_t k = 0; k < kept.size(); ++k) {
            const Glyph& g = m_glyphs[kept[k] - kFirst];
            std::memcpy(&m_pixels[static_cast<size_t>(y) * m_stride + g.at],
                        picture.bits + static_cast<size_t>(y + padY) * pictureWidth + drawnAt[k],
                        static_cast<size_t>(g.advance) * sizeof(uint32_t));
        }

    // The kept characters in one text, then each of them repeated, must be their cells side by side and
    // nothing more: a font whose characters advance by fractions of a pixel, summed along the text, fails.
    std::wstring text = kept;
    // With "a" and "b" kept, the text is "ab", eight "a" and eight "b", 18 characters in all. The
    // long runs let fractional advances add up to a visible shift.
    for (wchar_t c : kept)
        text.append(kRepeats, c);
    TextOutW(picture.dc, padX, band + padY, text.data(), static_cast<int>(text.size()));
    GdiFlush();
    SelectObject(picture.dc, oldFont);
    // Narrowing loses nothing, as the kept characters all lie between kFirst and kLast.
    const std::string bytes(text.begin(), text.end());
    int textWidth = 0;
    for (wchar_t c : text)
        textWidth += m_glyphs[c - kFirst].advance;
    std::vector<uint32_t> composed(static_cast<size_t>(pictureWidth) * static_cast<size_t>(band), m_background);
    const RECT cells = {padX, padY, padX + textWidth, padY + m_height};
    // CopyCells is called directly because Compose would refuse while m_usable is false. It needs
    // the final strip, stride and `at` values, so this test has to come last.
    CopyCells(composed.data(), pictureWidth, cells, padX, padY, bytes.data(), static_cast<int>(bytes.size()));
    // Compares the whole band, margins included, so a stray pixel around the text fails the atlas
    // as surely as one inside it.
    m_usable = std::memcmp(composed.data(), picture.bits + static_cast<size_t>(band) * pictureWidth,
                           composed.size() * sizeof(uint32_t)) == 0;
    return m_usable;
}

bool GlyphAtlas::Measure(int x, UINT align, const char* text, int length, int* left, int* width) const
{
    // The alignment must match exactly; any further flag, such as TA_UPDATECP or TA_BASELINE, is
    // refused.
    if (!m_usable || (align != (TA_LEFT | TA_TOP) && align != (TA_RIGHT | TA_TOP) && align != (TA_CENTER | TA_TOP)))
        return false;
    int w = 0;
    for (int k = 0; k < length; ++k) {
        const unsigned char u = static_cast<unsigned char>(text[k]);
        if (u < kFirst || u > kLast || m_glyphs[u - kFirst].at < 0)
            return false;
        w += m_glyphs[u - kFirst].advance;
    }
    *width = w;
    *left = align == (TA_CENTER | TA_TOP) ? x - w / 2 : align == (TA_RIGHT | TA_TOP) ? x - w : x;
    return true;
}

void GlyphAtlas::CopyCells(uint32_t* bits, int width, const RECT& part, int left, int top, const char* text,
                           int length) const
{
    // The characters are not checked here: they must all be kept ones, and `part` must lie within
    // the picture and within the text's rows, or the indexes below leave their buffers.
    int pen = left;
    for (int k = 0; k < length && pen < part.right; ++k) {
        const Glyph& g = m_glyphs[static_cast<unsigned char>(text[k]) - kFirst];
        const int from = std::max<int>(pen, part.left);
        // With the pen at 10, an advance of 8 and a part from 13 to 16, `from` is 13 and `count`
        // is 3, and copying starts 3 columns into the cell. A cell wholly left of the part gives a
        // count of zero or less and is skipped.
        const int count = std::min<int>(pen + g.advance, part.right) - from;
        if (count > 0) {
            const uint32_t* source = m_pixels.data() + static_cast<size_t>(part.top - top) * m_stride + g.at + (from - pen);
            uint32_t* to = bits + static_cast<size_t>(part.top) * static_cast<size_t>(width) + from;
            for (LONG row = part.top; row < part.bottom; ++row, source += m_stride, to += width)
                for (int i = 0; i < count; ++i)
                    to[i] = source[i];
        }
        pen += g.advance;
    }
}

bool GlyphAtlas::Compose(uint32_t* bits, int width, int height, const RECT* clips, size_t clipCount, int x, int y,
                         UINT align, const char* text, int length) const
{
    int left = 0, textWidth = 0;
    // An empty text passes with width 0, so no part is found below and the result is true with
    // nothing drawn.
    if (!bits || length < 0 || !Measure(x, align, text, length, &left, &textWidth))
        return false;
    const RECT whole = {0, 0, width, height};
    if (clipCount == 0) {
        clips = &whole;
        clipCount = 1;
    }
    // The parts of the text's cells inside the clip rectangles and the picture.
    auto part = [&](const RECT& clip, RECT* r) {
        r->left = std::max({static_cast<LONG>(left), clip.left, 0L});
        r->right = std::min({static_cast<LONG>(left + textWidth), clip.right, static_cast<LONG>(width)});
        r->top = std::max({static_cast<LONG>(y), clip.top, 0L});
        r->bottom = std::min({static_cast<LONG>(y + m_height), clip.bottom, static_cast<LONG>(height)});
        return r->left < r->right && r->top < r->bottom;
    };
    const auto rowOf = [&](LONG row) { return bits + static_cast<size_t>(row) * static_cast<size_t>(width); };
    RECT r;
    // All parts are checked before any is copied. This keeps the picture untouched when the result
    // is false, and stops overlapping clips from taking this text's own pixels for something
    // foreign.
    for (size_t c = 0; c < clipCount; ++c)
        if (part(clips[c], &r))
            for (LONG row = r.top; row < r.bottom; ++row) {
                const uint32_t* line = rowOf(row);
                uint32_t other = 0;
                for (LONG column = r.left; column < r.right; ++column)
                    other |= line[column] ^ m_background;
                if (other != 0)
                    return false;
            }
    // Parts that overlap get the same pixels twice.
    for (size_t c = 0; c < clipCount; ++c)
        if (part(clips[c], &r))
            CopyCells(bits, width, r, left, y, text, length);
    // Also reached when no clip meets the text: nothing was visible, so the caller has nothing
    // left to draw.
    return true;
}
