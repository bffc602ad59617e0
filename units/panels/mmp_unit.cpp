/*
 * Shows how a stock's five bid and ask levels changed over time, one row per snapshot. Load
 * replaces the rows from a host answer or, offline, from the local cache; SendOlderPage and
 * OnOlderPage extend them backwards, and OnStockPushed derives new ones from the live quote. All
 * of these go through m_list, which works on m_rows and m_paging, and the drawing reads those two.
 * Drawing also writes perPage and firstVisible back, so paging depends on the last paint.
 * m_pending holds back a request for an older page while another is out.
 */
#include "units/panels/mmp_unit.h"

#include <algorithm>
#include <cstring>

#include "core/caches.h"
#include "core/host_clock.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// Snapshots asked for at a time, except the small style's first page of 10, and the most that Load
// keeps from one result.
constexpr int kSnapshotPage = 20;
constexpr int kPushRoom = 100;

}  // namespace

// m_rows is declared ahead of m_list and m_paging belongs to the base class, so both exist when
// m_list receives them. Moving m_list above m_rows would break that.
CMmpUnit::CMmpUnit(const UNITINIT* init) : CPagedListUnit(init), m_list(m_rows, m_paging, kPushRoom) {}

void CMmpUnit::ReadQuote() { Stocks().GetStockQuote(record, &m_quote, nullptr, nullptr); }

// An answer takes precedence over a request. When a request goes out, n stays 0 and the list is
// loaded with no rows until the host replies. A nonzero hisDate selects the history calls and
// leaves the live quote unread.
void CMmpUnit::Load(bool answer, bool request, const HostAnswer* hostAnswer)
{
    std::memset(&m_quote, 0, sizeof m_quote);
    OptionalRef<CHostCodec> codec = host->Codec();
    // ReadTbsCache is given no length, so what it writes has to fit in these 120 entries; the
    // parsers are told to stop at kSnapshotPage.
    std::vector<OrderBookSnapshot> buffer(120);
    int n = 0;
    if (hisDate != 0) {
        if (answer) {
            int prevClose = 0;
            if (codec && hostAnswer != nullptr)
                n = codec->ParseHistoryOrderBookLog(*hostAnswer, record, buffer.data(), kSnapshotPage, &prevClose);
            // The history answer carries the previous close in thousandths: 12340 becomes 12.34.
            // The quote was zeroed above, so in this mode the price colours rest on this value
            // alone.
            if (prevClose > 0) m_quote.prevClose = static_cast<float>(prevClose * 0.001);
        } else if (request) {
            RequestTag tag = {};
            if (TakeRequestTag(0, &tag) &&
                codec->RequestHistoryOrderBookLog(tag, record, hisDate, 0, kSnapshotPage) != 0)
                m_pending = true;
        }
    } else {
        ReadQuote();
        if (answer) {
            if (codec && hostAnswer != nullptr)
                n = codec->ParseOrderBookLog(*hostAnswer, record, buffer.data(), kSnapshotPage, true);
        } else if (!Online()) {
            // Limits the cache result to 0 through 20, so a negative return counts as no rows.
            n = std::max(0, std::min(ReadTbsCache(record, buffer.data()), kSnapshotPage));
        } else if (request) {
            RequestTag tag = {};
            if (TakeRequestTag(0, &tag) && codec->RequestOrderBookLog(tag, record, 0, Big() ? 20 : 10) != 0)
                m_pending = true;
        }
        // The baseline for pushes: the first pushed row gets just the volume traded after this
        // load.
        m_lastVolume = m_quote.volume;
    }
    m_list.Load(buffer.data(), std::min(n, kSnapshotPage));
}

bool CMmpUnit::SendOlderPage()
{
    OptionalRef<CHostCodec> codec = host->Codec();
    RequestTag tag = {};
    // TakeRequestTag stands last so that no tag is taken when an earlier condition already
    // refuses. Kinds 1 and 2 mark older pages, unlike the 0 used by Load, and 2 later selects the
    // history parser.
    if (!Online() || m_pending || m_noMore || !codec || !TakeRequestTag(hisDate != 0 ? 2 : 1, &tag)) return false;
    const int start = m_paging.loaded;
    // Stays false when the codec returns 0, so a request that was not sent can be tried again.
    m_pending = (hisDate != 0 ? codec->RequestHistoryOrderBookLog(tag, record, hisDate, start, kSnapshotPage)
                              : codec->RequestOrderBookLog(tag, record, start, kSnapshotPage)) != 0;
    return m_pending;
}

bool CMmpUnit::OnOlderPage(int kind, const HostAnswer& answer)
{
    OptionalRef<CHostCodec> codec = host->Codec();
    if (!codec) return false;
    std::vector<OrderBookSnapshot> page(kSnapshotPage);
    int prevClose = 0;
    // prevClose only receives the parser's output here; m_quote keeps the value it got from Load.
    const int n = kind == 2 ? codec->ParseHistoryOrderBookLog(answer, record, page.data(), kSnapshotPage, &prevClose)
                            : codec->ParseOrderBookLog(answer, record, page.data(), kSnapshotPage, false);
    // A page that m_list does not take marks the end of the history and stops further requests.
    if (!m_list.TakeOlder(page, n)) m_noMore = true;
    return true;
}

