/*
 * Runs the block dialogs on behalf of the frame. Each Run function builds its dialog on the stack,
 * fills in its fields and blocks in DoModal until it closes. Where a dialog needs a
 * CShellBlockHost, the host is declared first and so outlives it; the host passes the dialog's
 * requests on to the frame and its session.
 */
#include "app/hosts/block_windows.h"

#include <algorithm>

#include "settings/win/shell_files.h"
#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/market_session.h"
#include "options/block_calc_dlg.h"
#include "options/select_block_dlg.h"
#include "options/stock_owners_dlg.h"

void CShellBlockHost::SaveBlockDirectory()
{
    // Writes the block list as it stands in the session state, so a change must be made there
    // before this is called.
    const AppState& state = m_frame.Session().State();
    SaveBlockCfgFile(state.userFolder, state.blockCfg);
}

void CShellBlockHost::RefreshStockTree() { m_frame.RefreshStockTree(); }

CStockDataMgr& CShellBlockHost::Stocks() { return m_frame.Session().StockData(); }

const KeyWizardSources& CShellBlockHost::WizardSources() { return m_frame.WizardSources(); }

void CShellBlockHost::ShowStock(const char* code, int market) { ShowStockInView(code, market, false); }

int RunAddStockToBlock(IFrameServices& frame, CWnd* parent, const char* code, int market)
{
    CShellBlockHost host(frame);
    CSelectBlockDlg dialog(host, parent);
    dialog.m_mode = CSelectBlockDlg::kAdd;
    // A null code becomes an empty string.
    dialog.m_code = code ? code : "";
    dialog.m_market = static_cast<short>(market);
    return static_cast<int>(dialog.DoModal());
}

int RunAddStocksToBlock(IFrameServices& frame, CWnd* parent, const short* stocks, int count)
{
    CShellBlockHost host(frame);
    CSelectBlockDlg dialog(host, parent);
    dialog.m_mode = CSelectBlockDlg::kAdd;
    dialog.SetStocks(stocks, count);
    return static_cast<int>(dialog.DoModal());
}

int RunStockOwnersDialog(IFrameServices& frame, CWnd* parent, const char* code, int market)
{
    CMarketSession& session = frame.Session();
    // This dialog works directly on the stock data and the state, so it needs no block host.
    CGpInBlockDlg dialog(session.StockData(), session.State(), parent);
    dialog.m_code = code ? code : "";
    dialog.m_market = static_cast<short>(market);
    return static_cast<int>(dialog.DoModal());
}

int RunChooseBlock(IFrameServices& frame, CWnd* parent)
{
    CShellBlockHost host(frame);
    CSelectBlockDlg chooser(host, parent);
    chooser.m_mode = CSelectBlockDlg::kChoose;
    // Cancelling and any result below -2 both give -3. Other results are shifted by 2, so -2
    // becomes 0, -1 becomes 1 and 5 becomes 7, and a negative return means that nothing was
    // chosen.
    if (chooser.DoModal() != IDOK || chooser.m_result < -2) return -3;
    return chooser.m_result + 2;
}

void RunBlockCalcDialog(IFrameServices& frame, CWnd* parent)
{
    CShellBlockHost host(frame);
    CBlockCalcDlg dialog(host, parent);
    dialog.DoModal();
}
