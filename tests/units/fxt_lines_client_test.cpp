// The K-line chart's drawn lines in the running client, online against the stand-in quote host, driven by
// the mouse as a user draws: on the composite view's K-line page a segment, a price channel and a text note
// are placed, the segment is dragged and the channel deleted; a segment drawn on the 30-minute chart does
// not show on the daily chart; one more segment is drawn in a custom layout's K-line unit. After the client
// ended, "Line.dat" equals the golden file tests/units/fixtures/kline_lines.dat.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "res/analysis_tools_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCompositeKLinePage = 4330;  // the composite view on its K-line page
constexpr UINT kFirstLayout = 660;          // the first custom layout of the list
constexpr UINT kToolSegment = 4106;
constexpr UINT kToolNote = 4118;
constexpr UINT kToolChannel = 4123;
constexpr UINT kToolDelete = 4125;
constexpr UINT kPeriod30Minutes = 4203;
constexpr UINT kDayPeriodCommand = 4206;
constexpr size_t kLineRecordBytes = 298;
// The falling bars' colours: the default scheme's, and the one the online client's home shows.
constexpr COLORREF kFallingColours[] = {RGB(84, 255, 255), RGB(0, 255, 255)};
// The drawn lines' colour (画线工具画线): the default scheme's, and the one the online client's home shows.
constexpr COLORREF kLineColours[] = {RGB(255, 255, 255), RGB(255, 255, 0)};

// A layout of one K-line unit (three panes, day period) and a quote panel on its right.
const char kLinesLayout[] =
    "[DEAFULTGP]\r\nName=lines\r\nUnitNum=2\r\nCmdNum=8\r\nGPSetCode_Code1=0_083518\r\n"
    "[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=0\r\nSplitRatio=100\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\nFXPeriod=4\r\nWndNum=3\r\n"
    "[STEP1]\r\nSplitWhich=0\r\nUnitType=HQ_UNIT\r\nUnitStyle=ZST_BIG\r\nHowToSplit=-1\r\nSplitRatio=30\r\n"
    "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\n";

std::string FixturePath(const char* name)
{
    std::string path = ZEXW_SOURCE_ROOT "/tests/units/";
    path = (path[0] == '/' ? "Z:" : "") + path + "fixtures/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

void WriteCopy(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

HWND ActiveChild(HWND mdi)
{
    DWORD_PTR active = 0;
    SendMessageTimeoutA(mdi, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &active);
    return reinterpret_cast<HWND>(active);
}

std::string Caption(HWND window)
{
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Pixels left of x limit in the falling bars' colour: the chart has its bars on the screen (the panes'
// borders are drawn in the rising colour, so that one does not tell).
int BarPixels(HWND view, int limit)
{
    const ScreenPicture p = TakeScreenPicture(view);
    int count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width && x < limit; ++x) {
            const COLORREF c = p.At(x, y);
            count += c == kFallingColours[0] || c == kFallingColours[1];
        }
    return count;
}

// The share of the points of the middle of the segment a-b that have a pixel of the line colour within two
// pixels above or below: near 1 where the line is drawn.
double LineShare(const ScreenPicture& p, POINT a, POINT b)
{
    int hit = 0, seen = 0;
    for (int step = 20; step <= 80; ++step) {
        const int x = a.x + (b.x - a.x) * step / 100;
        const int y = a.y + (b.y - a.y) * step / 100;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy) {
            const COLORREF c = p.At(x, y + dy);
            found = c == kLineColours[0] || c == kLineColours[1];
        }
        hit += found;
        ++seen;
    }
    return static_cast<double>(hit) / seen;
}

bool Send(HWND window, UINT message, WPARAM w, LPARAM l)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, message, w, l, SMTO_NORMAL, ScaledDeadline(10000), &result) != 0;
}

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

// The screen's pointer put at p of the view.
void PointerAt(HWND view, POINT p)
{
    POINT screen = p;
    ClientToScreen(view, &screen);
    SetCursorPos(screen.x, screen.y);
}

