// Printing and print preview of views.
#include "framework/view.h"

#include "framework/app.h"
#include "framework/document.h"
#include "framework/printpreview.h"
#include "framework/seams.h"

// Prints a view or opens its preview. OnFilePrint fills one CPrintInfo, OnPreparePrinting obtains
// the printer DC for it, and PrintPages runs the page loop between OnBeginPrinting and
// OnEndPrinting. Unless a view does otherwise, a page is painted by the same OnDraw as the screen.
// The CPrintInfo carries the DC, the page range and m_bContinuePrinting, the flag through which
// OnPrepareDC ends the loop.
BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewWnd*) { OnEndPrinting(dc, info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    info->m_bLandscape = FwGetPrintDefaults().landscape;
    // A preview stops here with success and without a printer DC.
    if (info->m_bPreview) return TRUE;
    CWnd* top = GetTopLevelParent();
    HDC dc = FwGetPrintProvider().CreatePrinterDC(info, top ? top->m_hWnd : nullptr, !info->m_bDirect);
    if (!dc) return FALSE;
    info->m_hPrinterDC = dc;
    return TRUE;
}

BOOL CView::PrintPages(CPrintInfo* info)
{
    FwPrintProvider& provider = FwGetPrintProvider();
    HDC hdc = info->m_hPrinterDC;
    if (!hdc) return FALSE;
    CString docName = m_pDocument ? m_pDocument->GetTitle() : CString();
    if (docName.IsEmpty()) {
        CWnd* top = GetTopLevelParent();
        if (top) docName = top->GetWindowText();
    }
    if (provider.StartDoc(hdc, docName) <= 0) {
        FwMessageBox(m_hWnd, "无法开始打印。", nullptr, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CDC dc;
    dc.Attach(hdc);
    info->m_sizePage = provider.GetPageSize(hdc);
    OnBeginPrinting(&dc, info);

    bool failed = false;
    // Read once, after OnBeginPrinting, so a page range set there still counts, while a change
    // made during the loop does not.
    UINT last = info->GetToPage();
    for (UINT page = info->GetFromPage(); page <= last && info->m_bContinuePrinting; ++page) {
        info->m_nCurPage = page;
        int saved = ::SaveDC(hdc);
        OnPrepareDC(&dc, info);
        // Tested before StartPage, so that ending the job here leaves no blank sheet. With an
        // unknown page count, page 1 prints, and page 2 clears the flag and leaves at this point.
        if (!info->m_bContinuePrinting) {
            ::RestoreDC(hdc, saved);
            break;
        }
        if (provider.StartPage(hdc) <= 0) {
            ::RestoreDC(hdc, saved);
            failed = true;
            break;
        }
        // The rectangle starts in device units and is converted after OnPrepareDC, so it matches
        // the mapping OnPrint draws with.
        info->m_rectDraw.SetRect(0, 0, info->m_sizePage.cx, info->m_sizePage.cy);
        ::DPtoLP(hdc, reinterpret_cast<POINT*>(&info->m_rectDraw), 2);
        OnPrint(&dc, info);
        ::RestoreDC(hdc, saved);
        if (provider.EndPage(hdc) <= 0) {
            failed = true;
            break;
        }
        if (page == 0xFFFF) break;
    }
    OnEndPrinting(&dc, info);
    // Stopping through m_bContinuePrinting is not a failure: the pages done so far are still
    // printed.
    if (failed) {
        provider.AbortDoc(hdc);
    } else {
        provider.EndDoc(hdc);
    }
    dc.Detach();
    return !failed;
}

void CView::OnPrepareDC(CDC*, CPrintInfo* info)
{
    // With an unknown page count one page is printed, unless the view's own preparation says otherwise.
    if (info && info->GetMaxPage() == 0xFFFF) info->m_bContinuePrinting = info->m_nCurPage == 1;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG* current = GetCurrentMessage();
    info.m_bDirect = current && current->message == WM_COMMAND && LOWORD(current->wParam) == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&info)) {
        // A DC may exist although preparation returned FALSE, and it must still be released.
        if (info.m_hPrinterDC) FwGetPrintProvider().DeletePrinterDC(info.m_hPrinterDC);
        return;
    }
    if (!info.m_hPrinterDC && !DoPreparePrinting(&info)) return;
    PrintPages(&info);
    FwGetPrintProvider().DeletePrinterDC(info.m_hPrinterDC);
}

void CView::OnFilePrintPreview()
{
    if (m_pPreview) {
        m_pPreview->ActivatePreview();
        return;
    }
    auto* preview = new CPreviewWnd;
    if (!preview->Open(this)) {
        // The preview deletes itself when it cannot open.
        FwMessageBox(m_hWnd, "无法打开打印预览。", nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}
