/*
 * Answers the option pages' questions about the current settings and carries out the changes they
 * want made at once. Column checks and resets compare or overwrite the settings' column tables
 * with a freshly built default set, pulling the current tables in before a check and pushing them
 * out after a reset. Formula parameters are checked and reset directly in the calculation
 * library's records through one shared walk. The user.ini document and the link list are edited in
 * memory, whereas connect.cfg is read from and written to disk on each call.
 */
#include "app/hosts/settings_pages_host.h"

#include <cmath>
#include <cstring>

#include "analysis/formula_bridge.h"
#include "app/hosts/frame_services.h"
#include "app/logic/column_sync.h"
#include "settings/win/shell_files.h"
#include "app/shell_state.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/outside_libraries.h"
#include "core/stock_table.h"
#include "net/connect_cfg.h"
#include "tables/his_view.h"
#include "tables/grid_view.h"
#include "ui/select_stock_dlg.h"
#include "ui/small_dialogs.h"

namespace {

// Built anew for each call, so the defaults can never be altered by an edit to the settings'
// tables.
ColumnTables BuiltinColumns()
{
    ColumnTables t;
    SetBuiltinColumns(t);
    return t;
}

// Walks every parameter of the formulas of kinds 0-3; stops when visit returns false.
template <typename Visit>
void ForEachParameter(Visit visit)
{
    // Without the library no parameter is visited, so the default check below answers true and the
    // reset does nothing.
    CalcInterface* calc = GetCalcInterface();
    if (!calc) return;
    for (uint8_t kind = 0; kind <= 3; ++kind) {
        tag_INDEXINFO* first = (*calc)[kind];
        // GetIndexNum is asked only when the kind has a table; a missing table counts as zero
        // formulas.
        const int count = first ? calc->GetIndexNum(kind) : 0;
        for (int i = 0; i < count; ++i) {
            tag_INDEXINFO* record = IndexRecordAt(first, i);
            // The stored count is capped at CALC_MAX_PARAMS so that a larger number in a record
            // cannot lead past the end of its params array.
            const int params = record->paramCount < CALC_MAX_PARAMS ? record->paramCount : CALC_MAX_PARAMS;
            for (int p = 0; p < params; ++p)
                if (!visit(record->params[p])) return;
        }
    }
}

}  // namespace

bool CSettingsPagesHost::ColumnOrderIsDefault()
{
    const ColumnTables builtin = BuiltinColumns();
    // Brings the settings' copy up to date first; without this the comparison could judge an older
    // column order.
    TakeColumnTables(m_frame.Settings().columns);
    return std::memcmp(m_frame.Settings().columns.mainList, builtin.mainList, sizeof builtin.mainList) == 0;
}

void CSettingsPagesHost::RestoreColumnOrder()
{
    const ColumnTables builtin = BuiltinColumns();
    // Only mainList is replaced, so widths the user has changed keep their values when the order
    // is reset.
    std::memcpy(m_frame.Settings().columns.mainList, builtin.mainList, sizeof builtin.mainList);
    ApplyColumnTables(m_frame.Settings().columns);
    // The grid is looked up by name, so it reloads even when another view is active. SendMessage
    // returns only after the reload was handled; with no grid open, the new order simply waits in
    // the tables.
    if (CView* grid = m_frame.FindOpenView("Grid")) grid->SendMessage(UM_GRID_RELOAD, 0, 0);
}

bool CSettingsPagesHost::ColumnWidthsAreDefault()
{
    const ColumnTables builtin = BuiltinColumns();
    TakeColumnTables(m_frame.Settings().columns);
    const float* widths = m_frame.Settings().columns.widths;
    for (int i = 0; i < kColumnWidthCount; ++i)
        if (std::fabs(widths[i] - builtin.widths[i]) > 0.0001f) return false;
    return true;
}

void CSettingsPagesHost::RestoreColumnWidths()
{
    const ColumnTables builtin = BuiltinColumns();
    std::memcpy(m_frame.Settings().columns.widths, builtin.widths, sizeof builtin.widths);
    ApplyColumnTables(m_frame.Settings().columns);
    // The message goes to whichever view is active and is posted, so this returns before the view
    // has handled it.
    if (CView* active = m_frame.ActiveView()) active->PostMessage(UM_GRID_WIDTHS_CHANGED, 0, 0);
}

bool CSettingsPagesHost::IndicatorParamsAreDefault()
{
    bool same = true;
    // The records are packed: their floats are read one by one, never through a float pointer.
    ForEachParameter([&same](INDEXPARAM& param) {
        // A parameter has one value per period but a single default, so one differing period is
        // enough to make the answer false.
        for (int k = 0; k < CALC_PERIOD_COUNT; ++k)
            if (param.value[k] != param.defValue) same = false;
        // Returning false ends the whole walk, so no further formulas are read once a difference
        // is found.
        return same;
    });
    return same;
}

