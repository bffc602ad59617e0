// The alert list window: opening and place, captions, refill, buttons and closing (warn_gp_dlg.h).
#include "options/warn_gp_dlg.h"

#include <cstdio>
#include <string>

#include "options/alert_list_tools.h"
#include "options/logic/srv_warn.h"

namespace {

constexpr UINT_PTR kRefillTimer = 16;
constexpr UINT kQuickBuy = WM_USER + 5447;
constexpr UINT kQuickSell = WM_USER + 5448;
constexpr int kWindowIcon = 664;
// Runs parallel to kRowColours, one icon and one colour for each of the six images; a change to
// one array needs the same change in the other.
constexpr int kRowIcons[6] = {352, 353, 360, 9104, 9109, 9110};
constexpr COLORREF kRowColours[6] = {RGB(230, 40, 40), RGB(0, 160, 60),  RGB(150, 150, 150),
                                     RGB(220, 160, 0), RGB(230, 40, 40), RGB(0, 160, 60)};
// The period list's index to the chart's period code, and the period commands' order of codes.
constexpr int kPeriodCodes[12] = {7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};

// Indexed by the mode. These titles are provisional, as UpdateCaptions replaces them before
// OnInitDialog returns.
const char* const kCaptions[3] = {"市场雷达列表", "条件预警列表", "服务器智能预警"};

// The key is a virtual-key code, not a character: 0x30 to 0x39 are the digits and 0x41 to 0x5A the
// letters, while 0x61 to 0x7A run from numpad 1 over the numpad operators to F11, and 0x2E is
// Delete. Numpad 0 (0x60) lies outside and is turned into 0x30 by the caller.
bool ForwardedKey(WPARAM key)
{
    return (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) || (key >= 0x61 && key <= 0x7A) ||
           key == 0x2E || key == 0x3F;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CWarnGPDlg, CDialog)
    FW_ON_MESSAGE(WM_ALERTHIT, OnAlertHitMsg)
    FW_ON_WM_TIMER()
    FW_ON_WM_GETMINMAXINFO()
    FW_ON_WM_SIZE()
    FW_ON_WM_DESTROY()
FW_END_MESSAGE_MAP()

SIZE CWarnGPDlg::RememberedSize[3] = {};

// A mode outside 0 to 2 becomes 0, because m_mode indexes arrays of three throughout the class.
// The self-selected flag is tested against m_mode, not the argument, so m_mode must be declared
// before it; in the other two modes the flag is dropped.
CWarnGPDlg::CWarnGPDlg(IWarnListHost& host, int mode, bool selfSelected, CWnd* parent)
    : CDialog(IDD_WARN_GP, parent), m_host(host), m_mode(mode < 0 || mode > 2 ? 0 : mode),
      m_selfSelected(m_mode == WARN_LIST_SERVER && selfSelected)
{}

// The list and the title bar use these handles while the window lives, so they are released only
// with the object.
CWarnGPDlg::~CWarnGPDlg()
{
    if (m_images) ImageList_Destroy(m_images);
    if (m_icon) ::DestroyIcon(m_icon);
}

BOOL CWarnGPDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if ((m_icon = LoadProgramIcon(kWindowIcon, false)) != nullptr) {
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
        ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    }
    ::SetWindowTextA(m_hWnd, m_selfSelected ? "自选股远程预警" : kCaptions[m_mode]);
    // The server list has no on/off state of its own; its switch button opens the history query
    // instead (see OnSwitch).
    if (m_mode == WARN_LIST_SERVER) ::SetDlgItemTextA(m_hWnd, IDC_WARNGP_SWITCH, "历史查询");
    // Placed before the columns are made, since their widths come from the client area the window
    // has after a remembered size is applied.
    PlaceFromSettings();

