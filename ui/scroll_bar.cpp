// The skinned scroll bar: painting, colours and mouse input.
#include "ui/scroll_bar.h"

#include "ui/draw_helper.h"
#include "ui/memory_canvas.h"

namespace {

// x + 0.5 truncated toward zero, held inside the range of int.
int RoundHalf(double x)
{
    const double v = x + 0.5;
    // Written as a negation so that NaN, which fails every comparison, lands here too and gives 0.
    // Converting a value outside the range of int would be undefined.
    if (!(v > -2147483647.0)) return v != v ? 0 : -2147483647;
    if (v > 2147483647.0) return 2147483647;
    return static_cast<int>(v);
}

void FramePixels(CDC* dc, const CRect& rect, COLORREF color)
{
    CBrush brush(color);
    dc->FrameRect(&rect, &brush);
}

void Line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    CDrawHelper::DrawPenLine(dc, x1, y1, x2, y2, color, PS_SOLID, 1);
}

}  // namespace

// Gives the thumb's length and the pixels per position. A track of 400 with bound 5 gives length
// 80 and scale (400 - 80) / 4 = 80, so position 4 starts at 320 and ends exactly at 400. With
// bound 101 the length rises from about 4 to the minimum 40 and the scale is 360 / 100 = 3.6.
ScrollThumb ComputeScrollThumb(int track, int bound)
{
    ScrollThumb thumb;
    // A single position has no way to travel, and bound - 1 would be a division by zero.
    if (bound < 2) return thumb;
    thumb.length = static_cast<double>(track) / bound;
    if (thumb.length < 40) thumb.length = 40;
    thumb.scale = (track - thumb.length) / (bound - 1);
    return thumb;
}

FW_IMPLEMENT_DYNAMIC(CSkinScrollBar, CWnd)

FW_BEGIN_MESSAGE_MAP(CSkinScrollBar, CWnd)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONDBLCLK()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONUP()
FW_END_MESSAGE_MAP()

CSkinScrollBar::CSkinScrollBar() = default;

// Track later sends the message to the owner, with the new position as WPARAM and the value given
// here as LPARAM.
void CSkinScrollBar::SetOwner(int kind, HWND owner, UINT message, LPARAM value)
{
    m_kind = kind;
    m_owner = owner;
    m_message = message;
    m_value = value;
}

// Fills the palette by role: 0 outer frame, 1 and 2 track gradient, 3 and 4 button gradient, 5 top
// and left edges, 6 bottom and right edges, 7 button face, 8 arrows, 9 grip. The base colour
// shapes it only if red, green and blue are all below 100; otherwise the fixed light set is used.
void CSkinScrollBar::DeriveColors(COLORREF base, COLORREF out[kColorCount])
{
    if (GetRValue(base) < 100 && GetGValue(base) < 100 && GetBValue(base) < 100) {
        out[0] = CDrawHelper::LightenColor(60, base);
        out[1] = base;
        out[2] = CDrawHelper::LightenColor(85, base);
        out[3] = CDrawHelper::LightenColor(80, base);
        out[4] = base;
        out[5] = CDrawHelper::LightenColor(65, base);
        out[6] = CDrawHelper::LightenColor(35, base);
        out[7] = CDrawHelper::LightenColor(120, base);
        out[8] = 0xA2958E;
        out[9] = 0xB0A69F;
        return;
    }
    static const COLORREF light[kColorCount] = {0xDCDCDC, 0xF3EEEC, 0xFEFBFB, 0xEFEDED, 0xCDBFBE,
                                                0xBDB4B4, 0xA29594, 0xF0F0F0, 0xA2958E, 0xFFFFFF};
    for (int i = 0; i < kColorCount; ++i) out[i] = light[i];
}

// Only the third argument has an effect. No repaint is asked for here.
void CSkinScrollBar::SetColors(COLORREF, int, COLORREF base, COLORREF) { DeriveColors(base, m_colors); }

void CSkinScrollBar::SetRange(int minimum, int maximum, BOOL redraw)
{
    m_min = minimum;
    // The maximum is a valid position, so the bound lies one past it: a maximum of 100 gives 101.
    m_bound = maximum + 1;
    // Happens when the maximum is one below the minimum; the range then holds one position.
    if (m_bound == m_min) m_bound = m_min + 1;
    if (redraw && m_hWnd) Invalidate(FALSE);
}