// Sets every period of each parameter to its default. The visitor always returns true so that the
// walk reaches the last formula. Only the records in memory change here.
void CSettingsPagesHost::ResetIndicatorParams()
{
    ForEachParameter([](INDEXPARAM& param) {
        for (int k = 0; k < CALC_PERIOD_COUNT; ++k) param.value[k] = param.defValue;
        return true;
    });
}

// Lists the formulas of kind 0 and then the special lines. The last field tells them apart: 0 for
// an ordinary formula, and the table position plus one for a special line, so the first special
// line has 1. The special lines are listed even when the calculation library is absent.
std::vector<IndicatorRow> CSettingsPagesHost::IndicatorFormulas()
{
    std::vector<IndicatorRow> rows;
    if (CalcInterface* calc = GetCalcInterface()) {
        tag_INDEXINFO* first = (*calc)[0];
        const int count = first ? calc->GetIndexNum(0) : 0;
        for (int i = 0; i < count; ++i) {
            const tag_INDEXINFO* r = IndexRecordAt(first, i);
            // The name and description are fixed-size fields that may be filled to the last byte
            // without a terminating zero, so strnlen bounds each read.
            rows.push_back(IndicatorRow{std::string(r->name, strnlen(r->name, sizeof r->name)),
                                        std::string(r->description, strnlen(r->description, sizeof r->description)),
                                        0});
        }
    }
    const tag_INDEXINFO* special = SpecialLineTable();
    for (int i = 0; special && i < kSpecialLineCount; ++i) {
        const tag_INDEXINFO* r = IndexRecordAt(special, i);
        rows.push_back(IndicatorRow{std::string(r->name, strnlen(r->name, sizeof r->name)),
                                    std::string(r->description, strnlen(r->description, sizeof r->description)),
                                    i + 1});
    }
    return rows;
}

// Returns false on cancel, an empty result or an index without a record; out is written only after
// all of these checks, so it keeps its old contents on failure.
bool CSettingsPagesHost::PickStock(HWND owner, PickedStock& out)
{
    CSelectGPDlg picker(m_frame.Session().StockData(), m_frame.Session().State(), m_frame.WizardSources(),
                        CWnd::FromHandle(owner));
    picker.m_singleSelection = 1;
    if (picker.DoModal() != IDOK || picker.m_resultCount <= 0 || picker.m_results.empty()) return false;
    const STOCKRECORD* stock = m_frame.Session().StockData().GetStockByIndex(picker.m_results.front());
    if (!stock) return false;
    out.name.assign(stock->name, strnlen(stock->name, sizeof stock->name));
    out.code.assign(stock->code, strnlen(stock->code, sizeof stock->code));
    out.market = stock->market;
    out.previousClose = stock->prevClose;
    return true;
}

// The text serves as the initial value and is replaced only on OK.
bool CSettingsPagesHost::AskText(HWND owner, const char* title, const char* prompt, std::string& text)
{
    CInputDlg dialog(CWnd::FromHandle(owner));
    dialog.m_caption = title;
    dialog.m_prompt = prompt;
    dialog.m_text = text.c_str();
    if (dialog.DoModal() != IDOK) return false;
    text = dialog.m_text.GetString();
    return true;
}

// Hands out the live settings document, not a copy: changes take effect in memory at once and
// reach the disk with SaveUserIni.
CIniDocument& CSettingsPagesHost::UserIni() { return m_frame.Settings().userIni; }

void CSettingsPagesHost::SaveUserIni()
{
    CFileWriteReport report;
    report.Write(UserFile(m_frame.Session().State(), "user.ini"), m_frame.Settings().userIni.Text());
    report.Report(m_frame.Shell());
}

CIniDocument CSettingsPagesHost::ReadConnectCfg()
{
    // The file name is appended directly, so homeFolder must already end with a path separator.
    return ReadIniFile(std::string(m_frame.Session().State().homeFolder) + "connect.cfg");
}

// Replaces the file's whole text with the given document. The loaded ConnectCfg is not updated
// here, so the run keeps its current values.
void CSettingsPagesHost::WriteConnectCfg(const CIniDocument& connect)
{
    CFileWriteReport report;
    report.Write(std::string(m_frame.Session().State().homeFolder) + "connect.cfg", connect.Text());
    report.Report(m_frame.Shell());
}

bool CSettingsPagesHost::NelkStyle() { return m_frame.Settings().switches.nelkStyle; }
bool CSettingsPagesHost::EnableClassXP() { return m_frame.Settings().switches.enableClassXP; }

std::vector<NamedPath> CSettingsPagesHost::StockLinks()
{
    std::vector<NamedPath> links;
    for (const WebPageLink& page : ConnectCfg.webPages) links.push_back(NamedPath{page.name, page.url});
    return links;
}

void CSettingsPagesHost::SetStockLinks(const std::vector<NamedPath>& links)
{
    ConnectCfg.webPages.clear();
    // WebPageLink takes the address first and the name second, the reverse of NamedPath. The old
    // list is cleared first, so an empty input removes all links.
    for (const NamedPath& link : links) ConnectCfg.webPages.push_back(WebPageLink{link.path, link.name});
}