    HWND list = List();
    m_images = MakeIconImageList(kRowIcons, kRowColours, 6);
    ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int room = client.right - client.left - 20;
    struct Column {
        const char* title;
        int weight;
    };
    static const Column hitColumns[] = {{"股票名称", 70}, {"时", 42}, {"价", 48}, {"量", 42}, {"描述", 84}};
    static const Column serverColumns[] = {{"股票名称", 70}, {"时", 42}, {"描述", 126}, {"周期", 50}};
    const Column* columns = m_mode == WARN_LIST_SERVER ? serverColumns : hitColumns;
    const int count = m_mode == WARN_LIST_SERVER ? 4 : 5;
    // The weights are shares of 288. A client width of 308 leaves a room of 288, and each column
    // is as wide as its weight; with a room of 576 the first column gets 576 * 70 / 288 = 140.
    for (int c = 0; c < count; ++c) AddListColumn(list, c, columns[c].title, room * columns[c].weight / 288);

    UpdateCaptions();
    Refill();
    ::SetTimer(m_hWnd, kRefillTimer, 1000, nullptr);
    return TRUE;
}

// Each mode keeps its own place in the user settings, and the self-selected server list has one
// apart from the plain server list, so both can stand side by side.
const char* CWarnGPDlg::PlaceSection() const
{
    if (m_mode == WARN_LIST_RADAR) return "WarnGPDlg";
    if (m_mode == WARN_LIST_CONDITION) return "TJWarnGPDlg";
    return m_selfSelected ? "ServTJWarnGPDlg_Self" : "ServTJWarnGPDlg";
}

void CWarnGPDlg::PlaceFromSettings()
{
    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    const int w = client.right - client.left, h = client.bottom - client.top;
    int width = window.right - window.left, height = window.bottom - window.top;
    // The size is kept in memory by mode, not in the settings. The two server lists share one
    // entry here, although their positions are stored separately.
    const SIZE remembered = RememberedSize[m_mode];
    if (remembered.cx > 0 && remembered.cy > 0) {
        width = remembered.cx;
        height = remembered.cy;
    }
    // By default the lists stack upwards from the lower right corner. On a 1920 x 1080 screen with
    // a client area of 300 x 200, left is 1612 and top is 800 for the radar, 575 for the
    // conditions and 350 for the server list; the self-selected list stands to its left at 1304.
    const int defaultLeft = m_selfSelected ? screenW - 2 * w - 16 : screenW - w - 8;
    const int defaultTop = m_mode == WARN_LIST_RADAR       ? screenH - h - 80
                           : m_mode == WARN_LIST_CONDITION ? screenH - 2 * h - 105
                                                           : screenH - 3 * h - 130;
    const CIniDocument& ini = m_host.UserIni();
    const int left = ini.GetInt(PlaceSection(), "left", defaultLeft);
    const int top = ini.GetInt(PlaceSection(), "top", defaultTop);
    // A stored place that would leave the window practically out of sight, say after a change of
    // resolution, is ignored. The window then keeps the place and size it was created with, and
    // the remembered size is not applied either.
    if (left > -180 && left < screenW - 30 && top > -80 && top < screenH - 30)
        ::SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWarnGPDlg::UpdateCaptions()
{
    if (m_mode == WARN_LIST_SERVER) {
        ::SetWindowTextA(m_hWnd, m_selfSelected ? "自选股远程预警[运行中]" : "服务器智能预警[运行中]");
        return;
    }
    // The state is read from the host each time and not cached here, so the captions follow a
    // switch changed elsewhere at the next call.
    const bool on = m_host.AlertSwitch(m_mode);
    if (m_mode == WARN_LIST_RADAR) {
        ::SetDlgItemTextA(m_hWnd, IDC_WARNGP_SWITCH, on ? "关闭雷达" : "启动雷达");
        ::SetWindowTextA(m_hWnd, on ? "市场雷达[运行中]" : "市场雷达[已关闭]");
    } else {
        ::SetDlgItemTextA(m_hWnd, IDC_WARNGP_SWITCH, on ? "关闭预警" : "启动预警");
        ::SetWindowTextA(m_hWnd, on ? "条件预警[运行中]" : "条件预警[已关闭]");
    }
}

// Empties the list and builds it anew, which also drops the user's selection. Colours are fetched
// on each call, so a changed colour scheme shows with the next refill.
void CWarnGPDlg::Refill()
{
    HWND list = List();
    const COLORREF back = m_host.ListBackground();
    ::SendMessageA(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(back));
    ::SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(back));
    ::SendMessageA(list, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(m_host.ListText()));
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    std::vector<WarnListRow> rows;
    if (m_mode == WARN_LIST_SERVER) {
        int count = 0, formulas = 0;
        const ServerAlertRecord* records = m_host.ServerAlerts(&count);
        const ServerAlertFormula* table = m_host.ServerFormulas(&formulas);
        rows = BuildServerRows(records, count, m_selfSelected, table, formulas, m_host);
    } else {
        const std::vector<AlertHitRecord> hits = m_host.Hits(m_mode);
        // Counts the hits themselves, not the rows built from them under the options;
        // OnSaveAsBlock uses it to tell whether there is anything to save.
        m_lastCount = static_cast<int>(hits.size());
        const WarnListOptions options = m_host.Options();
        rows = BuildHitRows(m_mode, hits, options.bigVolumeOn, options.radarScope, m_host);
    }
    // Must agree with the number of columns OnInitDialog inserts for the mode, and BuildServerRows
    // and BuildHitRows have to fill that many texts in each row.
    const int columns = m_mode == WARN_LIST_SERVER ? 4 : 5;
    for (size_t i = 0; i < rows.size(); ++i) {
        const WarnListRow& row = rows[i];
        const int at =
            InsertListRow(list, static_cast<int>(i), row.columns[0].c_str(), row.image, static_cast<LPARAM>(row.data));
        // Column 0 went in with InsertListRow, along with the image and the packed row data that
        // OnAnalyse takes apart, so the loop starts at 1.
        for (int c = 1; c < columns; ++c) SetListCell(list, at, c, row.columns[c].c_str());
    }
}

