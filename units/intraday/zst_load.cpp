// The intraday chart's data: today from the minute caches or the quote host, a past date, the overlays and
// the multi-day slots; the host's answers by request kind; the live minute and the minute rollover.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/date_time.h"
#include "core/logic/app_state.h"
#include "core/caches.h"
#include "core/host_clock.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "net/logic/host_codec.h"
#include "net/logic/request_id.h"
#include "settings/user_settings.h"
#include "units/intraday/zst_unit.h"
#include "units/unit_messages.h"

namespace units {

using namespace intraday;

namespace {}  // namespace

// Empty without a host, so callers test the result before they use it.
OptionalRef<CHostCodec> CZstUnit::Codec() const { return host != nullptr ? host->Codec() : OptionalRef<CHostCodec>(); }

UserIniSettings* CZstUnit::Settings() const { return host != nullptr ? &host->User() : nullptr; }

bool CZstUnit::Online() const { return host != nullptr && Codec() && host->Session().State().quoteHostOnline; }

// A new tag of the host view before a batch, and the answer type naming this unit and the kind.
::RequestTag CZstUnit::NewTag(int kind)
{
    // The kind travels in the answer type and comes back to OnAnswer: 0 the main day, 1 the
    // series, 2 the pairs, 10 and up the overlays, 15 and up the extended overlays, 20 and up the
    // past-day slots.
    const uint16_t id = host != nullptr ? host->RequestIds().RequestId() : 0;
    // Counts the requests by kind. LoadToday takes one back when the data came from the cache and
    // nothing was sent.
    if (kind >= 0 && kind < 32) ++m_sent[kind];
    return ::RequestTag{id, MakeUnitAnswerType(index, kind), 1};
}

bool CZstUnit::ClassThree() const { return record != nullptr && isExtended && IsExtClass3Stock(record) != 0; }

bool CZstUnit::HostSeriesIndex() const { return isIndex && record != nullptr && HasHostSeries(record->code); }

// Gathers what CompleteDay and the volume ratio need to know about the instrument.
InstrumentFacts CZstUnit::Facts() const
{
    InstrumentFacts f;
    f.isIndex = isIndex != 0;
    f.classThree = ClassThree();
    f.lowFund = isLowFund != 0;
    if (record != nullptr) f.volumeRatioBase = record->hostValue;
    // Only a fund of market 1 is looked up in the ETF table, by the first six characters of its
    // code. The first match ends the search; if the quote of its value code cannot be read,
    // etfValuePrevClose keeps its default.
    if (f.lowFund && record != nullptr && market == 1) {
        int rows = 0;
        const EtfTableEntry* table = GetEtfTable(&rows);
        for (int i = 0; i < rows; ++i) {
            if (std::strncmp(table[i].code, record->code, 6) != 0) continue;
            f.etf = true;
            QUOTERECORD value = {};
            if (host->Session().StockData().GetStockQuoteByCode(&value, table[i].valueCode, table[i].market))
                f.etfValuePrevClose = value.prevClose;
            break;
        }
    }
    return f;
}

// The trading minutes passed so far. An extended stock goes by its own session and by
// m_dateDiffers, so its quote has to be read before this is called.
int CZstUnit::ElapsedNow()
{
    if (isExtended) {
        if (session == nullptr) return 0;
        return GetStockTradeMinutesNow(session, m_dateDiffers ? 1 : 0);
    }
    return GetTradeMinutesNow(sessions);
}

void CZstUnit::ReadQuote()
{
    // Cleared first, so that no field of an earlier stock or read survives when there is no
    // record.
    std::memset(&m_quote, 0, sizeof m_quote);
    std::memset(&m_quoteExt, 0, sizeof m_quoteExt);
    if (record == nullptr) return;
    host->Session().StockData().GetStockQuote(record, &m_quote, nullptr, isExtended ? &m_quoteExt : nullptr);
    if (isExtended && session != nullptr) {
        // The market's day is taken from the end of its session, or from 1440, the end of the
        // calendar day, when no end is set.
        const int marketDate = GetTodayDateForMarket(session->endMinute > 0 ? session->endMinute : 1440, 0);
        // A quote without a date does not count as different. ElapsedNow hands this flag on for
        // extended stocks.
        m_dateDiffers = m_quoteExt.quoteDate != 0 && m_quoteExt.quoteDate != marketDate;
    }
}

// -1 for a place without an overlay, the same value that SetOverlays writes into the unused
// places.
int CZstUnit::GetOverlayStock(int k) const { return k >= 0 && k < m_overlayCount ? m_overlayStock[k] : -1; }

// Takes over the stocks that exist and are not the chart's own, closing the gaps, up to
// kMaxOverlays. The result is also written to Remembered().
void CZstUnit::SetOverlays(const int* stocks, int count)
{
    m_overlayCount = 0;
    for (int i = 0; i < count && m_overlayCount < kMaxOverlays; ++i) {
        if (stocks[i] < 0 || stocks[i] == stock || host == nullptr) continue;
        if (host->Session().StockData().GetStockByIndex(stocks[i]) == nullptr) continue;
        m_overlayStock[m_overlayCount++] = stocks[i];
    }
    for (int k = m_overlayCount; k < kMaxOverlays; ++k) m_overlayStock[k] = -1;
    Remembered().count = m_overlayCount;
    std::copy(m_overlayStock, m_overlayStock + kMaxOverlays, Remembered().stocks);
}

// A day slot without a date and a chart of one day both answer with today.
int CZstUnit::GetDayDate(int k) const
{
    if (m_multiDay && k >= 0 && k < kMaxDays && m_data->dayDate[k] > 0) return m_data->dayDate[k];
    return GetTodayDate();
}

// Overlay minutes are matched to the chart's by index, so both stocks need the same session table.
bool CZstUnit::IsSameSessions(const STOCKRECORD* a, const STOCKRECORD* b)
{
    if (a == nullptr || b == nullptr) return false;
    SessionTable ta, tb;
    GetStockSessionTable(a, &ta);
    GetStockSessionTable(b, &tb);
    return std::memcmp(ta.minutes, tb.minutes, sizeof ta.minutes) == 0;
}

// ----- the loader -----

void CZstUnit::LoadData(bool parse, bool send, const HostAnswer* answer)
{
    if (record == nullptr) return;
    Arrays& d = *m_data;
    std::memset(&m_quote, 0, sizeof m_quote);
    std::memset(&m_quoteExt, 0, sizeof m_quoteExt);
    std::memset(d.points, 0, sizeof d.points);
    std::memset(d.series, 0, sizeof d.series);
    // An answer for the main day must not throw away the past days, which arrive on their own.
    if (!parse) {
        std::memset(d.days, 0, sizeof d.days);
        std::memset(d.dayPrev, 0, sizeof d.dayPrev);
    }
    // A past date is shown without overlays; the automatic ones are chosen on a fresh load only,
    // not again for each answer.
    if (hisDate != 0)
        m_overlayCount = 0;
    else if (IsFullStyle(style) && !parse)
        ApplyAutoOverlays();

    const UserIniSettings* user = Settings();
    const bool switchOn = user != nullptr && user->zstMultiDay && user->zstMultiDayCount > 0;
    // Several days are shown only for the current date of a stock that is not extended, and only
    // in styles up to ZST_MULTI.
    m_multiDay = switchOn && style <= ZST_MULTI && hisDate == 0 && !isExtended;
    m_days = m_multiDay ? std::clamp(user->zstMultiDayCount, 1, kMaxDays - 1) : 0;
    if (m_multiDay) m_sessionAxis = true;

    m_sessionLength = std::min(SessionLength(sessions), kMaxMinutes);
    m_base = 0;
    m_count = 0;
    m_hostSeries = HostSeriesIndex();

    if (hisDate != 0) {
        if (parse && answer != nullptr && Codec()) {
            int32_t value = 0;
            Codec()->ParseHistoryTrend(*answer, record, d.points, kMaxMinutes, &value, hisDate);
            // ReadQuote overwrites the whole quote with today's, so the past day's previous close
            // has to be set after it. The host sends it in thousandths: 12340 becomes 12.34.
            ReadQuote();
            m_quote.prevClose = static_cast<float>(value / 1000.0);
            // A past day is over, so all minutes of the session count.
            m_count = m_sessionLength;
        } else if (send && Online()) {
            Codec()->RequestHistoryTrend(NewTag(0), record, hisDate);
        }
        // The quote of a past date is the day's own: nothing of today's applies.
        if (!parse) ReadQuote();
        // Open, high, low and last are worked out from the day's minutes, replacing the ones
        // ReadQuote filled in.
        if (hisDate != 0 && parse) {
            m_quote.open = d.points[0].price;
            float high = 0, low = 0;
            for (int i = 0; i < m_count; ++i) {
                const float p = d.points[i].price;
                // Minutes without a price are skipped, or the low would end at zero; zero in high
                // and low marks that no price has been seen yet.
                if (p <= kNoPrice) continue;
                high = high == 0 ? p : std::max(high, p);
                low = low == 0 ? p : std::min(low, p);
            }
            m_quote.high = high;
            m_quote.low = low;
            m_quote.last = m_count > 0 ? d.points[m_count - 1].price : 0;
        }
        CompleteMain();
        return;
    }
    LoadToday(parse, send, answer);
}

// Today's data in three ways: decoded from an answer, read from the caches when offline, or
// requested from the host. The first way returns before any request, so an answer does not set off
// a new round.
void CZstUnit::LoadToday(bool parse, bool send, const HostAnswer* answer)
{
    Arrays& d = *m_data;
    // ElapsedNow depends on the date flag that ReadQuote sets for extended stocks, so the quote
    // comes first.
    if (isExtended) ReadQuote();
    const int n = ElapsedNow();
    // More minutes than the arrays hold: nothing is loaded.
    if (n > kMaxMinutes) return;
    OptionalRef<CHostCodec> codec = Codec();
    if (parse && answer != nullptr && codec) {
        if (isExtended)
            codec->ParseExtMinuteTrend(*answer, d.points, kMaxMinutes);
        else
            codec->ParseMinuteTrend(*answer, record, d.points, kMaxMinutes, nullptr);
        ReadQuote();
        m_count = n;
        CompleteMain();
        return;
    }
    ReadQuote();
    const bool online = Online();
    if (!online && !isExtended) {
        if (ReadMinuteCache(record, d.points, 0, nullptr)) {
            m_count = n;
            m_loaded = true;
            if (IsFullStyle(style)) {
                CStockDataMgr& table = host->Session().StockData();
                for (int k = 0; k < m_overlayCount; ++k) {
                    STOCKRECORD* o = table.GetStockByIndex(m_overlayStock[k]);
                    // A first record with a price means that this overlay is already there.
                    // LoadData does not clear the overlays, so they are not read again each time.
                    if (o == nullptr || d.overlays[k][0].price > kNoPrice) continue;
                    if (ReadMinuteCache(o, d.overlays[k], 0, nullptr)) FillOverlayGaps(d.overlays[k], n, sessions);
                }
            }
            // False, because offline the past days can come from the cache only.
            if (m_multiDay) LoadDaySlots(false);
        }
    }
    if (online && send) {
        if (isExtended) {
            codec->RequestExtMinuteTrend(NewTag(0), record);
        } else {
            // k goes in as the minutes passed and comes back as 1 or more when the cache could
            // answer.
            int k = n;
            codec->RequestMinuteTrend(NewTag(0), record, &k, d.points, &sessions, false);
            if (k >= 1) {
                // Today's cache already held the day: drawn at once, no request went out.
                --m_sent[0];
                m_count = k;
                m_loaded = true;
            }
        }
        if (!isExtended) {
            // An index with a host series asks for the series in every style, so the pairs are
            // asked for only when the first test fails.
            if (m_hostSeries || (isIndex && style == ZST_LB))
                codec->RequestTrendSeries(NewTag(1), record);
            else if (style == ZST_MMLD)
                codec->RequestTrendPairs(NewTag(2), record);
        }
        if (IsFullStyle(style)) {
            CStockDataMgr& table = host->Session().StockData();
            for (int k = 0; k < m_overlayCount; ++k) {
                STOCKRECORD* o = table.GetStockByIndex(m_overlayStock[k]);
                // An overlay with other trading hours is not requested, as its minutes would not
                // line up with the chart's.
                if (o == nullptr || !IsSameSessions(o, record) || d.overlays[k][0].price > kNoPrice) continue;
                // Extended overlays use the kinds from 15 and the others those from 10, which
                // tells OnAnswer how to decode the answer.
                if (m_overlayStock[k] >= EXT_STOCK_BASE) {
                    codec->RequestExtMinuteTrend(NewTag(15 + k), o);
                } else {
                    int k2 = n;
                    codec->RequestMinuteTrend(NewTag(10 + k), o, &k2, d.overlays[k], &sessions, false);
                    if (k2 >= 1) {
                        --m_sent[10 + k];
                        FillOverlayGaps(d.overlays[k], n, sessions);
                    }
                }
            }
        }
        if (m_multiDay) LoadDaySlots(true);
    }
    // While the first answer is awaited the count is set to zero, so the chart is completed as an
    // empty day.
    if (m_loaded || parse)
        CompleteMain();
    else {
        m_count = 0;
        CompleteMain();
    }
}

// The past days of the multi-day chart, newest in slot N-1: from the past-day cache, or asked of the host.
void CZstUnit::LoadDaySlots(bool send)
{
    Arrays& d = *m_data;
    const std::vector<BARRECORD> bars = PastDayBars(host->Session().StockData(), record, market);
    const int count = static_cast<int>(bars.size());
    int dates[kMaxDays] = {};
    SlotDates(bars.data(), count, GetTodayDate(), m_days, dates);
    OptionalRef<CHostCodec> codec = Codec();
    for (int slot = m_days - 1; slot >= 0; --slot) {
        int32_t value = 0;
        // Read into a buffer of its own, so that a failed read leaves the slot as it was.
        std::vector<uint8_t> block(kMinuteBlockSize);
        if (ReadMinuteCache(record, block.data(), dates[slot], &value)) {
            std::memcpy(d.days[slot], block.data(), kMinuteBlockSize);
            d.dayPrev[slot] = static_cast<float>(value / 1000.0);
            // Done once each time a slot is filled, here or in OnAnswer; a second pass would scale
            // the volumes twice.
            if (isIndex) ScaleIndexVolumes(d.days[slot], m_sessionLength);
        } else if (send && codec) {
            codec->RequestHistoryTrend(NewTag(20 + slot), record, dates[slot]);
        }
        // Stored also for a day that is still being asked for: OnAnswer needs the date to decode
        // the answer, and the time strip shows it meanwhile.
        d.dayDate[slot] = dates[slot];
    }
}

// Completion of the main day, index volumes, the volume ratio and the live bookkeeping, then the ranges.
void CZstUnit::CompleteMain()
{
    Arrays& d = *m_data;
    m_count = std::clamp(m_count, 0, kMaxMinutes);
    const InstrumentFacts facts = Facts();
    ReadOverlayQuotes();
    m_base = CompleteDay(d.points, m_count, sessions, m_quote, facts);
    if (isIndex) ScaleIndexVolumes(d.points, m_count);
    // An index gets its series from the host as kind 1, so it is calculated here for other stocks
    // only.
    if (!isIndex) FillVolumeRatio(d.points, m_count, facts.volumeRatioBase, d.series);
    m_baseline = 0;
    // -1 switches CheckRollover off, which is how a past date or a chart without data stays still.
    m_lastElapsed = -1;
    if (hisDate == 0 && (m_loaded || m_count > 0)) {
        if (m_count >= 1 && m_quote.last > kNoPrice) UpdateLiveMinute();
        // The volume of the minutes before the one in progress, passed to the live minute as its
        // baseline.
        m_baseline = VolumeBefore(d.points, m_count - 1);
        m_lastElapsed = ElapsedNow();
    }
    // A replay keeps its place while the day is read again.
    if (!m_replay) m_shown = m_count;
    CalcRanges();
    if (m_count > 0 && IsFullStyle(style)) {
        AskMineTitles();
        // The assistant area's diary page follows the chart's stock when the pages act together.
        const UserIniSettings* user = Settings();
        if (user != nullptr && user->actTogether) OnReReadDiary(0);
    }
}

// Brings the last minute of the chart and of its overlays up to the quotes already read; it reads
// none itself.
void CZstUnit::UpdateLiveMinute()
{
    Arrays& d = *m_data;
    LiveFacts f;
    f.isIndex = isIndex != 0;
    f.extended = isExtended != 0;
    f.classThree = ClassThree();
    f.lowFund = isLowFund != 0;
    f.baseline = m_baseline;
    if (!isExtended) f.stockAverage = GetStockAvgPrice(record, &m_quote);
    if (!isIndex && record != nullptr) f.volumeRatioBase = record->hostValue;
    // An index without a host series passes null, so its series is left alone here.
    intraday::UpdateLiveMinute(d.points, m_count, sessions, m_quote, f, isIndex && !m_hostSeries ? nullptr : d.series);
    // An overlay takes part only when both its minutes and its previous close are there.
    for (int k = 0; k < m_overlayCount; ++k)
        if (d.overlays[k][0].price > kNoPrice && m_overlayQuote[k].prevClose > kNoPrice)
            UpdateOverlayMinute(d.overlays[k], m_count, sessions, m_overlayQuote[k]);
}

// ----- answers -----

void CZstUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    ++m_messages[UM_UNITANSWER];
    Arrays& d = *m_data;
    OptionalRef<CHostCodec> codec = Codec();
    if (!codec || record == nullptr) return;
    if (kind == 0) {
        // Set before the load, because CompleteMain tests it.
        m_loaded = true;
        LoadData(true, true, &answer);
    } else if (kind == 1) {
        if (isIndex) codec->ParseTrendSeries(answer, record, d.series, std::max(m_count, 1));
    } else if (kind == 2) {
        // Decoded into an array of its own, since the answer holds only the pairs and the prices
        // and volumes in d.points have to stay.
        MinutePoint pairs[kMaxMinutes];
        std::memset(pairs, 0, sizeof pairs);
        const int n = codec->ParseTrendPairs(answer, pairs, std::max(m_count, 1));
        for (int i = 0; i < std::min(n, m_count); ++i) {
            d.points[i].pairFirst = pairs[i].pairFirst;
            d.points[i].pairSecond = pairs[i].pairSecond;
        }
    } else if (kind >= 10 && kind <= 19) {
        // Both ranges lead to the same overlay places: kind 12 and kind 17 are both overlay 2.
        const int k = kind >= 15 ? kind - 15 : kind - 10;
        if (k < kMaxOverlays) {
            STOCKRECORD* o = host->Session().StockData().GetStockByIndex(m_overlayStock[k]);
            if (kind >= 15)
                codec->ParseExtMinuteTrend(answer, d.overlays[k], kMaxMinutes);
            else if (o != nullptr)
                codec->ParseMinuteTrend(answer, o, d.overlays[k], kMaxMinutes, nullptr);
            // Filled up to the main day's count, so the overlay has a value for each minute the
            // chart shows.
            FillOverlayGaps(d.overlays[k], m_count, sessions);
        }
    } else if (kind >= 20 && kind < 20 + kMaxDays) {
        // Only the ten day slots take day answers; a larger kind is an echo of another answer type.
        const int slot = kind - 20;
        int32_t value = 0;
        codec->ParseHistoryTrend(answer, record, d.days[slot], kMaxMinutes, &value, d.dayDate[slot]);
        d.dayPrev[slot] = static_cast<float>(value / 1000.0);
        if (isIndex) ScaleIndexVolumes(d.days[slot], m_sessionLength);
    }
    // For kind 0 CompleteMain takes care of the ranges.
    if (kind != 0) CalcRanges();
    Paint();
}

