/*
 * Keeps the depth and the caption buttons of a bar that docks on a frame edge or floats. The depth
 * buttons, SetMaximized and the posted restore end in OnDepthCommand, which stores a new depth and
 * asks the frame for a delayed layout; CalcFixedLayout then returns that depth. m_nDockBarID,
 * reread from the parent window after position changes, tells which of the two depths applies. The
 * icon list and button flags are used during creation, so they have to be set before Create.
 */
#include "ui/control_bar.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/dockbar.h"
#include "framework/frame.h"
#include "framework/wndmsgs.h"

FW_IMPLEMENT_DYNAMIC(CMyControlBar, CControlBar)

FW_BEGIN_MESSAGE_MAP(CMyControlBar, CControlBar)
    FW_ON_WM_CREATE()
    FW_ON_WM_WINDOWPOSCHANGED()
    FW_ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
    FW_ON_WM_NCPAINT()
    FW_ON_WM_PAINT()
    FW_ON_WM_NCHITTEST()
    FW_ON_WM_SETCURSOR()
    FW_ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_LBUTTONUP()
    FW_ON_WM_LBUTTONDBLCLK()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    FW_ON_COMMAND(ID_BAR_HIDE, OnHide)
    FW_ON_COMMAND(ID_BAR_FLOAT, OnFloat)
    FW_ON_COMMAND_RANGE(ID_BAR_ONE_THIRD, ID_BAR_FULL, OnDepthCommand)
FW_END_MESSAGE_MAP()

const UINT CMyControlBar::kButtonIds[kButtonCount] = {ID_BAR_HIDE, ID_BAR_FLOAT, ID_BAR_ONE_THIRD, ID_BAR_TWO_THIRDS,
                                                      ID_BAR_FULL, ID_BAR_BACK,  ID_BAR_FORWARD,   ID_BAR_HOME};

namespace {

const char* const kButtonTips[CMyControlBar::kButtonCount] = {"隐藏", "浮动", "1/3整屏", "2/3整屏",
                                                              "整屏", "后退", "前进",    "回到主页"};
constexpr int kCaptionButtonSize = 12;
constexpr int kCaptionStep = 14;
constexpr int kIconSize = 13;

}  // namespace

CMyControlBar::CMyControlBar() : m_screenWidth(::GetSystemMetrics(SM_CXSCREEN)) {}

CMyControlBar::~CMyControlBar()
{
    for (HICON& icon : m_icons) {
        if (icon) ::DestroyIcon(icon);
        icon = nullptr;
    }
}

CImageList* CMyControlBar::SetImageList(CImageList* images)
{
    CImageList* previous = m_images;
    m_images = images;
    return previous;
}

void CMyControlBar::SetButtonFlags(BOOL floatButton, BOOL navigation)
{
    m_floatButton = floatButton != FALSE;
    m_navigation = navigation != FALSE;
}

BOOL CMyControlBar::Create(CFrameWnd* parent, UINT id, const char* title, int cx, int cy, DWORD style)
{
    m_dwStyle = (style & 0xFFFF) | (style & CBRS_GRIPPER);
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, the message that toggles
    // docking.
    const char* cls =
        FwRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    m_szHorz = CSize(cx, cy);
    m_szVert = CSize(cx, cy);
    return CWnd::CreateEx(0, cls, title, style & (WS_CHILD | WS_VISIBLE), CRect(0, 0, 0, 0), parent, id);
}