LRESULT CWarnGPDlg::OnAlertHitMsg(WPARAM, LPARAM)
{
    OnAlertHit();
    return 0;
}

void CWarnGPDlg::OnTimer(UINT_PTR id)
{
    if (id != kRefillTimer) {
        Default();
        return;
    }
    // Hits only set the flag, and the one-second timer does the work, so a burst of hits costs a
    // single refill.
    if (m_dirty) {
        Refill();
        UpdateCaptions();
        m_dirty = false;
    }
}

void CWarnGPDlg::OnGetMinMaxInfo(MINMAXINFO* info) { info->ptMinTrackSize = POINT{315, 150}; }

void CWarnGPDlg::OnSize(UINT, int, int)
{
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // LayOut expects the outer window size; its offsets leave room for the frame and the caption.
    LayOut(window.right - window.left, window.bottom - window.top);
    Default();
}

void CWarnGPDlg::OnDestroy()
{
    ::KillTimer(m_hWnd, kRefillTimer);
    Default();
}

void CWarnGPDlg::LayOut(int width, int height)
{
    struct Place {
        int id, x, y, w, h;
    };
    // At the minimum size of 315 x 150 the list gets 307 x 104 and the buttons stand at y 106. The
    // three on the right then cover 145 to 201, 206 to 254 and 259 to 307, clear of the switch
    // button, which ends at 56.
    const Place places[] = {{IDC_WARNGP_LIST, 0, 0, width - 8, height - 46},
                            {IDC_WARNGP_SWITCH, 0, height - 44, 56, 21},
                            {IDC_WARNGP_BLOCK, width - 170, height - 44, 56, 21},
                            {IDC_WARNGP_ANALYSE, width - 109, height - 44, 48, 21},
                            {IDC_WARNGP_SETTINGS, width - 56, height - 44, 48, 21}};
    for (const Place& p : places)
        if (HWND control = ::GetDlgItem(m_hWnd, p.id)) ::MoveWindow(control, p.x, p.y, p.w, p.h, TRUE);
}

