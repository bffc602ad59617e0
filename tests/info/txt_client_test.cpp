// The company-information view (个股资料) in the running client against the stand-in quote host: the text
// of the current stock downloaded piece by piece into its cache, the section buttons of the titles flag,
// Tab through the second source to the local report, the cache read offline, and with the category
// service (capability 8) the categories as buttons whose texts Space walks; Ctrl+PageDown walks on past the
// rows of a host-ranked quote grid's page, the frame fetching the next page for the view; the local report
// names the stock's region and industry and lists its capital changes and its former names with their dates;
// a page the host names after the login shows in the web pane under the text.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/app/client_process.h"
#include "tests/app/online_home.h"
#include "tests/app/shown_texts.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"
#include "core/categories.h"
#include "tools/quote_host/info_texts.h"

namespace {

constexpr UINT kOpenTxtCommand = 622;
constexpr int kTxtTextId = 211;
constexpr int kTxtFirstButton = 711;

struct ChildSearch {
    int id;
    HWND found = nullptr;
    int visibleButtons = 0;
};

BOOL CALLBACK FindTxtChild(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<ChildSearch*>(data);
    const int id = GetDlgCtrlID(window);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    // The quote grid's information panel is a rich edit with the same id: the view's one has the buttons
    // beside it.
    if (id == search->id && !search->found && std::strncmp(className, "RichEdit", 8) == 0 &&
        GetDlgItem(GetParent(window), kTxtFirstButton) != nullptr)
        search->found = window;
    if (id >= kTxtFirstButton && id < kTxtFirstButton + 40 && IsWindowVisible(window)) ++search->visibleButtons;
    return TRUE;
}

HWND TxtText(HWND frame)
{
    ChildSearch search{kTxtTextId};
    EnumChildWindows(frame, FindTxtChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int VisibleTxtButtons(HWND frame)
{
    ChildSearch search{kTxtTextId};
    EnumChildWindows(frame, FindTxtChild, reinterpret_cast<LPARAM>(&search));
    return search.visibleButtons;
}

// The one cached text of the home: its code and bytes (empty when none or several).
bool CachedText(const std::string& home, std::string* code, std::string* bytes)
{
    std::vector<std::string> found;
    for (const char* folder : {"RemoteSZ\\", "RemoteSH\\"}) {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((home + folder + "*.Txt").c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) continue;
        do found.push_back(home + folder + data.cFileName);
        while (FindNextFileA(find, &data));
        FindClose(find);
    }
    if (found.size() != 1) return false;
    const std::string path = found[0];
    const size_t slash = path.rfind('\\');
    *code = path.substr(slash + 1, path.find('.', slash) - slash - 1);
    *bytes = ReadText(path);
    return true;
}

void PressKey(HWND window, WPARAM key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

TEST(TxtViewInTheClient, TheTextIsCachedPieceByPieceShownWithItsButtonsAndReadOffline)
{
    quotehost::Switches switches;
    switches.infoTitles = true;
    OnlineHome online;
    ASSERT_TRUE(online.Make("txt_client", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");

    std::string code, cached;
    {
        ClientProcess client;
        HWND frame = LogIn(client, online.home);
        ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
        PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
        HWND text = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000)) << "no 个股资料 view";
        ASSERT_TRUE(PumpUntil(
            [&] {
                return CachedText(online.home, &code, &cached) && !code.empty() &&
                       cached.size() == standin_info::StockText(code).size();
            },
            60000))
            << "the text was not cached whole";
        EXPECT_EQ(cached, standin_info::StockText(code));
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(CopiedViewText(text)) == NoLineEnds(cached); }, 30000));
        EXPECT_TRUE(PumpUntil([&] { return VisibleTxtButtons(frame) == 5; }, 30000)) << VisibleTxtButtons(frame);
        EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
        EXPECT_TRUE(CaptureWindow(frame, "txt_view_text_with_buttons"));

        // Tab: the second source, then the local report.
        PressKey(text, VK_TAB);
        PressKey(text, VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return CopiedViewText(text).find("基本资料") != std::string::npos; }, 30000))
            << CopiedViewText(text).substr(0, 200);
        EXPECT_EQ(VisibleTxtButtons(frame), 0);
        EXPECT_TRUE(CaptureWindow(frame, "txt_view_local_report"));
        PressKey(text, VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(CopiedViewText(text)) == NoLineEnds(cached); }, 30000));
    }
    {
        ClientProcess client;
        HWND frame = StartClientOffline(client, online.home);
        ASSERT_NE(frame, nullptr);
        PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
        HWND text = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000));
        EXPECT_TRUE(PumpUntil([&] { return NoLineEnds(CopiedViewText(text)) == NoLineEnds(cached); }, 30000))
            << "offline the cache is not shown";
        EXPECT_EQ(VisibleTxtButtons(frame), 0);
    }
    online.host.Stop();
    WSACleanup();
}