// ----- the live minute -----

// The minute rollover on a timer tick or a push of the unit's stock: a new minute starts from the volume
// the quote had, and the quote is read again.
void CZstUnit::CheckRollover()
{
    if (hisDate != 0 || record == nullptr) return;
    const int now = ElapsedNow();
    if (m_lastElapsed != -1 && now - m_lastElapsed >= 1) {
        m_lastElapsed = now;
        // Taken from the old quote before ReReadQuote replaces it, so whatever is traded from here
        // on belongs to the new minute. An index counts its amount in ten thousands: 5000000
        // becomes 500.
        m_baseline = isIndex ? static_cast<int64_t>(m_quote.amount * 0.0001) : static_cast<int64_t>(m_quote.volume);
        ReReadQuote();
    }
}

// Reads the quote and carries the day forward to the current minute without asking the host for
// the minutes.
void CZstUnit::ReReadQuote()
{
    if (hisDate != 0 || !m_loaded || record == nullptr) return;
    ReadQuote();
    const int n = std::min(ElapsedNow(), kMaxMinutes);
    // Minutes that passed since the last read start from the last price.
    Arrays& d = *m_data;
    // With 100 records and 103 minutes passed, records 100 to 102 are made from record 99, each
    // with its own time and no volume. Starting at 1 or later keeps i - 1 inside the array.
    for (int i = std::max(m_count, 1); i < n; ++i) {
        d.points[i] = d.points[i - 1];
        d.points[i].minute = static_cast<uint16_t>(MinuteOfRecord(i, sessions));
        d.points[i].volume = 0;
    }
    m_count = n;
    // Without a previous close the opening price takes its place, or there would be no base to
    // draw around.
    if (m_quote.prevClose <= kNoPrice && m_quote.open > kNoPrice) m_quote.prevClose = m_quote.open;
    m_base = m_quote.prevClose;
    ReadOverlayQuotes();
    UpdateLiveMinute();
    // In a replay the day goes on growing underneath, but the shown part and the picture stay.
    if (!m_replay) {
        m_shown = m_count;
        CalcRanges();
        Paint();
    }
}

