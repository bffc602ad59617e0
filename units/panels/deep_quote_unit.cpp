// The deep-quote panels of one stock (units/panels/deep_quote_unit.h): CDeepQuoteUnit's quote and deep
// extension, CHq10Unit's ten-level book and CQueueUnit's order queue; and the factory of every deep-quote
// panel, CreateDeepQuoteUnit (units/panels/deep_units.h), whose rankings and seat lists are
// rank_list_unit.cpp's and seat_list_unit.cpp's.
#include "units/panels/deep_quote_unit.h"

#include <algorithm>
#include <cstring>

#include "base/number_format.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/logic/layout_file.h"
#include "units/panels/deep_units.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// Both label tables are indexed like the price arrays, with 0 as the best level.
const char* const kBookAskLabels[10] = {"卖①", "卖②", "卖③", "卖④", "卖⑤", "卖⑥", "卖⑦", "卖⑧", "卖⑨", "卖⑩"};
const char* const kBookBidLabels[10] = {"买①", "买②", "买③", "买④", "买⑤", "买⑥", "买⑦", "买⑧", "买⑨", "买⑩"};
// Tied to the fixed offsets in DrawBook: ten bid rows from y 182 end at 362, where the lower line
// is drawn. A new height means moving those offsets too.
constexpr int kBookRowHeight = 18;
constexpr int kQueueRowHeight = 17;
constexpr int kFrameRole = 1;

}  // namespace

// --- The quote and its deep extension ----------------------------------------------------------------

CDeepQuoteUnit::CDeepQuoteUnit(const UNITINIT* init) : CPanelUnit(init) {}

// Reads the stock table without asking the host, then lets the derived panel rebuild what it
// computes from the quote.
void CDeepQuoteUnit::Reread()
{
    Stocks().GetStockQuote(record, &m_quote, &m_ext, nullptr);
    Rebuild();
}

// The stock table's quote is read first, so the panel has something to show before a reply and
// when offline. An answer is then applied on top of it. Rebuild comes last on each path, because
// the ten-level book is computed from m_quote and m_ext and would otherwise show the earlier
// values.
void CDeepQuoteUnit::LoadQuote(bool answer, bool request, const HostAnswer* hostAnswer)
{
    Stocks().GetStockQuote(record, &m_quote, &m_ext, nullptr);
    OptionalRef<CHostCodec> codec = host->Codec();
    if (Online() && codec && !isExtended) {
        if (answer) {
            if (hostAnswer != nullptr) TakeQuoteAnswer(*hostAnswer, &m_quote, &m_ext);
        } else if (request) {
            RequestTag tag = {};
            // Without a tag no request goes out, and the panel keeps the values read from the
            // table.
            if (TakeRequestTag(0, &tag)) AskQuote(tag);
        }
    }
    Rebuild();
}

// Mouse moves and left presses are reported as handled and do not reach the base class.
int CDeepQuoteUnit::OnInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) return 1;
    return CUnitBase::ProcessMsg(message, wParam, lParam);
}

void CDeepQuoteUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    // Another kind of answer leaves the quote alone and just repaints.
    if (kind == 0) {
        m_answerArrived = true;
        LoadQuote(true, false, &answer);
    }
    Repaint(false);
}

void CDeepQuoteUnit::OnStockPushed(int pushed)
{
    // Pushes name a stock by index; those for other stocks are dropped before any reading or
    // painting.
    if (record != nullptr && pushed == OwnStockIndex()) RereadQuote();
}

void CDeepQuoteUnit::RereadQuote()
{
    // RequestData clears m_answerArrived, so pushes between a request and its answer change
    // nothing here.
    if (record == nullptr || !m_answerArrived) return;
    Reread();
    Repaint(false);
}

// With askHost false the quote is still loaded from the table, but no request is sent. Returns 0
// when there is no stock.
int CDeepQuoteUnit::RequestData(bool askHost)
{
    if (record == nullptr) return 0;
    m_answerArrived = false;
    LoadQuote(false, askHost, nullptr);
    return 1;
}

int CDeepQuoteUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        return OnPaintMessage([this](CDC& dc) {
            // Tested inside the paint callback, so the paint message is still processed for a
            // panel that draws no content.
            if (Drawable()) Draw(dc);
        });
    default: return OnInput(message, wParam, lParam);
    }
}

// --- The ten-level book ------------------------------------------------------------------------------

CHq10Unit::CHq10Unit(const UNITINIT* init) : CDeepQuoteUnit(init) {}

// Icon 0 means the level has no marker.
void CHq10Unit::DrawAvgMarker(CDC& dc, int icon, int x, int y)
{
    if (icon == 0) return;
    // The shared images (32 x 32), loaded once by the system for the program.
    HICON handle = static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon), IMAGE_ICON, 0, 0, LR_SHARED));
    // The handle is not destroyed here because LR_SHARED leaves it to the system. Zero width and
    // height without DI_DEFAULTSIZE draw the icon at its own size.
    if (handle != nullptr) ::DrawIconEx(dc.GetSafeHdc(), x, y, handle, 0, 0, 0, nullptr, DI_NORMAL);
}

