// The link to an outside trading window: the frame arms it when a trading program names a stock, the
// request codec hands it every quote of the linked stock (IQuotePush), and a changed quote is copied to
// the trading window with WM_COPYDATA (a 120-byte record, dwData 0) in the layout the program asked for.
// The send is bounded: a window that does not answer within kTraderSendLimitMs, or is gone, ends the link.
// The codec may call from its own thread; the state is guarded.
#pragma once

#include <windows.h>

#include <mutex>

#include "net/logic/host_codec.h"
#include "options/logic/outside_tools_rules.h"

constexpr UINT kTraderSendLimitMs = 3000;

// What a trading program asked to be sent: the stock's quotes go to the receiving window.
struct TraderPushState {
    uint8_t market = 0;
    char code[7] = {};
    bool pushNow = true;  // the synced switch: the push may send (cleared while it waits for the host)
    uint8_t layout = 0;   // 0 the registered messages, 1 outside command 22
    HWND receiver = nullptr;
};

class CTraderQuotePush final : public IQuotePush {
public:
    // Arms the link to the window in a layout (0 the registered messages, 1 outside command 22) with an
    // empty key; synced: the push may send before a quote of the host arrived (layout 0).
    void Arm(HWND receiver, uint8_t layout, bool synced);
    // The stock is resolved while online: the key takes it and the push waits for the host's quote.
    void SetKey(int market, const char* code);
    // Pushes the stock's local quote now when the link is armed and still synced (offline).
    void PushLocalNow(const QUOTERECORD& quote);
    TraderPushState State() const;

    bool IsLinkedStock(int market, const char* code) override;
    void PushQuoteToTrader(const QUOTERECORD& quote) override;
    void DropLink() override;

private:
    void Push(const QUOTERECORD& quote);

    mutable std::mutex m_lock;
    TraderPushState m_state;
    CTraderPushMemory m_memory;
};
