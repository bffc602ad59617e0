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

#include <cstring>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "core/prices.h"
#include "core/stock_class.h"
#include "options/download_rules.h"
#include "res/options_tools_res.h"
#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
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

// Logs in as a guest; the main frame or null.
HWND LogIn(Client& client, const std::string& home)
{
    if (!client.Start(home))
        return nullptr;
    HWND login = WaitForWindow(client.Id(), "#32770", 90000);
    if (!login)
        return nullptr;
    PostMessageA(login, WM_COMMAND, IDOK, 0);
    return WaitForWindow(client.Id(), "ZexW_MainFrame_Class", 120000);
}

size_t Seen(quotehost::CQuoteHost& host, uint16_t code)
{
    size_t n = 0;
    for (uint16_t c : host.SeenCodes())
        n += c == code;
    return n;
}

// The bars of a day file.
std::vector<DayFileBar> DayFileBars(const std::string& path)
{
    const std::string bytes = ReadText(path);
    std::vector<DayFileBar> bars(bytes.size() / sizeof(DayFileBar));
    if (!bars.empty())
        std::memcpy(bars.data(), bytes.data(), bars.size() * sizeof(DayFileBar));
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
    if (!quotehost::BuildStockDay(host, stock.market, code.c_str(), &day))
        return false;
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
        if (std::strncmp(stock.code, prefix, 3) == 0)
            return &stock;
    return nullptr;
}

