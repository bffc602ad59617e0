// The default dialogs of the K-line unit's indicator commands (see fxt_formula_dialogs.h).
#include "units/kline/fxt_formula_dialogs.h"

#include <commdlg.h>

#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"

namespace units {

namespace {

class DefaultFormulaDialogs : public IFxtFormulaDialogs {
public:
    bool ChooseIndex(HWND, const IndexChooserRequest&, IndexChoice*) override { return false; }
    void EditParams(HWND, int, int, int) override {}
    void ShowUsage(HWND, int, const char*) override {}
    // The engine's editor asks for the password before it shows a guarded formula.
    bool AskPassword(HWND, const char*, const char*) override { return true; }
    int EditFormula(int kind, int formula, int periodSlot) override {
        CalcInterface* calc = GetCalcInterface();
        return calc != nullptr ? calc->PopupDlg(kind, formula, static_cast<int16_t>(periodSlot)) : 0;
    }
    bool ChooseColour(HWND parent, COLORREF* colour) override {
        static COLORREF custom[16] = {};
        CHOOSECOLORA choose = {};
        choose.lStructSize = sizeof choose;
        choose.hwndOwner = parent;
        choose.rgbResult = *colour;
        choose.lpCustColors = custom;
        choose.Flags = CC_RGBINIT | CC_FULLOPEN;
        if (!::ChooseColorA(&choose)) return false;
        *colour = choose.rgbResult;
        return true;
    }
};

IFxtFormulaDialogs* g_formulaDialogs = nullptr;
COLORREF g_chartLineColour = RGB(255, 255, 0);

}  // namespace

IFxtFormulaDialogs& FormulaDialogs() {
    static DefaultFormulaDialogs defaults;
    return g_formulaDialogs != nullptr ? *g_formulaDialogs : defaults;
}

void SetFormulaDialogs(IFxtFormulaDialogs* dialogs) { g_formulaDialogs = dialogs; }

COLORREF ChartLineColour() { return g_chartLineColour; }
void SetChartLineColour(COLORREF colour) { g_chartLineColour = colour; }

}  // namespace units
