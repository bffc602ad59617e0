// The chart tools in the client online against the stand-in quote host. 江恩正方: command 1775 opens the Gann
// square from the current stock's price, a right click switches it to the spiral and back, and Cancel closes
// it. The K-line page of the composite view: the cursor keys open the data window, which follows the chart's
// cursor; Enter opens the tick-detail popup of the day under the cursor (intraday chart and 分笔), PageUp
// steps it to the previous day, and 数据导出 writes a picture and the trades as text.
// Pictures: screens\chart_tools_client_*.bmp.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/analysis_tools_res.h"
#include "res/tool_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

namespace {

constexpr UINT kGannSquareCommand = 1775;
constexpr UINT kCompositeKLinePage = 4330;  // the composite view on its K-line page
constexpr UINT kTickExportCommand = 33233;  // the popup's 数据导出

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Redraws the window and copies it once it answered.
void Picture(HWND window, const char* name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &ignored);
    PumpFor(300);
    CaptureWindow(window, name);
}

}  // namespace

TEST(ChartToolsClient, CommandOneSevenSevenFiveOpensTheGannSquareInBothLayouts)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 103000;
    switches.marketMinute = 630;
    ASSERT_TRUE(online.Make("chart_tools_client", switches)) << online.error;
    WriteText(online.user + "user.ini",
              "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nJiangEnStep=0.1\r\nJiangEnMode=0\r\n");

    Client client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0) != 0; }, 60000)) << "no first view";

    PostMessageA(frame, WM_COMMAND, kGannSquareCommand, 0);
    HWND gann = WaitForProcessWindow(pid, "#32770", 30000, "江恩正方(右键切换类型,改变参数后请按回车键)");
    ASSERT_NE(gann, nullptr) << "1775 opened no Gann square";
    EXPECT_EQ(ItemText(gann, IDC_GANN_UNIT).substr(0, 3), "0.1");
    const std::string start = ItemText(gann, IDC_GANN_START);
    EXPECT_FALSE(start.empty());
    // The centre cell is selected: the current value is the start value.
    EXPECT_NEAR(std::atof(ItemText(gann, IDC_GANN_CURRENT).c_str()), std::atof(start.c_str()), 0.001);
    Picture(gann, "chart_tools_client_gann_plain");

    RECT area;
    GetClientRect(gann, &area);
    const LPARAM inSquare = MAKELPARAM(area.right / 2, (area.bottom + 22) / 2);
    SendMessageA(gann, WM_RBUTTONDOWN, 0, inSquare);
    Picture(gann, "chart_tools_client_gann_spiral");
    // A click on the top-right cell of the spiral (57): the level 56 units above the start.
    const int cellWidth = area.right / 9, cellHeight = (area.bottom - 22) / 9;
    SendMessageA(gann, WM_LBUTTONDOWN, 0, MAKELPARAM(8 * cellWidth + cellWidth / 2, 22 + cellHeight / 2));
    EXPECT_TRUE(PumpUntil(
        [&] {
            return std::abs(std::atof(ItemText(gann, IDC_GANN_CURRENT).c_str()) - (std::atof(start.c_str()) + 5.6)) <
                   0.01;
        },
        10000))
        << ItemText(gann, IDC_GANN_CURRENT) << " from " << start;

    PostMessageA(gann, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(gann); }, 20000));

    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

