/*
 * Draws short texts by copying character cells that GDI has drawn once, and declines wherever the
 * result could differ from GDI's own. Build sets up a private font and memory DC, tries the
 * characters of numbers and compares a composed line with a real TextOutA line before the atlas
 * becomes usable. Compose gets each cell from Find, which has Add draw and test a character on
 * first use, then checks the target's background and lets CopyCells copy. The cells' pixels lie
 * one after another in m_pixels, and each glyph records where its own begin.
 */
#include "ui/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <string>

// Exported by gdi32 without a declaration in the headers.
extern "C" DWORD WINAPI GdiGetCodePage(HDC dc);

// The negative height puts the top row first, and 32-bit pixels leave no padding between rows, so
// pixel (x, y) is bits[y * width + x]. The caller owns the bitmap, and the pixels last as long as
// it does. On failure the result and *bits are both null.
HBITMAP CreateTopDownDib(HDC dc, int width, int height, uint32_t** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    *bits = bitmap ? static_cast<uint32_t*>(memory) : nullptr;
    return bitmap;
}

GlyphAtlas::~GlyphAtlas() { Free(); }

void GlyphAtlas::Free()
{
    // The font and bitmap are deselected before they are deleted, since GDI does not delete an
    // object still selected into a DC. Each handle is tested because Build can stop halfway and
    // leave the rest null.
    if (m_dc) {
        SelectObject(m_dc, m_oldFont);
        if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_font) DeleteObject(m_font);
    if (m_brush) DeleteObject(m_brush);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_font = nullptr;
    m_oldFont = nullptr;
    m_brush = nullptr;
    m_scratch = nullptr;
    m_usable = false;
    for (Glyph& g : m_ascii) g = Glyph();
    m_wide.clear();
    m_pixels.clear();
}

// May draw and test the character if it is new. A lone lead byte of a two-byte character gives
// false, as its second byte is not there.
bool GlyphAtlas::Keeps(char c)
{
    int n = 0;
    return m_usable && Find(&c, 1, 0, &n) != nullptr && n == 1;
}

int GlyphAtlas::KeptCount() const
{
    int n = 0;
    for (const Glyph& g : m_ascii) n += m_usable && g.at >= 0;
    return n;
}

bool GlyphAtlas::Build(HDC like, HFONT font, COLORREF colour, COLORREF background)
{
    // Drops an earlier atlas first, so Build can be called again for another font or colour.
    Free();
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof logFont, &logFont)) return false;
    // A font of its own: the one given may be deleted and made again while the atlas lives.
    m_font = CreateFontIndirectW(&logFont);
    m_dc = CreateCompatibleDC(like);
    if (!m_font || !m_dc) return false;
    m_oldFont = SelectObject(m_dc, m_font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(m_dc, &tm);
    m_height = tm.tmHeight;
    m_widest = tm.tmMaxCharWidth;
    if (m_height <= 0 || m_widest <= 0) return false;
    // Room around a cell where a character drawing out of it would show, and for the repeated character.
    m_padX = m_height / 2 + 2;
    m_padY = m_padX;
    // Wide enough for kRepeats of the widest character plus a margin on both sides. The bitmap
    // holds two such bands, one above the other, for the two drawings Add compares.
    m_scratchWidth = 2 * m_padX + kRepeats * m_widest;
    m_bitmap = CreateTopDownDib(m_dc, m_scratchWidth, 2 * (m_height + 2 * m_padY), &m_scratch);
    if (!m_bitmap) return false;
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    m_brush = CreateSolidBrush(background);
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, colour);
    SetTextAlign(m_dc, TA_LEFT | TA_TOP);
    m_codePage = GdiGetCodePage(m_dc);  // what TextOutA converts the bytes with in this font
    for (int b = 0x80; b < 0x100; ++b) m_lead[b] = IsDBCSLeadByteEx(m_codePage, static_cast<BYTE>(b)) != FALSE;
    const RECT corner = {0, 0, 1, 1};
    // One pixel is painted and read back because a COLORREF and a DIB pixel order their channels
    // differently, and later comparisons need the value as it stands in memory. GdiFlush makes
    // sure the batched drawing has arrived before the read.
    FillRect(m_dc, &corner, m_brush);
    GdiFlush();
    m_background = m_scratch[0];

    // The characters of numbers; the others are tried when a text first has them.
    std::string kept;
    // A character that fails its test is just left out; Build gives up when none of them passes.
    for (const char* c = "0123456789.,+-% "; *c; ++c) {
        Glyph& g = m_ascii[static_cast<unsigned char>(*c) - kFirst];
        g = Add(c, 1);
        if (g.at >= 0) kept.push_back(*c);
    }
    if (kept.empty()) return false;

    // The kept characters in one text must be their cells side by side, and nothing more.
    int textWidth = 0;
    for (int k = 0; k < static_cast<int>(kept.size()); ++k) {
        m_found[k] = &m_ascii[static_cast<unsigned char>(kept[k]) - kFirst];
        textWidth += m_found[k]->advance;
    }
    const int width = textWidth + 2 * m_padX;
    const int band = m_height + 2 * m_padY;
    uint32_t* drawn = nullptr;
    HBITMAP line = CreateTopDownDib(m_dc, width, band, &drawn);
    if (!line) return false;
    // The test line takes the scratch bitmap's place in the DC. It has to be swapped back before
    // it is deleted, and because later Add calls draw into the scratch bitmap.
    SelectObject(m_dc, line);
    const RECT all = {0, 0, width, band};
    FillRect(m_dc, &all, m_brush);
    TextOutA(m_dc, m_padX, m_padY, kept.data(), static_cast<int>(kept.size()));
    GdiFlush();
    std::vector<uint32_t> composed(static_cast<size_t>(width) * static_cast<size_t>(band), m_background);
    const RECT cells = {m_padX, m_padY, m_padX + textWidth, m_padY + m_height};
    CopyCells(composed.data(), width, cells, m_padX, m_padY, m_found, static_cast<int>(kept.size()));
    // The whole band is compared, margins included, so one differing pixel anywhere leaves the
    // atlas unusable.
    m_usable = std::memcmp(composed.data(), drawn, composed.size() * sizeof(uint32_t)) == 0;
    SelectObject(m_dc, m_bitmap);
    DeleteObject(line);
    return m_usable;
}

