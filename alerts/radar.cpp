// The market radar's signals, hit buffer and continuous big volume (see radar.h).
#include "alerts/radar.h"

#include <cmath>
#include <cstring>

#include "base/date_time.h"

namespace {

constexpr float kSet = 0.0001f;

bool SamePrice(float a, float b) { return std::fabs(a - b) < kSet; }

// The last trade's volume and price change ride in the quote's generic fields.
int32_t LastTradeVolume(const QUOTERECORD& q) { return q.value36; }
float LastTradeDelta(const QUOTERECORD& q) { return q.value52; }

// The integer part of a non-negative figure, saturated to the 32-bit range.
int64_t SaturatedInt(double v)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(v > 0)) return 0;
    // The limit is tested before the cast, because converting a double beyond the integer's range
    // is undefined.
    return v >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(v);
}

// Indexed by hit type, so the order must follow the signal numbers. The last two, 22 and 23, are
// the lapsed breaks and show the same text as 13 and 14.
const char* const kSignalNames[kCondHitTypes] = {
    "有大买盘", "有大卖盘", "量比突破", "价幅突破",   "价幅跌破",   "大量成交", "巨额成交", "单笔异涨",
    "单笔异跌", "低开长阳", "高开长阴", "今日新高",   "今日新低",   "价位上破", "价位下破", "封涨停板",
    "封跌停板", "打开涨停", "打开跌停", "涨停至跌停", "跌停至涨停", "连续大量", "价位上破", "价位下破",
};

}  // namespace

RadarSettings NamedRadarSettings(const RadarOptions& stored)
{
    RadarSettings s = RecordAs<RadarSettings>(stored);
    s.soundFile[sizeof s.soundFile - 1] = '\0';
    return s;
}

CondAlertSettings NamedCondAlertSettings(const CondAlertOptions& stored)
{
    CondAlertSettings s = RecordAs<CondAlertSettings>(stored);
    s.soundFile[sizeof s.soundFile - 1] = '\0';
    return s;
}

MonitorStock NamedMonitorStock(const MonitorStockRecord& stored)
{
    MonitorStock s = RecordAs<MonitorStock>(stored);
    // IsMonitoredStock runs strcmp on this field, so it must end within its seven bytes; six
    // characters remain for the code.
    s.code[sizeof s.code - 1] = '\0';
    return s;
}

const char* AlertSignalName(int type) { return type >= 0 && type < kCondHitTypes ? kSignalNames[type] : nullptr; }

bool InRadarScope(int scope, int stockType, bool selfSelected, bool monitored)
{
    switch (scope) {
    case RADAR_SCOPE_A_SHARES: return stockType == 0 || stockType == 8 || stockType == 10;
    case RADAR_SCOPE_SELF_SELECTED: return selfSelected;
    case RADAR_SCOPE_MONITORED: return monitored;
    default: return false;
    }
}

bool IsMonitoredStock(const std::vector<MonitorStockRecord>& list, const char* code, int market)
{
    for (const MonitorStockRecord& r : list) {
        const MonitorStock m = NamedMonitorStock(r);
        if (m.market == market && std::strcmp(m.code, code) == 0) return true;
    }
    return false;
}

