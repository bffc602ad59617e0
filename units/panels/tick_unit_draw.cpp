// The time-and-sales list's painters: the big style's column groups and the small style's side panel.
#include <cstdio>

#include "base/number_format.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "framework/gdi.h"
#include "ui/draw_tools.h"
#include "units/panels/tick_unit.h"

namespace units::panels {

namespace {

COLORREF ToneColor(Tone tone, COLORREF up, COLORREF down, COLORREF level)
{
    return tone == Tone::Up ? up : tone == Tone::Down ? down : level;
}

}  // namespace

bool CTickUnit::ShowsTradeCount(const TickRecord& r) const
{
    return !isExtended && flag == 0 && hisDate == 0 && (static_cast<int32_t>(r.count) > 0 || market == 0) && !isIndex &&
           !isLowFund;
}

void CTickUnit::Draw(CDC& dc)
{
    if (local.bottom < 20)
        return;
    if (Big())
        DrawBig(dc);
    else
        DrawSmall(dc);
}

void CTickUnit::DrawBig(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    DrawListCaption(dc, "%6s %8s 分时成交明细", false);
    const ListGrid grid = MakeListGrid(local.right, local.bottom, a + 9, 52, 18);
    DrawGroupLines(dc, grid.groups, grid.groupWidth, 26, 48);
    const bool futures = Futures();
    for (int g = 0; g < grid.groups; ++g) {
        const int left = g * grid.groupWidth;
        t.TextOutFmt(&dc, left + 3, 28, Scheme(kRoleText), "%s", "时间");
        if (futures) {
            t.TextOutRight(&dc, left + 2 * a / 11 + 6, 28, Scheme(kRoleText), 2 * a / 11 + 10, "%s", "价格");
            t.TextOutRight(&dc, left + 4 * a / 11 + 6, 28, Scheme(kRoleText), 2 * a / 11 + 4, "%s", "现量");
            t.TextOutRight(&dc, left + 6 * a / 11 - 6, 28, Scheme(kRoleText), 3 * a / 11 - 4, "%s", "增仓");
            t.TextOutFmt(&dc, left + 8 * a / 11 + 5, 28, Scheme(kRoleText), "%s", "描述");
        } else {
            t.TextOutRight(&dc, left + 2 * a / 9 + 4, 28, Scheme(kRoleText), 3 * a / 9, "%s", "价格");
            t.TextOutRight(&dc, left + 5 * a / 9 - 3, 28, Scheme(kRoleText), 3 * a / 9 + 5, "%s", "现量");
        }
    }
    m_paging.perPage = grid.PerPage();
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    int previous = 0;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        const int slot = i - m_paging.firstVisible;
        DrawRow(dc, grid.X(slot), grid.Y(slot), i, previous, false);
        previous = std::max(previous, static_cast<int>(m_rows[static_cast<size_t>(i)].time));
    }
}

void CTickUnit::DrawSmall(CDC& dc)
{
    CDrawTools& t = g_DrawTools;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const bool futures = Futures();
    int top = 1;
    int rows = (local.bottom - 1) / 18;
    if (futures) {
        t.TextOutFmt(&dc, 3, 1, Scheme(kRoleText), "%s", "时间");
        t.TextOutRight(&dc, 2 * a / 11 + 6, 1, Scheme(kRoleText), 2 * a / 11 + 10, "%s", "价格");
        t.TextOutRight(&dc, 4 * a / 11 + 6, 1, Scheme(kRoleText), 2 * a / 11 + 4, "%s", "现量");
        t.TextOutRight(&dc, 6 * a / 11 - 11, 1, Scheme(kRoleText), 3 * a / 11 - 4, "%s", "增仓");
        t.TextOutFmt(&dc, 8 * a / 11, 1, Scheme(kRoleText), "%s", "描述");
        top = 21;
        rows = (local.bottom - 25) / 18;
    }
    m_paging.perPage = std::max(rows, 0);
    m_paging.firstVisible = FirstVisibleRow(m_paging.lastVisible, m_paging.perPage);
    int previous = 0;
    for (int i = m_paging.firstVisible; i <= m_paging.lastVisible && i < static_cast<int>(m_rows.size()); ++i) {
        DrawRow(dc, 0, top + (i - m_paging.firstVisible) * 18, i, previous, true);
        previous = std::max(previous, static_cast<int>(m_rows[static_cast<size_t>(i)].time));
    }
}

