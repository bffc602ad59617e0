/*
 * Moves values between dialog controls and class members, in the direction set by
 * m_bSaveAndValidate. UpdateData creates a CDataExchange and hands it to DoDataExchange, where the
 * DDX_ functions prepare a control and then either fill it or pass its value to Store. Fail
 * focuses the last prepared field, so a DDV_ check belongs directly after the DDX_ call for its
 * field. A failure travels as an exception to UpdateData, which undoes the stored values.
 */
#include "framework/ddx.h"

#include <commctrl.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "framework/seams.h"

// ----- CDataExchange and UpdateData -----

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    // m_idLastControl still names the previous field here, so going through Fail would focus a
    // control that has nothing to do with the error.
    if (!control) {
        FwMessageBox(m_pDlgWnd->m_hWnd, "对话框缺少控件。", nullptr, MB_OK | MB_ICONSTOP);
        FwThrowUserException();
    }
    m_idLastControl = static_cast<UINT>(id);
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    // PrepareCtrl clears the edit flag, so the flag can only be set after this call.
    HWND control = PrepareCtrl(id);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // Focus moves only while saving; a failure during loading just ends the pass.
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, static_cast<int>(m_idLastControl));
        if (control) {
            ::SetFocus(control);
            // The range 0 to -1 selects the whole text, so that typing replaces the rejected
            // entry.
            if (m_bEditLastControl) ::SendMessageA(control, EM_SETSEL, 0, -1);
        }
    }
    FwThrowUserException();
}

void CDataExchange::RollBack()
{
    // Newest first, so that a member stored twice gets its oldest value back: after 1, 2, 3 the
    // undo steps write 2 and then 1.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) (*it)();
    m_undo.clear();
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    // The exchange lives for one pass only; its undo list holds raw pointers to the members
    // written.
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        // Only a CUserException leads to the rollback and FALSE; other exceptions pass through to
        // the caller.
        dx.RollBack();
        return FALSE;
    }
    return TRUE;
}

// The base version binds nothing, so UpdateData succeeds without touching a control.
void CWnd::DoDataExchange(CDataExchange*) {}

// ----- text fields -----

namespace {

CString ControlText(HWND control)
{
    // Borrows the handle in a temporary CWnd to reuse GetWindowText. The handle is cleared before
    // the temporary goes out of scope, because the control is not its to own.
    CWnd temp(control);
    CString text = temp.GetWindowText();
    temp.m_hWnd = nullptr;
    return text;
}

void SetControlText(HWND control, const char* text)
{
    // Setting an unchanged text would move the caret and flicker.
    if (ControlText(control) != text) ::SetWindowTextA(control, text);
}

[[noreturn]] void FailWith(CDataExchange* dx, const char* message)
{
    // The message box closes before Fail sets the focus, so the focus ends up on the field.
    FwMessageBox(dx->m_pDlgWnd->m_hWnd, message, nullptr, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

// Accepts only text that is a whole decimal number after trimming: "12a" stops at the "a" and
// fails, and so does empty text.
bool ParseLongLong(const CString& text, long long& out)
{
    CString t(text);
    t.Trim();
    if (t.IsEmpty()) return false;
    // strtoll reports overflow through errno but does not reset it on success, so a stale value
    // would reject good input.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(t.GetString(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ParseUnsigned(const CString& text, unsigned long long& out)
{
    CString t(text);
    t.Trim();
    // strtoull accepts a minus sign and wraps the result, turning "-1" into the largest value, so
    // the sign is refused beforehand.
    if (t.IsEmpty() || t[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(t.GetString(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool ParseDouble(const CString& text, double& out)
{
    CString t(text);
    t.Trim();
    if (t.IsEmpty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(t.GetString(), &end);
    // strtod also reads "inf" and "nan"; isfinite keeps them out of the members.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Shared body for the signed integer overloads. Working in long long lets a value too large for T
// be seen and refused before the cast.
template <class T>
void TextSigned(CDataExchange* dx, int id, T& value, long long minV, long long maxV)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString s;
        s.Format("%lld", static_cast<long long>(value));
        SetControlText(control, s);
        return;
    }
    long long parsed = 0;
    // With int limits, 3000000000 parses but exceeds 2147483647 and fails here. FailWith does not
    // return, so Store sees only values in range.
    if (!ParseLongLong(ControlText(control), parsed) || parsed < minV || parsed > maxV)
        FailWith(dx, "请输入一个整数。");
    dx->Store(value, static_cast<T>(parsed));
}

template <class T>
void TextUnsigned(CDataExchange* dx, int id, T& value, unsigned long long maxV)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString s;
        s.Format("%llu", static_cast<unsigned long long>(value));
        SetControlText(control, s);
        return;
    }
    unsigned long long parsed = 0;
    // Zero passes this test; only a minus sign, bad text or a value above maxV is refused.
    if (!ParseUnsigned(ControlText(control), parsed) || parsed > maxV) FailWith(dx, "请输入一个正整数。");
    dx->Store(value, static_cast<T>(parsed));
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) { TextSigned(dx, id, value, INT_MIN, INT_MAX); }
void DDX_Text(CDataExchange* dx, int id, long& value) { TextSigned(dx, id, value, LONG_MIN, LONG_MAX); }
void DDX_Text(CDataExchange* dx, int id, UINT& value) { TextUnsigned(dx, id, value, UINT_MAX); }
void DDX_Text(CDataExchange* dx, int id, DWORD& value) { TextUnsigned(dx, id, value, ULONG_MAX); }

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString s;
        // Fifteen significant digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        s.Format("%.15g", value);
        SetControlText(control, s);
        return;
    }
    double parsed = 0;
    if (!ParseDouble(ControlText(control), parsed)) FailWith(dx, "请输入一个数字。");
    dx->Store(value, parsed);
}

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        CString s;
        // Seven digits suit the precision of a float; more would show digits from its binary
        // rounding.
        s.Format("%.7g", static_cast<double>(value));
        SetControlText(control, s);
        return;
    }
    double parsed = 0;
    // The bound lies just under the largest float, about 3.4028e38, so the cast below stays in
    // range.
    if (!ParseDouble(ControlText(control), parsed) || std::fabs(parsed) > 3.4e38) FailWith(dx, "请输入一个数字。");
    dx->Store(value, static_cast<float>(parsed));
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareEditCtrl(id);
    if (!dx->m_bSaveAndValidate)
        SetControlText(control, value);
    else
        dx->Store(value, ControlText(control));
}

// ----- buttons, lists and controls -----

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    HWND control = dx->PrepareCtrl(id);
    // The check state is 0 (clear), 1 (checked) or 2 (indeterminate); when loading, a member
    // outside that range shows as clear.
    if (dx->m_bSaveAndValidate)
        dx->Store(value, static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0)));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value), 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    // `id` must name the first button of the group, because the walk goes forward only, in sibling
    // order.
    HWND first = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        int checked = -1;
        int index = 0;
        for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
            // The next control with WS_GROUP starts another group. The first one is exempt because
            // it normally carries that style itself.
            if (h != first && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP)) break;
            // WM_GETDLGCODE tells radio buttons from other controls. The index advances past those
            // others too, so a label between two buttons takes up a number; loading counts the
            // same way.
            if ((::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && ::SendMessageA(h, BM_GETCHECK, 0, 0)) {
                checked = index;
                break;
            }
        }
        dx->Store(value, checked);
    } else {
        int index = 0;
        for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
            if (h != first && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_GROUP)) break;
            // Buttons that do not match are cleared explicitly, since BM_SETCHECK leaves the rest
            // of the group alone. A value of -1 matches none and clears them all.
            if (::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                ::SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// No selection reads as CB_ERR, which is -1, and loading -1 clears the selection, so "none"
// survives both directions.
void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        dx->Store(index, static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0)));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Uses -1 for no selection as DDX_CBIndex does; the messages are those of a single-selection list
// box.
void DDX_LBIndex(CDataExchange* dx, int id, int& index)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        dx->Store(index, static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0)));
    else
        ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value)
{
    HWND control = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        // CB_SELECTSTRING, used when loading, searches from the top for an item that begins with
        // the text. If there is none, the text goes into the control's own text instead.
        dx->Store(value, ControlText(control));
    } else if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(value.GetString())) == CB_ERR) {
        SetControlText(control, value);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // An attached control is left alone, so repeated UpdateData calls in either direction do not
    // subclass it twice. Returning before PrepareCtrl also keeps the previous field as the one
    // Fail refers to.
    if (control.m_hWnd) return;
    HWND h = dx->PrepareCtrl(id);
    if (!control.SubclassWindow(h)) {
        FwMessageBox(dx->m_pDlgWnd->m_hWnd, "控件已被占用。", nullptr, MB_OK | MB_ICONSTOP);
        FwThrowUserException();
    }
}