int64_t HitSeconds(const HitTime& t)
{
    // Counting whole days keeps differences right across midnight: 23:59:30 to 00:00:30 of the
    // next day is 60 seconds.
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

void RadarDetector::RaiseRetention(int minutes)
{
    // The retention only grows, so a shorter window chosen later does not cut the history.
    if (minutes > m_retentionMinutes) m_retentionMinutes = minutes;
}

// The tests run in a fixed order and each one that holds overwrites the signal, so the last wins:
// a new high (11) made by a big trade (5) is reported as 5. Order and limit states are updated
// even when their signal is overwritten.
int RadarDetector::EvalRadarSignals(const RadarStock& stock, const QUOTERECORD& q, const HitTime& now,
                                    AlertHitRecord& hit)
{
    const RadarSettings& s = m_settings;
    if (stock.stockIndex < 0 || !stock.inScope) return -1;
    const float C = q.last, P = q.prevClose, O = q.open, H = q.high, L = q.low;
    const int32_t V = LastTradeVolume(q);
    const float D = LastTradeDelta(q);
    if (!IsSetPrice(C) || !IsSetPrice(P) || V <= 0) return -1;

    int64_t T = 500;
    if (IsSetPrice(stock.tradableShares)) {
        // The share figure counts units of 10,000 and the volume counts lots of 100, hence the
        // factor 100. With 10,000 units and a fraction of 0.001 the threshold is 1,000 lots;
        // results under 500 are raised to 500.
        T = SaturatedInt(static_cast<double>(s.bigVolumeFraction) * stock.tradableShares * 100);
        if (T < 500) T = 500;
    }

    hit = AlertHitRecord{};
    hit.time = now;
    hit.stockIndex = static_cast<int16_t>(stock.stockIndex);
    hit.price = C;
    hit.volume = static_cast<uint32_t>(V);
    hit.subKind = 0;
    StockState& state = m_states[stock.stockIndex];

    int signal = -1;
    // While high and low are equal there is no range yet, and each price would be both a new high
    // and a new low.
    if (std::fabs(H - L) > kSet) {
        // The last trade must have moved the price, so further trades at an unchanged high do not
        // signal again.
        if (s.newHighOn && V > 1 && C > P && SamePrice(C, H) && std::fabs(D) > kSet) signal = 11;
        if (s.newLowOn && V > 1 && C < P && SamePrice(C, L) && std::fabs(D) > kSet) signal = 12;
    }
    if (!stock.isIndex) EvalBigOrders(signal, state, q, T);
    // C - D is the price before the last trade, so the signal belongs to the trade that crosses
    // the line. With P 10.00 and an open of 9.70, a step from 10.29 to 10.31 fires; the next trade
    // at 10.35 does not.
    if (s.lowOpenYangOn && C >= 1.03f * P && C - D < 1.03f * P && O <= 0.98f * P) signal = 9;
    if (s.highOpenYinOn && C <= 0.97f * P && C - D > 0.97f * P && O >= 1.02f * P) signal = 10;
    if (s.singleTradeOn) {
        if (D > s.singleTradeFraction * P) signal = 7;
        if (-D > s.singleTradeFraction * P) signal = 8;
    }
    if (!stock.isIndex) {
        // The continuous signal needs these hits as its input, so they are raised even with the
        // big-volume switch off; ScanRadarStock then keeps them unreported.
        if ((s.bigVolumeOn || s.continuousOn) && V >= T) signal = 5;
        // Lots times price times 100 is the traded amount: 2,000 lots at 10.00 make 2,000,000.
        if (s.giantOn && static_cast<double>(static_cast<uint64_t>(V)) * C * 100 > s.giantAmount) signal = 6;
        // A base of zero means no ratio can be formed. Both sides are widened to 64 bits so that
        // the product cannot overflow.
        if (s.volumeRatioOn && stock.volumePerMinute > 0 &&
            static_cast<int64_t>(V) > static_cast<int64_t>(stock.volumePerMinute) * s.volumeRatioMultiple)
            signal = 2;
    }
    if (s.riseOn && C >= (1 + s.riseFraction) * P && C - D < (1 + s.riseFraction) * P) signal = 3;
    if (s.fallOn && C <= (1 - s.fallFraction) * P && C - D > (1 - s.fallFraction) * P) signal = 4;
    if (!stock.isIndex) EvalLimitSignals(signal, stock.stockIndex, q);
    return signal;
}

// The buy and the sell side keep states of their own: each fires once when its book appears and again
// only after it has gone. An empty book is no big order of either side.
void RadarDetector::EvalBigOrders(int& signal, StockState& state, const QUOTERECORD& q, int64_t threshold)
{
    const RadarSettings& s = m_settings;
    if (!s.bigBuyOn && !s.bigSellOn) return;
    int64_t bids = 0, asks = 0;
    bool bigBid = false, bigAsk = false;
    for (int i = 0; i < 5; ++i) {
        bids += q.bidVolume[i];
        asks += q.askVolume[i];
        // One single level must hold four times the threshold, 2,000 lots at the minimum of 500; a
        // sum over the levels is not enough.
        bigBid = bigBid || q.bidVolume[i] >= 4 * threshold;
        bigAsk = bigAsk || q.askVolume[i] >= 4 * threshold;
    }
    const int64_t total = bids + asks;
    const bool hasBook = total > 0;
    // The balance in percent, from -100 to 100, truncated towards zero. Bids of 9,000 against asks
    // of 1,000 give 80, which passes the buy limit of 75.
    const int64_t ratio = hasBook ? 100 * (bids - asks) / total : 0;
    if (s.bigBuyOn) {
        // Without a first ask price there is no big-buy signal, however large the bids.
        const bool buyBook = hasBook && ratio > 75 && IsSetPrice(q.askPrice[0]) && bigBid;
        if (buyBook && state.buyState != 1) signal = 0;
        state.buyState = buyBook ? 1 : 0;
    }
    if (s.bigSellOn) {
        const bool sellBook = hasBook && ratio < -25 && IsSetPrice(q.bidPrice[0]) && bigAsk;
        if (sellBook && state.sellState != -1) signal = 1;
        state.sellState = sellBook ? -1 : 0;
    }
}

void RadarDetector::EvalLimitSignals(int& signal, int stockIndex, const QUOTERECORD& q)
{
    // Switched off, the limit state stays as it was and is compared again once the switch is back
    // on.
    if (!m_settings.limitEventsOn) return;
    StockState& state = m_states[stockIndex];
    bool anyAsk = false, anyBid = false;
    for (int i = 0; i < 5; ++i) {
        anyAsk = anyAsk || IsSetPrice(q.askPrice[i]);
        anyBid = anyBid || IsSetPrice(q.bidPrice[i]);
    }
    const float C = q.last, P = q.prevClose;
    // Limit up is inferred from the book: no ask price on five levels, a first bid, and a price
    // over 4% above the previous close, so above 10.40 for 10.00.
    if (!anyAsk && IsSetPrice(q.bidPrice[0]) && C > 1.04f * P) {
        // The signal depends on the state being left: 15 from normal, 20 straight from limit down.
        // A stock that stays at the limit raises nothing new.
        if (state.limitState == 0)
            signal = 15;
        else if (state.limitState == 2)
            signal = 20;
        state.limitState = 1;
    } else if (IsSetPrice(q.askPrice[0]) && !anyBid && IsSetPrice(C) && C < 0.96f * P) {
        if (state.limitState == 0)
            signal = 16;
        else if (state.limitState == 1)
            signal = 19;
        state.limitState = 2;
    } else {
        // Neither limit holds any more, so the one that was left is reported as opened and the
        // state returns to normal.
        if (state.limitState == 1)
            signal = 17;
        else if (state.limitState == 2)
            signal = 18;
        state.limitState = 0;
    }
}

bool RadarDetector::CheckContinuousBigVolume(AlertHitRecord& hit)
{
    if (hit.type != 5) return false;
    // The history gets a copy while the type is still 5; the change to 21 below touches only the
    // caller's hit.
    m_bigVolumes.push_back(hit);
    const int64_t at = HitSeconds(hit.time);
    while (!m_bigVolumes.empty() && at - HitSeconds(m_bigVolumes.front().time) > m_retentionMinutes * 60LL)
        m_bigVolumes.pop_front();
    const int64_t window = m_settings.continuousMinutes * 60LL;
    int count = 0;
    bool found = false;
    for (auto it = m_bigVolumes.rbegin(); it != m_bigVolumes.rend(); ++it) {
        // Walking from newest to oldest, the first hit outside the window ends the search, which
        // relies on hits arriving in time order.
        if (at - HitSeconds(it->time) > window) return false;
        if (it->stockIndex == hit.stockIndex && it->type == 5 && it->subKind == hit.subKind &&
            ++count >= m_settings.continuousCount) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // The counted hits are used up. With a count of 3, the third trade gives type 21 and the next
    // one needs three fresh trades.
    for (AlertHitRecord& e : m_bigVolumes)
        if (e.stockIndex == hit.stockIndex && (e.type == 5 || e.type == 21)) e.type = -1;
    hit.type = 21;
    return true;
}

bool RadarDetector::IsDuplicate(const AlertHitRecord& hit) const
{
    // The time is not compared: a hit is a duplicate of one as old as the buffer reaches if its
    // volume or its price is the same.
    for (const AlertHitRecord& e : m_hits)
        if (e.stockIndex == hit.stockIndex && e.type == hit.type &&
            (e.volume == hit.volume || SamePrice(e.price, hit.price)))
            return true;
    return false;
}

int RadarDetector::ScanRadarStock(const RadarStock& stock, const QUOTERECORD& quote, const HitTime& now)
{
    AlertHitRecord hit;
    const int signal = EvalRadarSignals(stock, quote, now, hit);
    if (signal < 0) return -1;
    hit.type = static_cast<int16_t>(signal);
    if (IsDuplicate(hit)) return -1;
    // The first duplicate test saw type 5. Once the hit has become 21 it must be tested again
    // under the new type.
    if (m_settings.continuousOn && CheckContinuousBigVolume(hit) && IsDuplicate(hit)) return -1;
    if (static_cast<int>(m_hits.size()) >= kRadarBufferSize) m_hits.pop_front();
    m_hits.push_back(hit);
    // The hit stays in the buffer for later duplicate tests, but the caller is told nothing.
    if (hit.type == 5 && !m_settings.bigVolumeOn) return -1;
    return hit.subKind;
}
