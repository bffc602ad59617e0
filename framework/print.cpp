// The system's print provider and the application's printer defaults.
#include "framework/print.h"

#include <commdlg.h>

#include "framework/app.h"
#include "framework/seams.h"
#include "framework/wnd.h"

namespace {

// One set of settings serves print setup, the print dialog and direct printing. PrintDlgA may free
// the two memory blocks and put others in their place, so after a dialog both handles must be
// stored back here.
FwPrintDefaults g_defaults;

void ReportNoPrinter(HWND owner)
{
    FwMessageBox(owner, "没有可用的打印机。请先安装打印机。", nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// Reads the default printer's settings once; FALSE when the system has no printer.
bool EnsureDefaults(HWND owner)
{
    // The device names mark the settings as read. After a failed read the handle is still null, so
    // the next call asks the system again and notices a printer installed meanwhile.
    if (g_defaults.hDevNames) return true;
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    // Fetches the default printer without showing a dialog. Both handles must be null on entry,
    // which the zeroed structure provides.
    pd.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlgA(&pd)) return false;
    g_defaults.hDevMode = pd.hDevMode;
    g_defaults.hDevNames = pd.hDevNames;
    return true;
}

void ApplyOrientation(HGLOBAL devMode, BOOL landscape)
{
    if (!devMode) return;
    auto* dm = static_cast<DEVMODEA*>(::GlobalLock(devMode));
    if (!dm) return;
    // The driver takes notice only of members whose bit is set in dmFields; without this one the
    // new orientation could be ignored.
    dm->dmFields |= DM_ORIENTATION;
    dm->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    ::GlobalUnlock(devMode);
}

void ReadOrientation(HGLOBAL devMode)
{
    if (!devMode) return;
    auto* dm = static_cast<DEVMODEA*>(::GlobalLock(devMode));
    if (!dm) return;
    // When the settings do not state an orientation, the remembered one stays as it was.
    if (dm->dmFields & DM_ORIENTATION) g_defaults.landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    ::GlobalUnlock(devMode);
}

class SystemPrintProvider : public FwPrintProvider {
public:
    HDC CreatePrinterDC(CPrintInfo* info, HWND owner, BOOL ask) override
    {
        if (!EnsureDefaults(owner)) {
            ReportNoPrinter(owner);
            return nullptr;
        }
        // The job's own orientation is written into the shared settings, so both the direct path
        // and the dialog below start from it.
        ApplyOrientation(g_defaults.hDevMode, info->m_bLandscape);
        if (!ask) {
            auto* names = static_cast<DEVNAMES*>(::GlobalLock(g_defaults.hDevNames));
            auto* dm = static_cast<DEVMODEA*>(g_defaults.hDevMode ? ::GlobalLock(g_defaults.hDevMode) : nullptr);
            HDC dc = nullptr;
            if (names) {
                const char* base = reinterpret_cast<const char*>(names);
                // DEVNAMES stores its strings as offsets from its own start, hence the base
                // pointer. A null dm makes the driver use its own settings.
                dc = ::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, nullptr, dm);
            }
            // Unlocked only now, because CreateDCA was reading strings and settings straight out
            // of these blocks.
            if (dm) ::GlobalUnlock(g_defaults.hDevMode);
            if (names) ::GlobalUnlock(g_defaults.hDevNames);
            if (!dc) ReportNoPrinter(owner);
            return dc;
        }
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = owner;
        pd.hDevMode = g_defaults.hDevMode;
        pd.hDevNames = g_defaults.hDevNames;
        pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION;
        UINT minPage = info->GetMinPage(), maxPage = info->GetMaxPage();
        pd.nMinPage = static_cast<WORD>(minPage);
        pd.nMaxPage = static_cast<WORD>(maxPage);
        pd.nFromPage = static_cast<WORD>(minPage);
        pd.nToPage = static_cast<WORD>(maxPage);
        // An unknown page count (0xFFFF) or an empty range turns off the page boxes. With pages 1
        // to 12 they stay on and start as 1 and 12.
        if (maxPage == 0xFFFF || maxPage < minPage) pd.Flags |= PD_NOPAGENUMS;
        pd.nCopies = 1;
        BOOL chosen = ::PrintDlgA(&pd);
        // Stored even after a cancel: the dialog may have replaced the blocks by then, and the old
        // handles would be dead.
        g_defaults.hDevMode = pd.hDevMode;
        g_defaults.hDevNames = pd.hDevNames;
        if (!chosen) return nullptr;
        ReadOrientation(g_defaults.hDevMode);
        info->m_bLandscape = g_defaults.landscape;
        // Without this flag the user wants everything. The range members are then left alone, and
        // at their initial 0 GetFromPage and GetToPage fall back to the document's limits.
        if (pd.Flags & PD_PAGENUMS) {
            info->m_nFromPage = pd.nFromPage;
            info->m_nToPage = pd.nToPage;
        }
        return pd.hDC;
    }
    void DeletePrinterDC(HDC dc) override
    {
        if (dc) ::DeleteDC(dc);
    }
    CSize GetPageSize(HDC dc) override { return CSize(::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)); }
    int StartDoc(HDC dc, const char* docName) override
    {
        DOCINFOA doc = {};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = docName;
        return ::StartDocA(dc, &doc);
    }
    int StartPage(HDC dc) override { return ::StartPage(dc); }
    int EndPage(HDC dc) override { return ::EndPage(dc); }
    int EndDoc(HDC dc) override { return ::EndDoc(dc); }
    int AbortDoc(HDC dc) override { return ::AbortDoc(dc); }
    BOOL PrintSetup(HWND owner) override
    {
        if (!EnsureDefaults(owner)) {
            ReportNoPrinter(owner);
            return FALSE;
        }
        // Starts the dialog from the remembered default, since the last job may have left its own
        // orientation in the settings.
        ApplyOrientation(g_defaults.hDevMode, g_defaults.landscape);
        PRINTDLGA pd = {};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = owner;
        pd.hDevMode = g_defaults.hDevMode;
        pd.hDevNames = g_defaults.hDevNames;
        pd.Flags = PD_PRINTSETUP;
        BOOL chosen = ::PrintDlgA(&pd);
        g_defaults.hDevMode = pd.hDevMode;
        g_defaults.hDevNames = pd.hDevNames;
        if (chosen) ReadOrientation(g_defaults.hDevMode);
        return chosen;
    }
};

SystemPrintProvider g_system;
FwPrintProvider* g_provider = nullptr;

}  // namespace

// Looked up on each call, so a provider set later takes effect at once. The pointer is only
// borrowed: whoever sets a provider keeps it alive and deletes it.
FwPrintProvider& FwGetPrintProvider() { return g_provider ? *g_provider : g_system; }

void FwSetPrintProvider(FwPrintProvider* provider) { g_provider = provider; }

FwPrintDefaults& FwGetPrintDefaults() { return g_defaults; }

void CWinApp::OnFilePrintSetup() { FwGetPrintProvider().PrintSetup(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr); }