// A value in the client's own memory, for the common controls' messages that carry a pointer.
template <class T> class RemoteValue {
public:
    RemoteValue(DWORD pid, const T& value)
    {
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process)
            m_at = VirtualAllocEx(m_process, nullptr, sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        SIZE_T written = 0;
        m_ok = m_at && WriteProcessMemory(m_process, m_at, &value, sizeof(T), &written) && written == sizeof(T);
    }
    ~RemoteValue()
    {
        if (m_at)
            VirtualFreeEx(m_process, m_at, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    bool Ok() const { return m_ok; }
    LPARAM Param() const { return reinterpret_cast<LPARAM>(m_at); }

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

// The stocks the download takes with "all stocks": every stock but "003..." of Shenzhen and "609..." of Shanghai.
bool InAllStocks(const STOCKRECORD& stock)
{
    return !(stock.market == 0 && std::strncmp(stock.code, "003", 3) == 0) &&
           !(stock.market == 1 && std::strncmp(stock.code, "609", 3) == 0);
}

}  // namespace

TEST(ToolsInTheClient, ANineYearRangeGoesInThreeWindowsWithTheIndexLastOnceInEachAndTheFilesHoldTheHostsBars)
{
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 160000;   // the host's day has closed: the range ends today
    ASSERT_TRUE(online.Make("tools_nine_years", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    BarRequestLog log;
    log.Attach(online.host);
    const int today = online.host.Options().dataDate;
    const int from = today - 90000 + 2;   // nine years back and two days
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
        for (const STOCKRECORD& stock : online.host.Market().market[m].stocks)
            stocks += InAllStocks(stock);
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
            if (!InAllStocks(stock))
                continue;
            const std::vector<BARRECORD> all =
                fixture::StockDayBars(stock, days, fixture::StockEvents(stock, days, online.host.Options()),
                                      online.host.Options());
            std::string expected;
            for (const auto& window : windows) {
                std::vector<BARRECORD> part;
                for (const BARRECORD& bar : all)
                    if (static_cast<int>(bar.date) >= window[0] && static_cast<int>(bar.date) <= window[1])
                        part.push_back(bar);
                if (part.size() > 990)
                    part.erase(part.begin(), part.end() - 990);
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
    OnlineHome online;
    quotehost::Switches switches;
    switches.hostTime = 160000;   // the host's day has closed: the range is today alone, converted from the quotes
    ASSERT_TRUE(online.Make("tools_exit_download", switches)) << online.error;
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
    ASSERT_EQ(today, 20240607);   // a Friday
    DayFileBar indexBar = {};
    indexBar.date = 20240606;
    indexBar.open = indexBar.high = indexBar.low = indexBar.close = 300000;
    WriteText(DayFilePath(online.home, 1, "000001"), std::string(reinterpret_cast<const char*>(&indexBar), sizeof indexBar));

    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();
    // The quote table has its rows: the link is up.
    ASSERT_TRUE(PumpUntil([&] { return online.host.RequestCount() > 20; }, 60000));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            question = WaitForProcessWindow(pid, "#32770", 200);
            return question && BoxText(question) == "你确定退出本系统吗？";
        },
        30000));
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    HWND offer = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            offer = WaitForProcessWindow(pid, "#32770", 200);
            return offer && BoxText(offer).find("退出前,你是否要下载补全日线数据?") == 0;
        },
        30000))
        << (offer ? BoxText(offer) : std::string("no box"));
    const size_t dayQuotesBefore = Seen(online.host, 4029), barsBefore = Seen(online.host, 4040);
    PostMessageA(offer, WM_COMMAND, IDYES, 0);

    // The automatic download: today's quotes, then the conversion; at its end the dialog closes and the
    // client goes on closing by itself.
    HWND download = WaitForProcessWindow(pid, "#32770", 30000, "盘后数据下载");
    ASSERT_NE(download, nullptr);
    HWND dlStatus = GetDlgItem(download, IDC_DL_STATUS);
    bool pictured = false;
    DWORD code = 0;
    const bool ended = PumpUntil(
        [&] {
            if (!pictured && IsWindow(download) && ControlText(dlStatus).rfind("正在", 0) == 0) {
                pictured = true;
                CaptureWindow(download, "download_exit_client");
            }
            return client.Ended(0, &code);
        },
        240000);
    if (!ended) {
        HWND box = WaitForProcessWindow(pid, "#32770", 1000);
        ADD_FAILURE() << "the client did not close; a window says: " << (box ? BoxText(box) + ControlText(GetDlgItem(box, IDC_DL_STATUS)) : "");
        CloseAnsweringBoxes(client, frame, &code);
    }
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
    switches.capabilities = 0x01;   // the host keeps the popularity rankings: 在线人气 is enabled
    ASSERT_TRUE(online.Make("tools_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\n");
    Client client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr);
    const DWORD pid = client.Id();

    // 在线人气: the host's four rankings. The command does nothing until the link is up: it is given
    // again until the dialog shows.
    HWND popularity = nullptr;
    EXPECT_TRUE(PumpUntil(
        [&] {
            PostMessageA(frame, WM_COMMAND, 32160, 0);
            popularity = WaitForProcessWindow(pid, "#32770", 2000, "在线人气");
            return popularity != nullptr;
        },
        60000));
    ASSERT_NE(popularity, nullptr);
    HWND status = GetDlgItem(popularity, IDC_POP_STATUS);
    EXPECT_TRUE(PumpUntil([&] { return ControlText(status).rfind("就绪.统计时间:", 0) == 0; }, 30000))
        << ControlText(status);
    EXPECT_EQ(ControlText(status), "就绪.统计时间:15:00:00");
    // A guest: the host's name is shown.
    EXPECT_EQ(ControlText(GetDlgItem(popularity, IDC_POP_USERS)), "主站名:人气排名 当前在线人数:128 今日总在线数:2288");
    EXPECT_EQ(SendMessageA(GetDlgItem(popularity, IDC_POP_LIST), LVM_GETITEMCOUNT, 0, 0), 10);
    RedrawWindow(popularity, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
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
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            box = WaitForProcessWindow(client.Id(), "#32770", 200);
            return box && BoxText(box).find("已经达到本月的网络流量限制") != std::string::npos;
        },
        60000));
    EXPECT_EQ(BoxText(box), "已经达到本月的网络流量限制:0KB\n该月将不能继续使用!");
    CaptureWindow(box, "flux_limit_client");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // No exit question follows: the process ends by itself.
    DWORD code = 0;
    const bool ended = client.Ended(60000, &code);
    if (!ended) {
        HWND question = WaitForProcessWindow(client.Id(), "#32770", 1000);
        ADD_FAILURE() << "the client did not close; a box says: " << (question ? BoxText(question) : "");
        CloseAnsweringBoxes(client, frame, &code);
    }
    // The state file holds this month's counts.
    EXPECT_EQ(ReadText(online.user + "FluxInfo.dat").size(), 24u);
    online.host.Stop();
    WSACleanup();
    fixture::RemoveFolder(online.home);
}
