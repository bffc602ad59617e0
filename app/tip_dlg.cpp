/*
 * Shows a tip of the day from a text file and a status window for the host connections and local
 * day data. The tip dialog works on the caller's own settings through references: moving between
 * tips changes the stored position at once, while the start-up check box is stored on OK only. The
 * status window reads the day-file range once when it opens and builds its text anew at each
 * repaint, which a timer triggers. Its notice button closes it with a function key for the opener
 * to act on.
 */
#include "app/tip_dlg.h"

#include <cstring>
#include <ctime>

#include "base/date_time.h"
#include "libs/Infodesk/infodesk.h"
#include "res/shell_dialogs_res.h"

namespace {

constexpr UINT_PTR kRepaintTimer = 1;

}  // namespace

// Counts lines from the top on each call, so no offset is kept between calls. With three tips,
// position 3 finds no match and gives the first tip with position 0, which is how Next wraps
// around. A blank line counts as an empty tip.
std::string ReadTip(FILE* file, int* position)
{
    std::rewind(file);
    std::string line, first;
    int number = 0;
    bool any = false;
    for (;;) {
        line.clear();
        int c;
        // Stays true only if not one character could be read, so a last line without a line end
        // still counts as a tip.
        bool ended = true;
        while ((c = std::fgetc(file)) != EOF) {
            ended = false;
            if (c == '\n') break;
            line += static_cast<char>(c);
        }
        if (ended) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!any) first = line;
        any = true;
        if (number == *position) return line;
        ++number;
    }
    *position = 0;
    return any ? first : "Tips文件中没有内容。";
}

FW_BEGIN_MESSAGE_MAP(CTipDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_TIP_NEXT, OnNext)
    FW_ON_BN_CLICKED(IDC_TIP_PREVIOUS, OnPrevious)
    FW_ON_WM_CTLCOLOR()
FW_END_MESSAGE_MAP()

CTipDlg::CTipDlg(CWnd* parent, const std::string& tipsPath, bool& startTips, int& tipFilePos)
    : CDialog(IDD_TIP, parent), m_startTips(startTips), m_tipFilePos(tipFilePos)
{
    // The file stays open for the dialog's life, since each move reads it again.
    m_file = std::fopen(tipsPath.c_str(), "r");
    if (!m_file) {
        noFile = true;
        tipText = "每日一帖文件Tips.dat不存在!";
    }
}

CTipDlg::~CTipDlg()
{
    if (m_file) std::fclose(m_file);
}

BOOL CTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    showAtStart = m_startTips;
    ::CheckDlgButton(m_hWnd, IDC_TIP_SHOW_AT_START, showAtStart ? BST_CHECKED : BST_UNCHECKED);
    // With both buttons disabled, ShowTip is not reached from them and ReadTip never gets a null
    // file.
    if (noFile) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TIP_PREVIOUS), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TIP_NEXT), FALSE);
        ::SetDlgItemTextA(m_hWnd, IDC_TIP_TEXT, tipText.c_str());
    } else {
        ShowTip();
    }
    return TRUE;
}

void CTipDlg::ShowTip()
{
    // A negative position would match no line in ReadTip, so it is raised to 0 first. Positions
    // past the end are left for ReadTip to reset.
    if (m_tipFilePos < 0) m_tipFilePos = 0;
    tipText = ReadTip(m_file, &m_tipFilePos);
    ::SetDlgItemTextA(m_hWnd, IDC_TIP_TEXT, ("\n   " + tipText).c_str());
}

void CTipDlg::OnNext()
{
    ++m_tipFilePos;
    ShowTip();
}

void CTipDlg::OnPrevious()
{
    // Stops at the first tip; unlike Next, it does not wrap.
    if (m_tipFilePos > 0) --m_tipFilePos;
    ShowTip();
}

void CTipDlg::OnOK()
{
    showAtStart = ::IsDlgButtonChecked(m_hWnd, IDC_TIP_SHOW_AT_START) == BST_CHECKED;
    m_startTips = showAtStart;
    CDialog::OnOK();
}