void CMmpUnit::OnStockPushed(int pushed)
{
    if (record == nullptr) return;
    // Live rows are added only to today's list, once the first answer is in, and only for this
    // unit's own stock.
    if (hisDate != 0 || !m_answerArrived || isIndex || pushed != OwnStockIndex()) return;
    ReadQuote();
    // Without new volume there is no row, even if the bid or ask levels moved.
    if (m_quote.volume <= m_lastVolume) return;
    OrderBookSnapshot s = {};
    s.time = static_cast<uint16_t>(GetMinuteOfDay(0));
    s.price = m_quote.last;
    // The volume since the previous snapshot: a total of 15300 after 15000 gives 300. The baseline
    // advances before Push, so a refused row's volume is not carried into the next.
    s.value6 = static_cast<int32_t>(m_quote.volume - m_lastVolume);
    m_lastVolume = m_quote.volume;
    for (int k = 0; k < 5; ++k) {
        s.bidPrice[k] = m_quote.bidPrice[k];
        s.bidVolume[k] = m_quote.bidVolume[k];
        s.askPrice[k] = m_quote.askPrice[k];
        s.askVolume[k] = m_quote.askVolume[k];
    }
    // Two bits are kept: drawing shows B for 0 and S for 1, and no letter for 2 or 3.
    s.raw98 = static_cast<uint16_t>(m_quote.raw140 & 3);
    if (!m_list.Push(s, m_replay != 0, PushedRowView::Newest)) return;
    m_locateMinute = -1;
    Repaint(false);
}

bool CMmpUnit::ShowMinute(int minute) { return m_list.ShowMinute(minute); }

int CMmpUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    if (!isIndex) Reload(askHost);
    return 1;
}

int CMmpUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { Draw(dc); });
    case WM_KEYDOWN:
        if (isIndex) return 0;
        return ListKey(wParam, m_paging, Big(), [this] { SendOlderPage(); });
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CMmpUnit::SyncMinute(int minute)
{
    // Only the small style follows the chart's cursor; the big one keeps its own position.
    if (record != nullptr && !isIndex && !Big()) Locate(minute);
}

void CMmpUnit::ReplayToMinute(int minute)
{
    if (record == nullptr) return;
    if (m_replay == 0) FollowRows(true);
    m_list.ReplayTo(minute);
    Repaint(false);
}

void CMmpUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    if (isIndex) {
        g_DrawTools.TextOutFmt(&dc, 28, 50, Scheme(kRoleText), "%s", "指数无买卖盘数据");
        return;
    }
    if (Big())
        DrawBig(dc);
    else
        DrawSmall(dc);
}

void CMmpUnit::DrawLevel(CDC& dc, int x, int y, float price, int32_t volume, int volumeDx, int volumeDy, int width)
{
    // An empty level has no price, so neither price nor volume is drawn and its cell stays blank.
    if (price <= 0.0001f) return;
    CDrawTools& t = g_DrawTools;
    t.DrawPrice(&dc, x, y, price, m_quote.prevClose, decimals, width, 0);
    // The amount tested is volume * price * 100, computed in double: 500 at 12.00 gives 600000.
    const COLORREF color =
        IsBigOrderAmount(static_cast<double>(volume) * price * 100, record) ? kBigOrderColor : Scheme(kRoleVolume);
    const std::string text = FormatWanVolume(volume);
    t.TextOutRight(&dc, x + volumeDx, y + volumeDy, color, width, "%s", text.c_str());
}

