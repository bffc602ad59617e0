// The K-line chart in the running client, online against the stand-in quote host. On the composite view's
// K-line page the Down key zooms out until the host's history ends, asking every older batch once, and
// after each indicator command the exported indicator values equal the formula engine's own run on the
// exported bars; the cross cursor shows a bar's figures in its tip. As the host's trading minutes go by,
// the newest day bar follows the host's quote on the page and in a custom layout (read in the data window
// the layout's keys opened), and so does the 5-minute chart, which opens a new bar when the client's clock
// passes a five-minute boundary. Pictures: screens\kline_zoom_client_*.bmp, kline_live_client_*.bmp.
//
// The client learns the host's time of day at its login only; its clock then runs with the computer's. The
// test answers the login with a time of its choosing and knows the client's clock from then on; the host's
// market minute is stepped by the test, and only the five-minute boundary is waited for on the clock.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/outside_data.h"
#include "core/stock_class.h"
#include "libs/ZCalc/calc_interface.h"
#include "res/analysis_dialogs_res.h"
#include "res/analysis_tools_res.h"
#include "res/tool_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/market_fixture.h"

namespace {

constexpr UINT kCompositeKLinePage = 4330;  // the composite view on its K-line page
constexpr UINT kFirstLayout = 660;          // the first custom layout of the list
constexpr UINT kPeriodFiveMinutes = 4201;
constexpr UINT kDayPeriodCommand = 4206;
constexpr UINT kExportCommand = 33233;  // 数据导出
constexpr UINT kChooseTradingSystem = 33035;
constexpr UINT kRemoveSignals = 33038;  // 删除指示
constexpr UINT kCommonIndicatorKdj = 33996 + 15;
constexpr UINT kFourPanes = 4064;
constexpr uint16_t kServerInfoCode = 13;
constexpr int kHostDayBars =
    2500 + 1;  // the host's day bars of every stock: the fixture's 2,500 stored days and the live day
// The falling bars' colours: the default scheme's, and the one the online client's home shows.
constexpr COLORREF kFallingColours[] = {RGB(84, 255, 255), RGB(0, 255, 255)};

// A layout of one K-line unit of the given stock (three panes, day period) and a quote panel on its right.
std::string LiveLayout(int market, const char* code)
{
    return std::string("[DEAFULTGP]\r\nName=live\r\nUnitNum=2\r\nCmdNum=8\r\nGPSetCode_Code1=") +
           std::to_string(market) + "_" + code +
           "\r\n[STEP0]\r\nSplitWhich=-1\r\nUnitType=FXT_UNIT\r\nUnitStyle=FXT_BIG\r\nHowToSplit=0\r\nSplitRatio="
           "100\r\n"
           "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\nFXPeriod=4\r\nWndNum="
           "3\r\n"
           "[STEP1]\r\nSplitWhich=0\r\nUnitType=HQ_UNIT\r\nUnitStyle=ZST_BIG\r\nHowToSplit=-1\r\nSplitRatio=30\r\n"
           "ShowGpNo=1\r\nIsContrallUnit=0\r\nIsLocked=0\r\nFixed_Width=0\r\nFixed_Height=0\r\n";
}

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

HWND ActiveChild(HWND mdi)
{
    DWORD_PTR active = 0;
    SendMessageTimeoutA(mdi, WM_MDIGETACTIVE, 0, 0, SMTO_NORMAL, ScaledDeadline(5000), &active);
    return reinterpret_cast<HWND>(active);
}

bool Send(HWND window, UINT message, WPARAM w, LPARAM l)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(window, message, w, l, SMTO_NORMAL, ScaledDeadline(10000), &result) != 0;
}

// A key pressed and released on the view, as the keyboard gives it.
void Key(HWND view, WPARAM key)
{
    Send(view, WM_KEYDOWN, key, 1);
    Send(view, WM_KEYUP, key, 0xC0000001);
}

// The keys' cursor on the newest bar shown: Left puts it on (or one bar left, and clears the edge counts),
// End then on the last bar shown.
void CursorOnTheNewestBar(HWND view)
{
    Key(view, VK_LEFT);
    Key(view, VK_END);
}

// A point of the view at per-mille fractions of its client area.
POINT Place(HWND view, int xPerMille, int yPerMille)
{
    RECT r = {};
    GetClientRect(view, &r);
    return POINT{r.right * xPerMille / 1000, r.bottom * yPerMille / 1000};
}

// Pixels left of x limit in the falling bars' colour: the chart has its bars on the screen.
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

