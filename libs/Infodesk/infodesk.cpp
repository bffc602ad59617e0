// The information library stand-in: its state and the least answers its callers need. Under the test
// switch it stands for a library whose host is up: it reports a connection, answers an information-mine
// ask by posting "SendMineMessage" and serves the synthetic titles and diary entries (standin_titles.h).
#include "libs/Infodesk/infodesk.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "libs/Infodesk/standin_titles.h"

namespace {

struct InfoState {
    INFO_DATAIO dataIO = nullptr;
    INFO_COMMAND command = nullptr;
    HWND mainWindow = nullptr;
    UINT eventMessage = 0;
    std::string home, user, connectCfg, userName;
    bool initialised = false;
    bool connected = false;
    int quoteAcks = 0;
    InfoColorBlock colors{};
    InfoFontBlock fonts{};
    int lastTradingDate = 0;
};
InfoState g_info;

// The stand-in draws a page as a static text over the whole window it is given (child kStandInPageId).
void ShowStandInPage(HWND window, const std::string& text)
{
    if (!window || !::IsWindow(window)) return;
    HWND page = ::GetDlgItem(window, kStandInPageId);
    if (!page) {
        RECT client{};
        ::GetClientRect(window, &client);
        page = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, client.right, client.bottom,
                                 window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStandInPageId)),
                                 ::GetModuleHandleA(nullptr), nullptr);
    }
    if (page) ::SetWindowTextA(page, text.c_str());
}

// One information-mine ask waiting for its answer.
struct MineAsk {
    int market;
    std::string code;
    int day;  // the day of a one-day ask; 0 for the titles of every day
};

// The test switch's host. Answers go out one at a time: the next is posted once the caller has read the
// one before (INFO_GetMineTitle, or INFO_GetMineNum finding none) or, when nobody reads it, after a
// short while, so a window reading an answer always reads the titles of the stock the answer names.
struct StandInHost {
    bool on = false;
    HWND answerWindow = nullptr;  // nullptr: the main window given to INFO_Init
    int day = 0;                  // the last day of the titles; 0: the last trading day, else today
    std::deque<MineAsk> waiting;
    std::vector<ext_info_title> ready;
    bool unread = false;
    UINT_PTR timer = 0;
    int answersPosted = 0;
    std::vector<stock_mine_info> mineCounts;   // the last quote-table ask's answer
    std::vector<ext_info_title> columnTitles;  // the last financial-news column ask's answer
    int columnAsks = 0;
};
StandInHost g_standIn;

constexpr UINT kUnreadAnswerMs = 300;

int Today()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

int LastDay()
{
    if (g_standIn.day > 0) return g_standIn.day;
    return g_info.lastTradingDate > 0 ? g_info.lastTradingDate : Today();
}

void PostNextAnswer();

void CALLBACK OnUnreadAnswer(HWND, UINT, UINT_PTR, DWORD)
{
    ::KillTimer(nullptr, g_standIn.timer);
    g_standIn.timer = 0;
    g_standIn.unread = false;
    PostNextAnswer();
}

void AnswerRead()
{
    if (!g_standIn.unread) return;
    g_standIn.unread = false;
    if (g_standIn.timer) ::KillTimer(nullptr, g_standIn.timer);
    g_standIn.timer = 0;
    PostNextAnswer();
}

void PostNextAnswer()
{
    if (g_standIn.unread || g_standIn.waiting.empty()) return;
    const MineAsk ask = g_standIn.waiting.front();
    g_standIn.waiting.pop_front();
    g_standIn.ready = ask.day > 0 ? infodesk::DayTitles(ask.market, ask.code.c_str(), ask.day)
                                  : infodesk::HistoryTitles(ask.market, ask.code.c_str(), LastDay());
    HWND window = g_standIn.answerWindow ? g_standIn.answerWindow : g_info.mainWindow;
    static const UINT kSendMine = ::RegisterWindowMessageA("SendMineMessage");
    if (window && ::IsWindow(window) &&
        ::PostMessageA(window, kSendMine, static_cast<WPARAM>(infodesk::StockNumber(ask.code.c_str())), 0)) {
        ++g_standIn.answersPosted;
        g_standIn.unread = true;
        g_standIn.timer = ::SetTimer(nullptr, 0, kUnreadAnswerMs, OnUnreadAnswer);
        return;
    }
    PostNextAnswer();
}

