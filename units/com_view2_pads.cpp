// The custom-layout view's layout commands: opening a layout of the list, naming, renaming, deleting and
// exporting the open one, and the enabled state of the design and layout commands.
#include <windows.h>

#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"
#include "framework/frame.h"
#include "net/host_connection.h"
#include "net/logic/host_codec.h"
#include "units/com_view2.h"
#include "units/export_folder.h"
#include "units/save_pad_dlg.h"

namespace units {

// Does nothing without a window or a frame, so it may be called at any stage. It reads the current
// name and title, so it has to follow their change.
void CComView2::RenewFrameTitle()
{
    if (!::IsWindow(m_hWnd)) return;
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr) return;
    const std::string name = m_layoutName.empty() ? m_layoutTitle : m_layoutName;
    frame->SetWindowText(("定制版面-" + name).c_str());
}

// Leaves the open layout and shows the one at the given list position. The steps depend on their
// order: the old layout is named and saved while its title and tree still stand, and only then are
// the units deleted and the members set for the new one. Whatever cannot be opened ends as a blank
// layout.
void CComView2::OpenLayout(int position, bool force)
{
    const DWORD now = ::GetTickCount();
    // When no position is set yet, the recorded time lies 1000 ms ahead of now.
    m_loadTime = m_layoutPos < 0 ? now + 1000 : now;
    m_padList = LoadPadList(m_options.userFolder);
    const bool named = !m_layoutName.empty() && m_layoutName != "tmp";
    // A draft that has been given a name is offered for filing before it is left. Cancelling the
    // dialog does not stop the switch.
    if (m_layoutPos == kBlankLayoutPos && named && position != kBlankLayoutPos) RenameWithDialog();
    // Tested after the dialog, because filing the draft sets a new m_layoutPos. Reopening the
    // current position needs force.
    if (position == m_layoutPos && !force) return;
    LookUpIndexes();
    // Must come before DeleteAll and before m_layoutTitle changes, since SaveLayout takes the
    // units from the tree and the path from the title.
    if (m_tree.HasRoot()) SaveLayout(-1);
    DeleteAll();
    NewRequestTag();
    // Edit mode is on for a blank layout and is switched off below only for an entry of the list.
    m_editMode = true;
    m_units.focus = -1;
    m_layoutPos = position;
    if (position == kBlankLayoutPos) {
        // The blank layout is named as it is filed until it is saved under a name of the user's: its frame,
        // made for it when the main frame opens it first, has no other caption.
        m_layoutTitle = "tmp";
        m_layoutName.clear();
        if (LoadLayout("tmp"))
            LayoutAll(1);
        else
            NewBlankLayout();
        RenewFrameTitle();
        return;
    }
    // A negative position, or one past the end of a list that has since become shorter, opens a
    // blank layout instead.
    if (position < 0 || position >= static_cast<int>(m_padList.size())) {
        NewBlankLayout();
        return;
    }
    // This refers into m_padList, so the list must not be reloaded while record is in use.
    const PadRecord& record = m_padList[position];
    m_layoutTitle = record.title;
    m_layoutName = record.name;
    m_editMode = false;
    bool loaded = false;
    // An exception while the units are being made counts as a failed load. Focus, drag node and
    // mouse capture are reset here, and NewBlankLayout then deletes the units made so far.
    try {
        loaded = LoadLayout(record.title) == 1;
    } catch (...) {
        m_units.focus = -1;
        m_dragNode = -1;
        ::ReleaseCapture();
    }
    if (!loaded) {
        NewBlankLayout();
        return;
    }
    // If loading left no unit focused, slot 0 takes the focus, since many commands are enabled
    // only with a focus of 0 or more.
    if (m_units.count > 0 && m_units.focus < 0) m_units.focus = 0;
    LayoutAll(1);
    RenewFrameTitle();
}

