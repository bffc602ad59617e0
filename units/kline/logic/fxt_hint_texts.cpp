// The K-line chart's hover hint texts (see fxt_hint_texts.h).
#include "units/kline/logic/fxt_hint_texts.h"

#include <cmath>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "libs/ZCalc/calc_records.h"

namespace units {

namespace {

// Builds hover hint strings from plain records and keeps no state between calls. Fixed-shape
// pieces go through one printf-style helper, and optional pieces are appended afterwards. The
// capital hint walks dated events and asks a per-type formatter for each note, while the other
// lookups read one record or a run of titles. An empty string means there is nothing to show.
constexpr int kMineTitlesShown = 8;

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...)
{
    // vsnprintf cuts longer text at 511 bytes plus the terminator, so text of open length is
    // better appended to the result than passed through here.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The four capital figures before and after a listing, under the event's own heading.
std::string CapitalFigures(const char* heading, const char* before, const char* after, const CapitalNoteFacts& e)
{
    // Splits yyyymmdd by integer division: 20240315 gives 2024, then 202403 % 100 = 3, then 15.
    const int y = e.date / 10000, m = e.date / 100 % 100, d = e.date % 100;
    return Printed("%s:%04d/%02d/%02d\n%s流通股本%5.3f万股\n%s总股本%5.3f万股\n%s流通股本%5.3f万股\n%s总股本%5.3f万股",
                   heading, y, m, d, before, e.f[0], before, e.f[1], after, e.f[2], after, e.f[3]);
}

std::string CapitalNote(const CapitalNoteFacts& e)
{
    const int y = e.date / 10000, m = e.date / 100 % 100, d = e.date % 100;
    switch (e.type) {
    case 1: {
        std::string s = Printed("除权,除息:%04d/%02d/%02d", y, m, d);
        // Each of the four terms is optional, and a zero one gets no line; with all four at zero
        // the dated heading still stands alone.
        if (e.f[0] > 0.0001f) s += Printed("\n每10股派现金%5.3f元", e.f[0]);
        if (e.f[1] > 0.0001f) s += Printed("\n每股配股价%5.3f元", e.f[1]);
        if (e.f[2] > 0.0001f) s += Printed("\n每10股送股比例%5.3f股", e.f[2]);
        if (e.f[3] > 0.0001f) s += Printed("\n每10股配股比例%5.3f股", e.f[3]);
        return s;
    }
    case 2: return CapitalFigures("送配股上市", "上市前", "上市后", e);
    case 3: return CapitalFigures("非流通股上市", "上市前", "上市后", e);
    case 5: return CapitalFigures("股本变化", "上市前", "上市后", e);
    case 6: return Printed("增发新股:%04d/%02d/%02d\n增发价格%5.3f元\n增发额度%5.3f股", y, m, d, e.f[1], e.f[2]);
    case 7: return CapitalFigures("回购", "回购前", "回购后", e);
    case 8: return CapitalFigures("增发新股上市", "上市前", "上市后", e);
    case 9: return CapitalFigures("转配股上市", "上市前", "上市后", e);
    case 10: return CapitalFigures("可转债上市", "上市前", "上市后", e);
    case 11: return Printed("流通股扩股:%04d/%02d/%02d\n扩股比例:%.3f倍", y, m, d, e.f[2]);
    case 12: return Printed("非流通股缩股:%04d/%02d/%02d\n缩股比例:%.3f倍", y, m, d, e.f[2]);
    // For warrants f[2] is the ratio and f[0] the exercise price, so the arguments run against the
    // array order.
    case 13: return Printed("送认购权证:%04d/%02d/%02d\n每10股送:%.3f份\n行权价:%.3f", y, m, d, e.f[2], e.f[0]);
    case 14: return Printed("送认沽权证:%04d/%02d/%02d\n每10股送:%.3f份\n行权价:%.3f", y, m, d, e.f[2], e.f[0]);
    default: return std::string();
    }
}

}  // namespace

bool IsSignalValue(float value) { return !IsCalcNoData(value) && std::fabs(value) > 0.1f; }

// Unlike the signal test this one keeps the sign: -0.5 is a signal but no marker.
bool IsMarkerFlag(float value) { return !IsCalcNoData(value) && value > 0.0001f; }

std::string CapitalChangeHint(const std::vector<CapitalNoteFacts>& events, int first, int barDate)
{
    if (first < 0 || first >= static_cast<int>(events.size())) return std::string();
    std::string text;
    // Stops at the first event later than the bar, so events must be in ascending date order; one
    // dated on the bar itself is included.
    for (size_t i = static_cast<size_t>(first); i < events.size() && events[i].date <= barDate; ++i) {
        const std::string note = CapitalNote(events[i]);
        if (note.empty()) continue;
        // Testing the text rather than the loop index keeps the heading right when leading events
        // have no note: types 4, 1, 2 give heading, note, separator, note.
        text += text.empty() ? "权息资料变动\n" : "\r\n\r\n";
        text += note;
    }
    return text;
}

std::string FormerNameHint(const std::vector<FormerNameFacts>& records, int index, const std::string& currentName)
{
    if (index < 0 || index >= static_cast<int>(records.size())) return std::string();
    const FormerNameFacts& r = records[static_cast<size_t>(index)];
    // Records must run oldest to newest: of three, index 1 takes its new name from record 2, and
    // index 2 takes currentName.
    const std::string& newName =
        index + 1 == static_cast<int>(records.size()) ? currentName : records[static_cast<size_t>(index) + 1].oldName;
    std::string text = Printed("更名:%d/%d/%d\n旧名:%s\n新名:%s", r.date / 10000, r.date / 100 % 100, r.date % 100,
                               r.oldName.c_str(), newName.c_str());
    if (!r.reason.empty()) text += "\n原因:" + r.reason;
    return text;
}

std::string MineTitlesHint(const std::vector<std::string>& titles, int first, int count)
{
    if (first < 0 || first >= static_cast<int>(titles.size())) return std::string();
    std::string text = "历史信息地雷(双击标记或按16进入查看)\n" + titles[static_cast<size_t>(first)];
    // A count below 1 still means one title, and the end is clipped to the table: first 2, count
    // 12 of 20 titles gives last = 14, so titles 2 to 9 are listed and the dots follow.
    const int last = std::min(first + std::max(count, 1), static_cast<int>(titles.size()));
    for (int i = first + 1; i < last && i < first + kMineTitlesShown; ++i)
        text += "\n" + titles[static_cast<size_t>(i)];
    if (last - first > kMineTitlesShown) text += "\r\n........";
    return text;
}

std::string TradingSignalHint(const std::string& name, bool buy)
{
    return name + ":" + (buy ? "多头买入" : "多头卖出");
}

}  // namespace units
