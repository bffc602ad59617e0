// The program's dialogs of the K-line unit's indicator commands (see fxt_formula_dialogs.h).
#include "units/kline/fxt_formula_dialogs.h"

#include <commdlg.h>

#include "analysis/index_param_dlg.h"
#include "analysis/index_select_dlg.h"
#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"

namespace units {

namespace {

class ProgramFormulaDialogs : public IFxtFormulaDialogs {
public:
    // The formula chooser: the tree of every indicator in indicator mode, else the flat list of the kind (the
    // main-chart indicators, the trading systems or the coloured K-lines). In indicator mode the parameters
    // set in it are the chosen period's, the others stay as the formula has them.
    bool ChooseIndex(HWND parent, const IndexChooserRequest& request, IndexChoice* choice) override
    {
        CIndexSelectDlg dialog(CWnd::FromHandle(parent));
        dialog.SetInitial(request.kind, request.period, request.preselect, request.indicatorMode ? 0 : 1);
        if (dialog.DoModal() != IDOK || dialog.m_number < 0) return false;
        choice->formula = dialog.m_number;
        choice->special = dialog.m_special;
        CalcInterface* calc = GetCalcInterface();
        const tag_INDEXINFO* record = calc != nullptr && !dialog.m_special
                                          ? calc->GetIndexInfo(static_cast<uint8_t>(request.kind), dialog.m_number)
                                          : nullptr;
        for (int p = 0; p < CALC_MAX_PARAMS; ++p) {
            for (int period = 0; record != nullptr && period < CALC_PERIOD_COUNT; ++period)
                choice->params[p][period] = record->params[p].value[period];
            if (request.period >= 0 && request.period < CALC_PERIOD_COUNT)
                choice->params[p][request.period] = dialog.m_values[p];
        }
        return true;
    }
    void EditParams(HWND parent, int kind, int formula, int period) override
    {
        CIndexParamDlg dialog(CWnd::FromHandle(parent));
        dialog.SetIndex(kind, formula, period, CWnd::FromHandle(parent));
        dialog.DoModal();
    }
    void ShowUsage(HWND parent, int kind, const char* name) override
    {
        CIndexUsageDlg dialog(CWnd::FromHandle(parent));
        dialog.SetIndex(kind, name);
        dialog.DoModal();
    }
    // The engine's editor asks for the password before it shows a guarded formula.
    bool AskPassword(HWND, const char*, const char*) override { return true; }
    int EditFormula(int kind, int formula, int period) override
    {
        CalcInterface* calc = GetCalcInterface();
        return calc != nullptr ? calc->PopupDlg(kind, formula, static_cast<int16_t>(period)) : 0;
    }
    bool ChooseColour(HWND parent, COLORREF* colour) override
    {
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

COLORREF g_chartLineColour = RGB(255, 255, 0);

}  // namespace

IFxtFormulaDialogs& DefaultFormulaDialogs()
{
    static ProgramFormulaDialogs dialogs;
    return dialogs;
}

COLORREF ChartLineColour() { return g_chartLineColour; }
void SetChartLineColour(COLORREF colour) { g_chartLineColour = colour; }

}  // namespace units
