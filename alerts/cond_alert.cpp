// The conditional alerts' price breaks, hit buffer and due test (see cond_alert.h).
#include "alerts/cond_alert.h"

#include <cmath>
#include <cstring>

// The first entry whose code and market both match wins, so a later duplicate is not reached. A
// null list or a count of zero gives -1.
int FindPriceAlert(const PriceAlertRecord* list, int count, const char* code, int market)
{
    for (int k = 0; list && k < count; ++k) {
        const PriceAlert a = NamedPriceAlert(list[k]);
        if (a.market == market && std::strcmp(a.code, code) == 0) return k;
    }
    return -1;
}

// Retyping keeps the old hit in the buffer but frees its type: RaiseCondAlert compares types, so
// the same break can then be stored again.
void CondAlertMonitor::Lapse(int stockIndex, int16_t from, int16_t to)
{
    for (AlertHitRecord& h : m_hits)
        if (h.stockIndex == stockIndex && h.type == from) h.type = to;
}

void CondAlertMonitor::CheckPriceAlert(int stockIndex, const QUOTERECORD& quote, const PriceAlert& alert,
                                       const HitTime& now, std::vector<int>& raised)
{
    const float C = quote.last;
    int type = 0;
    // With upBreak 10.00, a last price of 10.00 raises the hit, 9.99 lapses it and a return to
    // 10.00 raises a second one. An unset price takes the else branch too, so removing the alert
    // price also lapses its hit.
    if (IsSetPrice(alert.upBreak) && C >= alert.upBreak)
        type = COND_UP_BREAK;
    else
        Lapse(stockIndex, COND_UP_BREAK, COND_UP_LAPSED);
    // Tested after the up-break and written to the same variable: if both hold, only the
    // down-break is raised.
    if (IsSetPrice(alert.downBreak) && C <= alert.downBreak)
        type = COND_DOWN_BREAK;
    else
        Lapse(stockIndex, COND_DOWN_BREAK, COND_DOWN_LAPSED);
    if (type != 0) {
        const int sub = RaiseCondAlert(stockIndex, quote, type, alert, now);
        if (sub >= 0) raised.push_back(sub);
    }
}

int CondAlertMonitor::RaiseCondAlert(int stockIndex, const QUOTERECORD& quote, int type, const PriceAlert& alert,
                                     const HitTime& now)
{
    AlertHitRecord hit{};
    hit.time = now;
    hit.stockIndex = static_cast<int16_t>(stockIndex);
    hit.price = quote.last;
    hit.volume = static_cast<uint32_t>(quote.value36);
    hit.type = static_cast<int16_t>(type);
    hit.subKind = 1;
    // Sub-kind 1 is the plain case. Up hints 1 and 2 give 2 and 3, down hints 1 and 2 give 4 and
    // 5.
    if (alert.hintOff == 0) {
        if (type == COND_UP_BREAK && (alert.upHint == 1 || alert.upHint == 2))
            hit.subKind = static_cast<int16_t>(1 + alert.upHint);
        if (type == COND_DOWN_BREAK && (alert.downHint == 1 || alert.downHint == 2))
            hit.subKind = static_cast<int16_t>(3 + alert.downHint);
    }
    for (const AlertHitRecord& h : m_hits)
        if (h.stockIndex == hit.stockIndex && h.type == hit.type) return -1;
    // A full buffer refuses the new hit and keeps the old ones, unlike the radar's buffer, which
    // drops its oldest.
    if (type <= 0 || static_cast<int>(m_hits.size()) >= kCondBufferSize) return -1;
    m_hits.push_back(hit);
    return hit.subKind;
}

int CondAlertMonitor::LastEvaluatedMinute(int slot, int stockIndex) const
{
    auto it = m_memory.find(stockIndex);
    if (it == m_memory.end() || slot < 0 || slot >= kAlertCondSlots) return 0;
    return it->second.minutes[slot];
}

bool CondAlertMonitor::IsCondAlertDue(int slot, int stockIndex, const QUOTERECORD& quote, int nowMinute, bool newBar)
{
    if (slot < 0 || slot >= kAlertCondSlots) return false;
    // The lookup creates a zeroed memory for a new stock, so its first non-zero price counts as a
    // move.
    Memory& m = m_memory[stockIndex];
    const bool quoteMoved =
        std::fabs(m.quote.last - quote.last) >= 0.0001f || m.quote.volume != quote.volume || m.quote.lead != quote.lead;
    if (!newBar && !quoteMoved) return false;
    m.minutes[slot] = static_cast<int16_t>(nowMinute);
    return true;
}

// Call this after the stock's last slot was tested. Stored earlier, the quote would look unmoved
// to the slots still to come.
void CondAlertMonitor::StoreQuote(int stockIndex, const QUOTERECORD& quote) { m_memory[stockIndex].quote = quote; }
