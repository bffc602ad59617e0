/*
 * Puts two labelled buttons into a dialog's title bar by handling its non-client messages. The
 * frame calculation places their rectangles, the mouse handlers test them in window coordinates
 * and change their image, and RepaintCaption shows the result. A press captures the mouse, so the
 * moves and the release after it arrive as client messages, and the release calls the hook.
 * m_paintGuard keeps the message handlers from drawing while RepaintCaption has the system redraw
 * the caption, so the buttons are drawn once, afterwards. Timers return a button to normal once
 * the cursor is off it.
 */
#include "ui/caption_dialog.h"

#include <cstring>

#include "ui/draw_helper.h"

FW_IMPLEMENT_DYNAMIC(CCaptionButtonDlg, CDialog)

namespace {

// Hover timers: the first button's and the second's.
constexpr UINT_PTR kTimerFirst = 254;
constexpr UINT_PTR kTimerSecond = 253;
constexpr UINT kHoverMs = 50;

// A button that takes the mouse: shown, enabled and under the point.
bool IsLive(const CCaptionButton* b, CPoint p) { return b->IsShown() && b->IsEnabled() && b->HitTest(p); }

}  // namespace

FW_BEGIN_MESSAGE_MAP(CCaptionButtonDlg, CDialog)
    FW_ON_MESSAGE(WM_PAINT, OnCaptionRepaint)
    FW_ON_MESSAGE(WM_NCPAINT, OnCaptionRepaint)
    FW_ON_MESSAGE(WM_NCACTIVATE, OnCaptionRepaint)
    FW_ON_MESSAGE(WM_SETTEXT, OnCaptionRepaint)
    FW_ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMsg)
    FW_ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMoveMsg)
    FW_ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMsg)
    FW_ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcClickOnButton)
    FW_ON_MESSAGE(WM_NCRBUTTONDOWN, OnNcClickOnButton)
    FW_ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMsg)
    FW_ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMsg)
    FW_ON_WM_TIMER()
FW_END_MESSAGE_MAP()

// ----- CCaptionButton -----

BOOL CCaptionButton::Init(UINT bitmapId, int count, COLORREF mask, int mode, CCaptionButtonDlg* owner, int alternate,
                          const char* text)
{
    m_owner = owner;
    m_mode = mode;
    if (mode == 1) {
        m_alternate = alternate;
        m_imageIndex = alternate ? 4 : 0;
    } else {
        m_alternate = 0;
        m_imageIndex = 0;
    }
    m_text = text ? text : "";
    m_images.DeleteImageList();
    CBitmap bitmap;
    // The fields above stay set when loading fails; Draw then leaves out the image and still
    // writes the text. The count test also guards the division below.
    if (count <= 0 || !bitmap.LoadBitmap(bitmapId)) return FALSE;
    CSize size = CDrawHelper::GetBitmapSize(&bitmap);
    if (!m_images.Create(size.cx / count, size.cy, ILC_COLOR32 | ILC_MASK, count, count)) return FALSE;
    m_images.Add(&bitmap, mask);
    m_images.SetBkColor(mask);
    return TRUE;
}

void CCaptionButton::ShowButton(BOOL show)
{
    if (!m_owner) return;
    m_shown = show != FALSE;
    RepaintCaption();
}

void CCaptionButton::RepaintCaption()
{
    if (m_owner && m_owner->m_hWnd) m_owner->RepaintCaption();
}

void CCaptionButton::SetImage(int alternate)
{
    // The state is read before m_alternate changes, because the set decides how the image index
    // translates: image 2 of the first set is state 2, which becomes image 6 of the alternate set.
    int state = GetDrawState();
    m_alternate = alternate;
    SetDrawState(state);
}

void CCaptionButton::SetDrawState(int state)
{
    if (m_mode == 0 && state >= 0 && state <= 3)
        m_imageIndex = state;
    else if (m_mode == 1 && state >= 0 && state <= 7)
        m_imageIndex = state + (m_alternate ? 4 : 0);
}

int CCaptionButton::GetDrawState() const
{
    if (m_mode == 0) return m_imageIndex;
    if (m_mode == 1) return m_alternate ? m_imageIndex - 4 : m_imageIndex;
    return 0;
}