void SwitchStandIn(bool on, HWND answerWindow, int day)
{
    if (g_standIn.timer) ::KillTimer(nullptr, g_standIn.timer);
    g_standIn = StandInHost{};
    g_standIn.on = on;
    g_standIn.answerWindow = answerWindow;
    g_standIn.day = day;
    g_info.connected = on;
}

}  // namespace

INFODESK_API void INFO_TestSwitch(int on, HWND answerWindow, int lastDay)
{
    SwitchStandIn(on != 0, answerWindow, lastDay);
}

INFODESK_API int INFO_TestAnswersPosted() { return g_standIn.answersPosted; }

INFODESK_API void INFO_RegisterCallBack(INFO_DATAIO dataIO, INFO_COMMAND command)
{
    g_info.dataIO = dataIO;
    g_info.command = command;
}

INFODESK_API int INFO_Init(HWND mainWindow, int lastTradingDate, const char* homeFolder, const char* userFolder,
                           const char* connectCfg, const char*, UINT eventMessage, int)
{
    g_info.mainWindow = mainWindow;
    g_info.eventMessage = eventMessage;
    g_info.home = homeFolder ? homeFolder : "";
    g_info.user = userFolder ? userFolder : "";
    g_info.connectCfg = connectCfg ? connectCfg : "";
    g_info.lastTradingDate = lastTradingDate;
    g_info.initialised = true;
    char test[8] = "";
    const DWORD length = ::GetEnvironmentVariableA(kInfoTestSwitchVariable, test, sizeof test);
    if (length > 0 && length < sizeof test && std::strcmp(test, "0") != 0 && !g_standIn.on)
        SwitchStandIn(true, nullptr, 0);
    return 1;
}

INFODESK_API void INFO_SetLoginName(const char* userName, int32_t, uint8_t, const char*)
{
    g_info.userName = userName ? userName : "";
}

INFODESK_API void INFO_Scheme(InfoColorBlock colors, InfoFontBlock fonts, InfoMenuBlock)
{
    g_info.colors = colors;
    g_info.fonts = fonts;
}

// No information host is reachable from here: the link comes up only under the test switch.
INFODESK_API int INFO_IsConnect() { return g_info.connected ? 1 : 0; }
INFODESK_API int INFO_Connect(int)
{
    g_info.connected = g_standIn.on;
    // The library reports its connection to the main window by its event message.
    if (g_info.connected && g_info.mainWindow && g_info.eventMessage && ::IsWindow(g_info.mainWindow))
        ::PostMessageA(g_info.mainWindow, g_info.eventMessage, 0, 0);
    return g_info.connected ? 1 : 0;
}
INFODESK_API void INFO_DisConnect() { g_info.connected = false; }

INFODESK_API void INFO_Exit()
{
    SwitchStandIn(false, nullptr, 0);
    g_info.connected = false;
    g_info.initialised = false;
    g_info.mainWindow = nullptr;
}

INFODESK_API int INFO_ProcessMsg(int, HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_SIZE && window && ::IsWindow(window))
        if (HWND page = ::GetDlgItem(window, kStandInPageId))
            ::MoveWindow(page, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
}

// The financial-news pages (page 0, the page code in value) are drawn as their code; the assist pages
// (pages 1-3) draw nothing here.
INFODESK_API int INFO_ShowFunc(HWND window, int page, int subKind, int value, int, const char* code, int,
                               ext_info_title*, ext_ggbw_title*, int)
{
    if (page == 0 && subKind == 0) ShowStandInPage(window, "资讯页 " + std::to_string(value));
    // Under the test switch the assist area's pages show which page they are and for which stock.
    if (g_standIn.on && page >= 1 && page <= 3)
        ShowStandInPage(window, "资讯区" + std::to_string(page) + " " +
                                    (code && *code ? std::string(code, strnlen(code, 6)) : "首页"));
    return 0;
}

INFODESK_API int INFO_ShowCjzx2Content(HWND window, ext_info_title* title)
{
    if (title == nullptr) return 0;
    const std::string text(title->title, strnlen(title->title, sizeof title->title));
    ShowStandInPage(window, "资讯文章 " + std::to_string(title->id) + " " + text);
    return 0;
}

// flag 1 asks the titles of every day; flag 0 those of the day in dates[0] (today when it holds none).
INFODESK_API int INFO_AskMineTitle(int market, const char* code, int flag, long* dates, long*)
{
    if (!g_standIn.on || !g_info.connected || code == nullptr) return 0;
    int day = 0;
    if (flag == 0) day = dates && *dates > 0 ? static_cast<int>(*dates) : LastDay();
    g_standIn.waiting.push_back(MineAsk{market, std::string(code, strnlen(code, 6)), day});
    PostNextAnswer();
    return 1;
}

