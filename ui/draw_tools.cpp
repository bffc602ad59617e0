// The drawing pools and the painters' small routines.
#include "ui/draw_tools.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "base/number_format.h"
#include "base/text_helpers.h"

// Keeps pens, brushes and fonts in numbered slots and offers the line, bar, text and price
// routines that painters build on. The constructor fills the slots of fixed colours, which live as
// long as the object; the scheme slots in front of them come from CreateSchemeObjects and are
// replaced on a rebuild, so they must be created before painters select them. Number drawing runs
// from DrawPrice through DrawNumber to DrawRightText, which aligns and paints. The text routines
// also report to a journal while one is attached, and TextsPaintedOffScreen uses that to collect
// what a painter writes. DrawValueRows lays out a two-column table with the shared instance.
CDrawTools g_DrawTools;

// The values are COLORREFs with red in the low byte, so 0x0000A8 is a dark red and 0xA80000 a dark
// blue. Being constants, they are ready before the constructor of the global object above reads
// them.
const COLORREF CDrawTools::FixedColors[FIXED_COLOR_COUNT] = {
    0x0000A8, 0xA80000, 0xA8A800, 0xA8A800, 0x808080, 0xA800A8, 0x969696, 0x0040A8, 0x549600,
    0xC0C000, 0x969696, 0x0040A8, 0x5454FC, 0xFC54FC, 0x54FCFC, 0xC0C0C0, 0xFFFF00,
};

namespace {

// Format writes up to this many bytes, so every buffer handed to it must be at least this large.
constexpr int TEXT_BUFFER = 800;

// The "宋体" face and the sample character whose half width is the pitch of TextOutWords.
const char* const SongFace = "宋体";
const char* const PitchSample = "笔";

void Format(char* buffer, const char* format, va_list args)
{
    // A null format gives an empty text, and a longer result is cut to 799 bytes plus the
    // terminator.
    std::vsnprintf(buffer, TEXT_BUFFER, format ? format : "", args);
}

CSize TextExtent(CDC* dc, const char* text, int length)
{
    // The result depends on the font selected in the context, so the font must be selected before
    // anything is measured or right-aligned.
    SIZE size = {};
    ::GetTextExtentPoint32A(dc->m_hDC, text, length, &size);
    return CSize(size.cx, size.cy);
}

}  // namespace

DrawToolsSettings DefaultDrawToolsSettings()
{
    DrawToolsSettings s = {};
    static const COLORREF dark[SCHEME_COLOR_COUNT] = {
        RGB(0, 0, 0),       RGB(176, 0, 0),     RGB(192, 192, 192), RGB(255, 60, 60),   RGB(84, 255, 255),
        RGB(255, 255, 255), RGB(0, 230, 0),     RGB(255, 255, 0),   RGB(128, 128, 128), RGB(192, 192, 192),
        RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 0),   RGB(255, 0, 255),
        RGB(0, 255, 0),     RGB(128, 128, 255), RGB(0, 128, 255),   RGB(192, 192, 0),   RGB(0, 0, 0),
        RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(96, 0, 0),      RGB(0, 0, 160),     RGB(192, 192, 192),
        RGB(255, 255, 0),   RGB(255, 60, 60),   RGB(0, 230, 0),     RGB(255, 255, 255), RGB(255, 255, 0),
        RGB(192, 192, 0),   RGB(0, 255, 255),   RGB(192, 192, 192), RGB(0, 0, 0),       RGB(192, 192, 192),
        RGB(0, 0, 0),
    };
    std::memcpy(s.scheme.colors, dark, sizeof dark);
    const UserFontSetting fonts[4] = {{"System", 16, 400}, {"Arial", 15, 400}, {"宋体", 14, 400}, {"System", 16, 400}};
    std::memcpy(s.fonts, fonts, sizeof fonts);
    s.boldZstLine = false;
    // The high bit of GetVersion is clear on the NT family. The flag later decides font smoothing
    // and the character set of the "System" face.
    s.platformIsNT = (::GetVersion() & 0x80000000u) == 0;
    return s;
}

BOOL DrawLine(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    // LineTo leaves out the end point, so a line from 0 to 10 with a one-pixel pen covers 0 to 9.
    // Callers that need the last pixel have to go one further.
    return dc->LineTo(x2, y2);
}

