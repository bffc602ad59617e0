// The frame's windows that fetch fresh quotes or show the links' state: the refresh dialog over the
// grids' refresh list (command 33303, and the host-wide refresh "Zex_Refresh_AllHQ" asks for), the
// refresh dialog over a composite view's host-ranked list (UM_REFRESH_STOCKS), the status dialog of
// the links (the status bar's pane 5, command 33299) with its notice button, and the maintenance
// dialog, whose replaced code stops the bar requests for the rest of the run.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "app/layout_marks_dlg.h"
#include "app/frame/main_frame.h"
#include "app/refresh_dlg.h"
#include "info/txt_view.h"
#include "app/hosts/report_host.h"
#include "app/tip_dlg.h"
#include "app/view_helpers.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/key_wizard.h"
#include "core/market_helpers.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/proxy_settings.h"
#include "tables/grid_options.h"

namespace {

// The interval of the host-wide refresh, in minutes.
constexpr int kAutoRefreshMinutes = 10;

}  // namespace

void CMainFrame::RunListRefresh()
{
    CHostCodec* codec = TheApp().Codec();
    CMarketSession* session = TheApp().Session();
    if (!LiveState().quoteHostOnline || !codec || !session) return;
    CCodecRefreshHost host(*codec, m_links, session->StockData());
    auto dlg = std::make_unique<CRefreshDlg>(this, host, TheApp().AnswerSinks());
    dlg->mode = 0;
    const int count = std::clamp(static_cast<int>(m_refreshList.size()), 0, kRefreshMaxStocks);
    std::copy(m_refreshList.begin(), m_refreshList.begin() + count, dlg->stocks);
    dlg->count = static_cast<int16_t>(count);
    dlg->DoModal();
}

void CMainFrame::RunSortedPageRefresh(RefreshListContext* context)
{
    CHostCodec* codec = TheApp().Codec();
    CMarketSession* session = TheApp().Session();
    if (!LiveState().quoteHostOnline || !context || !codec || !session) return;
    CCodecRefreshHost host(*codec, m_links, session->StockData());
    auto dlg = std::make_unique<CRefreshDlg>(this, host, TheApp().AnswerSinks());
    dlg->mode = 1;
    dlg->context = context;
    const int rows = context->request.fetchRows;
    dlg->count = static_cast<int16_t>(std::clamp(rows, 0, kRefreshMaxStocks));
    dlg->DoModal();
}

void CMainFrame::LoadTxtGridPage(info::TxtPageRecord& record, HWND owner)
{
    const int total = std::clamp(static_cast<int>(record.totalRows), 0, kRefreshMaxStocks);
    if (!LiveState().quoteHostOnline || total <= 0) return;
    // The page lands in the context's rows at its places in the whole ranked list, which starts as the
    // record's list.
    auto context = std::make_unique<RefreshListContext>();
    context->request.valid = 1;
    context->request.category = record.category;
    context->request.columnId = static_cast<int16_t>(record.sortColumn);
    context->request.firstRow = record.firstRow;
    context->request.rowCount = total;
    context->request.fetchRows = record.pageRows;
    context->request.pageRows = record.pageSize;
    context->request.order = record.sortOrder;
    context->owner = owner;
    std::fill(std::begin(context->rows), std::end(context->rows), static_cast<int16_t>(-1));
    const int listed = std::clamp(static_cast<int>(record.count), 0, total);
    std::copy(record.stocks, record.stocks + listed, context->rows);
    RunSortedPageRefresh(context.get());
    std::copy(context->rows, context->rows + std::min(total, info::kTxtPageListSize), record.stocks);
    record.count = std::min(total, info::kTxtPageListSize);
}

void CMainFrame::CheckHostWideRefresh() { RequestAutoRefresh(kAutoRefreshMinutes); }

void CMainFrame::RequestAutoRefresh(int minutes)
{
    // Every stock of both markets once the minutes have passed, through the same command the grids post.
    if (CMarketSession* session = TheApp().Session())
        CheckAutoRefresh(m_autoRefresh, minutes, session->StockData(), LiveState().quoteHostOnline, RefreshTarget());
}

void CMainFrame::RunConnectInfoDialog()
{
    const ShellState& state = TheApp().State();
    ConnectInfo info;
    info.title = GetProgramTitle();
    info.quoteOnline = LiveState().quoteHostOnline;
    if (CHostConnection* quote = m_links.Quote()) {
        info.quoteHost = quote->GetHost();
        info.quotePort = quote->GetPort();
    }
    info.hasDS = state.switches.hasDS;
    if (CHostConnection* ext = m_links.Ext(); ext && m_links.extOnline) {
        info.extOnline = true;
        info.extHost = ext->GetHost();
        info.extPort = ext->GetPort();
    }
    info.relay = m_links.proxy.RelayMode != 0;
    info.urgentNotice = state.system.urgentNoticeValid;
    info.infoMenuCount = static_cast<int>(state.system.infoMenu.size());
    info.marketFolder = LiveState().dataFolder;
    CConnectInfoDlg dlg(this, info);
    if (dlg.DoModal() != IDOK || dlg.noticeKey.empty()) return;
    // "查看通告": the urgent notice is the last information item, opened by its function key.
    static const KeyWizardSources noSources;
    OnKeyWizardResult(noSources, Commands().WizardShell(), KWK_COMMAND, dlg.noticeKey.c_str());
}

void CMainFrame::OpenMaintenanceDialog()
{
    CMarketSession* session = TheApp().Session();
    if (!session) return;
    CShellMarkHost host(Commands().Services());
    CDebugDlg dlg(this, session->StockData(), host);
    dlg.DoModal();
    // A code replaced in the loaded table no longer matches the host's bars: none are asked for until
    // the client starts again.
    if (CHostCodec* codec = TheApp().Codec()) codec->SetBarRequestsBlocked(StockCodeChanged());
}