// The view of the active child once its caption starts with head and its chart shows bars.
HWND WaitForChart(HWND mdi, const char* head, int chartRightPerMille)
{
    HWND view = nullptr;
    const bool shown = PumpUntil(
        [&] {
            HWND child = ActiveChild(mdi);
            if (child == nullptr || WideText(child).rfind(head, 0) != 0) return false;
            view = GetDlgItem(child, 0xE900);  // the child frame's view
            if (view == nullptr) return false;
            RECT r = {};
            GetClientRect(view, &r);
            return BarPixels(view, r.right * chartRightPerMille / 1000) > 200;
        },
        90000);
    return shown ? view : nullptr;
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

bool CaptionIs(HWND window, const std::string& caption) { return WideText(window) == caption; }
bool IsTip(HWND window, const std::string&)
{
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    return std::string(cls) == TOOLTIPS_CLASSA;
}

// The captions of the process's visible top-level windows, for a failure's message.
std::string ProcessWindows(DWORD pid)
{
    struct Seen {
        DWORD pid;
        std::string list;
    } seen{pid, ""};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Seen*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            char cls[64] = "";
            GetClassNameA(window, cls, sizeof cls);
            if (owner == s->pid && IsWindowVisible(window))
                s->list += std::string("[") + cls + " " + WideText(window) + "] ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen.list;
}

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

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = line.find(separator); at != std::string::npos; at = line.find(separator, from)) {
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    if (from < line.size()) fields.push_back(line.substr(from));
    return fields;
}

// The text file the K-line page exports: the stock in its title, the heads of the K-line columns and of
// each indicator line ("NAME.LINE"), and a row a bar.
struct ChartExport {
    std::string code;
    std::vector<std::string> indicatorHeads;
    struct Row {
        std::string time;
        float open = 0, high = 0, low = 0, close = 0;
        uint32_t volume = 0;
        std::vector<std::string> values;  // the indicator fields, " " for no value
    };
    std::vector<Row> rows;
};

bool ParseExport(const std::string& text, ChartExport* out)
{
    std::vector<std::string> lines;
    for (const std::string& line : Split(text, '\n')) {
        const std::string l = line.size() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
        if (!Trim(l).empty()) lines.push_back(l);
    }
    if (lines.size() < 2) return false;
    const size_t open = lines[0].rfind('('), close = lines[0].rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    out->code = lines[0].substr(open + 1, close - open - 1);
    const std::vector<std::string> heads = Split(lines[1], '\t');
    if (heads.size() < 6) return false;
    out->indicatorHeads.clear();
    for (size_t i = 6; i < heads.size(); ++i)
        if (!Trim(heads[i]).empty()) out->indicatorHeads.push_back(Trim(heads[i]));
    out->rows.clear();
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = Split(lines[i], '\t');
        if (f.size() < 6) return false;
        ChartExport::Row row;
        row.time = Trim(f[0]);
        row.open = std::strtof(f[1].c_str(), nullptr);
        row.high = std::strtof(f[2].c_str(), nullptr);
        row.low = std::strtof(f[3].c_str(), nullptr);
        row.close = std::strtof(f[4].c_str(), nullptr);
        row.volume = static_cast<uint32_t>(std::strtoul(f[5].c_str(), nullptr, 10));
        for (size_t k = 6; k < f.size(); ++k) row.values.push_back(f[k]);
        out->rows.push_back(row);
    }
    return !out->rows.empty();  // a chart between loads exports no bars
}

// Every data window of the process with its time and close, for a failure's message.
std::string DataWindows(DWORD pid)
{
    struct Seen {
        DWORD pid;
        std::string list;
    } seen{pid, ""};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Seen*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid && GetDlgItem(window, IDC_DW_CAPITAL) != nullptr)
                s->list += std::string("[") + (IsWindowVisible(window) ? "shown " : "hidden ") +
                           DataWindowText(window, IDC_DW_TIME) + " " + DataWindowText(window, IDC_DW_CLOSE) + "] ";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    return seen.list;
}

bool HasHead(const ChartExport& e, const std::string& head)
{
    return std::find(e.indicatorHeads.begin(), e.indicatorHeads.end(), head) != e.indicatorHeads.end();
}

ChartExport::Row Newest(const ChartExport& e) { return e.rows.empty() ? ChartExport::Row() : e.rows.back(); }

// The minute of day of a minute-period row's time ("06/07-10:35").
int RowMinute(const ChartExport::Row& row)
{
    const size_t dash = row.time.find('-');
    if (dash == std::string::npos) return -1;
    return std::atoi(row.time.c_str() + dash + 1) * 60 + std::atoi(row.time.c_str() + dash + 4);
}

