// The pie chart control.
#include "ui/pie_chart.h"

#include <cmath>
#include <cstdio>
#include <new>

// Draws a pie chart with a title, a legend and percentages, and lets the user turn it by dragging.
// The constructor registers the window class, and slices may be added before the window exists.
// RecalcLayout turns the client area and title into the pie's square, which painting and dragging
// both use. OnPaint walks the slices in the order added, starting at the rotation angle that the
// mouse handlers change, and draws into a memory bitmap copied to the screen at the end.
BOOL RegisterPieChartClass(HINSTANCE instance)
{
    WNDCLASSA wc = {};
    if (::GetClassInfoA(instance, PIE_CHART_CLASS, &wc)) return TRUE;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_CROSS);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = PIE_CHART_CLASS;
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The brush is made once here from the slice colour and reused at each paint. A null label becomes
// empty, which gives the slice no legend row.
PieSlice::PieSlice(COLORREF colour, COLORREF textColour, int sweep, const char* label)
    : m_color(colour), m_textColor(textColour), m_brush(colour), m_sweep(sweep), m_label(label ? label : "")
{}

FW_IMPLEMENT_DYNAMIC(CPieChartCtrl, CWnd)

FW_BEGIN_MESSAGE_MAP(CPieChartCtrl, CWnd)
    FW_ON_WM_PAINT()
    FW_ON_WM_SIZE()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONUP()
FW_END_MESSAGE_MAP()

CPieChartCtrl::CPieChartCtrl() : m_lineColor(::GetSysColor(COLOR_BTNFACE))
{
    RegisterPieChartClass(::GetModuleHandleA(nullptr));
    m_titleFont.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_CHARACTER_PRECIS,
                           0, 0, "宋体");
    m_labelFont.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, CLIP_CHARACTER_PRECIS,
                           0, 0, "宋体");
}

CPieChartCtrl::~CPieChartCtrl()
{
    Reset();
    m_titleFont.DeleteObject();
    m_labelFont.DeleteObject();
}

