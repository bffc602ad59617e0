// Printing: the state of one print job (CPrintInfo) and the provider of printer device contexts.
//
// Every printer call of the class library goes through the provider: the system's printers and print
// dialogs by default; tests put in a provider that prints into bitmaps (there is no printer under Wine).
// The application keeps one set of printer defaults; pages print landscape unless the user chose otherwise
// in print setup.
#pragma once

#include <windows.h>

#include "framework/geometry.h"
#include "framework/text.h"

class CPrintInfo {
public:
    CPrintInfo() = default;
    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    // 0xFFFF while the page count is unknown: printing then stops after the first page unless the view's
    // OnPrepareDC keeps m_bContinuePrinting set.
    UINT GetMaxPage() const { return m_nMaxPage; }
    // The range the user chose (the whole document unless the dialog narrowed it).
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }

    BOOL m_bPreview = FALSE;          // rendering for the preview window, not a printer
    BOOL m_bDirect = FALSE;           // print without the print dialog
    BOOL m_bContinuePrinting = TRUE;  // cleared (by OnPrepareDC) to end the job
    UINT m_nCurPage = 1;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
    UINT m_nCopies = 1;
    BOOL m_bLandscape = TRUE;    // the orientation of this job
    CRect m_rectDraw;            // the printable page in logical units, set before each OnPrint
    CSize m_sizePage;            // the page in device units
    HDC m_hPrinterDC = nullptr;  // the job's device context (null in the preview)
    void* m_lpUserData = nullptr;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
};

class FwPrintProvider {
public:
    virtual ~FwPrintProvider() = default;
    // The device context of a job: with `ask` after the print dialog (range, copies), else for the default
    // printer. Null when the user cancelled or there is no printer (the user has been told).
    virtual HDC CreatePrinterDC(CPrintInfo* info, HWND owner, BOOL ask) = 0;
    virtual void DeletePrinterDC(HDC dc) = 0;
    // The printable page of `dc` in device units.
    virtual CSize GetPageSize(HDC dc) = 0;
    // As the system's StartDoc/StartPage/EndPage/EndDoc/AbortDoc: above 0 on success.
    virtual int StartDoc(HDC dc, const char* docName) = 0;
    virtual int StartPage(HDC dc) = 0;
    virtual int EndPage(HDC dc) = 0;
    virtual int EndDoc(HDC dc) = 0;
    virtual int AbortDoc(HDC dc) = 0;
    // The print setup dialog: printer and orientation; FALSE when cancelled.
    virtual BOOL PrintSetup(HWND owner) = 0;
};

// The provider in use; FwSetPrintProvider(nullptr) puts the system's back.
FwPrintProvider& FwGetPrintProvider();
void FwSetPrintProvider(FwPrintProvider* provider);

// The application's printer defaults.
struct FwPrintDefaults {
    BOOL landscape = TRUE;
    HGLOBAL hDevMode = nullptr;  // the system's printer settings, once a printer was chosen
    HGLOBAL hDevNames = nullptr;
};
FwPrintDefaults& FwGetPrintDefaults();
