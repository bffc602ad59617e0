// The marquee window: layout, scrolling, mouse and buttons; painting is marquee_paint.cpp.
#include "app/marquee_wnd.h"

#include <commctrl.h>
#include <cstdio>

#include "base/ini_document.h"
#include "app/marquee_set_dlg.h"
#include "core/blocks.h"
#include "core/stock_table.h"
#include "net/wire_records.h"
#include "res/marquee_res.h"

namespace {

const char kTipSettings[] = "跑马灯设置";
const char kTipHide[] = "隐藏跑马灯";
const char kTipToSingle[] = "还原为单行模式";
const char kTipToMulti[] = "还原为多行模式";

// The order must match iconIds in OnInitDialog, which loads the pictures into m_icons by position.
enum IconSlot { ICON_SETTINGS = 0, ICON_HIDE, ICON_TO_MULTI, ICON_TO_SINGLE };

}  // namespace

FW_BEGIN_MESSAGE_MAP(CMovingInfoWnd, CDialog)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_TIMER()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_MOUSEMOVE()
    FW_ON_WM_SIZE()
    FW_ON_WM_DESTROY()
    FW_ON_BN_CLICKED(IDC_MOVING_SETTINGS, OnSettings)
    FW_ON_BN_CLICKED(IDC_MOVING_LAYOUT, OnLayoutButton)
    FW_ON_BN_CLICKED(IDC_MOVING_HIDE, OnHide)
FW_END_MESSAGE_MAP()

CMovingInfoWnd::CMovingInfoWnd(const AppState& state, CIniDocument& settings, bool& hasMovingInfo)
    : m_state(state), m_settings(settings), m_hasMovingInfo(hasMovingInfo)
{}

CMovingInfoWnd::~CMovingInfoWnd()
{
    // The window goes first, while the members OnDestroy uses still exist and before the pictures
    // its buttons show are deleted.
    if (m_hWnd) DestroyWindow();
    for (HBITMAP& picture : m_icons)
        if (picture) ::DeleteObject(picture);
}

BOOL CMovingInfoWnd::CreateStrip(CWnd* owner) { return Create(IDD_MOVING_INFO, owner); }

void CMovingInfoWnd::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MOVING_HIDE, m_hideButton);
    DDX_Control(dx, IDC_MOVING_SETTINGS, m_settingsButton);
    DDX_Control(dx, IDC_MOVING_LAYOUT, m_layoutButton);
}