// The minimum is tested last, so it wins if the range is reversed.
int CSkinScrollBar::Limit(int position) const
{
    if (position > m_bound - 1) position = m_bound - 1;
    if (position < m_min) position = m_min;
    return position;
}

// Moves the bar without telling the owner; only Track, on user input, sends the message.
BOOL CSkinScrollBar::SetPos(int position, BOOL redraw)
{
    m_pos = Limit(position);
    if (redraw && m_hWnd) Invalidate(FALSE);
    return TRUE;
}

// Turns width and height into thickness and length, so that the callers can share one calculation
// for both directions.
void CSkinScrollBar::Measure(int& thickness, int& length) const
{
    CRect client;
    GetClientRect(&client);
    thickness = Horizontal() ? client.Height() : client.Width();
    length = Horizontal() ? client.Width() : client.Height();
}

// ----- painting -----

void CSkinScrollBar::OnPaint()
{
    // The picture goes through the paint context: the header class's own painting, which runs after it,
    // then finds nothing left to paint and cannot cover the bar.
    {
        CPaintDC paint(this);
        Paint(&paint);
    }
    Default();
}

// Paint covers the whole client area of an active bar, so erasing first would only make it
// flicker.
BOOL CSkinScrollBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinScrollBar::Paint(CDC* target)
{
    if (m_kind == kInactive) return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // Everything is drawn off screen and copied in one go at the end.
    MemoryCanvas canvas(target, client.Width(), client.Height());
    CDC* dc = &canvas.dc;
    const bool horizontal = Horizontal();
    int t = 0;
    int l = 0;
    Measure(t, l);

    FramePixels(dc, client, m_colors[0]);
    const CRect inside(1, 1, client.Width() - 1, client.Height() - 1);
    g_DrawHelper.GradientFillRect(dc, inside, m_colors[1], m_colors[2], !horizontal);

    // The end buttons are left out when the bar is too short for both: a thickness of 17 needs a
    // length above 36.
    if (2 * t + 2 < l) {
        if (horizontal) {
            const CRect left(1, 1, t + 1, t - 1);
            const CRect right(l - t - 1, 1, l - 1, t - 1);
            DrawButton(dc, left);
            DrawLeftArrow(dc, left);
            DrawButton(dc, right);
            DrawRightArrow(dc, right);
        } else {
            const CRect up(1, 1, t - 1, t + 1);
            const CRect down(1, l - t - 1, t - 1, l - 1);
            DrawButton(dc, up);
            DrawUpArrow(dc, up);
            DrawButton(dc, down);
            DrawDownArrow(dc, down);
        }
    }

    // The track is then longer than 42 pixels, so even the shortest thumb of 40 has room to move.
    if (m_bound >= 2 && l > 2 * t + 44) {
        const ScrollThumb thumb = ComputeScrollThumb(l - 2 * t - 2, m_bound);
        m_scale = thumb.scale;
        m_thumbLength = RoundHalf(thumb.length);
        // With l = 236, t = 17 and bound 11, the track is 200, the thumb 40 and the scale 16:
        // position 5 starts at 80 + 18 = 98, and position 10 at 178, ending at 218, the edge of
        // the last button.
        int start = RoundHalf(m_pos * m_scale) + t + 1;
        // Rounding may push the thumb past the track's end; the test for the near end comes last
        // and wins.
        if (start + m_thumbLength > l - t - 1) start = l - t - 1 - m_thumbLength;
        if (start < t + 1) start = t + 1;
        m_thumb =
            horizontal ? CRect(start, 1, start + m_thumbLength, t - 1) : CRect(1, start, t - 1, start + m_thumbLength);
        DrawButton(dc, m_thumb);
        DrawGrip(dc, m_thumb);
    }
    canvas.CopyTo(target);
}

