// The frame's view, layout and bar commands: the quote, chart and report views, the composite ranking,
// the multi-stock page, the index jumps, the custom layouts and the status bar.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "app/frame/logic/frame_command_rules.h"
#include "app/frame/frame_commands.h"
#include "base/ini_document.h"
#include "app/frame/main_frame.h"
#include "app/hosts/ranking_window.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "base/date_time.h"
#include "core/outside_data.h"
#include "framework/seams.h"
#include "net/connect_cfg.h"
#include "ui/small_dialogs.h"
#include "units/com_view2.h"
#include "units/zhsort_dlg.h"

namespace {

// Gives -1 when no view is active, so callers can compare the result with a VIEW_ constant without
// testing for null first.
int ActiveClass(FrameCommands& c)
{
    CView* active = c.ActiveView();
    return active ? c.ViewClass(active) : -1;
}

}  // namespace

// Ids not listed here fall through to the default and do nothing. Cases that need the view class
// at that moment call ActiveClass again instead of using the pointer read at the top.
void FrameCommands::OnViewCommand(UINT id)
{
    CView* active = ActiveView();
    switch (id) {
    case 33039:
        if (ActiveClass(*this) != VIEW_GRID) FindViewByName("Grid");
        return;
    case 33040: m_dispatcher.ShowViewByType(DK_COM, 501); return;
    case 33041: m_dispatcher.ShowViewByType(DK_COM, 300); return;
    case 33178: m_dispatcher.ShowViewByType(DK_COM, 901); return;
    case 32980: m_dispatcher.ShowViewByType(DK_COM, 902); return;
    case 622: m_dispatcher.ShowViewByType(DK_TXT, 801); return;
    case 9060: m_dispatcher.ShowViewByType(DK_DUDER, 0); return;
    case 33092:
        if (CView* grid = FindViewByName("Grid")) SendToView(grid, WM_COMMAND, 33092, 0);
        return;
    case 33235:
        // An active VIEW_COM view gets the command itself. With any other view, or none, the
        // multi-stock page is set up from the current stock.
        if (active && ViewClass(active) == VIEW_COM) {
            SendToView(active, WM_COMMAND, 33235, 0);
            return;
        }
        // These values are written before ShowViewByType, so the page already finds them when it
        // is shown.
        multiGridType = 6;
        multiBlock = -1;
        multiStock = CurrentStockIndex();
        // Its page goes through the stock table from the current stock, not through a category chosen before.
        m_dispatcher.multiCategory = -1;
        m_dispatcher.multiBlock = -1;
        m_dispatcher.ShowViewByType(DK_COM, 900);
        return;
    case 33068: {
        // One His view is enough: the command ends if it is active or FindOpenView finds it,
        // before any question about data.
        if (ActiveClass(*this) == VIEW_HIS || FindOpenView("His")) return;
        const DispatchSwitches& s = Switches();
        if (s.atOnceDown) {
            const int last = LastLocalDayDate();
            // Asks only when online, the local days end before the data date, and at least one
            // more weekday lies between them. If local data ends on a Friday and GetNextWeekday
            // gives Monday, a data date of Monday asks nothing, while Tuesday goes on to the
            // completeness test.
            if (QuoteOnline() && last < DataDate() && GetNextWeekday(last) < DataDate() && !DayDataComplete()) {
                AskDownloadData("本地数据可能不全,报表分析需要使用完整的数据,\n是否下载?");
                // Completeness is tested again after the question; if the data is still
                // incomplete, the view is not opened.
                if (!DayDataComplete()) return;
            }
        } else if (!s.useLocalData && s.shareMode == 0 && !s.littleFlux) {
            ShowDataIntegrityHint("报表分析(今日热门板块分析除外)在下载的日线数据中进行.如果数据不完整,请下载补全.");
        }
        OpenViewByTemplate("His");
        return;
    }
    case 32998: FindViewByName("News"); return;
    // Posted, not sent, so the Esc key goes through the message queue and is handled after this
    // command has returned.
    case 4439: m_frame.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0); return;
    case 33046: {
        CloseAllViews(true);
        // The toolbar is touched only while the main frame is still alive after the closing. Group
        // 13 is for a custom start layout or simple mode, group 0 for the rest.
        if (RunState().mainFrameAlive) {
            const ShellState& state = m_parts.settings;
            m_frame.SendMessage(UM_SET_TOOLBAR_GROUP, state.customStartLayout || state.user.simpleMode ? 13 : 0, 0);
        }
        return;
    }
    case 4000: ToggleFullScreen(); return;
    case 372: {
        m_frame.HideTreeBar();
        if (ActiveClass(*this) == VIEW_CJZX) m_frame.SendMessage(UM_OUTSIDE_COMMAND, 25, 0);
        // The class is read anew because handling the message just sent may have changed the
        // active view.
        const int c = ActiveClass(*this);
        if (c == VIEW_IEBROWSER || c == VIEW_TXT || c == VIEW_NEWS) ActivateHomeFrame();
        if (!RunState().quoteHostOnline) m_frame.SendMessage(WM_COMMAND, 33297, 0);
        m_frame.SetFocus();
        return;
    }
    default: return;
    }
}

