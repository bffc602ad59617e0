/*
 * Shows the single trades of a stock, newest last, with time, price, direction arrow and volume,
 * and pages back to older ones. RequestData resets the state and asks for the first page; OnAnswer
 * then sorts answers by request kind: 0 replaces the rows, 1 puts older ones in front, 2 appends
 * newer ones and 3 updates the host's total. The timer runs Poll, which picks kind 2 or 3 from
 * that total. While m_pending is set, neither polling nor paging back sends anything. The marks
 * are rebuilt whenever rows change, because Draw reads both by the same index.
 */
#include "units/panels/tick2_unit.h"

#include <algorithm>
#include <cstring>

#include "base/date_time.h"
#include "base/number_format.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

constexpr int kPage = 180;
constexpr int kRiseIcon = 730;
constexpr int kFallIcon = 9112;
constexpr int kArrowSize = 16;

}  // namespace

CTick2Unit::CTick2Unit(const UNITINIT* init) : CPanelUnit(init)
{
    // Icons loaded with LR_SHARED belong to the system and must not be destroyed by the panel.
    m_rise = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kRiseIcon), IMAGE_ICON, 0, 0, LR_SHARED));
    m_fall = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kFallIcon), IMAGE_ICON, 0, 0, LR_SHARED));
}

// Starts from nothing each time: rows, quote and paging are cleared for a request as well as for
// an answer, so the list is empty until the first page arrives.
void CTick2Unit::Load(bool answer, bool request, const HostAnswer* hostAnswer)
{
    m_rows.clear();
    std::memset(&m_quote, 0, sizeof m_quote);
    m_paging = PagingRecord();
    Stocks().GetStockQuote(record, &m_quote, nullptr, nullptr);
    OptionalRef<CHostCodec> codec = host->Codec();
    if (answer) {
        std::vector<TradeRecord> buffer(kPage);
        int n = 0;
        if (codec && hostAnswer != nullptr)
            n = codec->ParseTickDetail(*hostAnswer, record, buffer.data(), kPage, &m_nextStart);
        // Keeps the range copied from the buffer inside its 180 records, whatever count the parser
        // returns.
        n = std::max(0, std::min(n, kPage));
        m_rows.assign(buffer.begin(), buffer.begin() + n);
    } else if (Online() && request) {
        RequestTag tag = {};
        if (TakeRequestTag(0, &tag) &&
            codec->RequestTickDetail(tag, record, 0, FirstTradeCount(Big(), ScreenHeight(), flag), true) != 0)
            m_pending = true;
    }
    m_marks = BuildTradeMarks(m_rows.data(), static_cast<int>(m_rows.size()));
    m_paging.loaded = m_paging.shown = static_cast<int>(m_rows.size());
    // Puts the newest row at the end of the view; with no rows this is -1.
    m_paging.lastVisible = m_paging.loaded - 1;
}

bool CTick2Unit::SendOlderPage()
{
    if (!Online() || m_pending || m_noMore || !host->Codec()) return false;
    RequestTag tag = {};
    // The number of rows already held is the start offset, so with 360 loaded the next page is
    // asked for from 360.
    if (TakeRequestTag(1, &tag) && host->Codec()->RequestTickDetail(tag, record, m_paging.loaded, kPage, true) != 0) {
        m_pending = true;
        return true;
    }
    return false;
}

void CTick2Unit::Poll()
{
    // Until the first answer there is no m_nextStart to continue from, so polling waits for it.
    if (!Online() || m_pending || !m_answerArrived || !host->Codec()) return;
    RequestTag tag = {};
    const int kind = TradePollKind(m_nextStart, m_hostTotal);
    if (!TakeRequestTag(kind, &tag)) return;
    const int sent = kind == 2 ? host->Codec()->RequestTickDetail(tag, record, m_nextStart, kPage, false)
                               : host->Codec()->RequestTickDetailCheck(tag, record, m_nextStart);
    if (sent != 0) m_pending = true;
}

void CTick2Unit::OnPageAnswer(int kind, const HostAnswer& answer)
{
    OptionalRef<CHostCodec> codec = host->Codec();
    if (!codec) return;
    if (kind == 3) {
        codec->ParseTickDetailCheck(answer, record, &m_hostTotal);
        return;
    }
    std::vector<TradeRecord> page(kPage);
    // The forward position is handed to the parser only for kind 2. An older page must not move
    // it, or the next poll would continue from the wrong trade.
    int32_t next = m_nextStart;
    int n = codec->ParseTickDetail(answer, record, page.data(), kPage, kind == 2 ? &next : nullptr);
    n = std::max(0, std::min(n, kPage));
    if (kind == 1) {
        if (n == 0) {
            // An empty older page marks the beginning of the list; further paging back is refused
            // until RequestData clears the flag.
            m_noMore = true;
            return;
        }
        PrependRows(m_rows, page.data(), n);
        MergeOlderPage(m_paging, n, !Big());
        // The last visible row must remain a valid index after the merge.
        if (m_paging.lastVisible > m_paging.loaded - 1) m_paging.lastVisible = m_paging.loaded - 1;
    } else if (kind == 2) {
        m_nextStart = next;
        if (n == 0) return;
        m_rows.insert(m_rows.end(), page.begin(), page.begin() + n);
        m_paging.loaded += n;
        m_paging.shown += n;
        // New trades bring the view back to the newest row, also when the user had paged back.
        m_paging.lastVisible = m_paging.loaded - 1;
    }
    m_marks = BuildTradeMarks(m_rows.data(), static_cast<int>(m_rows.size()));
}