// Draws the asks above the middle line, the bids below it and two summary rows at the bottom. The
// plain style shows label, price, marker and volume; the pillar style replaces label and marker
// with a volume bar.
void CHq10Unit::DrawBook(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    // Reset on each paint, so rows without a marker, and the whole pillar style, report 0.
    std::fill(std::begin(m_markers), std::end(m_markers), 0);
    m_noData = BookHasNoData(m_book);
    const int w = local.right;
    // For a width of 240 the price field starts at 39 and the volume field at 160, both 77 wide.
    const int px = w / 6 - 1, pw = w / 3 - 3, vx = 2 * w / 3, vw = w / 3 - 3;
    const bool pillar = m_options.pillarBsChart;
    const uint32_t largest = LargestBookVolume(m_book);
    const int base = PillarBase(w, largest);
    const BookTable& b = m_book;

    // Draws one level in either style. Without data the plain style still writes its labels, while
    // the pillar style leaves the row blank. A zero price or volume is left out rather than
    // printed as 0.
    auto row = [&](int y, int slot, const char* label, float price, uint32_t volume, bool bid, int level) {
        if (!pillar) {
            t.TextOutFmt(&dc, 3, y, Scheme(kRoleText), "%s", label);
            if (m_noData) return;
            if (price > 0.0001f) t.DrawPrice(&dc, px, y, price, b.prevClose, decimals, pw, 0);
            m_markers[slot] = bid ? BidMarkerIcon(b, level) : AskMarkerIcon(b, level);
            DrawAvgMarker(dc, m_markers[slot], px + pw + 4, y);
            if (volume != 0) t.TextOutRight(&dc, vx, y, Scheme(kRoleVolume), vw, "%9u", volume);
            return;
        }
        if (m_noData) return;
        if (price > 0.0001f) {
            if (m_options.nelkStyle)
                t.DrawNumber(&dc, 3, y, bid ? Scheme(kRoleUp) : Scheme(kRoleDown), price, decimals, 40, 0);
            else
                t.DrawPrice(&dc, 3, y, price, b.prevClose, decimals, 40, 0);
        }
        // The bar starts at 50, clear of the 40-pixel price field, and is two pixels high. The
        // volume text follows the bar's end, so its position moves with the volume.
        if (volume != 0) {
            const int end = PillarEnd(volume, base, largest);
            // One style picks the brush by side, the other by price against the previous close; a
            // price equal to that close takes the same brush as a lower one.
            const int brush = m_options.nelkStyle ? (bid ? 0 : 4) : (price > b.prevClose ? 0 : 4);
            t.FillBar(&dc, 50, y + 6, end, y + 8, brush);
            t.TextOutFmt(&dc, end + 3, y, Scheme(kRoleVolume), "%-9u", volume);
        }
    };
    // Row 0 shows level 10 and row 9, at y 163, shows level 1, so the best ask sits just above the
    // middle line and the best bid just below it.
    for (int r = 0; r < 10; ++r)
        row(1 + r * kBookRowHeight, r, kBookAskLabels[9 - r], b.askPrice[9 - r], b.askVolume[9 - r], false, 9 - r);
    const int askLine = pillar ? 181 : 180;
    DrawLine(&dc, 0, askLine, w, askLine);
    for (int k = 0; k < 10; ++k)
        row(182 + k * kBookRowHeight, 10 + k, kBookBidLabels[k], b.bidPrice[k], b.bidVolume[k], true, k);
    DrawLine(&dc, 0, 362, w, 362);

    // Both labels are written before the data check, so they appear in either style even for an
    // empty book.
    auto summary = [&](int y, const char* avgLabel, const char* totalLabel, float avg, uint32_t total) {
        t.TextOutFmt(&dc, 3, y, Scheme(kRoleText), "%s", avgLabel);
        t.TextOutFmt(&dc, w / 2 + 3, y, Scheme(kRoleText), "%s", totalLabel);
        if (m_noData) return;
        if (avg > 0.0001f) t.DrawPrice(&dc, px, y, avg, b.prevClose, decimals, pw, 0);
        if (total != 0)
            t.TextOutRight(&dc, vx, y, Scheme(kRoleVolume), vw, "%s", FormatVolume(static_cast<int>(total)));
    };
    summary(364, "卖均", "总卖", b.avgAsk, b.totalAsk);
    summary(382, "买均", "总买", b.avgBid, b.totalBid);
    DrawLine(&dc, 0, local.bottom - 1, w, local.bottom - 1);
}

// --- The order queue ---------------------------------------------------------------------------------

CQueueUnit::CQueueUnit(const UNITINIT* init) : CDeepQuoteUnit(init) {}