// Draws and tests one character of n bytes. A refused one comes back marked as tried but without a
// cell, so Find does not repeat the work.
GlyphAtlas::Glyph GlyphAtlas::Add(const char* bytes, int n)
{
    Glyph glyph;
    glyph.tried = true;
    SIZE size = {};
    if (!GetTextExtentPoint32A(m_dc, bytes, n, &size) || size.cx <= 0 || size.cx > m_widest) return glyph;
    wchar_t wide[2] = {};
    // The bytes must convert to exactly one UTF-16 unit, because the width query below takes a
    // single unit.
    if (MultiByteToWideChar(m_codePage, MB_ERR_INVALID_CHARS, bytes, n, wide, 2) != 1) return glyph;
    ABC abc = {};
    // A negative A or C width means the character reaches into its neighbour's cell, which copying
    // separate cells cannot reproduce. The three must also add up to the advance: 1 + 6 + 1 suits
    // a width of 8.
    if (GetCharABCWidthsW(m_dc, wide[0], wide[0], &abc) &&
        (abc.abcA < 0 || abc.abcC < 0 || abc.abcA + static_cast<int>(abc.abcB) + abc.abcC != size.cx))
        return glyph;
    // Without ABC widths (a raster font) the pixels alone tell.
    const int advance = size.cx;
    const int band = m_height + 2 * m_padY;
    const int used = 2 * m_padX + kRepeats * advance;
    const RECT area = {0, 0, used, 2 * band};
    FillRect(m_dc, &area, m_brush);
    // The character alone in the first band, repeated in one text in the second.
    TextOutA(m_dc, m_padX, m_padY, bytes, n);
    char repeated[2 * kRepeats];
    for (int r = 0; r < kRepeats; ++r) std::memcpy(repeated + r * n, bytes, static_cast<size_t>(n));
    TextOutA(m_dc, m_padX, band + m_padY, repeated, n * kRepeats);
    GdiFlush();
    const uint32_t background = m_background;
    // Gathers the differing bits of a run of pixels; the result is zero when each one equals the
    // background.
    const auto clear = [background](const uint32_t* from, int count) {
        uint32_t other = 0;
        for (int i = 0; i < count; ++i) other |= from[i] ^ background;
        return other == 0;
    };
    const int repeatsEnd = m_padX + kRepeats * advance;
    for (int y = 0; y < band; ++y) {
        const uint32_t* alone = m_scratch + static_cast<size_t>(y) * m_scratchWidth;
        const uint32_t* repeats = alone + static_cast<size_t>(band) * m_scratchWidth;
        // Rows above and below the cell must be empty in both bands, or part of the character
        // would be lost when the cell is copied.
        if (y < m_padY || y >= m_padY + m_height) {
            if (!clear(alone, used) || !clear(repeats, used)) return glyph;
            continue;
        }
        if (!clear(alone, m_padX) || !clear(alone + m_padX + advance, used - m_padX - advance) ||
            !clear(repeats, m_padX) || !clear(repeats + repeatsEnd, used - repeatsEnd))
            return glyph;
        // Every repeat must match the lone character pixel for pixel, which shows that its look
        // changes neither with its position nor with a copy of itself next to it.
        for (int r = 0; r < kRepeats; ++r)
            if (std::memcmp(repeats + m_padX + r * advance, alone + m_padX,
                            static_cast<size_t>(advance) * sizeof(uint32_t)) != 0)
                return glyph;
    }
    // An index rather than a pointer, because m_pixels may move as it grows. It is set after the
    // last test, so a refused character adds no pixels. Rows are stored advance pixels apart,
    // without margins.
    glyph.at = static_cast<int>(m_pixels.size());
    glyph.advance = advance;
    for (int y = m_padY; y < m_padY + m_height; ++y) {
        const uint32_t* row = m_scratch + static_cast<size_t>(y) * m_scratchWidth + m_padX;
        m_pixels.insert(m_pixels.end(), row, row + advance);
    }
    return glyph;
}

