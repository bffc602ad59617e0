/*
 * Shows a stock's daily bars as a table in as many 700-pixel groups as the panel is wide enough
 * for. RequestData runs Load without an answer, which sends the request and takes any bars the
 * codec can serve at once; OnAnswer runs Load again and replaces them with the parsed reply. Both
 * leave the row count in m_paging, and each paint derives the page size and first row from it.
 * ListKey works on the same m_paging between paints.
 */
#include "units/panels/day_report_unit.h"

#include <algorithm>
#include <cstring>

#include "base/date_time.h"
#include "base/number_format.h"
#include "core/bar_files.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/logic/host_codec.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// Must stay at or below kRoom, since the local read writes straight into m_bars.
constexpr int kLocalCap = 1000;
constexpr int kGroupWidth = 700;

}  // namespace

CDayReportUnit::CDayReportUnit(const UNITINIT* init) : CPanelUnit(init), m_bars(kRoom) {}

// Gives 130 bars for condition 0 and 520 for 3, so the largest request still fits the 1024 records
// of m_bars.
int CDayReportUnit::RequestCount(int netCondition)
{
    if (netCondition < 0 || netCondition > 3) netCondition = 1;
    return (netCondition + 1) * 130;
}

// Clears bars and paging first, so a load that yields nothing shows an empty list instead of the
// previous stock's rows. Offline, the request pass reads nothing; the local bars are read when an
// answer is reported.
void CDayReportUnit::Load(bool answer, const HostAnswer* hostAnswer)
{
    std::fill(m_bars.begin(), m_bars.end(), BARRECORD{});
    m_paging = PagingRecord();
    OptionalRef<CHostCodec> codec = host->Codec();
    int n = 0;
    if (answer) {
        if (Online()) {
            if (codec && hostAnswer != nullptr)
                n = codec->ParseBars(*hostAnswer, record, m_bars.data(), kRoom, PERIOD_DAY, 0);
        } else {
            n = Stocks().ReadLocalBars(record, m_bars.data(), kLocalCap, PERIOD_DAY, 1);
        }
    } else if (Online()) {
        RequestTag tag = {};
        if (TakeRequestTag(0, &tag)) {
            // Starts at -1 so that a call that leaves it untouched adds no rows.
            int served = -1;
            const int count = RequestCount(host->Session().State().netCondition);
            if (codec->RequestBars(tag, record, 0, count, PERIOD_DAY, 1, m_bars.data(), &served) != 0 && served > 0)
                n = served;
        }
    }
    // Later indexing into m_bars relies on this clamp, whatever count a parser or reader returned.
    n = std::max(0, std::min(n, kRoom));
    m_paging.loaded = m_paging.shown = n;
    // The list opens at its last bar. With no bars this is -1, and the row loop in Draw does not
    // run.
    m_paging.lastVisible = n - 1;
}

void CDayReportUnit::OnAnswer(int kind, const HostAnswer& answer)
{
    if (record == nullptr) return;
    m_answerArrived = true;
    if (kind == 0) Load(true, &answer);
    Repaint(false);
}

int CDayReportUnit::RequestData(bool)
{
    if (record == nullptr) return 0;
    m_answerArrived = false;
    Load(false, nullptr);
    return 1;
}

int CDayReportUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT: return OnPaintMessage([this](CDC& dc) { Draw(dc); });
    case WM_KEYDOWN:
        // Posted, not sent, so the host handles the command after this handler has returned.
        if (wParam == VK_ESCAPE) {
            ::PostMessageA(host->HostWindow(), WM_COMMAND, kCmdLeaveFullPage, 0);
            return 1;
        }
        return ListKey(wParam, m_paging, true, nullptr);
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CDayReportUnit::Draw(CDC& dc)
{
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    DrawListCaption(dc, "%6s %8s   日线报表", true);
    DrawLine(&dc, 0, 25, 701, 25);
    DrawLine(&dc, 0, 47, 701, 47);
    const bool share = !isIndex;
    // The date column takes two units, so 11 share columns need 12 units of 58 pixels and 10 index
    // columns need 11 units of 63. An index has no turnover column.
    const int units = share ? 12 : 11;
    const int unit = kGroupWidth / units;
    const int groups = std::max(static_cast<int>(local.right - 4) / kGroupWidth, 1);
    static const char* const kTitles[11] = {"时间",    "开盘",    "最高",   "最低",   "收盘",   "涨跌",
                                            "涨幅(%)", "振幅(%)", "成交量", "成交额", "换手(%)"};
    const int columns = share ? 11 : 10;
    auto columnLeft = [unit](int c) { return c == 0 ? 0 : (c + 1) * unit; };
    for (int g = 0; g < groups; ++g) {
        const int left = g * kGroupWidth;
        if (g > 0) {
            DrawLine(&dc, left, 25, left + kGroupWidth + 1, 25);
            DrawLine(&dc, left, 47, left + kGroupWidth + 1, 47);
        }
        for (int c = 0; c < columns; ++c) {
            const int x = left + columnLeft(c);
            if (c > 0) DrawLine(&dc, x, 25, x, local.bottom);
            if (c == 0)
                t.TextOutFmt(&dc, x + 4, 27, Scheme(kRoleText), "%s", kTitles[c]);
            else
                t.TextOutRight(&dc, x, 27, Scheme(kRoleText), unit - 4, "%s", kTitles[c]);
        }
        DrawLine(&dc, left + kGroupWidth, 25, left + kGroupWidth, local.bottom);
    }
    // Below the header each row takes 21 pixels. If none fits, perPage is 0 and firstVisible lands
    // one past lastVisible, so no row is drawn.
    const int perGroup = std::max(static_cast<int>(local.bottom - 51) / 21, 0);
    m_paging.perPage = perGroup * groups;
    // With 260 bars and 50 rows a page, lastVisible 259 gives firstVisible 210.
    m_paging.firstVisible = std::max(0, m_paging.lastVisible - m_paging.perPage + 1);
    const float factor = record->amountMultiplier > 0 ? record->amountMultiplier : 1.0f;
    const double lotSize = record->unit > 0 ? record->unit : 100.0;
    const bool lotsCounted = share && IsNonBondStock(GetStockMarket(record), record->code) != 0;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < m_paging.loaded; ++i) {
        const int slot = i - m_paging.firstVisible;
        // Rows run down one group before the next begins: with 20 rows a group, slot 25 is in the
        // second group at y 51 + 5 * 21 = 156.
        const int left = slot / std::max(perGroup, 1) * kGroupWidth;
        const int y = 51 + slot % std::max(perGroup, 1) * 21;
        const BARRECORD& b = m_bars[static_cast<size_t>(i)];
        // The first loaded bar has no earlier close, so its open serves as the colour reference
        // and its change columns stay blank.
        const float reference = i > 0 ? m_bars[static_cast<size_t>(i) - 1].close : b.open;
        t.TextOutFmt(&dc, left + 4, y, Scheme(kRoleText), "%s", FormatDateWeekday(b.date));
        const float prices[4] = {b.open, b.high, b.low, b.close};
        for (int c = 0; c < 4; ++c)
            t.DrawPrice(&dc, left + columnLeft(c + 1), y, prices[c], reference, decimals, unit - 4, 0);
        // The test also guards the divisions. For a previous close of 10.00 and a bar with high
        // 10.60, low 10.10 and close 10.50, the change is 0.50, the percentage 5.00 and the
        // amplitude 5.00.
        if (i > 0 && reference > 0.0001f) {
            const float change = b.close - reference;
            t.DrawPrice(&dc, left + columnLeft(5), y, change, 0.0f, decimals, unit - 4, 0);
            t.DrawPrice(&dc, left + columnLeft(6), y, change * 100.0f / reference, 0.0f, 2, unit - 4, 0);
            t.TextOutRight(&dc, left + columnLeft(7), y, Scheme(kRoleText), unit - 4, "%.2f",
                           (b.high - b.low) * 100.0f / reference);
        }
        // Day bars count shares where the quote counts lots: shown in lots, as the quote and the chart show them.
        const double lots = lotsCounted ? b.volume / lotSize : b.volume;
        t.TextOutRight(&dc, left + columnLeft(8), y, Scheme(30), unit - 4, "%s",
                       FormatAmount(static_cast<float>(lots)));
        t.TextOutRight(&dc, left + columnLeft(9), y, Scheme(kRoleText), unit - 4, "%s",
                       FormatAmount(b.amount / factor));
        // LTAG is scaled by 10000 here, so lots are turned back into shares first: 50000 lots of
        // 100 against an LTAG of 10000 give 5.00 percent.
        if (share && record->LTAG > 1.0f)
            t.TextOutRight(&dc, left + columnLeft(10), y, Scheme(kRoleText), unit - 4, "%6.2f",
                           lots * lotSize / (record->LTAG * 10000.0) * 100.0);
        DrawLine(&dc, left, y + 19, left + kGroupWidth, y + 19);
    }
}

}  // namespace units::panels
