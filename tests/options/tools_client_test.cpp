// The download, popularity and traffic tools in the running client, online against the stand-in quote
// host: 盘后数据下载 (command 9281) with day bars over the whole market; the offer at exit, whose
// automatic download converts today's bars from the host's closing quotes (replacing a stale bar of
// today) and closes the dialog and the client at its end; 在线人气 (command 32160) showing the host's
// rankings; a tiny monthly traffic allowance that closes the client with its message and without the
// exit questions.
#include <winsock2.h>
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/prices.h"
#include "core/stock_class.h"
#include "options/logic/download_rules.h"
#include "res/options_tools_res.h"
#include "res/ui_dialogs_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/info_texts.h"
#include "tools/quote_host/quote_host.h"

namespace {

std::string ControlText(HWND control)
{
    char text[512] = "";
    GetWindowTextA(control, text, sizeof text);
    return text;
}

std::string BoxText(HWND box)
{
    HWND text = GetDlgItem(box, 0xFFFF);
    return text ? ControlText(text) : std::string();
}

size_t Seen(quotehost::CQuoteHost& host, uint16_t code)
{
    size_t n = 0;
    for (uint16_t c : host.SeenCodes()) n += c == code;
    return n;
}

// The bars of a day file.
std::vector<DayFileBar> DayFileBars(const std::string& path)
{
    const std::string bytes = ReadText(path);
    std::vector<DayFileBar> bars(bytes.size() / sizeof(DayFileBar));
    if (!bars.empty()) std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(DayFileBar));
    return bars;
}

// The day file of a stock under the home's market data.
std::string DayFilePath(const std::string& home, int market, const std::string& code)
{
    const char* prefix = market == 0 ? "sz" : "sh";
    return fixture::DataFolderOf(home) + prefix + "\\lday\\" + prefix + code + ".day";
}

// Today's bar the conversion makes from the host's quote at its clock.
bool ExpectedTodayBar(quotehost::CQuoteHost& host, const STOCKRECORD& stock, int today, DayFileBar* bar)
{
    quotehost::StockDay day;
    const std::string code(stock.code, strnlen(stock.code, 6));
    if (!quotehost::BuildStockDay(host, stock.market, code.c_str(), &day)) return false;
    const QUOTERECORD quote = quotehost::QuoteAfter(day, quotehost::ElapsedMinutes(host.GetSwitches()));
    TodayBarStock facts;
    facts.market = stock.market;
    facts.code = code;
    facts.priceDecimals = GetPriceDecimals(&stock);
    facts.stockType = GetStockType(stock.market, stock.code);
    facts.isIndex = IsIndexStock(&stock) != 0;
    facts.isNonBond = IsNonBondStock(stock.market, stock.code) != 0;
    facts.lotSize = stock.unit;
    facts.inEtfTable = false;
    return BuildTodayBar(facts, quote, today, bar);
}

// The first ordinary share of a market whose code starts with prefix.
const STOCKRECORD* FirstShare(quotehost::CQuoteHost& host, int market, const char* prefix)
{
    for (const STOCKRECORD& stock : host.Market().market[market].stocks)
        if (std::strncmp(stock.code, prefix, 3) == 0) return &stock;
    return nullptr;
}

// A value in the client's own memory, for the common controls' messages that carry a pointer.
template <class T>
class RemoteValue {
public:
    RemoteValue(DWORD pid, const T& value)
    {
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process) m_at = VirtualAllocEx(m_process, nullptr, sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        SIZE_T written = 0;
        m_ok = m_at && WriteProcessMemory(m_process, m_at, &value, sizeof(T), &written) && written == sizeof(T);
    }
    ~RemoteValue()
    {
        if (m_at) VirtualFreeEx(m_process, m_at, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    bool Ok() const { return m_ok; }
    LPARAM Param() const { return reinterpret_cast<LPARAM>(m_at); }
    bool Write(const T& value)
    {
        SIZE_T moved = 0;
        return m_ok && WriteProcessMemory(m_process, m_at, &value, sizeof(T), &moved) && moved == sizeof(T);
    }
    bool Read(T* value)
    {
        SIZE_T moved = 0;
        return m_ok && ReadProcessMemory(m_process, m_at, value, sizeof(T), &moved) && moved == sizeof(T);
    }

private:
    HANDLE m_process = nullptr;
    void* m_at = nullptr;
    bool m_ok = false;
};

// Sets a date picker of the client to a yyyymmdd date.
bool SetClientDate(DWORD pid, HWND picker, int date)
{
    SYSTEMTIME st = {};
    st.wYear = static_cast<WORD>(date / 10000);
    st.wMonth = static_cast<WORD>(date / 100 % 100);
    st.wDay = static_cast<WORD>(date % 100);
    RemoteValue<SYSTEMTIME> remote(pid, st);
    return remote.Ok() && SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, remote.Param()) != 0;
}

// The host's day bar requests by dates (4040) in arrival order, answered as the host answers them.
struct BarRequestLog {
    struct Entry {
        int market;
        std::string code;
        int from, to, period;
    };
    std::mutex lock;
    std::vector<Entry> entries;

    void Attach(quotehost::CQuoteHost& host)
    {
        host.SetHandler(4040, [this](quotehost::CQuoteHost& h, const quotehost::Request& request,
                                     std::vector<uint8_t>* body) {
            Entry e{quotehost::RequestU16(request, 2),
                    request.body.size() >= 10 ? std::string(reinterpret_cast<const char*>(request.body.data()) + 4, 6)
                                              : std::string(),
                    quotehost::RequestI32(request, 10), quotehost::RequestI32(request, 14),
                    quotehost::RequestU16(request, 18)};
            {
                std::lock_guard<std::mutex> guard(lock);
                entries.push_back(e);
            }
            return quotehost::AnswerBarHistory(h, request, body);
        });
    }
    std::vector<Entry> Taken()
    {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
};

// Requests of some codes in arrival order, each answered by the host's own handler. One request can be
// held back (its answer waits until Release) and one answered hostile (a bar length far above the body);
// each is chosen by a test on the entry before the request is answered.
class HostWatch {
public:
    struct Entry {
        uint16_t code;
        int market;
        std::string stock;
        int from, to, period;  // 4040 only
    };
    using Choice = std::function<bool(const Entry&, size_t number)>;