// The host names a page for each stock after the login, without a text: the view shows it in a 66-pixel pane
// (child 363) under the text, here the framework's fallback pane, which draws the stock's address.
TEST(TxtViewInTheClient, TheHostsPageOfTheStockShowsUnderTheText)
{
    quotehost::Switches switches;
    switches.passMessage.clear();
    switches.passLink = "http://127.0.0.1/f10/xxxxxx.html";
    OnlineHome online;
    ASSERT_TRUE(online.Make("txt_client_web_pane", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
    HWND text = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000));
    std::string code, cached;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return CachedText(online.home, &code, &cached) && !code.empty() &&
                   NoLineEnds(CopiedViewText(text)) == NoLineEnds(standin_info::StockText(code));
        },
        60000))
        << "the text was not shown whole";
    HWND view = GetParent(text);
    HWND pane = GetDlgItem(view, 363);
    ASSERT_NE(pane, nullptr) << "no web pane";
    EXPECT_TRUE(IsWindowVisible(pane));
    RECT area{}, paneBox{}, textBox{};
    GetClientRect(view, &area);
    GetWindowRect(pane, &paneBox);
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&paneBox), 2);
    GetWindowRect(text, &textBox);
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&textBox), 2);
    EXPECT_EQ(paneBox.top, area.bottom - 66);
    EXPECT_EQ(paneBox.bottom, area.bottom);
    EXPECT_EQ(paneBox.right - paneBox.left, area.right);
    EXPECT_EQ(textBox.bottom, paneBox.top);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    EXPECT_TRUE(CaptureWindow(frame, "txt_view_web_pane")) << "the page of " << code;
    online.host.Stop();
    WSACleanup();
}

TEST(TxtViewInTheClient, TheCategoryServiceShowsCategoryButtonsAndSpaceWalksThem)
{
    quotehost::Switches switches;
    switches.infoTitles = true;
    switches.capabilities = 8;
    OnlineHome online;
    ASSERT_TRUE(online.Make("txt_client_categories", switches)) << online.error;
    WriteText(online.user + "user.ini",
              "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\nF10Segment=1\r\n");

    ClientProcess client;
    std::string failure;
    HWND frame = LogIn(client, online.home, &failure);
    ASSERT_NE(frame, nullptr) << failure;
    PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
    HWND text = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000));
    ASSERT_TRUE(PumpUntil([&] { return CopiedViewText(text).rfind("【", 0) == 0; }, 60000))
        << CopiedViewText(text).substr(0, 200);
    const std::string first = CopiedViewText(text);
    EXPECT_NE(first.find("提示:空格键到下一分类"), std::string::npos);
    EXPECT_TRUE(PumpUntil([&] { return VisibleTxtButtons(frame) == 5; }, 30000)) << VisibleTxtButtons(frame);
    PressKey(text, VK_SPACE);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const std::string now = CopiedViewText(text);
            return now.rfind("【", 0) == 0 && now != first;
        },
        30000))
        << "Space did not show the next category";
    EXPECT_TRUE(CaptureWindow(frame, "txt_view_categories"));
    online.host.Stop();
    WSACleanup();
}