// The order matters: the settings give the width, the font gives the line height, Layout needs
// both, and ComputePositions needs the finished layout. m_initialised is set after them, so OnSize
// ignores the size messages of creation.
BOOL CMovingInfoWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    const MovingSettings s = ReadMovingSettings(m_settings, ::GetSystemMetrics(SM_CXSCREEN));
    m_scroller.pauseStyle = s.pauseStyle;
    m_showInfo = !s.showQuotes;
    m_space = s.space;
    m_stop = s.stop;
    m_width = s.width;
    m_topMost = s.topMost;
    SetWindowPos(m_topMost ? HWND_TOPMOST : HWND_NOTOPMOST, s.left, s.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);

    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, "好", 2, &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // Two pixels are added to the text height, so 12-pixel text gives a 14-pixel line.
    m_lineHeight = extent.cy + 2;

    const HINSTANCE module = ::GetModuleHandleA(nullptr);
    const int iconIds[4] = {IDI_MOVING_SETTINGS, IDI_MOVING_HIDE, IDI_MOVING_MULTI, IDI_MOVING_SINGLE};
    for (int i = 0; i < 4; ++i)
        m_icons[i] = static_cast<HBITMAP>(
            ::LoadImageA(module, MAKEINTRESOURCEA(iconIds[i]), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    m_settingsButton.SetBitmap(m_icons[ICON_SETTINGS]);
    m_hideButton.SetBitmap(m_icons[ICON_HIDE]);
    m_layoutButton.SetBitmap(m_icons[m_multiLine ? ICON_TO_SINGLE : ICON_TO_MULTI]);

    m_tooltip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, module, nullptr);
    const struct {
        CButton* button;
        const char* tip;
    } tools[3] = {{&m_settingsButton, kTipSettings}, {&m_hideButton, kTipHide}, {&m_layoutButton, kTipToMulti}};
    for (const auto& t : tools) {
        TOOLINFOA info{};
        info.cbSize = sizeof info;
        // TTF_IDISHWND makes uId the button's window handle, and TTF_SUBCLASS lets the tooltip
        // watch the button's mouse messages itself.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(t.button->m_hWnd);
        info.lpszText = const_cast<char*>(t.tip);
        ::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    SetLayoutTip();

    Layout(true);
    ComputePositions();
    m_initialised = true;
    SetTimer(kMarqueeTimer, static_cast<UINT>(m_space));
    return TRUE;
}

// The tool is found by the same hwnd and uId pair it was registered with in OnInitDialog, so the
// two places must agree. Does nothing when there is no tooltip window.
void CMovingInfoWnd::SetLayoutTip()
{
    if (!m_tooltip) return;
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.hwnd = m_hWnd;
    info.uId = reinterpret_cast<UINT_PTR>(m_layoutButton.m_hWnd);
    info.lpszText = const_cast<char*>(m_multiLine ? kTipToSingle : kTipToMulti);
    ::SendMessageA(m_tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

// Places the buttons for the current mode, width and line height. Pass true to size the window to
// the layout as well, and false when the window already has its new size, as in OnSize.
void CMovingInfoWnd::Layout(bool resizeWindow)
{
    m_layout = LayoutMarquee(m_multiLine, m_width, m_lineHeight);
    if (resizeWindow) {
        // SetWindowPos sends WM_SIZE before it returns. The flag makes OnSize ignore it, or the
        // strip's own resize would be taken for an outside one and start a second layout.
        m_sizing = true;
        SetWindowPos(static_cast<HWND>(nullptr), 0, 0, m_width, m_layout.height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_sizing = false;
    }
    // The order must match m_layout.buttonLeft: hide, layout, settings.
    CButton* buttons[3] = {&m_hideButton, &m_layoutButton, &m_settingsButton};
    for (int b = 0; b < 3; ++b)
        if (buttons[b]->m_hWnd)
            ::SetWindowPos(buttons[b]->m_hWnd, nullptr, m_layout.buttonLeft[b], m_layout.buttonTop, kMarqueeButtonSize,
                           kMarqueeButtonSize, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Rebuilds the spans along the scroll direction, heights for rows and widths for one line, and
// hands them to the scroller. Must run after Layout and whenever the content or mode changes. In
// quote mode without a stock table the result is an empty strip.
void CMovingInfoWnd::ComputePositions()
{
    const bool vertical = m_multiLine;
    const MarqueeRect& area = vertical ? m_layout.rows : m_layout.scroll;
    const int extent = vertical ? area.Height() : area.Width();
    std::vector<ItemSpan> spans;
    m_quoteStocks.clear();
    if (!m_showInfo && g_StockData) {
        for (const std::string& key : m_state.selfSelectKeys) {
            // The limit counts accepted stocks, so keys that do not parse or are not in the table
            // take up no slot.
            if (static_cast<int>(m_quoteStocks.size()) >= kMarqueeMaxStocks) break;
            int market = 0;
            std::string code;
            if (!ParseBlockLine(key.c_str(), &market, &code)) continue;
            const uint16_t index = g_StockData->GetStockIndex(code.c_str(), market);
            if (index != NO_STOCK) m_quoteStocks.push_back(index);
        }
        const int count = static_cast<int>(m_quoteStocks.size());
        spans = vertical ? RowSpans(count, m_lineHeight) : QuoteSlotSpans(count);
    } else if (m_showInfo) {
        if (vertical) {
            spans = RowSpans(static_cast<int>(items.size()), m_lineHeight);
        } else {
            std::vector<int> widths;
            HDC dc = ::GetDC(m_hWnd);
            // Widths are valid only for the font that draws the text, so the items' own font is
            // selected for measuring.
            HFONT font = CreateMarqueeItemFont();
            HGDIOBJ old = ::SelectObject(dc, font);
            for (const MovingInfoItem& item : items) {
                const std::string text = HorizontalItemText(item.text);
                SIZE size{};
                ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
                widths.push_back(size.cx);
            }
            ::SelectObject(dc, old);
            ::DeleteObject(font);
            ::ReleaseDC(m_hWnd, dc);
            spans = HorizontalSpans(widths);
        }
    }
    // Indexes into the spans match items or m_quoteStocks, which painting and ItemAtPoint rely on.
    m_scroller.Reset(std::move(spans), extent);
}

// Takes keys that parse, without looking them up in the stock table, and returns how many entries
// it filled.
int CMovingInfoWnd::SelfSelectPollKeys(QuoteKey* keys) const
{
    int count = 0;
    for (const std::string& key : m_state.selfSelectKeys) {
        if (count >= kMarqueeMaxStocks) break;
        int market = 0;
        std::string code;
        if (!ParseBlockLine(key.c_str(), &market, &code)) continue;
        // Cleared first, so fields not set here are zero even if the caller reuses the array.
        keys[count] = QuoteKey{};
        keys[count].market = static_cast<uint8_t>(market);
        std::snprintf(keys[count].code, sizeof keys[count].code, "%.6s", code.c_str());
        ++count;
    }
    return count;
}

void CMovingInfoWnd::Reload()
{
    if (!m_hWnd) return;
    ComputePositions();
    Invalidate(FALSE);
}

// One scroll step. A relayout that is due comes first, so the coming paint uses the new spans.
// InvalidateRect only marks the areas, so the paint that follows this handler already sees the
// offset after Tick.
void CMovingInfoWnd::OnTimer(UINT_PTR id)
{
    // m_inTimer stops a nested call, for example through Step, from advancing the scroller twice.
    if (id != kMarqueeTimer || m_inTimer) return;
    m_inTimer = true;
    if (m_scroller.RelayoutDue()) {
        m_scroller.ClearRelayout();
        ComputePositions();
    }
    const MarqueeRect& area = m_multiLine ? m_layout.rows : m_layout.scroll;
    RECT r{area.left, area.top, area.right, area.bottom};
    InvalidateRect(&r, FALSE);
    if (m_multiLine) {
        RECT header{m_layout.scroll.left, m_layout.scroll.top, m_layout.scroll.right, m_layout.scroll.bottom};
        InvalidateRect(&header, FALSE);
    }
    // Covers the two edge lines OnPaint draws at x = 0 and 1, which lie in the left margin.
    RECT strip{0, 0, 6, m_layout.height};
    InvalidateRect(&strip, FALSE);
    m_scroller.Tick(m_stop);
    m_inTimer = false;
}

// Passes the scroller a distance from the start of the scrolling area. With four lines and a line
// height of 14, the rows start at 15, so y = 20 becomes 5. Callers must check the result against
// the item list.
int CMovingInfoWnd::ItemAtPoint(CPoint point) const
{
    if (m_multiLine) return m_scroller.ItemAt(point.y - (m_lineHeight + 1));
    return m_scroller.ItemAt(point.x - m_layout.scroll.left);
}

void CMovingInfoWnd::OnLButtonDown(UINT, CPoint point)
{
    if (point.x < 5) ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
    ::ReleaseCapture();
    // A press reported on the caption makes Windows run its move loop, so the borderless strip can
    // be dragged anywhere. The call returns once the button is released, and the link test below
    // then uses the point first pressed.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    if (!m_showInfo) return;
    const int k = ItemAtPoint(point);
    if (k >= 0 && k < static_cast<int>(items.size())) FwOpenWebAddress(nullptr, items[static_cast<size_t>(k)].link);
}

void CMovingInfoWnd::OnMouseMove(UINT, CPoint point)
{
    if (!m_showInfo) return;
    const int k = ItemAtPoint(point);
    // The hand appears only over items with a link. The upper bound is needed because the owner
    // may have shortened items since the last layout.
    if (k >= 0 && k < static_cast<int>(items.size()) && items[static_cast<size_t>(k)].link[0])
        ::SetCursor(::LoadCursorA(nullptr, IDC_HAND));
}

// Handles resizes that did not come from Layout. A width of kMarqueeMinWidth or less is not
// stored, and the layout is then redone with the previous width.
void CMovingInfoWnd::OnSize(UINT, int cx, int)
{
    if (!m_initialised || m_sizing) return;
    if (cx > kMarqueeMinWidth) m_width = cx;
    Layout(false);
}

// The mode flips first because the icon, tip, layout and positions all read it. Layout must come
// before ComputePositions, which takes its extent from m_layout.
void CMovingInfoWnd::ToggleLayout()
{
    m_multiLine = !m_multiLine;
    // The icon shows the mode a click leads to, not the current one.
    m_layoutButton.SetBitmap(m_icons[m_multiLine ? ICON_TO_SINGLE : ICON_TO_MULTI]);
    SetLayoutTip();
    Layout(true);
    ComputePositions();
    Invalidate(FALSE);
}

// Applies the content, style, speed, pause and z-order at once. The place and width in `chosen`
// are not used, so the strip stays where it is.
void CMovingInfoWnd::ApplySettings(const MovingSettings& chosen)
{
    m_scroller.pauseStyle = chosen.pauseStyle;
    m_showInfo = !chosen.showQuotes;
    m_space = chosen.space;
    m_stop = chosen.stop;
    m_topMost = chosen.topMost;
    // The timer is restarted so that the new interval takes effect.
    KillTimer(kMarqueeTimer);
    SetTimer(kMarqueeTimer, static_cast<UINT>(m_space));
    ComputePositions();
    SetWindowPos(m_topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate(FALSE);
}

// The dialog starts from the settings document, except for the pause length, which has its own
// reader, and the z-order, which is taken from the running strip. Cancel leaves both the document
// and the strip unchanged.
void CMovingInfoWnd::OnSettings()
{
    CMovingSetDlg dlg(this);
    dlg.settings = ReadMovingSettings(m_settings, ::GetSystemMetrics(SM_CXSCREEN));
    dlg.settings.stop = ReadDialogStop(m_settings);
    dlg.settings.topMost = m_topMost;
    if (dlg.DoModal() != IDOK) return;
    WriteMovingChoices(m_settings, dlg.settings);
    ApplySettings(dlg.settings);
}

// The place written is the strip's own width, the one the next session applies.
void CMovingInfoWnd::RememberPlace()
{
    RECT r;
    GetWindowRect(&r);
    WriteMovingPlace(m_settings, r.left, r.top, r.right - r.left);
}

// The window is only hidden: its timer keeps running and its items stay. The flag is a reference,
// so the owner's value changes too.
void CMovingInfoWnd::HideStrip()
{
    if (!m_hWnd) return;
    RememberPlace();
    ShowWindow(SW_HIDE);
    m_hasMovingInfo = false;
}

void CMovingInfoWnd::OnDestroy()
{
    KillTimer(kMarqueeTimer);
    // The window still has its rectangle during WM_DESTROY, so the place can be read here for the
    // last time.
    RememberPlace();
    if (m_tooltip) ::DestroyWindow(m_tooltip);
    // Cleared so that SetLayoutTip does nothing afterwards.
    m_tooltip = nullptr;
    Default();
}