// Every indicator line of the export against the formula engine run on the exported bars (the client's
// engine run on its bars, which the rows carry to three decimals); "" when all agree, else what differs.
std::string IndicatorsAgainstTheEngine(CalcInterface& calc, const ChartExport& e, int market, int period)
{
    if (e.rows.empty()) return "no rows";
    const int n = static_cast<int>(e.rows.size());
    std::vector<BARRECORD> bars(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const ChartExport::Row& r = e.rows[static_cast<size_t>(i)];
        BARRECORD& b = bars[static_cast<size_t>(i)];
        b = BARRECORD();
        int y = 0, m = 0, d = 0, h = 0, mi = 0;
        if (period == 4 && std::sscanf(r.time.c_str(), "%d/%d/%d", &y, &m, &d) == 3) {
            b.date = y * 10000 + m * 100 + d;
        } else if (std::sscanf(r.time.c_str(), "%d/%d-%d:%d", &m, &d, &h, &mi) == 4) {
            b.time.monthDay = static_cast<int16_t>(m * 100 + d);
            b.time.minute = static_cast<int16_t>(h * 60 + mi);
        }
        b.open = r.open;
        b.high = r.high;
        b.low = r.low;
        b.close = r.close;
        b.volume = r.volume;
    }
    std::vector<CALCBAR> input(static_cast<size_t>(n));
    if (ConvertToOutsideRecords(e.code.c_str(), market, period, bars.data(), input.data(), n, tag_NTime{}, 0) != 1)
        return "the bars were not converted";
    if (calc.InputData(e.code.c_str(), market, period, input.data(), n, 0, 0) != n) return "the engine took no bars";
    std::string differs;
    size_t column = 0;
    while (column < e.indicatorHeads.size()) {
        const std::string& head = e.indicatorHeads[column];
        const std::string name = Trim(head.substr(0, head.find('.')));
        const int formula = calc.GetIndexNo(CALC_INDICATOR, name.c_str());
        const tag_INDEXINFO* info = formula >= 0 ? calc.GetIndexInfo(CALC_INDICATOR, formula) : nullptr;
        if (info == nullptr || info->lineCount == 0) return "no formula " + name;
        float* outputs[CALC_MAX_LINES] = {};
        for (int k = 0; k < CALC_MAX_LINES; ++k) outputs[k] = calc.Allocfloat(static_cast<uint16_t>(n));
        const int ran = calc.Calc(CALC_INDICATOR, formula, outputs);
        for (int k = 0; k < info->lineCount && ran == 0; ++k, ++column) {
            int wrong = 0, first = -1;
            for (int b = 0; b < n; ++b) {
                const std::vector<std::string>& values = e.rows[static_cast<size_t>(b)].values;
                const std::string field = column < values.size() ? Trim(values[column]) : std::string("?");
                const float own = outputs[k][b];
                bool same;
                if (IsCalcNoData(own)) {
                    same = field.empty();
                } else {
                    const double shown = std::strtod(field.c_str(), nullptr);
                    same = !field.empty() && std::fabs(shown - own) <= 0.0011 + 2e-6 * std::fabs(own);
                }
                if (!same && wrong++ == 0) first = b;
            }
            if (wrong > 0) {
                char note[160];
                std::snprintf(note, sizeof note, "%s: %d of %d bars differ, first at %d (%s); ", head.c_str(), wrong, n,
                              first, e.rows[static_cast<size_t>(first)].time.c_str());
                differs += note;
            }
        }
        for (int k = 0; k < CALC_MAX_LINES; ++k) calc.Freefloat(outputs[k]);
        if (ran != 0) return "the engine refused " + name;
    }
    return differs;
}

// The host's bar requests (1324, 1325) as they came: the period, the first bar asked (0 the newest) and
// how many.
struct BarAsk {
    int period, start, count;
};

class BarAsks {
public:
    void Watch(quotehost::CQuoteHost& host)
    {
        for (uint16_t code : {uint16_t(1324), uint16_t(1325)}) {
            quotehost::RequestHandler original = host.HandlerOf(code);
            host.SetHandler(code, [this, original](quotehost::CQuoteHost& h, const quotehost::Request& r,
                                                   std::vector<uint8_t>* body) {
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    m_asks.push_back(BarAsk{quotehost::RequestU16(r, 10), quotehost::RequestU16(r, 14),
                                            quotehost::RequestU16(r, 16)});
                }
                const bool answered = original(h, r, body);
                ++m_answered;
                return answered;
            });
        }
    }
    std::vector<BarAsk> Seen()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_asks;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_asks.size();
    }
    size_t Answered() const { return m_answered; }
    std::string Text()
    {
        std::string text;
        for (const BarAsk& a : Seen())
            text += std::to_string(a.period) + ":" + std::to_string(a.start) + "+" + std::to_string(a.count) + " ";
        return text;
    }

private:
    std::mutex m_lock;
    std::vector<BarAsk> m_asks;
    std::atomic<size_t> m_answered{0};
};

// The client run: an online home, the client logged in as a guest, its main frame and MDI client.
struct ClientRun {
    OnlineHome online;
    ClientProcess client;
    DWORD pid = 0;
    HWND frame = nullptr, mdi = nullptr;
    std::string error;