namespace {

// The code of the stock whose text the view shows ("【section】code" leads every text), "" while the text is
// not whole.
std::string ShownWholeText(HWND text)
{
    const std::string shown = CopiedViewText(text);
    const size_t mark = shown.find("】");
    if (mark == std::string::npos || shown.size() < mark + 2 + 6) return std::string();
    const std::string code = shown.substr(mark + 2, 6);
    return NoLineEnds(shown) == NoLineEnds(standin_info::StockText(code)) ? code : std::string();
}

void PressCtrlKey(BYTE key)
{
    keybd_event(VK_CONTROL, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_EXTENDEDKEY, 0);
    keybd_event(key, 0, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
    keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
}

// Where the frame's thread sends keys (the window with the keyboard, its control id, whether it lies in the
// text view's window) and what is in front: a key the view never took is explained by it.
std::string KeyboardReport(HWND frame, HWND text)
{
    GUITHREADINFO t = {};
    t.cbSize = sizeof t;
    GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &t);
    HWND view = GetParent(text);
    auto named = [](HWND w) {
        return w ? ClassNameOf(w) + " id " + std::to_string(GetDlgCtrlID(w)) : std::string("none");
    };
    return "in front " + named(GetForegroundWindow()) + (GetForegroundWindow() == frame ? " (the frame)" : "") +
           ", the frame's thread: active " + named(t.hwndActive) + ", keyboard " + named(t.hwndFocus) +
           (t.hwndFocus && (t.hwndFocus == view || IsChild(view, t.hwndFocus)) ? " (in the view)"
                                                                               : " (not in the view)");
}

HWND ActiveChild(HWND mdi) { return reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)); }

// The quote grid's view in the active child window.
HWND GridView(HWND mdi)
{
    HWND child = ActiveChild(mdi);
    return child ? GetDlgItem(child, 0xE900) : nullptr;
}

// The first six-digit text of each row the grid shows (its code column), rows from the top.
std::vector<std::string> CodesByRow(std::vector<ShownText> texts)
{
    std::sort(texts.begin(), texts.end(),
              [](const ShownText& a, const ShownText& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<std::string> codes;
    int lastRow = -1000;
    for (const ShownText& t : texts) {
        const std::string text = Trimmed(t.text);
        if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos ||
            std::abs(t.y - lastRow) <= 3)
            continue;
        codes.push_back(text);
        lastRow = t.y;
    }
    return codes;
}

std::string Joined(const std::vector<std::string>& codes)
{
    std::string all;
    for (const std::string& c : codes) all += c + " ";
    return all;
}

}  // namespace

