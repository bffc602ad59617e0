// The alert list's rows (warn_list_rows.h).
#include "options/logic/warn_list_rows.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unordered_set>

#include "base/text_helpers.h"
#include "options/logic/srv_warn.h"

namespace {

// Indexed by signal type: type 3 is up, type 4 down. RadarSignalDirection does the range check.
constexpr int kRadarDirections[kCondHitTypes] = {0,  0, 0,  1, -1, 0, 0, 1, -1, 1, -1, 1,
                                                 -1, 1, -1, 1, -1, 0, 1, 0, 1,  0, 0,  0};

std::string TimeText(int hour, int minute)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

// localtime returns a pointer to storage that later calls reuse, so the result is copied at once.
// On failure *out keeps the caller's value.
bool LocalTime(int64_t seconds, std::tm* out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    const std::tm* local = std::localtime(&t);
    if (!local) return false;
    *out = *local;
    return true;
}

// In condition mode the sub-kind alone picks the image; otherwise the signal type does, through
// RadarSignalDirection.
int HitImage(int mode, const AlertHitRecord& hit)
{
    if (mode == WARN_LIST_CONDITION) {
        if (hit.subKind == 2 || hit.subKind == 4) return WARN_IMAGE_BUY;
        if (hit.subKind == 3 || hit.subKind == 5) return WARN_IMAGE_SELL;
        return WARN_IMAGE_CONDITION;
    }
    const int direction = RadarSignalDirection(hit.type);
    return direction == 1 ? WARN_IMAGE_UP : direction == -1 ? WARN_IMAGE_DOWN : WARN_IMAGE_NEUTRAL;
}

}  // namespace

// A type outside the table, such as a condition hit of 100 and above, is neutral.
int RadarSignalDirection(int type) { return type >= 0 && type < kCondHitTypes ? kRadarDirections[type] : 0; }

void LocalHourMinute(int64_t seconds, int* hour, int* minute)
{
    std::tm t{};
    const bool ok = LocalTime(seconds, &t);
    *hour = ok ? t.tm_hour : 0;
    *minute = ok ? t.tm_min : 0;
}

// tm counts years from 1900 and months from 0, hence the offsets. A time that cannot be converted
// reads as 1970-01-01.
void LocalDate(int64_t seconds, int* year, int* month, int* day)
{
    std::tm t{};
    const bool ok = LocalTime(seconds, &t);
    *year = ok ? t.tm_year + 1900 : 1970;
    *month = ok ? t.tm_mon + 1 : 1;
    *day = ok ? t.tm_mday : 1;
}

std::vector<WarnListRow> BuildHitRows(int mode, const std::vector<AlertHitRecord>& hits, bool bigVolumeOn,
                                      int radarScope, IWarnListData& data)
{
    std::vector<WarnListRow> rows;
    // Walks the buffer backwards to put its last record in the first row.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        const AlertHitRecord& hit = *it;
        if (hit.type == 5 && !bigVolumeOn) continue;
        WarnStock stock;
        // A hit whose stock the table lacks gives no row, as there is no name to show.
        if (!data.StockAt(hit.stockIndex, &stock)) continue;
        WarnListRow row;
        row.image = HitImage(mode, hit);
        row.columns[0] = stock.name;
        row.columns[1] = TimeText(hit.time.hour, hit.time.minute);
        char text[64];
        // Two decimals show 9.5 as " 9.50", padded to five characters; any other setting prints
        // three, "9.500".
        std::snprintf(text, sizeof text, stock.decimals == 2 ? "%5.2f" : "%5.3f", static_cast<double>(hit.price));
        row.columns[2] = text;
        // Left-aligned and padded to at least five characters: 42 becomes "42" and three blanks.
        std::snprintf(text, sizeof text, "%-5lu", static_cast<unsigned long>(hit.volume));
        row.columns[3] = text;
        // Types 0-99 are named signals, and from 100 on the type is a formula number plus 100, so
        // 103 asks for formula 3. A negative type leaves the column empty.
        if (hit.type >= 0 && hit.type < 100) {
            const char* name = AlertSignalName(hit.type);
            // A std::string must not be built from a null pointer, so a missing name becomes the
            // empty text.
            row.columns[4] = name ? name : "";
        } else if (hit.type >= 100) {
            row.columns[4] = TrimmedText(data.ConditionText(hit.type - 100));
        }
        if (mode == WARN_LIST_RADAR && stock.selfSelected && radarScope != 1) row.columns[4] += "[自]";
        // Sub-kind 2 with stock 300 packs to 131372: the sub-kind is the high 16 bits, the stock
        // index the low 16.
        row.data =
            static_cast<uint32_t>(static_cast<uint16_t>(hit.subKind)) * 65536u + static_cast<uint16_t>(hit.stockIndex);
        rows.push_back(row);
    }
    return rows;
}

