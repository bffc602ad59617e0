// The condition dialog's parameter panel and usage box (see alert_param_panel.h).
#include <windows.h>

#include <commctrl.h>

#include "options/alert_param_panel.h"

#include <cmath>
#include <cstdio>

#include "libs/ZCalc/calc_interface.h"
#include "options/alert_page_controls.h"
#include "res/alert_pages_res.h"

namespace {

// Resting position of each spin, halfway along its range of 0 to 1000. OnSpin refuses every move,
// so the spin stays here and can report steps in both directions without reaching an end.
constexpr int kParamSpinMiddle = 500;

// Shows the value rounded to a whole number and padded to five places: 12 becomes "   12".
// EditNumber can read it back because strtod skips leading spaces.
void ShowValue(HWND panel, int p, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5.f", static_cast<double>(value));
    ::SetDlgItemTextA(panel, IDC_APAGE_PARAM_EDIT + p, text);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CAlertParamPanel, CDialog)
FW_END_MESSAGE_MAP()

bool CAlertParamPanel::CreateIn(CWnd* host, const RECT& area)
{
    if (!Create(IDD_APAGE_PARAMS, host))
        return false;
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, IDC_APAGE_PANEL);
    ::MoveWindow(m_hWnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    // Row p uses the base ids plus p, so the name, edit and spin ids must each run consecutively
    // in the resource.
    for (int p = 0; p < CALC_MAX_PARAMS; ++p) {
        ::SendDlgItemMessageA(m_hWnd, IDC_APAGE_PARAM_SPIN + p, UDM_SETBUDDY,
                              reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDC_APAGE_PARAM_EDIT + p)), 0);
        ::SendDlgItemMessageA(m_hWnd, IDC_APAGE_PARAM_SPIN + p, UDM_SETRANGE32, 0, 2 * kParamSpinMiddle);
        ::SendDlgItemMessageA(m_hWnd, IDC_APAGE_PARAM_SPIN + p, UDM_SETPOS32, 0, kParamSpinMiddle);
    }
    return true;
}

// SetIndicator calls this before showing anything, so that rows of an earlier formula with more
// parameters do not remain.
void CAlertParamPanel::HideParams()
{
    for (int p = 0; p < CALC_MAX_PARAMS; ++p)
        for (int id : {IDC_APAGE_PARAM_NAME + p, IDC_APAGE_PARAM_EDIT + p, IDC_APAGE_PARAM_SPIN + p})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_APAGE_NO_PARAMS), SW_HIDE);
}

int CAlertParamPanel::ShownParams() const
{
    if (!m_record)
        return 0;
    // Capped at the number of rows the panel has, which also bounds the array in ApplyParams.
    return m_record->paramCount < CALC_MAX_PARAMS ? m_record->paramCount : CALC_MAX_PARAMS;
}

void CAlertParamPanel::SetIndicator(CalcInterface* calc, int kind, int number, int periodSlot)
{
    // A period slot out of range falls back to 5, the slot the panel starts with.
    m_slot = periodSlot >= 0 && periodSlot < CALC_PERIOD_COUNT ? periodSlot : 5;
    // The pointer leads into the engine's record, which ApplyParams and OnSpin change in place. No
    // engine or a negative number leaves the panel without a record.
    m_record = calc && number >= 0 ? calc->GetIndexInfo(static_cast<uint8_t>(kind), number) : nullptr;
    HideParams();
    if (!m_record)
        return;
    const int shown = ShownParams();
    if (shown == 0) {
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_APAGE_NO_PARAMS), SW_SHOW);
        return;
    }
    for (int p = 0; p < shown; ++p) {
        const INDEXPARAM& param = m_record->params[p];
        const std::string name(param.name, strnlen(param.name, sizeof param.name));
        ::SetDlgItemTextA(m_hWnd, IDC_APAGE_PARAM_NAME + p, (name + ":").c_str());
        ShowValue(m_hWnd, p, param.value[m_slot]);
        for (int id : {IDC_APAGE_PARAM_NAME + p, IDC_APAGE_PARAM_EDIT + p, IDC_APAGE_PARAM_SPIN + p})
            ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_SHOW);
    }
}