// A press at a, the pointer moved to b in four steps, a release at b.
void Drag(HWND view, POINT a, POINT b)
{
    Send(view, WM_MOUSEMOVE, 0, At(a));
    Send(view, WM_LBUTTONDOWN, MK_LBUTTON, At(a));
    for (int step = 1; step <= 4; ++step) {
        const POINT m = {a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4};
        Send(view, WM_MOUSEMOVE, MK_LBUTTON, At(m));
    }
    Send(view, WM_LBUTTONUP, 0, At(b));
}

void Click(HWND view, POINT a)
{
    Send(view, WM_MOUSEMOVE, 0, At(a));
    Send(view, WM_LBUTTONDOWN, MK_LBUTTON, At(a));
    Send(view, WM_LBUTTONUP, 0, At(a));
}

// A point of the view at per-mille fractions of its client area.
POINT Place(HWND view, int xPerMille, int yPerMille)
{
    RECT r = {};
    GetClientRect(view, &r);
    return POINT{r.right * xPerMille / 1000, r.bottom * yPerMille / 1000};
}

// The bar requests (1324, 1325) the host has seen.
size_t BarRequests(quotehost::CQuoteHost& host)
{
    size_t n = 0;
    for (uint16_t code : host.SeenCodes()) n += code == 1324 || code == 1325;
    return n;
}

// Pixels left of x limit that differ between two pictures (over the part both cover).
int DifferingPixels(const ScreenPicture& a, const ScreenPicture& b, int limit)
{
    int count = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min({a.width, b.width, limit}); ++x) count += a.At(x, y) != b.At(x, y);
    return count;
}

// The chart left of chartRightPerMille shows bars and, when `before` is given, is another picture than that
// one (the screen shows the window's drawing only some time after it was made; a view that replaces another
// shows the old one's bars at first).
bool ChartShown(HWND view, int chartRightPerMille, const ScreenPicture* before)
{
    const ScreenPicture now = TakeScreenPicture(view);
    const int limit = now.width * chartRightPerMille / 1000;
    if (BarPixels(view, limit) <= 200) return false;
    return before == nullptr || DifferingPixels(now, *before, limit) > limit * now.height / 20;
}

// The view of the active child once its caption starts with head and its chart shows bars.
HWND WaitForChart(HWND mdi, const char* head, int chartRightPerMille, const ScreenPicture* before = nullptr)
{
    HWND view = nullptr;
    const bool shown = PumpUntil(
        [&] {
            HWND child = ActiveChild(mdi);
            if (child == nullptr || Caption(child).rfind(head, 0) != 0) return false;
            view = GetDlgItem(child, 0xE900);  // the child frame's view
            return view != nullptr && ChartShown(view, chartRightPerMille, before);
        },
        90000);
    return shown ? view : nullptr;
}

void Key(HWND view, UINT key)
{
    Send(view, WM_KEYDOWN, key, 1);
    Send(view, WM_KEYUP, key, 1);
}

// The chart zoomed in as far as it goes (8 slots, whatever it showed after its load) and out again four steps
// (13, 23, 43, 63): the newest 60 bars, the same in every run, so the placed points fall on the same bars and
// values every time.
void SettleZoom(HWND view)
{
    for (int i = 0; i < 12; ++i) Key(view, VK_UP);
    for (int i = 0; i < 4; ++i) Key(view, VK_DOWN);
}

// The screen shows the line a-b (shown) or no longer shows it.
bool WaitForLine(HWND view, POINT a, POINT b, bool shown)
{
    return PumpUntil(
        [&] {
            const double share = LineShare(TakeScreenPicture(view), a, b);
            return shown ? share > 0.8 : share < 0.5;
        },
        30000);
}

