/*
 * Lists the figures of one day bar, taken from a record shared by the whole program rather than
 * from the panel itself. Whoever opens the panel fills SelectedDayBar first; LoadCapital supplies
 * the share capital for the turnover and capital rows. Each paint goes through DrawSnapshot, which
 * draws the rows and notes their texts for ShownRows.
 */
#include "units/panels/his_k_unit.h"

#include <cstdio>

#include "base/number_format.h"
#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

SelectedDayBarRecord g_selectedDayBar;

}  // namespace

SelectedDayBarRecord& SelectedDayBar() { return g_selectedDayBar; }

CHisKUnit::CHisKUnit(const UNITINIT* init) : CPanelUnit(init) {}

void CHisKUnit::LoadCapital()
{
    if (record == nullptr || host == nullptr) return;
    const int date = hisDate != 0 ? hisDate : host->Session().State().dataDate;
    Stocks().GetCapitalAtDate(record, date, &m_circulating, &m_total, record->LTAG, record->base[BF_ZGB]);
}

int CHisKUnit::RequestData(bool)
{
    if (record == nullptr) return 0;
    LoadCapital();
    return 1;
}

// Paints at once by calling the message handler directly, so the new picture does not wait for the
// message queue.
void CHisKUnit::Repaint(bool askFirst)
{
    if (askFirst && record != nullptr) LoadCapital();
    ProcessMsg(WM_PAINT, 0, 0);
}

int CHisKUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record == nullptr) return WithoutStock(message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintPanel([this](CDC& dc) {
            // The bottom frame line lies on the bitmap's last row.
            DrawLine(&dc, 0, local.bottom - 1, local.right, local.bottom - 1);
            DrawSnapshot(dc);
        });
        return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CHisKUnit::DrawSnapshot(CDC& dc)
{
    // Cleared before the height test, so a panel too low to draw reports no rows.
    m_shownRows.clear();
    if (local.bottom < 20) return;
    CDrawTools& t = g_DrawTools;
    const SelectedDayBarRecord& day = SelectedDayBar();
    const BARRECORD& bar = day.bar;
    const int F = m_options.fixedWidth;
    // Values are right-aligned in a column that ends 10 short of the width: at 180 it starts at 90
    // and is 80 wide.
    const int vx = F / 2, vw = F - 10 - F / 2;
    const COLORREF text = Scheme(kRoleText);
    const char* priceFormat = decimals == 3 ? "%9.3f" : "%9.2f";
    const double p = day.prevClose;
    char value[64];
    // A null value draws the label alone and is noted as an empty text.
    auto row = [&](int y, const char* label, const char* shown) {
        t.TextOutFmt(&dc, 10, y, text, "%s", label);
        if (shown != nullptr) t.TextOutRight(&dc, vx, y, text, vw, "%s", shown);
        m_shownRows.emplace_back(label, shown != nullptr ? shown : "");
    };
    // Returns the shared buffer, which the next formatting overwrites; row draws and copies the
    // text before that happens.
    auto price = [&](double v) {
        std::snprintf(value, sizeof value, priceFormat, v);
        return value;
    };
    row(5, "开盘价", price(bar.open));
    row(25, "最高价", price(bar.high));
    row(45, "最低价", price(bar.low));
    row(65, "收盘价", price(bar.close));
    // Shares per lot, 100 when the record gives none. The division drops the rest: 123456 shares
    // show as 1234 lots.
    const float hand = record->unit > 0 ? record->unit : 100.0f;
    const bool nonBond = IsNonBondStock(record->market, record->code) != 0;
    if (!isIndex) {
        if (nonBond && !isWarrant)
            std::snprintf(value, sizeof value, "%u手", static_cast<unsigned>(bar.volume / hand));
        else
            std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(bar.volume));
        row(85, "成交量", value);
    } else {
        row(85, "成交量", nullptr);
    }
    row(105, "成交额", FormatValueUnitsOrDash(bar.amount));
    DrawLine(&dc, 0, 125, local.right, 125);
    // The first bar has no previous close, so the three figures that need it stay blank. From 10
    // to 10.5 the change is 5.00%.
    const bool withPrev = p > 0.0001;
    row(128, "涨跌", withPrev ? price(bar.close - p) : nullptr);
    if (withPrev) std::snprintf(value, sizeof value, "%6.2f%%", (bar.close - p) * 100 / p);
    row(148, "涨幅", withPrev ? value : nullptr);
    if (withPrev) std::snprintf(value, sizeof value, "%6.2f%%", (bar.high - bar.low) * 100 / p);
    row(168, "振幅", withPrev ? value : nullptr);
    DrawLine(&dc, 0, 188, local.right, 188);
    if (m_circulating > 1) {
        const double v = isWarrant ? static_cast<double>(bar.volume) * hand : static_cast<double>(bar.volume);
        // Capital is in units of 10000 shares, so dividing by capital times 100 gives percent:
        // 1000000 shares traded of 5000 units is 2.00%.
        std::snprintf(value, sizeof value, "%6.2f%%", v / (m_circulating * 100.0));
    }
    row(192, "换手率", m_circulating > 1 ? value : nullptr);
    row(212, "总股本", m_circulating > 1 ? FormatWanAmount(static_cast<uint32_t>(m_total)) : nullptr);
    row(232, "流通股", m_total * 10 > 1 ? FormatWanAmount(static_cast<uint32_t>(m_circulating)) : nullptr);
    if (!isIndex) return;
    DrawLine(&dc, 0, 252, local.right, 252);
    // The cast keeps the low 16 bits, so the count prints as 0 to 65535 and never as a negative
    // number.
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(static_cast<uint16_t>(bar.breadth.advancing)));
    row(256, "涨家数", value);
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(static_cast<uint16_t>(bar.breadth.declining)));
    row(276, "跌家数", value);
}

}  // namespace units::panels
