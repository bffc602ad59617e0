/*
 * Keeps the link's state under one mutex and turns quotes into window messages. Arm starts a fresh
 * link, SetKey names its stock and holds sending back, and PushQuoteToTrader lifts that hold when
 * a quote arrives. Both public push methods end in Push, which builds the record under the lock
 * and sends it after releasing it.
 */
#include "app/frame/trader_push.h"

#include <cstring>

void CTraderQuotePush::Arm(HWND receiver, uint8_t layout, bool synced)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state = TraderPushState{};
    m_state.receiver = receiver;
    m_state.layout = layout;
    m_state.pushNow = synced;
}

void CTraderQuotePush::SetKey(int market, const char* code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.market = static_cast<uint8_t>(market);
    std::memset(m_state.code, 0, sizeof m_state.code);
    // At most six characters are copied, so the seventh byte stays zero and ends the code.
    std::memcpy(m_state.code, code, strnlen(code, 6));
    m_state.pushNow = false;
}

TraderPushState CTraderQuotePush::State() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state;
}

void CTraderQuotePush::PushLocalNow(const QUOTERECORD& quote) { Push(quote); }

bool CTraderQuotePush::IsLinkedStock(int market, const char* code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_state.code[0] != 0 && m_state.market == market && std::strncmp(m_state.code, code, 6) == 0;
}

void CTraderQuotePush::PushQuoteToTrader(const QUOTERECORD& quote)
{
    {
        // The lock ends with this block: Push takes the same non-recursive mutex and would
        // deadlock under it.
        std::lock_guard<std::mutex> guard(m_lock);
        m_state.pushNow = true;
    }
    Push(quote);
}

void CTraderQuotePush::DropLink()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_state.receiver = nullptr;
}

void CTraderQuotePush::Push(const QUOTERECORD& quote)
{
    HWND receiver = nullptr;
    TraderRecord record;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_state.receiver || !m_state.pushNow) return;
        TraderKey key;
        key.market = m_state.market;
        std::memcpy(key.code, m_state.code, sizeof key.code);
        if (!m_memory.Next(m_state.layout, quote, key, &record)) return;
        receiver = m_state.receiver;
    }
    // The send can block for up to kTraderSendLimitMs, so it works on local copies and other
    // threads can still use the state.
    COPYDATASTRUCT data = {};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(record.size());
    data.lpData = record.data();
    DWORD_PTR answer = 0;
    const bool delivered =
        ::IsWindow(receiver) && ::SendMessageTimeoutA(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                                      SMTO_ABORTIFHUNG | SMTO_BLOCK, kTraderSendLimitMs, &answer) != 0;
    if (delivered) return;
    std::lock_guard<std::mutex> guard(m_lock);
    // Arm may have named another window during the send; only the window that failed is dropped.
    if (m_state.receiver == receiver) m_state.receiver = nullptr;
}