// The quote grid ranked by the host (涨幅 descending) holds only the rows of its page; 个股资料 opened from it
// walks with Ctrl+PageDown past that page, the frame fetching each next page from the host: the stocks come
// in the host's order of change, each once.
TEST(TxtViewInTheClient, CtrlPageDownWalksPastTheRankedGridsPage)
{
    quotehost::Switches switches;
    switches.infoTitles = true;
    OnlineHome online;
    ASSERT_TRUE(online.Make("txt_client_paging", switches)) << online.error;
    WriteText(online.user + "user.ini", "[Other]\r\nLastLoginType=0\r\nStartTips=0\r\nCurrentJBM=0\r\n");

    // The host's change of a stock (its quote at the host's minute against the previous close).
    const int elapsed = quotehost::ElapsedMinutes(online.host.GetSwitches());
    auto change = [&](const std::string& c) {
        quotehost::StockDay day;
        for (int market = 0; market < 2; ++market)
            if (quotehost::BuildStockDay(online.host, market, c.c_str(), &day)) {
                const QUOTERECORD q = quotehost::QuoteAfter(day, elapsed);
                const double last = q.last, prevClose = q.prevClose;
                return last > 0 && prevClose > 0 ? (last - prevClose) / prevClose : -1e9;
            }
        return -1e9;
    };
    ClientProcess client;
    HWND frame = LogIn(client, online.home);
    ASSERT_NE(frame, nullptr) << "the main window did not appear after the login";
    HWND mdi = FindWindowExA(frame, nullptr, "MDIClient", nullptr);
    ASSERT_NE(mdi, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ActiveChild(mdi) != nullptr; }, 60000));
    // 所有商品 (more rows than a page shows), then 涨幅 descending (the grid's sort preset 203): the host ranks
    // the pages.
    auto answered = [&](std::initializer_list<uint16_t> pageCodes) {
        const std::vector<uint16_t> codes = online.host.AnsweredCodes();
        return static_cast<int>(std::count_if(codes.begin(), codes.end(), [&](uint16_t code) {
            return std::find(pageCodes.begin(), pageCodes.end(), code) != pageCodes.end();
        }));
    };
    // The grid's page of 所有商品 is in before the sort goes out, so that the ranked page's answer below is
    // told from it.
    const int pagesBefore = answered({1314, 1315});
    PostMessageA(frame, WM_COMMAND, 32855, 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return answered({1314, 1315}) > pagesBefore;
        },
        30000))
        << "the host never answered the page of 所有商品";
    const size_t seen = online.host.SeenCodes().size();
    PostMessageA(frame, WM_COMMAND, 31979, 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<uint16_t> codes = online.host.SeenCodes();
            for (size_t i = seen; i < codes.size(); ++i)
                if (codes[i] == 1314) return true;
            return false;
        },
        30000))
        << "the grid asked the host for no ranked page";
    // The view takes the grid's list when it opens: the ranked page has to be in the grid by then, which only
    // the grid shows. (The host's having sent the page says nothing of the client's having taken it: on a loaded
    // machine the client's receive thread read it after the view had opened on the list of 所有商品, and the
    // walk followed that order.) The grid's rows, their codes from the top, fall in the host's change.
    ShownTextsReceiver shown;
    std::vector<std::string> rows;
    ASSERT_TRUE(PumpUntil(
        [&] {
            rows = CodesByRow(shown.Of(GridView(mdi), 0));
            if (rows.size() < 10) return false;
            for (size_t i = 1; i < rows.size(); ++i)
                if (change(rows[i]) > change(rows[i - 1]) + 1e-9) return false;
            return true;
        },
        60000))
        << "the grid never showed its rows in the host's order of change: " << Joined(rows);

    PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
    HWND text = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000)) << "no 个股资料 view";
    std::vector<std::string> walk;
    std::string code;
    ASSERT_TRUE(PumpUntil([&] { return !(code = ShownWholeText(text)).empty(); }, 60000));
    walk.push_back(code);
    // More steps than a page of the grid holds rows: the view asks the frame for the pages beyond.
    auto ranked = [&] {
        const std::vector<uint16_t> codes = online.host.SeenCodes();
        return static_cast<int>(std::count(codes.begin(), codes.end(), 1314));
    };
    const int rankedAtOpen = ranked();
    constexpr int kSteps = 60;
    for (int step = 0; step < kSteps; ++step) {
        SetForegroundWindow(frame);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == frame; }, 10000));
        PressCtrlKey(VK_NEXT);
        ASSERT_TRUE(PumpUntil(
            [&] {
                code = ShownWholeText(text);
                return !code.empty() && code != walk.back();
            },
            30000))
            << "step " << step << " showed no next stock; " << KeyboardReport(frame, text) << "; "
            << ProcessWindowsReport(client.Id(), "txt-walk");
        walk.push_back(code);
    }
    EXPECT_GT(ranked(), rankedAtOpen) << "the walk never left the grid's page";
    EXPECT_TRUE(CaptureWindow(frame, "txt_view_paged_walk"));

    // Never rising, and no stock twice.
    for (size_t i = 1; i < walk.size(); ++i) {
        EXPECT_LE(change(walk[i]), change(walk[i - 1]) + 1e-9)
            << "step " << i << ": " << walk[i - 1] << " then " << walk[i];
        for (size_t j = 0; j < i; ++j) EXPECT_NE(walk[i], walk[j]) << "step " << i;
    }
    online.host.Stop();
    WSACleanup();
}

