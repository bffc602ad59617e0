// CDialog: a window made from a dialog resource.
//
// DoModal runs the framework's own modal loop, so each message in the dialog passes the PreTranslateMessage
// walk (the control, the dialog, the dialog's owner and its parents, the application) before dialog
// navigation and dispatch, and idle processing goes on while the dialog is open. Create makes a modeless
// dialog; a template with WS_CHILD makes a child dialog (a form pane inside another window), whose OK and
// Cancel do not end it.
#pragma once

#include <windows.h>

#include "framework/wnd.h"

// Shows or hides, enables or disables one control of a dialog.
inline void ShowItem(HWND dialog, int id, bool show)
{
    ::ShowWindow(::GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}
inline void EnableItem(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

class CDialog : public CWnd {
    FW_DECLARE_DYNAMIC(CDialog)
    FW_DECLARE_MESSAGE_MAP()
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(const char* templateName, CWnd* parent = nullptr);

    // IDOK, IDCANCEL or EndDialog's value; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(const char* templateName, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL IsModal() const { return m_bModal; }
    BOOL IsChildDialog() const { return m_hWnd && (GetStyle() & WS_CHILD) != 0; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
    DWORD GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

    const char* m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    BOOL CreateFromTemplate(const char* templateName, HWND parent);
    // Runs until EndDialog; returns its value.
    int RunModalLoop();
    // The window that a modal dialog disables and returns to.
    HWND FindModalOwner() const;

    BOOL m_bModal = FALSE;
    bool m_bEnding = false;
    int m_nModalResult = -1;
};

// The framework's one dialog procedure. The dialog's messages reach the object through the window
// procedure; this answers the dialog manager's own calls.
INT_PTR CALLBACK FwDialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