void CCaptionButton::Draw(CDC* dc)
{
    if (!dc) return;
    if (m_images.GetSafeHandle()) m_images.Draw(dc, m_imageIndex, m_rect.TopLeft(), ILD_TRANSPARENT);
    CFont font;
    font.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* oldFont = dc->SelectObject(&font);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour =
        dc->SetTextColor(CDrawHelper::GetWindowsVersion() == 7 ? RGB(255, 255, 255) : RGB(26, 43, 210));
    CRect box(m_rect.left + 18, m_rect.top + 2, m_rect.right, m_rect.bottom - 2);
    dc->DrawText(m_text, &box, DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    // The font ends with this function, so the device context gets its old one back first.
    dc->SelectObject(oldFont);
}

// ----- CCaptionButtonDlg -----

CCaptionButtonDlg::CCaptionButtonDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{
    m_nIDHelp = templateId;
}

CCaptionButtonDlg::~CCaptionButtonDlg() = default;

BOOL CCaptionButtonDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_paintGuard = false;
    // The frame change below makes the system send WM_NCCALCSIZE, whose handler places the
    // buttons, so the hook must set the texts before it.
    CreateCaptionButtons();
    // The buttons' widths follow their texts, which exist only now.
    if (HasCaption())
        SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

CPoint CCaptionButtonDlg::GetCursorWindowPos() const
{
    CPoint point;
    ::GetCursorPos(&point);
    CRect window;
    GetWindowRect(&window);
    // The button rectangles and the window device context share this origin, so the result goes
    // straight into HitTest.
    return CPoint(point.x - window.left, point.y - window.top);
}

void CCaptionButtonDlg::DrawButtons()
{
    if (!m_hWnd || IsIconic()) return;
    CDC* dc = GetWindowDC();
    if (!dc) return;
    for (CCaptionButton* button : {&m_button1, &m_button2})
        if (button->IsShown()) button->Draw(dc);
    ReleaseDC(dc);
}

void CCaptionButtonDlg::RepaintCaption()
{
    m_paintGuard = true;
    // A wParam of 1 asks for the whole frame. SendMessage returns only after the handler has run,
    // so the guard covers all of it.
    SendMessage(WM_NCPAINT, 1, 0);
    m_paintGuard = false;
    DrawButtons();
}

// Works leftwards from the right edge, past the system buttons. Example: width 400, frame 8,
// cxSize 36, a system menu and a minimise box. The starting place is 354 to 390, the close button
// moves it to 318 to 354, the boxes to 246 to 282. A text of length 4 then makes the first button
// 4 * 7 + 36 = 64 wide, 218 to 282, and the second, after a gap of 2, ends at 216.
void CCaptionButtonDlg::PlaceButtons(int windowWidth)
{
    DWORD style = GetStyle();
    bool sizing = (style & WS_THICKFRAME) != 0;
    int frameWidth = ::GetSystemMetrics(sizing ? SM_CXFRAME : SM_CXDLGFRAME);
    int frameHeight = ::GetSystemMetrics(sizing ? SM_CYFRAME : SM_CYDLGFRAME);
    int captionHeight = ::GetSystemMetrics(SM_CYCAPTION);
    int cxSize = ::GetSystemMetrics(SM_CXSIZE), cySize = ::GetSystemMetrics(SM_CYSIZE);
    int offset = (captionHeight - cySize + 1) / 2;
    CRect r(windowWidth - cxSize - frameWidth - 2, frameHeight + offset, windowWidth - frameWidth - 2,
            frameHeight + offset + cySize);
    if (style & WS_SYSMENU) r.OffsetRect(-cxSize, 0);
    // One of the two styles is enough to take both places, since Windows shows both boxes then,
    // the missing one disabled.
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) r.OffsetRect(-2 * cxSize, 0);
    CRect first(r.right - 7 * m_button1.GetText().GetLength() - cxSize, r.top, r.right, r.bottom);
    m_button1.SetRect(first);
    int right = first.left - 2;
    m_button2.SetRect(CRect(right - 7 * m_button2.GetText().GetLength() - cxSize, r.top, right, r.bottom));
}

bool CCaptionButtonDlg::LightButtons(int state, bool pressedOnly)
{
    CPoint p = GetCursorWindowPos();
    CCaptionButton* buttons[2] = {&m_button1, &m_button2};
    const UINT_PTR timers[2] = {kTimerFirst, kTimerSecond};
    bool changed = false;
    for (int i = 0; i < 2; ++i) {
        CCaptionButton* b = buttons[i];
        // A button already in the state counts as unchanged, so moving the mouse within it causes
        // no further repaint.
        if (!b->IsShown() || !b->IsEnabled() || !b->HitTest(p) || b->GetDrawState() == state) continue;
        if (pressedOnly && !b->IsPressed()) continue;
        b->SetDrawState(state);
        SetTimer(timers[i], kHoverMs);
        changed = true;
    }
    return changed;
}