namespace {

// The text of a window of the client, in GBK (the wide message: the narrow one comes back from another
// process cut after its first character).
std::string WideText(HWND window)
{
    wchar_t wide[1024] = L"";
    GetWindowTextW(window, wide, 1024);
    char text[2048] = "";
    WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

struct ProcessWindowSearch {
    DWORD pid;
    bool (*accept)(HWND window, const std::string& needle);
    std::string needle;
    HWND found = nullptr;
};

// The first visible top-level window of the process that accept takes.
HWND FindProcessWindow(DWORD pid, bool (*accept)(HWND, const std::string&), const std::string& needle)
{
    ProcessWindowSearch search{pid, accept, needle};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<ProcessWindowSearch*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != s->pid || !IsWindowVisible(window) || !s->accept(window, s->needle)) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool CaptionHolds(HWND window, const std::string& needle) { return WideText(window).find(needle) != std::string::npos; }
bool IsDataWindow(HWND window, const std::string&) { return GetDlgItem(window, IDC_DW_CAPITAL) != nullptr; }
// A message box: a dialog with a static text that holds the needle.
bool BoxSays(HWND window, const std::string& needle)
{
    char cls[32] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (std::string(cls) != "#32770") return false;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (WideText(child).find(needle) != std::string::npos) return true;
    return false;
}

std::string DataWindowText(HWND window, int id)
{
    HWND field = GetDlgItem(window, id);
    return field ? WideText(field) : std::string();
}

HWND ActiveChildOf(HWND mdi)
{
    DWORD_PTR active = 0;
    SendMessageTimeoutA(mdi, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &active);
    return reinterpret_cast<HWND>(active);
}

void PostKey(HWND window, UINT key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

// The popup's date from its caption ("名称(代码) 2024年06月04日 星期二 ..."): yyyymmdd, 0 when not there.
int CaptionDate(const std::string& caption)
{
    int y = 0, m = 0, d = 0;
    const size_t space = caption.find(") ");
    if (space == std::string::npos || std::sscanf(caption.c_str() + space + 2, "%4d", &y) != 1) return 0;
    const size_t month = caption.find("年", space);
    const size_t day = caption.find("月", space);
    if (month == std::string::npos || day == std::string::npos) return 0;
    m = std::atoi(caption.c_str() + month + std::string("年").size());
    d = std::atoi(caption.c_str() + day + std::string("月").size());
    return y * 10000 + m * 100 + d;
}

// 数据导出 of the popup into path, in the export dialog's format tab (0 text, 2 picture); the question
// afterwards is answered with Cancel (the file is not opened). False when a step did not come.
bool ExportFromPopup(DWORD pid, HWND popup, int formatTab, const std::string& path)
{
    PostMessageA(popup, WM_COMMAND, kTickExportCommand, 0);
    HWND dialog = WaitForProcessWindow(pid, "#32770", 20000, "数据导出");
    if (dialog == nullptr) return false;
    HWND tabs = GetDlgItem(dialog, IDC_EXPORT_TABS);
    // One key at a time: the next only once the last one has moved the tab.
    LRESULT keyedAt = -2;
    if (!PumpUntil(
            [&] {
                const LRESULT at = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
                if (at == formatTab) return true;
                if (at != keyedAt) PostMessageA(tabs, WM_KEYDOWN, at < formatTab ? VK_RIGHT : VK_LEFT, 1);
                keyedAt = at;
                return false;
            },
            10000))
        return false;
    PumpFor(200);
    SendMessageA(GetDlgItem(dialog, IDC_EXPORT_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!PumpUntil([&] { return !IsWindow(dialog); }, 10000)) return false;
    HWND box = nullptr;
    if (!PumpUntil([&] { return (box = FindProcessWindow(pid, BoxSays, "导出成功,是否打开此文件?")) != nullptr; },
                   20000))
        return false;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return PumpUntil([&] { return !IsWindow(box); }, 10000);
}

}  // namespace

// The K-line page of the composite view in the client: the data window follows the chart's cursor, Enter opens
// the popup of the day under the cursor, PageUp steps it through the chart to the day before (the view once
// answered message 5097 with 0: it lost its focused K-line unit whenever it built a page), and both exports
// write their files.
TEST(ChartToolsClient, TheKLinePagesDataWindowAndTickDetailPopup)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 150500;
    ASSERT_TRUE(online.Make("chart_tools_client_kline", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nFxtShowInfoDlg=1\r\n");

    Client client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return ActiveChildOf(mdi) != nullptr; }, 60000)) << "no first view";

    // The K-line page; the cursor key puts the chart's cursor on its newest bar once the bars came, and the
    // data window opens beside the chart with that bar's figures.
    PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
    HWND view = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            HWND child = ActiveChildOf(mdi);
            return child != nullptr && WideText(child).rfind("组合图-", 0) == 0 &&
                   (view = GetDlgItem(child, 0xE900)) != nullptr;
        },
        30000))
        << "4330 opened no composite view";
    HWND dataWindow = nullptr;
    const bool opened = PumpUntil(
        [&] {
            dataWindow = FindProcessWindow(pid, IsDataWindow, "");
            if (dataWindow != nullptr && !DataWindowText(dataWindow, IDC_DW_TIME).empty()) return true;
            PostKey(view, VK_LEFT);
            PumpFor(500);
            return false;
        },
        90000);
    if (!opened) CaptureWindow(frame, "chart_tools_client_kline_failed");
    ASSERT_TRUE(opened) << "no data window with a bar: the chart's bars did not come";
    const std::string newest = DataWindowText(dataWindow, IDC_DW_TIME);
    EXPECT_FALSE(DataWindowText(dataWindow, IDC_DW_CLOSE).empty());
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(500);
    CaptureWindow(frame, "chart_tools_client_data_window_chart");

    // Three bars to the left: the data window follows the cursor to an older bar.
    for (int i = 0; i < 3; ++i) PostKey(view, VK_LEFT);
    ASSERT_TRUE(PumpUntil([&] { return DataWindowText(dataWindow, IDC_DW_TIME) != newest; }, 20000))
        << "the data window stayed on " << newest;
    PumpFor(1000);  // all three keys taken
    const std::string older = DataWindowText(dataWindow, IDC_DW_TIME);
    Picture(dataWindow, "chart_tools_client_data_window");

    // Enter: the tick-detail popup of the day under the cursor, in its first mode (分笔).
    PostKey(view, VK_RETURN);
    HWND popup = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] { return (popup = FindProcessWindow(pid, CaptionHolds, "PageUp/PageDown:前后日")) != nullptr; }, 30000))
        << "Enter opened no tick-detail popup";
    const int day = CaptionDate(WideText(popup));
    EXPECT_GT(day, 19900101) << WideText(popup);
    HWND tabs = GetDlgItem(popup, 196);
    ASSERT_NE(tabs, nullptr) << "the popup has no tab strip";
    // The day under the cursor, the one the data window shows ("2024/06/04/二").
    int y = 0, m = 0, d = 0;
    ASSERT_EQ(std::sscanf(older.c_str(), "%d/%d/%d", &y, &m, &d), 3) << older;
    EXPECT_EQ(day, y * 10000 + m * 100 + d) << WideText(popup);
    PumpFor(2000);
    Picture(popup, "chart_tools_client_tick_popup");

    // PageUp: the chart steps its cursor to the previous day, the popup follows.
    PostMessageA(popup, WM_KEYDOWN, VK_PRIOR, 1);
    PostMessageA(popup, WM_KEYUP, VK_PRIOR, 0xC0000001);
    int previous = 0;
    ASSERT_TRUE(PumpUntil([&] { return (previous = CaptionDate(WideText(popup))) != day; }, 20000))
        << "PageUp left the popup on " << day;
    EXPECT_LT(previous, day);
    PumpFor(2000);
    Picture(popup, "chart_tools_client_tick_popup_previous");

    // 数据导出: the trades as text (分笔), then the client area as a picture.
    const std::string text = online.home + "tick_export.txt";
    const std::string picture = online.home + "tick_export.bmp";
    ASSERT_TRUE(ExportFromPopup(pid, popup, 0, text)) << "the text export did not finish";
    EXPECT_GT(ReadText(text).size(), 0u) << "no text written";
    ASSERT_TRUE(ExportFromPopup(pid, popup, 2, picture)) << "the picture export did not finish";
    const std::string bitmap = ReadText(picture);
    EXPECT_GT(bitmap.size(), 1000u);
    EXPECT_EQ(bitmap.substr(0, 2), "BM");

    PostMessageA(popup, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup); }, 20000));

    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