void CSkinScrollBar::DrawButton(CDC* dc, const CRect& rect)
{
    CRect face = rect;
    face.DeflateRect(1, 1);
    dc->FillSolidRect(&face, m_colors[7]);
    const POINT corners[4] = {{rect.left, rect.top},
                              {rect.right - 1, rect.top},
                              {rect.left, rect.bottom - 1},
                              {rect.right - 1, rect.bottom - 1}};
    // The corners lighten what is already on the canvas, which makes the button look rounded. The
    // track must therefore be painted before its buttons.
    for (const POINT& p : corners) dc->SetPixel(p.x, p.y, CDrawHelper::LightenColor(50, dc->GetPixel(p.x, p.y)));
    Line(dc, rect.left + 1, rect.top, rect.right - 1, rect.top, m_colors[5]);
    Line(dc, rect.left, rect.top + 1, rect.left, rect.bottom - 1, m_colors[5]);
    Line(dc, rect.left + 1, rect.bottom - 1, rect.right - 1, rect.bottom - 1, m_colors[6]);
    Line(dc, rect.right - 1, rect.top + 1, rect.right - 1, rect.bottom - 1, m_colors[6]);
    CRect inner = rect;
    inner.DeflateRect(2, 2);
    if (!inner.IsRectEmpty()) g_DrawHelper.GradientFillRect(dc, inner, m_colors[3], m_colors[4], !Horizontal());
}

// Draws one arrow shape in four directions: 0 right, 1 left, 2 down, 3 up. Left and up mirror the
// depth with 4 - along; down and up swap the axes. In a box of 17 by 15, the outer tip (5, 4)
// lands at x = 12, y = 7 for right and at x = 5, y = 7 for left.
void CSkinScrollBar::DrawChevron(CDC* dc, const CRect& rect, int turn)
{
    // Three one-pixel polylines of the right-pointing head, 5 pixels deep and 9 across, relative to its origin.
    static const POINT head[3][3] = {{{1, 0}, {5, 4}, {0, 9}}, {{1, 1}, {4, 4}, {0, 8}}, {{0, 1}, {3, 4}, {-1, 8}}};
    const int width = rect.Width();
    const int height = rect.Height();
    CPen pen(PS_SOLID, 1, m_colors[8]);
    CPen* old = dc->SelectObject(&pen);
    for (const auto& line : head) {
        POINT points[3];
        for (int i = 0; i < 3; ++i) {
            const int along = line[i].x;
            const int across = line[i].y;
            switch (turn) {
            case 0: points[i] = {rect.left + 1 + (width - 5) / 2 + along, rect.top + (height - 8) / 2 + across}; break;
            case 1: points[i] = {rect.left + (width - 5) / 2 + 4 - along, rect.top + (height - 8) / 2 + across}; break;
            case 2: points[i] = {rect.left + (width - 8) / 2 + across, rect.top + 1 + (height - 5) / 2 + along}; break;
            default: points[i] = {rect.left + (width - 8) / 2 + across, rect.top + (height - 5) / 2 + 4 - along}; break;
            }
        }
        dc->Polyline(points, 3);
    }
    // The old pen goes back before the local one is destroyed, because GDI can't delete a pen that
    // is still selected.
    dc->SelectObject(old);
}

void CSkinScrollBar::DrawRightArrow(CDC* dc, const CRect& rect) { DrawChevron(dc, rect, 0); }
void CSkinScrollBar::DrawLeftArrow(CDC* dc, const CRect& rect) { DrawChevron(dc, rect, 1); }
void CSkinScrollBar::DrawDownArrow(CDC* dc, const CRect& rect) { DrawChevron(dc, rect, 2); }
void CSkinScrollBar::DrawUpArrow(CDC* dc, const CRect& rect) { DrawChevron(dc, rect, 3); }

// Four pairs of a light and a dark line make a pattern 8 pixels long, centred on the thumb: at a
// length of 40 the pairs begin at 16, 18, 20 and 22.
void CSkinScrollBar::DrawGrip(CDC* dc, const CRect& thumb)
{
    const bool horizontal = Horizontal();
    const int along = horizontal ? thumb.Width() : thumb.Height();
    const int across = horizontal ? thumb.Height() : thumb.Width();
    const int offsetAlong = RoundHalf((along - 8) / 2.0);
    const int offsetAcross = RoundHalf((across - 7) / 2.0);
    const COLORREF light = m_colors[9];
    const COLORREF dark = CDrawHelper::DarkenColor(100, light);
    for (int i = 0; i < 4; ++i) {
        if (horizontal) {
            const int x = thumb.left + offsetAlong + 2 * i;
            const int y = thumb.top + offsetAcross;
            Line(dc, x, y, x, y + 6, light);
            Line(dc, x + 1, y + 1, x + 1, y + 7, dark);
        } else {
            const int x = thumb.left + offsetAcross;
            const int y = thumb.top + offsetAlong + 2 * i;
            Line(dc, x, y, x + 6, y, light);
            Line(dc, x, y + 1, x + 6, y + 1, dark);
        }
    }
}

// ----- input -----

