// Host answers: every complete answer reaches the frame first. The quotes it carries go into the stock
// table here, once, before anyone reads it; then the sinks registered under the owner id in the echoed
// request id take it (net/logic/answer_sinks.h): the frame's own for its polls, the active view, the outside
// libraries and the dialogs, and each composite and layout view its own. Each gets the same answer value.
#include <algorithm>
#include <vector>

#include "app/hosts/alert_list_host.h"
#include "app/frame/frame_commands.h"
#include "app/frame/logic/frame_rules.h"
#include "app/frame/main_frame.h"
#include "app/hosts/radar_watch.h"

#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "app/login_dlg.h"
#include "settings/win/shell_files.h"
#include "app/frame/status_pane_text.h"
#include "net/window_ids.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/small_settings.h"
#include "libs/Infodesk/infodesk.h"
#include "net/login_download.h"
#include "net/logic/host_codec.h"
#include "net/host_connection.h"
#include "net/logic/request_id.h"
#include "net/wire_records.h"
#include "options/logic/srv_warn.h"

namespace {

// The login granted the host's server alerts.
constexpr uint32_t kServerAlertGrant = 0x20;

const ServerAlertFormula* FindAlertFormula(int32_t id)
{
    const int count = std::min(ServerAlertFormulaCount, kMaxServerAlertFormulas);
    for (int i = 0; i < count; ++i)
        if (ServerAlertFormulas[i].id == id) return &ServerAlertFormulas[i];
    return nullptr;
}

}  // namespace

LRESULT CMainFrame::OnServerAnswer(WPARAM, LPARAM lParam)
{
    const HostAnswer* answer = AnswerFromParam(lParam);
    if (!LiveState().mainFrameAlive || !answer || (answer->kind != kQuoteHost && answer->kind != kExtMarketHost))
        return 0;
    if (CHostCodec* codec = TheApp().Codec()) codec->StoreQuotes(*answer);
    TheApp().AnswerSinks().Deliver(*answer);
    // The link has answered: a scan poll it refused goes out now.
    if (m_scanPollWaiting && LiveState().mainFrameAlive) PollScanSlice();
    return 0;
}

void CMainFrame::RegisterAnswerSinks()
{
    CAnswerSinks& sinks = TheApp().AnswerSinks();
    m_answerSinks.clear();
    for (const AnswerRoute& route : kAnswerRoutes) {
        CAnswerSinks::Sink sink;
        switch (route.target) {
        case ANSWER_FRAME: sink = [this](const HostAnswer& answer) { HandleOwnAnswer(answer); }; break;
        case ANSWER_ACTIVE_VIEW: sink = [this](const HostAnswer& answer) { ForwardToActiveView(answer); }; break;
        case ANSWER_OUTSIDE_LIBRARY:
            sink = [this](const HostAnswer& answer) {
                if (CHostCodec* codec = TheApp().Codec()) HandleLibraryAnswer(*codec, answer);
            };
            break;
        case ANSWER_OWNER_WINDOW:
            // The dialogs and tool windows register their own sinks while their windows live.
        case ANSWER_COM_VIEWS:
        case ANSWER_COM_VIEWS2:
        case ANSWER_DROPPED: continue;
        }
        m_answerSinks.push_back(sinks.Add(route.owner, route.hosts, std::move(sink)));
    }
}

void CMainFrame::ForwardToActiveView(const HostAnswer& answer)
{
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    if (auto* taker = dynamic_cast<IAnswerTaker*>(view); taker && view->m_hWnd) taker->TakeAnswer(answer);
}

