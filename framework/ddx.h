// Dialog data exchange: DoDataExchange binds controls and members in one place; UpdateData(FALSE) fills the
// controls, UpdateData(TRUE) reads and checks them. A failed check tells the user (through FwMessageBox),
// puts the focus on the field and calls Fail; UpdateData then puts every member written in that pass back to
// its earlier value and returns FALSE.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "framework/datetime.h"
#include "framework/text.h"
#include "framework/wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_pDlgWnd(dlgWnd), m_bSaveAndValidate(saveAndValidate) {}

    // The control with this id, remembered as the field a failure refers to; throws (Fail) when missing.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Focuses the last prepared field and ends the exchange (a CUserException that UpdateData catches).
    [[noreturn]] void Fail();

    // Writes a member while saving, keeping its old value for a rollback after a failure.
    template <class T>
    void Store(T& member, const T& value)
    {
        T old = member;
        T* where = &member;
        m_undo.push_back([where, old] { *where = old; });
        member = value;
    }
    void RollBack();

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    UINT m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

private:
    std::vector<std::function<void()>> m_undo;
};

void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, DWORD& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the radio group that starts at `id` (-1 none).
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// Subclasses the dialog's control into `control` the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_DateTime(CDataExchange* dx, int id, CTime& value);

// Range checks: only while saving; a value outside [min, max] shows the range and fails.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue);
void DDV_MinMaxFloat(CDataExchange* dx, float value, float minValue, float maxValue);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minValue, double maxValue);
// While loading, limits the edit to `maxChars` bytes; while saving, a longer text fails.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
