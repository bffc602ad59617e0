// The K-line unit's tests: a synthetic market with its bar files loaded through a market session, the
// formula engine made on it, a custom-layout view or a composite view in a test frame, and, for the
// online tests, the in-process stand-in quote host reached over a loopback connection with the codec,
// its answers handed to the views' sinks as the main frame does.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/host_links.h"
#include "net/logic/series_codec.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_shell_host.h"
#include "tests/net/codec_fakes.h"
#include "tests/net/loopback_util.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/quote_host.h"
#include "settings/user_settings.h"
#include "units/com_view.h"
#include "units/com_view2.h"
#include "units/kline/fxt_unit.h"
#include "units/unit_messages.h"
#include "tests/units/view_harness.h"

namespace kline_test {

// Closes the context menus a right-button release tracks (they are modal): an Esc waiting in the thread's
// queue, and a timer that ends the menu in case the menu's loop let the key pass.
class KLineMenuCloser {
public:
    KLineMenuCloser()
    {
        m_sink = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ::PostMessageA(m_sink, WM_KEYDOWN, VK_ESCAPE, 0);
        m_timer = ::SetTimer(nullptr, 0, 200, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    }
    ~KLineMenuCloser()
    {
        ::KillTimer(nullptr, m_timer);
        MSG msg;
        while (::PeekMessageA(&msg, m_sink, 0, 0, PM_REMOVE)) {}
        ::DestroyWindow(m_sink);
    }
    KLineMenuCloser(const KLineMenuCloser&) = delete;
    KLineMenuCloser& operator=(const KLineMenuCloser&) = delete;

private:
    HWND m_sink = nullptr;
    UINT_PTR m_timer = 0;
};

// A fixture market with bar files, loaded as the live session; the formula engine made on it.
class KLineMarket {
public:
    explicit KLineMarket(int dayBars) : m_home(fixture::MakeTempFolder("kline")), m_session(TheTestShell)
    {
        options.writeBars = true;
        options.dayBars = dayBars;
        std::memcpy(m_saved, LiveState().userFolder, sizeof m_saved);
        std::string error;
        m_written = fixture::WriteMarketFixture(m_home, options, &error);
        AppState& state = m_session.State();
        std::snprintf(state.homeFolder, sizeof state.homeFolder, "%s", m_home.c_str());
        std::snprintf(state.userFolder, sizeof state.userFolder, "%s", fixture::UserFolderOf(m_home).c_str());
        std::snprintf(state.dataFolder, sizeof state.dataFolder, "%s", fixture::DataFolderOf(m_home).c_str());
        state.todayDate = options.dataDate;
        m_loaded = m_written && m_session.Load(false) == 1 && CreateCalcInterface() == 1;
    }
    ~KLineMarket()
    {
        DeleteCalcInterface();
        std::memcpy(LiveState().userFolder, m_saved, sizeof m_saved);
        fixture::RemoveFolder(m_home);
    }
    KLineMarket(const KLineMarket&) = delete;
    KLineMarket& operator=(const KLineMarket&) = delete;

    bool Loaded() const { return m_loaded; }
    CMarketSession& Session() { return m_session; }
    std::string UserPath() const { return fixture::UserFolderOf(m_home); }
    int Index(const char* code, int market)
    {
        const uint16_t i = m_session.StockData().GetStockIndex(code, market);
        return i == NO_STOCK ? -1 : i;
    }
    STOCKRECORD* Record(int index) { return m_session.StockData().GetStockByIndex(index); }
    // The first stock of a market that is not an index (the fixture draws its codes).
    int FirstStock(int market, int skip = 0)
    {
        for (const STOCKRECORD& s : fixture::BuildMarketData(options).market[market].stocks)
            if (!IsIndexCode(s.code, market) && skip-- == 0) return Index(s.code, market);
        return -1;
    }
    // A stock of market 1 (not an index) with capital events inside its bars: its adjusted bars differ.
    int StockWithEvents()
    {
        const std::vector<int> days = fixture::TradingDays(options);
        for (const STOCKRECORD& s : fixture::BuildMarketData(options).market[1].stocks) {
            const std::vector<CAPITALEVENT> events = fixture::StockEvents(s, days, options);
            for (const CAPITALEVENT& e : events)
                if (e.type == 1 && e.date > days[days.size() / 2]) return Index(s.code, 1);
        }
        return -1;
    }

    // A stock of market 1 (not an index) with a capital event among the last `days` trading days, so that
    // a chart of its newest bars shows the event's marker.
    int StockWithRecentEvent(int days)
    {
        const std::vector<int> tradingDays = fixture::TradingDays(options);
        if (static_cast<int>(tradingDays.size()) <= days) return -1;
        const int since = tradingDays[tradingDays.size() - static_cast<size_t>(days)];
        for (const STOCKRECORD& s : fixture::BuildMarketData(options).market[1].stocks) {
            if (IsIndexCode(s.code, 1)) continue;
            for (const CAPITALEVENT& e : fixture::StockEvents(s, tradingDays, options))
                if (e.date >= since) return Index(s.code, 1);
        }
        return -1;
    }

