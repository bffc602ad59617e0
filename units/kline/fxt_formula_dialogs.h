// The dialogs the K-line unit's indicator commands open, behind one interface: the formula chooser, the
// parameter dialog, the usage notes and the password prompt of the formula dialogs, the engine's formula
// editor and the colour dialog of the range-marker lines. The program's are DefaultFormulaDialogs; the
// chart reaches them through its chart tools (kline_tools.h), where tests hand in their own.
#pragma once

#include <windows.h>

#include "libs/ZCalc/calc_records.h"

namespace units {

// What the chooser is opened with.
struct IndexChooserRequest {
    int kind = 0;                // 0 indicator, 2 trading system, 3 coloured K-line
    int period = 0;              // the unit's period code: the per-period parameter values shown and set
    bool indicatorMode = false;  // the indicator chooser of "选择指标" (special drawing lines offered as well)
    const char* preselect = "";  // the name whose entry is selected first
};

// What the chooser gave back on OK.
struct IndexChoice {
    int formula = -1;      // formula number within the kind, or position in the special table
    bool special = false;  // a special drawing line (kind 5)
    // The parameter values set in the chooser, per parameter and period code (indicator mode).
    float params[CALC_MAX_PARAMS][CALC_PERIOD_COUNT] = {};
};

class IFxtFormulaDialogs {
public:
    virtual ~IFxtFormulaDialogs() = default;
    // True on OK with *choice filled.
    virtual bool ChooseIndex(HWND parent, const IndexChooserRequest& request, IndexChoice* choice) = 0;
    // The parameter dialog of one formula (modal; it writes the record itself, at the values of the period
    // code, and tells the parent of every change).
    virtual void EditParams(HWND parent, int kind, int formula, int period) = 0;
    virtual void ShowUsage(HWND parent, int kind, const char* name) = 0;
    // True when the user typed the formula's password.
    virtual bool AskPassword(HWND parent, const char* formulaName, const char* password) = 0;
    // The engine's formula editor; non-zero after a change.
    virtual int EditFormula(int kind, int formula, int period) = 0;
    // The colour dialog with *colour selected; true on OK with the chosen one in *colour.
    virtual bool ChooseColour(HWND parent, COLORREF* colour) = 0;
};

// The formula dialogs of analysis/, the engine's editor (which asks a formula's password itself) and the
// system colour dialog.
IFxtFormulaDialogs& DefaultFormulaDialogs();

// The process-wide colour of the range-marker lines and the user-drawn lines with their labels.
COLORREF ChartLineColour();
void SetChartLineColour(COLORREF colour);

}  // namespace units