    bool Start(const char* name, const quotehost::Switches& switches, const std::string& layout,
               const std::function<void()>& beforeLogin = nullptr)
    {
        if (!online.Make(name, switches)) return Fail(online.error);
        WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nFxtShowInfoDlg=1\r\n");
        CreateDirectoryA((online.user + "PAD").c_str(), nullptr);
        if (!layout.empty()) WriteText(online.user + "PAD\\live.sp", layout);
        if (beforeLogin) beforeLogin();
        std::string failure;
        frame = LogIn(client, online.home, &failure);
        pid = client.Id();
        if (frame == nullptr) return Fail(failure);
        if (!PumpUntil([&] { return (mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr)) != nullptr; }, 30000))
            return Fail("no MDI client");
        if (!PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000)) return Fail("no first view");
        return true;
    }
    bool Fail(const std::string& why)
    {
        error = why;
        return false;
    }
    void Finish()
    {
        DWORD code = 1;
        if (frame != nullptr) {
            EXPECT_TRUE(CloseAnsweringBoxes(client, frame, &code));
        }
        online.host.Stop();
        WSACleanup();
        fixture::RemoveFolder(online.home);
    }

    // 数据导出 of the composite view as text into the home; the question afterwards is answered with
    // Cancel (the file is not opened). False when a step did not come.
    bool Export(HWND view, ChartExport* out)
    {
        const std::string path = online.home + "kline_export.txt";
        DeleteFileA(path.c_str());
        PostMessageA(view, WM_COMMAND, kExportCommand, 0);
        HWND dialog = WaitForProcessWindow(pid, "#32770", 20000, "数据导出");
        if (dialog == nullptr) return Fail("no export dialog");
        HWND tabs = GetDlgItem(dialog, IDC_EXPORT_TABS);
        // One key at a time: the next only once the last one has moved the tab.
        LRESULT keyedAt = -2;
        if (!PumpUntil(
                [&] {
                    const LRESULT at = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
                    if (at == 0) return true;
                    if (at != keyedAt) PostMessageA(tabs, WM_KEYDOWN, VK_LEFT, 1);
                    keyedAt = at;
                    return false;
                },
                10000))
            return Fail("the export dialog stayed off its text tab");
        SendMessageA(GetDlgItem(dialog, IDC_EXPORT_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (!PumpUntil([&] { return !IsWindow(dialog); }, 10000)) return Fail("the export dialog stayed");
        HWND box = nullptr;
        if (!PumpUntil([&] { return (box = FindProcessWindow(pid, BoxSays, "导出成功,是否打开此文件?")) != nullptr; },
                       30000))
            return Fail("the export was not told done");
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        if (!PumpUntil([&] { return !IsWindow(box); }, 10000)) return Fail("the export's question stayed");
        return ParseExport(ReadText(path), out) || Fail("the export could not be read");
    }

    // Exports until the export satisfies holds (each export a fresh one); the last export in *out.
    template <typename Holds>
    bool ExportUntil(HWND view, ChartExport* out, Holds holds, DWORD deadlineMs = 60000)
    {
        // The deadline scales with the machine's load as every wait's does (it did not: under the load drill
        // a chart's next minute once took longer than its bare minute).
        const DWORD deadline = ScaledDeadline(deadlineMs);
        const DWORD start = GetTickCount();
        for (;;) {
            if (Export(view, out) && holds(*out)) return true;
            if (GetTickCount() - start > deadline) return false;
            PumpFor(300);
        }
    }
};

const STOCKRECORD* HostStock(quotehost::CQuoteHost& host, const std::string& code, int* market)
{
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& s : host.Market().market[m].stocks)
            if (code == s.code) {
                *market = m;
                return &s;
            }
    return nullptr;
}

}  // namespace