void CMyControlBar::RestrictAlignment(BOOL leftRight)
{
    DWORD allowed = leftRight ? (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT) : (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // Create assigns m_dwStyle afresh, so this mask lasts only when applied after it.
    m_dwStyle &= allowed | CBRS_BORDER_ANY;
    m_dwDockStyle &= allowed;
}

HICON CMyControlBar::Icon(int index)
{
    if (index < 0 || index >= CAPTION_ICON_COUNT || !m_images || !m_images->GetSafeHandle()) return nullptr;
    // Extracted on first use and kept, so a list set later supplies only the indices not asked for
    // yet.
    if (!m_icons[index]) m_icons[index] = m_images->ExtractIcon(index);
    return m_icons[index];
}

// ----- state -----

BOOL CMyControlBar::IsFloating() const
{
    // The range test needs the left and right ids to lie between the top and bottom ones. The
    // initial id 0 falls outside, so a new bar counts as floating.
    return m_nDockBarID < FW_IDW_DOCKBAR_TOP || m_nDockBarID > FW_IDW_DOCKBAR_BOTTOM;
}

BOOL CMyControlBar::IsHorizontal() const
{
    return m_nDockBarID == FW_IDW_DOCKBAR_TOP || m_nDockBarID == FW_IDW_DOCKBAR_BOTTOM;
}

BOOL CMyControlBar::IsVertical() const
{
    return m_nDockBarID == FW_IDW_DOCKBAR_LEFT || m_nDockBarID == FW_IDW_DOCKBAR_RIGHT;
}

void CMyControlBar::SetMaximized(BOOL full) { OnDepthCommand(full ? ID_BAR_FULL : ID_BAR_ONE_THIRD); }

void CMyControlBar::RefreshMaximized()
{
    // The full depth is a number worked out once by the command, not by the layout, so a resized
    // frame needs it computed again.
    if (m_fullSize) OnDepthCommand(ID_BAR_FULL);
}

void CMyControlBar::PostRestoreSize()
{
    if (m_hWnd) PostMessage(WM_COMMAND, ID_BAR_ONE_THIRD, 0);
}

CRect CMyControlBar::FrameClient() const
{
    CRect client(0, 0, 0, 0);
    CFrameWnd* frame = GetDockingFrame();
    if (frame && frame->m_hWnd) frame->GetClientRect(&client);
    return client;
}

// ----- creation -----

int CMyControlBar::OnCreate(LPCREATESTRUCTA cs)
{
    if (CControlBar::OnCreate(cs) == -1) return -1;
    // Without navigation just hide and float get windows; the other six keep a null m_hWnd, which
    // later loops test before touching a button.
    int made = m_navigation ? kButtonCount : 2;
    for (int i = 0; i < made; ++i) {
        if (!m_buttons[i].Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(0, 0, 0, 0), this,
                                 kButtonIds[i]))
            return -1;
        if (i >= 2) m_buttons[i].SetIcon(Icon(CAPTION_ICON_ONE_THIRD + i - 2), kIconSize, kIconSize);
    }
    if (!m_floatButton) {
        m_buttons[0].SetHoverStyle(false);
        m_buttons[1].SetHoverStyle(false);
    }
    // The float button gets no icon here: its picture depends on the orientation and is set in
    // PlaceCaptionButtons.
    m_buttons[0].SetIcon(Icon(CAPTION_ICON_HIDE), kIconSize, kIconSize);
    if (m_toolTip.Create(this)) {
        m_toolTip.Activate(TRUE);
        for (int i = 0; i < made; ++i) m_toolTip.AddTool(&m_buttons[i], kButtonTips[i]);
    }
    return 0;
}

// ----- commands -----

void CMyControlBar::OnHide()
{
    if (CFrameWnd* frame = GetDockingFrame()) frame->ShowControlBar(this, FALSE, FALSE);
    CWnd* main = FwGetMainWnd();
    if (main && main->m_hWnd) main->SetFocus();
}

void CMyControlBar::OnFloat()
{
    // At full size this command does nothing until another depth command clears m_fullSize.
    if (m_fullSize || !m_pDockContext) return;
    m_pDockContext->ToggleDocking();
}

// Only the depth for the current dock side changes, so each orientation remembers its own. A
// floating bar is neither horizontal nor vertical: m_fullSize is updated and a layout requested,
// but no size changes.
void CMyControlBar::OnDepthCommand(UINT id)
{
    CRect client = FrameClient();
    int width = client.Width(), height = client.Height();
    m_fullSize = id == ID_BAR_FULL;
    bool horizontal = IsHorizontal() != FALSE, vertical = IsVertical() != FALSE;
    switch (id) {
    case ID_BAR_ONE_THIRD:
        if (horizontal) m_szHorz.cy = 250;
        if (vertical) m_szVert.cx = (width + 30) / 3;
        break;
    case ID_BAR_TWO_THIRDS:
        // The height comes from the screen width, not from the frame: 400 from 1024 pixels up, 305
        // below.
        if (horizontal) m_szHorz.cy = m_screenWidth >= 1024 ? 400 : 305;
        // A client width of 1200 gives (2400 - 104) / 3 = 765, the fraction dropped.
        if (vertical) m_szVert.cx = (2 * width - 104) / 3;
        break;
    default:
        if (horizontal) m_szHorz.cy = height - 15;
        if (vertical) m_szVert.cx = width - 15;
        break;
    }
    if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
}

void CMyControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL disableIfNoHandler)
{
    // The caption buttons' commands are the bar's own: their states come from its own table.
    for (CCaptionBarButton& button : m_buttons) {
        if (!button.m_hWnd) continue;
        CCmdUI state;
        state.m_nID = static_cast<UINT>(button.GetDlgCtrlID());
        state.m_pOther = &button;
        state.DoUpdate(this, disableIfNoHandler);
    }
}