// The system repaints the caption itself on a paint, on activation and on a new title; the buttons go back on
// top.
LRESULT CCaptionButtonDlg::OnCaptionRepaint(WPARAM, LPARAM)
{
    const bool buttons = ShowsButtons();
    const LRESULT result = Default();
    if (buttons && !m_paintGuard) DrawButtons();
    return result;
}

LRESULT CCaptionButtonDlg::OnNcCalcSizeMsg(WPARAM, LPARAM lParam)
{
    if (!ShowsButtons()) return Default();
    const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
    // The width has to be read before Default, which replaces the proposed window rectangle with
    // the client rectangle.
    int width = proposed ? proposed->right - proposed->left : 0;
    const LRESULT result = Default();
    PlaceButtons(width);
    if (!m_paintGuard) DrawButtons();
    return result;
}

LRESULT CCaptionButtonDlg::OnNcMouseMoveMsg(WPARAM, LPARAM)
{
    if (!ShowsButtons() || !LightButtons(CBS_HOT, false)) return Default();
    RepaintCaption();
    return 0;
}

LRESULT CCaptionButtonDlg::OnNcLButtonDownMsg(WPARAM, LPARAM)
{
    if (!ShowsButtons()) return Default();
    CPoint p = GetCursorWindowPos();
    bool changed = false;
    for (CCaptionButton* b : {&m_button1, &m_button2}) {
        if (!IsLive(b, p) || b->GetDrawState() == CBS_PRESSED) continue;
        b->SetDrawState(CBS_PRESSED);
        b->SetPressed(TRUE);
        changed = true;
    }
    if (!changed) return Default();
    RepaintCaption();
    // The capture brings the release here even when it happens outside the window. Returning 0
    // without Default keeps the system from starting to move the dialog.
    SetCapture();
    return 0;
}

// A double click or a right press on a shown button does nothing (no system menu, no maximising).
LRESULT CCaptionButtonDlg::OnNcClickOnButton(WPARAM, LPARAM)
{
    if (!ShowsButtons()) return Default();
    CPoint p = GetCursorWindowPos();
    for (CCaptionButton* b : {&m_button1, &m_button2})
        if (b->IsShown() && b->HitTest(p)) return 0;
    return Default();
}

LRESULT CCaptionButtonDlg::OnMouseMoveMsg(WPARAM wParam, LPARAM)
{
    // The comparison is exact: with Shift or Ctrl also held the move goes to the default
    // processing.
    if (!ShowsButtons() || wParam != MK_LBUTTON || !LightButtons(CBS_PRESSED, true)) return Default();
    RepaintCaption();
    return 0;
}

LRESULT CCaptionButtonDlg::OnLButtonUpMsg(WPARAM, LPARAM)
{
    if (!ShowsButtons()) return Default();
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CCaptionButton* buttons[2] = {&m_button1, &m_button2};
    CPoint p = GetCursorWindowPos();
    int hit = -1;
    for (int i = 0; i < 2 && hit < 0; ++i)
        if (IsLive(buttons[i], p) && buttons[i]->IsPressed()) hit = i;
    // The release ends every press, also one released off its button (which then calls nothing).
    bool anyPressed = false;
    for (CCaptionButton* b : buttons) {
        anyPressed = anyPressed || b->IsPressed();
        b->SetPressed(FALSE);
    }
    // The hooks run last, with the capture released and the press flags cleared, so one that opens
    // a modal dialog leaves no press pending. The pressed image stays until the next mouse move
    // over the caption button or its timer changes it.
    if (hit == 0) OnCaptionButton1();
    if (hit == 1) OnCaptionButton2();
    if (hit >= 0 || anyPressed) return 0;
    return Default();
}

void CCaptionButtonDlg::OnTimer(UINT_PTR id)
{
    if (ShowsButtons() && (id == kTimerFirst || id == kTimerSecond)) {
        CPoint point = GetCursorWindowPos();
        bool changed = false;
        CCaptionButton* buttons[2] = {&m_button1, &m_button2};
        const UINT_PTR timers[2] = {kTimerFirst, kTimerSecond};
        for (int i = 0; i < 2; ++i) {
            CCaptionButton* b = buttons[i];
            // While the cursor stays on the button its timer keeps running and checks again. Only
            // the image is reset here, not the press flag, so a held button dragged off and back
            // on is drawn pressed again.
            if (!b->IsShown() || !b->IsEnabled() || b->GetDrawState() == CBS_NORMAL || b->HitTest(point)) continue;
            KillTimer(timers[i]);
            b->SetDrawState(CBS_NORMAL);
            changed = true;
        }
        if (changed) RepaintCaption();
    }
    Default();
}
