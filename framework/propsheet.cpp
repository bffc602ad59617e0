// Property sheets: the system's sheet with our pages attached to their objects.
#include "framework/propsheet.h"

#include "framework/app.h"
#include "framework/controls.h"
#include "framework/resources.h"

FW_IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
FW_IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {
// The sheet whose window is being made: the sheet callback has no parameter of its own.
thread_local CPropertySheet* t_creatingSheet = nullptr;
}  // namespace

// ----- CPropertyPage -----

INT_PTR CALLBACK FwPropertyPageProc(HWND h, UINT message, WPARAM, LPARAM lParam)
{
    // Only the first message matters here. Once the window is subclassed, the page object handles
    // its own messages, and FALSE leaves the rest to the dialog's default handling.
    if (message != WM_INITDIALOG) return FALSE;
    // For a sheet's page, WM_INITDIALOG carries the address of the page structure, and DoModal
    // stored the object in that structure's lParam.
    auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lParam);
    auto* page = psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr;
    if (!page || !page->SubclassWindow(h)) return TRUE;
    // Stays set after the sheet closes, so a caller can still ask which pages were shown; the next
    // DoModal resets it.
    page->m_bOpened = TRUE;
    // The map's WM_INITDIALOG entry never sees this first message: the page was not attached yet.
    return page->OnInitDialog();
}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId)
{
    // Without an id the caption stays empty, and DoModal then lets the tab show the template's own
    // caption.
    if (captionId) m_strCaption.LoadString(captionId);
}

CPropertyPage::CPropertyPage(UINT templateId, const char* caption) : CDialog(templateId)
{
    m_strCaption = caption ? caption : "";
}

void CPropertyPage::SetModified(BOOL changed)
{
    // A page that has not been made yet has no window, so the call does nothing then.
    HWND sheet = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (sheet) ::SendMessageA(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows OnInitDialog, which has filled the controls already.
    if (!m_bFirstSetActive) UpdateData(FALSE);
    // DoModal sets the flag again, so each run of the sheet skips the refresh once per page.
    m_bFirstSetActive = FALSE;
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    // OnOK returns nothing and so cannot refuse. A page that must stop the sheet from closing has
    // to override OnApply or OnKillActive.
    OnOK();
    return TRUE;
}

// Closing is the sheet's business, so a page by itself ends nothing on OK or Cancel.
void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    switch (header->code) {
    case PSN_SETACTIVE: *result = OnSetActive() ? 0 : -1; break;
    // The sheet's question is the reverse of the method's: TRUE here means stay on the page, so
    // the answer is turned round. PSN_QUERYCANCEL works the same way.
    case PSN_KILLACTIVE: *result = OnKillActive() ? FALSE : TRUE; break;
    // A refusal keeps the sheet open and on the page that was current when the button was pressed.
    case PSN_APPLY: *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
    case PSN_RESET:
        OnReset();
        *result = 0;
        break;
    case PSN_QUERYCANCEL: *result = OnQueryCancel() ? FALSE : TRUE; break;
    default: return CDialog::OnNotify(wParam, lParam, result);
    }
    // The sheet reads the answer as the dialog's message result too.
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, *result);
    return TRUE;
}

// ----- CPropertySheet -----

