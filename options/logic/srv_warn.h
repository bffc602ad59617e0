// The client's side of the server alerts' conditions: the period names the lists show, the lookup of
// a formula id (`GetWarnSignalText`), the rows of the condition page and of the condition picker, and
// the keys and options of "srvwarn.dat" over an INI document. Windows-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "core/small_settings.h"

constexpr int kWarnPeriodCount = 12;
// "1分钟" .. "年线" for 0-11; an empty text for any other index.
const char* WarnPeriodName(int index);
// The index of a period name in the list, or -1.
int FindWarnPeriod(const std::string& name);

// The formula's text for an alert of formula `id` in `table` (count formulas, at most 200 are read).
// Sets position -1 and direction 2 first. Not in the table: the empty text, period and enabled
// untouched. In the table but disabled: the empty text, enabled 0. Otherwise the long name (the short
// name when the long one is empty), with period, direction and position. Null out-parameters are
// skipped. The text lives in a buffer of this module that the next call overwrites.
const char* GetWarnSignalText(const ServerAlertFormula* table, int count, int32_t id, int* position, int* direction,
                              int* period, int* enabled);

// A name field of the table as text: at most its size, whatever the host put in it.
std::string FormulaShortName(const ServerAlertFormula& f);
std::string FormulaLongName(const ServerAlertFormula& f);
// "%d#%s" of the id and the short name: the formula's key in [WARNFLAG].
std::string WarnFlagKey(const ServerAlertFormula& f);
// The parameters up to the first one below 0.0001 in magnitude, each cut to an integer, joined by ",".
std::string WarnParamText(const float* params);

// One row of the condition page or of the picker.
struct WarnCondRow {
    int position = 0;    // the formula's place in the table
    std::string text;    // "%s %s" of the short and the long name
    std::string params;  // the page only
    std::string period;
    bool checked = false;
};
constexpr int kMaxWarnCondRows = 200;
// The page: the first min(count, 200) formulas, without those whose value at +5 is negative or whose
// short name is empty; ticked by the enabled byte.
std::vector<WarnCondRow> BuildCheckPageRows(const ServerAlertFormula* table, int count);
// The picker: every formula of the first 200, ticked by flags[position] (200 flags).
std::vector<WarnCondRow> BuildCondSelectRows(const ServerAlertFormula* table, int count, const int* flags);
// The page's OK: each row's tick goes into its own formula's enabled byte and under its key.
void StoreCheckPageRows(const std::vector<WarnCondRow>& rows, ServerAlertFormula* table, int count, CIniDocument& file);

// [WARNOPT] of "srvwarn.dat".
struct SrvWarnOptions {
    int popup = 1;        // open the server lists when new enabled alerts arrive
    int beepFlag = 0;     // 0 none, 1 two beeps, 2 the wave file
    std::string wavFile;  // at most 259 characters
};
SrvWarnOptions ReadSrvWarnOptions(const CIniDocument& file);
void WriteSrvWarnOptions(CIniDocument& file, const SrvWarnOptions& options);