    HostWatch() : m_release(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~HostWatch()
    {
        SetEvent(m_release);
        CloseHandle(m_release);
    }

    void Attach(quotehost::CQuoteHost& host, std::initializer_list<uint16_t> codes)
    {
        for (uint16_t code : codes) {
            quotehost::RequestHandler inner = host.HandlerOf(code);
            host.SetHandler(code,
                            [this, inner](quotehost::CQuoteHost& h, const quotehost::Request& request,
                                          std::vector<uint8_t>* body) { return Answer(h, request, body, inner); });
        }
    }
    // The next request for which choose holds is held (once).
    void HoldNext(Choice choose)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ResetEvent(m_release);
        m_held = false;
        m_hold = std::move(choose);
    }
    bool Held()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_held;
    }
    void Release() { SetEvent(m_release); }
    // The next request for which choose holds gets a hostile answer (once).
    void HostileNext(Choice choose)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_hostile = std::move(choose);
    }
    std::vector<Entry> Taken()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries.size();
    }

private:
    bool Answer(quotehost::CQuoteHost& h, const quotehost::Request& request, std::vector<uint8_t>* body,
                const quotehost::RequestHandler& inner)
    {
        const bool bars = request.code == 4040;
        const size_t codeAt = request.code == 707 || request.code == 715 ? 8 : 4;
        Entry e{request.code,
                quotehost::RequestU16(request, 2),
                request.body.size() >= codeAt + 6
                    ? std::string(reinterpret_cast<const char*>(request.body.data()) + codeAt, 6)
                    : std::string(),
                bars ? quotehost::RequestI32(request, 10) : 0,
                bars ? quotehost::RequestI32(request, 14) : 0,
                bars ? quotehost::RequestU16(request, 18) : 0};
        bool hold = false, hostile = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_entries.push_back(e);
            if (m_hold && m_hold(e, m_entries.size() - 1)) {
                m_hold = nullptr;
                m_held = hold = true;
            }
            if (m_hostile && m_hostile(e, m_entries.size() - 1)) {
                m_hostile = nullptr;
                hostile = true;
            }
        }
        if (hold) WaitForSingleObject(m_release, 60000);
        const bool answered = inner && inner(h, request, body);
        if (hostile && body->size() >= 6) {
            const uint32_t big = 0x7FFFFF00;
            std::memcpy(body->data() + 2, &big, 4);
        }
        return answered;
    }

    std::mutex m_lock;
    std::vector<Entry> m_entries;
    Choice m_hold, m_hostile;
    bool m_held = false;
    HANDLE m_release;
};

// The text of a list view cell of the client: the item record and the text buffer live in its memory.
std::string ClientCellText(DWORD pid, HWND list, int row, int column)
{
    struct Cell {
        LVITEMA item;
        char text[128];
    };
    Cell cell{};
    RemoteValue<Cell> remote(pid, cell);
    if (!remote.Ok()) return "<no memory>";
    Cell* at = reinterpret_cast<Cell*>(remote.Param());
    cell.item.iSubItem = column;
    cell.item.pszText = at->text;
    cell.item.cchTextMax = sizeof cell.text;
    if (!remote.Write(cell)) return "<no memory>";
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), remote.Param());
    if (!remote.Read(&cell)) return "<unread>";
    return std::string(cell.text, strnlen(cell.text, sizeof cell.text));
}

// Selects a row of a list view of the client (the list tells its owner as a click would).
bool SelectClientRow(DWORD pid, HWND list, int row)
{
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    RemoteValue<LVITEMA> remote(pid, item);
    return remote.Ok() && SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.Param()) != 0;
}

LRESULT RowCount(HWND list) { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0); }

// "添加股票" of the download dialog's tab: in the stock picker the class of row classRow, its rows for which
// take holds (by name), then OK. False when the picker did not come, or chose nothing, or did not close.
bool PickInClient(DWORD pid, HWND download, int classRow,
                  const std::function<bool(int row, const std::string& name)>& take)
{
    PostMessageA(download, WM_COMMAND, MAKEWPARAM(IDC_DL_ADD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(download, IDC_DL_ADD)));
    HWND picker = WaitForProcessWindow(pid, "#32770", 20000, "选择股票");
    if (!picker) return false;
    HWND classes = GetDlgItem(picker, IDC_SELECT_CATEGORIES), stocks = GetDlgItem(picker, IDC_SELECT_STOCKS);
    if (!SelectClientRow(pid, classes, classRow) || !PumpUntil([&] { return RowCount(stocks) > 0; }, 10000))
        return false;
    int chosen = 0;
    for (int row = 0; row < RowCount(stocks); ++row)
        if (take(row, ClientCellText(pid, stocks, row, 0)) && SelectClientRow(pid, stocks, row)) ++chosen;
    if (chosen == 0 || !PumpUntil([&] { return SendMessageA(stocks, LVM_GETSELECTEDCOUNT, 0, 0) == chosen; }, 10000))
        return false;
    PostMessageA(picker, WM_COMMAND, IDOK, 0);
    return PumpUntil([&] { return !IsWindow(picker); }, 20000);
}

// The picker's classes: 上证Ａ股, 深证Ａ股 and 所有指数.
constexpr int kShanghaiAClass = 0, kShenzhenAClass = 2, kIndexClass = 11;

// Three fixture stocks and the composite index into the current tab's list: the first two Shanghai A
// shares, the index, the first Shenzhen A share. The codes of the tab's list afterwards.
std::vector<std::string> PickThreeStocksAndTheIndex(DWORD pid, HWND download, const std::string& indexName)
{
    const size_t before = static_cast<size_t>(RowCount(GetDlgItem(download, IDC_DL_LIST)));
    const bool picked =
        PickInClient(pid, download, kShanghaiAClass, [](int row, const std::string&) { return row < 2; }) &&
        PickInClient(pid, download, kIndexClass, [&](int, const std::string& name) { return name == indexName; }) &&
        PickInClient(pid, download, kShenzhenAClass, [](int row, const std::string&) { return row == 0; });
    HWND list = GetDlgItem(download, IDC_DL_LIST);
    std::vector<std::string> codes;
    if (!picked || !PumpUntil([&] { return static_cast<size_t>(RowCount(list)) == before + 4; }, 10000)) return codes;
    for (int row = 0; row < RowCount(list); ++row) codes.push_back(ClientCellText(pid, list, row, 0));
    return codes;
}

