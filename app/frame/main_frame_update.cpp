// The frame's data update (command 33501): the update dialog of options/ with the application's side of
// it, the share-reform data and the custom pages' flag for this run.
#include <winsock2.h>
#include <windows.h>

#include <memory>

#include "app/frame/main_frame.h"
#include "app/hosts/reform_host.h"
#include "app/hosts/report_host.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/data_update.h"
#include "core/market_session.h"
#include "net/connect_cfg.h"
#include "options/update_data_dlg.h"

namespace {

class CShellUpdateHost final : public IUpdateDataHost {
public:
    explicit CShellUpdateHost(const AppState& state) : m_state(state) {}
    void ReloadReformData() override { LoadShellReformData(m_state); }
    void PageDataUpdated() override { PageDataUpdatedThisRun() = true; }

private:
    const AppState& m_state;
};

}  // namespace

void CMainFrame::RunDataUpdate()
{
    CHostCodec* codec = TheApp().Codec();
    const AppState& state = TheApp().Session()->State();
    if (!state.quoteHostOnline || ConnectCfg.littleFluxVersion || !codec) return;
    CShellUpdateHost host(state);
    auto dlg = std::make_unique<CUpdateDataDlg>(this, state, *codec, host, TheApp().AnswerSinks());
    dlg->kind = DataUpdateKindRequested();
    dlg->DoModal();
}