// One record of Line.dat in words, for a failure's message.
std::string DescribeLine(const std::vector<uint8_t>& file, size_t record)
{
    const uint8_t* r = file.data() + record * kLineRecordBytes;
    int16_t period = 0;
    int32_t tool = 0, date1 = 0, date2 = 0, date3 = 0;
    float price1 = 0, price2 = 0, slope = 0;
    std::memcpy(&period, r + 19, 2);
    std::memcpy(&tool, r + 21, 4);
    std::memcpy(&date1, r + 25, 4);
    std::memcpy(&price1, r + 29, 4);
    std::memcpy(&slope, r + 33, 4);
    std::memcpy(&date2, r + 37, 4);
    std::memcpy(&price2, r + 41, 4);
    std::memcpy(&date3, r + 45, 4);
    char text[200];
    std::snprintf(text, sizeof text, "%.8s/%.9s period %d tool %d: %d %.4f, %d %.4f, %d; slope %g", r + 1, r + 9,
                  period, tool, date1, price1, date2, price2, date3, slope);
    return text;
}

// The chart's data window (数据窗口) of the process, null while there is none.
HWND DataWindowOf(DWORD pid) { return FindProcessWindow(pid, WindowIs::OfClass("").With(IDC_DW_CAPITAL)); }

std::string FieldText(HWND window, int id)
{
    wchar_t wide[64] = L"";
    GetWindowTextW(GetDlgItem(window, id), wide, 64);
    char text[128] = "";
    WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

std::string Price(float value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The day chart is ready for lines: its newest bar has taken the host's quote of its stock, and the screen's
// pointer lies inside its pane. The chart follows the stock's live quote whenever it is read again (on the view's
// timer, or when a push comes): its newest bar takes the quote's open, high, low and last price, and the price
// axis can move with it. A line placed before that was saved with other prices than one placed after it, so the
// lines are placed only once the bar has the quote, which no later refresh changes (the host's market stands
// still at 15:00). The keys' cursor is put on the newest bar and the data window shows its prices until they are
// the quote's; Escape takes cursor and window away again.
//
// The screen's pointer is not idle meanwhile. The first key moves it 20 pixels down, and a move the chart hears
// trades the keys' cursor for the mouse's cross at the bar under the pointer: the pointer is parked off the view
// at the screen's corner first. Then it is put inside the chart's pane, where the lines will be drawn: while a
// line is drawn the chart keeps the pointer in the pane (ClipCursor), which moves a pointer lying outside into
// the pane's corner, and the move reported then could come between a drag's last move and its release, whose
// place is the line's end (in one loaded run the layout's segment ended at its pane's top left). That move of
// the pointer into the pane is awaited too: the data window then shows the bar under it.
// False, with what was seen in *seen, when the bar did not take the quote or the pointer's move was not heard in
// time.
bool ChartReadyForLines(DWORD pid, HWND view, quotehost::CQuoteHost& host, int market, const char* code,
                        std::string* seen)
{
    const STOCKRECORD* stock = host.FindStock(market, code, 6);
    quotehost::StockDay day;
    if (stock == nullptr || !quotehost::BuildStockDay(host, market, code, &day)) {
        *seen = std::string("no host stock ") + code;
        return false;
    }
    const QUOTERECORD quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host.GetSwitches()));
    const std::string want = Price(quote.high, stock->decimals) + " " + Price(quote.low, stock->decimals) + " " +
                             Price(quote.last, stock->decimals);
    char date[16];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", host.Options().dataDate / 10000,
                  host.Options().dataDate / 100 % 100, host.Options().dataDate % 100);
    auto shownTime = [&] {
        HWND window = DataWindowOf(pid);
        return window != nullptr ? FieldText(window, IDC_DW_TIME) : std::string();
    };
    SetCursorPos(0, 0);
    Key(view, VK_LEFT);
    const bool took = PumpUntil(
        [&] {
            HWND window = DataWindowOf(pid);
            if (window == nullptr) return false;
            const std::string time = FieldText(window, IDC_DW_TIME);
            *seen = time + ": " + FieldText(window, IDC_DW_HIGH) + " " + FieldText(window, IDC_DW_LOW) + " " +
                    FieldText(window, IDC_DW_CLOSE);
            return time.rfind(date, 0) == 0 && *seen == time + ": " + want;
        },
        60000);
    if (!took) *seen = (DataWindowOf(pid) != nullptr ? *seen : "no data window") + ", the quote's " + want;
    bool inPane = false;
    if (took) {
        // The pointer moves within the pane as a user's hand does, a pixel to and fro, until the chart heard a
        // move (a single warp of the pointer can go unreported to a busy client).
        const POINT inside = Place(view, 500, 300);
        int moves = 0;
        inPane = PumpUntil(
            [&] {
                PointerAt(view, POINT{inside.x + (moves++ & 1), inside.y});
                const std::string time = shownTime();
                return !time.empty() && time.rfind(date, 0) != 0;
            },
            30000);
        if (!inPane) *seen = "the pointer's move into the pane was not heard: " + shownTime();
    }
    Key(view, VK_ESCAPE);
    return PumpUntil([&] { return DataWindowOf(pid) == nullptr; }, 10000) && took && inPane;
}