// Moves the download dialog's tab strip one tab on, as the arrow key does; true once the tab's tick shows.
bool NextDownloadTab(HWND download, int tick)
{
    HWND tabs = GetDlgItem(download, IDC_DL_TABS);
    const LRESULT from = SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
    PostMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 1);
    PostMessageA(tabs, WM_KEYUP, VK_RIGHT, 0xC0000001);
    return PumpUntil([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == from + 1; }, 10000) &&
           PumpUntil([&] { return IsWindowVisible(GetDlgItem(download, tick)) != FALSE; }, 10000);
}

// Ticks a box of the dialog (posted: a tick may ask something).
bool TickInClient(HWND dialog, int id)
{
    PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
    return PumpUntil([&] { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }, 10000);
}

// Unticks "下载所有股票的数据" and answers its question with OK: lists 0 and 1 are emptied.
bool UntickAllStocks(DWORD pid, HWND download)
{
    PostMessageA(GetDlgItem(download, IDC_DL_ALL_STOCKS), BM_CLICK, 0, 0);
    HWND box = ExpectWindow(pid, WindowIs::MessageBoxSaying("下载部分股票的数据"));
    if (!box) return false;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return PumpUntil([&] { return RowCount(GetDlgItem(download, IDC_DL_LIST)) == 0; }, 20000);
}

// The bars of a series within [from, to] as one answer of the host gives them: at most 990, the latest.
std::string HostBarsBetween(const std::vector<BARRECORD>& all, int from, int to,
                            const std::function<int(const BARRECORD&)>& dateOf)
{
    std::vector<BARRECORD> part;
    for (const BARRECORD& bar : all)
        if (dateOf(bar) >= from && dateOf(bar) <= to) part.push_back(bar);
    if (part.size() > 990) part.erase(part.begin(), part.end() - 990);
    return std::string(reinterpret_cast<const char*>(part.data()), part.size() * sizeof(BARRECORD));
}

const STOCKRECORD* HostStock(quotehost::CQuoteHost& host, const std::string& code)
{
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& stock : host.Market().market[m].stocks)
            if (std::string(stock.code, strnlen(stock.code, 6)) == code) return &stock;
    return nullptr;
}