namespace {

std::string ReportLine(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
std::string ReportLine(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

// A profile.dat record: market, code, the former name at byte 8 (ended at byte 16), the change date (32-bit
// yyyymmdd) at byte 17 and the reason from byte 21 (ended at byte 63).
std::string FormerNameRecord(int market, const char* code, const char* name, int32_t date, const char* reason)
{
    char record[64] = {};
    record[0] = static_cast<char>(market);
    std::memcpy(record + 1, code, strnlen(code, 6));
    std::memcpy(record + 8, name, std::min<size_t>(std::strlen(name), 8));
    std::memcpy(record + 17, &date, sizeof date);
    std::memcpy(record + 21, reason, std::min<size_t>(std::strlen(reason), 42));
    return std::string(record, sizeof record);
}

}  // namespace

// Offline, Tab to the local report of the current stock of a market with capital changes (gbbq) and two former
// names a stock (profile.dat): 所属地区 and 所属行业 name the stock's region and industry, 权息资料 lists its
// events, 更名信息 its former names, newest first, with the change dates.
TEST(TxtViewInTheClient, TheLocalReportNamesRegionIndustryAndFormerNamesWithTheirDates)
{
    const std::string home = fixture::MakeTempFolder("txt_client_report");
    ASSERT_FALSE(home.empty());
    fixture::Options options;
    options.writeBars = true;
    options.dayBars = 300;
    std::string error;
    ASSERT_TRUE(fixture::WriteMarketFixture(home, options, &error)) << error;
    WriteText(home + "connect.cfg",
              "[HQHOST]\r\nHostNum=1\r\nHostName01=本机\r\nIPAddress01=127.0.0.1\r\nPort01=7709\r\n");
    const std::string user = fixture::UserFolderOf(home);
    const fixture::MarketData market = fixture::BuildMarketData(options);
    std::string profile;
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD& s : market.market[m].stocks) {
            profile += FormerNameRecord(m, s.code, "旧称甲", 20150610, "资产重组");
            profile += FormerNameRecord(m, s.code, "旧称乙", 20180301, "更改简称");
        }
    WriteText(user + "profile.dat", profile);

    ClientProcess client;
    HWND frame = StartClientOffline(client, home);
    ASSERT_NE(frame, nullptr);
    PostMessageA(frame, WM_COMMAND, kOpenTxtCommand, 0);
    HWND text = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (text = TxtText(frame)) != nullptr; }, 60000)) << "no 个股资料 view";
    std::string report;
    for (int tab = 0; tab < 4; ++tab) {
        if (PumpUntil([&] { return (report = CopiedViewText(text)).find(")基本资料") != std::string::npos; }, 5000))
            break;
        PressKey(text, VK_TAB);
    }
    ASSERT_NE(report.find(")基本资料"), std::string::npos) << report.substr(0, 200);
    ASSERT_TRUE(PumpUntil([&] { return (report = CopiedViewText(text)).find("更名信息") != std::string::npos; }, 10000))
        << "the report lists no former names";
    const size_t title = report.find(")基本资料");
    const size_t open = report.rfind('(', title);
    ASSERT_NE(open, std::string::npos);
    const std::string code = report.substr(open + 1, title - open - 1);
    const STOCKRECORD* stock = nullptr;
    for (int m = 0; m < 2 && !stock; ++m)
        for (const STOCKRECORD& s : market.market[m].stocks)
            if (code == std::string(s.code, strnlen(s.code, sizeof s.code)) &&
                report.find(std::string(s.name, strnlen(s.name, sizeof s.name))) != std::string::npos)
                stock = &s;
    ASSERT_NE(stock, nullptr) << code;
    const int region = stock->DY, industry = stock->HY;
    ASSERT_TRUE(region >= 1 && region <= 31 && industry >= 1 && industry <= 51) << region << " " << industry;
    EXPECT_NE(report.find(ReportLine("%18s: %17s", "所属地区", kRegions[region - 1].name)), std::string::npos)
        << kRegions[region - 1].name;
    EXPECT_NE(report.find(ReportLine("%18s: %17s", "所属行业", kIndustries[industry - 1].name)), std::string::npos)
        << kIndustries[industry - 1].name;
    // 权息资料: the header and rule, then the stock's events before the former names.
    const size_t events = report.find(")权息资料");
    const size_t names = report.find(")更名信息");
    ASSERT_NE(events, std::string::npos);
    ASSERT_LT(events, names);
    int eventLines = 0;
    for (size_t at = report.find('\n', events); at != std::string::npos && at < names; at = report.find('\n', at + 1))
        ++eventLines;
    EXPECT_GT(eventLines, 4) << report.substr(events, names - events);
    const std::string current(stock->name, strnlen(stock->name, sizeof stock->name));
    const size_t newest =
        report.find(ReportLine("%08d\t\t%-8s\t%-8s\t%-s", 20180301, "旧称乙", current.c_str(), "更改简称"));
    const size_t oldest = report.find(ReportLine("%08d\t\t%-8s\t%-8s\t%-s", 20150610, "旧称甲", "旧称乙", "资产重组"));
    EXPECT_NE(newest, std::string::npos) << report.substr(names);
    EXPECT_NE(oldest, std::string::npos) << report.substr(names);
    EXPECT_LT(newest, oldest);

    // The picture: the report scrolled to its end, 权息资料 and 更名信息 on show, nothing selected.
    SendMessageA(text, EM_SETSEL, 0, 0);
    SendMessageA(text, WM_VSCROLL, SB_BOTTOM, 0);
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(PumpUntil([&] { return Painted(frame); }, 30000));
    EXPECT_TRUE(CaptureWindow(frame, "txt_view_report_former_names"));
    DWORD exitCode = 0;
    EXPECT_TRUE(CloseClientAnsweringOk(client, frame, &exitCode));
    fixture::RemoveFolder(home);
}
