/*
 * Fills a fixed buffer of minute records and paints one page of it. Load takes the rows from a
 * host answer, the minute cache or a past day; Finish stamps their times, fills gaps and sets the
 * paging that Draw reads. Pushes, the timer and outside rereads then go through Reread, which adds
 * the minutes begun since and rewrites the last row from the quote. Reread does nothing for a past
 * day or until m_answerArrived is set, and during a replay it leaves the paging to ReplayToMinute.
 */
#include "units/panels/fsb_unit.h"

#include <algorithm>
#include <cstring>

#include "base/number_format.h"
#include "core/caches.h"
#include "core/host_clock.h"
#include "core/market_session.h"
#include "core/prices.h"
#include "core/sessions.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

CFsbUnit::CFsbUnit(const UNITINIT* init) : CPanelUnit(init), m_records(kRoom) {}

// Call ReadQuote first: for an extended instrument the quote's date decides m_closed here, and
// UpdateCurrentMinute later relies on that flag.
int CFsbUnit::MinutesNow()
{
    if (isExtended) m_closed = m_dsExt.quoteDate > 0 && m_dsExt.quoteDate != GetTodayDate();
    return GetTradeMinutesNow(sessions);
}

void CFsbUnit::ReadQuote()
{
    if (isExtended)
        GetExtQuote(Stocks(), record, &m_quote, &m_dsExt);
    else
        Stocks().GetStockQuote(record, &m_quote, nullptr, &m_dsExt);
}

// Starts from an empty table, so any path that loads nothing leaves zero rows. With answer set it
// parses hostAnswer; otherwise it reads the cache when offline, or sends a request if request
// allows it.
void CFsbUnit::Load(bool answer, bool request, const HostAnswer* hostAnswer)
{
    std::memset(&m_quote, 0, sizeof m_quote);
    std::memset(&m_dsExt, 0, sizeof m_dsExt);
    std::fill(m_records.begin(), m_records.end(), MinutePoint{});
    m_count = 0;
    m_paging = PagingRecord();
    OptionalRef<CHostCodec> codec = host->Codec();
    if (hisDate != 0) {
        SessionTable table = sessions;
        if (!isExtended) GetSessionTable(market == 0 ? 0 : 1, &table);
        // The parser writes straight into m_records, so a session longer than kRoom is cut to the
        // buffer's size.
        const int minutes = std::min(GetSessionLength(table), kRoom);
        if (answer) {
            int32_t prevClose = 0;
            if (codec && hostAnswer != nullptr &&
                codec->ParseHistoryTrend(*hostAnswer, record, m_records.data(), minutes, &prevClose, hisDate) > 0) {
                m_count = minutes;
                // The answer carries the previous close in thousandths: 12340 becomes 12.34.
                if (prevClose > 0) m_quote.prevClose = static_cast<float>(prevClose * 0.001);
            }
        } else if (request) {
            RequestTag tag = {};
            if (TakeRequestTag(0, &tag)) codec->RequestHistoryTrend(tag, record, hisDate);
        }
        Finish(false);
        return;
    }
    ReadQuote();
    const int minutes = MinutesNow();
    // More minutes than the buffer holds means no rows at all; Finish is skipped and the table
    // stays empty.
    if (minutes > kRoom) return;
    bool loaded = false;
    if (answer) {
        if (codec && hostAnswer != nullptr) {
            const int n = isExtended
                              ? codec->ParseExtMinuteTrend(*hostAnswer, m_records.data(), kRoom)
                              : codec->ParseMinuteTrend(*hostAnswer, record, m_records.data(), minutes, &m_quote);
            loaded = n > 0;
            ReadQuote();
        }
    } else if (!Online()) {
        loaded = ReadMinuteCache(record, m_records.data(), 0, nullptr) != 0;
    } else if (request) {
        RequestTag tag = {};
        if (isExtended) {
            if (TakeRequestTag(1, &tag)) codec->RequestExtMinuteTrend(tag, record);
        } else if (TakeRequestTag(0, &tag)) {
            int served = minutes;
            // The call may fill the records at once instead of waiting for an answer. It then
            // counts as an arrived answer, so that Reread starts working.
            if (codec->RequestMinuteTrend(tag, record, &served, m_records.data(), &sessions, true) != 0 &&
                served >= 1) {
                loaded = true;
                m_answerArrived = true;
            }
        }
    }
    // The count is the minutes elapsed, not the number of records received; Finish fills the gaps
    // among them.
    if (loaded) m_count = std::max(0, minutes);
    Finish(true);
}