void DDX_DateTime(CDataExchange* dx, int id, CTime& value)
{
    HWND control = dx->PrepareCtrl(id);
    SYSTEMTIME st = {};
    if (dx->m_bSaveAndValidate) {
        // A picker set to "no date" returns GDT_NONE, and the member then keeps its value.
        if (::SendMessageA(control, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            dx->Store(value, CTime(st));
    } else if (value.GetAsSystemTime(st)) {
        ::SendMessageA(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
}

// ----- checks -----

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue)
{
    DDV_MinMaxLong(dx, value, minValue, maxValue);
}

void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue)
{
    // Both limits are inclusive. Loading skips the check, so a member that is already out of range
    // can still be displayed.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString message;
    message.Format("请输入一个介于 %ld 和 %ld 之间的整数。", minValue, maxValue);
    FailWith(dx, message);
}

void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue)
{
    DDV_MinMaxDWord(dx, value, minValue, maxValue);
}

void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue)
{
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString message;
    message.Format("请输入一个介于 %lu 和 %lu 之间的整数。", minValue, maxValue);
    FailWith(dx, message);
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue)
{
    // A NaN fails both comparisons and is therefore refused while saving.
    if (!dx->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString message;
    message.Format("请输入一个介于 %g 和 %g 之间的数字。", minValue, maxValue);
    FailWith(dx, message);
}

void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue)
{
    DDV_MinMaxDouble(dx, value, minValue, maxValue);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (!dx->m_bSaveAndValidate) {
        // Needs the DDX_Text call for the field just before it: PrepareEditCtrl sets this flag,
        // while a control prepared by PrepareCtrl gets no limit.
        if (dx->m_idLastControl && dx->m_bEditLastControl)
            ::SendDlgItemMessageA(dx->m_pDlgWnd->m_hWnd, static_cast<int>(dx->m_idLastControl), EM_LIMITTEXT,
                                  static_cast<WPARAM>(maxChars), 0);
        return;
    }
    // Still needed despite the edit limit, because EM_LIMITTEXT restricts typing but not text set
    // by the program.
    if (value.GetLength() <= maxChars) return;
    CString message;
    message.Format("最多只能输入 %d 个字符。", maxChars);
    FailWith(dx, message);
}