INFODESK_API int INFO_GetMineNum()
{
    if (!g_standIn.on) return 0;
    const int count = static_cast<int>(g_standIn.ready.size());
    if (count == 0) AnswerRead();
    return count;
}

INFODESK_API int INFO_GetMineTitle(int count, ext_info_title* titles)
{
    if (!g_standIn.on || titles == nullptr || count <= 0) return 0;
    const int n = std::min(count, static_cast<int>(g_standIn.ready.size()));
    std::copy(g_standIn.ready.begin(), g_standIn.ready.begin() + n, titles);
    AnswerRead();
    return n;
}

INFODESK_API int INFO_GetGGBWTitle(int market, const char* code, ext_ggbw_title* titles, int capacity)
{
    if (!g_standIn.on || code == nullptr || titles == nullptr || capacity <= 0) return 0;
    const std::vector<ext_ggbw_title> entries = infodesk::DiaryEntries(market, code, LastDay());
    const int n = std::min(capacity, static_cast<int>(entries.size()));
    std::copy(entries.begin(), entries.begin() + n, titles);
    return n;
}
// A financial-news column's titles: the answer is announced by posting "SendCjzxMessage" to the main window.
INFODESK_API int INFO_AskCjzxTitle(int column)
{
    if (!g_standIn.on || !g_info.connected) return 0;
    g_standIn.columnTitles = infodesk::ColumnTitles(column, LastDay());
    ++g_standIn.columnAsks;
    static const UINT kSendCjzx = ::RegisterWindowMessageA("SendCjzxMessage");
    HWND window = g_standIn.answerWindow ? g_standIn.answerWindow : g_info.mainWindow;
    if (window) ::PostMessageA(window, kSendCjzx, 0, 0);
    return 1;
}
INFODESK_API int INFO_GetCjzxNum() { return static_cast<int>(g_standIn.columnTitles.size()); }
INFODESK_API int INFO_GetCjzxTitle(int count, ext_info_title* titles)
{
    if (!titles || count <= 0) return 0;
    const int copied = std::min(count, static_cast<int>(g_standIn.columnTitles.size()));
    std::copy(g_standIn.columnTitles.begin(), g_standIn.columnTitles.begin() + copied, titles);
    g_standIn.columnTitles.clear();
    return copied;
}
INFODESK_API int INFO_TestColumnAsks() { return g_standIn.columnAsks; }
// The quote table's marks: entries of 7 bytes (market, code); the answer, each stock's number of titles
// dated on the last day, is announced by posting "HqMineInfoMesssage".
INFODESK_API int INFO_AskHqMineInfo(int count, const uint8_t* stocks)
{
    if (!g_standIn.on || !g_info.connected || stocks == nullptr || count <= 0) return 0;
    g_standIn.mineCounts.clear();
    for (int i = 0; i < count; ++i) {
        stock_mine_info entry{};
        entry.market = stocks[i * 7];
        std::memcpy(entry.code, stocks + i * 7 + 1, sizeof entry.code);
        const std::string code(entry.code, sizeof entry.code);
        entry.count = static_cast<int8_t>(std::min(infodesk::TitlesOnDay(entry.market, code.c_str(), LastDay()), 127));
        g_standIn.mineCounts.push_back(entry);
    }
    HWND window = g_standIn.answerWindow ? g_standIn.answerWindow : g_info.mainWindow;
    static const UINT kHqMine = ::RegisterWindowMessageA("HqMineInfoMesssage");
    if (window && ::IsWindow(window)) ::PostMessageA(window, kHqMine, 0, 0);
    return 1;
}

INFODESK_API int INFO_GetHqMineInfo(stock_mine_info** out)
{
    const bool any = g_standIn.on && !g_standIn.mineCounts.empty();
    if (out) *out = any ? g_standIn.mineCounts.data() : nullptr;
    return any ? static_cast<int>(g_standIn.mineCounts.size()) : 0;
}

INFODESK_API int INFO_GetStatus(char* connected, char* hostName, uint16_t* port, char* extra, int16_t)
{
    if (connected) *connected = g_info.connected ? 1 : 0;
    if (hostName) std::strcpy(hostName, g_info.connected ? "模拟资讯主站" : "");
    if (port) *port = 0;
    if (extra) extra[0] = 0;
    return 1;
}

INFODESK_API void INFO_GetHQACK() { ++g_info.quoteAcks; }
