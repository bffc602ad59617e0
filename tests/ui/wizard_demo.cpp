// Shows the keyboard wizard over a window with a tree pane, with "60" typed, or (--picker) the stock
// picker with a category chosen, on a small synthetic market; for a look at the screen (tools/screenshot).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/console_shell.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/key_wizard_sources.h"
#include "core/stock_table.h"
#include "framework/framework.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/fixture/market_fixture.h"
#include "ui/key_wizard_dlg.h"
#include "ui/select_stock_dlg.h"
#include "ui/tree_panes.h"
#include "tests/harness/test_shell_host.h"

namespace {

// Builds a synthetic market in a temporary folder, loads it into a stock table and opens one modal
// dialog over a window with a tree. InitInstance prepares the data and posts WM_OPEN_DEMO, and
// DemoWindow answers it with the wizard or the picker. A thread timer keeps running inside the
// dialog's modal loop: OnTimer reaches the open dialog through g_demo and, when a capture file was
// named, writes the picture on the sixth tick and ends the process.
constexpr UINT WM_OPEN_DEMO = WM_APP + 1;

class DemoShell : public IKeyWizardShell {
public:
    void CloseFloatingWindow() override {}
    bool OfferStockToActiveView(int, const char*, int) override { return false; }
    void ShowStock(int) override {}
    void ShowViewByType(int, int) override {}
    void ShowCategory(int) override {}
    void SetKLineStyle(int, bool) override {}
    bool RepaintStockUnitView() override { return false; }
    bool SendToStockUnitView(int) override { return false; }
    void OpenComView(int, int) override {}
};

// Keeps references to the table and the sources, so both must outlive it, and remembers the dialog
// that is open so that the timer can act on it.
class DemoWindow : public CWnd {
public:
    DemoWindow(CStockDataMgr& table, const KeyWizardSources& sources, bool picker)
        : m_table(table), m_sources(sources), m_picker(picker)
    {}

    // The dialog runs inside this call, so WM_OPEN_DEMO returns once the dialog is closed.
    // Destroying the window ends the message loop.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OPEN_DEMO) {
            m_picker ? ShowPicker() : ShowWizard();
            return 0;
        }
        if (message == WM_DESTROY) ::PostQuitMessage(0);
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // Call it after the window is created, since the tree becomes its child. The second branch
    // takes its names from table indexes 40, 47, 54, 61, 68 and 75.
    void FillTree()
    {
        m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(4, 4, 300, 420),
                      this, 100);
        HTREEITEM blocks = m_tree.InsertItem("板块");
        for (const char* name : {"地区板块", "行业板块", "概念板块"}) m_tree.InsertItem(name, blocks);
        HTREEITEM mine = m_tree.InsertItem("自选股");
        for (int i = 0; i < 6; ++i) m_tree.InsertItem(m_table.GetStockName(40 + i * 7), mine);
        m_tree.Expand(blocks, TVE_EXPAND);
        m_tree.Expand(mine, TVE_EXPAND);
    }

private:
    // The dialog lives on the stack, so m_wizard is set just for the time of DoModal and cleared
    // after it; a later tick would otherwise follow a dangling pointer.
    void ShowWizard()
    {
        CKeyWizardDlg wizard(m_sources, this);
        m_wizard = &wizard;
        CRect window;
        GetWindowRect(&window);
        // The window's bottom right corner, in screen coordinates. It and the initial text are set
        // before DoModal, which does not return until the dialog closes.
        wizard.m_anchor = CPoint(window.right, window.bottom);
        wizard.m_initialText = "60";
        wizard.DoModal();
        m_wizard = nullptr;
    }
    void ShowPicker()
    {
        CSelectGPDlg picker(m_table, LiveState(), m_sources, this);
        m_pickerDialog = &picker;
        SetTimer(1, 300, nullptr);
        picker.DoModal();
        m_pickerDialog = nullptr;
    }

public:
    // Called by OnTimer on each tick. The dialog pointers are set before DoModal creates the
    // windows, so the handle is tested as well as the pointer. An open wizard is fully repainted
    // on at most three ticks; an open picker gets its rows selected.
    void ChooseCategory()
    {
        if (m_wizard && m_wizard->m_hWnd && m_wizardRedraws < 3) {
            ++m_wizardRedraws;
            m_wizard->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        if (!m_pickerDialog || !m_pickerDialog->m_hWnd) return;
        KillTimer(1);
        // The category comes first: the list reports the change to its parent before the call
        // returns, so the picker can react before row 3 of the stock list is selected.
        m_pickerDialog->CategoryList().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pickerDialog->StockList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        m_pickerDialog->StockList().SetFocus();
    }

private:
    CStockDataMgr& m_table;
    const KeyWizardSources& m_sources;
    bool m_picker;
    CSkinTreeCtrl m_tree{false};
    CSelectGPDlg* m_pickerDialog = nullptr;
    CKeyWizardDlg* m_wizard = nullptr;
    int m_wizardRedraws = 0;
};

// A timer procedure gets no user pointer, so OnTimer finds the window here. Null before the window
// is built and again after ExitInstance.
DemoWindow* g_demo = nullptr;

// --capture FILE.bmp: the windows of this thread as they painted themselves, composed at their screen
// places (bottom of the z-order first), written as a 24-bit bitmap; then the program ends. Under Wine
// on a bare virtual display a popup's pixels do not always reach the X server, so a screen grab can show
// it black; this reads what each window drew.
const char* g_captureFile = nullptr;
// Advances just when a capture file is set, because the test in OnTimer stops at a null
// g_captureFile.
int g_ticks = 0;