// The name and title are shown as the starting values, while the number is output only. On cancel
// all three keep what the caller had.
bool CComView2::AskLayoutName(std::string* name, std::string* title, int* number)
{
    // The list is read from disk only when none is held. The view serves as parent only while its
    // window exists and is not closing; otherwise the dialog gets none.
    CSavePadDlg dlg(m_padList.empty() ? LoadPadList(m_options.userFolder) : m_padList,
                    ::IsWindow(m_hWnd) && !m_closing ? this : nullptr);
    dlg.m_name = *name;
    dlg.m_title = *title;
    if (dlg.DoModal() != IDOK) return false;
    *name = dlg.m_name;
    *title = dlg.m_title;
    *number = dlg.m_number;
    return true;
}

void CComView2::RenameWithDialog()
{
    if (m_isFixed) return;
    m_padList = LoadPadList(m_options.userFolder);
    // The word "tmp" marks a draft and is not a name the user chose, so the dialog starts with
    // empty fields instead.
    std::string name = m_layoutName == "tmp" ? std::string() : m_layoutName;
    std::string title = m_layoutTitle == "tmp" ? std::string() : m_layoutTitle;
    int number = -1;
    if (!AskLayoutName(&name, &title, &number)) return;
    RenameLayout(name, title, number);
}

bool CComView2::CanDeleteLayout() const
{
    if (!m_options.layoutsAllowed || m_isFixed || m_units.count == 0 || m_layoutPos == kBlankLayoutPos) return false;
    // The start layout is known by its display name, so the title stands in only when there is no
    // name, as in RenameLayout.
    const std::string name = m_layoutName.empty() ? m_layoutTitle : m_layoutName;
    return name != m_shell.StartLayoutName();
}

void CComView2::DeleteLayout()
{
    if (!CanDeleteLayout()) return;
    if (m_session.Shell().ShowMessage(m_hWnd, "你确定删除当前版面吗?", "提示", MB_OKCANCEL) != IDOK) return;
    // Taken now because OpenLayout replaces m_layoutTitle, and the path must still point to the
    // layout being deleted.
    const std::string title = m_layoutTitle;
    const std::string path = LayoutPath(title);
    m_padList = LoadPadList(m_options.userFolder);
    const int start = FindPadByName(m_padList, m_shell.StartLayoutName());
    if (start >= 0) {
        // OpenLayout saves the layout it leaves, which writes this file once more, so the file is
        // deleted only afterwards. The start position is never the layout being deleted, because
        // CanDeleteLayout refuses that one.
        OpenLayout(start, true);
    } else {
        // Nothing to show instead: the layout is dropped so that closing saves nothing, and the frame
        // closes unless it is the one the main frame keeps.
        DeleteAll();
        m_units.focus = -1;
        CFrameWnd* frame = ::IsWindow(m_hWnd) ? GetParentFrame() : nullptr;
        // The close is posted, not sent, so this method finishes using the view before the frame
        // handles it.
        if (frame != nullptr && !m_shell.KeepsFrame(frame->m_hWnd)) frame->PostMessage(WM_CLOSE, 0, 0);
    }
    ::DeleteFileA(path.c_str());
    m_padList = LoadPadList(m_options.userFolder);
    // Removing a file can move the entries after it, so the position is looked up again by name.
    // Blank and unset positions are left alone.
    if (m_layoutPos >= 0 && m_layoutPos != kBlankLayoutPos)
        m_layoutPos = FindPadByName(m_padList, m_layoutName.empty() ? m_layoutTitle : m_layoutName);
    m_shell.PadListChanged();
}

// Copies the file on disk, not the units on screen. It refuses in edit mode, when changes may not
// have been saved yet. A file of the same name in the target folder is overwritten.
bool CComView2::ExportLayout(const std::string& folder)
{
    if (m_editMode || folder.empty()) return false;
    const std::string source = LayoutPath(m_layoutTitle);
    // LayoutPath puts a PAD folder before the file name, so a backslash is found: a path ending in
    // PAD\a.sp gives "a.sp".
    const std::string name = source.substr(source.find_last_of('\\') + 1);
    return ::CopyFileA(source.c_str(), (WithBackslash(folder, "\\/") + name).c_str(), FALSE) != 0;
}