void FormatDrawNumber(float value, int decimalsCode, int percentMode, char* out, size_t outSize)
{
    // Two decimals serve code 2 and every code without a case of its own.
    const char* format = "%9.2f";
    switch (decimalsCode) {
    case 0: format = "%9.0f"; break;
    case 1: format = "%9.1f"; break;
    case 3: format = "%9.3f"; break;
    case 4: format = "%9.4f"; break;
    case 5: format = "%9.5f"; break;
    default:
        // Only the two-decimal default shortens large percentages: 123.456 becomes "123.5%", while
        // an explicit code 3 keeps its three decimals.
        if (percentMode >= 1 && value > 100) format = "%9.1f";
        break;
    }
    std::snprintf(out, outSize, format, static_cast<double>(value));
    if (percentMode >= 1) {
        size_t length = std::strlen(out);
        // The sign is added only if it and the terminator both fit; otherwise the number stays
        // without it.
        if (length + 1 < outSize) {
            out[length] = '%';
            out[length + 1] = '\0';
        }
    }
    if (percentMode == 2 && value > 0.0001f) {
        // Trimmed before the plus goes in, so that the sign stands against the first digit and not
        // in front of the padding: 5.25 in mode 2 becomes "+5.25%". Values up to 0.0001 get no
        // plus.
        TrimSpaces(out);
        size_t length = std::strlen(out);
        if (length + 2 <= outSize) {
            // Source and target overlap, hence memmove. The count includes the terminator, so
            // length + 2 bytes are needed once the plus is in place.
            std::memmove(out + 1, out, length + 1);
            out[0] = '+';
        }
    }
}

CDrawTools::CDrawTools()
{
    for (int i = 0; i < FIXED_COLOR_COUNT; ++i) {
        // Pens from slot 21 and brushes from slot 12 hold the same colours in the same order.
        // BrushColor, the destructor and DeleteSchemeObjects rely on these two boundaries.
        m_pens[21 + i].CreatePen(PS_SOLID, 1, FixedColors[i]);
        m_brushes[12 + i].CreateSolidBrush(FixedColors[i]);
    }
}

CDrawTools::~CDrawTools()
{
    for (int i = 0; i < FIXED_COLOR_COUNT; ++i) {
        m_pens[21 + i].DeleteObject();
        m_brushes[12 + i].DeleteObject();
    }
    DeleteSchemeObjects();
}