// Sends WM_CLOSE to the frames of the open views, from the last in the list to the first. With
// keepHome the first view frame and the big menu and browser views stay open; without it they are
// closed too.
void FrameCommands::CloseAllViews(bool keepHome)
{
    // A copy of the list, because closing a frame may change the original while the loop runs.
    const std::vector<CView*> views = ViewList().views;
    HWND home = ChildFrames().firstViewFrame;
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CFrameWnd* frame = *it ? (*it)->GetParentFrame() : nullptr;
        if (!frame || !frame->m_hWnd) continue;
        const int c = ClassifyView(*it);
        if (keepHome && (frame->m_hWnd == home || c == VIEW_BIGMENU || c == VIEW_IEBROWSER)) continue;
        frame->SendMessage(WM_CLOSE, 0, 0);
    }
}

// Entering saves the window placement and the visible bars, which LeaveFullScreen uses to go back.
// All of this state is set after the check for a child window, so giving up there leaves the mode
// off.
void FrameCommands::ToggleFullScreen()
{
    if (m_fullScreen) {
        LeaveFullScreen();
        return;
    }
    UserIniSettings& user = m_parts.settings.user;
    if (user.fullScreenNotify) {
        CPromptOkDlg prompt(&m_frame);
        prompt.m_message = "切换成全屏模式后,按Ctrl+P键恢复到正常模式";
        prompt.m_checkCaption = "总是进行提示";
        prompt.m_check = 1;
        // DoModal gives -1 when the dialog could not be shown, and the setting then stays. Any
        // other way of closing it stores the check box.
        if (prompt.DoModal() != -1) user.fullScreenNotify = prompt.m_check != 0;
    }
    CloseAllViews(true);
    // Asked for after the other views are closed, so the child that gets enlarged is one that
    // remains.
    CMDIChildWnd* child = m_frame.MDIGetActive();
    if (!child) return;
    m_fullScreenChild = child->m_hWnd;
    // GetWindowPlacement needs the length filled in beforehand, or the call fails.
    m_placement.length = sizeof m_placement;
    ::GetWindowPlacement(m_frame.m_hWnd, &m_placement);
    CMyToolBar& toolbar = m_frame.MainToolBar();
    // Visibility is recorded before anything is hidden, so that leaving brings back just the bars
    // that were showing.
    m_barsShown[0] = m_frame.TreeBarShown();
    m_barsShown[1] = m_frame.AssistBarShown();
    m_barsShown[2] = toolbar.m_hWnd && (toolbar.GetStyle() & WS_VISIBLE) != 0;
    if (m_barsShown[0]) m_frame.ShowControlBar(&m_frame.TreeBar(), FALSE, FALSE);
    if (m_barsShown[1]) m_frame.ShowControlBar(&m_frame.AssistBar(), FALSE, FALSE);
    if (m_barsShown[2]) m_frame.ShowControlBar(&toolbar, FALSE, FALSE);
    // The rectangle keeps the full screen size and takes its corner from the work area. On a
    // 1920x1080 screen with the taskbar at the bottom it stays 0,0,1920,1080.
    RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    RECT work;
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        ::OffsetRect(&screen, work.left, work.top);
    else
        ::GetWindowRect(::GetDesktopWindow(), &screen);
    // The rectangle is grown by the frame's borders, caption and menu, so that the client area,
    // not the whole window, covers the screen.
    RECT frameRect = screen;
    ::AdjustWindowRect(&frameRect, static_cast<DWORD>(::GetWindowLongA(m_frame.m_hWnd, GWL_STYLE)), TRUE);
    frameRect.bottom += ::GetSystemMetrics(SM_CYBORDER);
    // The rectangle and the flag must be set before SetWindowPos: the resize asks GetMinMaxInfo
    // for its limits, and without them the frame would be held to the normal work area size.
    m_fullScreenRect = frameRect;
    m_fullScreen = true;
    // ChildFrames keeps a pointer to the member, not a copy; LeaveFullScreen sets it back to null.
    ChildFrames().fullScreenRect = &m_fullScreenRect;
    m_frame.SetRedraw(FALSE);
    ::SetWindowPos(m_frame.m_hWnd, nullptr, frameRect.left, frameRect.top, frameRect.right - frameRect.left,
                   frameRect.bottom - frameRect.top, SWP_NOZORDER);
    m_frame.SetRedraw(TRUE);
    // Starts again from the plain screen rectangle and leaves out the menu, as a child window has
    // none of its own.
    RECT childRect = screen;
    ::AdjustWindowRect(&childRect, static_cast<DWORD>(::GetWindowLongA(m_fullScreenChild, GWL_STYLE)), FALSE);
    ::SetWindowPos(m_fullScreenChild, nullptr, childRect.left, childRect.top, childRect.right - childRect.left,
                   childRect.bottom - childRect.top, SWP_NOZORDER);
    m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void FrameCommands::LeaveFullScreen()
{
    // Safe to call at any time: without full screen there is no saved placement to go back to.
    if (!m_fullScreen) return;
    // Cleared before the placement is restored, so GetMinMaxInfo already applies the normal limits
    // during that resize.
    m_fullScreen = false;
    ChildFrames().fullScreenRect = nullptr;
    if (m_barsShown[0]) m_frame.ShowControlBar(&m_frame.TreeBar(), TRUE, FALSE);
    if (m_barsShown[1]) m_frame.ShowControlBar(&m_frame.AssistBar(), TRUE, FALSE);
    if (m_barsShown[2]) m_frame.ShowControlBar(&m_frame.MainToolBar(), TRUE, FALSE);
    m_fullScreenChild = nullptr;
    m_frame.SetRedraw(FALSE);
    ::SetWindowPlacement(m_frame.m_hWnd, &m_placement);
    m_frame.SetRedraw(TRUE);
    m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Sets the size limits of the frame. In full screen only the largest size is given, equal to the
// enlarged rectangle, and the usual minimum is not set.
void FrameCommands::GetMinMaxInfo(MINMAXINFO* info)
{
    if (m_fullScreen) {
        info->ptMaxTrackSize.x = m_fullScreenRect.right - m_fullScreenRect.left;
        info->ptMaxTrackSize.y = m_fullScreenRect.bottom - m_fullScreenRect.top;
        return;
    }
    // Starts as the whole screen, which remains in use if the work area cannot be read.
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // A work area of 1920x1040 allows 1928 in width, and in height 1044 with the taskbar at the
    // bottom or 1042 otherwise.
    info->ptMaxTrackSize.x = work.right - work.left + 8;
    info->ptMaxTrackSize.y = work.bottom - work.top + (m_parts.settings.taskbarAtBottom ? 4 : 2);
    info->ptMinTrackSize.x = 640;
    info->ptMinTrackSize.y = 426;
    info->ptMaxSize.x += 1;
}

void FrameCommands::OnRankingCommand(UINT id)
{
    UserIniSettings& user = m_parts.settings.user;
    // Null when the slot is empty or holds another type of window; both count as not open.
    auto* open = dynamic_cast<units::CZhsortDlg*>(m_tools[TW_RANKING]);
    if (id == units::kCmdRankingNineBoards || id == units::kCmdRankingFourBoards) {
        // The style is the distance from the nine-board id, so nine boards is 0. It is stored even
        // with no window open.
        user.zhStyle = static_cast<int>(id) - units::kCmdRankingNineBoards;
        if (open) open->SetLayout(user.zhStyle);
        return;
    }
    const int type = RankingTypeOfCommand(id);
    if (type < 0) return;
    if (!open) {
        // The host is made on first use and then kept, so later ranking windows share it.
        if (!m_rankingHost) m_rankingHost = std::make_unique<CRankingWindowHost>(Services());
        auto window = std::make_unique<units::CZhsortDlg>(*m_rankingHost, m_parts.answerSinks, type, &m_frame);
        if (!window->CreateModeless(&m_frame)) return;
        window->ShowWindow(SW_SHOW);
        // Until here the unique_ptr frees the window if creation fails; ownership is given up only
        // once the window exists.
        m_tools[TW_RANKING] = window.release();
        return;
    }
    if (::IsIconic(open->m_hWnd)) open->ShowWindow(SW_RESTORE);
    // The same category again asks nothing.
    open->ChooseCategory(type);
}

void FrameCommands::OnBarCommand(UINT id)
{
    if (id == 246) {
        m_frame.ToggleTreeBar();
        return;
    }
    if (id == 245) {
        m_frame.ToggleAssistBar();
        return;
    }
    if (id == 33188 || (id >= 31701 && id <= 31703)) {
        // The own part of the screening button and of the quote table's 分类股票, 股票排名 and 综合排名 opens the
        // same menu as its arrow.
        CMyToolBar& bar = m_frame.MainToolBar();
        // -1 without a toolbar window, which ends the command below just as an unknown button
        // does.
        const int index = bar.m_hWnd ? static_cast<int>(bar.SendMessage(TB_COMMANDTOINDEX, id, 0)) : -1;
        // Filled in toolbar coordinates, then turned into screen coordinates before the menu
        // handler gets it.
        RECT rect = {};
        if (index < 0 || !bar.SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)))
            return;
        ::MapWindowPoints(bar.m_hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        OnToolbarDropDown(id, rect);
        return;
    }
    if (id == 59393) {
        CMyStatusBar* bar = m_frame.StatusBar();
        if (!bar || !bar->m_hWnd) return;
        // Read before the switch, so the same negated value both sets the bar and is stored as the
        // user's setting.
        const bool shown = (bar->GetStyle() & WS_VISIBLE) != 0;
        m_frame.ShowControlBar(bar, !shown, FALSE);
        m_parts.settings.user.statusBarShow = !shown;
        return;
    }
}

void FrameCommands::OnLayoutCommand(UINT id)
{
    ShellState& state = m_parts.settings;
    // Thirty ids map to layout numbers 0 to 29; 660 opens number 0.
    if (id >= 660 && id <= 689) {
        m_dispatcher.OpenLayoutByNumber(static_cast<int>(id) - 660);
        return;
    }
    if (id == 641) {
        if (!state.customStartLayout) {
            m_frame.ShowMessage(m_frame.m_hWnd, "没有设置某定制版面作为初始版面!", nullptr, MB_OK | MB_ICONINFORMATION);
            return;
        }
        // The first view frame is activated before the message goes out, so that ActiveView below
        // is looked up with that frame in front.
        if (HWND first = ChildFrames().firstViewFrame) m_frame.MDIActivate(CWnd::FromHandle(first));
        const std::vector<std::string> names = LayoutNames();
        // The saved name is turned into its position in the list: with "A" and "B" on disk and "B"
        // saved, 1 is sent. A name no longer in the list sends nothing.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == state.user.userDefCudPad) {
                if (CView* active = ActiveView()) SendToView(active, kUmOpenLayout, static_cast<intptr_t>(i), 0);
                break;
            }
        return;
    }
    if (id == 32798) {
        if (LayoutNames().empty())
            m_frame.ShowMessage(m_frame.m_hWnd, "请先定义一些定制版面,才能设置初始版面!", nullptr,
                                MB_OK | MB_ICONINFORMATION);
        else
            RunStartLayoutDialog();
        return;
    }
    // Ends in a backslash, so file names are simply appended. The folder may not exist yet; both
    // commands below create it before writing.
    const std::string pad = UserFile(RunState(), "PAD\\");
    if (id == 33533) {
        const std::string path = pad + "tmp.spo";
        ::CreateDirectoryA(pad.c_str(), nullptr);
        // A new blank layout: the file is made again from nothing.
        CIniDocument blank;
        blank.SetString("DEAFULTGP", "GPINDEX_VAR1", "51");
        blank.SetString("DEAFULTGP", "GPINDEX_VAR2", "1165");
        blank.SetString("DEAFULTGP", "UnitNum", "1");
        // The file must be on disk before the layout is opened; if saving fails the command ends
        // without a message.
        if (!blank.Save(path)) return;
        m_dispatcher.OpenLayoutByNumber(units::kBlankLayoutPos);
        m_frame.ShowMessage(m_frame.m_hWnd, "提示:新建版面时,请点击右键进行操作!", nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (id == 33538) {
        FwFileChoice choice;
        choice.open = true;
        choice.owner = m_frame.m_hWnd;
        choice.defaultExt = "*.sp";
        choice.filter = "版面定制文件(*.sp)|*.sp||";
        if (!FwChooseFile(choice)) return;
        const std::string source = choice.fileName.Std();
        // Keeps only the part after the last slash of either kind: C:\\x\\my.sp becomes my.sp
        // inside the layout folder.
        const size_t slash = source.find_last_of("\\/");
        const std::string target = pad + (slash == std::string::npos ? source : source.substr(slash + 1));
        ::CreateDirectoryA(pad.c_str(), nullptr);
        // FALSE lets the copy replace a layout of the same name.
        if (!::CopyFileA(source.c_str(), target.c_str(), FALSE)) {
            // A failed import is told: the list stays as it was.
            const std::string text = "导入版面失败: " + source;
            m_frame.ShowMessage(m_frame.m_hWnd, text.c_str(), nullptr, MB_OK | MB_ICONSTOP);
            return;
        }
        LayoutNames();  // the list is read again from the folder
    }
}

void FrameCommands::OnIndexCommand(UINT id)
{
    if (id == 33597) {
        ShowStockInView(".HSI", 27);
        return;
    }
    if (id == 33616) {
        ShowStockInView("000012", 1);
        return;
    }
    // One code for each id from 33626 to 33638, in order: 33626 gives 399300 and 33638 gives
    // 399318. Table and range must be changed together, or the index runs past the end.
    static const char* const kCodes[] = {"399300", "399100", "399901", "399902", "399310", "399311", "399312",
                                         "399313", "399314", "399315", "399316", "399317", "399318"};
    if (id >= 33626 && id <= 33638) ShowStockInView(kCodes[id - 33626], 0);
}

void FrameCommands::OnUpdateViewCommand(UINT id, CCmdUI* ui)
{
    const ShellState& state = m_parts.settings;
    const bool customPad = state.switches.hasCustomPad;
    switch (id) {
    case 33117:
    case 33118: ui->SetCheck(state.user.zhStyle == static_cast<int>(id) - 33117); return;
    case 9060: ui->Enable(FALSE); return;  // the advanced-quotes library is not bound in this build
    case 33308: ui->Enable(ConnectCfg.hasWebInfo != 0); return;
    case 246: ui->SetCheck(m_frame.TreeBarShown()); return;
    case 245: ui->SetCheck(m_frame.AssistBarShown()); return;
    case 59393: {
        CMyStatusBar* bar = m_frame.StatusBar();
        ui->SetCheck(bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    case 33533:
    case 33538: ui->Enable(customPad); return;
    // The names are asked for only when custom layouts are available, as the first test ends the
    // expression otherwise.
    case 32798: ui->Enable(customPad && !LayoutNames().empty()); return;
    case 641: ui->Enable(TRUE); return;
    case 4000:
        ui->Enable(m_frame.MDIGetActive() != nullptr);
        ui->SetCheck(m_fullScreen);
        return;
    default: break;
    }
    // Reached only by ids without a case of their own, since each listed case returns.
    if (id >= 660 && id <= 689) {
        ui->Enable(customPad);
        return;
    }
    if (RankingTypeOfCommand(id) >= 0) {
        auto* open = dynamic_cast<units::CZhsortDlg*>(m_tools[TW_RANKING]);
        // Ticks the category of the open ranking window; with no window open none is ticked.
        ui->SetCheck(open && open->Category() == RankingTypeOfCommand(id));
    }
}
