// The K-line unit's newest bar following the stock's live quote between loads (the rules are
// fxt_live_bar.cpp's): after a bar answer and whenever the quote is read again.
#include "units/kline/fxt_unit.h"

#include <algorithm>

#include "core/market_session.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "settings/user_settings.h"
#include "units/kline/logic/fxt_live_bar.h"

namespace units {

namespace {

int MonthDayFromClock()
{
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return t.wMonth * 100 + t.wDay;
}

}  // namespace

void CFxtUnit::RereadQuoteAndUpdate(bool mayAppend)
{
    if (host == nullptr || record == nullptr) return;
    host->Session().StockData().GetStockQuote(record, &m_quote, nullptr, IsExtended() ? &m_extQuote : nullptr);
    UpdateLastBar(mayAppend);
}

void CFxtUnit::UpdateLastBar(bool mayAppend)
{
    BARRECORD* bars = MainBars();
    if (host == nullptr || record == nullptr || bars == nullptr || m_barCount <= 0) return;
    const AppState& state = host->Session().State();
    // The quote is a packed record: its fields are copied out.
    LiveQuote quote;
    quote.prevClose = m_quote.prevClose;
    quote.open = m_quote.open;
    quote.high = m_quote.high;
    quote.low = m_quote.low;
    quote.last = m_quote.last;
    quote.volume = m_quote.volume;
    quote.amount = m_quote.amount;
    if (quote.prevClose < 0.0001f) return;
    const int extDate = IsExtended() ? static_cast<int>(m_extQuote.quoteDate) : 0;
    if (extDate != 0 && extDate != state.todayDate) return;
    if (LiveBarFrozen(state.capital.adjustType, m_user.partTQ)) return;

    SessionTable sessions;
    GetSessionTable(market, &sessions);
    const int width = LiveBarMinutes(m_period, state.multiMinuteUnits);
    LiveBarFacts facts;
    facts.period = m_period;
    facts.stock = stock;
    facts.elapsedNow = GetBarCountNow(m_period, sessions, state.multiMinuteUnits);
    facts.barsPerDay = GetBarCountDay(m_period, sessions, state.multiMinuteUnits);
    facts.elapsedToday = m_barsElapsed;
    facts.appendMinute = BarIndexToMinute(m_barsElapsed, width, sessions);
    facts.appendMonthDay = MonthDayFromClock();
    facts.dayDate = extDate != 0 ? extDate : state.dataDate;
    facts.index = IsIndexStock(record) != 0;
    facts.nonBond = IsNonBondStock(record->market, record->code) != 0;
    facts.warrant = isWarrant != 0;
    facts.unitSize = record->unit > 0 ? static_cast<float>(record->unit) : 1.0f;
    facts.amountUnit = record->amountMultiplier > 0 ? static_cast<float>(record->amountMultiplier) : 1.0f;
    facts.mayAppend = mayAppend;

    UndoRiseFall();
    bars = MainBars();
    int count = m_barCount;
    const int room =
        std::min(m_main->room, m_unadjusted.empty() ? m_main->room : static_cast<int>(m_unadjusted.size()));
    const LiveBarChange change = ApplyLiveQuote(bars, &count, room, quote, facts, m_liveTrack);
    m_barsElapsed = facts.elapsedToday;
    m_barCount = count;
    // The unadjusted copy keeps the live bars too, so that a later adjustment starts from them.
    if (change != LIVE_NOTHING && static_cast<int>(m_unadjusted.size()) >= count) {
        const int from = change == LIVE_APPENDED ? count - 2 : count - 1;
        for (int i = std::max(from, 0); i < count; ++i) m_unadjusted[static_cast<size_t>(i)] = bars[i];
    }
    ++m_liveUpdates;
    if (change == LIVE_APPENDED) {
        for (INDEXINSTANCE* in = m_main; in != nullptr; in = in->next)
            in->capacity = static_cast<int16_t>(std::min(count, 32767));
    }
    ApplyRiseFall();
    const bool lastInView = m_firstVisible + m_visibleCount + 1 >= m_barCount;
    if (change == LIVE_APPENDED || change == LIVE_VOLUME) {
        m_calcSource = MainBars();
        RebuildCalcBars();
        CalcIndexes();
        if (lastInView) {
            if (change == LIVE_APPENDED) m_lastVisible = m_barCount - 1;
            LayoutBars(1, 1);
        }
    }
    // The texts of the bar a cursor shows: the keys' cursor bar, or the bar under the mouse's cross. The
    // data window opened by the keys follows the live bar too.
    if (m_cursorBar < m_barCount && (m_selectedPointFlag || m_crossCursor)) {
        const int shown = m_selectedPointFlag ? m_cursorBar : BarAt(m_crossPoint.x);
        if (shown >= 0 && shown < m_barCount) {
            FormatBarValues(shown);
            NotifyDataWindow();
        }
    }
    // A unit following the published bars (the cost distribution) takes the live bar too.
    if (change != LIVE_NOTHING && ChartCursorPublisher() == this) {
        const ChartCursorStateRecord& s = ChartCursorState();
        PublishCursorState(m_crossCursor ? s.cursorY : local.bottom, m_crossCursor ? s.cursorIndex : m_lastVisible);
        Notify(4, 0);
    }
}

}  // namespace units