// The K-line page zooms out with Down: every older batch of day bars is asked once, in order, until the
// host's answer ends the history; then Down asks nothing more and the chart holds all of the host's bars,
// oldest first. After the load and after each indicator command (a common indicator, a trading system
// chosen in the formula chooser, 删除指示, four panes) every exported indicator line equals the formula
// engine's own run on the exported bars.
TEST(KLineLiveInTheClient, ThePageZoomsOutToTheHostsOldestBarAndItsIndicatorsAreTheEngines)
{
    BarAsks asks;  // outlives the run: the host calls it until the run has ended
    ClientRun run;
    quotehost::Switches switches;
    switches.hostTime = 150500;
    ASSERT_TRUE(run.Start("kline_zoom_client", switches, "", [&] { asks.Watch(run.online.host); })) << run.error;
    PostMessageA(run.frame, WM_COMMAND, kCompositeKLinePage, 0);
    HWND view = WaitForChart(run.mdi, "组合图-", 700);
    if (view == nullptr) CaptureWindow(run.frame, "kline_zoom_client_no_bars");
    ASSERT_NE(view, nullptr) << "the K-line page did not show its bars: " << WideText(ActiveChild(run.mdi));

    ChartExport loaded;
    ASSERT_TRUE(run.Export(view, &loaded)) << run.error;
    const int held = static_cast<int>(loaded.rows.size());
    ASSERT_GT(held, 0);
    ASSERT_LT(held, kHostDayBars) << "the first batch held the whole history";
    int market = 0;
    ASSERT_NE(HostStock(run.online.host, loaded.code, &market), nullptr) << loaded.code;

    // Down until the history ends. A press while a batch is on its way does nothing; the next one goes on.
    const size_t first = asks.Count();
    ASSERT_GE(first, 1u);
    bool ended = false;
    for (int presses = 0; presses < 120 && !ended; ++presses) {
        const size_t before = asks.Count();
        Key(view, VK_DOWN);
        if (!PumpUntil([&] { return asks.Count() > before; }, 1500)) continue;
        ASSERT_TRUE(PumpUntil([&] { return asks.Answered() >= asks.Count(); }, 30000)) << "a batch was not answered";
        const BarAsk last = asks.Seen().back();
        ended = last.start + last.count >= kHostDayBars;
    }
    ASSERT_TRUE(ended) << "the history did not end after " << asks.Count() - first << " older batches";
    ChartExport all;
    ASSERT_TRUE(run.ExportUntil(view, &all, [](const ChartExport& e) { return e.rows.size() >= kHostDayBars; }))
        << "the chart holds " << all.rows.size() << " bars, " << run.error;
    EXPECT_EQ(static_cast<size_t>(kHostDayBars), all.rows.size());
    for (size_t i = 1; i < all.rows.size(); ++i) ASSERT_LT(all.rows[i - 1].time, all.rows[i].time) << i;
    EXPECT_EQ("2024/06/07", all.rows.back().time);
    const std::vector<BarAsk> seen = asks.Seen();
    const int batch = seen[first - 1].count;
    for (size_t i = first; i < seen.size(); ++i) {
        EXPECT_EQ(4, seen[i].period) << i;
        EXPECT_EQ(static_cast<int>(i - first + 1) * batch, seen[i].start) << i;
    }
    // Down once more asks nothing.
    const size_t afterEnd = asks.Count();
    for (int presses = 0; presses < 3; ++presses) {
        Key(view, VK_DOWN);
        EXPECT_FALSE(PumpUntil([&] { return asks.Count() > afterEnd; }, 1000)) << "Down asked again after the end";
    }
    CaptureWindow(run.frame, "kline_zoom_client_all");

    CalcInterface calc;
    ASSERT_GE(calc.Init(run.online.home.c_str(), run.online.user.c_str(), "", ""), 1);
    ChartExport e;
    auto check = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(run.Export(view, &e)) << run.error;
        EXPECT_EQ(static_cast<size_t>(kHostDayBars), e.rows.size());
        EXPECT_FALSE(e.indicatorHeads.empty());
        EXPECT_EQ("", IndicatorsAgainstTheEngine(calc, e, market, 4));
    };
    check("all bars held");
    std::string heads;
    for (const std::string& h : e.indicatorHeads) heads += h + " ";
    std::printf("%s: %d bars held first, %d older batches of %d, indicator lines %s\n", e.code.c_str(), held,
                static_cast<int>(seen.size() - first), batch, heads.c_str());
    // KDJ from the menu of the lowest pane: the right press there makes it the menu's pane.
    const POINT lowest = Place(view, 300, 840);
    Send(view, WM_MOUSEMOVE, 0, MAKELPARAM(lowest.x, lowest.y));
    Send(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(lowest.x, lowest.y));
    ASSERT_TRUE(Send(view, WM_COMMAND, kCommonIndicatorKdj, 0));
    Send(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lowest.x, lowest.y));
    Send(view, WM_LBUTTONUP, 0, MAKELPARAM(lowest.x, lowest.y));
    check("KDJ picked");
    EXPECT_TRUE(HasHead(e, "KDJ.K")) << "no KDJ after its command";
    // 交易系统指示: the chooser lists the trading systems under one group (it once showed the indicators'
    // tree, whose first entry then stood for a trading system); the first one is taken.
    PostMessageA(view, WM_COMMAND, kChooseTradingSystem, 0);
    HWND chooser = nullptr;
    PumpUntil([&] { return (chooser = FindProcessWindow(run.pid, CaptionIs, "交易系统指示")) != nullptr; }, 30000);
    ASSERT_NE(chooser, nullptr) << "the formula chooser did not open: " << ProcessWindows(run.pid);
    HWND tree = GetDlgItem(chooser, IDC_ANL_FORMULA_TREE);
    const LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    EXPECT_EQ(0, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, root)) << "more than one group";
    EXPECT_EQ(1 + calc.GetIndexNum(CALC_TRADING), SendMessageA(tree, TVM_GETCOUNT, 0, 0));
    const LPARAM firstSystem = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, root);
    ASSERT_NE(firstSystem, 0) << "the chooser offers no trading system";
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, firstSystem);
    PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(chooser); }, 20000));
    check("a trading system chosen");
    CaptureWindow(run.frame, "kline_zoom_client_trading_system");

    // The cross cursor with a hint: a double-click in the price pane switches the cross on, and the pointer
    // resting on a bar shows that bar's figures in the tip (screens\kline_zoom_client_cross_hint.bmp).
    POINT onBar = {-1, -1};
    {
        RECT r = {};
        GetClientRect(view, &r);
        const ScreenPicture p = TakeScreenPicture(view);
        for (int x = r.right * 55 / 100; x > r.right / 4 && onBar.x < 0; --x)
            for (int y = r.bottom / 10; y < r.bottom * 4 / 10 && onBar.x < 0; ++y) {
                const COLORREF c = p.At(x, y);
                if ((c == kFallingColours[0] || c == kFallingColours[1]) && p.At(x, y + 2) == c)
                    onBar = POINT{x, y + 1};
            }
    }
    ASSERT_GE(onBar.x, 0) << "no bar in the price pane";
    POINT onScreen = onBar;
    ClientToScreen(view, &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    PostMessageA(view, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(onBar.x, onBar.y));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(onBar.x, onBar.y));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(onBar.x, onBar.y + 1));
    PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(onBar.x, onBar.y));
    HWND tip = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (tip = FindProcessWindow(run.pid, IsTip, "")) != nullptr; }, 15000))
        << "no tip over the bar: " << ProcessWindows(run.pid);
    PumpFor(300);
    CaptureWindow(run.frame, "kline_zoom_client_cross_hint");
    RECT tipRect = {};
    if (tip != nullptr) GetWindowRect(tip, &tipRect);
    EXPECT_GT(tipRect.bottom - tipRect.top, 40) << "the tip holds no lines of figures";
    Key(view, VK_ESCAPE);
    ASSERT_TRUE(Send(view, WM_COMMAND, kRemoveSignals, 0));
    check("删除指示");
    ASSERT_TRUE(Send(view, WM_COMMAND, kFourPanes, 0));
    check("four panes");
    CaptureWindow(run.frame, "kline_zoom_client_four_panes");
    run.Finish();
}