// Expects the scheme slots to be empty, which is why RebuildSchemeObjects deletes first. The
// settings are only read during the call; the colours needed later are copied.
void CDrawTools::CreateSchemeObjects(const DrawToolsSettings& settings)
{
    const COLORREF* c = settings.scheme.colors;
    std::memcpy(m_scheme, c, sizeof m_scheme);

    struct PenRow {
        int colour;
        int style;
        int width;
    };
    // The position of a row is the pen's slot number and its first value an index into the scheme,
    // with -1 for a fixed grey. Inserting or moving a row would change the pens painters get by
    // number; DrawDotLine, for one, relies on slot 2 being dotted. That pen has width 1 because
    // GDI draws wider styled pens of this kind solid.
    const PenRow pens[21] = {
        {1, PS_SOLID, 1},
        {1, PS_SOLID, 2},
        {1, PS_DOT, 1},
        {2, PS_SOLID, 1},
        {9, PS_SOLID, 1},
        {3, PS_SOLID, 1},
        {4, PS_SOLID, 1},
        {3, PS_SOLID, 1},
        {6, PS_SOLID, 1},
        {5, PS_SOLID, 1},
        {8, PS_SOLID, 1},
        {18, PS_SOLID, 1},
        {12, PS_SOLID, settings.boldZstLine ? 2 : 1},
        {13, PS_SOLID, 1},
        {14, PS_SOLID, 1},
        {3, PS_SOLID, 1},
        {6, PS_SOLID, 1},
        {5, PS_SOLID, 1},
        {22, PS_SOLID, 1},
        {23, PS_SOLID, 1},
        {-1, PS_SOLID, 1},
    };
    for (int i = 0; i < 21; ++i) {
        const COLORREF colour = pens[i].colour < 0 ? 0x808080 : c[pens[i].colour];
        m_pens[i].CreatePen(pens[i].style, pens[i].width, colour);
    }

    const COLORREF brushes[12] = {c[3], c[4],     c[3],     c[5],     c[6],     c[10],
                                  c[0], 0x808080, 0x0000FF, 0x008000, 0x808080, c[33]};
    for (int i = 0; i < 12; ++i) {
        // Kept beside the brush because FillBar draws very narrow bars with a pen and needs the
        // plain colour of the slot.
        m_cachedColors[i] = brushes[i];
        m_brushes[i].CreateSolidBrush(brushes[i]);
    }

    const BYTE quality = settings.platformIsNT ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
    auto charsetFor = [&settings](const char* face) -> BYTE {
        // "System" gets the ANSI character set on the NT family, compared without regard to case;
        // any other face, and every face elsewhere, gets the default one.
        return settings.platformIsNT && lstrcmpiA(face, "System") == 0 ? ANSI_CHARSET : DEFAULT_CHARSET;
    };
    auto make = [&](int slot, const char* face, int height, int weight, BYTE charset, BYTE q) {
        m_fonts[slot].CreateFont(height, 0, 0, 0, weight, 0, 0, 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, q,
                                 0, face);
    };
    auto makeUser = [&](int slot, const UserFontSetting& f) {
        char face[40];
        // Copied with a limit, so a longer face name is cut to 39 characters and still terminated.
        lstrcpynA(face, f.face, sizeof face);
        make(slot, face, f.height, f.weight, charsetFor(face), quality);
    };
    makeUser(0, settings.fonts[0]);
    makeUser(1, settings.fonts[1]);
    make(3, SongFace, 14, 500, DEFAULT_CHARSET, DEFAULT_QUALITY);
    makeUser(4, settings.fonts[3]);
    make(5, "System", 16, 400, charsetFor("System"), quality);
    make(6, "楷体_GB2312", 22, 700, DEFAULT_CHARSET, quality);
    make(7, "Arial", 24, 700, DEFAULT_CHARSET, quality);
    make(8, "Arial", 21, 700, DEFAULT_CHARSET, quality);
    make(9, "Arial", 20, 700, DEFAULT_CHARSET, quality);
}

void CDrawTools::DeleteSchemeObjects()
{
    // Stops at the last scheme slot, leaving the fixed pens and brushes alone. None of these
    // objects may still be selected into a device context, so painters must have put the old ones
    // back. Empty slots are skipped, which allows a call before the first creation.
    for (int i = 0; i <= 20; ++i)
        if (m_pens[i].m_hObject) m_pens[i].DeleteObject();
    for (int i = 0; i <= 11; ++i)
        if (m_brushes[i].m_hObject) m_brushes[i].DeleteObject();
    for (CFont& font : m_fonts)
        if (font.m_hObject) font.DeleteObject();
}

void CDrawTools::RebuildSchemeObjects(const DrawToolsSettings& settings)
{
    DeleteSchemeObjects();
    CreateSchemeObjects(settings);
}

COLORREF CDrawTools::SchemeColor(int index) const
{
    // An index out of range gives 0, which is also black, so callers cannot tell the two apart.
    return index >= 0 && index < SCHEME_COLOR_COUNT ? m_scheme[index] : 0;
}

COLORREF CDrawTools::BrushColor(int slot) const
{
    if (slot >= 0 && slot < 12) return m_cachedColors[slot];
    // Mirrors the brush pool: slot 14 is FixedColors[2]. Slots below 12 follow the current scheme.
    if (slot >= 12 && slot < BRUSH_COUNT) return FixedColors[slot - 12];
    return 0;
}

// Returns the pen that was selected before, for the caller to restore. Null means the slot holds
// no pen and the context is unchanged, so the result has to be tested before it is selected back.
// The slot itself is not checked against the pool size.
CPen* CDrawTools::SelectPen(CDC* dc, int slot) { return SelectPenObject(dc, &m_pens[slot]); }

CPen* CDrawTools::SelectPenObject(CDC* dc, CPen* pen)
{
    if (!pen || !pen->m_hObject) return nullptr;
    return dc->SelectObject(pen);
}