// Gives the cell of the character at text[k] and, through n, the bytes it takes. Null means it
// cannot be copied; n may then be unset, so callers must not step on with it.
const GlyphAtlas::Glyph* GlyphAtlas::Find(const char* text, int length, int k, int* n)
{
    const unsigned char b = static_cast<unsigned char>(text[k]);
    if (b >= kFirst && b <= kLast) {
        *n = 1;
        Glyph& g = m_ascii[b - kFirst];
        if (!g.tried) g = Add(text + k, 1);
        return g.at >= 0 ? &g : nullptr;
    }
    if (!m_lead[b] || k + 1 >= length) return nullptr;
    *n = 2;
    // Lead byte high, second byte low: 0xB0 followed by 0xA1 gives the key 0xB0A1.
    const uint16_t key = static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(text[k + 1]));
    auto it = m_wide.find(key);
    if (it == m_wide.end()) {
        // Once the table is full, new two-byte characters are refused, while those already in it
        // are still found.
        if (m_wide.size() >= kMostWide) return nullptr;
        it = m_wide.emplace(key, Add(text + k, 2)).first;
    }
    return it->second.at >= 0 ? &it->second : nullptr;
}

// A quick check that draws nothing. Characters not yet tried pass, so true means only that Compose
// is worth calling; false means a character is already known to fail.
bool GlyphAtlas::MayHold(const char* text, int length) const
{
    if (!m_usable) return false;
    for (int k = 0; k < length; ++k) {
        const unsigned char b = static_cast<unsigned char>(text[k]);
        if (b >= kFirst && b <= kLast) {
            if (m_ascii[b - kFirst].tried && m_ascii[b - kFirst].at < 0) return false;
            continue;
        }
        if (!m_lead[b] || k + 1 >= length) return false;
        const auto it = m_wide.find(static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(text[k + 1])));
        if (it != m_wide.end() && it->second.at < 0) return false;
        // Steps over the second byte of a two-byte character.
        ++k;
    }
    return true;
}

namespace {

// Copies rows of n pixels, each row a stride on. A cell's row is a few pixels: a copy of a size known here
// is a few moves, where a loop over its pixels (or a call) costs more than the pixels themselves.
template <size_t N>
void CopyRowsOf(uint32_t* to, size_t toStride, const uint32_t* from, size_t fromStride, size_t rows)
{
    for (size_t row = 0; row < rows; ++row) std::memcpy(to + row * toStride, from + row * fromStride, N * 4);
}

void CopyRows(uint32_t* to, size_t toStride, const uint32_t* from, size_t fromStride, size_t rows, size_t n)
{
    switch (n) {
    case 1: return CopyRowsOf<1>(to, toStride, from, fromStride, rows);
    case 2: return CopyRowsOf<2>(to, toStride, from, fromStride, rows);
    case 3: return CopyRowsOf<3>(to, toStride, from, fromStride, rows);
    case 4: return CopyRowsOf<4>(to, toStride, from, fromStride, rows);
    case 5: return CopyRowsOf<5>(to, toStride, from, fromStride, rows);
    case 6: return CopyRowsOf<6>(to, toStride, from, fromStride, rows);
    case 7: return CopyRowsOf<7>(to, toStride, from, fromStride, rows);
    case 8: return CopyRowsOf<8>(to, toStride, from, fromStride, rows);
    case 9: return CopyRowsOf<9>(to, toStride, from, fromStride, rows);
    case 10: return CopyRowsOf<10>(to, toStride, from, fromStride, rows);
    case 11: return CopyRowsOf<11>(to, toStride, from, fromStride, rows);
    case 12: return CopyRowsOf<12>(to, toStride, from, fromStride, rows);
    case 13: return CopyRowsOf<13>(to, toStride, from, fromStride, rows);
    case 14: return CopyRowsOf<14>(to, toStride, from, fromStride, rows);
    case 15: return CopyRowsOf<15>(to, toStride, from, fromStride, rows);
    case 16: return CopyRowsOf<16>(to, toStride, from, fromStride, rows);
    default:
        for (size_t row = 0; row < rows; ++row) std::memcpy(to + row * toStride, from + row * fromStride, n * 4);
    }
}

// Whether the n pixels are all the background: two pixels a step where it can.
bool AllBackground(const uint32_t* pixels, size_t n, uint32_t background)
{
    const uint64_t pair = static_cast<uint64_t>(background) << 32 | background;
    uint64_t other = 0;
    size_t i = 0;
    // Takes four pixels a round as two 64-bit values and the rest singly: seven pixels are one
    // round and three singles. Loading through memcpy lets the run start at any pixel, aligned to
    // eight bytes or not.
    for (; i + 4 <= n; i += 4) {
        uint64_t a, b;
        std::memcpy(&a, pixels + i, 8);
        std::memcpy(&b, pixels + i + 2, 8);
        other |= (a ^ pair) | (b ^ pair);
    }
    for (; i < n; ++i) other |= pixels[i] ^ background;
    return other == 0;
}

}  // namespace