HBRUSH CTipDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT)
{
    // The tip text gets a white field: the background colour covers the letters' cells and the
    // brush the rest. A stock brush needs no deletion.
    if (wnd && ::GetDlgCtrlID(wnd->m_hWnd) == IDC_TIP_TEXT) {
        ::SetBkColor(dc->GetSafeHdc(), RGB(255, 255, 255));
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
    return reinterpret_cast<HBRUSH>(Default());
}

std::string InfoItemKey(int item)
{
    char key[8];
    // Item 5 gives "75", item 12 gives ".712". Larger items are held at ".720", and a negative one
    // gives ".701".
    if (item >= 0 && item <= 9)
        std::snprintf(key, sizeof key, "7%d", item);
    else
        std::snprintf(key, sizeof key, ".7%02d", item < 1 ? 1 : item > 20 ? 20 : item);
    return key;
}

int GetLocalDayDataRange(const std::string& marketFolder, int market, const char* code, int* first)
{
    *first = 0;
    // Any market other than 0 and 1 is looked up under DS.
    const char* prefix = market == 0 ? "SZ" : market == 1 ? "SH" : "DS";
    char path[400];
    std::snprintf(path, sizeof path, "%s%s\\lday\\%s%s.day", marketFolder.c_str(), prefix, prefix, code);
    FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    int last = 0;
    // A record is eight 32-bit values, 32 bytes, with the date in the first. The last date is
    // found by stepping 32 bytes back from the end, which relies on the file holding whole
    // records.
    int32_t record[8];
    if (std::fread(record, sizeof record, 1, f) == 1) {
        *first = record[0];
        // Stands as the answer if the seek or second read fails. In a file of one record both
        // dates are the same.
        last = record[0];
        if (std::fseek(f, -static_cast<long>(sizeof record), SEEK_END) == 0 &&
            std::fread(record, sizeof record, 1, f) == 1)
            last = record[0];
    }
    std::fclose(f);
    return last;
}

int GetLocalDayDataSpan(const std::string& marketFolder)
{
    int first = 0;
    const int last = GetLocalDayDataRange(marketFolder, 1, "000001", &first);
    // Both ends start at the same moment, so without data the difference is 0 days.
    std::time_t from = std::time(nullptr), to = from;
    if (first) DateToTime(first, &from);
    if (last) DateToTime(last, &to);
    return static_cast<int>(static_cast<long long>(std::difftime(to, from)) / 86400);
}

FW_BEGIN_MESSAGE_MAP(CConnectInfoDlg, CDialog)
    FW_ON_WM_PAINT()
    FW_ON_WM_TIMER()
    FW_ON_BN_CLICKED(IDC_CONNECT_INFO_NOTICE, OnNotice)
FW_END_MESSAGE_MAP()

CConnectInfoDlg::CConnectInfoDlg(CWnd* parent, ConnectInfo info)
    : CDialog(IDD_CONNECT_INFO, parent), m_info(std::move(info))
{}

BOOL CConnectInfoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_info.urgentNotice) ::ShowWindow(::GetDlgItem(m_hWnd, IDC_CONNECT_INFO_NOTICE), SW_HIDE);
    // Read once here and kept, so repaints do not open the day file.
    dayLast = GetLocalDayDataRange(m_info.marketFolder, 1, "000001", &dayFirst);
    SetTimer(kRepaintTimer, 5000);
    return TRUE;
}

std::vector<std::string> CConnectInfoDlg::Lines() const
{
    std::vector<std::string> lines;
    char text[256];
    if (m_info.quoteOnline)
        std::snprintf(text, sizeof text, "行情系统:连接%s[%d]", m_info.quoteHost.c_str(), m_info.quotePort);
    else
        std::snprintf(text, sizeof text, "行情系统:没有连接主站");
    lines.push_back(text);
    char connected = 0, host[101] = "", extra[101] = "";
    uint16_t port = 0;
    // The information service is asked each time, while the quote and extended-market lines use
    // the values copied into m_info when the dialog was made.
    INFO_GetStatus(&connected, host, &port, extra, 0);
    host[100] = 0;
    if (connected)
        std::snprintf(text, sizeof text, "资讯系统:连接%s[%d]", host, port);
    else
        std::snprintf(text, sizeof text, "资讯系统:没有连接主站");
    lines.push_back(text);
    if (m_info.hasDS) {
        if (m_info.extOnline)
            std::snprintf(text, sizeof text, "三方市场:连接%s[%d]", m_info.extHost.c_str(), m_info.extPort);
        else
            std::snprintf(text, sizeof text, "三方市场:没有连接主站");
        lines.push_back(text);
    }
    if (dayFirst == 0 && dayLast == 0)
        std::snprintf(text, sizeof text, "本地完整日线数据:无");
    else
        std::snprintf(text, sizeof text, "本地完整日线数据:%d-%d", dayFirst, dayLast);
    lines.push_back(text);
    if (m_info.relay) lines.push_back("绿色通道代理服务已开启");
    return lines;
}

void CConnectInfoDlg::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    ::SetBkMode(dc, TRANSPARENT);
    HFONT font = ::CreateFontA(12, 0, 0, 0, 500, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    RECT titleRect = {2, 2, client.right - 2, 27};
    ::SetTextColor(dc, RGB(255, 0, 0));
    ::DrawTextA(dc, m_info.title.c_str(), -1, &titleRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // Lines are 20 pixels apart, so the fourth starts at 100; an added line needs room in the
    // dialog.
    int y = 40;
    for (const std::string& line : Lines()) {
        ::TextOutA(dc, 5, y, line.c_str(), static_cast<int>(line.size()));
        y += 20;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::EndPaint(m_hWnd, &paint);
}

void CConnectInfoDlg::OnTimer(UINT_PTR id)
{
    if (id == kRepaintTimer) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CConnectInfoDlg::PreTranslateMessage(MSG* msg)
{
    const bool inside = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
    // Any key or left click in the dialog closes it, except a click on the notice button, which
    // must reach the button to run OnNotice. The message is swallowed so that no control acts on
    // it after the close.
    if (inside && (msg->message == WM_KEYDOWN || msg->message == WM_LBUTTONDOWN) &&
        !(msg->message == WM_LBUTTONDOWN && msg->hwnd == ::GetDlgItem(m_hWnd, IDC_CONNECT_INFO_NOTICE))) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CConnectInfoDlg::OnNotice()
{
    // The notice is the last menu item, so the item count is also its number. IDOK tells the
    // opener to use noticeKey; the other way out gives IDCANCEL.
    noticeKey = InfoItemKey(m_info.infoMenuCount);
    EndDialog(IDOK);
}
