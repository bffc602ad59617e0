// Host answers: every complete answer reaches the frame first; the owner id in the echoed request id
// says who asked. The frame keeps its own polls' answers and passes the others on.
#include "app/main_frame.h"
#include "app/radar_watch.h"

#include "app/view_templates.h"
#include "app/zexw_app.h"
#include "core/app_state.h"
#include "net/host_codec.h"
#include "net/host_connection.h"
#include "net/request_id.h"
#include "net/wire_records.h"

namespace {

const ReplyHeader* AnswerHeader(int kind)
{
    return kind == 0 || kind == 1 ? &HostAnswerBuffer(kind).header : nullptr;
}

}  // namespace

LRESULT CMainFrame::OnServerAnswer(WPARAM kind, LPARAM passed)
{
    if (!MainFrameAlive)
        return 0;
    const ReplyHeader* header = AnswerHeader(static_cast<int>(kind));
    if (!header)
        return 0;
    const int owner = GetRequestWindowId(header->requestId);
    switch (RouteAnswer(static_cast<int>(kind), owner)) {
    case ANSWER_FRAME:
        HandleOwnAnswer(static_cast<int>(kind));
        break;
    case ANSWER_ACTIVE_VIEW:
        ForwardToActiveView(kind, passed);
        break;
    case ANSWER_COM_VIEWS:
        ForwardToViews(VIEW_COM, kind);
        break;
    case ANSWER_COM_VIEWS2:
        ForwardToViews(VIEW_COM2, kind);
        break;
    case ANSWER_OUTSIDE_LIBRARY:
    case ANSWER_OWNER_WINDOW:
        // The outside libraries and the owners' dialogs are not part of this client yet: dropped,
        // as the answers of a closed dialog are.
    case ANSWER_DROPPED:
        break;
    }
    return 0;
}

void CMainFrame::ForwardToActiveView(WPARAM kind, LPARAM passed)
{
    CMDIChildWnd* child = MDIGetActive();
    CView* view = child ? child->GetActiveView() : nullptr;
    if (view && view->m_hWnd)
        view->SendMessage(UM_SERVER_ANSWER, kind, kind == 1 ? passed : 0);
}

void CMainFrame::ForwardToViews(int viewClass, WPARAM kind)
{
    // A copy: a view may close while it handles its answer.
    const std::vector<CView*> views = ViewList().views;
    for (CView* view : views)
        if (ClassifyView(view) == viewClass && view->m_hWnd)
            view->SendMessage(UM_SERVER_ANSWER, kind, 0);
}

void CMainFrame::HandleOwnAnswer(int kind)
{
    const ReplyHeader* header = AnswerHeader(kind);
    CHostCodec* codec = TheApp().Codec();
    if (!header || !codec)
        return;
    if (kind == 1) {
        ExtServerInfo info;
        if (header->answerType == 40)
            codec->GetExtServerInfo(&info);
        return;
    }
    switch (header->answerType) {
    case 42: {
        QuoteListEntry entries[10];
        codec->ParseQuoteList(entries, 10);
        InvalidateStatusPanes();
        break;
    }
    case 43:
        m_alerts->OnQuoteAnswer(*codec);
        break;
    default:
        break;
    }
}