namespace {

// The client's clock: the host's time of day told at the login, run on since with the computer's clock.
class ClientClock {
public:
    void Told(int hostSecondOfDay)
    {
        m_told = hostSecondOfDay;
        m_at = GetTickCount64();
    }
    bool Known() const { return m_at.load() != 0; }
    // The client's second of the day now.
    int Second() const { return m_told + static_cast<int>((GetTickCount64() - m_at.load()) / 1000); }
    int Minute() const { return Second() / 60; }
    // Waits until the client's clock reaches second s of the day.
    bool WaitFor(int s) const
    {
        return PumpUntil([&] { return Second() >= s; }, static_cast<DWORD>(std::max(0, s - Second()) * 1000 + 20000));
    }

private:
    std::atomic<int> m_told{0};
    std::atomic<ULONGLONG> m_at{0};
};

int HhMmSs(int second) { return second / 3600 * 10000 + second / 60 % 60 * 100 + second % 60; }
std::string HourMinute(int minute)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
    return text;
}

int ElapsedAt(int minute)
{
    quotehost::Switches s;
    s.marketMinute = minute;
    return quotehost::ElapsedMinutes(s);
}

bool Near(double a, double b) { return std::fabs(a - b) <= 0.0011; }

std::string Price(float value, const STOCKRECORD& stock)
{
    char text[32];
    std::snprintf(text, sizeof text, stock.decimals == 3 ? "%.3f" : "%.2f", value);
    return text;
}

}  // namespace