void CTickUnit::DrawRow(CDC& dc, int left, int y, int row, int previousMinute, bool small)
{
    CDrawTools& t = g_DrawTools;
    const TickRecord& r = m_rows[static_cast<size_t>(row)];
    if (r.time < 1 || r.price < 1 || r.volume < 0)
        return;
    const int a = NormalFixedWidth(m_options.fixedWidth);
    const int minute = r.time < previousMinute ? previousMinute : r.time;
    t.TextOutFmt(&dc, left + 3, y, Scheme(kRoleText), "%02d:%02d", minute / 60 % 24, minute % 60);
    const float price = ScalePrice(r.price, record, 0);
    const float reference = m_quote.prevClose;
    const COLORREF up = Scheme(kRoleUp), down = Scheme(kRoleDown), level = Scheme(kRoleLevel), volumeColor = Scheme(kRoleVolume);
    if (Futures()) {
        t.DrawPrice(&dc, left + 2 * a / 11 + 6, y, price, reference, decimals, 2 * a / 11 + 10, 0);
        const COLORREF vc = IsBigOrderVolume(r.volume, record) ? kBigOrderColor : volumeColor;
        t.TextOutRight(&dc, left + 4 * a / 11 + 6, y, vc, 2 * a / 11 + 4, "%s", FormatVolume(r.volume));
        const FuturesDeal deal = ClassifyFuturesDeal(r.raw14, r.volume);
        const COLORREF dc1 = ToneColor(deal.tone, up, down, level);
        t.TextOutRight(&dc, left + 6 * a / 11 - (small ? 11 : 6), y, dc1, 3 * a / 11 - 4, "%d", deal.change);
        t.TextOutFmt(&dc, left + 8 * a / 11 + (small ? 0 : 5), y, dc1, "%s", deal.text);
        return;
    }
    const bool count = ShowsTradeCount(r);
    const int shift = count ? 14 : 0;
    const int volumeShift = count ? (small ? 24 : 22) : 0;
    const bool showBs = m_options.showBs;
    if (isLowFund && static_cast<int32_t>(r.count) > 0) {
        const CSize size = t.DrawPrice(&dc, left + 2 * a / 9 + 12, y, price, reference, decimals, 0, 0);
        const float value = static_cast<float>(r.count) * 0.001f;
        const int digits = static_cast<int32_t>(r.count) % 100;
        const int x = left + 2 * a / 9 + 12 + size.cx + 11;
        if (value < price - 0.00001f)
            t.TextOutFmt(&dc, x, y, up, "/%02d +", digits);
        else if (value > price + 0.00001f)
            t.TextOutFmt(&dc, x, y, down, "/%02d -", digits);
        else
            t.TextOutFmt(&dc, x, y, level, "/%02d", digits);
    } else {
        t.DrawPrice(&dc, left + 2 * a / 9 + 4 - shift, y, price, reference, decimals, 3 * a / 9, 0);
    }
    const int volumeX = left + 5 * a / 9 - 3 + (showBs ? 0 : a / 18) - volumeShift;
    if (isIndex) {
        t.TextOutRight(&dc, volumeX, y, volumeColor, 3 * a / 9 + 5, "%s", FormatAmount(static_cast<float>(r.volume) * 100.0f));
    } else if (showBs) {
        const COLORREF vc = IsBigOrderVolume(r.volume, record) ? kBigOrderColor : volumeColor;
        t.TextOutRight(&dc, volumeX, y, vc, 3 * a / 9 + 5, "%s", FormatVolume(r.volume));
        if (r.raw14 == 0 || r.raw14 == 1)
            t.TextOutRight(&dc, left + 8 * a / 9 - 3 - volumeShift, y, r.raw14 == 0 ? up : down, a / 9, "%s",
                           r.raw14 == 0 ? "B" : "S");
    } else {
        const COLORREF vc = r.raw14 == 0 ? up : r.raw14 == 1 ? down : volumeColor;
        t.TextOutRight(&dc, volumeX, y, vc, 3 * a / 9 + 5, "%s", FormatVolume(r.volume));
    }
    if (count) {
        const std::string text = TradeCountText(static_cast<int32_t>(r.count), !small);
        if (!text.empty()) {
            if (small)
                t.TextOutRight(&dc, left + 8 * a / 9 - 3, y, kGreyColor, a / 9 + 2, "%s", text.c_str());
            else
                t.TextOutRight(&dc, left + 8 * a / 9 + 7, y, kGreyColor, a / 9, "%s", text.c_str());
        }
    }
}

}  // namespace units::panels
