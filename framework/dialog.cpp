/*
 * Creates dialogs from resource templates and runs them either modeless or modal. Modal dialogs
 * are also created as ordinary windows: DoModal disables the owner, pumps messages in RunModalLoop
 * until EndDialog raises m_bEnding, then enables the owner and destroys the window. Creation leads
 * to OnInitDialog, which loads the controls, and OnOK saves them back before closing. The modal
 * state has to be set before creation, because a handler may end the dialog while it is still
 * being created.
 */
#include "framework/dialog.h"

#include "framework/app.h"
#include "framework/resources.h"
#include "framework/controls.h"
#include "framework/threadstate.h"

FW_IMPLEMENT_DYNAMIC(CDialog, CWnd)

FW_BEGIN_MESSAGE_MAP(CDialog, CWnd)
    FW_ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    FW_ON_COMMAND(IDOK, OnOK)
    FW_ON_COMMAND(IDCANCEL, OnCancel)
FW_END_MESSAGE_MAP()

HWND FwCreateDialogFor(CWnd* wnd, HINSTANCE module, const DLGTEMPLATE* templ, HWND parent, DLGPROC proc);

INT_PTR CALLBACK FwDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    // WM_INITDIALOG reaches here only when no object took it; let the dialog manager set the focus.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent)
{}

CDialog::CDialog(const char* templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

BOOL CDialog::CreateFromTemplate(const char* templateName, HWND parent)
{
    FwInitControls();
    HINSTANCE module = nullptr;
    HRSRC res = FwFindResource(templateName, MAKEINTRESOURCEA(5) /* RT_DIALOG */, &module);
    if (!res) return FALSE;
    HGLOBAL loaded = ::LoadResource(module, res);
    auto* templ = loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
    if (!templ) return FALSE;
    HWND h = FwCreateDialogFor(this, module, templ, parent, FwDialogProc);
    if (!h) {
        // Creation can fail after the handle was attached. Left in place, it would make later
        // Create and DoModal calls refuse to run.
        if (m_hWnd) Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDHelp = templateId;
    return Create(MAKEINTRESOURCEA(templateId), parent);
}

BOOL CDialog::Create(const char* templateName, CWnd* parent)
{
    // One object drives one window at a time; a second Create fails while the first window exists.
    if (m_hWnd) return FALSE;
    m_lpszTemplateName = templateName;
    m_pParentWnd = parent;
    m_bModal = FALSE;
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = FwGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    return CreateFromTemplate(templateName, owner);
}

// Picks the parent's window, then the main window, and returns null if neither exists, in which
// case DoModal disables nothing.
HWND CDialog::FindModalOwner() const
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = FwGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    // A modal dialog belongs to a top-level window, never to a child.
    while (owner && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    return owner;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd || !m_lpszTemplateName) return -1;
    HWND owner = FindModalOwner();
    // Remembered so that an owner that was already disabled, for example by another modal dialog,
    // stays disabled afterwards.
    bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
    if (ownerWasEnabled) ::EnableWindow(owner, FALSE);

    m_bModal = TRUE;
    m_bEnding = false;
    // Stays -1 unless EndDialog runs, so a failed creation also returns -1.
    m_nModalResult = -1;
    if (CreateFromTemplate(m_lpszTemplateName, owner)) {
        // OnInitDialog may already have called EndDialog; the dialog then closes without being
        // shown here or entering the loop.
        if (!m_bEnding) {
            if (!(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOWNORMAL);
            RunModalLoop();
        }
    }
    // Enable the owner before the dialog goes, so that the activation returns to it.
    if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
    // The handle may already be gone if the window was destroyed during the loop. Otherwise the
    // window is hidden and the owner activated before it is destroyed.
    if (m_hWnd) {
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
        DestroyWindow();
    }
    m_bModal = FALSE;
    return m_nModalResult;
}

int CDialog::RunModalLoop()
{
    CWinThread* thread = FwGetThread();
    CWinThread fallback;
    if (!thread) {
        // Dialogs shown before any application object exists still need a loop.
        fallback.m_bAutoDelete = FALSE;
        thread = &fallback;
    }
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    LONG idleCount = 0;
    bool idle = true;
    MSG peek;
    while (!m_bEnding) {
        // While the queue is empty, OnIdle gets 0, 1, 2 and so on until it returns false. The
        // owner hears WM_ENTERIDLE only at count 0, once per idle period.
        while (idle && !m_bEnding && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (idleCount == 0 && owner)
                ::SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if (!thread->OnIdle(idleCount++)) idle = false;
        }
        // Idle work can end the dialog; without this test the loop would go on to wait for another
        // message.
        if (m_bEnding) break;
        if (!thread->PumpMessage()) {
            // WM_QUIT ends the dialog and goes on to the outer loop.
            ::PostQuitMessage(static_cast<int>(thread->m_msgCur.wParam));
            break;
        }
        // Only messages that IsIdleMessage accepts start a new round of idle work from count 0.
        if (thread->IsIdleMessage(&thread->m_msgCur)) {
            idle = true;
            idleCount = 0;
        }
        // A handled message may have destroyed the window without EndDialog; no later message
        // would then end the loop.
        if (!m_hWnd || !::IsWindow(m_hWnd)) break;
    }
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    // Stored first, because DoModal returns this value once the loop has ended.
    m_nModalResult = result;
    if (m_bModal) {
        // Only a flag is raised here. The window lives on until DoModal destroys it, so the
        // calling handler can still use its controls.
        m_bEnding = true;
        // Wake the modal loop should it be waiting for a message.
        if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd && !IsChildDialog()) {
        ::EndDialog(m_hWnd, result);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// The result answers WM_INITDIALOG: TRUE lets the dialog manager set the initial focus, so an
// override that sets the focus itself returns FALSE.
BOOL CDialog::OnInitDialog()
{
    // This first load pass is also where DDX_Control attaches its members, so an override can use
    // them only after this call.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (IsChildDialog()) return;
    // On a failed check the dialog stays open, with the members rolled back and the focus on the
    // field.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // Closes without UpdateData, so edits left in the controls do not reach the members.
    if (IsChildDialog()) return;
    EndDialog(IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    // WM_NEXTDLGCTL, unlike a bare SetFocus, also keeps the default button's border right. TRUE
    // marks the first argument as a window handle.
    if (control && control->m_hWnd)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}