// Copies the part of a text starting at (left, top) that lies inside part. The caller must keep
// part within the picture and within the text's rows, as neither is checked here.
void GlyphAtlas::CopyCells(uint32_t* bits, int width, const RECT& part, int left, int top, const Glyph* const* glyphs,
                           int count) const
{
    const size_t rows = static_cast<size_t>(part.bottom - part.top);
    uint32_t* const firstRow = bits + static_cast<size_t>(part.top) * static_cast<size_t>(width);
    int pen = left;
    for (int k = 0; k < count && pen < part.right; ++k) {
        const Glyph& g = *glyphs[k];
        // Clips the cell on both sides. With pen 10, advance 8 and a part from 13 to 40, from is
        // 13 and n is 5, so copying starts at the cell's column 3. A cell wholly left of the part
        // gives n of zero or less and is skipped.
        const int from = std::max<int>(pen, part.left);
        const int n = std::min<int>(pen + g.advance, part.right) - from;
        if (n > 0)
            CopyRows(firstRow + from, static_cast<size_t>(width),
                     m_pixels.data() + g.at + (part.top - top) * g.advance + (from - pen),
                     static_cast<size_t>(g.advance), rows, static_cast<size_t>(n));
        pen += g.advance;
    }
}

bool GlyphAtlas::Compose(uint32_t* bits, int width, int height, const RECT* clips, size_t clipCount, int x, int y,
                         UINT align, const char* text, int length)
{
    // Alignments other than these three, baseline ones for example, are left to the caller to draw
    // some other way.
    if (!m_usable || !bits || length < 0 || length > kLongestText ||
        (align != (TA_LEFT | TA_TOP) && align != (TA_RIGHT | TA_TOP) && align != (TA_CENTER | TA_TOP)))
        return false;
    int count = 0, textWidth = 0;
    // The whole text is looked up before any pixel is touched; one character without a cell
    // refuses it all.
    for (int k = 0, n = 0; k < length; k += n) {
        const Glyph* g = Find(text, length, k, &n);
        if (!g) return false;
        m_found[count++] = g;
        textWidth += g->advance;
    }
    // For x = 100 and a text 41 wide, centring starts at 80 and right alignment at 59.
    const int left = align == (TA_CENTER | TA_TOP)  ? x - textWidth / 2
                     : align == (TA_RIGHT | TA_TOP) ? x - textWidth
                                                    : x;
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
    RECT r;
    // Cells are copied with their background, so they match transparent text only where the
    // picture is still plain background. Every clip is checked before the first copy: a refusal
    // then leaves the picture unchanged, and overlapping clips do not trip over glyphs just
    // written.
    for (size_t c = 0; c < clipCount; ++c)
        if (part(clips[c], &r))
            for (LONG row = r.top; row < r.bottom; ++row)
                if (!AllBackground(bits + static_cast<size_t>(row) * static_cast<size_t>(width) + r.left,
                                   static_cast<size_t>(r.right - r.left), m_background))
                    return false;
    // Parts that overlap get the same pixels twice.
    for (size_t c = 0; c < clipCount; ++c)
        if (part(clips[c], &r)) CopyCells(bits, width, r, left, y, m_found, count);
    return true;
}