    fixture::Options options;

private:
    std::string m_home;
    char m_saved[sizeof LiveState().userFolder];
    CMarketSession m_session;
    bool m_written = false;
    bool m_loaded = false;
};

// One bar request as the host saw it.
struct SeenBarRequest {
    uint16_t code;
    int kind;  // the request sub-kind, the low byte of the answer type
    int period, start, count;
    std::string stock;  // its six-character code
};

// The stand-in host over a loopback connection, its bar requests recorded (and bent when a test asks),
// the codec on the connection and a window that hands every answer to the sinks.
class HostLink {
public:
    explicit HostLink(const fixture::Options& options) : host(options) {}

    bool Start(CAnswerSinks& sinks)
    {
        m_sinks = &sinks;
        The() = this;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexKLineAnswers";
        ::RegisterClassA(&wc);
        m_window = ::CreateWindowExA(0, wc.lpszClassName, "answers", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                     nullptr);
        if (m_window == nullptr) return false;
        links.answerWindow = m_window;
        m_shellAnswers->answerWindow = m_window;
        m_shellAnswers->answerMessage = UM_SERVER_ANSWER;
        m_shellAnswers->hostErrorMessage = UM_DS_ERROR;
        for (uint16_t code : {1324, 1325})
            host.SetHandler(code, [this](quotehost::CQuoteHost& h, const quotehost::Request& r,
                                         std::vector<uint8_t>* body) { return AnswerBars(h, r, body); });
        if (!host.Start()) return false;
        connection = &links.Open(kQuoteHost, TheTestShell);
        connection->SetHost("127.0.0.1", host.Port());
        if (codec.Init() != 1 || connection->Connect() != 1) return false;
        // The main frame's 100 ms timer wakes the request thread for the queued requests (the units').
        ::SetTimer(m_window, 4, 100, nullptr);
        return PumpUntil([&] { return connection->IsConnected() && connection->RunningThreads() == 2; }, 30000);
    }
    ~HostLink()
    {
        links.Close();
        connection = nullptr;
        host.Stop();
        links.answerWindow = nullptr;
        if (m_window) ::DestroyWindow(m_window);
        The() = nullptr;
    }
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    std::vector<SeenBarRequest> Seen()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }
    size_t SeenCount()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen.size();
    }
    // The next bar answers pass through `bend` (oldest first, as the host would send them).
    void Bend(std::function<void(std::vector<BARRECORD>&)> bend)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bend = std::move(bend);
    }

    WinsockScope winsock;
    quotehost::CQuoteHost host;
    CHostConnection* connection = nullptr;
    CHostLinks links;
    FakeCodecShell shell;
    CHostCodec codec{links, shell};

private:
    static HostLink*& The()
    {
        static HostLink* link = nullptr;
        return link;
    }
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        HostLink* self = The();
        if (message == UM_SERVER_ANSWER && self != nullptr) {
            const HostAnswer* answer = AnswerFromParam(lParam);
            self->codec.StoreQuotes(*answer);
            self->m_sinks->Deliver(*answer);
            return 0;
        }
        if (message == WM_TIMER && wParam == 4) {
            if (self != nullptr && self->links.Quote() != nullptr) self->links.Quote()->OnIdleTick();
            return 0;
        }
        if (message == UM_CONNECTED && self != nullptr) {
            if (self->links.CompleteConnect(static_cast<int>(lParam), static_cast<int>(wParam)))
                self->links.Connection(static_cast<int>(lParam))->StartThreads();
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    bool AnswerBars(quotehost::CQuoteHost& h, const quotehost::Request& r, std::vector<uint8_t>* body)
    {
        std::function<void(std::vector<BARRECORD>&)> bend;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            std::string stock;
            if (r.body.size() >= 10) stock.assign(reinterpret_cast<const char*>(r.body.data()) + 4, 6);
            m_seen.push_back(SeenBarRequest{r.code, r.header.answerType & 0xFF, quotehost::RequestU16(r, 10),
                                            quotehost::RequestU16(r, 14), quotehost::RequestU16(r, 16), stock});
            bend = m_bend;
        }
        quotehost::AnswerBars(h, r, body);
        if (!bend || body->size() < 2) return true;
        // Decoded, bent and packed again.
        const uint8_t market = static_cast<uint8_t>(quotehost::RequestU16(r, 2));
        char code[7] = {};
        std::memcpy(code, r.body.data() + 4, 6);
        uint16_t count = 0;
        std::memcpy(&count, body->data(), 2);
        std::vector<BARRECORD> bars(count);
        CWireReader in(body->data() + 2, body->size() - 2);
        bars.resize(static_cast<size_t>(std::max(0, UnpackBars(in, market, code, bars.data(), count))));
        bend(bars);
        std::vector<uint8_t> out(64 + bars.size() * 64);
        CWireWriter w(out.data(), out.size());
        w.U16(static_cast<uint16_t>(bars.size()));
        PackBars(w, market, code, bars.data(), static_cast<int>(bars.size()));
        out.resize(w.Length());
        *body = out;
        return true;
    }

    ShellAnswers m_shellAnswers;
    CAnswerSinks* m_sinks = nullptr;
    HWND m_window = nullptr;
    std::mutex m_lock;
    std::vector<SeenBarRequest> m_seen;
    std::function<void(std::vector<BARRECORD>&)> m_bend;
};

inline bool SameBars(const BARRECORD* a, const BARRECORD* b, int n)
{
    return a != nullptr && b != nullptr && std::memcmp(a, b, static_cast<size_t>(n) * sizeof(BARRECORD)) == 0;
}

}  // namespace kline_test