BOOL CSkinScrollBar::PreTranslateMessage(MSG* msg)
{
    // Messages for other windows may pass through here as well and must not move this bar.
    if (msg->hwnd == m_hWnd) {
        const CPoint point(msg->lParam);
        switch (msg->message) {
        case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(msg->wParam), point); return TRUE;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: OnButtonDown(point); return TRUE;
        // The release isn't swallowed, so OnLButtonUp may call OnButtonUp again; m_idle makes the
        // second call harmless.
        case WM_LBUTTONUP: OnButtonUp(); break;
        default: break;
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

// Mouse messages that reach the window without the pre-translation (sent, or pumped by a loop that does not
// pre-translate) take the same way, so the header class never sees them.
void CSkinScrollBar::OnLButtonDown(UINT, CPoint point) { OnButtonDown(point); }
// The second of two quick presses arrives as a double click and has to count as a press, or fast
// clicking on an arrow would lose steps.
void CSkinScrollBar::OnLButtonDblClk(UINT, CPoint point) { OnButtonDown(point); }
void CSkinScrollBar::OnLButtonUp(UINT, CPoint) { OnButtonUp(); }

void CSkinScrollBar::OnMouseMove(UINT, CPoint point)
{
    // m_idle is false only during a drag begun on the track, so moves after a press on an arrow do
    // nothing.
    if (m_idle || m_kind == kInactive) return;
    Track(0, Horizontal() ? point.x : point.y);
}

void CSkinScrollBar::OnButtonDown(CPoint point)
{
    if (m_kind == kInactive) return;
    int t = 0;
    int l = 0;
    Measure(t, l);
    const int a = t - 2;
    const ScrollThumb thumb = ComputeScrollThumb(l - 2 * a - 2, m_bound);
    // Track computes with these members, so they are brought up to date for the present size and
    // range first.
    m_scale = thumb.scale;
    m_thumbLength = RoundHalf(thumb.length);
    const int along = Horizontal() ? point.x : point.y;
    if (along <= a + 1) {
        Track(-1, along);
    } else if (along > l - a - 1) {
        Track(1, along);
    } else {
        // A press on the track or the thumb starts a drag. The capture keeps the moves coming when
        // the pointer leaves the narrow bar.
        m_idle = false;
        SetCapture();
        Track(0, along);
    }
}

void CSkinScrollBar::OnButtonUp()
{
    if (!m_idle) {
        m_idle = true;
        // Another window may have taken the capture in the meantime, and that one must not be
        // released.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
}

// Steps by one for a direction of -1 or 1; for 0 it centres the thumb on the pointer and derives
// the position. With l = 236, t = 17 and bound 11, a is 15, the thumb 40 and the scale 16.4: a
// pointer at 100 gives start 80, (80 - 16) / 16.4 = 3.9 and so position 4.
void CSkinScrollBar::Track(int direction, int along)
{
    int t = 0;
    int l = 0;
    Measure(t, l);
    const int a = t - 2;
    const int old = m_pos;
    int position = m_pos;
    if (direction < 0) {
        position = m_pos - 1;
    } else if (direction > 0) {
        position = m_pos + 1;
    } else if (m_scale > 0) {
        // A thumb that fills its track (scale 0 or below) has nowhere to go: the position stays.
        int start = along - m_thumbLength / 2;
        // Holds the thumb inside the track when the pointer is beyond either end.
        if (start > l - a - 1 - m_thumbLength) start = l - a - 1 - m_thumbLength;
        if (start < a + 1) start = a + 1;
        position = RoundHalf((start - a - 1) / m_scale);
    }
    m_pos = Limit(position);
    // Computed back from the whole position, so the thumb snaps to it: position 4 of the example
    // starts at 82 and not at 80.
    const int start = RoundHalf(m_pos * m_scale + a + 1);
    if (Horizontal())
        m_thumb = CRect(start, 1, start + m_thumbLength, t - 1);
    else
        m_thumb = CRect(1, start, t - 1, start + m_thumbLength);
    // Moves within one position, and steps against either end, send nothing.
    if (m_pos != old) {
        Invalidate(FALSE);
        // Paints the new place before the owner's handler runs, as SendMessage returns only when
        // that is done and it may take long. m_pos is already the new position by then.
        UpdateWindow();
        if (m_owner) ::SendMessageA(m_owner, m_message, static_cast<WPARAM>(m_pos), m_value);
    }
}
