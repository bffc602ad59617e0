// The small owner-drawn buttons.
#include "ui/buttons.h"

// One flag for the class, not one per button. While it is true, OnTimer does not paint the hover
// look again, so the 10 ms ticks cause no repeated drawing.
bool CMyButton::s_hoverDrawn = false;

namespace {

// Timer ids are counted per window, so several buttons can use 1 at the same time.
constexpr UINT_PTR HOVER_TIMER = 1;

// A memory bitmap the size of an owner-draw item, copied to the item's context when it goes.
class ItemCanvas {
public:
    // The bitmap is made compatible with the item's context, because a new memory context would
    // give a monochrome one. The shifted origin lets callers draw in item coordinates: for an item
    // at (10, 20), drawing at (10, 20) lands on bitmap pixel (0, 0).
    explicit ItemCanvas(LPDRAWITEMSTRUCT item)
        : m_item(item), m_width(item->rcItem.right - item->rcItem.left),
          m_height(item->rcItem.bottom - item->rcItem.top)
    {
        m_target.Attach(item->hDC);
        dc.CreateCompatibleDC(&m_target);
        m_bitmap.CreateCompatibleBitmap(&m_target, m_width, m_height);
        m_old = dc.SelectObject(&m_bitmap);
        dc.SetWindowOrg(item->rcItem.left, item->rcItem.top);
    }
    // Copies while the bitmap is still selected, then selects the old one back so that the bitmap
    // can be deleted. The item's context is detached because it belongs to the sender of the draw
    // request.
    ~ItemCanvas()
    {
        m_target.BitBlt(m_item->rcItem.left, m_item->rcItem.top, m_width, m_height, &dc, m_item->rcItem.left,
                        m_item->rcItem.top, SRCCOPY);
        dc.SelectObject(m_old);
        m_target.Detach();
    }
    // A copy would blit and detach the same context a second time.
    ItemCanvas(const ItemCanvas&) = delete;
    ItemCanvas& operator=(const ItemCanvas&) = delete;
    CDC dc;

private:
    // Not owned; the draw structure must stay valid until the destructor has used its rectangle.
    LPDRAWITEMSTRUCT m_item;
    int m_width, m_height;
    CDC m_target;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// Compares screen coordinates with the window rectangle, whose right and bottom edges lie outside:
// for x from 100 to 124, 123 is in and 124 is out. Another window covering the button is not
// noticed.
bool CursorInWindow(HWND h)
{
    POINT p;
    RECT r;
    ::GetCursorPos(&p);
    ::GetWindowRect(h, &r);
    return ::PtInRect(&r, p) != 0;
}

}  // namespace

// ----- CMyButton -----

FW_IMPLEMENT_DYNAMIC(CMyButton, CButton)

FW_BEGIN_MESSAGE_MAP(CMyButton, CButton)
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

void CMyButton::SetIcon(HICON icon, int width, int height)
{
    SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    // Just the handle is kept and nothing here destroys it, so the icon has to remain valid while
    // the button shows it.
    m_icon = icon;
    m_iconWidth = width;
    m_iconHeight = height;
}

HICON CMyButton::CurrentIcon() const
{
    // Owner-drawn buttons need not keep the image themselves: the one set here counts.
    HICON icon = reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON));
    return icon ? icon : m_icon;
}

// Setting a timer with the same id replaces the running one, so frequent moves do not pile up
// timers. The timer, not the mouse message, draws the hover look and notices the cursor leaving.
void CMyButton::OnMouseMove(UINT, CPoint)
{
    SetTimer(HOVER_TIMER, 10);
    Default();
}

void CMyButton::OnLButtonDown(UINT, CPoint)
{
    // Set before Default(), in which the standard button captures the mouse and repaints. Because
    // of that capture, the release reaches OnLButtonUp even outside the button.
    m_pressed = true;
    Default();
}

void CMyButton::OnLButtonUp(UINT, CPoint)
{
    m_pressed = false;
    Default();
}

// The icon is stretched over the whole client area. While pressed with the cursor inside, it moves
// one pixel right and down: (0, 0, 24, 24) becomes (1, 1, 25, 25).
CRect CMyButton::CalcIconRect()
{
    CRect r;
    GetClientRect(&r);
    if (m_pressed && CursorInWindow(m_hWnd)) r.OffsetRect(1, 1);
    return r;
}