// Sweeps are in degrees and kept as given; nothing scales them to total 360. Returns FALSE when
// memory runs out, leaving the list as it was.
BOOL CPieChartCtrl::AddPiece(COLORREF colour, COLORREF textColour, int sweep, const char* label)
{
    try {
        m_slices.push_back(std::make_unique<PieSlice>(colour, textColour, sweep, label));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

void CPieChartCtrl::Reset() { m_slices.clear(); }

void CPieChartCtrl::SetTitle(const char* title)
{
    m_title = title ? title : "";
    // Without a window there is no client area to measure; the first paint then does the layout.
    if (m_hWnd) {
        RecalcLayout();
        Invalidate(FALSE);
    }
}

void CPieChartCtrl::RecalcLayout()
{
    CRect space;
    GetClientRect(&space);
    m_titleHeight = 0;
    if (!m_title.IsEmpty()) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(&m_titleFont);
        m_titleHeight = dc.GetTextExtent(m_title).cy;
        dc.SelectObject(old);
        // Twice the title height is kept free above the pie. A 200 x 150 client with a 12 pixel
        // title leaves 126 rows, so the pie spans 37 to 163 across and 24 to 150 down.
        space.top += 2 * m_titleHeight;
    }
    const int side = space.Height() < space.Width() ? space.Height() : space.Width();
    const int left = space.left + (space.Width() - side) / 2;
    m_pieRect = CRect(left, space.bottom - side, left + side, space.bottom);
}

// Angles are degrees clockwise from the top; `inner` gives a point at 0.6 of the radius, where
// percentages are centred.
CPoint CPieChartCtrl::PointOnCircle(int angle, bool inner) const
{
    // Brings negative angles into 0 to 359, since % keeps the sign: -1 gives 359 and -360 gives 0.
    if (angle < 0) angle = 359 - ((359 - angle) % 360);
    double radius = m_pieRect.Height() / 2.0;
    if (inner) radius *= 0.6;
    const double t = (angle % 360) * 3.1415926535 / 180;
    const int x = static_cast<int>(radius * std::sin(t) + (m_pieRect.left + m_pieRect.right) / 2);
    const int y = static_cast<int>((m_pieRect.top + m_pieRect.bottom) / 2 - radius * std::cos(t));
    return CPoint(x, y);
}

CString CPieChartCtrl::PercentText(int sweep)
{
    // Slices of 25 degrees or less get no text; a sweep of 90 gives "25%".
    if (sweep <= 25) return CString();
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", sweep * 100.0 / 360);
    return text;
}

void CPieChartCtrl::OnSize(UINT, int, int)
{
    Default();
    RecalcLayout();
}

void CPieChartCtrl::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    CDC dc;
    dc.CreateCompatibleDC(&paint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);

    // Still empty if no layout has run yet.
    if (m_pieRect.IsRectEmpty()) RecalcLayout();
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));

    HGDIOBJ oldPen = dc.SelectObject(::GetStockObject(NULL_PEN));
    CBrush disc(m_discColor);
    CBrush* oldBrush = dc.SelectObject(&disc);
    dc.Ellipse(&m_pieRect);

    CPen linePen(PS_SOLID, 1, m_lineColor);
    CFont* oldFont = dc.SelectObject(&m_labelFont);
    dc.SetBkMode(TRANSPARENT);
    const CPoint centre((m_pieRect.left + m_pieRect.right) / 2, (m_pieRect.top + m_pieRect.bottom) / 2);
    int angle = m_rotation;
    CPoint p = PointOnCircle(angle, false);
    int legendRow = 0;
    for (const auto& slice : m_slices) {
        angle += slice->m_sweep;
        const CPoint q = PointOnCircle(angle, false);
        // Pie fills the whole ellipse when both end points coincide, so a slice too thin to span a
        // pixel must not reach it.
        if (q != p) {
            dc.SelectObject(::GetStockObject(NULL_PEN));
            dc.SelectObject(&slice->m_brush);
            // Pie runs counterclockwise by default, so the end point q goes before the start point
            // p.
            dc.Pie(m_pieRect.left, m_pieRect.top, m_pieRect.right, m_pieRect.bottom, q.x, q.y, p.x, p.y);
        }
        dc.SelectObject(&linePen);
        dc.MoveTo(p);
        dc.LineTo(centre);
        dc.LineTo(q);

        if (!slice->m_label.IsEmpty()) {
            const int side = dc.GetTextExtent(slice->m_label).cy;
            CRect box(client.right - side, legendRow * side, client.right, (legendRow + 1) * side);
            dc.FillSolidRect(&box, slice->m_color);
            dc.DrawEdge(&box, EDGE_SUNKEN, BF_RECT);
            CRect text(client.left, box.top, box.left - 3, box.bottom);
            dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
            dc.DrawText(slice->m_label, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            ++legendRow;
        }
        const CString percent = PercentText(slice->m_sweep);
        if (!percent.IsEmpty()) {
            // `angle` is already the slice's end, so half the sweep is taken back: a slice from 0
            // to 90 is labelled at 45.
            const CPoint at = PointOnCircle(angle - slice->m_sweep / 2, true);
            const CSize size = dc.GetTextExtent(percent);
            dc.SetTextColor(slice->m_textColor);
            dc.TextOut(at.x - size.cx / 2, at.y - size.cy / 2, percent);
        }
        p = q;
    }

    dc.SelectObject(&linePen);
    dc.SelectObject(::GetStockObject(NULL_BRUSH));
    dc.Ellipse(&m_pieRect);

    if (!m_title.IsEmpty()) {
        dc.SelectObject(&m_titleFont);
        dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
        dc.TextOut(1, 1, m_title);
    }
    // The pen and brush are destroyed before the memory context, so they must be deselected first;
    // the bitmap stays selected until it has been copied.
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldBitmap);
}

void CPieChartCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    m_lastMouse = point;
    m_dragging = true;
}

void CPieChartCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging) return;
    // One pixel of horizontal movement turns the pie one degree, clockwise to the right. The sum
    // is not wrapped here; PointOnCircle reduces it.
    m_rotation += point.x - m_lastMouse.x;
    InvalidateRect(&m_pieRect, FALSE);
    m_lastMouse = point;
}

void CPieChartCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_dragging) return;
    ::ReleaseCapture();
    m_dragging = false;
}