bool CComView2::ContentEnabled(unsigned id) const
{
    const int focus = m_units.focus;
    const AppState& state = m_session.State();
    // The tests run from left to right: m_codec is checked before its link is used, and the focus
    // before it is passed to TestUnit.
    if (id >= ID_EXT_GRID_FIRST && id <= ID_EXT_GRID_LAST)
        return m_options.hasDS && m_codec != nullptr && m_codec->Link().ExtMarketOnline() && focus >= 0 &&
               TestUnit(focus, TU_EXISTS | TU_SHOWN | TU_NOT_LOCKED);
    // The ten levels, the queue, the trades one by one, the short quote panel and the order rankings.
    if (id >= ID_DEEP_CONTENT_FIRST && id <= ID_DEEP_CONTENT_LAST) return HasAnyMarketFlag(state) != 0;
    // This and the next two answers do not depend on the focus; other content needs a focused unit
    // that exists and is shown.
    if (id == ID_SERVER_ALERT_CONTENT) return (state.hostCapabilities & HOSTCAP_SERVER_ALERTS) != 0;
    if (id == ID_NEWS_CONTENT) return false;
    if (id == ID_SELLER_SEATS_CONTENT || id == ID_BUYER_SEATS_CONTENT) return m_options.hasDS;
    return focus >= 0 && TestUnit(focus, TU_EXISTS | TU_SHOWN);
}

// Returns true when the id is one this view answers for. On false the outputs hold only the
// defaults set here, and OnCmdMsg passes the id to the base class. A null text means the menu
// caption stays as it is.
bool CComView2::CommandState(unsigned id, bool* enabled, bool* checked, const char** text) const
{
    *enabled = true;
    *checked = false;
    *text = nullptr;
    const int focus = m_units.focus;
    const LayoutNode* node = focus >= 0 ? m_tree.Node(m_tree.NodeOfSlot(focus)) : nullptr;
    // Four consecutive ids stand for the groups, which the node counts from 4: the first id is
    // checked for group 4 and the last for group 7.
    if (id >= ID_GROUP_FIRST && id < ID_GROUP_FIRST + 4) {
        *enabled = focus >= 0 && TestUnit(focus, TU_SHOWN | TU_REAL | TU_NOT_LOCKED);
        *checked = node != nullptr && node->data.group == static_cast<int>(id - ID_GROUP_FIRST) + 4;
        return true;
    }
    // The slot key is read only when ranking is true, so a focus of -1 never indexes m_slotKeys.
    if (id >= ID_RANK_MARKET_FIRST && id <= ID_RANK_MARKET_LAST) {
        const bool ranking =
            focus >= 0 && m_units.slots[focus].type == ZHSORT_UNIT && TestUnit(focus, TU_EXISTS | TU_REAL);
        *enabled = ranking;
        *checked = ranking && m_slotKeys[focus].gpType == static_cast<int>(id - ID_RANK_MARKET_FIRST);
        return true;
    }
    // A mark is the distance from ID_CLEAR_MARK, so the id right after it stands for mark 1. The
    // clearing command itself is never shown checked.
    if (id >= ID_CLEAR_MARK && id <= ID_LAST_MARK) {
        const STOCKRECORD* r = m_session.StockData().GetStockByIndex(GetCurrentStock());
        *enabled = r != nullptr;
        *checked = r != nullptr && id > ID_CLEAR_MARK && r->mark == id - ID_CLEAR_MARK;
        return true;
    }
    if (id == ID_BATCH_OPERATE || id == ID_GRID_KIND) {
        // The focused grid's own commands: the batch dialog needs a grid that may change its list.
        const int tests =
            id == ID_BATCH_OPERATE ? TU_EXISTS | TU_SHOWN | TU_REAL | TU_NOT_LOCKED : TU_EXISTS | TU_SHOWN | TU_REAL;
        *enabled = GridAt(focus) != nullptr && TestUnit(focus, tests);
        return true;
    }
    if (id >= ID_INSERT_LEFT && id <= ID_INSERT_BELOW) {
        *enabled = focus >= 0;
        return true;
    }
    // Comes after the id ranges above, so those keep their own answers even if an id also has a
    // content code.
    if (ContentCodeOfMenuId(id) >= 0) {
        *enabled = ContentEnabled(id);
        return true;
    }
    switch (id) {
    case ID_DESIGN_MODE:
        *enabled = m_options.layoutsAllowed && !m_isFixed;
        *text = m_editMode ? "退出设置版面" : "开始设置版面";
        return true;
    case ID_NEW_BLANK_LAYOUT: *enabled = m_layoutPos != kBlankLayoutPos; return true;
    case ID_RENAME_LAYOUT: *enabled = !m_isFixed; return true;
    case ID_DELETE_LAYOUT: *enabled = CanDeleteLayout(); return true;
    case ID_EXPORT_LAYOUT: *enabled = !m_editMode; return true;
    case ID_DELETE_UNIT: *enabled = CanDeleteFocusedUnit(); return true;
    case ID_CONTROL_UNIT:
        *enabled = node != nullptr;
        *checked = node != nullptr && node->data.isControl;
        return true;
    case ID_LOCK_UNIT:
        *enabled = focus >= 0 && TestUnit(focus, TU_SHOWN | TU_REAL | TU_NOT_LIST);
        *checked = node != nullptr && node->data.locked;
        return true;
    case ID_FIX_WIDTH:
    case ID_FIX_HEIGHT:
        *enabled = node != nullptr;
        *checked = node != nullptr && (id == ID_FIX_WIDTH ? node->data.fixedWidth : node->data.fixedHeight) != 0;
        return true;
    case ID_LINKAGE: *checked = m_linkage; return true;
    case ID_AUTO_PAGING: *checked = m_autoPaging; return true;
    default: return false;
    }
}

