#include "app/hosts/block_windows.h"

#include <algorithm>

#include "settings/win/shell_files.h"
#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/market_session.h"
#include "options/block_calc_dlg.h"
#include "options/block_windows_host.h"
#include "options/select_block_dlg.h"
#include "options/stock_owners_dlg.h"

namespace {

class CShellBlockHost final : public IBlockWindowsHost {
public:
    void SaveBlockDirectory() override
    {
        const AppState& state = TheApp().Session()->State();
        SaveBlockCfgFile(state.userFolder, state.blockCfg);
    }
    void RefreshStockTree() override
    {
        if (IFrameServices* frame = RunningFrame()) frame->RefreshStockTree();
    }
    CStockDataMgr& Stocks() override { return TheApp().Session()->StockData(); }
    const KeyWizardSources& WizardSources() override { return TheApp().WizardSources(); }
    void ShowStock(const char* code, int market) override { ShowStockInView(code, market, false); }
};

}  // namespace

IBlockWindowsHost& ShellBlockHost()
{
    static CShellBlockHost host;
    return host;
}

int RunAddStockToBlock(CWnd* parent, const char* code, int market)
{
    CSelectBlockDlg dialog(ShellBlockHost(), parent);
    dialog.m_mode = CSelectBlockDlg::kAdd;
    dialog.m_code = code ? code : "";
    dialog.m_market = static_cast<short>(market);
    return static_cast<int>(dialog.DoModal());
}

int RunAddStocksToBlock(CWnd* parent, const short* stocks, int count)
{
    CSelectBlockDlg dialog(ShellBlockHost(), parent);
    dialog.m_mode = CSelectBlockDlg::kAdd;
    dialog.SetStocks(stocks, count);
    return static_cast<int>(dialog.DoModal());
}

int RunStockOwnersDialog(CWnd* parent, const char* code, int market)
{
    CMarketSession& session = *TheApp().Session();
    CGpInBlockDlg dialog(session.StockData(), session.State(), parent);
    dialog.m_code = code ? code : "";
    dialog.m_market = static_cast<short>(market);
    return static_cast<int>(dialog.DoModal());
}

int RunChooseBlock(CWnd* parent)
{
    CSelectBlockDlg chooser(ShellBlockHost(), parent);
    chooser.m_mode = CSelectBlockDlg::kChoose;
    if (chooser.DoModal() != IDOK || chooser.m_result < -2) return -3;
    return chooser.m_result + 2;
}

void RunBlockCalcDialog(CWnd* parent)
{
    CBlockCalcDlg dialog(ShellBlockHost(), parent);
    dialog.DoModal();
}
