/*
 * Drawing calls are first recorded as operations; Show then compares them with the recording shown
 * before, repaints the changed groups in an off-screen picture and copies that picture to the
 * screen. The order is Begin, the drawing calls, Show: Begin clears the current recording, and
 * Show swaps it into m_previous, which the next comparison, PlainPicture and ShownTexts read.
 * BeginRecording and Replay use the same operations to draw straight to another DC. In the picture
 * a text is copied from a glyph atlas where possible, else joined into a run with its neighbours,
 * else drawn alone by TextOutA.
 */
#include "tables/grid_canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Exported by gdi32 without a declaration in the headers.
extern "C" DWORD WINAPI GdiGetCodePage(HDC dc);

namespace {

bool Touches(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void Include(RECT& into, const RECT& r)
{
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// Past this many changed cells a whole repaint costs no more than the clipped one.
constexpr size_t kMostChangedAreas = 96;
// A grid's colour scheme has a dozen text colours; a page of custom columns may have more.
constexpr size_t kMostAtlases = 32;

}  // namespace

bool GridCanvas::State::operator==(const State& o) const
{
    // Comparing the raw bytes works because Start zeroes each font description before filling it.
    return width == o.width && height == o.height && background == o.background &&
           std::memcmp(fonts, o.fonts, sizeof fonts) == 0;
}

GridCanvas::~GridCanvas() { FreePicture(); }

void GridCanvas::FreePicture()
{
    if (!m_dc) return;
    // GDI will not delete a bitmap that is still selected into a DC, so the old objects go back
    // first. m_bits points into the bitmap and dies with it.
    SelectObject(m_dc, m_oldFont);
    SelectObject(m_dc, m_oldBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_valid = false;
}

void GridCanvas::Begin(HDC screen, int width, int height, COLORREF background, HFONT grid, HFONT mark)
{
    if (m_dc && (width != m_state.width || height != m_state.height)) FreePicture();
    if (!m_dc) {
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateTopDownDib(m_dc, width, height, &m_bits);
        if (!m_bitmap) m_bitmap = CreateCompatibleBitmap(screen, width, height);  // drawn without copies
        m_oldBitmap = SelectObject(m_dc, m_bitmap);
        m_oldFont = GetCurrentObject(m_dc, OBJ_FONT);
        SetBkMode(m_dc, TRANSPARENT);
        m_valid = false;
    }
    m_state.width = width;
    m_state.height = height;
    m_state.background = background;
    Start(m_dc, grid, mark);
    // Atlases depend on the fonts and the background but not on the size, so resizing keeps them.
    // Comparing whole states would throw them away then.
    if (m_atlasState.background != m_state.background ||
        std::memcmp(m_atlasState.fonts, m_state.fonts, sizeof m_state.fonts) != 0) {
        m_atlases.clear();
        m_atlasState = m_state;
    }
}

void GridCanvas::BeginRecording(HDC dc, HFONT grid, HFONT mark)
{
    // With the size set to zero, the next Begin for a picture of real size finds a mismatch and
    // makes a new picture.
    m_state.width = m_state.height = 0;
    Start(dc, grid, mark);
}

void GridCanvas::Start(HDC measure, HFONT grid, HFONT mark)
{
    m_measureDc = measure;
    m_fonts[0] = grid ? grid : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    m_fonts[1] = mark ? mark : m_fonts[0];
    // Counts down so that the grid font is the one left selected, which is also the font whose
    // code page is read below.
    for (int k = kFonts - 1; k >= 0; --k) {
        SelectObject(measure, m_fonts[k]);
        GetTextMetricsA(measure, &m_metrics[k]);
        std::memset(&m_state.fonts[k], 0, sizeof m_state.fonts[k]);
        GetObjectA(m_fonts[k], sizeof m_state.fonts[k], &m_state.fonts[k]);
    }
    m_current.Clear();
    m_group = kFrameGroup;
    m_codePage = GdiGetCodePage(measure);  // what TextOutA converts the bytes with
    // Widths are cached only for the picture's DC, as another device may measure differently. Each
    // table has an entry for every 16-bit character, with -1 for not yet measured, and lasts until
    // its font changes.
    if (measure == m_dc)
        for (int k = 0; k < kFonts; ++k)
            if (m_advances[k].empty() || std::memcmp(&m_advanceFonts[k], &m_state.fonts[k], sizeof(LOGFONTA)) != 0) {
                m_advances[k].assign(0x10000, -1);
                m_advanceFonts[k] = m_state.fonts[k];
            }
}

void GridCanvas::Add(Op& op)
{
    op.group = m_group;
    m_current.ops.push_back(op);
}

void GridCanvas::Text(int x, int y, UINT align, COLORREF colour, int font, const char* text, int length)
{
    Op op = {};
    op.kind = kText;
    op.font = static_cast<uint8_t>(font == 1 ? 1 : 0);
    op.align = static_cast<uint16_t>(align);
    op.a = x;
    op.b = y;
    op.colour = colour;
    length = std::max(length, 0);
    op.textAt = static_cast<uint32_t>(m_current.text.size());
    op.textLength = static_cast<uint32_t>(length);
    m_current.text.append(text, static_cast<size_t>(length));
    // No character is wider than the font's widest, and a character takes one byte at least.
    const TEXTMETRICA& tm = m_metrics[op.font];
    // The bounds must cover every pixel the text can touch, or a later change would leave remains
    // behind. With a widest character of 12 and no overhang the margin is 2 + 0 + 3 = 5; three
    // bytes right aligned at x = 100 reach 41 to the left, so the bounds run from 59 to 105.
    const int margin = 2 + tm.tmOverhang + tm.tmMaxCharWidth / 4;
    const int reach = length * tm.tmMaxCharWidth + margin;
    const bool right = (align & TA_RIGHT) == TA_RIGHT;
    const bool centre = (align & TA_CENTER) == TA_CENTER && !right;
    op.bounds.left = centre ? x - reach : right ? x - reach : x - margin;
    op.bounds.right = centre ? x + reach : right ? x + margin : x + reach;
    op.bounds.top = y - margin;
    op.bounds.bottom = y + tm.tmHeight + margin;
    Add(op);
}

void GridCanvas::Line(int x1, int y1, int x2, int y2, COLORREF colour)
{
    Op op = {};
    op.kind = kLine;
    op.a = x1;
    op.b = y1;
    op.c = x2;
    op.d = y2;
    op.colour = colour;
    op.bounds = {std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 2, std::max(y1, y2) + 2};
    Add(op);
}

void GridCanvas::Box(const RECT& box, COLORREF colour)
{
    Op op = {};
    op.kind = kBox;
    op.a = box.left;
    op.b = box.top;
    op.c = box.right;
    op.d = box.bottom;
    op.colour = colour;
    op.bounds = {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    Add(op);
}

void GridCanvas::Polygon(const POINT* points, int count, COLORREF fill, COLORREF rim)
{
    if (count <= 0) return;
    Op op = {};
    op.kind = kPolygon;
    // For a polygon, a is the first index into the shared points and b is their count.
    op.a = static_cast<int>(m_current.points.size());
    op.b = count;
    op.colour = rim;
    op.fill = fill;
    op.bounds = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int k = 0; k < count; ++k) {
        m_current.points.push_back(points[k]);
        Include(op.bounds, {points[k].x, points[k].y, points[k].x, points[k].y});
    }
    op.bounds.left -= 2;
    op.bounds.top -= 2;
    op.bounds.right += 2;
    op.bounds.bottom += 2;
    Add(op);
}

// Text is compared by content, since its offset shifts whenever an earlier text changes length.
// Bounds need no test: they follow from the compared values and the font metrics, and Show
// compares the fonts first.
bool GridCanvas::SameOp(const Recording& x, const Op& a, const Recording& y, const Op& b) const
{
    if (a.kind != b.kind || a.font != b.font || a.align != b.align || a.a != b.a || a.b != b.b ||
        a.colour != b.colour || a.fill != b.fill)
        return false;
    switch (a.kind) {
    case kText:
        return a.textLength == b.textLength &&
               std::memcmp(x.text.data() + a.textAt, y.text.data() + b.textAt, a.textLength) == 0;
    case kPolygon:
        for (int k = 0; k < a.b; ++k) {
            const POINT& p = x.points[static_cast<size_t>(a.a + k)];
            const POINT& q = y.points[static_cast<size_t>(b.a + k)];
            if (p.x != q.x || p.y != q.y) return false;
        }
        return true;
    default: return a.c == b.c && a.d == b.d;
    }
}

// Walks both recordings group by group and collects at most one area per changed group; false
// means everything must be drawn. If the groups are 1, 2, 3 both times, a new text in group 2
// gives one area, while 1, 3 after 1, 2, 3 fails at the second step.
bool GridCanvas::ChangedAreas(std::vector<RECT>& areas) const
{
    areas.clear();
    const std::vector<Op>& before = m_previous.ops;
    const std::vector<Op>& now = m_current.ops;
    size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
        // The same cells are drawn in the same order, or everything is drawn.
        if (i == before.size() || j == now.size() || before[i].group != now[j].group) return false;
        const int group = now[j].group;
        size_t iEnd = i, jEnd = j;
        while (iEnd < before.size() && before[iEnd].group == group) ++iEnd;
        while (jEnd < now.size() && now[jEnd].group == group) ++jEnd;
        bool same = iEnd - i == jEnd - j;
        for (size_t k = 0; same && k < iEnd - i; ++k) same = SameOp(m_previous, before[i + k], m_current, now[j + k]);
        if (!same) {
            if (group == kFrameGroup) return false;
            // Starts from real bounds; a zeroed rectangle would stretch the area to the top left
            // corner.
            RECT area = (iEnd > i ? before[i] : now[j]).bounds;
            for (size_t k = i; k < iEnd; ++k) Include(area, before[k].bounds);
            for (size_t k = j; k < jEnd; ++k) Include(area, now[k].bounds);
            area.left = std::max<LONG>(area.left, 0);
            area.top = std::max<LONG>(area.top, 0);
            area.right = std::min<LONG>(area.right, m_state.width);
            area.bottom = std::min<LONG>(area.bottom, m_state.height);
            if (area.left < area.right && area.top < area.bottom) areas.push_back(area);
            if (areas.size() > kMostChangedAreas) return false;
        }
        i = iEnd;
        j = jEnd;
    }
    return true;
}

// The font must already be selected into the DC. A failed or too wide measurement gives -1 without
// being cached, so it is asked for again next time.
int GridCanvas::Advance(HDC dc, int font, wchar_t c) const
{
    int16_t& known = m_advances[font][static_cast<uint16_t>(c)];
    if (known < 0) {
        INT width = 0;
        if (!GetCharWidth32W(dc, c, c, &width) || width < 0 || width > 0x7FFF) return -1;
        known = static_cast<int16_t>(width);
    }
    return known;
}

// Draws texts of one font, colour and line with a single call by widening the step before each
// gap. Two characters of 6 from x = 10 end at 22; three of 6 right aligned at 60 start at 42, so
// the second character's step grows from 6 to 26. Each failure returns before anything is drawn,
// which lets the caller fall back to single texts.
bool GridCanvas::DrawRun(HDC dc, const Recording& r, size_t first, size_t end) const
{
    const int font = r.ops[first].font;
    if (m_advances[font].empty()) return false;
    m_runText.clear();
    m_runSteps.clear();
    int runX = 0, pen = 0;
    wchar_t wide[512];
    for (size_t k = first; k < end; ++k) {
        const Op& op = r.ops[k];
        // A text that needs more than 512 wide characters makes the conversion return 0, and the
        // run is given up.
        const int n = op.textLength == 0 ? 0
                                         : MultiByteToWideChar(m_codePage, 0, r.text.data() + op.textAt,
                                                               static_cast<int>(op.textLength), wide, 512);
        if (op.textLength > 0 && n <= 0) return false;
        int width = 0;
        const size_t at = m_runSteps.size();
        for (int i = 0; i < n; ++i) {
            const int step = Advance(dc, font, wide[i]);
            if (step < 0) return false;
            m_runText.push_back(wide[i]);
            m_runSteps.push_back(step);
            width += step;
        }
        const int start = (op.align & TA_RIGHT) == TA_RIGHT ? op.a - width : op.a;
        if (k == first || at == 0) {
            runX = start;
        } else {
            // The pen moves on from the end of the text before to the start of this one.
            if (start < pen) return false;
            m_runSteps[at - 1] += start - pen;
        }
        pen = start + width;
    }
    if (m_runText.empty()) return true;
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    ExtTextOutW(dc, runX, r.ops[first].b, 0, nullptr, m_runText.data(), static_cast<UINT>(m_runText.size()),
                m_runSteps.data());
    return true;
}

GlyphAtlas* GridCanvas::AtlasFor(int font, COLORREF colour) const
{
    for (const std::unique_ptr<Atlas>& a : m_atlases)
        if (a->font == font && a->colour == colour) return a->atlas.Usable() ? &a->atlas : nullptr;
    if (!m_dc || m_atlases.size() >= kMostAtlases) return nullptr;
    // The entry stays even when Build fails; later lookups ask Usable and do not build again.
    m_atlases.push_back(std::make_unique<Atlas>());
    Atlas& made = *m_atlases.back();
    made.font = font;
    made.colour = colour;
    return made.atlas.Build(m_dc, m_fonts[font], colour, m_state.background) ? &made.atlas : nullptr;
}

bool GridCanvas::AtlasHolds(const Recording& r, const Op& op) const
{
    const GlyphAtlas* atlas = AtlasFor(op.font, op.colour);
    return atlas && atlas->MayHold(r.text.data() + op.textAt, static_cast<int>(op.textLength));
}

// Draws the operations in order and returns how many texts the atlas copied. With a list of areas,
// operations that reach none of them are skipped, while unchanged ones that do reach an area are
// drawn again because its background was cleared.
int GridCanvas::DrawOps(HDC dc, const Recording& r, const std::vector<RECT>* only, bool picture) const
{
    HGDIOBJ keptPen = nullptr;
    HPEN pen = nullptr;
    COLORREF penColour = 0;
    int font = -1;
    COLORREF textColour = CLR_INVALID;
    UINT align = GDI_ERROR;
    int copied = 0;
    const bool copying = picture && dc == m_dc && m_bits;
    bool drawn = true;  // by GDI since the pixels were last touched directly
    for (size_t index = 0; index < r.ops.size(); ++index) {
        const Op& op = r.ops[index];
        if (only) {
            bool reaches = false;
            for (const RECT& area : *only)
                if (Touches(op.bounds, area)) {
                    reaches = true;
                    break;
                }
            if (!reaches) continue;
        }
        if (op.kind == kText && copying) {
            if (GlyphAtlas* atlas = AtlasFor(op.font, op.colour)) {
                // GDI may still hold batched calls, and they must reach the bitmap before its
                // pixels are written directly. One flush serves a row of copied texts until GDI
                // draws again.
                if (drawn) {
                    GdiFlush();
                    drawn = false;
                }
                // The areas are passed on because the DC's clip region does not hold for direct
                // writes to the bitmap.
                if (atlas->Compose(m_bits, m_state.width, m_state.height, only ? only->data() : nullptr,
                                   only ? only->size() : 0, op.a, op.b, op.align, r.text.data() + op.textAt,
                                   static_cast<int>(op.textLength))) {
                    ++copied;
                    continue;
                }
            }
        }
        drawn = true;
        switch (op.kind) {
        case kText:
            if (op.font != font) {
                font = op.font;
                SelectObject(dc, m_fonts[font]);
            }
            if (op.colour != textColour) {
                textColour = op.colour;
                SetTextColor(dc, textColour);
            }
            if (picture) {
                // The texts of a line in the same font and colour, left or right aligned at the top, that
                // the atlas cannot copy.
                size_t end = index;
                // When copying is on, the first text needs no atlas test, as it has already failed
                // to be copied. A later one that the atlas may hold ends the run and is left to be
                // copied.
                while (end < r.ops.size() && r.ops[end].kind == kText && r.ops[end].font == op.font &&
                       r.ops[end].colour == op.colour && r.ops[end].b == op.b &&
                       (r.ops[end].align == (TA_LEFT | TA_TOP) || r.ops[end].align == (TA_RIGHT | TA_TOP)) &&
                       (end == index || !(copying && AtlasHolds(r, r.ops[end]))))
                    ++end;
                // The later texts of a run are not tested against the areas; the clip region set
                // in Show cuts off what falls outside.
                if (end - index > 1 && DrawRun(dc, r, index, end)) {
                    // DrawRun has changed the DC's alignment, so the remembered value must follow
                    // or the next text would skip its SetTextAlign.
                    align = TA_LEFT | TA_TOP;
                    index = end - 1;
                    break;
                }
            }
            if (op.align != align) {
                align = op.align;
                SetTextAlign(dc, align);
            }
            TextOutA(dc, op.a, op.b, r.text.data() + op.textAt, static_cast<int>(op.textLength));
            break;
        case kLine:
            if (!pen || penColour != op.colour) {
                HPEN next = CreatePen(PS_SOLID, 1, op.colour);
                HGDIOBJ previous = SelectObject(dc, next);
                if (pen)
                    DeleteObject(pen);
                else
                    keptPen = previous;
                pen = next;
                penColour = op.colour;
            }
            MoveToEx(dc, op.a, op.b, nullptr);
            LineTo(dc, op.c, op.d);
            break;
        case kBox: {
            const RECT box = {op.a, op.b, op.c, op.d};
            HBRUSH brush = CreateSolidBrush(op.colour);
            FrameRect(dc, &box, brush);
            DeleteObject(brush);
            break;
        }
        case kPolygon: {
            HBRUSH brush = CreateSolidBrush(op.fill);
            HPEN rim = op.colour == kNoRim ? nullptr : CreatePen(PS_SOLID, 1, op.colour);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            HGDIOBJ oldPen = SelectObject(dc, rim ? static_cast<HGDIOBJ>(rim) : GetStockObject(NULL_PEN));
            ::Polygon(dc, r.points.data() + op.a, op.b);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            if (rim) DeleteObject(rim);
            DeleteObject(brush);
            break;
        }
        }
    }
    if (pen) {
        SelectObject(dc, keptPen);
        DeleteObject(pen);
    }
    if (font != 0) SelectObject(dc, m_fonts[0]);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    return copied;
}

void GridCanvas::Show(HDC screen, int x, int y)
{
    if (!m_dc) return;
    // The order matters: without a valid picture of the same size, background and fonts there is
    // nothing to compare with. ChangedAreas also fills m_areas for the branches below.
    const bool whole = !m_valid || !(m_state == m_shown) || !ChangedAreas(m_areas);
    if (whole) {
        RECT all = {0, 0, m_state.width, m_state.height};
        HBRUSH back = CreateSolidBrush(m_state.background);
        FillRect(m_dc, &all, back);
        DeleteObject(back);
        m_lastCopied = DrawOps(m_dc, m_current, nullptr, true);
        m_lastCells = 0;
    } else if (!m_areas.empty()) {
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        HBRUSH back = CreateSolidBrush(m_state.background);
        for (const RECT& area : m_areas) {
            HRGN piece = CreateRectRgnIndirect(&area);
            CombineRgn(clip, clip, piece, RGN_OR);
            DeleteObject(piece);
            // All areas are cleared before any drawing, since they may overlap and a later fill
            // would wipe out finished cells.
            FillRect(m_dc, &area, back);
        }
        DeleteObject(back);
        SelectClipRgn(m_dc, clip);
        m_lastCopied = DrawOps(m_dc, m_current, &m_areas, true);
        SelectClipRgn(m_dc, nullptr);
        DeleteObject(clip);
        m_lastCells = static_cast<int>(m_areas.size());
    } else {
        m_lastCells = 0;
        m_lastCopied = 0;
    }
    m_lastWhole = whole;
    // Copied even when no group changed, so the screen is restored if something else has drawn
    // over it.
    BitBlt(screen, x, y, m_state.width, m_state.height, m_dc, 0, 0, SRCCOPY);
    // m_current now holds the older recording, so another Begin must come before the next Show.
    std::swap(m_previous, m_current);
    m_shown = m_state;
    m_valid = true;
}

// Sends each text to TextOutA, without atlas or runs. It reads m_current, so it belongs after
// BeginRecording and the drawing calls, not after Show.
void GridCanvas::Replay(HDC dc) const { DrawOps(dc, m_current, nullptr, false); }

std::vector<uint32_t> GridCanvas::Picture() const
{
    if (!m_dc || !m_valid) return {};
    return PixelsOf(m_dc);
}

// Draws the last shown recording again from nothing with plain GDI calls. It reads m_previous
// because Show has swapped the recording there.
std::vector<uint32_t> GridCanvas::PlainPicture() const
{
    if (!m_dc || !m_valid) return {};
    HDC plain = CreateCompatibleDC(m_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(m_dc, m_shown.width, m_shown.height);
    HGDIOBJ oldBitmap = SelectObject(plain, bitmap);
    HGDIOBJ oldFont = SelectObject(plain, m_fonts[0]);
    SetBkMode(plain, TRANSPARENT);
    RECT all = {0, 0, m_shown.width, m_shown.height};
    HBRUSH back = CreateSolidBrush(m_shown.background);
    FillRect(plain, &all, back);
    DeleteObject(back);
    DrawOps(plain, m_previous, nullptr, false);
    std::vector<uint32_t> pixels = PixelsOf(plain);
    SelectObject(plain, oldFont);
    SelectObject(plain, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(plain);
    return pixels;
}

std::vector<uint32_t> GridCanvas::PixelsOf(HDC from) const
{
    std::vector<uint32_t> pixels;
    if (m_shown.width <= 0 || m_shown.height <= 0) return pixels;
    uint32_t* bits = nullptr;
    HBITMAP copy = CreateTopDownDib(from, m_shown.width, m_shown.height, &bits);
    if (!copy) return pixels;
    HDC target = CreateCompatibleDC(from);
    HGDIOBJ old = SelectObject(target, copy);
    BitBlt(target, 0, 0, m_shown.width, m_shown.height, from, 0, 0, SRCCOPY);
    // Pending GDI work has to land in the bitmap before its bits are read, and they are copied out
    // before the bitmap is deleted.
    GdiFlush();
    pixels.assign(bits, bits + static_cast<size_t>(m_shown.width) * static_cast<size_t>(m_shown.height));
    SelectObject(target, old);
    DeleteDC(target);
    DeleteObject(copy);
    return pixels;
}

// The texts come in drawing order, each with the point given to Text, which for right-aligned text
// is its right edge.
std::vector<GridCanvas::ShownText> GridCanvas::ShownTexts() const
{
    std::vector<ShownText> texts;
    for (const Op& op : m_previous.ops)
        if (op.kind == kText) texts.push_back({op.a, op.b, m_previous.text.substr(op.textAt, op.textLength)});
    return texts;
}