// Only requests for a command's menu state are answered here, with extra pointing to the CCmdUI to
// fill in. Everything else, including ids CommandState does not know, goes to the base class.
BOOL CComView2::OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo)
{
    if (code == FW_CN_UPDATE_COMMAND_UI && extra != nullptr) {
        bool enabled = true, checked = false;
        const char* text = nullptr;
        if (CommandState(id, &enabled, &checked, &text)) {
            CCmdUI* ui = static_cast<CCmdUI*>(extra);
            ui->Enable(enabled);
            ui->SetCheck(checked ? 1 : 0);
            if (text != nullptr) ui->SetText(text);
            return TRUE;
        }
    }
    return CUnitView::OnCmdMsg(id, code, extra, handlerInfo);
}

// The layout commands; false for another command.
bool CComView2::OnLayoutCommand(unsigned id)
{
    bool enabled = true, checked = false;
    const char* text = nullptr;
    switch (id) {
    case ID_DESIGN_MODE:
        // Returns true although nothing happens, because true means the command belongs here, not
        // that it was carried out.
        if (!m_options.layoutsAllowed || m_isFixed) return true;
        // If the naming dialog is cancelled, FinishLayout leaves m_editMode set, so the user stays
        // in design mode.
        if (m_editMode)
            FinishLayout(-1);
        else
            m_editMode = true;
        return true;
    case ID_NEW_BLANK_LAYOUT:
        // Asks CommandState so that the command follows the same condition as its menu item.
        if (CommandState(id, &enabled, &checked, &text) && enabled) {
            // A draft is not saved, since NewBlankLayout deletes and rewrites its file anyway.
            if (m_tree.HasRoot() && m_layoutTitle != "tmp") SaveLayout(-1);
            NewBlankLayout();
        }
        return true;
    case ID_RENAME_LAYOUT: RenameWithDialog(); return true;
    case ID_DELETE_LAYOUT: DeleteLayout(); return true;
    case ID_EXPORT_LAYOUT:
        // Edit mode is tested before the folder is asked for, since ExportLayout would refuse
        // afterwards.
        if (!m_editMode) {
            const std::string folder = ChooseExportFolder(m_hWnd);
            if (!folder.empty()) ExportLayout(folder);
        }
        return true;
    default: return false;
    }
}

}  // namespace units