// The newest bars follow the host as its trading minutes go by, on the composite K-line page (read in its
// export) and in a custom layout (read in the data window its keys' cursor opened): the day bar of today
// takes the quote's open, high, low and last price; the 5-minute chart's newest bar follows the quote's
// price, and when the client's clock passes the five-minute boundary a new bar begins at the quote's price
// with the bar of the next five minutes' end; the bars before stay. The 5-minute page's indicators then
// equal the engine's own run.
TEST(KLineLiveInTheClient, TheDayAndFiveMinuteBarsFollowTheHostsMinutesOnThePageAndInALayout)
{
    ClientClock clock;  // outlive the run: the host calls them until the run has ended
    BarAsks asks;
    ClientRun run;
    quotehost::CQuoteHost& host = run.online.host;
    // The layout's stock: a Shanghai stock that is not an index.
    const STOCKRECORD* layoutStock = nullptr;
    for (const STOCKRECORD& s : host.Market().market[1].stocks)
        if (!IsIndexCode(s.code, 1) && IsNonBondStock(1, s.code) && (layoutStock = &s) != nullptr) break;
    ASSERT_NE(layoutStock, nullptr);
    // The login tells the client 10:33:15 (the loads that follow leave most of the five minutes to 10:35 to
    // wait for); the host's market stands at 10:33.
    constexpr int kLoginSecond = 10 * 3600 + 33 * 60 + 15;
    quotehost::Switches switches;
    switches.hostTime = HhMmSs(kLoginSecond);
    switches.marketMinute = kLoginSecond / 60;
    auto atMinute = [&](int minute) {
        quotehost::Switches s = host.GetSwitches();
        s.marketMinute = minute;
        host.SetSwitches(s);
    };
    ASSERT_TRUE(run.Start("kline_live_client", switches, LiveLayout(1, layoutStock->code), [&] {
        asks.Watch(host);
        quotehost::RequestHandler original = host.HandlerOf(kServerInfoCode);
        host.SetHandler(kServerInfoCode, [&clock, original](quotehost::CQuoteHost& h, const quotehost::Request& r,
                                                            std::vector<uint8_t>* body) {
            clock.Told(kLoginSecond);
            return original(h, r, body);
        });
    })) << run.error;
    ASSERT_TRUE(clock.Known());

    // The composite K-line page on the day period.
    PostMessageA(run.frame, WM_COMMAND, kCompositeKLinePage, 0);
    HWND page = WaitForChart(run.mdi, "组合图-", 700);
    if (page == nullptr) CaptureWindow(run.frame, "kline_live_client_no_bars");
    ASSERT_NE(page, nullptr) << "the K-line page did not show its bars: " << WideText(ActiveChild(run.mdi));
    HWND pageFrame = GetParent(page);
    ChartExport e;
    ASSERT_TRUE(run.Export(page, &e)) << run.error;
    int market = 0;
    const STOCKRECORD* pageStock = HostStock(host, e.code, &market);
    ASSERT_NE(pageStock, nullptr) << e.code;
    quotehost::StockDay pageDay, layoutDay;
    ASSERT_TRUE(quotehost::BuildStockDay(host, market, pageStock->code, &pageDay));
    ASSERT_TRUE(quotehost::BuildStockDay(host, 1, layoutStock->code, &layoutDay));
    const size_t dayBars = e.rows.size();
    for (int minute : {kLoginSecond / 60, 700, 845}) {
        SCOPED_TRACE("day bar at " + HourMinute(minute));
        atMinute(minute);
        const QUOTERECORD q = quotehost::QuoteAfter(pageDay, ElapsedAt(minute));
        const float open = q.open, high = q.high, low = q.low, last = q.last;
        const bool follows = run.ExportUntil(page, &e, [&](const ChartExport& x) {
            const ChartExport::Row& r = x.rows.back();
            return Near(r.close, last) && Near(r.high, high) && Near(r.low, low);
        });
        ASSERT_FALSE(e.rows.empty()) << run.error;
        const ChartExport::Row& r = e.rows.back();
        EXPECT_TRUE(follows) << r.time << " " << r.open << " " << r.high << " " << r.low << " " << r.close
                             << " against " << open << " " << high << " " << low << " " << last;
        EXPECT_NEAR(open, r.open, 0.0011);
        EXPECT_EQ("2024/06/07", r.time);
        EXPECT_EQ(dayBars, e.rows.size()) << "today's bar is the host's newest";
    }
    CaptureWindow(run.frame, "kline_live_client_page_day");

    // The layout's chart: the keys put their cursor on the newest bar and open the data window.
    PostMessageA(run.frame, WM_COMMAND, kFirstLayout, 0);
    HWND layout = WaitForChart(run.mdi, "定制版面-", 600);
    ASSERT_NE(layout, nullptr) << "the layout's K-line unit did not show its bars: " << WideText(ActiveChild(run.mdi));
    // The data window's field, "" while there is none.
    auto shown = [&](int id) {
        HWND dataWindow = FindProcessWindow(run.pid, IsDataWindow, "");
        return dataWindow != nullptr ? DataWindowText(dataWindow, id) : std::string();
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (!shown(IDC_DW_TIME).empty()) return true;
            CursorOnTheNewestBar(layout);
            PumpFor(300);
            return false;
        },
        30000))
        << "the keys opened no data window";
    EXPECT_EQ(0u, shown(IDC_DW_TIME).rfind("2024/06/07", 0)) << shown(IDC_DW_TIME);
    for (int minute : {760, 890}) {
        SCOPED_TRACE("the layout's day bar at " + HourMinute(minute));
        atMinute(minute);
        const float last = quotehost::QuoteAfter(layoutDay, ElapsedAt(minute)).last;
        EXPECT_TRUE(PumpUntil([&] { return shown(IDC_DW_CLOSE) == Price(last, *layoutStock); }, 30000))
            << "the data window shows " << shown(IDC_DW_CLOSE) << " against " << Price(last, *layoutStock);
    }
    CaptureWindow(run.frame, "kline_live_client_layout_day");

    // Both charts on 5 minutes, loaded within one five-minute span of the client's clock with time left in it
    // for a step of the host's minute; a span too short is let go, and both load again in the next one.
    CalcInterface calc;
    ASSERT_GE(calc.Init(run.online.home.c_str(), run.online.user.c_str(), "", ""), 1);
    auto activate = [&](HWND child) {
        Send(run.mdi, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        return PumpUntil([&] { return ActiveChild(run.mdi) == child; }, 10000);
    };
    int spanStart = 0;
    size_t held = 0;
    ChartExport armed;
    bool ready = false;
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        const int left = 300 - clock.Second() % 300;
        if (left < 60) {
            ASSERT_TRUE(clock.WaitFor(clock.Second() + left + 2));
            continue;
        }
        const int loadMinute = clock.Minute();
        spanStart = loadMinute - loadMinute % 5;
        atMinute(loadMinute);
        for (HWND chart : {layout, page}) {
            if (attempt > 0) {
                ASSERT_TRUE(Send(chart, WM_COMMAND, kDayPeriodCommand, 0));
            }
            ASSERT_TRUE(Send(chart, WM_COMMAND, kPeriodFiveMinutes, 0));
        }
        const float last = quotehost::QuoteAfter(pageDay, ElapsedAt(loadMinute)).last;
        ASSERT_TRUE(run.ExportUntil(page, &armed,
                                    [&](const ChartExport& x) {
                                        return RowMinute(x.rows.back()) == loadMinute &&
                                               Near(x.rows.back().close, last);
                                    }))
            << "the page's 5-minute chart did not load: "
            << (armed.rows.empty() ? std::string() : armed.rows.back().time);
        held = armed.rows.size();
        const std::string stamp = HourMinute(loadMinute);
        ASSERT_TRUE(PumpUntil(
            [&] {
                CursorOnTheNewestBar(layout);
                const std::string time = shown(IDC_DW_TIME);
                return time.size() >= 5 && time.substr(time.size() - 5) == stamp;
            },
            60000))
            << "the layout's 5-minute chart did not load: " << shown(IDC_DW_TIME);
        ready = clock.Second() < (spanStart + 5) * 60 - 40;
    }
    ASSERT_TRUE(ready) << "no five-minute span of the client's clock had room for the loads";
    std::printf("5-minute charts loaded at %s of the client's clock, %d seconds before the boundary\n",
                HourMinute(clock.Minute()).c_str(), (spanStart + 5) * 60 - clock.Second());
    const int boundary = spanStart + 5;

    // A minute later within the span: the newest bar follows the quote, no bar is added. The layout's newest
    // bar is read with the keys' cursor put on it again.
    const int within = std::min(clock.Minute() + 1, boundary - 1);
    atMinute(within);
    {
        SCOPED_TRACE("5 minutes at " + HourMinute(within));
        const float last = quotehost::QuoteAfter(pageDay, ElapsedAt(within)).last;
        EXPECT_TRUE(run.ExportUntil(page, &e, [&](const ChartExport& x) { return Near(x.rows.back().close, last); }))
            << Newest(e).close << " against " << last;
        EXPECT_EQ(held, e.rows.size());
        const float layoutLast = quotehost::QuoteAfter(layoutDay, ElapsedAt(within)).last;
        EXPECT_TRUE(PumpUntil(
            [&] {
                CursorOnTheNewestBar(layout);
                return shown(IDC_DW_CLOSE) == Price(layoutLast, *layoutStock);
            },
            30000))
            << shown(IDC_DW_CLOSE) << " against " << Price(layoutLast, *layoutStock) << ", " << DataWindows(run.pid)
            << ", bar requests " << asks.Text();
    }

    // The boundary: the host's quote of its minute closes the span's bar a moment before the client's clock
    // passes it; then a new bar begins at that price, stamped with the end of the next five minutes.
    ASSERT_TRUE(clock.WaitFor(boundary * 60 - 4));
    atMinute(boundary);
    ASSERT_TRUE(clock.WaitFor(boundary * 60 + 2));
    {
        SCOPED_TRACE("the boundary " + HourMinute(boundary));
        const float last = quotehost::QuoteAfter(pageDay, ElapsedAt(boundary)).last;
        ASSERT_TRUE(run.ExportUntil(page, &e, [&](const ChartExport& x) { return x.rows.size() > held; }))
            << "no new bar at the boundary: " << e.rows.size() << " bars, " << run.error;
        EXPECT_EQ(held + 1, e.rows.size());
        const ChartExport::Row& opened = e.rows.back();
        EXPECT_EQ(boundary + 5, RowMinute(opened)) << opened.time;
        EXPECT_NEAR(last, opened.open, 0.0011);
        EXPECT_NEAR(last, opened.close, 0.0011);
        for (size_t i = 0; i + 1 < held; ++i) {
            ASSERT_EQ(armed.rows[i].time, e.rows[i].time) << i;
            ASSERT_EQ(armed.rows[i].close, e.rows[i].close) << i;
        }
        const float layoutLast = quotehost::QuoteAfter(layoutDay, ElapsedAt(boundary)).last;
        const std::string stamp = HourMinute(boundary + 5);
        EXPECT_TRUE(PumpUntil(
            [&] {
                CursorOnTheNewestBar(layout);
                const std::string time = shown(IDC_DW_TIME);
                return time.size() >= 5 && time.substr(time.size() - 5) == stamp;
            },
            30000))
            << "the layout's chart began no bar at the boundary: " << shown(IDC_DW_TIME);
        EXPECT_EQ(Price(layoutLast, *layoutStock), shown(IDC_DW_CLOSE));
        EXPECT_EQ(Price(layoutLast, *layoutStock), shown(IDC_DW_OPEN));
    }
    // The next minute moves the new bar.
    atMinute(boundary + 1);
    {
        SCOPED_TRACE("5 minutes at " + HourMinute(boundary + 1));
        const float last = quotehost::QuoteAfter(pageDay, ElapsedAt(boundary + 1)).last;
        EXPECT_TRUE(run.ExportUntil(page, &e, [&](const ChartExport& x) { return Near(x.rows.back().close, last); }))
            << Newest(e).close << " against " << last;
        EXPECT_EQ(held + 1, e.rows.size());
        EXPECT_EQ("", IndicatorsAgainstTheEngine(calc, e, market, 0));
        const float layoutLast = quotehost::QuoteAfter(layoutDay, ElapsedAt(boundary + 1)).last;
        EXPECT_TRUE(PumpUntil(
            [&] {
                CursorOnTheNewestBar(layout);
                return shown(IDC_DW_CLOSE) == Price(layoutLast, *layoutStock);
            },
            30000))
            << shown(IDC_DW_CLOSE) << " against " << Price(layoutLast, *layoutStock) << ", " << DataWindows(run.pid)
            << ", bar requests " << asks.Text();
    }
    CaptureWindow(run.frame, "kline_live_client_layout_5min");
    ASSERT_TRUE(activate(pageFrame));
    CaptureWindow(run.frame, "kline_live_client_page_5min");
    run.Finish();
}
