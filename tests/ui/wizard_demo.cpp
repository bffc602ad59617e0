// Shows the keyboard wizard over a window with a tree pane, with "60" typed, or (--picker) the stock
// picker with a category chosen, on a small synthetic market; for a look at the screen (tools/screenshot).
#include <windows.h>

#include <cstring>
#include <memory>

#include "core/app_state.h"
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

namespace {

CWinApp theApp("键盘精灵演示");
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

class DemoWindow : public CWnd {
public:
    DemoWindow(CStockDataMgr& table, const KeyWizardSources& sources, bool picker)
        : m_table(table), m_sources(sources), m_picker(picker) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OPEN_DEMO) {
            m_picker ? ShowPicker() : ShowWizard();
            return 0;
        }
        if (message == WM_DESTROY)
            ::PostQuitMessage(0);
        return CWnd::WindowProc(message, wParam, lParam);
    }

    void FillTree()
    {
        m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(4, 4, 300, 420),
                      this, 100);
        HTREEITEM blocks = m_tree.InsertItem("板块");
        for (const char* name : {"地区板块", "行业板块", "概念板块"})
            m_tree.InsertItem(name, blocks);
        HTREEITEM mine = m_tree.InsertItem("自选股");
        for (int i = 0; i < 6; ++i)
            m_tree.InsertItem(m_table.GetStockName(40 + i * 7), mine);
        m_tree.Expand(blocks, TVE_EXPAND);
        m_tree.Expand(mine, TVE_EXPAND);
    }

private:
    void ShowWizard()
    {
        CKeyWizardDlg wizard(m_sources, this);
        CRect window;
        GetWindowRect(&window);
        wizard.m_anchor = CPoint(window.right, window.bottom);
        wizard.m_initialText = "60";
        wizard.DoModal();
        PostMessage(WM_OPEN_DEMO);   // again, should the screen take the focus away
    }
    void ShowPicker()
    {
        CSelectGPDlg picker(m_table, m_sources, this);
        m_pickerDialog = &picker;
        SetTimer(1, 300, nullptr);
        picker.DoModal();
        m_pickerDialog = nullptr;
    }

public:
    void ChooseCategory()
    {
        if (!m_pickerDialog || !m_pickerDialog->m_hWnd)
            return;
        KillTimer(1);
        m_pickerDialog->CategoryList().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_pickerDialog->StockList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    }

private:
    CStockDataMgr& m_table;
    const KeyWizardSources& m_sources;
    bool m_picker;
    CSkinTreeCtrl m_tree{false};
    CSelectGPDlg* m_pickerDialog = nullptr;
};

DemoWindow* g_demo = nullptr;

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_demo)
        g_demo->ChooseCategory();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
    const bool picker = commandLine && strstr(commandLine, "--picker");
    FwInitControls();
    const std::string home = fixture::MakeTempFolder("wizdemo");
    fixture::Options options;
    fixture::WriteMarketFixture(home, options);
    const std::string user = fixture::UserFolderOf(home);
    strncpy(UserFolder, user.c_str(), sizeof(UserFolder) - 1);
    fixture::WriteBlocksFixture(user, fixture::BuildMarketData(options));
    InstallBlockTableSeams();
    auto table = std::make_unique<CStockDataMgr>();
    g_StockData = table.get();
    if (!table->LoadStockTables(false))
        return 1;
    BlockCfg = fixture::FixtureBlockCfg();
    KeyWizardInputs inputs;
    inputs.indicators = {{"MACD", "平滑异同平均", "", false}, {"KDJ", "随机指标", "", false}};
    KeyWizardSources sources;
    BuildKeyWizardSources(*table, inputs, &sources);

    DemoWindow window(*table, sources, picker);
    g_demo = &window;
    window.CreateEx(0, FwRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                    picker ? "股票选择演示" : "键盘精灵演示", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 40, 640, 480,
                    nullptr, nullptr);
    window.FillTree();
    ::SetTimer(nullptr, 0, 300, &OnTimer);
    window.PostMessage(WM_OPEN_DEMO);
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    g_demo = nullptr;
    g_StockData = nullptr;
    fixture::RemoveFolder(home);
    return 0;
}