CBrush* CDrawTools::SelectBrush(CDC* dc, int slot) { return SelectBrushObject(dc, &m_brushes[slot]); }

CBrush* CDrawTools::SelectBrushObject(CDC* dc, CBrush* brush)
{
    if (!brush || !brush->m_hObject) return nullptr;
    return dc->SelectObject(brush);
}

CFont* CDrawTools::SelectFont(CDC* dc, int slot) { return SelectFontObject(dc, &m_fonts[slot]); }

// Shares the null rule of the pens and brushes: without a font object the current font stays, and
// texts are then measured and drawn with that one.
CFont* CDrawTools::SelectFontObject(CDC* dc, CFont* font)
{
    if (!font || !font->m_hObject) return nullptr;
    return dc->SelectObject(font);
}

BOOL CDrawTools::DrawLineEx(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int penStyle, int penWidth)
{
    CPen pen(penStyle, penWidth, color);
    // The temporary pen is deselected again before it goes out of scope, and the pool is not
    // touched, so any colour can be used here.
    CPen* old = dc->SelectObject(&pen);
    BOOL result = DrawLine(dc, x1, y1, x2, y2);
    dc->SelectObject(old);
    return result;
}

void CDrawTools::DrawDotLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int step)
{
    // A step of 0 or less would keep the loops below from ever reaching their end.
    if (step < 1) step = 1;
    if (x1 == x2) {
        const int last = y1 > y2 ? y1 : y2;
        // Sets single pixels from the smaller coordinate and leaves out the larger one, whichever
        // way the line was given: 10 to 20 with step 3 sets 10, 13, 16 and 19.
        for (int y = y1 < y2 ? y1 : y2; y < last; y += step) dc->SetPixel(x1, y, color);
    } else if (y1 == y2) {
        const int last = x1 > x2 ? x1 : x2;
        for (int x = x1 < x2 ? x1 : x2; x < last; x += step) dc->SetPixel(x, y1, color);
    } else {
        // Slanted lines use the dotted scheme pen of slot 2 in its own colour; `color` and `step`
        // apply to horizontal and vertical lines only.
        CPen* old = SelectPen(dc, 2);
        DrawLine(dc, x1, y1, x2, y2);
        if (old) dc->SelectObject(old);
    }
}

void CDrawTools::DrawFrame(CDC* dc, int x1, int y1, int x2, int y2)
{
    // Polyline does not close a figure, so the first corner is repeated. Unlike with a filled
    // RECT, the lines run on x2 and y2 themselves.
    const POINT points[5] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    dc->Polyline(points, 5);
}

void CDrawTools::DrawFrameEx(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int penStyle, int penWidth)
{
    CPen pen(penStyle, penWidth, color);
    CPen* old = dc->SelectObject(&pen);
    DrawFrame(dc, x1, y1, x2, y2);
    dc->SelectObject(old);
}

void CDrawTools::DrawFrameRect(CDC* dc, const RECT& r) { DrawFrame(dc, r.left, r.top, r.right, r.bottom); }

void CDrawTools::DrawFrameRectEx(CDC* dc, const RECT& r, COLORREF color, int penStyle, int penWidth)
{
    DrawFrameEx(dc, r.left, r.top, r.right, r.bottom, color, penStyle, penWidth);
}

void CDrawTools::FillBar(CDC* dc, int x1, int y1, int x2, int y2, int brushSlot)
{
    // x2 is the last column of the bar, not the one after it: x1 = 10 and x2 = 14 fill five
    // columns.
    const int right = x2 + 1;
    // Bars under 3 pixels wide become a single line in the middle: x1 = 10 and x2 = 11 give right
    // = 12, a width of 2 and a line at x = 11.
    if ((right - x1 < 0 ? x1 - right : right - x1) < 3) {
        const int x = (x1 + right) / 2;
        DrawLineEx(dc, x, y1, x, y2, BrushColor(brushSlot), PS_SOLID, 1);
        return;
    }
    // y2 is excluded, except that a bar with y1 equal to y2 is given a height of one pixel so that
    // it stays visible.
    RECT r = {x1, y1, right, y1 == y2 ? y2 + 1 : y2};
    ::FillRect(dc->m_hDC, &r, static_cast<HBRUSH>(m_brushes[brushSlot].m_hObject));
}