// Polls the cursor while the hover look may be needed. A press or a cursor outside stops the timer
// and asks for a repaint if the hover look was drawn; a cursor inside draws it once and lets the
// timer run on.
void CMyButton::OnTimer(UINT_PTR id)
{
    if (id != HOVER_TIMER) {
        Default();
        return;
    }
    if (m_pressed) {
        KillTimer(HOVER_TIMER);
        if (s_hoverDrawn) Invalidate(TRUE);
        s_hoverDrawn = false;
        return;
    }
    if (CursorInWindow(m_hWnd)) {
        if (!s_hoverDrawn) {
            // Painted straight into the client area without a draw request, so a later Invalidate
            // is enough to return to the look of DrawItem.
            CClientDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
            m_iconRect = CalcIconRect();
            if (HICON icon = CurrentIcon())
                ::DrawIconEx(dc.m_hDC, m_iconRect.left, m_iconRect.top, icon, m_iconRect.Width(), m_iconRect.Height(),
                             0, nullptr, DI_NORMAL);
            // Light top and left with dark bottom and right look raised. DrawItem swaps the two
            // colours for a pressed button and uses the face colour for both otherwise, which
            // leaves no visible edge.
            dc.Draw3dRect(&client, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
            s_hoverDrawn = true;
        }
        Default();
        return;
    }
    KillTimer(HOVER_TIMER);
    if (s_hoverDrawn) Invalidate(TRUE);
    s_hoverDrawn = false;
}

void CMyButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    m_itemState = item->itemState;
    CDC dc;
    dc.Attach(item->hDC);
    CRect r(item->rcItem);
    dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    m_iconRect = CalcIconRect();
    if (item->itemState & ODS_SELECTED)
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else
        dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
    dc.SetBkMode(TRANSPARENT);
    HICON icon = CurrentIcon();
    // A disabled button shows the bare face without its icon.
    if (icon && !(item->itemState & ODS_DISABLED))
        ::DrawIconEx(dc.m_hDC, m_iconRect.left, m_iconRect.top, icon, m_iconRect.Width(), m_iconRect.Height(), 0,
                     nullptr, DI_NORMAL);
    // The context belongs to the caller, so it is released from the wrapper before that goes out
    // of scope.
    dc.Detach();
}

// ----- CColorButton -----

FW_IMPLEMENT_DYNAMIC(CColorButton, CButton)

COLORREF CColorButton::SetColor(COLORREF color)
{
    COLORREF old = m_color;
    m_color = color;
    return old;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC dc;
    dc.Attach(item->hDC);
    CBrush brush(m_color);
    CBrush* old = dc.SelectObject(&brush);
    dc.Rectangle(&item->rcItem);
    // The brush must leave the context before its destructor runs, since GDI objects should not be
    // deleted while selected.
    dc.SelectObject(old);
    dc.Detach();
}

// ----- hover tracking -----

FW_IMPLEMENT_DYNAMIC(CHotTrackButton, CButton)

FW_BEGIN_MESSAGE_MAP(CHotTrackButton, CButton)
    FW_ON_WM_MOUSEMOVE()
    FW_ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

void CHotTrackButton::OnMouseMove(UINT, CPoint)
{
    // Leave tracking is one-shot: Windows sends one WM_MOUSELEAVE and then ends it. m_hot limits
    // the request to the first move, and OnMouseLeave clears it so that the next entry asks again.
    if (m_hot) return;
    m_hot = true;
    Invalidate(TRUE);
    TRACKMOUSEEVENT track = {};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = HOVER_DEFAULT;
    ::TrackMouseEvent(&track);
}

LRESULT CHotTrackButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_hot = false;
    Invalidate(TRUE);
    return 0;
}

// ----- CHoverButton -----

FW_IMPLEMENT_DYNAMIC(CHoverButton, CHotTrackButton)

CHoverButton::CHoverButton() : m_bkColor(::GetSysColor(COLOR_BTNFACE)), m_hoverBkColor(::GetSysColor(COLOR_BTNFACE)) {}

void CHoverButton::SetTextColor(COLORREF color)
{
    m_textColor = color;
    Changed();
}
void CHoverButton::SetBkColor(COLORREF color)
{
    m_bkColor = color;
    Changed();
}
void CHoverButton::SetHoverBkColor(COLORREF color)
{
    m_hoverBkColor = color;
    Changed();
}
void CHoverButton::SetCheckedTextColor(COLORREF color)
{
    m_checkedTextColor = color;
    Changed();
}
void CHoverButton::SetChecked(bool checked)
{
    m_checked = checked;
    Changed();
}