// The dialog of the process with the caption, null when none came in time.
HWND WaitForDialog(DWORD pid, const char* caption) { return WaitForProcessWindow(pid, "#32770", 30000, caption); }

}  // namespace

// The chart loads in the running client: the composite view's K-line page shows its bars while the view's
// quote pushes go on (a push once took the view a new tag, and the bars' answer that came after it was
// dropped). Then a custom layout with a K-line unit is opened; its bars are checked by the next test.
// The page is opened while the quote grid's page refresh may wait parked behind one in flight (one run in two
// or three here): the grid's answer then comes to the composite view, which lets the parked request go, and
// the chart makes its ignored load at the next refresh tick (it once stayed without bars for good).
TEST(KLineLinesInTheClient, TheCompositeKLinePageShowsItsBars)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("kline_bars_client", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    CreateDirectoryA((online.user + "PAD").c_str(), nullptr);
    WriteText(online.user + "PAD\\lines.sp", kLinesLayout);

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000)) << "no first view";

    PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
    HWND page = WaitForChart(mdi, "组合图-", 700);
    if (page == nullptr) CaptureWindow(frame, "kline_bars_client_page");
    EXPECT_NE(page, nullptr) << "the K-line page did not show its bars: " << Caption(ActiveChild(mdi))
                             << ", bar requests " << BarRequests(online.host);
    EXPECT_GE(BarRequests(online.host), 1u);

    PostMessageA(frame, WM_COMMAND, kFirstLayout, 0);
    ASSERT_TRUE(PumpUntil([&] { return Caption(ActiveChild(mdi)).rfind("定制版面-", 0) == 0; }, 30000));

    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

// A custom layout's K-line unit shows its bars in the running client: the stock its group names, 083518 of
// the host's table.
TEST(KLineLinesInTheClient, TheLayoutsKLineUnitShowsItsBars)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("kline_layout_client", quotehost::Switches())) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    CreateDirectoryA((online.user + "PAD").c_str(), nullptr);
    WriteText(online.user + "PAD\\lines.sp", kLinesLayout);
    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000)) << "no first view";
    PostMessageA(frame, WM_COMMAND, kFirstLayout, 0);
    HWND layout = WaitForChart(mdi, "定制版面-", 600);
    CaptureWindow(frame, "kline_bars_client_layout");
    EXPECT_NE(layout, nullptr) << "the layout's K-line unit did not show its bars: " << Caption(ActiveChild(mdi));
    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