std::string StockName(const STOCKRECORD& stock)
{
    std::string name(stock.name, strnlen(stock.name, sizeof stock.name));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The information text file of a stock under the home (the first source's).
std::string InfoTextPath(const std::string& home, int market, const std::string& code)
{
    return home + (market == 0 ? "RemoteSZ\\" : "RemoteSH\\") + code + ".0.Txt";
}

// Another program asks the client to show a stock (WM_COPYDATA "Command=ChangeCode").
void ShowStockFromOutside(HWND frame, int market, const std::string& code)
{
    std::string text = "ZEXWTST"
                       "Command=ChangeCode&CodeList=" +
                       std::to_string(market) + code + "&from=test";
    COPYDATASTRUCT data = {};
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = &text[0];
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, ScaledDeadline(30000),
                        &answer);
}

// The rich edit of the 个股资料 view (id 211 with the section buttons from 711 beside it).
HWND TxtViewText(HWND frame)
{
    struct Search {
        HWND found = nullptr;
    } search;
    EnumChildWindows(
        frame,
        [](HWND window, LPARAM data) -> BOOL {
            char className[32] = {};
            GetClassNameA(window, className, sizeof className);
            if (GetDlgCtrlID(window) == 211 && std::strncmp(className, "RichEdit", 8) == 0 &&
                GetDlgItem(GetParent(window), 711) != nullptr) {
                reinterpret_cast<Search*>(data)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text the 个股资料 view shows, through the clipboard (the view selects all and copies), without line ends.
std::string TxtViewShows(HWND text) { return NoLineEnds(CopiedViewText(text)); }

// The stocks the download takes with "all stocks": every stock but "003..." of Shenzhen and "609..." of Shanghai.
bool InAllStocks(const STOCKRECORD& stock)
{
    return !(stock.market == 0 && std::strncmp(stock.code, "003", 3) == 0) &&
           !(stock.market == 1 && std::strncmp(stock.code, "609", 3) == 0);
}

// The server information allows five-minute downloads (bit 0x40 of its byte 60).
void AllowFiveMinuteDownloads(quotehost::CQuoteHost& host)
{
    const quotehost::RequestHandler serverInfo = host.HandlerOf(13);
    host.SetHandler(
        13, [serverInfo](quotehost::CQuoteHost& h, const quotehost::Request& request, std::vector<uint8_t>* body) {
            const bool answered = serverInfo && serverInfo(h, request, body);
            if (answered && body->size() > 60) (*body)[60] |= 0x40;
            return answered;
        });
}

// The five-minute file of a stock under the home's market data.
std::string FiveMinuteFilePath(const std::string& home, int market, const std::string& code)
{
    const char* prefix = market == 0 ? "sz" : "sh";
    return fixture::DataFolderOf(home) + prefix + "\\fzline\\" + prefix + code + ".lc5";
}

// The host's five-minute bars of a stock from one date to another, as one answer gives them.
std::string HostFiveMinuteBars(quotehost::CQuoteHost& host, const STOCKRECORD& stock, int from, int to)
{
    const int today = host.Options().dataDate;
    return HostBarsBetween(fixture::StockFiveMinuteBars(stock, host.Options()), from, to, [today](const BARRECORD& b) {
        const int monthDay = b.time.monthDay;
        return (today / 10000 - (monthDay > today % 10000 ? 1 : 0)) * 10000 + monthDay;
    });
}

}  // namespace

TEST(ToolsInTheClient, ANineYearRangeGoesInThreeWindowsWithTheIndexLastOnceInEachAndTheFilesHoldTheHostsBars)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 160000;  // the host's day has closed: the range ends today
    ASSERT_TRUE(online.Make("tools_nine_years", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    BarRequestLog log;
    log.Attach(online.host);
    const int today = online.host.Options().dataDate;
    const int from = today - 90000 + 2;  // nine years back and two days
    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();
    ASSERT_TRUE(PumpUntil([&] { return online.host.RequestCount() > 20; }, 60000));

    PostMessageA(frame, WM_COMMAND, 9281, 0);
    HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
    ASSERT_NE(download, nullptr);
    SendMessageA(GetDlgItem(download, IDC_DL_DAY), BM_CLICK, 0, 0);
    ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_FROM), from));
    ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_TO), today));
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
    bool pictured = false;
    EXPECT_TRUE(PumpUntil(
        [&] {
            const std::string text = ControlText(dlStatus);
            if (!pictured && text.rfind("正在下载日线数据", 0) == 0 && log.Taken().size() > 300) {
                pictured = true;
                CaptureWindow(download, "download_nine_years_client");
            }
            return text == "下载完毕." || text == "下载失败." || text.find("日期") != std::string::npos;
        },
        400000))
        << ControlText(dlStatus);
    EXPECT_EQ(ControlText(dlStatus), "下载完毕.");
    PostMessageA(download, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(download); }, 20000));
    DWORD code = 0;
    CloseAnsweringBoxes(client, frame, &code);

    // Three windows of at most four years; in each every stock once and the composite index last, once.
    const std::vector<BarRequestLog::Entry> asked = log.Taken();
    const int windows[3][2] = {{from, from + 40000}, {from + 40001, from + 80001}, {from + 80002, today}};
    size_t stocks = 0;
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& stock : online.host.Market().market[m].stocks) stocks += InAllStocks(stock);
    ASSERT_EQ(asked.size(), 3 * stocks);
    for (int w = 0; w < 3; ++w) {
        size_t indexSeen = 0;
        for (size_t k = w * stocks; k < (w + 1) * stocks; ++k) {
            EXPECT_EQ(asked[k].from, windows[w][0]) << k;
            EXPECT_EQ(asked[k].to, windows[w][1]) << k;
            EXPECT_EQ(asked[k].period, 4);
            indexSeen += asked[k].market == 1 && asked[k].code == "999999";
        }
        EXPECT_EQ(indexSeen, 1u) << "window " << w;
        EXPECT_EQ(asked[(w + 1) * stocks - 1].code, "999999") << "window " << w;
    }

    // Every stock's day file holds the host's bars of the three windows (at most 990 an answer, the latest).
    const std::vector<int> days = fixture::TradingDays(online.host.Options());
    int differing = 0, checked = 0;
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& stock : online.host.Market().market[m].stocks) {
            if (!InAllStocks(stock)) continue;
            const std::vector<BARRECORD> all = fixture::StockDayBars(
                stock, days, fixture::StockEvents(stock, days, online.host.Options()), online.host.Options());
            std::string expected;
            for (const auto& window : windows) {
                std::vector<BARRECORD> part;
                for (const BARRECORD& bar : all)
                    if (static_cast<int>(bar.date) >= window[0] && static_cast<int>(bar.date) <= window[1])
                        part.push_back(bar);
                if (part.size() > 990) part.erase(part.begin(), part.end() - 990);
                expected.append(reinterpret_cast<const char*>(part.data()), part.size() * sizeof(BARRECORD));
            }
            ++checked;
            if (ReadText(DayFilePath(online.home, m, std::string(stock.code, 6))) != expected && ++differing <= 3)
                ADD_FAILURE() << "the day file of " << m << ":" << std::string(stock.code, 6)
                              << " differs from the host's bars";
        }
    EXPECT_EQ(differing, 0) << "of " << checked;
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