void CMmpUnit::DrawBig(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const int c = a / 4;
    DrawListCaption(dc, "%6s %8s   详细买卖盘", false);
    const int tableWidth = a * 12 / 4 + 22;
    DrawLine(&dc, 0, 26, tableWidth, 26);
    DrawLine(&dc, 0, 48, tableWidth, 48);
    static const char* const kTitles[11] = {"卖⑤", "卖④", "卖③", "卖②", "卖①", "成交",
                                            "买①", "买②", "买③", "买④", "买⑤"};
    int columns[11];
    // With a = 200, c is 50: asks start at 54 to 254, the trade column at 310 and bids at 366 to
    // 566. The last one ends at 616, inside the 622 pixels of the rules above.
    for (int k = 0; k < 5; ++k) columns[k] = c + 4 + k * c;
    columns[5] = columns[4] + c + 6;
    for (int k = 0; k < 5; ++k) columns[6 + k] = columns[5] + c + 6 + k * c;
    t.TextOutFmt(&dc, 3, 28, Scheme(kRoleText), "%s", "时间");
    for (int k = 0; k < 11; ++k) t.TextOutRight(&dc, columns[k], 28, Scheme(kRoleText), c, "%s", kTitles[k]);
    const int rows = std::max(static_cast<int>(local.bottom - 50) / 34, 0);
    m_paging.perPage = rows;
    // The window is anchored at its last row, so a resize changes which older rows show while the
    // newest visible one stays.
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, rows);
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        const OrderBookSnapshot& s = m_rows[static_cast<size_t>(i)];
        const int y = 50 + (i - m_paging.firstVisible) * 34;
        // The time counts minutes of the day: 570 prints as 09:30.
        t.TextOutFmt(&dc, 4, y, Scheme(kRoleText), "%02d:%02d", s.time / 60 % 24, s.time % 60);
        for (int k = 0; k < 5; ++k) {
            // Asks are read backwards, level five first, so the best ask and the best bid stand on
            // either side of the trade column.
            DrawLevel(dc, columns[k], y, s.askPrice[4 - k], s.askVolume[4 - k], 0, 15, c);
            DrawLevel(dc, columns[6 + k], y, s.bidPrice[k], s.bidVolume[k], 0, 15, c);
        }
        t.DrawPrice(&dc, columns[5], y, s.price, m_quote.prevClose, decimals, c, 0);
        const COLORREF color = IsBigOrderAmount(static_cast<double>(s.value6) * s.price * 100, record)
                                   ? kBigOrderColor
                                   : Scheme(kRoleVolume);
        const std::string text = FormatWanVolume(s.value6);
        t.TextOutRight(&dc, columns[5], y + 15, color, c, "%s", text.c_str());
        if (s.raw98 == 0 || s.raw98 == 1)
            t.TextOutFmt(&dc, columns[5] + c + 2, y + 15, Scheme(s.raw98 == 0 ? kRoleUp : kRoleDown), "%s",
                         s.raw98 == 0 ? "B" : "S");
    }
}

void CMmpUnit::DrawSmall(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    // A block takes 74 pixels: five lines of 14 and a rule at 72. A height of 376 fits (376 - 2) /
    // 74 = 5 blocks.
    const int blocks = std::max(static_cast<int>(local.bottom - 2) / 74, 0);
    m_paging.perPage = blocks;
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, blocks);
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        const OrderBookSnapshot& s = m_rows[static_cast<size_t>(i)];
        const int top = 1 + (i - m_paging.firstVisible) * 74;
        t.TextOutFmt(&dc, 2, top, Scheme(kRoleText), "%02d:%02d", s.time / 60 % 24, s.time % 60);
        t.DrawPrice(&dc, 2, top + 14, s.price, m_quote.prevClose, decimals, 0, 0);
        // Under the trade price in the unit's W format, so that it stays clear of the ask column.
        t.TextOutRight(&dc, 2, top + 28, Scheme(kRoleVolume), a / 3 - 24, "%s", FormatWanVolume(s.value6).c_str());
        if (s.raw98 == 0 || s.raw98 == 1)
            t.TextOutFmt(&dc, 2, top + 42, Scheme(s.raw98 == 0 ? kRoleUp : kRoleDown), "%s", s.raw98 == 0 ? "B" : "S");
        for (int k = 1; k <= 5; ++k) {
            const int y = top + (k - 1) * 14;
            // Asks run downwards from level five to one while bids run from one to five, so the
            // top line pairs ask five with bid one.
            const int askLevel = 5 - k;  // ask level 6 - k, zero-based
            if (s.askPrice[askLevel] > 0.0001f) {
                t.DrawPrice(&dc, a / 3 - 20, y, s.askPrice[askLevel], m_quote.prevClose, decimals, 0, 0);
                const COLORREF color =
                    IsBigOrderAmount(static_cast<double>(s.askVolume[askLevel]) * s.askPrice[askLevel] * 100, record)
                        ? kBigOrderColor
                        : Scheme(kRoleVolume);
                t.TextOutRight(&dc, a / 3 + 1, y, color, a / 3 - 16, "%s",
                               FormatWanVolume(s.askVolume[askLevel]).c_str());
            }
            if (s.bidPrice[k - 1] > 0.0001f) {
                t.DrawPrice(&dc, 2 * a / 3 - 10, y, s.bidPrice[k - 1], m_quote.prevClose, decimals, 0, 0);
                const COLORREF color =
                    IsBigOrderAmount(static_cast<double>(s.bidVolume[k - 1]) * s.bidPrice[k - 1] * 100, record)
                        ? kBigOrderColor
                        : Scheme(kRoleVolume);
                t.TextOutRight(&dc, 2 * a / 3 + 11, y, color, a / 3 - 14, "%s",
                               FormatWanVolume(s.bidVolume[k - 1]).c_str());
            }
        }
        DrawLine(&dc, 2, top + 72, a, top + 72);
    }
}

}  // namespace units::panels
