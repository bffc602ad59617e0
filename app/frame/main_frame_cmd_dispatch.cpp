// The main frame's side of the view dispatcher: its numbered functions, its keys before dispatch, the
// routing of its own commands and the closing of its tool windows.
#include "app/frame/main_frame.h"

#include "app/hosts/info_views.h"
#include "core/logic/app_state.h"

FrameCommands& CMainFrame::Commands()
{
    if (!m_commands) m_commands = std::make_unique<FrameCommands>(*this, m_parts);
    return *m_commands;
}

int CMainFrame::ShowViewByType(int kind, int code) { return Commands().Dispatcher().ShowViewByType(kind, code); }
int CMainFrame::DoFunctionById(int code) { return Commands().Dispatcher().DoFunctionById(code); }
void CMainFrame::ToggleAnalysisPage() { Commands().Dispatcher().ToggleAnalysisPage(); }
void CMainFrame::OpenLayoutByNumber(int n) { Commands().Dispatcher().OpenLayoutByNumber(n); }

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_SCREENSAVE) return TRUE;
    if (msg->message == WM_KEYDOWN && m_hWnd && LiveState().mainFrameAlive) {
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        if (Commands().Dispatcher().OnKeyDown(static_cast<unsigned>(msg->wParam), ctrl, shift) == KeyResult::Handled)
            return TRUE;
    }
    return CNewMDIFrameWnd::PreTranslateMessage(msg);
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    if (CNewMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    if (code == FwNotifyCode(TBN_DROPDOWN) && id == FW_IDW_TOOLBAR && extra && !handlerInfo) {
        auto* info = static_cast<FwNotifyInfo*>(extra);
        const auto* drop = reinterpret_cast<const NMTOOLBARA*>(info->header);
        RECT rect = drop->rcButton;
        ::MapWindowPoints(drop->hdr.hwndFrom, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        Commands().OnToolbarDropDown(static_cast<UINT>(drop->iItem), rect);
        if (info->result) *info->result = TBDDRET_DEFAULT;
        return TRUE;
    }
    FrameCommands& commands = Commands();
    if (code == FW_CN_UPDATE_COMMAND_UI) return commands.Update(id, static_cast<CCmdUI*>(extra));
    if (code != FW_CN_COMMAND || !commands.Has(id)) return FALSE;
    if (handlerInfo) {
        handlerInfo->target = this;
        return TRUE;
    }
    return commands.Run(id);
}

BOOL CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    FrameCommands& commands = Commands();
    if (message == FrameCommands::UM_APPLY_TOOLBAR_GROUP) {
        commands.ApplyDeferredToolbarGroup();
        *result = 0;
        return TRUE;
    }
    switch (message) {
    case kUmCloseToolWindow:
        // A real middle-button press on the frame's edge carries a hit-test code, which is none of the
        // tool windows, and goes on untouched.
        if (!commands.CloseToolWindow(reinterpret_cast<HWND>(wParam))) break;
        *result = 0;
        return TRUE;
    case kUmDropToolWindow:
        commands.DropToolWindow(reinterpret_cast<CWnd*>(lParam));
        *result = 0;
        return TRUE;
    case UM_SET_TOOLBAR_GROUP:
        commands.SetToolbarGroup(static_cast<int>(wParam), lParam == 1);
        *result = 0;
        return TRUE;
    case UM_SHELL_REQUEST:
        commands.OnShellRequest(wParam, lParam);
        *result = 0;
        return TRUE;
    case kUmStockBlocksWindow:
    case kUmRatingWindow:
        commands.OnToolWindowMessage(message, wParam, lParam);
        *result = 0;
        return TRUE;
    case UM_REFRESH_STOCKS:
        // A company-information view names itself in lParam and sends the quote grid's paging record; the
        // composite view sends its sorted-list context. Online, either gets its page through the refresh
        // dialog in sorted-page mode.
        if (info::CTxtView* txt = TxtViewOfWindow(reinterpret_cast<HWND>(lParam))) {
            if (wParam) LoadTxtGridPage(*reinterpret_cast<info::TxtPageRecord*>(wParam), txt->m_hWnd);
        } else if (LiveState().quoteHostOnline && wParam) {
            RunSortedPageRefresh(reinterpret_cast<RefreshListContext*>(wParam));
        }
        *result = 0;
        return TRUE;
    case WM_CANCELMODE: ++cancelModes; break;
    case WM_INITMENUPOPUP: {
        const BOOL handled = CNewMDIFrameWnd::OnWndMsg(message, wParam, lParam, result);
        commands.CompleteMenu(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam) != 0);
        return handled;
    }
    case WM_GETMINMAXINFO: commands.GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    default: break;
    }
    return CNewMDIFrameWnd::OnWndMsg(message, wParam, lParam, result);
}