void CMainFrame::HandleOwnAnswer(const HostAnswer& answer)
{
    const ReplyHeader* header = &answer.header;
    CHostCodec* codec = TheApp().Codec();
    if (!codec) return;
    if (answer.kind == kExtMarketHost) {
        ExtServerInfo info;
        if (header->answerType == 40) {
            codec->GetExtServerInfo(answer, &info);
        } else if (header->answerType == 101) {
            char text[256] = {};
            if (!codec->ParseExtMarketLogin(answer, text, sizeof text)) {
                if (CHostConnection* link = m_links.Ext()) link->Disconnect();
                m_links.extOnline = false;
            }
        }
        return;
    }
    switch (header->answerType) {
    case 40: HandleNoticeVersion(*codec, answer); break;
    case 42: {
        QuoteListEntry entries[10];
        codec->ParseQuoteList(answer, entries, 10);
        if (m_status && m_status->m_hWnd)
            m_status->SetPaneText(
                0, StatusQuoteText(TheApp().Session()->StockData(), m_statusState, m_status->SlotCount()).c_str(),
                FALSE);
        InvalidateStatusPanes();
        break;
    }
    case 43:
        if (m_alerts->OnQuoteAnswer(*codec, answer) > 0) SetTimer(TIMER_COND_CHECKS, kCondChecksPeriodMs, nullptr);
        break;
    case 44: HandleServerAlerts(*codec, answer); break;
    case 144:
        if (codec->ParseNotice(answer)) TheApp().ShowUrgentNotice();
        break;
    default: break;
    }
}

void CMainFrame::HandleNoticeVersion(CHostCodec& codec, const HostAnswer& answer)
{
    int32_t newestAlert = 0;
    if (codec.ParseNoticeVersion(answer, &newestAlert)) {
        codec.RequestNotice(FrameTag(144, 1), CurrentLogin.userName.c_str());
        return;
    }
    if (!(LiveState().hostCapabilities & kServerAlertGrant) || ServerAlertFormulaCount <= 0 ||
        m_largestAlertId >= static_cast<uint32_t>(newestAlert))
        return;
    const int count = std::min(ServerAlertFormulaCount, kMaxServerAlertFormulas);
    bool anyEnabled = false;
    for (int i = 0; i < count; ++i) anyEnabled = anyEnabled || ServerAlertFormulas[i].enabled != 0;
    if (!anyEnabled) return;
    codec.RequestNewServerAlerts(FrameTag(44, 1), static_cast<int32_t>(m_largestAlertId));
}

void CMainFrame::HandleServerAlerts(CHostCodec& codec, const HostAnswer& answer)
{
    ServerAlertRecord* room = m_serverAlerts.BatchRoom();
    if (!room) return;
    const int first = m_serverAlerts.Count();
    m_serverAlerts.Added(codec.ParseServerAlerts(answer, room, BoundedAlertStore<ServerAlertRecord>::kBatch));
    int hits = 0;
    for (int i = first; i < m_serverAlerts.Count(); ++i) {
        const ServerAlertRecord& record = m_serverAlerts.At(i);
        const ServerAlertFormula* formula = FindAlertFormula(record.formulaId);
        if (!formula) continue;
        if (formula->enabled) ++hits;
        m_largestAlertId = std::max(m_largestAlertId, static_cast<uint32_t>(record.sequenceId));
    }
    if (hits == 0) return;
    // The options are read afresh for every batch: the settings page may have changed them.
    const SrvWarnOptions options = ReadSrvWarnOptions(ReadIniFile(UserFile(LiveState(), "srvwarn.dat")));
    PlayAlertSound(options.beepFlag, options.wavFile.c_str());
    Commands().AlertLists().OnServerAlerts(options.popup != 0);
}

void CMainFrame::HandleLibraryAnswer(CHostCodec& codec, const HostAnswer& answer)
{
    // A library's day quotes go into the stock table; the acknowledgement goes to the library whose mark
    // the pending request carries, when this answer answers that request.
    std::vector<DayQuoteEntry> entries(CHostCodec::kMaxDayQuoteKeys);
    codec.ParseDayQuotes(answer, entries.data(), CHostCodec::kMaxDayQuoteKeys);
    const COutsideData* outside = InstalledOutsideData();
    if (!outside) return;
    switch (
        LibraryQuoteAckTarget(outside->PendingQuoteRequestId(), outside->PendingQuoteMark(), answer.header.requestId)) {
    case QuoteAckTarget::Information: INFO_GetHQACK(); break;
    case QuoteAckTarget::AdvancedQuotes: TheApp().Trading().AcknowledgeAdvancedQuotes(); break;
    case QuoteAckTarget::None: break;
    }
}
