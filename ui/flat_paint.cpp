// The flat look's painters: each draws its control in window coordinates through one memory bitmap.
#include <windows.h>

#include <string>

#include "ui/flat_look.h"

namespace {

// Four corner colours in the order FillQuadGradient takes them: top-left, top-right, bottom-left,
// bottom-right. They are COLORREFs, so blue is the high byte and red the low one: 0x31B2FF is an
// orange, not a blue.
struct Quad {
    COLORREF c0, c1, c2, c3;
};

// The kRing colours fill the two-pixel ring between a push button's dark outline and its face;
// PaintFlatButton picks one by state.
const Quad kRingPressed = {0xC1CCD1, 0xC1CCD1, 0xEEF1F2, 0xEEF1F2};
const Quad kRingHot = {0x99EFEF, 0x99EFEF, 0x99EFEF, 0x99EFEF};
const Quad kRingChecked = {0xBDCBD6, 0xC6CFD6, 0xEFF3F7, 0xEFF3F7};
const Quad kRingFocused = {0xEFEFEF, 0xEFEFEF, 0xEFEFEF, 0xEFEFEF};
const Quad kRingNormal = {0xEFEFEF, 0xEFEFEF, 0xD6DFE2, 0xD6DFE2};
const Quad kFace = {0xFFFFFF, 0xFFFFFF, 0xDEDEDE, 0xDEDEDE};
// Interior gradients shared by check boxes and radio buttons.
const Quad kBoxPressed = {0xA5B2B5, 0xCED7D6, 0xCED7D6, 0xDEEFF7};
const Quad kBoxHot = {0xCEF3FF, 0x63CBFF, 0x63CBFF, 0x31B2FF};
const Quad kBoxNormal = {0xD6DFDE, 0xEFF3F7, 0xEFF3F7, 0xFFFFFF};
const Quad kRadioDot = {0x21A221, 0x21A221, 0x187A18, 0x187A18};
const Quad kComboPressed = {0xDEAEA5, 0xF7CBBD, 0xDE8273, 0xF7C7B5};
const Quad kComboNormal = {0xEFC7B5, 0xE7AE94, 0xDEA284, 0xDEA68C};
// Not a gradient: these are the colours of four single pixels, set at the corners of the combo's
// drop button.
const Quad kComboCornersPressed = {0xDEC3BD, 0xDEB6AD, 0xFFE3DE, 0xF7E3DE};
const Quad kComboCornersNormal = {0xEFDBCE, 0xEFCFC6, 0xE7CFC6, 0xE7CBBD};
const Quad kComboFacePressed = {0xF78E6B, 0xF79684, 0xEF9E8C, 0xEFDFD6};
const Quad kComboFaceNormal = {0xFFFFFF, 0xFFE3CE, 0xFFDFC6, 0xFFDBBD};

void Fill(HDC dc, const RECT& rect, const Quad& q) { FillQuadGradient(dc, rect, q.c0, q.c1, q.c2, q.c3); }

RECT Inset(const RECT& r, int n) { return {r.left + n, r.top + n, r.right - n, r.bottom - n}; }

void FrameColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FrameRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// Reads at most 255 bytes, so a longer caption is cut. The zeroed buffer makes a failed read come
// back as an empty string, which the painters take as no caption.
std::string WindowText(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, 256);
    return text;
}

