// The server alerts' conditions as the client keeps and shows them (srv_warn.h).
#include "options/logic/srv_warn.h"
#include "base/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// The order is the period number a formula carries, since WarnPeriodName indexes this list with
// it.
const char* const kPeriodNames[kWarnPeriodCount] = {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                                                    "周线",  "月线",  "多分钟", "多日线", "季线",   "年线"};

char g_signalText[64];

// Bounds a count before it drives a loop over the table: a negative one becomes 0, a large one the
// table's limit.
int TableCount(int count) { return std::max(0, std::min(count, kMaxServerAlertFormulas)); }

}  // namespace

const char* WarnPeriodName(int index) { return index >= 0 && index < kWarnPeriodCount ? kPeriodNames[index] : ""; }

// Exact comparison; a name with extra blanks is not found.
int FindWarnPeriod(const std::string& name)
{
    for (int i = 0; i < kWarnPeriodCount; ++i)
        if (name == kPeriodNames[i]) return i;
    return -1;
}

std::string FormulaShortName(const ServerAlertFormula& f) { return FieldText(f.shortName, sizeof f.shortName); }
std::string FormulaLongName(const ServerAlertFormula& f) { return FieldText(f.longName, sizeof f.longName); }

// Scans for the first formula with the id, so a later duplicate is not reached. The out-parameters
// are written only on certain paths; callers must therefore give period and enabled a starting
// value.
const char* GetWarnSignalText(const ServerAlertFormula* table, int count, int32_t id, int* position, int* direction,
                              int* period, int* enabled)
{
    g_signalText[0] = 0;
    if (position) *position = -1;
    // 2 is neither 0 nor 1, the values the alert lists draw as up and down, so an unknown formula
    // shows the neutral image.
    if (direction) *direction = 2;
    if (!table) return g_signalText;
    const int n = TableCount(count);
    for (int i = 0; i < n; ++i) {
        const ServerAlertFormula& f = table[i];
        if (f.id != id) continue;
        // enabled is only ever set to 0, here; it is not set to 1 for an enabled formula. Callers
        // start it at 1 and drop the alert when it comes back 0.
        if (!f.enabled) {
            if (enabled) *enabled = 0;
            return g_signalText;
        }
        const std::string longName = FormulaLongName(f);
        const std::string text = longName.empty() ? FormulaShortName(f) : longName;
        // Text that does not fit is cut at 63 bytes, leaving the last one for the terminator.
        std::snprintf(g_signalText, sizeof g_signalText, "%s", text.c_str());
        if (period) *period = f.period;
        if (direction) *direction = f.direction;
        if (position) *position = i;
        return g_signalText;
    }
    return g_signalText;
}

// Id 12 with short name "MA" gives "12#MA"; the id keeps formulas that share a short name apart.
std::string WarnFlagKey(const ServerAlertFormula& f) { return std::to_string(f.id) + "#" + FormulaShortName(f); }

// Reads six floats, so the caller must supply that many. 5, 10.7, 0, 20 gives "5,10": the fraction
// is dropped and the zero hides what follows. The first test is negated because a comparison with
// NaN is false, and the upper limit keeps the cast to int within range.
std::string WarnParamText(const float* params)
{
    std::string text;
    for (int i = 0; i < 6; ++i) {
        const float v = params[i];
        // A value that is no number, or too large for an int, ends the list like a zero would.
        if (!(std::fabs(v) >= 0.0001f) || std::fabs(v) >= 2147483520.0f) break;
        if (!text.empty()) text += ",";
        text += std::to_string(static_cast<int>(v));
    }
    return text;
}

std::vector<WarnCondRow> BuildCheckPageRows(const ServerAlertFormula* table, int count)
{
    std::vector<WarnCondRow> rows;
    // A null table counts as an empty one.
    const int n = table ? std::min(TableCount(count), kMaxWarnCondRows) : 0;
    for (int i = 0; i < n; ++i) {
        const ServerAlertFormula& f = table[i];
        const std::string shortName = FormulaShortName(f);
        // Skipped formulas leave gaps, so a row's number can differ from its table index; position
        // keeps the index for StoreCheckPageRows.
        if (f.pageValue < 0 || shortName.empty()) continue;
        WarnCondRow row;
        row.position = i;
        row.text = shortName + " " + FormulaLongName(f);
        float params[6];  // the table is packed: its floats are not aligned
        std::memcpy(params, reinterpret_cast<const char*>(&f) + offsetof(ServerAlertFormula, params), sizeof params);
        row.params = WarnParamText(params);
        row.period = WarnPeriodName(f.period);
        row.checked = f.enabled != 0;
        rows.push_back(row);
    }
    return rows;
}

// Unlike the check page, this keeps formulas with a negative page value or an empty short name, so
// row number and position agree. The params text stays empty.
std::vector<WarnCondRow> BuildCondSelectRows(const ServerAlertFormula* table, int count, const int* flags)
{
    std::vector<WarnCondRow> rows;
    const int n = table ? std::min(TableCount(count), kMaxWarnCondRows) : 0;
    for (int i = 0; i < n; ++i) {
        const ServerAlertFormula& f = table[i];
        WarnCondRow row;
        row.position = i;
        row.text = FormulaShortName(f) + " " + FormulaLongName(f);
        row.period = WarnPeriodName(f.period);
        // Without flags every row starts unticked.
        row.checked = flags && flags[i] != 0;
        rows.push_back(row);
    }
    return rows;
}

void StoreCheckPageRows(const std::vector<WarnCondRow>& rows, ServerAlertFormula* table, int count, CIniDocument& file)
{
    const int n = table ? TableCount(count) : 0;
    for (const WarnCondRow& row : rows) {
        // Guards the write below: a row whose position lies outside the present table is skipped.
        if (row.position < 0 || row.position >= n) continue;
        ServerAlertFormula& f = table[row.position];
        // The table and the document are set from the same tick, so they agree after the call.
        f.enabled = row.checked ? 1 : 0;
        file.SetInt("WARNFLAG", WarnFlagKey(f).c_str(), f.enabled);
    }
}

SrvWarnOptions ReadSrvWarnOptions(const CIniDocument& file)
{
    SrvWarnOptions o;
    o.popup = file.GetInt("WARNOPT", "Popup", 1);
    o.beepFlag = file.GetInt("WARNOPT", "BeepFlag", 0);
    o.wavFile = file.GetString("WARNOPT", "WavFile", "", 260);
    return o;
}

void WriteSrvWarnOptions(CIniDocument& file, const SrvWarnOptions& options)
{
    file.SetInt("WARNOPT", "Popup", options.popup);
    file.SetInt("WARNOPT", "BeepFlag", options.beepFlag);
    // 259 is one below the limit of 260 that ReadSrvWarnOptions passes for this key.
    file.SetString("WARNOPT", "WavFile", options.wavFile.substr(0, 259));
}