void CTick2Unit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    // Cleared for every kind and before parsing; otherwise an answer without rows would stop
    // polling for good.
    m_pending = false;
    if (kind == 0) {
        m_answerArrived = true;
        Load(true, false, &answer);
    } else {
        OnPageAnswer(kind, answer);
    }
    Repaint(false);
}

int CTick2Unit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    m_pending = false;
    m_noMore = false;
    m_answerArrived = false;
    Load(false, askHost, nullptr);
    return 1;
}

int CTick2Unit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { Draw(dc); });
    case WM_KEYDOWN: return ListKey(wParam, m_paging, Big(), [this] { SendOlderPage(); });
    case WM_TIMER:
        if (wParam == kRefreshTimer2) Poll();
        return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CTick2Unit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    // Column width and the offset of the volume column: for a = 186, w is 60 and v is 123.
    const int w = (a - 6) / 3, v = (a - 6) * 2 / 3 + 3;
    ListGrid grid;
    if (Big()) {
        DrawListCaption(dc, "%6s %8s 逐笔成交明细", false);
        grid = MakeListGrid(local.right, local.bottom, a + 9, 52, 18);
        DrawGroupLines(dc, grid.groups, grid.groupWidth, 26, 48);
        for (int g = 0; g < grid.groups; ++g) {
            const int left = g * grid.groupWidth;
            t.TextOutFmt(&dc, left + 3, 28, Scheme(kRoleText), "%s", "成交时间");
            t.TextOutFmt(&dc, left + 3 + w, 28, Scheme(kRoleText), "%s", "价格");
            t.TextOutFmt(&dc, left + 2 + v, 28, Scheme(kRoleText), "%s", "成交量");
        }
    } else {
        grid = MakeListGrid(local.right, local.bottom, 0, 2, 18);
    }
    m_paging.perPage = grid.PerPage();
    // Worked out at each paint, since the rows per page follow from the panel's current size.
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    int previousTime = -1;
    int previousMinute = -1;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        const TradeRecord& r = m_rows[static_cast<size_t>(i)];
        // The slot comes from i, so a skipped record leaves its place blank and does not change
        // the previous time.
        if (r.time == 0 || r.price == 0) continue;
        const int slot = i - m_paging.firstVisible;
        const int left = grid.X(slot), y = grid.Y(slot);
        // Times never run backwards on screen: a trade stamped earlier than the row before it
        // takes that row's time.
        const int time = previousTime >= 0 && r.time < previousTime ? previousTime : r.time;
        const int seconds = TradeClockSeconds(static_cast<uint16_t>(time));
        // A dotted line separates minutes. Going from second 34259 to 34260 changes the quotient
        // from 570 to 571; the first row drawn gets no line, as previousMinute is still -1.
        if (previousMinute >= 0 && seconds / 60 != previousMinute)
            t.DrawDotLine(&dc, left + 1, y - 1, left + (Big() ? grid.groupWidth - 1 : local.right - 1), y - 1,
                          Scheme(1), 3);
        // Rows repeating the time above show a grey running number instead: a sameSecond of 1 is
        // drawn as 2.
        if (time == previousTime)
            t.TextOutRight(&dc, left + 3, y, kGreyColor, 56, "%d", m_marks.sameSecond[static_cast<size_t>(i)] + 1);
        else
            t.TextOutFmt(&dc, left + 3, y, Scheme(kRoleText), "%s", FormatSeconds(seconds));
        // Prices are held in ten-thousandths, so 123400 is drawn as 12.34.
        t.DrawPrice(&dc, left + 3 + w, y, static_cast<float>(r.price * 0.0001), m_quote.prevClose, decimals, w, 0);
        const uint8_t direction = m_marks.direction[static_cast<size_t>(i)];
        HICON icon = direction == 1 ? m_rise : direction == 2 ? m_fall : nullptr;
        // The icons are drawn at half their size, so that the arrow stands in its own row (18 pixels) beside
        // its price, not across the border to the next.
        if (icon != nullptr)
            ::DrawIconEx(dc.GetSafeHdc(), left + v, y + 1, icon, kArrowSize, kArrowSize, 0, nullptr, DI_NORMAL);
        const COLORREF color = IsBigOrderVolume(r.volume, record) ? kBigOrderColor : Scheme(kRoleVolume);
        if (Big())
            t.TextOutRight(&dc, left + v, y, color, w, "%9d", r.volume);
        else
            t.TextOutRight(&dc, left + v, y, color, w, "%s", FormatVolume(r.volume));
        previousTime = time;
        previousMinute = seconds / 60;
    }
}

}  // namespace units::panels