// A user's drawing session with the mouse, as the window messages of the presses, moves and releases reach the
// view; the tools are chosen with the drawing toolbar's commands through the main window. Each chart is zoomed
// to the same 60 bars first (SettleZoom), so that the records are the same in every run.
//
// The golden file tests/units/fixtures/kline_lines.dat holds the four records the run leaves. Its fields were
// checked by hand against the places the run presses at (view 1232 x 951, the chart 1004 pixels wide with 63
// slots, 15.94 pixels a bar, the newest of the 60 bars in the last one), on the run's pictures
// (screens\kline_lines_client_*.bmp: the value labels' grid rows give the price at a row to a pixel) and the
// fixture market's calendar (weekdays without Jan 1, May 1-3 and Oct 1-7; day bars up to 20240607):
// - record 0, 两点线段 of 000887 on the day chart (STANDK, period 4), its ends moved to (224, 201) and
//   (594, 239): bars 14 and 37, i.e. 45 and 22 trading days before 20240607 = 20240402 and 20240508; prices
//   10.167 and 10.062 at those rows (grid 36.0 pixels per 0.10 from 10.60 at row 45 of the view); slope
//   (10.0619 - 10.1674) / 23 bars = -0.004587.
// - record 1, 文字注释 at (640, 114): bar 40 = 20240513, price 10.409; the text "突破" (GBK) from the text tool
//   dialog (添加文字) with the colour it offered, its last colour: the TxtColor default white 255,255,255;
//   flag 1, font size 8 (its last size: the TxtFontSize default), the text 22 pixels wide in the view's font
//   and 28 x 16 as drawn in Arial.
// - record 2, 两点线段 on the 30-minute chart (period 2) at (246, 247) and (616, 237): bars 15 and 38, i.e.
//   44 and 21 bars of eight a day before 20240607 15:00 = 05-31 11:30 and 06-05 11:00 (the date word: minute
//   of the day << 16 | month * 100 + day); prices 9.837 and 9.858 (48.0 pixels per 0.10 from 10.20 at row 73);
//   slope 0.0208 / 23 bars.
// - record 3, 两点线段 of 083518 (the layout's group stock, a three-decimal warrant) in the layout's chart,//   1189 pixels wide, at (123, 142) and (492, 171): bars 6 and 26 = 20240321 and 20240418; prices 1.2440 and
//   1.2303 (the labels 1.280 .. 1.140, one every 0.020, on rows 66, 108, .. 363 of the view: 21.2 pixels per
//   0.010, which give 1.2442 and 1.2305 at those rows, within a pixel); slope (1.2303 - 1.2440) / 20 bars =
//   -0.000684. Read on the picture kline_lines_client_layout.bmp (the view's origin at 42, 42 of the frame): the
//   newest bar spans the quote panel's low to its high 1.249 and closes at its last price 1.192, inside the range
//   of the labelled highest high 1.301 and lowest low 1.147.
// The price channel placed second and deleted by 删除画线 is not in the file; every other byte is zero.
// Before a line is placed both day charts have taken their stock's quote into their newest bar and the screen's
// pointer lies inside the chart's pane (ChartReadyForLines); without that the layout's segment was saved with
// other prices in some whole runs.
TEST(KLineLinesInTheClient, LinesPlacedDraggedAndDeletedWithTheMouseAreInLineDatAfterExit)
{
    OnlineHome online;
    ASSERT_TRUE(online.Make("kline_lines_client", quotehost::Switches())) << online.error;
    // The bar files too: the day chart may be served from them.
    fixture::Options withBars;
    withBars.writeBars = true;
    withBars.dayBars = 400;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(online.home, withBars, &error)) << error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    CreateDirectoryA((online.user + "PAD").c_str(), nullptr);
    WriteText(online.user + "PAD\\lines.sp", kLinesLayout);
    DeleteFileA((online.user + "Line.dat").c_str());

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    const DWORD pid = client.Id();
    HWND mdi = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000)) << "no first view";

    // The composite view's K-line page (the chart left of the side column).
    PostMessageA(frame, WM_COMMAND, kCompositeKLinePage, 0);
    HWND view = WaitForChart(mdi, "组合图-", 700);
    if (view == nullptr) CaptureWindow(frame, "kline_lines_client_no_bars");
    ASSERT_NE(view, nullptr) << "the K-line page did not show its bars: " << Caption(ActiveChild(mdi))
                             << ", bar requests " << BarRequests(online.host);
    SettleZoom(view);
    std::string seen;
    ASSERT_TRUE(ChartReadyForLines(pid, view, online.host, 0, "000887", &seen))
        << "the page's chart is not ready for lines: " << seen;
    EXPECT_TRUE(CaptureWindow(frame, "kline_lines_client_start"));

    // 两点线段: pressed at one end, released at the other.
    const POINT segA = Place(view, 150, 180), segB = Place(view, 450, 220);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kToolSegment, 0));
    Drag(view, segA, segB);
    // 价格通道线: two points by a drag, the third by a press.
    const POINT chanA = Place(view, 120, 330), chanB = Place(view, 400, 300), chanC = Place(view, 250, 400);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kToolChannel, 0));
    Drag(view, chanA, chanB);
    Click(view, chanC);
    // 文字注释: the release asks the text in the text tool dialog, which is modal: the release is posted.
    const POINT noteAt = Place(view, 520, 120);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kToolNote, 0));
    Send(view, WM_MOUSEMOVE, 0, At(noteAt));
    Send(view, WM_LBUTTONDOWN, MK_LBUTTON, At(noteAt));
    PostMessageA(view, WM_LBUTTONUP, 0, At(noteAt));
    HWND note = WaitForDialog(pid, "添加文字");
    if (note == nullptr) CaptureWindow(frame, "kline_lines_client_no_note");
    ASSERT_NE(note, nullptr) << "the text dialog did not open";
    HWND edit = GetDlgItem(note, 1383);  // the text; 1848 is the size
    ASSERT_NE(edit, nullptr);
    Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("突破"));
    PostMessageA(note, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(note); }, 30000));
    EXPECT_TRUE(WaitForLine(view, segA, segB, true)) << "the segment is not on the chart";
    EXPECT_TRUE(WaitForLine(view, chanA, chanB, true)) << "the channel is not on the chart";
    EXPECT_TRUE(CaptureWindow(frame, "kline_lines_client_placed"));

    // The segment dragged by its middle 40 pixels right and 30 down.
    const POINT segMiddle = {(segA.x + segB.x) / 2, (segA.y + segB.y) / 2};
    const POINT moveTo = {segMiddle.x + 40, segMiddle.y + 30};
    Drag(view, segMiddle, moveTo);
    const POINT movedA = {segA.x + 40, segA.y + 30}, movedB = {segB.x + 40, segB.y + 30};
    EXPECT_TRUE(WaitForLine(view, movedA, movedB, true)) << "the segment did not move";
    EXPECT_TRUE(WaitForLine(view, segA, segB, false)) << "the segment stayed where it was";

    // The channel's main line selected by a click on it and deleted (删除画线).
    const POINT chanMiddle = {(chanA.x + chanB.x) / 2, (chanA.y + chanB.y) / 2};
    Click(view, chanMiddle);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kToolDelete, 0));
    EXPECT_TRUE(WaitForLine(view, chanA, chanB, false)) << "the channel was not deleted";
    EXPECT_GT(LineShare(TakeScreenPicture(view), movedA, movedB), 0.8) << "the segment went with the channel";
    EXPECT_TRUE(CaptureWindow(frame, "kline_lines_client_day"));

    // A segment on the 30-minute chart is not on the daily chart.
    const ScreenPicture dayPicture = TakeScreenPicture(view);
    const POINT minA = Place(view, 200, 260), minB = Place(view, 500, 250);
    const double dayShareBefore = LineShare(dayPicture, minA, minB);
    const size_t asked = BarRequests(online.host);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kPeriod30Minutes, 0));
    ASSERT_TRUE(PumpUntil([&] { return BarRequests(online.host) > asked; }, 30000)) << "no 30-minute bars asked";
    ASSERT_TRUE(PumpUntil([&] { return ChartShown(view, 700, &dayPicture); }, 30000)) << "no 30-minute bars shown";
    SettleZoom(view);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kToolSegment, 0));
    Drag(view, minA, minB);
    EXPECT_TRUE(WaitForLine(view, minA, minB, true)) << "the 30-minute segment is not on the chart";
    EXPECT_TRUE(CaptureWindow(frame, "kline_lines_client_30min"));
    const ScreenPicture minutePicture = TakeScreenPicture(view);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kDayPeriodCommand, 0));
    ASSERT_TRUE(PumpUntil([&] { return ChartShown(view, 700, &minutePicture); }, 30000))
        << "the daily chart did not come back";
    SettleZoom(view);
    EXPECT_TRUE(WaitForLine(view, movedA, movedB, true)) << "the daily chart came back without its segment";
    const double dayShareAfter = LineShare(TakeScreenPicture(view), minA, minB);
    EXPECT_LE(dayShareAfter, dayShareBefore + 0.05) << "the 30-minute segment shows on the daily chart";
    EXPECT_LT(dayShareAfter, 0.5);

    // The custom layout: a segment in its K-line unit.
    const ScreenPicture compositePicture = TakeScreenPicture(view);
    PostMessageA(frame, WM_COMMAND, kFirstLayout, 0);
    HWND layout = WaitForChart(mdi, "定制版面-", 600, &compositePicture);
    ASSERT_NE(layout, nullptr) << "the layout did not show its chart: " << Caption(ActiveChild(mdi));
    SettleZoom(layout);
    ASSERT_TRUE(ChartReadyForLines(pid, layout, online.host, 0, "083518", &seen))
        << "the layout's chart is not ready for lines: " << seen;
    const POINT layA = Place(layout, 100, 150), layB = Place(layout, 400, 180);
    ASSERT_TRUE(Send(frame, WM_COMMAND, kToolSegment, 0));
    Drag(layout, layA, layB);
    EXPECT_TRUE(WaitForLine(layout, layA, layB, true)) << "the layout's segment is not on its chart";
    EXPECT_TRUE(CaptureWindow(frame, "kline_lines_client_layout"));

    DWORD code = 1;
    EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
    online.host.Stop();
    WSACleanup();

    // The segment (dragged), the note, the 30-minute segment and the layout's segment, in drawing order.
    const std::vector<uint8_t> saved = ReadBytes(online.user + "Line.dat");
    WriteCopy(ScreensFolder() + "kline_lines_client.dat", saved);
    ASSERT_EQ(saved.size(), 4 * kLineRecordBytes);
    auto tool = [&](size_t record) {
        int32_t t = 0;
        std::memcpy(&t, saved.data() + record * kLineRecordBytes + 21, 4);
        return t;
    };
    EXPECT_EQ(static_cast<int32_t>(kToolSegment), tool(0));
    EXPECT_EQ(static_cast<int32_t>(kToolNote), tool(1));
    EXPECT_EQ(static_cast<int32_t>(kToolSegment), tool(2));
    EXPECT_EQ(static_cast<int32_t>(kToolSegment), tool(3));
    EXPECT_EQ(0, std::memcmp(saved.data() + kLineRecordBytes + 37, "突破", 5));
    const std::vector<uint8_t> golden = ReadBytes(FixturePath("kline_lines.dat"));
    ASSERT_EQ(golden.size(), saved.size()) << "the golden file";
    for (size_t record = 0; record < saved.size() / kLineRecordBytes; ++record) {
        const auto from = static_cast<std::ptrdiff_t>(record * kLineRecordBytes);
        EXPECT_TRUE(std::equal(saved.begin() + from,
                               saved.begin() + from + static_cast<std::ptrdiff_t>(kLineRecordBytes),
                               golden.begin() + from))
            << "record " << record
            << " differs from the golden file (the run's copy: screens\\kline_lines_client.dat)\n"
            << "  run:    " << DescribeLine(saved, record) << "\n  golden: " << DescribeLine(golden, record);
    }
    fixture::RemoveFolder(online.home);
}
