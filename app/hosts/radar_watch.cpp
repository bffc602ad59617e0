// The frame's radar and conditional-alert checks on polled quotes (radar_watch.h).
#include "app/hosts/radar_watch.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/cond_alert_formula.h"
#include "app/logic/frame_supervision.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/host_clock.h"
#include "core/outside_libraries.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/wire_records.h"
#include "units/panels/alert_list_source.h"

namespace {

// Stamps hits with the server's time. The bytes are copied because the two types are distinct; the
// assertion only guarantees equal size, so the field order must match too.
HitTime ServerHitTime()
{
    SYSTEMTIME st;
    GetServerTime(&st);
    HitTime t;
    static_assert(sizeof t == sizeof st, "a hit time is a SYSTEMTIME");
    std::memcpy(&t, &st, sizeof t);
    return t;
}

// Takes a price of zero, or one too small to be real, as not set.
bool IsSet(float v) { return v > 0.0001f; }

}  // namespace

// Modes other than 1 and 2 are silent, as is a wave file that can't be found. The file plays in
// the background, so a further alert cuts off the one still sounding.
void PlayAlertSound(int soundMode, const char* waveFile)
{
    if (soundMode == 1) {
        ::MessageBeep(0xFFFFFFFF);
        ::MessageBeep(MB_ICONASTERISK);
    } else if (soundMode == 2 && waveFile && *waveFile) {
        ::PlaySoundA(waveFile, nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
    }
}

CAlertWatch::CAlertWatch(const AppState& state, CStockDataMgr& stocks, ColumnTables& tables,
                         const UserIniSettings& user)
    : m_state(state), m_stocks(stocks), m_tables(tables), m_user(user), m_radar(NamedRadarSettings(tables.radar))
{}

// An open radar unit keeps the radar collecting with its switch off: the hits only fill the buffer it shows.
bool CAlertWatch::RadarWanted() const { return m_user.warnSwitch || units::OpenRadarUnits() > 0; }
bool CAlertWatch::CondAlertsWanted() const { return m_user.tjWarnSwitch; }

void CAlertWatch::ClearHits()
{
    m_radar.ClearHits();
    m_cond.ClearHits();
}

// The queue of due checks and its read position are reset together, because the position is used
// as an offset into the queue. The scan list is then made again from the stock table as it is now.
void CAlertWatch::AfterReconnect()
{
    m_condDue.clear();
    m_condDueNext = 0;
    ClearHits();
    m_radar.ResetStockStates();
    BuildWarnStockList();
}

// Collects the table indices to poll: first the stocks in the radar's scope, then those with a
// price alert, up to kMaxScanList in all. A radar scope that fills the list leaves no room for
// alert stocks.
void CAlertWatch::BuildWarnStockList()
{
    m_scanList.clear();
    CStockDataMgr* table = &m_stocks;
    const ColumnTables& t = m_tables;
    const int scope = NamedCondAlertSettings(t.condOptions).radarScope;
    // Only stocks with a previous close are ever polled.
    auto tradable = [table](int index) {
        const STOCKRECORD* s = table->GetStockByIndex(index);
        return s && s->prevClose >= 0.0001f ? s : nullptr;
    };
    // Stocks of the two exchanges only: the extended markets are never polled here.
    const int total = table->GetMarketStockCount(0) + table->GetMarketStockCount(1);
    if (RadarWanted()) {
        for (int i = 0; i < total && static_cast<int>(m_scanList.size()) < kMaxScanList; ++i) {
            const STOCKRECORD* s = tradable(i);
            if (s && InRadarScope(scope, GetStockType(s->market, s->code), IsSelfSelectStock(s),
                                  scope == RADAR_SCOPE_MONITORED && IsMonitoredStock(t.monitored, s->code, s->market)))
                m_scanList.push_back(static_cast<int16_t>(i));
        }
    }
    if (!CondAlertsWanted()) return;
    // Bounded by the stored count and by the size of the array, so a wrong count can't read past
    // the end.
    for (int k = 0; k < t.priceAlertCount && k < static_cast<int>(t.priceAlerts.size()); ++k) {
        if (static_cast<int>(m_scanList.size()) >= kMaxScanList) break;
        const PriceAlert a = NamedPriceAlert(t.priceAlerts[static_cast<size_t>(k)]);
        const int index = table->GetStockIndex(a.code, a.market);
        // Skips stocks that are unknown, outside the two exchanges or without a previous close,
        // and those the radar has already listed, which would otherwise be polled twice.
        if (index == NO_STOCK || index >= total || !tradable(index) ||
            std::find(m_scanList.begin(), m_scanList.end(), static_cast<int16_t>(index)) != m_scanList.end())
            continue;
        m_scanList.push_back(static_cast<int16_t>(index));
    }
}

// Writes the keys of the next slice and returns how many there are. The caller's array must have
// room for a whole slice. The list is built again as long as no radar pass has been counted.
int CAlertWatch::NextPollKeys(FrameSupervision& supervision, bool inTradingHours, QuoteKey* keys)
{
    if (!RadarWanted() && !CondAlertsWanted()) return 0;
    if (supervision.radarPasses < 1) BuildWarnStockList();
    const ScanSlice slice = supervision.DueScanSlice(static_cast<int>(m_scanList.size()), inTradingHours);
    // Remembered for PollSent. It is the whole slice, even if stocks missing from the table make
    // the key count smaller, so the scan moves past them as well.
    m_dueFirst = slice.first;
    m_dueCount = slice.count;
    int count = 0;
    for (int i = 0; i < slice.count; ++i) {
        const STOCKRECORD* s = m_stocks.GetStockByIndex(m_scanList[static_cast<size_t>(slice.first + i)]);
        if (!s) continue;
        keys[count] = QuoteKey{};
        keys[count].market = s->market;
        std::snprintf(keys[count].code, sizeof keys[count].code, "%.6s", s->code);
        ++count;
    }
    return count;
}

// To be called once the request has gone out, as only then is the slice reported as done. The
// count is cleared so that a second call can't report the same stocks again.
void CAlertWatch::PollSent(FrameSupervision& supervision)
{
    ScanSlice slice;
    slice.first = m_dueFirst;
    slice.count = m_dueCount;
    supervision.ScanSliceSent(slice, static_cast<int>(m_scanList.size()));
    m_dueCount = 0;
}

int CAlertWatch::OnQuoteAnswer(CHostCodec& codec, const HostAnswer& answer)
{
    std::vector<QuoteListEntry> entries(kScanSliceSize);
    const int n = codec.ParseQuoteList(answer, entries.data(), kScanSliceSize);
    return CheckPolledStocks(entries.data(), n);
}

// Radar checks run at once for each polled stock, whereas conditional alerts are only queued here
// and worked off in portions by CheckDueCondAlerts.
int CAlertWatch::CheckPolledStocks(const QuoteListEntry* entries, int n)
{
    const bool radar = RadarWanted(), cond = CondAlertsWanted();
    for (int i = 0; i < n && (radar || cond); ++i) {
        const QuoteKey& key = entries[i].key;
        const STOCKRECORD* s = m_stocks.GetStockByCode(key.code, key.market);
        if (!s) continue;
        if (radar) CheckRadarStock(*s);
        const int index = cond ? m_stocks.GetStockIndex(s->code, s->market) : NO_STOCK;
        // Only the part not yet worked off is searched. With 5 and 9 queued and the position at 1,
        // stock 5 can be queued again but 9 can't.
        if (index != NO_STOCK && std::find(m_condDue.begin() + static_cast<std::ptrdiff_t>(m_condDueNext),
                                           m_condDue.end(), index) == m_condDue.end())
            m_condDue.push_back(index);
    }
    return DueCondChecks();
}

// Works off at most that many queued stocks: five queued with a limit of 2 take three calls. A
// stock that has left the table uses up its turn without a check.
int CAlertWatch::CheckDueCondAlerts(int most)
{
    for (int done = 0; done < most && m_condDueNext < m_condDue.size(); ++done) {
        const int index = m_condDue[m_condDueNext++];
        if (const STOCKRECORD* s = m_stocks.GetStockByIndex(index)) CheckCondAlertStock(*s);
    }
    // The memory is emptied only when everything is done; until then finished entries stay in
    // front of the position.
    if (m_condDueNext == m_condDue.size()) {
        m_condDue.clear();
        m_condDueNext = 0;
    }
    return DueCondChecks();
}

void CAlertWatch::CheckRadarStock(const STOCKRECORD& stock)
{
    if (!RadarWanted() || !m_state.mainFrameAlive) return;
    const ColumnTables& t = m_tables;
    // Passed on for each stock, so a changed setting applies from the next check.
    m_radar.SetSettings(NamedRadarSettings(t.radar));
    QUOTERECORD quote{};
    // GetStockQuote takes a record it may write to, and the one given here is const.
    STOCKRECORD copy = stock;
    m_stocks.GetStockQuote(&copy, &quote);
    const int scope = NamedCondAlertSettings(t.condOptions).radarScope;
    RadarStock r;
    r.stockIndex = m_stocks.GetStockIndex(stock.code, stock.market);
    if (r.stockIndex == NO_STOCK) return;
    // Stocks polled only for their price alert come through here too, so the scan is told whether
    // the stock is in the radar's scope.
    r.inScope = InRadarScope(scope, GetStockType(stock.market, stock.code), IsSelfSelectStock(&stock),
                             scope == RADAR_SCOPE_MONITORED && IsMonitoredStock(t.monitored, stock.code, stock.market));
    r.isIndex = IsIndexStock(&stock) != 0;
    r.tradableShares = stock.LTAG;
    r.volumePerMinute = stock.hostValue;
    const int subKind = m_radar.ScanRadarStock(r, quote, ServerHitTime());
    // A negative kind means no hit. With the switch off the scan above has still run, but nothing
    // is sounded, counted or passed to the sink.
    if (subKind < 0 || !m_user.warnSwitch) return;
    ++m_radarAnnounced;
    PlayAlertSound(m_radar.Settings().soundMode, m_radar.Settings().soundFile);
    if (m_sink) m_sink->OnAlertHit(0, subKind);
}

void CAlertWatch::CheckCondAlertStock(const STOCKRECORD& stock)
{
    if (!CondAlertsWanted() || !m_state.mainFrameAlive) return;
    ColumnTables& t = m_tables;
    const int k =
        FindPriceAlert(t.priceAlerts.data(), std::min<int>(t.priceAlertCount, static_cast<int>(t.priceAlerts.size())),
                       stock.code, stock.market);
    // Stocks that were polled for the radar alone end here.
    if (k < 0) return;
    QUOTERECORD quote{};
    STOCKRECORD copy = stock;
    m_stocks.GetStockQuote(&copy, &quote);
    if (!IsSet(quote.last) || !IsSet(quote.prevClose) || quote.value36 <= 0) return;
    const int index = m_stocks.GetStockIndex(stock.code, stock.market);
    if (index == NO_STOCK) return;
    const PriceAlert alert = NamedPriceAlert(t.priceAlerts[static_cast<size_t>(k)]);
    CondAlertClock clock;
    clock.now = ServerHitTime();
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    // Minutes since midnight on the PC's clock: 9:31 gives 571.
    clock.nowMinute = local.wHour * 60 + local.wMinute;
    GetSessionTable(stock.market, &clock.sessions);
    std::vector<int> raised;
    // Announces what has been raised so far and empties the list, so the second call below reports
    // only formula hits. The frame is tested for each hit because the sink's handling of one may
    // end it.
    auto announce = [this, &raised, &t]() {
        const CondAlertSettings options = NamedCondAlertSettings(t.condOptions);
        for (size_t i = 0; i < raised.size(); ++i) {
            ++m_condAnnounced;
            PlayAlertSound(options.soundMode, options.soundFile);
            if (m_sink && m_state.mainFrameAlive) m_sink->OnAlertHit(1, raised[i]);
        }
        raised.clear();
    };
    m_cond.CheckPriceAlert(index, quote, alert, clock.now, raised);
    announce();
    // Formula alerts need the calculation library. Without it the quote is still stored, and only
    // after CheckPriceAlert has run, so that check doesn't compare the quote with itself.
    if (CalcInterface* calc = GetCalcInterface())
        CheckFormulaAlerts(m_cond, *calc, t.condSlots, stock, index, quote, alert, clock, raised);
    else
        m_cond.StoreQuote(index, quote);
    announce();
}