// Draws on a canvas that reaches the screen when it is destroyed at the end, so the overpainted
// stages below cause no flicker.
void CHoverButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    ItemCanvas canvas(item);
    CDC& dc = canvas.dc;
    const CRect r(item->rcItem);
    const COLORREF textColor = m_checked ? m_checkedTextColor : m_textColor;
    CPen pen(PS_SOLID, 1, textColor);
    CPen* oldPen = dc.SelectObject(&pen);
    HFONT font = m_font ? static_cast<HFONT>(m_font->m_hObject) : nullptr;
    HWND parent = ::GetParent(m_hWnd);
    // Without a font of its own the button borrows its parent's; if there is none either, the
    // context keeps the font it has.
    if (!font && parent) font = reinterpret_cast<HFONT>(::SendMessageA(parent, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? dc.SelectObject(static_cast<HGDIOBJ>(font)) : nullptr;
    const CString text = GetWindowText();

    auto drawText = [&](COLORREF colour, int dx, int dy) {
        CRect t = r;
        t.OffsetRect(dx, dy);
        dc.SetTextColor(colour);
        dc.DrawText(text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    auto drawFrame = [&]() {
        // The rectangle excludes its right and bottom edges, so the frame lies at right - 1 and
        // bottom - 1. Polyline leaves out its last point, but the first line down the left side
        // already covers that corner.
        const POINT points[5] = {{r.left, r.bottom},
                                 {r.left, r.top},
                                 {r.right - 1, r.top},
                                 {r.right - 1, r.bottom - 1},
                                 {r.left, r.bottom - 1}};
        dc.Polyline(points, 5);
    };
    auto fill = [&](COLORREF colour) {
        dc.FillSolidRect(&r, colour);  // also the text's background
    };

    // The plain look comes first and the states are painted over it, so the last match shows. A
    // pressed button ignores m_hot and moves its text by one pixel.
    fill(m_bkColor);
    drawText(textColor, 0, 0);
    drawFrame();
    if (item->itemState & ODS_DISABLED) {
        drawText(0x808080, 0, 0);
        drawFrame();
    }
    if (item->itemState & ODS_SELECTED) {
        fill(m_bkColor);
        drawText(textColor, 1, 1);
        drawFrame();
    } else if (m_hot) {
        fill(m_hoverBkColor);
        drawText(textColor, 0, 0);
        drawFrame();
    }
    if (oldFont) dc.SelectObject(oldFont);
    // The pen is destroyed before the canvas, so it has to be out of the context by then.
    dc.SelectObject(oldPen);
}

// ----- CFlatButton -----

FW_IMPLEMENT_DYNAMIC(CFlatButton, CHotTrackButton)

FW_BEGIN_MESSAGE_MAP(CFlatButton, CHotTrackButton)
    FW_ON_WM_KILLFOCUS()
FW_END_MESSAGE_MAP()

CFlatButton::CFlatButton() : m_bkColor(::GetSysColor(COLOR_BTNFACE)) {}

// Losing the focus drops the hover look even if the cursor is still inside; the next mouse move
// sets it again.
void CFlatButton::OnKillFocus(CWnd*)
{
    Default();
    m_hot = false;
    Invalidate(TRUE);
}

void CFlatButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC dc;
    dc.Attach(item->hDC);
    const CRect r(item->rcItem);
    // Later fills cover earlier ones, so the disabled colour wins over the hover colour and that
    // over the normal one.
    dc.FillSolidRect(&r, m_bkColor);
    if (m_hot) dc.FillSolidRect(&r, m_hoverBkColor);
    if (item->itemState & ODS_DISABLED) dc.FillSolidRect(&r, m_disabledBkColor);
    // Centres a 16 by 16 icon: in an item 24 wide it starts 4 pixels from the left.
    if (m_icon)
        ::DrawIconEx(dc.m_hDC, r.left + (r.Width() - 16) / 2, r.top + (r.Height() - 16) / 2, m_icon, 16, 16, 0, nullptr,
                     DI_NORMAL);
    // The outline uses the pen already in the context and closes at its starting corner, whose
    // pixel the first line has drawn.
    if (m_frameAlways || m_hot) {
        const POINT points[5] = {{r.left, r.top},
                                 {r.left, r.bottom - 1},
                                 {r.right - 1, r.bottom - 1},
                                 {r.right - 1, r.top},
                                 {r.left, r.top}};
        dc.Polyline(points, 5);
    }
    dc.Detach();
}