std::vector<WarnListRow> BuildServerRows(const ServerAlertRecord* records, int count, bool selfSelectedOnly,
                                         const ServerAlertFormula* table, int tableCount, IWarnListData& data)
{
    std::vector<WarnListRow> rows;
    // The null test in the loop condition makes missing records yield an empty list.
    for (int i = count - 1; records && i >= 0; --i) {
        const ServerAlertRecord& r = records[i];
        const int index = data.StockIndexOf(r.code, r.market);
        WarnStock stock;
        if (index < 0 || !data.StockAt(index, &stock)) continue;
        if (selfSelectedOnly && !stock.selfSelected) continue;
        // These starting values decide what an unknown formula shows: GetWarnSignalText leaves
        // period and enabled alone, so the alert stays in the list with no text, no period name
        // and the neutral image.
        int direction = 2, period = -1, enabled = 1;
        const char* text = GetWarnSignalText(table, tableCount, r.formulaId, nullptr, &direction, &period, &enabled);
        if (!enabled) continue;
        WarnListRow row;
        // Server alerts use 0 for up and 1 for down, not the 1 and -1 of RadarSignalDirection.
        row.image = direction == 0 ? WARN_IMAGE_UP : direction == 1 ? WARN_IMAGE_DOWN : WARN_IMAGE_NEUTRAL;
        row.columns[0] = stock.name;
        int hour = 0, minute = 0;
        LocalHourMinute(r.time, &hour, &minute);
        row.columns[1] = TimeText(hour, minute);
        // Copies the text out of the shared buffer before the next round of the loop overwrites
        // it.
        row.columns[2] = text;
        row.columns[3] = WarnPeriodName(period);
        row.data = static_cast<uint32_t>(index);
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> HitBlockStocks(const std::vector<AlertHitRecord>& hits, IWarnListData& data)
{
    std::vector<int> stocks;
    std::unordered_set<int> seen;
    for (const AlertHitRecord& hit : hits) {
        // Runs forward, so when the limit is reached the stocks found first in the buffer are the
        // ones kept.
        if (static_cast<int>(stocks.size()) >= kMaxBlockSaveStocks) break;
        WarnStock stock;
        // insert reports false in second for an index already present: hits on 7, 9, 7 give 7, 9.
        if (hit.stockIndex < 0 || !data.StockAt(hit.stockIndex, &stock) || !seen.insert(hit.stockIndex).second)
            continue;
        stocks.push_back(hit.stockIndex);
    }
    return stocks;
}

std::vector<int> ServerBlockStocks(const ServerAlertRecord* records, int count, IWarnListData& data)
{
    std::vector<int> stocks;
    std::unordered_set<int> seen;
    for (int i = 0; records && i < count && static_cast<int>(stocks.size()) < kMaxBlockSaveStocks; ++i) {
        const int index = data.StockIndexOf(records[i].code, records[i].market);
        // The lookup's -1 is rejected before it can enter the set or the list.
        if (index >= 0 && seen.insert(index).second) stocks.push_back(index);
    }
    return stocks;
}

std::vector<WarnQueryRow> BuildQueryRows(const std::vector<ServerAlertRecord>& records, const int* flags,
                                         const ServerAlertFormula* table, int tableCount, IWarnListData& data)
{
    std::vector<WarnQueryRow> rows;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const ServerAlertRecord& r = *it;
        const int index = data.StockIndexOf(r.code, r.market);
        WarnStock stock;
        if (index < 0 || !data.StockAt(index, &stock)) continue;
        int position = -1, direction = 2, period = -1, enabled = 1;
        const char* text = GetWarnSignalText(table, tableCount, r.formulaId, &position, &direction, &period, &enabled);
        // Stricter than BuildServerRows: an unknown formula leaves position at -1 and its alert is
        // dropped. The bounds are tested before flags[position] is read, as the array has 200
        // entries. Null flags give no rows, and a flag other than 1 does not count as chosen.
        if (position < 0 || position >= kMaxWarnCondRows || !enabled || !flags || flags[position] != 1) continue;
        WarnQueryRow row;
        row.image = direction == 0 ? WARN_IMAGE_UP : direction == 1 ? WARN_IMAGE_DOWN : WARN_IMAGE_NEUTRAL;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        LocalDate(r.time, &year, &month, &day);
        LocalHourMinute(r.time, &hour, &minute);
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        row.columns[0] = date;
        row.columns[1] = stock.name;
        row.columns[2] = TimeText(hour, minute);
        // Like in BuildServerRows, the text must be copied before the next lookup reuses its
        // buffer.
        row.columns[3] = text;
        row.columns[4] = WarnPeriodName(period);
        row.stockIndex = index;
        rows.push_back(row);
    }
    return rows;
}