TEST(ToolsInTheClient, TheOfferAtExitConvertsTodayFromTheClosedHostAndClosesAtTheEnd)
{
    HostWatch watch;
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 160000;  // the host's day has closed: the range is today alone, converted from the quotes
    ASSERT_TRUE(online.Make("tools_exit_download", switches)) << online.error;
    watch.Attach(online.host, {4029});
    WriteText(online.user + "user.ini",
              "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nHasPopTip=1\r\nNotifyDownLoad=1\r\n");
    const int today = online.host.Options().dataDate;
    // A Shenzhen share whose day file ends with a stale bar of today, and a Shanghai share without a file.
    const STOCKRECORD* stale = FirstShare(online.host, 0, "000");
    const STOCKRECORD* fresh = FirstShare(online.host, 1, "600");
    ASSERT_TRUE(stale && fresh);
    const std::string staleCode(stale->code, 6), freshCode(fresh->code, 6);
    const std::string stalePath = DayFilePath(online.home, 0, staleCode);
    const std::string freshPath = DayFilePath(online.home, 1, freshCode);
    for (const char* folder : {"", "sz", "sz\\lday", "sh", "sh\\lday"})
        CreateDirectoryA((fixture::DataFolderOf(online.home) + folder).c_str(), nullptr);
    DayFileBar old[2] = {};
    old[0].date = 20240606;
    old[0].open = old[0].high = old[0].low = old[0].close = 1234;
    old[1].date = today;
    old[1].open = old[1].high = old[1].low = old[1].close = 999;
    WriteText(stalePath, std::string(reinterpret_cast<const char*>(old), sizeof old));
    DeleteFileA(freshPath.c_str());
    // The composite index's local bars ("sh000001.day") end on the weekday before today: the offer's range is
    // today alone.
    ASSERT_EQ(today, 20240607);  // a Friday
    DayFileBar indexBar = {};
    indexBar.date = 20240606;
    indexBar.open = indexBar.high = indexBar.low = indexBar.close = 300000;
    WriteText(DayFilePath(online.home, 1, "000001"),
              std::string(reinterpret_cast<const char*>(&indexBar), sizeof indexBar));

    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();
    // The quote table has its rows: the link is up.
    ASSERT_TRUE(PumpUntil([&] { return online.host.RequestCount() > 20; }, 60000));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND question = ExpectWindow(pid, ExitQuestion());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(BoxText(question), "你确定退出本系统吗？");
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    HWND offer = ExpectWindow(pid, WindowIs::MessageBoxSaying("退出前,你是否要下载补全日线数据?"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(BoxText(offer).find("退出前,你是否要下载补全日线数据?"), 0u) << BoxText(offer);
    const size_t dayQuotesBefore = Seen(online.host, 4029), barsBefore = Seen(online.host, 4040);
    // The first answer of today's quotes waits until the dialog, tabs, date pickers and list painted, is taken.
    watch.HoldNext([](const HostWatch::Entry& e, size_t) { return e.code == 4029; });
    PostMessageA(offer, WM_COMMAND, IDYES, 0);

    // The automatic download: today's quotes, then the conversion; at its end the dialog closes and the
    // client goes on closing by itself.
    HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
    ASSERT_NE(download, nullptr);
    HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
    EXPECT_TRUE(PumpUntil([&] { return watch.Held(); }, 60000));
    EXPECT_TRUE(
        PumpUntil([&] { return ControlText(dlStatus) == "正在下载当天行情数据.." && Painted(download); }, 30000))
        << ControlText(dlStatus);
    CaptureWindow(download, "download_exit_client");
    watch.Release();
    DWORD code = 0;
    if (!ExpectEnded(client, 240000, &code)) CloseAnsweringBoxes(client, frame, &code);
    EXPECT_GE(Seen(online.host, 4029), dayQuotesBefore + 1);
    EXPECT_EQ(Seen(online.host, 4040), barsBefore) << "a today-only range asks the host for no bars";

    // The stale bar of today was replaced in place; the share without a file got today's bar alone.
    DayFileBar expected{};
    ASSERT_TRUE(ExpectedTodayBar(online.host, *stale, today, &expected));
    const std::vector<DayFileBar> staleBars = DayFileBars(stalePath);
    ASSERT_EQ(staleBars.size(), 2u);
    EXPECT_EQ(std::memcmp(&staleBars[0], &old[0], sizeof old[0]), 0);
    EXPECT_EQ(std::memcmp(&staleBars[1], &expected, sizeof expected), 0)
        << "close " << staleBars[1].close << " expected " << expected.close;
    ASSERT_TRUE(ExpectedTodayBar(online.host, *fresh, today, &expected));
    const std::vector<DayFileBar> freshBars = DayFileBars(freshPath);
    ASSERT_EQ(freshBars.size(), 1u);
    EXPECT_EQ(std::memcmp(&freshBars[0], &expected, sizeof expected), 0)
        << "close " << freshBars[0].close << " expected " << expected.close;
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

TEST(ToolsInTheClient, ThePopularityShowsTheHostsRankingsAndTheDownloadFetchesTheDayBars)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.capabilities = 0x01;  // the host keeps the popularity rankings: 在线人气 is enabled
    ASSERT_TRUE(online.Make("tools_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();

    // 在线人气: the host's four rankings. The command does nothing until the link is up: it is given
    // again until the dialog shows, once its last giving has returned.
    HWND popularity = ExpectWindowFromCommand(pid, frame, 32160, WindowIs::Dialog("在线人气"));
    ASSERT_NE(popularity, nullptr);
    HWND status = GetDlgItem(popularity, IDC_POP_STATUS);
    HWND users = GetDlgItem(popularity, IDC_POP_USERS);
    // The dialog writes the status line, then the users' line: both are waited for.
    EXPECT_TRUE(PumpUntil(
        [&] { return ControlText(status).rfind("就绪.统计时间:", 0) == 0 && !ControlText(users).empty(); }, 30000))
        << ControlText(status);
    EXPECT_EQ(ControlText(status), "就绪.统计时间:15:00:00");
    // A guest: the host's name is shown.
    EXPECT_EQ(ControlText(GetDlgItem(popularity, IDC_POP_USERS)), "主站名:人气排名 当前在线人数:128 今日总在线数:2288");
    EXPECT_EQ(SendMessageA(GetDlgItem(popularity, IDC_POP_LIST), LVM_GETITEMCOUNT, 0, 0), 10);
    RedrawWindow(popularity, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_EQ(Seen(online.host, 4051), 1u);
    CaptureWindow(popularity, "popularity_client");
    // Closing goes through the frame, which destroys it.
    PostMessageA(popularity, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popularity); }, 20000));

    // 盘后数据下载 with the day bars of every stock.
    PostMessageA(frame, WM_COMMAND, 9281, 0);
    HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
    ASSERT_NE(download, nullptr);
    SendMessageA(GetDlgItem(download, IDC_DL_DAY), BM_CLICK, 0, 0);
    const size_t barsBefore = Seen(online.host, 4040);
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
    bool pictured = false;
    EXPECT_TRUE(PumpUntil(
        [&] {
            const std::string text = ControlText(dlStatus);
            if (!pictured && text.rfind("正在下载日线数据", 0) == 0) {
                pictured = true;
                CaptureWindow(download, "download_client");
            }
            return text == "下载完毕." || text == "下载失败." || text.find("日期") != std::string::npos;
        },
        240000))
        << ControlText(dlStatus);
    const std::string finalStatus = ControlText(dlStatus);
    EXPECT_TRUE(finalStatus == "下载完毕.") << finalStatus;
    EXPECT_GT(Seen(online.host, 4040), barsBefore);
    EXPECT_GE(Seen(online.host, 4029), 1u);
    PostMessageA(download, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(download); }, 20000));

    DWORD code = 0;
    CloseAnsweringBoxes(client, frame, &code);
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

TEST(ToolsInTheClient, ATinyMonthlyAllowanceClosesTheClientWithoutTheExitQuestions)
{
    OnlineHome online;
    quotehost::Switches switches;
    ASSERT_TRUE(online.Make("tools_flux", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nHasPopTip=1\r\n");
    // The allowance is one byte: the first tick after the login passes it.
    const std::string cfg = ReadText(online.home + "connect.cfg");
    WriteText(online.home + "connect.cfg", cfg + "LittleFluxVersion=1\r\nMaxFluxCount=1\r\n");
    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    HWND box = ExpectWindow(client.Id(), WindowIs::MessageBoxSaying("已经达到本月的网络流量限制"), 60000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxText(box), "已经达到本月的网络流量限制:0KB\n该月将不能继续使用!");
    CaptureWindow(box, "flux_limit_client");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // No exit question follows: the process ends by itself.
    DWORD code = 0;
    if (!ExpectEnded(client, 60000, &code)) CloseAnsweringBoxes(client, frame, &code);
    // The state file holds this month's counts.
    EXPECT_EQ(ReadText(online.user + "FluxInfo.dat").size(), 24u);
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

// 盘后数据下载 with all four kinds ticked over three fixture stocks and the composite index picked into each
// tab's list (the index third): the day files hold the host's bars of both day windows, the five-minute
// files the host's five-minute bars, the index comes last once in each window of day and five-minute bars,
// today's minute trends are asked in the list's order, the information texts land under the home; a
// second start without the host shows the downloaded texts in 个股资料.
TEST(ToolsInTheClient, FourKindsOverThreeStocksAndTheIndexFillTheFilesAndTheTextsReadOffline)
{
    HostWatch watch;
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 160000;    // the host's day has closed: the day range ends today
    switches.infoSourceCount = 1;  // one information source: no choice to make
    ASSERT_TRUE(online.Make("tools_four_kinds", switches)) << online.error;
    AllowFiveMinuteDownloads(online.host);
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");
    watch.Attach(online.host, {4040, 1309, 1326, 711, 707, 715});
    const int today = online.host.Options().dataDate;
    ASSERT_EQ(today, 20240607);
    const int dayFrom = 20190607, fiveFrom = 20240531;
    const int dayWindows[2][2] = {{dayFrom, dayFrom + 40000}, {dayFrom + 40001, today}};
    const STOCKRECORD* hostIndex = HostStock(online.host, "999999");
    ASSERT_NE(hostIndex, nullptr);
    const std::string indexName = StockName(*hostIndex);

    std::vector<std::string> codes;
    {
        Client client;
        HWND frame = LogIn(client, online.home);
        ASSERT_NE(frame, nullptr);
        const DWORD pid = client.Id();
        ASSERT_TRUE(PumpUntil([&] { return online.host.RequestCount() > 20; }, 60000));
        PostMessageA(frame, WM_COMMAND, 9281, 0);
        HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
        ASSERT_NE(download, nullptr);
        ASSERT_TRUE(UntickAllStocks(pid, download));

        // 日线数据: the day tick, nearly five years, the picks.
        ASSERT_TRUE(TickInClient(download, IDC_DL_DAY));
        ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_FROM), dayFrom));
        ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_TO), today));
        codes = PickThreeStocksAndTheIndex(pid, download, indexName);
        ASSERT_EQ(codes.size(), 4u);
        EXPECT_EQ(codes[2], "999999");
        // 5分钟数据: the five-minute tick, the last week, the same picks.
        ASSERT_TRUE(NextDownloadTab(download, IDC_DL_FIVE_MINUTE));
        ASSERT_TRUE(TickInClient(download, IDC_DL_FIVE_MINUTE));
        ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_FROM), fiveFrom));
        ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_TO), today));
        EXPECT_EQ(PickThreeStocksAndTheIndex(pid, download, indexName), codes);
        // 分时图数据 and 个股资料.
        ASSERT_TRUE(NextDownloadTab(download, IDC_DL_INTRADAY));
        ASSERT_TRUE(TickInClient(download, IDC_DL_INTRADAY));
        EXPECT_EQ(PickThreeStocksAndTheIndex(pid, download, indexName), codes);
        ASSERT_TRUE(NextDownloadTab(download, IDC_DL_INFO));
        ASSERT_TRUE(TickInClient(download, IDC_DL_INFO));
        EXPECT_EQ(PickThreeStocksAndTheIndex(pid, download, indexName), codes);

        // The picture mid-run: the second five-minute request waits until the painted dialog is taken.
        auto fiveMinuteAsked = std::make_shared<int>(0);
        watch.HoldNext([fiveMinuteAsked](const HostWatch::Entry& e, size_t) {
            return e.code == 4040 && e.period == 0 && ++*fiveMinuteAsked == 2;
        });
        PostMessageA(download, WM_COMMAND, IDOK, 0);
        HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
        EXPECT_TRUE(PumpUntil([&] { return watch.Held(); }, 120000)) << ControlText(dlStatus);
        EXPECT_TRUE(PumpUntil(
            [&] { return ControlText(dlStatus).rfind("正在下载5分钟数据..[", 0) == 0 && Painted(download); }, 30000))
            << ControlText(dlStatus);
        // The five-minute tab shows its own tick and dates, all disabled while the download runs.
        EXPECT_EQ(SendMessageA(GetDlgItem(download, IDC_DL_TABS), TCM_GETCURSEL, 0, 0), 1);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(download, IDC_DL_FIVE_MINUTE)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(download, IDC_DL_INFO)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(download, IDC_DL_FROM)));
        for (int id : {IDC_DL_FIVE_MINUTE, IDC_DL_FROM, IDC_DL_TO, IDC_DL_ADD, IDC_DL_REMOVE})
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(download, id))) << id;
        CaptureWindow(download, "download_four_kinds_client");
        watch.Release();
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::string text = ControlText(dlStatus);
                return text == "下载完毕." || text == "下载失败." || text.find("日期") != std::string::npos;
            },
            240000))
            << ControlText(dlStatus);
        EXPECT_EQ(ControlText(dlStatus), "下载完毕.");
        PostMessageA(download, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(download); }, 20000));
        DWORD code = 0;
        CloseAnsweringBoxes(client, frame, &code);
    }
    ASSERT_EQ(codes.size(), 4u);

    // The requests: day bars by window, then five-minute bars, the index last and once in each; the minute
    // trends and the information sizes in the list's order.
    const std::vector<std::string> indexLast = {codes[0], codes[1], codes[3], codes[2]};
    std::vector<std::tuple<std::string, int, int, int>> bars, expectedBars;
    std::vector<std::string> trends, sizes;
    const std::set<std::string> picked(codes.begin(), codes.end());
    for (const HostWatch::Entry& e : watch.Taken()) {
        if (e.code == 4040)
            bars.emplace_back(e.stock, e.from, e.to, e.period);
        else if ((e.code == 1309 || e.code == 1326) && picked.count(e.stock))
            trends.push_back(e.stock);
        else if (e.code == 711)
            sizes.push_back(e.stock);
    }
    for (const auto& window : dayWindows)
        for (const std::string& c : indexLast) expectedBars.emplace_back(c, window[0], window[1], 4);
    for (const std::string& c : indexLast) expectedBars.emplace_back(c, fiveFrom, today, 0);
    EXPECT_EQ(bars, expectedBars);
    EXPECT_EQ(trends, codes);
    EXPECT_EQ(sizes, codes);

    // The files hold the host's bars and texts.
    const fixture::Options& options = online.host.Options();
    const std::vector<int> days = fixture::TradingDays(options);
    for (const std::string& c : codes) {
        const STOCKRECORD* stock = HostStock(online.host, c);
        ASSERT_NE(stock, nullptr) << c;
        const int market = stock->market;
        const std::vector<BARRECORD> dayBars =
            fixture::StockDayBars(*stock, days, fixture::StockEvents(*stock, days, options), options);
        std::string expected;
        for (const auto& window : dayWindows)
            expected += HostBarsBetween(dayBars, window[0], window[1],
                                        [](const BARRECORD& b) { return static_cast<int>(b.date); });
        const std::string dayFile = ReadText(DayFilePath(online.home, market, c));
        EXPECT_FALSE(dayFile.empty()) << c;
        EXPECT_TRUE(dayFile == expected) << "the day file of " << c << " differs from the host's bars";
        const std::string fiveFile = ReadText(FiveMinuteFilePath(online.home, market, c));
        const std::string fiveExpected = HostFiveMinuteBars(online.host, *stock, fiveFrom, today);
        if (c != "999999") {
            EXPECT_FALSE(fiveFile.empty()) << c;
        }
        EXPECT_TRUE(fiveFile == fiveExpected) << "the five-minute file of " << c << " differs from the host's bars";
        EXPECT_EQ(ReadText(InfoTextPath(online.home, market, c)), standin_info::StockText(c)) << c;
    }

    // Without the host, 个股资料 shows the downloaded text of a Shanghai and of a Shenzhen stock.
    online.host.Stop();
    {
        Client client;
        HWND frame = StartClientOffline(client, online.home);
        ASSERT_NE(frame, nullptr);
        for (const std::string& c : {codes[0], codes[3]}) {
            const STOCKRECORD* stock = HostStock(online.host, c);
            ShowStockFromOutside(frame, stock->market, c);
            PostMessageA(frame, WM_COMMAND, 622, 0);
            HWND text = nullptr;
            ASSERT_TRUE(PumpUntil([&] { return (text = TxtViewText(frame)) != nullptr; }, 60000)) << "no 个股资料 view";
            const std::string wanted = NoLineEnds(standin_info::StockText(c));
            EXPECT_TRUE(PumpUntil([&] { return TxtViewShows(text) == wanted; }, 30000))
                << c << " shows: " << TxtViewShows(text).substr(0, 120);
        }
        EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
        CaptureWindow(frame, "download_texts_offline_client");
        DWORD code = 0;
        CloseAnsweringBoxes(client, frame, &code);
    }
    WSACleanup();
    fixture::RemoveFolder(online.home);
}