void CDrawTools::FillBarRect(CDC* dc, const RECT& r, int brushSlot)
{
    // r.right counts as a filled column here, so a wide bar covers one column more than FillRect
    // would with the same rectangle.
    FillBar(dc, r.left, r.top, r.right, r.bottom, brushSlot);
}

void CDrawTools::FillSolid(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    RECT r = {x1, y1, x2, y2};
    dc->FillSolidRect(&r, color);
}

void CDrawTools::DrawCircle(CDC* dc, int x, int y, const COLORREF* fill, int radius)
{
    // Outline and interior use the pen and brush selected in the context. The optional fill is
    // painted afterwards over the interior; it is passed by pointer so that black can be told from
    // no fill.
    dc->Ellipse(x - radius, y - radius, x + radius, y + radius);
    if (fill) {
        CRgn region;
        region.CreateEllipticRgn(x - radius, y - radius, x + radius, y + radius);
        CBrush brush(*fill);
        dc->FillRgn(&region, &brush);
    }
}

void CDrawTools::DrawCross(CDC* dc, int x, int y, int r)
{
    DrawLine(dc, x - r, y - r, x + r, y + r);
    DrawLine(dc, x + r, y - r, x - r, y + r);
}

// Returns the journal attached before, so that nested uses can put it back; null switches
// recording off. The vector stays the caller's and has to outlive its attachment.
std::vector<DrawnText>* CDrawTools::AttachJournal(std::vector<DrawnText>* journal)
{
    std::vector<DrawnText>* before = m_journal;
    m_journal = journal;
    return before;
}