BOOL CMyControlBar::PreTranslateMessage(MSG* msg)
{
    if (m_toolTip.m_hWnd) m_toolTip.RelayEvent(msg);
    return CControlBar::PreTranslateMessage(msg);
}

// ----- layout -----

CSize CMyControlBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CFrameWnd* frame = GetDockingFrame();
    CRect dock(0, 0, 0, 0);
    // The top bar's width also serves a bar docked at the bottom, and the left bar's height one at
    // the right. With no such dock bar the length is just the overhang at both ends.
    if (CDockBar* d = frame ? frame->GetDockBar(horz ? FW_IDW_DOCKBAR_TOP : FW_IDW_DOCKBAR_LEFT) : nullptr)
        d->GetWindowRect(&dock);
    if (horz) return CSize(stretch ? 32767 : dock.Width() + 2 * kDockOverhang, m_szHorz.cy);
    return CSize(m_szVert.cx, stretch ? 32767 : dock.Height() + 2 * kDockOverhang);
}

CSize CMyControlBar::CalcDynamicLayout(int length, DWORD mode)
{
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CControlBar::CalcDynamicLayout(length, mode);
    if (mode & LM_MRUWIDTH) return m_szFloat;
    if (mode & LM_COMMIT) {
        m_szFloat.cx = length;
        return m_szFloat;
    }
    if (mode & LM_LENGTHY) {
        // Here the length is a height and is stored at once; in the last case it is a width and is
        // only returned, to be stored by LM_COMMIT. With the default minimum of 32 a length of 20
        // becomes 32.
        m_szFloat.cy = std::max(static_cast<int>(m_szMin.cy), length);
        return m_szFloat;
    }
    return CSize(std::max(static_cast<int>(m_szMin.cx), length), m_szFloat.cy);
}

// ----- caption buttons -----

void CMyControlBar::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
    if (HWND parent = ::GetParent(m_hWnd)) m_nDockBarID = static_cast<UINT>(::GetDlgCtrlID(parent));
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, so that the sizing edge moves to the side
    // now docked on, but it also brings this message back; the flag stops the nested call from
    // asking again.
    if (!m_bInRecalc) {
        m_bInRecalc = true;
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        m_bInRecalc = false;
    }
    PlaceCaptionButtons();
}

void CMyControlBar::PlaceCaptionButtons()
{
    if (IsFloating()) {
        for (CCaptionBarButton& button : m_buttons)
            if (button.m_hWnd) button.ShowWindow(SW_HIDE);
        return;
    }
    bool horizontal = IsHorizontal() != FALSE;
    CRect client;
    GetClientRect(&client);
    CRect base;
    if (horizontal) {
        int left = m_restRightBtn ? client.right - kCaptionButtonSize : client.left;
        base = CRect(left, client.top, left + kCaptionButtonSize, client.top + kCaptionButtonSize);
    } else {
        // The float place. With client.right at 200 it spans 174 to 186, and the hide button one
        // step on spans 188 to 200, flush with the edge.
        base = CRect(client.right - 26, client.top + 1, client.right - 14, client.top + 13);
    }
    auto place = [](CCaptionBarButton& button, const CRect& r, bool show) {
        if (!button.m_hWnd) return;
        button.SetWindowPos(static_cast<HWND>(nullptr), r.left, r.top, r.Width(), r.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    };
    // Horizontal: hide, float and the navigation buttons downwards; vertical: the float place, then hide to
    // its right, the navigation steps going on to the right (outside the client area).
    CSize step = horizontal ? CSize(0, kCaptionStep) : CSize(kCaptionStep, 0);
    CRect hide = horizontal ? base : base + CPoint(kCaptionStep, 0);
    place(m_buttons[0], hide, true);
    if (m_buttons[1].m_hWnd) {
        // Set on each placement because docking on another side changes the picture; in a vertical
        // bar the button is positioned but hidden.
        m_buttons[1].SetIcon(Icon(horizontal ? CAPTION_ICON_FLOAT_HORZ : CAPTION_ICON_FLOAT_VERT), kIconSize,
                             kIconSize);
        place(m_buttons[1], horizontal ? base + CPoint(0, kCaptionStep) : base, horizontal);
    }
    // The loop steps before placing: in a horizontal bar float sits at 14, so the first depth
    // button lands at 28.
    CRect next = horizontal ? base + CPoint(0, kCaptionStep) : hide;
    for (int i = 2; i < kButtonCount; ++i) {
        next += CPoint(step.cx, step.cy);
        place(m_buttons[i], next, m_navigation);
    }
    Invalidate();
}