// 取消下载 while a bar answer is still out: the answer, when it comes, goes through the frame's answer route
// to the idle dialog, which ignores it (no file, no next request). A new run started while an answer of the
// cancelled run is still out ignores that answer too when it comes first: every stock's file holds its own
// bars. A five-minute file that cannot be opened does not stop the run and is told once at its end. A
// hostile bar answer (a length far above its body) ends a run with "下载失败." and leaves the dialog open.
TEST(ToolsInTheClient, LateAnswersOfACancelledRunAreIgnoredAndAFailedSaveKeepsTheDialogOpen)
{
    HostWatch watch;
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 160000;
    switches.capabilities = 0x01;  // 在线人气: its answer marks when the late one has been through the client
    ASSERT_TRUE(online.Make("tools_cancel_fail", switches)) << online.error;
    AllowFiveMinuteDownloads(online.host);
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    watch.Attach(online.host, {4040});
    const int today = online.host.Options().dataDate;
    ASSERT_EQ(today, 20240607);
    const int fiveFrom = 20240531;
    const STOCKRECORD* hostIndex = HostStock(online.host, "999999");
    ASSERT_NE(hostIndex, nullptr);

    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();
    ASSERT_TRUE(PumpUntil([&] { return online.host.RequestCount() > 20; }, 60000));
    PostMessageA(frame, WM_COMMAND, 9281, 0);
    HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(UntickAllStocks(pid, download));
    ASSERT_TRUE(NextDownloadTab(download, IDC_DL_FIVE_MINUTE));
    ASSERT_TRUE(TickInClient(download, IDC_DL_FIVE_MINUTE));
    ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_FROM), fiveFrom));
    ASSERT_TRUE(SetClientDate(pid, GetDlgItem(download, IDC_DL_TO), today));
    const std::vector<std::string> codes = PickThreeStocksAndTheIndex(pid, download, StockName(*hostIndex));
    ASSERT_EQ(codes.size(), 4u);
    ASSERT_EQ(codes[2], "999999");
    // The order of the requests: the index last.
    const std::string first = codes[0], second = codes[1], third = codes[3];
    const std::vector<std::string> order = {first, second, third, codes[2]};
    auto fiveFile = [&](const std::string& c) {
        return FiveMinuteFilePath(online.home, HostStock(online.host, c)->market, c);
    };
    for (const char* folder : {"", "sz", "sz\\fzline", "sh", "sh\\fzline"})
        CreateDirectoryA((fixture::DataFolderOf(online.home) + folder).c_str(), nullptr);
    // The second stock's file holds a bar of New Year's Day: any answer merged into it shows. The third
    // stock's file cannot be opened: a folder has its name.
    BARRECORD newYear{};
    newYear.time.monthDay = 101;
    newYear.time.minute = 575;
    newYear.open = newYear.high = newYear.low = newYear.close = 10.0f;
    const std::string secondBefore(reinterpret_cast<const char*>(&newYear), sizeof newYear);
    WriteText(fiveFile(second), secondBefore);
    ASSERT_TRUE(CreateDirectoryA(fiveFile(third).c_str(), nullptr));

    HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
    auto box = [&](const std::function<bool(const std::string&)>& wanted) {
        return ExpectWindow(pid, WindowIs::MessageBox().Where([&](HWND found) { return wanted(BoxText(found)); },
                                                              "of the download's question"));
    };
    auto cancel = [&] {
        PostMessageA(download, WM_COMMAND, IDOK, 0);
        HWND question = box([](const std::string& text) { return text == "你确定取消下载吗？"; });
        return question && PostMessageA(question, WM_COMMAND, IDOK, 0) &&
               PumpUntil([&] { return ControlText(dlStatus) == "下载被取消."; }, 20000);
    };
    auto stocksAskedFrom = [&](size_t from) {
        std::vector<std::string> stocks;
        const std::vector<HostWatch::Entry> taken = watch.Taken();
        for (size_t k = from; k < taken.size(); ++k) stocks.push_back(taken[k].stock);
        return stocks;
    };

    // The first run: the second stock's answer is held; 取消下载 and OK stop the run while it is out.
    watch.HoldNext([second](const HostWatch::Entry& e, size_t) { return e.stock == second; });
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return watch.Held(); }, 60000)) << ControlText(dlStatus);
    ASSERT_TRUE(cancel()) << ControlText(dlStatus);
    EXPECT_EQ(ControlText(GetDlgItem(download, IDOK)), "开始下载");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(download, IDCANCEL)));
    const size_t asked = watch.Count();
    EXPECT_EQ(stocksAskedFrom(0), std::vector<std::string>({first, second}));

    // 在线人气 asks the host after the cancel, so its answer goes out after the held one; the client hands
    // the answers of a link on one at a time, so once the ranking shows, the late answer has been through
    // the frame's answer route to the dialog (and a request it made would be ahead of any later one).
    PostMessageA(frame, WM_COMMAND, 32160, 0);
    HWND popularity = WaitForProcessWindow(pid, "#32770", 30000, "在线人气");
    ASSERT_NE(popularity, nullptr);
    watch.Release();
    HWND popStatus = GetDlgItem(popularity, IDC_POP_STATUS);
    ASSERT_TRUE(PumpUntil([&] { return ControlText(popStatus).rfind("就绪.统计时间:", 0) == 0; }, 30000))
        << ControlText(popStatus);
    EXPECT_EQ(ReadText(fiveFile(second)), secondBefore) << "the late answer was stored";
    EXPECT_EQ(ControlText(dlStatus), "下载被取消.");
    EXPECT_EQ(ControlText(GetDlgItem(download, IDOK)), "开始下载");
    PostMessageA(popularity, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(popularity); }, 20000));

    // The second run starts with the first stock (the late answer asked for nothing); its second stock's
    // answer is held and the run cancelled in turn. A third run starts while that answer is out: it comes
    // while the third run waits for its first stock's answer.
    watch.HoldNext([second, asked](const HostWatch::Entry& e, size_t n) { return n >= asked && e.stock == second; });
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return watch.Held(); }, 60000)) << ControlText(dlStatus);
    EXPECT_EQ(stocksAskedFrom(asked), std::vector<std::string>({first, second})) << "the cancelled run asked on";
    ASSERT_TRUE(cancel()) << ControlText(dlStatus);
    const size_t askedBeforeThird = watch.Count();
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ControlText(dlStatus).rfind("正在下载5分钟数据..[", 0) == 0 &&
                   ControlText(GetDlgItem(download, IDOK)) == "取消下载";
        },
        20000))
        << ControlText(dlStatus);
    watch.Release();

    // The third stock's file could not be opened: the run goes on, and at its end one message names it.
    HWND told = box([](const std::string& text) { return text.rfind("文件打开或创建失败!", 0) == 0; });
    ASSERT_NE(told, nullptr) << ControlText(dlStatus);
    EXPECT_EQ(BoxText(told), "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!\n" + third);
    EXPECT_EQ(ControlText(dlStatus), "下载完毕.");
    CaptureWindow(told, "download_file_errors_client");
    PostMessageA(told, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(told); }, 20000));
    EXPECT_EQ(stocksAskedFrom(askedBeforeThird), order);
    for (const HostWatch::Entry& e : watch.Taken()) {
        EXPECT_EQ(e.period, 0) << e.stock;
        EXPECT_EQ(e.from, fiveFrom) << e.stock;
        EXPECT_EQ(e.to, today) << e.stock;
    }
    for (const std::string& c : {first, second, codes[2]}) {
        const std::string expected = (c == second ? secondBefore : std::string()) +
                                     HostFiveMinuteBars(online.host, *HostStock(online.host, c), fiveFrom, today);
        EXPECT_TRUE(ReadText(fiveFile(c)) == expected) << "the five-minute file of " << c << " holds other bars";
    }
    const std::string secondAfter = ReadText(fiveFile(second));

    // The second stock's answer of the next run is hostile: "下载失败.", the dialog open and idle.
    const size_t askedBeforeHostile = watch.Count();
    watch.HostileNext([second, askedBeforeHostile](const HostWatch::Entry& e, size_t n) {
        return n >= askedBeforeHostile && e.stock == second;
    });
    PostMessageA(download, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(PumpUntil([&] { return ControlText(dlStatus) == "下载失败."; }, 60000)) << ControlText(dlStatus);
    RedrawWindow(download, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(download); }, 20000));
    CaptureWindow(download, "download_failed_client");
    EXPECT_TRUE(IsWindow(download) && IsWindowVisible(download));
    EXPECT_EQ(ControlText(GetDlgItem(download, IDOK)), "开始下载");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(download, IDCANCEL)));
    EXPECT_EQ(stocksAskedFrom(askedBeforeHostile), std::vector<std::string>({first, second}))
        << "the failed download asked on";
    EXPECT_EQ(ReadText(fiveFile(second)), secondAfter) << "the hostile answer was stored";
    // 关闭 closes it.
    PostMessageA(download, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(download); }, 20000));
    DWORD code = 0;
    CloseAnsweringBoxes(client, frame, &code);
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
