// The K-line unit's hover hint: what lies under the pointer in the pane it is over, as one text for the
// unit's tooltip (an indicator line's value, a trading signal, the coloured K-line's description, the
// notes of the marker series, the prices of a bar of the main or an overlaid instrument). The texts
// themselves are fxt_hint_texts.cpp's.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "units/kline/logic/fxt_hint_texts.h"
#include "units/kline/logic/fxt_texts.h"
#include "units/kline/fxt_unit.h"

namespace units {

namespace {

constexpr int kHintLineReach = 5;     // an indicator line hints within this many pixels
constexpr int kHintSignalOffset = 8;  // the sell mark above the high, the buy mark below the low
constexpr int kHintMarkerLeft = 4;    // the marker window: the bars from x - 4 to x + 1
constexpr int kHintMarkerRight = 1;
constexpr int kFormerNameDateAt = 17;  // a former-name record: the date of the change, then the reason
constexpr int kFormerNameReasonAt = 21;

// Any line, array or bar outside the instance's range reads as CALC_NODATA, so callers can ask for
// an output without checking that it exists.
float HintOutput(const INDEXINSTANCE& in, int line, int bar)
{
    if (line < 0 || line >= kInstanceOutputs || in.outputs[line] == nullptr || bar < 0 || bar >= in.room)
        return CALC_NODATA;
    return in.outputs[line][bar];
}

// The record fields have a fixed width and may lack a terminator, so the length is limited to the
// field.
std::string TextOf(const char* bytes, size_t size) { return std::string(bytes, strnlen(bytes, size)); }

// Starts with Sunday to match the numbers HintWeekdayOf returns.
const char* const kWeekdayNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

// Takes a date as yyyymmdd and returns 0 for Sunday to 6 for Saturday. For 20240101 the year
// becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 0 + 1 = 2514, which leaves 1, a Monday.
int HintWeekdayOf(int date)
{
    int y = date / 10000, m = date / 100 % 100;
    const int d = date % 100;
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // Keeps the month within the offsets table; an impossible month counts as Sunday.
    if (m < 1 || m > 12) return 0;
    // January and February count with the year before, so a leap day takes effect only from March.
    if (m < 3) --y;
    return (y + y / 4 - y / 100 + y / 400 + offsets[m - 1] + d) % 7;
}

}  // namespace

// Finds the bar and the pane under the pointer, then asks the pane's instances in slot order; the
// first that claims the point ends the search. Returns 1 when one did, though the text may still
// be empty, and 0 otherwise.
int CFxtUnit::BuildHintText(int x, int y)
{
    if (Online() && (m_waiting || m_barCount <= 0)) return 0;
    const BARRECORD* bars = MainBars();
    if (bars == nullptr || m_barCount <= 0 || m_visibleCount <= 0) return 0;
    const int lastShown = std::min(m_lastVisible, m_barCount - 1);
    if (lastShown < 0 || lastShown >= static_cast<int>(m_barX.size())) return 0;
    const double pitch = m_barBody + m_barGap;
    // To the right of the last bar only half a bar pitch still counts: with a body of 6 and a gap
    // of 2 that is 4 pixels. Beyond it the empty space gives no hint.
    if (x > m_barX[static_cast<size_t>(lastShown)] + pitch / 2) return 0;
    // GetBarFromX counts from the first visible bar, so the sum is an index into all the bars.
    const int bar = m_firstVisible + GetBarFromX(x);
    if (bar < 0 || bar >= m_barCount) return 0;
    int p = -1;
    for (int k = 0; k < m_paneCount && p < 0; ++k) {
        const ChartRect& r = m_panes[k].rect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) p = k;
    }
    if (p < 0) return 0;
    // Cleared only once a pane is found. The returns above leave the earlier text in place, so
    // callers have to go by the result.
    m_tooltipText.clear();
    const ChartPane& pane = m_panes[p];
    const int decimals = m_threeDecimals ? 3 : 2;