void CWarnGPDlg::OnAlertHit()
{
    m_dirty = true;
    const WarnListOptions options = m_host.Options();
    // The server list flashes on every hit, while the other two do so only when their popup option
    // is on.
    const bool flash = (m_mode == WARN_LIST_RADAR && options.radarPopup) ||
                       (m_mode == WARN_LIST_CONDITION && options.condPopup) || m_mode == WARN_LIST_SERVER;
    if (!flash) return;
    HWND foreground = ::GetForegroundWindow();
    DWORD process = 0;
    if (foreground) ::GetWindowThreadProcessId(foreground, &process);
    // Flashing is meant for a user working in another program: with a window of this process in
    // front, or no foreground window at all, nothing happens.
    if (!foreground || process == ::GetCurrentProcessId()) return;
    HWND main = m_host.MainWindow();
    // Odd rounds toggle the title bar and even rounds restore it. Seven rounds therefore end on a
    // restore, after about 0.7 seconds in which this call does not return.
    for (int i = 0; i < 7 && main; ++i) {
        ::FlashWindow(main, (i % 2) != 0);
        ::Sleep(100);
    }
}

BOOL CWarnGPDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_WARNGP_SWITCH: OnSwitch(); return TRUE;
        case IDC_WARNGP_SETTINGS: OnSettings(); return TRUE;
        case IDC_WARNGP_ANALYSE: OnAnalyse(); return TRUE;
        case IDC_WARNGP_BLOCK: OnSaveAsBlock(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CWarnGPDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // A double click on the list does the same as the analyse button, and so does Enter through
    // OnOK.
    if (header && header->idFrom == IDC_WARNGP_LIST && header->code == NM_DBLCLK) {
        OnAnalyse();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CWarnGPDlg::OnSwitch()
{
    if (m_mode == WARN_LIST_SERVER) {
        m_host.RunRemoteQuery(this);
    } else {
        const bool on = m_host.AlertSwitch(m_mode);
        // Only switching the condition alerts on needs at least one stock to watch; switching them
        // off is possible without any. UpdateCaptions afterwards reads the state back, so a
        // refused start still shows as off.
        if (m_mode == WARN_LIST_CONDITION && !on && m_host.PriceAlertCount() <= 0)
            m_host.ShowMessage(m_hWnd, "你没有指定预警股票,不能启动条件预警!", MB_OK | MB_ICONINFORMATION);
        else
            m_host.SetAlertSwitch(m_mode, !on);
    }
    UpdateCaptions();
}

void CWarnGPDlg::OnSettings()
{
    static const UINT commands[3] = {33093, 33619, 33621};
    m_host.RunFrameCommand(commands[m_mode]);
    // The server list is refilled right after the command, whereas the other lists are left to the
    // timer.
    if (m_mode == WARN_LIST_SERVER) Refill();
}

void CWarnGPDlg::OnAnalyse()
{
    HWND list = List();
    const int row = SelectedListRow(list);
    if (row < 0) return;
    // The row data pack the stock index into the low 16 bits and the sub kind into the high 16,
    // both signed. 0x0002000A is stock 10 with sub kind 2, and a low half of 0xFFFF is stock -1,
    // which is not looked up.
    const uint32_t data = static_cast<uint32_t>(ListRowData(list, row));
    const int stock = static_cast<int16_t>(data & 0xFFFF);
    const int subKind = static_cast<int16_t>(data >> 16);
    WarnStock known;
    if (stock >= 0 && m_host.StockAt(stock, &known)) {
        if (m_mode == WARN_LIST_SERVER) {
            // Column 3 of the server list holds the period's name. A name that is not found falls
            // back to index 4, which kPeriodCodes maps to code 3.
            int period = FindWarnPeriod(ListCellText(list, row, 3));
            if (period < 0) period = 4;
            m_host.ShowAnalysisPeriod(kPeriodCodes[period]);
        }
        m_host.ShowStock(stock);
    }
    HWND assist = m_host.AssistWindow();
    if (!assist) return;
    // Even sub kinds post the buy message and odd ones the sell message, with the stock index
    // negated: stock 10 travels as -10. Posting returns without waiting for the assistant window.
    if (subKind == 2 || subKind == 4)
        ::PostMessageA(assist, kQuickBuy, 6, static_cast<LPARAM>(-stock));
    else if (subKind == 3 || subKind == 5)
        ::PostMessageA(assist, kQuickSell, 1, static_cast<LPARAM>(-stock));
}

void CWarnGPDlg::OnSaveAsBlock()
{
    int serverCount = 0;
    const ServerAlertRecord* records = nullptr;
    // An empty list returns before the chooser opens, so the user is not asked for a block that
    // would then be cleared for nothing.
    if (m_mode == WARN_LIST_SERVER) {
        records = m_host.ServerAlerts(&serverCount);
        if (serverCount < 1) return;
    } else if (m_lastCount < 1) {
        return;
    }
    const int block = m_host.ChooseBlock(this);
    // The chosen block is emptied before saving, so its stocks are replaced, not added to. A
    // result of -3 leaves before anything is cleared, and a failed clearing saves nothing.
    if (block == -3 || !m_host.ClearUserBlock(block)) return;
    // The hits are fetched again after the chooser has closed, so those that came in meanwhile are
    // saved too.
    const std::vector<int> stocks = m_mode == WARN_LIST_SERVER ? ServerBlockStocks(records, serverCount, m_host)
                                                               : HitBlockStocks(m_host.Hits(m_mode), m_host);
    m_host.SaveStocksToBlock(block, stocks);
}

// Enter opens the selected stock and leaves the window open.
void CWarnGPDlg::OnOK() { OnAnalyse(); }

void CWarnGPDlg::OnCancel()
{
    // A minimised window reports a rectangle far off the screen, so its place and size are not
    // stored.
    if (!::IsIconic(m_hWnd)) {
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        CIniDocument& ini = m_host.UserIni();
        ini.SetInt(PlaceSection(), "left", window.left);
        ini.SetInt(PlaceSection(), "top", window.top);
        RememberedSize[m_mode] = SIZE{window.right - window.left, window.bottom - window.top};
    }
    // The window is modeless, so closing is left to the host; the base class's OnCancel would call
    // EndDialog, which is meant for modal dialogs.
    m_host.CloseListWindow(this);
}

BOOL CWarnGPDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && m_hWnd && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        if (HWND view = m_host.ActiveViewWindow()) {
            // Numpad 0 is rewritten as the digit 0, because ForwardedKey does not accept 0x60.
            if (msg->wParam == 0x60) msg->wParam = 0x30;
            // Digits and letters typed over this window go to the active view, and TRUE keeps the
            // dialog from handling them as well. Without an active view the keys take the normal
            // way.
            if (ForwardedKey(msg->wParam)) {
                ::PostMessageA(view, WM_KEYDOWN, msg->wParam, msg->lParam);
                return TRUE;
            }
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

// Returns a heap object whose window is already shown, or null when the window could not be
// created; in that case the object is deleted here.
CWarnGPDlg* OpenWarnGPDlg(IWarnListHost& host, int mode, bool selfSelected, CWnd* parent)
{
    auto* dialog = new CWarnGPDlg(host, mode, selfSelected, parent);
    if (!dialog->Create(IDD_WARN_GP, parent)) {
        delete dialog;
        return nullptr;
    }
    ::ShowWindow(dialog->m_hWnd, SW_SHOW);
    return dialog;
}