int CALLBACK FwPropertySheetProc(HWND h, UINT message, LPARAM)
{
    if (message == PSCB_INITIALIZED && t_creatingSheet) {
        CPropertySheet* sheet = t_creatingSheet;
        // Cleared before OnSheetInitialized runs, so a further sheet opened from there can use the
        // variable for itself.
        t_creatingSheet = nullptr;
        if (sheet->SubclassWindow(h)) sheet->OnSheetInitialized();
    }
    return 0;
}

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : m_strCaption(caption ? caption : ""), m_pParentWnd(parent), m_nStartPage(startPage)
{
    m_psh.dwSize = sizeof m_psh;
    // Only a starting value: DoModal copies m_psh, so flags changed before that call take effect.
    m_psh.dwFlags = PSH_NOAPPLYNOW;
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT startPage)
    : CPropertySheet(nullptr, parent, startPage)
{
    m_strCaption.LoadString(captionId);
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page) return;
    // The sheet stores just the pointer, and the page must stay alive until DoModal has returned.
    // The order of the calls is the order of the tabs.
    page->m_pSheet = this;
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<size_t>(i)] == page) return i;
    }
    return -1;
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd) return static_cast<int>(m_nStartPage);
    HWND tab = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0));
    return tab ? static_cast<int>(::SendMessageA(tab, TCM_GETCURSEL, 0, 0)) : 0;
}

// Without a selected tab the index is -1, for which GetPage gives null.
CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        // Before the sheet runs there is no window to switch, so the choice becomes the start
        // page.
        m_nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}

void CPropertySheet::OnSheetInitialized() {}

INT_PTR CPropertySheet::DoModal()
{
    if (m_hWnd || m_pages.empty()) return -1;
    FwInitControls();
    std::vector<PROPSHEETPAGEA> pages;
    for (CPropertyPage* page : m_pages) {
        // Works on a copy: settings the caller made in m_psp carry over, while the fields assigned
        // below are replaced.
        PROPSHEETPAGEA psp = page->m_psp;
        psp.dwSize = sizeof psp;
        HINSTANCE module = nullptr;
        // One missing template fails the whole call before any window is made. The search also
        // tells which module holds the template, and the sheet must load it from there.
        if (!FwFindResource(page->m_lpszTemplateName, MAKEINTRESOURCEA(5) /* RT_DIALOG */, &module)) return -1;
        psp.hInstance = module;
        psp.pszTemplate = page->m_lpszTemplateName;
        psp.pfnDlgProc = FwPropertyPageProc;
        psp.lParam = reinterpret_cast<LPARAM>(page);
        if (!page->m_strCaption.IsEmpty()) {
            psp.dwFlags |= PSP_USETITLE;
            // Points into the page's own string, which must stay unchanged until PropertySheetA
            // has been called.
            psp.pszTitle = page->m_strCaption;
        }
        page->m_bOpened = FALSE;
        page->m_bFirstSetActive = TRUE;
        pages.push_back(psp);
    }

    // The owner is the given parent, else the main window. The loop below then climbs out of child
    // windows, since a modal sheet has to disable a top-level one.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = FwGetMainWnd();
        owner = main ? main->m_hWnd : nullptr;
    }
    while (owner && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);

    PROPSHEETHEADERA header = m_psh;
    header.dwSize = sizeof header;
    // The first added flag says that ppsp is an array of structures, not of handles. PSH_MODELESS
    // is removed because PropertySheetA would then return at once, with a window handle in place
    // of the user's answer.
    header.dwFlags = (m_psh.dwFlags | PSH_PROPSHEETPAGE | PSH_USECALLBACK) & ~static_cast<DWORD>(PSH_MODELESS);
    header.hwndParent = owner;
    header.hInstance = ::GetModuleHandleA(nullptr);
    header.pszCaption = m_strCaption;
    header.nPages = static_cast<UINT>(pages.size());
    // A start page past the end falls back to the first: 5 with three pages gives 0.
    header.nStartPage = m_nStartPage < pages.size() ? m_nStartPage : 0;
    header.ppsp = pages.data();
    header.pfnCallback = FwPropertySheetProc;

    t_creatingSheet = this;
    INT_PTR result = ::PropertySheetA(&header);
    // Normally the callback has cleared it already; this covers a sheet that failed before its
    // window was made.
    t_creatingSheet = nullptr;
    // The sheet window is gone; its object let go of it on the last message.
    if (m_hWnd) Detach();
    if (result < 0) return -1;
    return result > 0 ? IDOK : IDCANCEL;
}