// A double-click changes which sides are shown, depending on the half it hits: in a panel 200
// high, y 99 counts as upper and 100 as lower. Other messages go straight to CUnitBase, so the
// mouse handling of CDeepQuoteUnit::OnInput does not apply here.
int CQueueUnit::OnInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_LBUTTONDBLCLK) return CUnitBase::ProcessMsg(message, wParam, lParam);
    const POINT p = UnitPoint(lParam);
    m_mode = NextSideMode(m_mode, p.y < local.bottom / 2);
    Repaint(false);
    return 1;
}

void CQueueUnit::DrawQueues(CDC& dc)
{
    // Cleared before drawing because a side whose band has no height is skipped and would
    // otherwise keep the counts of an earlier paint.
    m_drawn[0] = m_drawn[1] = DrawnSide();
    const SideBands bands = HalfSideBands(m_mode, local.bottom);
    if (bands.first.height > 0) DrawAskQueue(dc, bands.first.top, bands.first.height);
    if (bands.line >= 0) DrawLine(&dc, 0, bands.line, local.right, bands.line);
    if (bands.second.height > 0) DrawBidQueue(dc, bands.second.top, bands.second.height);
}

void CQueueUnit::DrawQueue(CDC& dc, int top, int height, bool bid)
{
    // The heading and its dotted line take 18 pixels and a row 17, so a height of 34 shows just
    // the heading and 35 the first row.
    if (height < 34) return;
    CDrawTools& t = g_DrawTools;
    DrawnSide& drawn = m_drawn[bid ? 1 : 0];
    const int w = local.right;
    const int q = (w - 6) / 4, p = 3 * (w - 6) / 4;
    const float price = bid ? m_quote.bidPrice[0] : m_quote.askPrice[0];
    const uint32_t volume = static_cast<uint32_t>(bid ? m_quote.bidVolume[0] : m_quote.askVolume[0]);
    const unsigned count = bid ? m_ext.bidQueueLength : m_ext.askQueueLength;
    const uint16_t* queue = bid ? m_ext.bidQueue : m_ext.askQueue;

    t.TextOutFmt(&dc, 3, top, Scheme(kRoleText), "%s", bid ? "买①" : "卖①");
    if (price > 0.0001f) t.DrawPrice(&dc, q - 5, top, price, m_quote.prevClose, decimals, q, 0);
    if (volume != 0) t.TextOutRight(&dc, 2 * (w - 6) / 4 + 5, top, Scheme(kRoleVolume), q, "%9u", volume);
    if (count != 0) {
        drawn.count = QueueCountText(count);
        t.TextOutRight(&dc, p, top, Scheme(kRoleText), q + 5, "%s", drawn.count.c_str());
    }
    t.DrawDotLine(&dc, 0, top + 17, w, top + 17, Scheme(kFrameRole), 2);

    const int a = w - 2;
    const int rows = (height - 18) / kQueueRowHeight;
    // Limited by the queue and by the room: a height of 103 gives 5 rows, hence at most 25 cells.
    const int cells = std::min(QueueCellCount(count), rows * 5);
    for (int j = 0; j < cells; ++j) {
        // Multiplying before dividing keeps the rounding from adding up across columns. With a =
        // 203, cell 7 is column 2 of row 1, at x 82 and y top + 35.
        const int x = j % 5 * a / 5 + 1, y = top + 18 + j / 5 * kQueueRowHeight;
        // This cell shows dots in place of a volume, so it is recorded in more and not counted in
        // cells.
        if (j == kQueueMoreCell) {
            t.TextOutRight(&dc, x, y, Scheme(kRoleVolume), a / 5, "%s", "....");
            drawn.more = true;
            continue;
        }
        const unsigned v = queue[j];
        const bool big = IsBigOrderVolume(v, record) != 0;
        drawn.bigOrders += big ? 1 : 0;
        t.TextOutRight(&dc, x, y, big ? kBigOrderColor : Scheme(kRoleVolume), a / 5, "%9u", v);
        ++drawn.cells;
    }
}

// Units are created with new and returned as raw pointers, so the caller takes them over. A
// further deep-quote type needs its own case here.
CUnitBase* CreateDeepQuoteUnit(const UNITINIT& init)
{
    switch (init.type) {
    case HQ10_UNIT: return new CHq10Unit(&init);
    case QUEUE_UNIT: return new CQueueUnit(&init);
    case SCANCEL_UNIT: return new CScancelUnit(&init);
    case TCANCEL_UNIT: return new CTcancelUnit(&init);
    case WTRANK_UNIT: return new CWtrankUnit(&init);
    case HYCJ_UNIT: return new CHycjUnit(&init);
    case BTURN_UNIT: return new CBturnUnit(&init);
    case STURN_UNIT: return new CSturnUnit(&init);
    default: return nullptr;
    }
}

}  // namespace units::panels