void CZstUnit::ReadOverlayQuotes()
{
    CStockDataMgr& table = host->Session().StockData();
    for (int k = 0; k < m_overlayCount; ++k) {
        STOCKRECORD* o = table.GetStockByIndex(m_overlayStock[k]);
        // An overlay whose record is gone keeps an empty quote, and UpdateLiveMinute then passes
        // over it.
        std::memset(&m_overlayQuote[k], 0, sizeof m_overlayQuote[k]);
        if (o == nullptr) continue;
        table.GetStockQuote(o, &m_overlayQuote[k]);
        if (m_overlayQuote[k].prevClose <= kNoPrice && m_overlayQuote[k].open > kNoPrice)
            m_overlayQuote[k].prevClose = m_overlayQuote[k].open;
    }
}

// Collects the inputs for intraday::CalcRanges and stores its result, which the axis labels and
// the cursor read. It has to run again after a change to the minutes, the shown count or the base.
void CZstUnit::CalcRanges()
{
    Arrays& d = *m_data;
    RangeInputs in;
    in.quote = &m_quote;
    in.points = d.points;
    in.shown = m_shown;
    in.replay = m_replay;
    in.isIndex = isIndex != 0;
    in.lowFund = isLowFund != 0;
    in.classThree = ClassThree();
    in.decimals = decimals;
    in.base = m_base;
    // Only a multi-day chart hands over the day slots, so leftovers in them do not widen the range
    // of a single day.
    if (m_multiDay) {
        in.days = m_days;
        in.dayPoints = d.days;
        in.dayPrev = d.dayPrev;
        in.sessionLength = m_sessionLength;
    }
    float overlayPrev[kMaxOverlays] = {};
    for (int k = 0; k < m_overlayCount; ++k) {
        overlayPrev[k] = m_overlayQuote[k].prevClose;
        // When the quote has no previous close, the one from the stock table is used.
        if (overlayPrev[k] <= kNoPrice && host != nullptr) {
            STOCKRECORD* o = host->Session().StockData().GetStockByIndex(m_overlayStock[k]);
            if (o != nullptr) overlayPrev[k] = host->Session().StockData().GetPrevClose(o);
        }
    }
    in.overlays = m_overlayCount;
    in.overlayPoints = d.overlays;
    // This array lives on the stack, so in must not be kept beyond the call below.
    in.overlayPrev = overlayPrev;
    const UserIniSettings* user = Settings();
    in.axis10 = user != nullptr && user->zstAxis10;
    // The limit price is looked up only when the user has chosen this axis.
    if (in.axis10 && record != nullptr) in.limitUp = GetLimitPrice(record, m_quote.prevClose, 1);
    in.hostSeries = m_hostSeries;
    in.series = d.series;
    m_ranges = intraday::CalcRanges(in);
}

}  // namespace units