// Completes freshly loaded rows. live is false for a past day, whose last row must not be
// overwritten with a current quote.
void CFsbUnit::Finish(bool live)
{
    for (int i = 0; i < m_count; ++i)
        m_records[static_cast<size_t>(i)].minute = static_cast<uint16_t>(BarIndexToMinute(i, 1, sessions));
    // The gap filling below starts from these prices, so a missing previous close is first
    // replaced by the open.
    if (m_quote.prevClose < 0.0001f && m_quote.open > 0.0001f) m_quote.prevClose = m_quote.open;
    FillMinuteGaps(m_records.data(), m_count, m_quote.prevClose, m_quote.open);
    // Done once per load. Reread works on rows already scaled and must not divide them again; Draw
    // multiplies an index's figure by 10000 when it prints it.
    if (isIndex)
        for (int i = 0; i < m_count; ++i) m_records[static_cast<size_t>(i)].volume /= 100;
    m_lastVolume = m_quote.volume;
    m_paging.loaded = m_paging.shown = m_count;
    m_paging.lastVisible = m_count - 1;
    if (live && m_count > 0) UpdateCurrentMinute();
}

// Rewrites the last row from m_quote. When the quote is of another day (m_closed) the row stays as
// loaded.
void CFsbUnit::UpdateCurrentMinute()
{
    if (m_closed || m_count < 1) return;
    const int n = m_count;
    MinutePoint& r = m_records[static_cast<size_t>(n - 1)];
    r.minute = static_cast<uint16_t>(BarIndexToMinute(n - 1, 1, sessions));
    // Without a last price the minute takes over the price of the row before, or the previous
    // close if it is the first row.
    if (m_quote.last < 0.0001f) {
        if (n < 2)
            m_quote.last = m_quote.prevClose;
        else
            m_quote.last = m_records[static_cast<size_t>(n - 2)].price;
    }
    r.price = m_quote.last;
    // Copies the raw bytes, without a numeric conversion between the two fields.
    std::memcpy(&r.cumulative, &m_quote.value28, sizeof r.cumulative);
    int32_t bids = 0, asks = 0;
    // An index sums the first level only, a stock all five.
    for (int k = 0; k < (isIndex ? 1 : 5); ++k) {
        bids += m_quote.bidVolume[k];
        asks += m_quote.askVolume[k];
    }
    r.pairFirst = bids;
    r.pairSecond = asks;
    float average = GetStockAvgPrice(record, &m_quote);
    float ratio = 0;
    std::memcpy(&ratio, reinterpret_cast<const uint8_t*>(&m_quote) + 108, sizeof ratio);
    // Rescales an index's average to the level of its previous close: with an average of 10.1, a
    // ratio of 10 and a previous close of 3000 it becomes 3030.
    if (isIndex && ratio > 0.0001f) average *= m_quote.prevClose / ratio;
    r.average = average;
    // An index passes its amount in units of 10000, the unit its other rows are kept in; anything
    // else passes its volume.
    r.volume = CurrentMinuteVolume(m_records.data(), n,
                                   isIndex ? m_quote.amount * 0.0001 : static_cast<double>(m_quote.volume));
}

// Brings the live table up to date without asking the host. The count can grow here but never
// shrinks.
void CFsbUnit::Reread()
{
    if (hisDate != 0 || !m_answerArrived) return;
    ReadQuote();
    const int minutes = MinutesNow();
    if (minutes <= kRoom && minutes > m_count) {
        // A new minute begins: its record starts from the previous one's price.
        for (int i = m_count; i < minutes; ++i) m_records[static_cast<size_t>(i)] = MinutePoint{};
        m_count = minutes;
    }
    for (int i = 0; i < m_count; ++i)
        m_records[static_cast<size_t>(i)].minute = static_cast<uint16_t>(BarIndexToMinute(i, 1, sessions));
    if (m_quote.prevClose < 0.0001f && m_quote.open > 0.0001f) m_quote.prevClose = m_quote.open;
    FillMinuteGaps(m_records.data(), m_count, m_quote.prevClose, m_quote.open);
    UpdateCurrentMinute();
    // A replay shows a cut-off part of the rows; resetting the paging now would reveal the later
    // ones.
    if (m_replay != 0) return;
    m_paging.loaded = m_paging.shown = m_count;
    m_paging.lastVisible = m_count - 1;
    // Draw works out both values again from lastVisible and the panel's size.
    m_paging.firstVisible = 0;
    m_paging.perPage = 0;
    Repaint(false);
}

void CFsbUnit::OnAnswer(int, const HostAnswer& answer)
{
    if (record == nullptr) return;
    m_answerArrived = true;
    Load(true, false, &answer);
    Repaint(false);
}

void CFsbUnit::OnStockPushed(int pushed)
{
    if (record == nullptr || pushed != OwnStockIndex()) return;
    ReadQuote();
    // A push that brings no new volume changes no row, so it costs neither a reread nor a repaint.
    // RereadQuote skips this test.
    if (m_quote.volume > m_lastVolume) {
        m_lastVolume = m_quote.volume;
        Reread();
    }
}

int CFsbUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    // Must come before Load, which may set the flag again when the rows are served at once.
    m_answerArrived = false;
    Load(false, askHost, nullptr);
    return 1;
}

void CFsbUnit::RereadQuote()
{
    if (record != nullptr) Reread();
}

int CFsbUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { Draw(dc); });
    case WM_KEYDOWN: return ListKey(wParam, m_paging, Big(), nullptr);
    case WM_TIMER:
        // Moves the table on to a new minute even when no trade is pushed.
        if (hisDate == 0 && m_answerArrived) {
            ReadQuote();
            if (MinutesNow() > m_count) Reread();
        }
        return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// Switching on just sets the flag; switching off brings back all rows and jumps to the latest.
bool CFsbUnit::SetFollow(bool on)
{
    if (record == nullptr) return false;
    if (on) {
        m_replay = 1;
    } else {
        m_replay = 0;
        m_paging.shown = m_count;
        m_paging.lastVisible = m_count - 1;
        Repaint(false);
    }
    return true;
}

bool CFsbUnit::Following() const { return record != nullptr && m_replay != 0; }

// Scrolls the small style so that the chart's minute becomes the top row. With 240 rows, 20 to a
// page and a match at row 100, lastVisible becomes 119; a match at row 235 is held at 239.
void CFsbUnit::SyncMinute(int minute)
{
    if (record == nullptr || Big()) return;
    for (int i = 0; i < m_count; ++i) {
        // A record is stamped one minute later than the chart's number for it.
        if (MinuteOf(i) == minute + 1) {
            m_paging.lastVisible = std::min(m_count - 1, i + m_paging.perPage - 1);
            Repaint(false);
            break;
        }
    }
}

void CFsbUnit::ReplayToMinute(int minute)
{
    if (record == nullptr) return;
    // Set before the paging changes, so that a later Reread does not undo it.
    if (m_replay == 0) SetFollow(true);
    m_replayMinute = minute;
    m_paging.shown = ReplayRowCount(m_count, m_replayMinute, [this](int i) { return MinuteOf(i); });
    m_paging.lastVisible = m_paging.shown - 1;
    Repaint(false);
}

void CFsbUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const float base = m_quote.prevClose;
    ListGrid grid;
    if (Big()) {
        DrawListCaption(dc, "%6s %8s   每分钟成交", true);
        grid = MakeListGrid(local.right, local.bottom, 380, 51, 18);
        grid.groupWidth = 380;
        DrawGroupLines(dc, grid.groups, grid.groupWidth, 25, 47);
        // The doubled percent sign is for the format string and prints as one. Headers start 16
        // pixels into their group, as the rows do: the second group's at 396.
        for (int g = 0; g < grid.groups; ++g)
            t.TextOutFmt(&dc, g * grid.groupWidth + 16, 27, Scheme(kRoleText),
                         isIndex ? "时间     价格         涨跌 涨幅(%%)     均价      成交额"
                                 : "时间      价格        涨跌 涨幅(%%)     均价      成交量");
    } else {
        grid = MakeListGrid(local.right, local.bottom, 0, 2, 18);
    }
    // The page size has to be known before the first visible row can be counted back from the
    // last.
    m_paging.perPage = grid.PerPage();
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < m_count; ++i) {
        const int slot = i - m_paging.firstVisible;
        const MinutePoint& r = m_records[static_cast<size_t>(i)];
        const int label = MinuteRecordLabel(r.minute, hisDate != 0, sessions);
        const int y = grid.Y(slot);
        if (Big()) {
            const int x = grid.X(slot) + 16;
            t.TextOutFmt(&dc, x, y, Scheme(kRoleText), "%02d:%02d", label / 60, label % 60);
            t.DrawPrice(&dc, x + 26, y, r.price, base, decimals, 63, 0);
            const float change = r.price - base;
            t.DrawPrice(&dc, x + 89, y, change, 0.0f, decimals, 63, 0);
            // Without a previous close there is nothing to divide by, and the percent column stays
            // blank.
            if (base > 0.0001f) t.DrawPrice(&dc, x + 152, y, change / base * 100.0f, 0.0f, 2, 42, 0);
            t.DrawPrice(&dc, x + 195, y, r.average, base, decimals, 63, 0);
            const char* volume =
                isIndex ? FormatAmount(static_cast<float>(r.volume) * 10000.0f) : FormatVolumeWide(r.volume);
            t.TextOutRight(&dc, x + 258, y, Scheme(kRoleVolume), 63, "%s", volume);
        } else {
            t.TextOutFmt(&dc, 3, y, Scheme(kRoleText), "%02d:%02d", label / 60, label % 60);
            // The columns are ninths of the width: at 180 the price starts at 40 and is 60 wide,
            // the volume starts at 100 and is 77 wide.
            t.DrawPrice(&dc, 2 * a / 9, y, r.price, base, decimals, 3 * a / 9, 0);
            const char* volume =
                isIndex ? FormatAmount(static_cast<float>(r.volume) * 10000.0f) : FormatVolume(r.volume);
            t.TextOutRight(&dc, 5 * a / 9, y, Scheme(kRoleVolume), 3 * a / 9 + 17, "%s", volume);
        }
    }
}

}  // namespace units::panels
