// CPropertySheet and CPropertyPage on the system's property sheet.
//
// The sheet runs modal (DoModal); by default it has no Apply button. Pages are dialogs from the program's
// resource scripts, made by the sheet when first shown. On OK the system tells every page that was made
// (opened at least once) to apply: each such page's OnOK runs; pages never opened are left alone.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "framework/dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
    FW_DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    CPropertyPage(UINT templateId, const char* caption);

    // A title for the page's tab in place of the template's caption.
    void SetTitle(const char* title) { m_strCaption = title ? title : ""; }
    void SetModified(BOOL changed = TRUE);
    CPropertySheet* GetSheet() const { return m_pSheet; }
    BOOL IsOpened() const { return m_bOpened; }

    // The page becomes the current one; FALSE refuses it.
    virtual BOOL OnSetActive();
    // The page is left (or OK is pressed while it is current); FALSE keeps it (default: UpdateData).
    virtual BOOL OnKillActive();
    // OK or Apply: default OnOK, TRUE.
    virtual BOOL OnApply();
    // Called for every opened page on OK; the page keeps what the user set.
    void OnOK() override;
    void OnCancel() override;
    virtual void OnReset();
    virtual BOOL OnQueryCancel();

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    PROPSHEETPAGEA m_psp = {};
    CString m_strCaption;

protected:
    friend class CPropertySheet;
    friend INT_PTR CALLBACK FwPropertyPageProc(HWND, UINT, WPARAM, LPARAM);
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bOpened = FALSE;
    BOOL m_bFirstSetActive = TRUE;
};

class CPropertySheet : public CWnd {
    FW_DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(const char* caption = nullptr, CWnd* parent = nullptr, UINT startPage = 0);
    CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT startPage = 0);

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    // While the sheet runs: the index of the current page; before, the start page.
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    BOOL SetActivePage(int index);
    void SetTitle(const char* title) { m_strCaption = title ? title : ""; }
    BOOL PressButton(int button) { return PostMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

    // IDOK after OK, IDCANCEL after Cancel or closing, -1 when the sheet could not be made.
    virtual INT_PTR DoModal();
    // Called once the sheet's window exists, before it is shown.
    virtual void OnSheetInitialized();

    PROPSHEETHEADERA m_psh = {};
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nStartPage = 0;

protected:
    friend int CALLBACK FwPropertySheetProc(HWND, UINT, LPARAM);
    std::vector<CPropertyPage*> m_pages;
};
