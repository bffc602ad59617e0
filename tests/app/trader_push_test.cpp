// The trading window's quote push: records byte-exact in both layouts as the quote changes, nothing sent
// for an unchanged quote (also after arming again), the local quote pushed at once when armed offline, a
// quote of another stock ending the link through the codec's drop, and a receiver that stops answering
// ending the link after the send limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/frame/trader_push.h"
#include "tests/harness/pump_until.h"

namespace {

// A window of a thread of its own that keeps every WM_COPYDATA record it is sent; Hang() makes the
// thread stop answering until the receiver ends.
class TraderReceiver {
public:
    TraderReceiver()
    {
        m_thread = std::thread([this] { Run(); });
        PumpUntil([&] { return m_window.load() != nullptr; }, 10000);
    }
    ~TraderReceiver()
    {
        // A send that gave up while the window hung may still arrive: its data is gone by then.
        m_discard = true;
        m_hung = false;
        PostMessageA(m_window, WM_CLOSE, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window; }
    std::vector<std::vector<uint8_t>> Records()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_records;
    }
    // The window's thread stops answering until the receiver ends.
    void Hang()
    {
        PostMessageA(m_window, WM_APP, 0, 0);
        PumpUntil([&] { return m_hung.load(); }, 10000);
    }

private:
    static LRESULT CALLBACK Procedure(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TraderReceiver*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        if (message == WM_COPYDATA && self && !self->m_discard) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            std::lock_guard<std::mutex> guard(self->m_lock);
            const auto* bytes = static_cast<const uint8_t*>(data->lpData);
            self->m_records.emplace_back(bytes, bytes + data->cbData);
            self->dwData.push_back(data->dwData);
            return TRUE;
        }
        if (message == WM_APP && self) {
            self->m_hung = true;
            while (self->m_hung) Sleep(10);
            return 0;
        }
        if (message == WM_CLOSE) {
            DestroyWindow(h);
            return 0;
        }
        if (message == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(h, message, wParam, lParam);
    }
    void Run()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "TraderReceiverTest";
        RegisterClassA(&wc);
        HWND h = CreateWindowA("TraderReceiverTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                               nullptr);
        SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_window = h;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    }

public:
    std::vector<ULONG_PTR> dwData;

private:
    std::thread m_thread;
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_hung{false};
    std::atomic<bool> m_discard{false};
    std::mutex m_lock;
    std::vector<std::vector<uint8_t>> m_records;
};

QUOTERECORD PushSampleQuote()
{
    QUOTERECORD q;
    std::memset(&q, 0, sizeof q);
    q.prevClose = 10.0f;
    q.open = 10.1f;
    q.high = 10.4f;
    q.low = 9.8f;
    q.last = 10.2f;
    q.volume = 500;
    q.amount = 51000.0f;
    for (int i = 0; i < 5; ++i) {
        q.bidPrice[i] = 10.19f - 0.01f * i;
        q.askPrice[i] = 10.21f + 0.01f * i;
        q.bidVolume[i] = 10 + i;
        q.askVolume[i] = 20 + i;
    }
    return q;
}

TraderKey PushKey(uint8_t market, const char* code)
{
    TraderKey key;
    key.market = market;
    std::memcpy(key.code, code, 6);
    return key;
}

}  // namespace

TEST(TraderPush, ChangedQuotesOnlyByteExactInBothLayouts)
{
    TraderReceiver receiver;
    CTraderQuotePush push;
    QUOTERECORD q = PushSampleQuote();
    for (uint8_t layout : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(layout);
        const size_t before = receiver.Records().size();
        push.Arm(receiver.Window(), layout, layout == 0);
        push.SetKey(1, "600000");
        EXPECT_TRUE(push.IsLinkedStock(1, "600000"));
        EXPECT_FALSE(push.IsLinkedStock(0, "600000"));
        const QUOTERECORD first = q;
        push.PushQuoteToTrader(q);
        push.PushQuoteToTrader(q);  // unchanged: nothing
        push.Arm(receiver.Window(), layout, layout == 0);
        push.SetKey(1, "600000");
        push.PushQuoteToTrader(q);  // armed again, unchanged: nothing
        q.last += 0.01f;
        push.PushQuoteToTrader(q);
        const std::vector<std::vector<uint8_t>> records = receiver.Records();
        ASSERT_EQ(records.size(), before + 2);
        const TraderKey key = PushKey(1, "600000");
        const TraderRecord want1 = layout == 0 ? BuildTraderPriceRecord(first, key) : BuildTraderRawRecord(first, key);
        const TraderRecord want2 = layout == 0 ? BuildTraderPriceRecord(q, key) : BuildTraderRawRecord(q, key);
        EXPECT_EQ(records[before], std::vector<uint8_t>(want1.begin(), want1.end()));
        EXPECT_EQ(records[before + 1], std::vector<uint8_t>(want2.begin(), want2.end()));
    }
    for (ULONG_PTR d : receiver.dwData) EXPECT_EQ(d, 0u);
}

TEST(TraderPush, OfflineLocalPushAndTheEndsOfALink)
{
    TraderReceiver receiver;
    CTraderQuotePush push;
    QUOTERECORD q = PushSampleQuote();
    // Armed offline (layout 0, no key): the local quote goes out once, with "KEVL" and an empty code.
    push.Arm(receiver.Window(), 0, true);
    push.PushLocalNow(q);
    ASSERT_EQ(receiver.Records().size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&receiver.Records()[0][108])), "KEVL");
    EXPECT_FALSE(push.IsLinkedStock(0, "000000"));
    // Layout 1 arms without the synced switch: no local push.
    push.Arm(receiver.Window(), 1, false);
    push.PushLocalNow(q);
    EXPECT_EQ(receiver.Records().size(), 1u);
    // A quote of another stock (the codec's drop) ends the link.
    push.SetKey(0, "000001");
    push.DropLink();
    q.last += 1.0f;
    push.PushQuoteToTrader(q);
    EXPECT_EQ(receiver.Records().size(), 1u);
    EXPECT_EQ(push.State().receiver, nullptr);
}

TEST(TraderPush, AReceiverThatStopsAnsweringEndsTheLink)
{
    TraderReceiver receiver;
    CTraderQuotePush push;
    QUOTERECORD q = PushSampleQuote();
    push.Arm(receiver.Window(), 0, true);
    push.SetKey(0, "000001");
    receiver.Hang();
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        push.PushQuoteToTrader(q);
        returned = true;
    });
    // The send gives up after its limit, well before the receiver answers again.
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }, kTraderSendLimitMs + 20000));
    sender.join();
    EXPECT_EQ(push.State().receiver, nullptr);
    q.last += 1.0f;
    push.PushQuoteToTrader(q);
    EXPECT_TRUE(receiver.Records().empty());
}