    for (int s = 0; s < pane.count && s < kPaneSlots; ++s) {
        const INDEXINSTANCE* in = pane.slots[s];
        if (in == nullptr) continue;
        switch (in->kind) {
        case KIND_INDICATOR: {
            const tag_INDEXINFO* record = FormulaOf(*in);
            for (int k = 0; k < in->lineCount && k < kInstanceOutputs; ++k) {
                const float v = HintOutput(*in, k, bar);
                if (std::abs(GetYPos(p, v, s) - y) > kHintLineReach) continue;
                if (IsCalcNoData(v)) return 1;
                char text[96];
                // Without a formula record the line name stays empty and only the instance's name
                // and the value are shown.
                const std::string line =
                    record != nullptr ? TextOf(record->lines[k].name, sizeof record->lines[k].name) : "";
                std::snprintf(text, sizeof text, decimals == 3 ? "%s(%s):%-6.3f" : "%s(%s):%-6.2f", in->name,
                              line.c_str(), v);
                m_tooltipText = text;
                return 1;
            }
            break;
        }
        case KIND_TRADING:
        case KIND_COLORK: {
            // Only the two instances the unit holds as its current systems give hints.
            if (in != m_tradingInstance && in != m_colorKInstance) break;
            // Rows grow downwards, so 8 is subtracted to get above the high and added to get below
            // the low. With the high at row 100 the mark is at 92 and answers from 87 to 97.
            const int highRow = GetYPos(p, bars[bar].high, 0) - kHintSignalOffset;
            const int lowRow = GetYPos(p, bars[bar].low, 0) + kHintSignalOffset;
            const bool trading = in == m_tradingInstance;
            // Output 1 belongs to the mark above the high and output 0 to the one below the low. A
            // trading system names the signal, a coloured one shows its legend for both.
            if (IsSignalValue(HintOutput(*in, 1, bar)) && std::abs(y - highRow) <= kHintLineReach) {
                m_tooltipText = trading ? TradingSignalHint(in->name, false) : std::string(m_colorKLegend);
                return 1;
            }
            if (IsSignalValue(HintOutput(*in, 0, bar)) && std::abs(y - lowRow) <= kHintLineReach) {
                m_tooltipText = trading ? TradingSignalHint(in->name, true) : std::string(m_colorKLegend);
                return 1;
            }
            break;
        }
        case KIND_GBBQ:
        case KIND_THUNDER:
        case KIND_GGBW:
        case KIND_FC: {
            // The left end is held at 0 so that no negative position is converted. The window
            // spans several pixels and can cover more than one bar when bars are narrow.
            const int from = m_firstVisible + GetBarFromX(std::max(x - kHintMarkerLeft, 0));
            const int to = m_firstVisible + GetBarFromX(x + kHintMarkerRight);
            double sum = 0;
            int picked = -1;
            // These two kinds take the first flagged bar in the window and the others the last:
            // with flags on bars 40 and 41 they pick 40, the others 41.
            const bool firstOne = in->kind == KIND_THUNDER || in->kind == KIND_GGBW;
            for (int b = std::max(from, 0); b <= to && b < m_barCount; ++b) {
                const float flag = HintOutput(*in, 0, b);
                if (!IsMarkerFlag(flag)) continue;
                sum += flag;
                if (!firstOne || picked < 0) picked = b;
            }
            if (sum <= 0.0001 || picked < 0) break;
            const bool top = in->kind == KIND_THUNDER;
            // The marks of one kind sit at the top of the pane and the rest at the bottom, so the
            // pointer must also be in that band. Elsewhere the search goes on to the next slot.
            const bool inBand = top ? (y >= pane.rect.top + 5 && y <= pane.plot.top + 10)
                                    : (y >= pane.plot.bottom - 18 && y <= pane.rect.bottom);
            if (!inBand) break;
            if (in->kind == KIND_THUNDER && m_mineTitles.empty()) break;
            if (in->kind == KIND_GGBW && m_diary.empty()) break;
            // Output 1 holds the index of the first record belonging to the bar. No data becomes
            // -1, as the raw value must not be used as an index.
            const float index = HintOutput(*in, 1, picked);
            const int first = IsCalcNoData(index) ? -1 : static_cast<int>(index);
            if (in->kind == KIND_THUNDER) {
                std::vector<std::string> titles;
                for (const ext_info_title& t : m_mineTitles) titles.push_back(TextOf(t.title, sizeof t.title));
                // A missing count is taken as one title.
                const float count = HintOutput(*in, 2, picked);
                m_tooltipText = MineTitlesHint(titles, first, IsCalcNoData(count) ? 1 : static_cast<int>(count));
            } else if (in->kind == KIND_GGBW) {
                // The index comes from a calculated output, so it is checked against the diary's
                // count before use.
                if (first >= 0 && first < m_diaryCount) {
                    const ext_ggbw_title& entry = m_diary[static_cast<size_t>(first)];
                    const int date = entry.date;
                    char text[160];
                    std::snprintf(text, sizeof text, "投资日记:%4u/%02u/%02u/%s\r\n%s",
                                  static_cast<unsigned>(date / 10000), static_cast<unsigned>(date / 100 % 100),
                                  static_cast<unsigned>(date % 100), kWeekdayNames[HintWeekdayOf(date)],
                                  TextOf(entry.title, sizeof entry.title).c_str());
                    m_tooltipText = text;
                }
            } else if (in->kind == KIND_FC) {
                std::vector<FormerNameFacts> records;
                for (const FORMERNAMERECORD& r : m_formerNames) {
                    FormerNameFacts facts;
                    const auto* bytes = reinterpret_cast<const char*>(&r);
                    int32_t date = 0;
                    // The date starts at byte 17 and its four bytes end where the reason begins,
                    // at 21. It is copied bytewise because that offset is not aligned for an
                    // integer.
                    std::memcpy(&date, bytes + kFormerNameDateAt, sizeof date);
                    facts.date = date;
                    facts.oldName = TextOf(r.name, sizeof r.name);
                    facts.reason = TextOf(bytes + kFormerNameReasonAt, sizeof r - kFormerNameReasonAt);
                    records.push_back(facts);
                }
                // Here record is the unit's own instrument; the formula record of the same name
                // exists only inside the indicator case.
                const std::string current = record != nullptr ? TextOf(record->name, sizeof record->name) : "";
                m_tooltipText = FormerNameHint(records, first, current);
            } else {
                std::vector<CapitalNoteFacts> events;
                for (const CAPITALEVENT& e : m_capitalEvents) {
                    CapitalNoteFacts facts;
                    facts.date = e.date;
                    facts.type = e.type;
                    for (int k = 0; k < 4; ++k) facts.f[k] = e.value[k];
                    events.push_back(facts);
                }
                const int dataYear = host != nullptr ? host->Session().State().dataDate / 10000 : 0;
                // Bars within a day carry month and day but no year, so the year comes from the
                // session's data date: 2024 and 315 give 20240315.
                const int barDate =
                    IsDayTypePeriod(m_period) ? bars[bar].date : dataYear * 10000 + bars[bar].time.monthDay;
                m_tooltipText = CapitalChangeHint(events, first, barDate);
            }
            return 1;
        }
        case KIND_BARS: {
            // Slot 0 shows the unit's main bars, later slots the bars of their own instance. All
            // are read with the same bar index, so it is checked against the instance's room.
            const BARRECORD* own = s == 0 ? bars : in->bars;
            if (own == nullptr || bar >= in->room || IsEmptyBar(own[bar])) break;
            // Fills the shared texts read further down for the main instrument, so it must run
            // before SharedBarValueTexts is used.
            FormatBarValues(bar);
            const int high = GetYPos(p, own[bar].high, s);
            const int low = GetYPos(p, own[bar].low, s);
            // The pointer must be strictly between the two rows, so a bar whose high and low share
            // a row gives no hint.
            if (!(y > high && y < low)) break;
            const STOCKRECORD* stockRecord = RecordOfInstance(*in);
            const std::string name = stockRecord != nullptr ? TextOf(stockRecord->name, sizeof stockRecord->name) : "";
            std::string text;
            if (m_overlayPresent) text = name + "\n";
            char buffer[400];
            // The main instrument uses the prepared texts, including amount and change. An
            // overlaid one is formatted from its own bar and shows prices and volume only.
            if (stockRecord == record) {
                const BarValueTexts& t = SharedBarValueTexts();
                std::snprintf(buffer, sizeof buffer,
                              "%s\n开盘:%s\n最高:%s\n最低:%s\n收盘:%s\n总量:%s\n总额:%s\n涨幅:%s", t.date, t.open,
                              t.high, t.low, t.close, t.volume, t.amount, t.changePercent);
                m_tooltipText = text + buffer;
                return 1;
            }
            const BARRECORD& b = own[bar];
            // Daily and longer bars hold a full date. Others hold month and day as one number and
            // the time in minutes: 315 and 570 read as 3月15日09:30.
            if (IsDayTypePeriod(m_period))
                std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", b.date / 10000, b.date / 100 % 100,
                              b.date % 100);
            else
                std::snprintf(buffer, sizeof buffer, "%d%s%d%s%02d:%02d", b.time.monthDay / 100, "月",
                              b.time.monthDay % 100, "日", b.time.minute / 60, b.time.minute % 60);
            text += buffer;
            char format[96];
            // The format is built in two passes: the doubled percent signs survive the first one
            // while the decimals are filled in, which gives %6.2f or %6.3f for the second.
            std::snprintf(format, sizeof format, "\n开盘:%%6.%df\n最高:%%6.%df\n最低:%%6.%df\n收盘:%%6.%df\n", decimals,
                          decimals, decimals, decimals);
            std::snprintf(buffer, sizeof buffer, format, b.open, b.high, b.low, b.close);
            text += buffer;
            std::snprintf(buffer, sizeof buffer, "总量:%9d", static_cast<int>(b.volume));
            m_tooltipText = text + buffer;
            return 1;
        }
        default: break;
        }
    }
    // No instance claimed the point, and the text was left empty.
    return 0;
}

}  // namespace units