// One double-buffered paint of a whole window.
class FlatPaintDC {
public:
    // With copyIn the bitmap starts as what the window shows now, so pixels the painter leaves
    // alone survive. Without it the bitmap's contents are undefined: the painter must cover every
    // pixel and then call CopyOut, or the destructor discards the picture.
    FlatPaintDC(HWND window, bool copyIn) : m_window(window), m_copy(copyIn)
    {
        RECT r = {};
        ::GetWindowRect(window, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
        // A window DC starts at the corner of the whole window, borders included, which matches
        // the size taken from GetWindowRect.
        m_windowDC = ::GetWindowDC(window);
        dc = ::CreateCompatibleDC(m_windowDC);
        ::SetBkMode(dc, TRANSPARENT);
        // The bitmap is made from the window's DC because a new memory DC holds a monochrome
        // bitmap, and one compatible with that would lose the colours. A window of no width or
        // height still gets a 1 by 1 bitmap.
        m_bitmap = ::CreateCompatibleBitmap(m_windowDC, width > 0 ? width : 1, height > 0 ? height : 1);
        m_old = ::SelectObject(dc, m_bitmap);
        if (m_copy) ::BitBlt(dc, 0, 0, width, height, m_windowDC, 0, 0, SRCCOPY);
        // A control using the system font answers with null; the memory DC then keeps its default
        // font and there is none to put back later.
        HFONT font = reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0));
        m_oldFont = font ? ::SelectObject(dc, font) : nullptr;
    }
    // Order matters here: the picture is copied out while the bitmap is still selected, and the
    // bitmap leaves the DC before it is deleted. Painters must deselect their own pens and brushes
    // before this runs.
    ~FlatPaintDC()
    {
        if (m_oldFont) ::SelectObject(dc, m_oldFont);
        if (m_copy) ::BitBlt(m_windowDC, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        ::SelectObject(dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(m_window, m_windowDC);
    }
    // A copy would release the same DC and delete the same bitmap twice.
    FlatPaintDC(const FlatPaintDC&) = delete;
    FlatPaintDC& operator=(const FlatPaintDC&) = delete;
    // Painters that draw every pixel copy their picture out at the end.
    void CopyOut() { m_copy = true; }

    HDC dc;
    int width = 0;
    int height = 0;

private:
    HWND m_window;
    bool m_copy;
    HDC m_windowDC;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    HGDIOBJ m_oldFont;
};

// Darkens each channel by 0x20, for example 0xF0F0F0 to 0xD0D0D0. The subtraction works on the
// whole number, so it relies on each channel being at least 0x20.
COLORREF DisabledOutline() { return ::GetSysColor(COLOR_BTNFACE) - 0x202020; }

// The core of a check box or radio button when it is indeterminate, or hot and not pressed.
bool CoreFill(unsigned state, COLORREF& colour)
{
    // Indeterminate is tested first, so such a control keeps a green or grey core even while hot.
    // Within it disabled wins over pressed, and pressed over hot.
    if (state & FLAT_INDETERMINATE) {
        colour = (state & FLAT_DISABLED)  ? 0xBDCBCE
                 : (state & FLAT_PRESSED) ? 0x188A18
                 : (state & FLAT_HOT)     ? 0x21A221
                                          : 0x73C373;
        return true;
    }
    // A light core over the hot gradient leaves that gradient visible as a ring around it. On
    // false the colour is left unset and the caller keeps the interior it has drawn.
    if ((state & FLAT_HOT) && !(state & FLAT_PRESSED)) {
        colour = (state & FLAT_CHECKED) ? 0xF7F7F7 : 0xE7E7E7;
        return true;
    }
    return false;
}

// The inside is filled with whatever brush the DC holds, so the caller selects NULL_BRUSH first to
// get a bare outline.
void Ellipse(HDC dc, int l, int t, int r, int b, int width, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, width, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::Ellipse(dc, l, t, r, b);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

void Polyline(HDC dc, COLORREF colour, const POINT* points, int count)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::Polyline(dc, points, count);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

}  // namespace

// Corner i of the colours belongs to corner i of the rectangle, and both drawing modes below refer
// to the corners by that index.
void FillQuadGradient(HDC dc, const RECT& rect, COLORREF c0, COLORREF c1, COLORREF c2, COLORREF c3)
{
    const COLORREF colours[4] = {c0, c1, c2, c3};
    const LONG xs[4] = {rect.left, rect.right, rect.left, rect.right};
    const LONG ys[4] = {rect.top, rect.top, rect.bottom, rect.bottom};
    TRIVERTEX vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i].x = xs[i];
        vertices[i].y = ys[i];
        // GradientFill takes 16-bit channels, so the 8-bit value goes into the high byte: 0xEF
        // becomes 0xEF00.
        vertices[i].Red = static_cast<COLOR16>(GetRValue(colours[i]) << 8);
        vertices[i].Green = static_cast<COLOR16>(GetGValue(colours[i]) << 8);
        vertices[i].Blue = static_cast<COLOR16>(GetBValue(colours[i]) << 8);
        vertices[i].Alpha = 0;
    }
    // When both corners of the top edge match, and both of the bottom edge, the colour changes
    // only downwards. One rectangle given by its opposite corners 0 and 3 is then enough.
    if (c0 == c1 && c2 == c3) {
        GRADIENT_RECT joined = {0, 3};
        ::GradientFill(dc, vertices, 4, &joined, 1, GRADIENT_FILL_RECT_V);
        return;
    }
    // Otherwise two triangles cover the rectangle, sharing the diagonal from top-right (1) to
    // bottom-left (2), so the colours meet there without a seam.
    GRADIENT_TRIANGLE triangles[2] = {{0, 1, 2}, {3, 1, 2}};
    ::GradientFill(dc, vertices, 4, triangles, 2, GRADIENT_FILL_TRIANGLE);
}