bool CAlertParamPanel::ApplyParams(float* out)
{
    if (!m_record)
        return false;
    // Places past the shown parameters stay 0, so `out` never receives leftover values.
    float values[CALC_MAX_PARAMS] = {};
    const int shown = ShownParams();
    for (int p = 0; p < shown; ++p) {
        INDEXPARAM& param = m_record->params[p];
        double v = EditNumber(m_hWnd, IDC_APAGE_PARAM_EDIT + p);
        // NaN needs its own test because it compares false with both limits, and strtod accepts
        // the text "nan". With a range of 1 to 100, 0 becomes 1, 250 becomes 100 and NaN becomes
        // 1.
        if (std::isnan(v) || v < param.minValue)
            v = param.minValue;
        if (v > param.maxValue)
            v = param.maxValue;
        param.value[m_slot] = static_cast<float>(v);
        // Read back from the record, so the caller gets exactly the float that was stored.
        values[p] = param.value[m_slot];
        ShowValue(m_hWnd, p, values[p]);
    }
    // `out` must have room for CALC_MAX_PARAMS floats, however few parameters are shown.
    if (out)
        for (int p = 0; p < CALC_MAX_PARAMS; ++p)
            out[p] = values[p];
    return true;
}

BOOL CAlertParamPanel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only the parameter spins' steps are taken here; other notifications go on to the base class.
    if (header && header->code == UDN_DELTAPOS && header->idFrom >= IDC_APAGE_PARAM_SPIN &&
        header->idFrom < IDC_APAGE_PARAM_SPIN + CALC_MAX_PARAMS) {
        OnSpin(static_cast<UINT>(header->idFrom), const_cast<NMHDR*>(header), result);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// The result of 1 tells the up-down control not to move, and it is set before the early return so
// that this holds without a record too. The step is applied to the number in the edit instead.
void CAlertParamPanel::OnSpin(UINT id, NMHDR* header, LRESULT* result)
{
    *result = 1;
    const int p = static_cast<int>(id) - IDC_APAGE_PARAM_SPIN;
    if (!m_record || p >= ShownParams())
        return;
    // With a range of 1 to 250, a step up from 250 gives 251 and wraps to 1, and a step down from
    // 1 gives 0 and wraps to 250. An edit holding 12.7 is cut to 12 first, so a step up gives 13.
    INDEXPARAM& param = m_record->params[p];
    const NMUPDOWN* change = reinterpret_cast<const NMUPDOWN*>(header);
    // Whole steps; past an end the value wraps to the other end.
    double v = std::trunc(EditNumber(m_hWnd, IDC_APAGE_PARAM_EDIT + p)) + change->iDelta;
    if (v > param.maxValue)
        v = param.minValue;
    else if (v < param.minValue)
        v = param.maxValue;
    // The step reaches the engine's record at once, without waiting for ApplyParams.
    param.value[m_slot] = static_cast<float>(v);
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(v)));
    ::SetDlgItemTextA(m_hWnd, IDC_APAGE_PARAM_EDIT + p, text);
}

CAlertUsageDlg::CAlertUsageDlg(CWnd* parent, const char* name, const char* usage)
    : CDialog(IDD_APAGE_USAGE, parent)
{
    // A null name leaves the brackets empty.
    m_caption = std::string("[") + (name ? name : "") + "]指标用法";
    // Null and empty usage text both show the "no usage notes" line.
    m_text = usage && *usage ? usage : "无用法注释";
}

BOOL CAlertUsageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, m_caption.c_str());
    ::SetDlgItemTextA(m_hWnd, IDC_APAGE_USAGE_TEXT, m_text.c_str());
    return TRUE;
}