std::vector<DrawnText> CDrawTools::TextsPaintedOffScreen(HWND window,
                                                         const std::function<void(HDC, const RECT&)>& paint)
{
    RECT client;
    ::GetClientRect(window, &client);
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    // An empty client area would ask for a zero-sized bitmap, for which GDI returns a monochrome
    // one, hence the minimum of 1 x 1.
    HBITMAP bitmap =
        ::CreateCompatibleBitmap(screen, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    std::vector<DrawnText> drawn;
    std::vector<DrawnText>* before = AttachJournal(&drawn);
    paint(memory, client);
    // `drawn` is local, so the journal must stop pointing to it before the function returns.
    // Restoring the former one also lets an outer recording go on.
    AttachJournal(before);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return drawn;
}

void CDrawTools::Journal(int x, int y, const char* text, int length)
{
    if (m_journal && length > 0) m_journal->push_back(DrawnText{x, y, std::string(text, static_cast<size_t>(length))});
}

BOOL CDrawTools::PlainTextOut(HDC dc, int x, int y, const char* text, int length)
{
    const BOOL drawn = ::TextOutA(dc, x, y, text, length);
    if (m_journal && length > 0) {
        const UINT align = ::GetTextAlign(dc);
        if ((align & (TA_CENTER | TA_RIGHT)) != 0) {
            SIZE size = {};
            ::GetTextExtentPoint32A(dc, text, length, &size);
            // The journal stores the left edge of a text, so other alignments are converted: at x
            // = 100 and a width of 40, centred text is recorded at 80 and right-aligned text at
            // 60. TA_CENTER contains the TA_RIGHT bit, so centring is tested by comparing all its
            // bits.
            x -= (align & TA_CENTER) == TA_CENTER ? size.cx / 2 : size.cx;
        }
        Journal(x, y, text, length);
    }
    return drawn;
}

CSize CDrawTools::DrawPlainText(CDC* dc, int x, int y, COLORREF color, const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    dc->SetTextColor(color);
    dc->TextOut(x, y, text, length);
    // Records x as given, which is the left edge as long as the context has left alignment.
    Journal(x, y, text, length);
    return TextExtent(dc, text, length);
}

// The text is a printf format, so strings that come from data belong behind "%s", as DrawValueRows
// does with its labels.
CSize CDrawTools::TextOutFmt(CDC* dc, int x, int y, COLORREF color, const char* format, ...)
{
    char buffer[TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    return DrawPlainText(dc, x, y, color, buffer);
}

CSize CDrawTools::DrawRightText(CDC* dc, int x, int y, COLORREF color, int width, const char* text)
{
    char buffer[TEXT_BUFFER];
    lstrcpynA(buffer, text ? text : "", sizeof buffer);
    // Padding is removed before measuring, so that blanks do not push the visible text away from
    // the right edge. A text whose first character is a minus sign is left as it is.
    if (buffer[0] != '-') TrimSpaces(buffer);
    const int length = static_cast<int>(std::strlen(buffer));
    const CSize size = TextExtent(dc, buffer, length);
    dc->SetTextColor(color);
    // With a width, x + width is the right edge: x = 100, width = 60 and a text 24 wide start at
    // 136. A text wider than the field runs out to the left. A width of 0 or less makes x the left
    // edge.
    dc->TextOut(width > 0 ? x + width - size.cx : x, y, buffer, length);
    Journal(width > 0 ? x + width - size.cx : x, y, buffer, length);
    return size;
}

CSize CDrawTools::TextOutRight(CDC* dc, int x, int y, COLORREF color, int width, const char* format, ...)
{
    char buffer[TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    return DrawRightText(dc, x, y, color, width, buffer);
}

CSize CDrawTools::DrawTextFmt(CDC* dc, RECT rect, COLORREF color, UINT flags, const char* format, ...)
{
    char buffer[TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    TrimSpaces(buffer);
    const int length = static_cast<int>(std::strlen(buffer));
    const CSize size = TextExtent(dc, buffer, length);
    dc->SetTextColor(color);
    // The rectangle is a copy, so flags that make DrawText change it do not affect the caller's.
    // The journal gets its top-left corner, not the place the flags give the text.
    dc->DrawText(buffer, length, &rect, flags);
    Journal(rect.left, rect.top, buffer, length);
    return size;
}

CSize CDrawTools::TextOutWords(CDC* dc, int x, int y, COLORREF color, const char* format, ...)
{
    char buffer[TEXT_BUFFER];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
    dc->SetTextColor(color);
    const CSize sample = TextExtent(dc, PitchSample, static_cast<int>(std::strlen(PitchSample)));
    const int w = sample.cx;
    int offset = 0;
    int pieceStart = 0;
    const int length = static_cast<int>(std::strlen(buffer));
    for (int i = 0; i < length; ++i) {
        if (buffer[i] != ' ') continue;
        // A piece ends with its blank, so the blank counts in the advance. With a sample width of
        // 16, "ab cd" draws "ab " at 0 and "cd" at 3 * 16 / 2 = 24, and the returned width is 24 +
        // 16 = 40.
        const int pieceLength = i - pieceStart + 1;
        dc->TextOut(x + offset, y, buffer + pieceStart, pieceLength);
        // Multiplied before halving, so an odd sample width loses at most half a pixel per piece
        // and not per byte. Positions follow the byte count and not the measured width of the
        // piece.
        offset += w * pieceLength / 2;
        pieceStart = i + 1;
    }
    const int lastLength = length - pieceStart;
    dc->TextOut(x + offset, y, buffer + pieceStart, lastLength);
    // The pieces are recorded as one text at the starting point, so a reader of the journal sees
    // the whole line.
    Journal(x, y, buffer, length);
    return CSize(offset + w * lastLength / 2, sample.cy);
}

CSize CDrawTools::DrawNumber(CDC* dc, int x, int y, COLORREF color, float value, int decimalsCode, int width,
                             int percentMode)
{
    // Room enough for the largest float, which has 39 digits before the point, with five decimals
    // and the signs.
    char text[100];
    FormatDrawNumber(value, decimalsCode, percentMode, text, sizeof text);
    return DrawRightText(dc, x, y, color, width, text);
}

COLORREF CDrawTools::PriceColor(float value, float reference) const
{
    const double epsilon = 0.00001;
    // The margin keeps rounding noise from colouring equal prices. Scheme colours 3, 6 and 5 stand
    // for above, below and equal; in the default scheme these are red, green and white.
    if (value > reference + epsilon) return m_scheme[3];
    if (value < reference - epsilon) return m_scheme[6];
    return m_scheme[5];
}

CSize CDrawTools::DrawPrice(CDC* dc, int x, int y, float value, float reference, int decimalsCode, int width,
                            int percentMode)
{
    // The reference only selects the colour; the number printed is `value` itself.
    return DrawNumber(dc, x, y, PriceColor(value, reference), value, decimalsCode, width, percentMode);
}

int DrawValueRows(CDC* dc, int width, int bottom, int top, int count, const ValueRowEntry* rows, int16_t decimalsCode,
                  float referencePrice, int rowHeight, int separatorHeight)
{
    CDrawTools& tools = g_DrawTools;
    const int half = width / 2;
    // Each half has a 4 pixel margin, 40 pixels for the label and the rest for the value. With
    // width 200 the field is 55, so values end at 99 on the left and 199 on the right. At a width
    // of 90 or less the field is not positive, and DrawRightText then starts the value at its left
    // edge.
    const int field = half - 45;
    const COLORREF textColor = tools.SchemeColor(9);
    const COLORREF volumeColor = tools.SchemeColor(18);
    int y = top;
    for (int i = 0; i < count; ++i) {
        const ValueRowEntry& row = rows[i];
        if (row.kind == 0) {
            // Drawn with whatever pen the caller has selected.
            DrawLine(dc, 0, y + 1, width, y + 1);
            y += separatorHeight;
            continue;
        }
        // An entry needs 16 pixels. The first one that does not fit ends the table, and the
        // returned y is the row it would have used.
        if (y + 16 > bottom) return y;
        // rowEnd both moves the entry to the right half and closes the row below, so entries come
        // in pairs: left without the flag, right with it.
        const int x = row.rowEnd ? half + 4 : 4;
        // The label field may fill its array without a terminator, so it is copied into a buffer
        // one byte longer.
        char label[sizeof row.label + 1];
        std::memcpy(label, row.label, sizeof row.label);
        label[sizeof row.label] = '\0';
        if (label[0]) tools.TextOutFmt(dc, x, y, textColor, "%s", label);
        const int vx = x + 40;
        // The float and the integer have separate no-data marks, and each kind tests the one it
        // prints. A blank entry keeps its label and its place in the table.
        const bool floatBlank = IsCalcNoData(row.value);
        const bool intBlank = static_cast<uint32_t>(row.intValue) == CALC_NODATA_BITS;
        switch (row.kind) {
        case 1:
            if (!floatBlank) tools.DrawPrice(dc, vx, y, row.value, referencePrice, decimalsCode, field, 0);
            break;
        case 2:
            // A reference of 0 colours the value by its sign.
            if (!floatBlank) tools.DrawPrice(dc, vx, y, row.value, 0.0f, decimalsCode, field, 0);
            break;
        case 3:
            // The same colouring for a percentage, with two decimals whatever the caller's code,
            // or one above 100.
            if (!floatBlank) tools.DrawPrice(dc, vx, y, row.value, 0.0f, 2, field, 1);
            break;
        case 4:
            if (!intBlank) tools.DrawRightText(dc, vx, y, volumeColor, field, FormatVolume(row.intValue));
            break;
        case 5:
            if (!floatBlank) tools.DrawNumber(dc, vx, y, textColor, row.value, decimalsCode, field, 0);
            break;
        case 6:
            if (!floatBlank) tools.DrawNumber(dc, vx, y, textColor, row.value, decimalsCode, field, 1);
            break;
        case 7:
            if (!intBlank) tools.DrawRightText(dc, vx, y, textColor, field, FormatVolume(row.intValue));
            break;
        case 8: tools.DrawRightText(dc, vx, y, textColor, field, row.text ? row.text : ""); break;
        case 9:
            if (!floatBlank) {
                tools.DrawPrice(dc, vx, y, row.value, referencePrice, decimalsCode, field, 0);
                // The count goes to the right of the value field, outside its width, and appears
                // only when it is positive.
                if (row.intValue > 0) tools.TextOutFmt(dc, vx + field + 2, y, textColor, "(%d)", row.intValue);
            }
            break;
        case 10:
            if (!floatBlank) tools.DrawRightText(dc, vx, y, textColor, field, FormatAmount(row.value));
            break;
        case 11:
            if (!intBlank) tools.TextOutRight(dc, vx, y, volumeColor, field, "%d", row.intValue);
            break;
        default: break;
        }
        // Also reached for blank values and unknown kinds, so the rows below keep their places.
        if (row.rowEnd) y += rowHeight;
    }
    return y;
}