// Returning TRUE keeps the enumeration going past hidden windows. The order found is kept, and
// CaptureWindows walks it backwards.
BOOL CALLBACK CollectWindow(HWND h, LPARAM list)
{
    if (IsWindowVisible(h)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
    return TRUE;
}

void CaptureWindows(const char* path)
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, w, h};
    // A new bitmap has undefined content, so places that no window covers are made black.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        RECT r;
        GetWindowRect(*it, &r);
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // ERROR means that the window has no region, and it is then copied as a full rectangle.
        const bool shaped = GetWindowRgn(*it, region) != ERROR;
        if (shaped) {
            // A window region is relative to the window's corner, while the bitmap uses screen
            // coordinates. For a window at (100, 50), a region from (0, 0) to (200, 80) moves to
            // (100, 50)-(300, 130).
            OffsetRgn(region, r.left, r.top);
            SelectClipRgn(memory, region);
        }
        // The window DC includes caption and borders and has its origin at the window's corner,
        // which matches GetWindowRect.
        HDC dc = GetWindowDC(*it);
        BitBlt(memory, r.left, r.top, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
        ReleaseDC(*it, dc);
        // Without this reset the next window would be clipped to this one's shape. Selecting made
        // a copy, so the region can be deleted.
        SelectClipRgn(memory, nullptr);
        DeleteObject(region);
    }
    // A positive height means that rows are stored bottom up, and 24-bit pixels need no colour
    // table after the header.
    BITMAPINFOHEADER info = {sizeof info, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 1366 gives 4098 bytes of pixels
    // and a row of 4100.
    const int row = (w * 3 + 3) & ~3;
    std::vector<unsigned char> pixels(static_cast<size_t>(row) * h);
    GetDIBits(memory, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(sizeof file + sizeof info + pixels.size()), 0, 0,
                             static_cast<DWORD>(sizeof file + sizeof info)};
    if (FILE* f = fopen(path, "wb")) {
        fwrite(&file, sizeof file, 1, f);
        fwrite(&info, sizeof info, 1, f);
        fwrite(pixels.data(), 1, pixels.size(), f);
        fclose(f);
    }
    // The bitmap must leave the DC before it is deleted. The DC that was created is deleted, the
    // one obtained from the screen is released.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Runs when a message loop dispatches the timer, the dialog's modal loop included, so it works
// while DoModal has not returned. The selection is made before the capture, so the picture can
// show it; six ticks of 300 ms are about 1.8 seconds.
void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_demo) g_demo->ChooseCategory();
    if (g_captureFile && ++g_ticks == 6) {
        CaptureWindows(g_captureFile);
        ExitProcess(0);
    }
}

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("键盘精灵演示") {}
    // The order matters: the market files and user folder come before the table loads, the table
    // before the sources built from it, and both before the window that refers to them.
    BOOL InitInstance() override
    {
        const bool picker = m_lpCmdLine && strstr(m_lpCmdLine, "--picker");
        // The path is the rest of the command line, not copied, so this option must come last:
        // with "--capture a.bmp --picker" the file name would be "a.bmp --picker".
        if (const char* capture = m_lpCmdLine ? strstr(m_lpCmdLine, "--capture ") : nullptr)
            g_captureFile = capture + strlen("--capture ");
        FwInitControls();
        m_home = fixture::MakeTempFolder("wizdemo");
        fixture::Options options;
        fixture::WriteMarketFixture(m_home, options);
        const std::string user = fixture::UserFolderOf(m_home);
        strncpy(LiveState().userFolder, user.c_str(), sizeof(LiveState().userFolder) - 1);
        fixture::WriteBlocksFixture(user, fixture::BuildMarketData(options));
        // Static, because the host is attached by address and must still exist after InitInstance
        // returns.
        static ConsoleShell shell("ui_wizard_demo");
        AttachShellHost(&shell);
        m_table = std::make_unique<CStockDataMgr>();
        // A borrowed pointer; m_table stays the owner, and ExitInstance clears this one.
        g_StockData = m_table.get();
        if (!m_table->LoadStockTables(false)) return FALSE;
        LiveState().blockCfg = fixture::FixtureBlockCfg();
        KeyWizardInputs inputs;
        inputs.indicators = {{"MACD", "平滑异同平均", "", false}, {"KDJ", "随机指标", "", false}};
        BuildKeyWizardSources(*m_table, inputs, &m_sources);

        m_window = std::make_unique<DemoWindow>(*m_table, m_sources, picker);
        g_demo = m_window.get();
        m_window->CreateEx(0, FwRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                           picker ? "股票选择演示" : "键盘精灵演示", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 640, 480,
                           nullptr, nullptr);
        m_window->FillTree();
        m_pMainWnd = m_window.get();
        ::SetTimer(nullptr, 0, 300, &OnTimer);
        // Posted, not called directly, so that InitInstance can return before the modal dialog
        // starts.
        m_window->PostMessage(WM_OPEN_DEMO);
        return TRUE;
    }
    // Clears the global pointers while the objects still exist, then removes the temporary folder.
    int ExitInstance() override
    {
        g_demo = nullptr;
        g_StockData = nullptr;
        fixture::RemoveFolder(m_home);
        return CWinApp::ExitInstance();
    }

private:
    std::string m_home;
    std::unique_ptr<CStockDataMgr> m_table;
    KeyWizardSources m_sources;
    // Declared last and so destroyed first, before the table and sources it refers to.
    std::unique_ptr<DemoWindow> m_window;
};

// FwWinMain is not handed an application object, so this one is constructed before WinMain runs.
CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