void PaintFlatButton(const FlatNode& node)
{
    FlatPaintDC paint(node.window, false);
    const HDC dc = paint.dc;
    const int w = paint.width;
    const int h = paint.height;
    const unsigned s = node.state;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    RECT r = {0, 0, w, h};
    ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    FrameColor(dc, Inset(r, 1), 0x5E5E5E);
    // The first matching state wins: a pressed button that is also hot and focused gets the
    // pressed ring. Disabled has no ring of its own; it shows in the text colour.
    const Quad& ring = (s & FLAT_PRESSED)                          ? kRingPressed
                       : (s & FLAT_HOT)                            ? kRingHot
                       : (s & (FLAT_CHECKED | FLAT_INDETERMINATE)) ? kRingChecked
                       : (s & (FLAT_FOCUSED | FLAT_DEFAULT))       ? kRingFocused
                                                                   : kRingNormal;
    Fill(dc, Inset(r, 2), ring);
    // Painted over the middle of the ring fill, which leaves two pixels of the ring visible on
    // each side.
    Fill(dc, Inset(r, 4), kFace);
    // These three sets of dots round the corners of the outline: its corner pixel goes back to the
    // background, a dark pixel sits diagonally inside it, and paler ones on either side soften the
    // step. In a 75 by 23 button the first set is (1,1), (1,21), (73,21) and (73,1).
    const POINT faceDots[4] = {{1, 1}, {1, h - 2}, {w - 2, h - 2}, {w - 2, 1}};
    for (const POINT& p : faceDots) ::SetPixel(dc, p.x, p.y, face);
    const POINT darkDots[4] = {{2, 2}, {2, h - 3}, {w - 3, h - 3}, {w - 3, 2}};
    for (const POINT& p : darkDots) ::SetPixel(dc, p.x, p.y, 0xA57D7D);
    const POINT softDots[8] = {{1, 2},         {2, 1},         {w - 3, 1}, {w - 2, 2},
                               {w - 3, h - 2}, {w - 2, h - 3}, {2, h - 2}, {1, h - 3}};
    for (const POINT& p : softDots) ::SetPixel(dc, p.x, p.y, 0xAD9696);
    const std::string text = WindowText(node.window);
    if (!text.empty()) {
        RECT t = Inset(r, 4);
        // The caption moves down one pixel while pressed; the face itself stays in place.
        if (s & FLAT_PRESSED) ::OffsetRect(&t, 0, 1);
        const COLORREF checkedText = node.variant == FlatVariant::Uninstaller ? 0x0000FF : 0x0000BC;
        ::SetTextColor(dc, (s & FLAT_DISABLED)  ? 0x808080
                           : (s & FLAT_CHECKED) ? checkedText
                                                : ::GetSysColor(COLOR_BTNTEXT));
        ::DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    paint.CopyOut();
}

void PaintFlatCheckBox(const FlatNode& node)
{
    FlatPaintDC paint(node.window, false);
    const HDC dc = paint.dc;
    const int h = paint.height;
    const unsigned s = node.state;
    const bool disabled = (s & FLAT_DISABLED) != 0;
    const RECT whole = {0, 0, paint.width, h};
    ::FillRect(dc, &whole, ::GetSysColorBrush(COLOR_BTNFACE));
    // Centres the 13-pixel box vertically: with h = 23, t is 5 and the box covers rows 5 to 17.
    const int t = (h - 13) / 2;
    const RECT box = {0, t, 13, t + 13};
    FrameColor(dc, box, disabled ? DisabledOutline() : 0x8E8E8E);
    const RECT inner = Inset(box, 1);
    if (disabled && node.variant != FlatVariant::Uninstaller)
        ::FillRect(dc, &inner, ::GetSysColorBrush(COLOR_BTNFACE));
    else
        Fill(dc, inner, (s & FLAT_PRESSED) ? kBoxPressed : (s & FLAT_HOT) ? kBoxHot : kBoxNormal);
    // A 7 by 7 square, two pixels inside the interior; the tick drawn later fits it exactly.
    const RECT core = Inset(inner, 2);
    COLORREF coreColour = 0;
    if (CoreFill(s, coreColour)) FillColor(dc, core, coreColour);
    if (s & FLAT_CHECKED) {
        HPEN pen = ::CreatePen(PS_SOLID, 1, disabled ? 0xBDCBCE : 0x21A221);
        HGDIOBJ old = ::SelectObject(dc, pen);
        // The tick is seven vertical strokes in columns 3 to 9, each starting this many rows below
        // the core's top. LineTo leaves out its end point, so each is three pixels high; the
        // lowest starts at 4 and ends at row 6, the core's last.
        const int rows[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int i = 0; i < 7; ++i) {
            ::MoveToEx(dc, 3 + i, core.top + rows[i], nullptr);
            ::LineTo(dc, 3 + i, core.top + rows[i] + 3);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    const std::string text = WindowText(node.window);
    if (!text.empty()) {
        // The first DrawTextA only measures, turning r into the caption's own rectangle. Text
        // starts at 18, five pixels right of the box.
        RECT r = {18, t + 1, paint.width, t + 1};
        ::DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
        r.bottom += 1;
        ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        // The rectangle places the text; it does not clip it: faces whose glyphs rise above their cell (the
        // Chinese substitute font under Wine) would lose their top row.
        ::DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    }
    paint.CopyOut();
}

void PaintFlatRadio(const FlatNode& node)
{
    FlatPaintDC paint(node.window, false);
    const HDC dc = paint.dc;
    const int w = paint.width;
    const int h = paint.height;
    const unsigned s = node.state;
    const bool disabled = (s & FLAT_DISABLED) != 0;
    const bool uninstaller = node.variant == FlatVariant::Uninstaller;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const RECT whole = {0, 0, w, h};
    ::FillRect(dc, &whole, ::GetSysColorBrush(COLOR_BTNFACE));
    const int t = (h - 15) / 2;
    const bool leftText = (::GetWindowLongPtrA(node.window, GWL_STYLE) & BS_LEFTTEXT) != 0;
    // With BS_LEFTTEXT the circle moves to the right edge and the caption takes the space to its
    // left; the two rectangles have to change together.
    const RECT box = leftText ? RECT{w - 15, t, w, t + 15} : RECT{0, t, 15, t + 15};
    RECT textArea = leftText ? RECT{0, 0, w - 15, h} : RECT{15, 0, w, h};
    const RECT inner = uninstaller ? box : Inset(box, 1);
    // A button neither pressed nor hot gets no interior gradient and keeps the background fill.
    // The fills are square; the circles drawn further down cut them round.
    if (disabled && !uninstaller)
        ::FillRect(dc, &inner, ::GetSysColorBrush(COLOR_BTNFACE));
    else if (s & FLAT_PRESSED)
        Fill(dc, inner, kBoxPressed);
    else if (s & FLAT_HOT)
        Fill(dc, inner, kBoxHot);
    const RECT core = Inset(inner, 2);
    COLORREF coreColour = 0;
    if (CoreFill(s, coreColour)) FillColor(dc, core, coreColour);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    const int x = box.left;
    const int y = box.top;
    if (s & FLAT_CHECKED) {
        if (!disabled || uninstaller) Fill(dc, core, kRadioDot);
        // Two circles in the background colour trim the square dot and separate it from the
        // outline.
        Ellipse(dc, x + 3, y + 3, x + 12, y + 12, 1, face);
        Ellipse(dc, x + 4, y + 4, x + 11, y + 11, 1, face);
    }
    // A thick circle in the background colour wipes the outer part of the square fill. It is
    // skipped while hot, so the hot gradient remains visible out there. The grey outline comes
    // last so that nothing covers it.
    if (!(s & FLAT_HOT)) Ellipse(dc, x, y, x + 14, y + 14, 3, face);
    Ellipse(dc, x + 2, y + 2, x + 13, y + 13, 1, disabled ? DisabledOutline() : 0x8E8E8E);
    ::SelectObject(dc, oldBrush);
    const std::string text = WindowText(node.window);
    if (!text.empty()) {
        textArea.left += 3;
        textArea.top -= 1;
        ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        ::DrawTextA(dc, text.c_str(), -1, &textArea, DT_SINGLELINE | DT_VCENTER);
    }
    paint.CopyOut();
}

void PaintFlatBorder(const FlatNode& node)
{
    const HWND window = node.window;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongPtrA(window, GWL_EXSTYLE));
    const bool edge = (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) != 0;
    // Leaves before a DC is taken, so there is nothing to release on this path.
    if (!(style & WS_BORDER) && !edge) return;
    RECT r = {};
    ::GetWindowRect(window, &r);
    const RECT whole = {0, 0, r.right - r.left, r.bottom - r.top};
    HDC dc = ::GetWindowDC(window);
    FrameColor(dc, whole, 0x8E8E8E);
    // A client edge is two pixels wide, so the second ring must be repainted too or the old sunken
    // edge would show. It takes the colour of the control's inside to blend in.
    if (edge) {
        const bool dim = (node.state & (FLAT_DISABLED | FLAT_READONLY)) != 0;
        const RECT inner = Inset(whole, 1);
        ::FrameRect(dc, &inner, ::GetSysColorBrush(dim ? COLOR_BTNFACE : COLOR_WINDOW));
    }
    ::ReleaseDC(window, dc);
}

void PaintFlatCombo(const FlatNode& node)
{
    // Starts from the current picture because the text part is not redrawn here; just the frames
    // and the drop button are.
    FlatPaintDC paint(node.window, true);
    const HDC dc = paint.dc;
    const unsigned s = node.state;
    const bool pressed = (s & FLAT_PRESSED) != 0;
    const int system = (s & FLAT_DISABLED) ? COLOR_BTNFACE : COLOR_WINDOW;
    RECT r = {0, 0, paint.width, paint.height};
    FrameColor(dc, r, 0x8E8E8E);
    r = Inset(r, 1);
    ::FrameRect(dc, &r, ::GetSysColorBrush(system));
    r = Inset(r, 1);
    // The drop button is as wide as a vertical scroll bar. For a window 100 wide and a metric of
    // 17 it spans columns 81 to 97, and column 81 then stays in the system colour as a gap.
    RECT button = {r.right - ::GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
    ::FrameRect(dc, &button, ::GetSysColorBrush(system));
    button.left += 1;
    Fill(dc, button, pressed ? kComboPressed : kComboNormal);
    const Quad& corners = pressed ? kComboCornersPressed : kComboCornersNormal;
    ::SetPixel(dc, button.left, button.top, corners.c0);
    ::SetPixel(dc, button.right - 1, button.top, corners.c1);
    ::SetPixel(dc, button.left, button.bottom - 1, corners.c2);
    ::SetPixel(dc, button.right - 1, button.bottom - 1, corners.c3);
    const RECT face = Inset(button, 1);
    Fill(dc, face, pressed ? kComboFacePressed : kComboFaceNormal);
    const int cx = (face.left + face.right) / 2;
    const int cy = (face.top + face.bottom) / 2;
    const COLORREF arrow = (s & FLAT_DISABLED) ? 0xC6CBCE : 0x84614A;
    // Three chevrons one above the other make one thick arrow. Polyline does not draw its last
    // point, so each right arm is given one step more: the first runs from cx - 4 and really ends
    // at cx + 4.
    const POINT a[3] = {{cx - 4, cy - 2}, {cx, cy + 2}, {cx + 5, cy - 3}};
    const POINT b[3] = {{cx - 3, cy - 2}, {cx, cy + 1}, {cx + 4, cy - 3}};
    const POINT c[3] = {{cx - 3, cy - 3}, {cx, cy}, {cx + 4, cy - 4}};
    Polyline(dc, arrow, a, 3);
    Polyline(dc, arrow, b, 3);
    Polyline(dc, arrow, c, 3);
}

void PaintFlatGroupBox(const FlatNode& node)
{
    FlatPaintDC paint(node.window, true);
    const HDC dc = paint.dc;
    HPEN pen = ::CreatePen(PS_SOLID, 1, 0x8E8E8E);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // Without the null brush RoundRect would fill the box and paint over what was copied in. Its
    // top edge lies at row 6, so the caption drawn from row 0 crosses it.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::RoundRect(dc, 0, 6, paint.width, paint.height, 6, 6);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    const std::string text = WindowText(node.window);
    if (!text.empty()) {
        // With the opaque background set below, the text and its two spaces blank out the line
        // behind them, leaving a small gap at either end of the caption.
        const std::string padded = " " + text + " ";
        RECT r = {6, 0, paint.width, paint.height};
        ::SetBkMode(dc, OPAQUE);
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        const bool dim = (node.state & (FLAT_DISABLED | FLAT_INDETERMINATE)) != 0;
        ::SetTextColor(dc, ::GetSysColor(dim ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        ::DrawTextA(dc, padded.c_str(), -1, &r, 0);
    }
}
