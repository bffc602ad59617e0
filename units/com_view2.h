// CComView2: the custom-layout view. The user splits the view's rectangle into units freely (the split
// tree of units/logic/layout_tree.h) and saves the arrangement as a layout file (units/logic/layout_file.h). Units
// join four stock groups that follow one another's stock, two groups bound to the composite indexes,
// or keep their own stock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/view.h"
#include "net/logic/answer_sinks.h"
#include "units/logic/layout_file.h"
#include "units/layout_grid.h"
#include "units/logic/layout_tree.h"
#include "units/logic/pad_list.h"
#include "units/unit_answers.h"
#include "units/unit_base.h"
#include "units/unit_view.h"

class CHostCodec;
struct HostAnswer;

namespace units {

struct ComView2Options {
    std::string userFolder;      // the per-user folder holding "PAD"
    bool hasDS = false;          // connect.cfg [Other] HasDS: the extended-market host is enabled
    bool layoutsAllowed = true;  // custom layouts may be designed and deleted
    bool littleFlux = false;     // connect.cfg [Other] LittleFluxVersion: timers rest away from trading hours
};

constexpr int kBlankLayoutPos = 1208;

// WM_USER+5633 to the view: wParam the layout's position in the list (1208 the new blank layout), lParam 1
// to reopen it even when it is the open one.
constexpr unsigned UM_OPENLAYOUT = WM_USER + 5633;
// 2229 function code / 0: the focused unit shows what the code names (see OnViewFuncCode).
constexpr unsigned UM_FUNC_CODE = 2229;
// 2132 and 2139, grid notices / 0: the open layout is read again from its file.
constexpr unsigned UM_GRID_REOPEN = 2132;
constexpr unsigned UM_GRID_REOPEN2 = 2139;
// Grid messages passed to the focused grid whose category is not fixed, else the first such grid.
constexpr unsigned UM_GRID_SHOWLIST = 2228;
constexpr unsigned UM_GRID_RANKING_MSG = 2260;
constexpr unsigned UM_GRID_WIZARD = 9001;
// A grid's scroll bars (wParam the position, lParam the grid's slot).
constexpr unsigned UM_GRID_HSCROLL_MSG = 2129;
constexpr unsigned UM_GRID_VSCROLL_MSG = 2130;
// The quote tabs changed (core/hqtab.h): the block data are read again and every grid rebuilds its tabs.
constexpr unsigned UM_TABS_CHANGED = 6041;
// The shell's window id of custom-layout views in request ids (the main frame routes their answers back).
constexpr uint16_t kCustomLayoutWindowId = 8;

// What the custom-layout view needs of the main frame around the layout list.
class ILayoutShell {
public:
    virtual ~ILayoutShell() = default;
    // The layout files changed (saved, renamed, deleted): the layout menu and the function tree are rebuilt.
    virtual void PadListChanged() = 0;
    // The configured start layout's name; "" for none.
    virtual std::string StartLayoutName() = 0;
    // A renamed layout was the start layout: the setting follows the new name.
    virtual void StartLayoutRenamed(const std::string& name) = 0;
    // True for the frame of the start-layout view, which the main frame keeps open.
    virtual bool KeepsFrame(HWND frame) = 0;
};

enum ComView2Command : unsigned {
    ID_DESIGN_MODE = 33534,
    ID_INSERT_LEFT = 33335,  // 33335-33338: left, right, above, below
    ID_INSERT_BELOW = 33338,
    ID_DELETE_UNIT = 33339,
    ID_CONTENT_FIRST = 33380,
    ID_CONTENT_LAST = 33453,
    ID_EXT_GRID_FIRST = 33394,  // 33394-33396: grids of the extended-market host, without menu text
    ID_EXT_GRID_LAST = 33396,
    ID_DEEP_CONTENT_FIRST = 33423,  // 33423-33430: contents that need the host's grant of the deep quote data
    ID_DEEP_CONTENT_LAST = 33430,
    ID_SERVER_ALERT_CONTENT = 33434,
    ID_NEWS_CONTENT = 33435,
    ID_SELLER_SEATS_CONTENT = 33436,
    ID_BUYER_SEATS_CONTENT = 33437,
    ID_CONTROL_UNIT = 33526,
    ID_LOCK_UNIT = 33532,
    ID_FIX_WIDTH = 33536,
    ID_FIX_HEIGHT = 33537,
    ID_GROUP_FIRST = 33527,  // 33527-33530: groups 1-4
    ID_LINKAGE = 9490,
    ID_RENAME_LAYOUT = 33525,
    ID_NEW_BLANK_LAYOUT = 33533,
    ID_DELETE_LAYOUT = 33535,
    ID_EXPORT_LAYOUT = 33539,
    ID_EXT_MARKET_FIRST = 33438,  // + n: the grid of the n-th extended market (content code 8832 + n)
    ID_AUTO_PAGING = 115,
    ID_BATCH_OPERATE = 7010,
    ID_GRID_KIND = 33066,
    ID_GRID_COLUMNS = 33092,
    ID_LIST_CHOOSE = 32792,  // 32792-32797: the list's open commands
    ID_LIST_OPEN = 32793,
    ID_RANK_MARKET_FIRST = 225,  // 225-240: the composite ranking's market choice
    ID_RANK_MARKET_LAST = 240,
    ID_CLEAR_MARK = 33670,  // 33671-33680: marks 1-10 of the current stock
    ID_LAST_MARK = 33680,
};

// The extended markets whose grids have content codes (ID_EXT_MARKET_FIRST + n, n below this): the first
// ones of the market table.
constexpr int kExtMarketContents = 16;

// The content code (type x 1000 + style) of a content menu id; -1 for an id without one.
int ContentCodeOfMenuId(unsigned id);

class CComView2 : public CUnitView {
    FW_DECLARE_DYNAMIC(CComView2)
    FW_DECLARE_MESSAGE_MAP()
public:
    // The view takes the answers of its requests (window id kCustomLayoutWindowId) while it lives.
    CComView2(const UnitViewContext& context, const ComView2Options& options, ILayoutShell& shell);
    ~CComView2() override;

    void OnDraw(CDC* dc) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;

    // ----- tree, factory and linkage (com_view2.cpp) -----
    void CreateUnit(int stock, int type, int style, int slot);
    int SetUnitStock(int slot, int stock);
    void CreateRoot(int type, int style, int group, int isControl, int locked);
    int SplitUnit(int slot, int type, int style, int split, float ratio, int group, int isControl, int locked);
    void LayoutAll(int mode);
    void RelayoutFrom(int nodeId, int mode);
    int TestUnit(int slot, int flags) const override;
    int ChangeStock(int stock);
    int GetCurrentStock() const override;
    // What the main frame opens for "open in the analysis page": the composite view's K-line page (300)
    // and, unless the focused K-line chart shows days, its period's function code; 501 without such a chart.
    std::vector<int> AnalysisFuncCodes() const;
    // A chart, quote panel or time-and-sales unit exists: a stock chosen elsewhere is shown here.
    bool HasStockUnit() const;
    // A grid whose category is not fixed exists.
    bool HasFreeGridUnit() const { return FreeGrid() >= 0; }
    // Esc for the focused unit (the main frame asks before it closes views with Esc); its answer.
    int EscapeFocusedUnit();
    void SetInterGroupLinkage(bool on) { m_linkage = on; }
    bool InterGroupLinkage() const { return m_linkage; }

    // ----- grid units, request tags, answers and pushes (com_view2_grids.cpp) -----
    // The program's quote grids; without them the grid type shows a stand-in unit.
    void SetLayoutGrids(ILayoutGrids* grids) { m_grids = grids; }
    // The grid in the slot; null for another unit.
    CUnitBase* GridAt(int slot) const;
    // The focused grid when it passes `focusTests`, else the first other grid passing `otherTests`; -1 none.
    int ChooseGrid(int focusTests, int otherTests) const;
    // The focused grid whose category is not fixed, else the first such grid; -1 none.
    int FreeGrid() const;
    // The grid and list commands; false for a command that is not theirs.
    bool RouteGridCommand(unsigned id);
    // A grid message the view was sent (2228, 2229, 2260, 9001), decoded into the free grid's typed call; false
    // when there is no free grid.
    bool RouteGridMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // An answer of the quote host or the extended-market host: the grids' pages first, then the unit host's.
    void TakeAnswer(const HostAnswer& answer) override;
    // A grid's texts are those its last paint drew (it draws them through its canvas, not the drawing tools).
    std::vector<DrawnText> DrawnTexts(int slot) override;
    // In the edit mode the view takes the clicks itself (its design menu).
    bool UnitWaitsAt(POINT p) const override { return !m_editMode && CUnitView::UnitWaitsAt(p); }
    // 6041: the block data are read again; every grid rebuilds its tabs and is placed again.
    void OnTabsChanged();
    // The stocks subscribed to pushes: groups' stocks, composites, shown units' stocks; at most 25.
    std::vector<short> PushStocks() const;
    void RequestPushList();
    // A command for the "Grid" view when the layout has no grid to take it; false when there is no such
    // view (the program's subclass finds it).
    virtual bool SendToGridView(unsigned command);

    // ----- layout files (com_view2_layout.cpp) -----
    int LoadLayout(const std::string& title);
    void SaveLayout(int shortcut);
    std::string LayoutPath(const std::string& title) const;
    void NewBlankLayout();
    // Ends design mode and saves the layout with its shortcut number (-1 keeps the file's). The new blank
    // layout asks for its name first (the save dialog); false when that was cancelled: nothing is saved.
    bool FinishLayout(int shortcut);
    // Saves the layout under a new name and title, and only then deletes the file of the old title.
    int RenameLayout(const std::string& name, const std::string& title, int shortcut);

    // ----- the layout list's commands (com_view2_pads.cpp) -----
    void OpenLayout(int position, bool force);
    // Runs the save dialog over the layout's name and title; false for Cancel.
    bool AskLayoutName(std::string* name, std::string* title, int* number);
    void RenameWithDialog();
    void DeleteLayout();
    // Copies the layout file into the folder, replacing a file of its name.
    bool ExportLayout(const std::string& folder);
    bool CanDeleteLayout() const;
    bool OnLayoutCommand(unsigned id);
    // Enabled and checked state of a design or layout command; false for a command the view does not own.
    bool CommandState(unsigned id, bool* enabled, bool* checked, const char** text) const;
    // A content command (33380-33453) is enabled: the extended-market grids with that host enabled and
    // connected and a shown unlocked unit focused; the deep-quote contents with the host's grant; the server
    // alerts when the login answer offered them; the news never; the broker seats with the extended-market
    // host enabled; the others with a shown unit focused. Given by message, a grey content still applies.
    bool ContentEnabled(unsigned id) const;
    const std::vector<PadRecord>& PadList() const { return m_padList; }
    int LayoutPos() const { return m_layoutPos; }
    bool IsFixedLayout() const { return m_isFixed; }

    // ----- menus (com_view2_edit.cpp) -----
    // The design menu (sub-menu 19 of menu 455) with the extended markets added; the caller destroys it.
    HMENU BuildDesignMenu();
    void ShowDesignMenu(POINT client);

    // ----- timers (com_view2_timers.cpp) -----
    // Auto paging (command 115): each group's stock moves on at every auto-paging tick.
    void OnHostTimer(UINT id, const HostTimerState& state) override;

    // ----- input (com_view2_input.cpp) -----
    // The stock after `stock` (down) or before it for PgUp/PgDn on a chart or quote panel of groups 1-4.
    int NextGroupStock(int stock, bool down) const;
    // A list unit's selected stock goes to the layout, and the unit drives its group from now on.
    void ChooseFromList(int slot);
    void OnUnitKeyDown(WPARAM key, LPARAM flags);
    // Function code 8 gives the focused K-line chart F8, 30000-49999 and 50000 up show an indicator in it;
    // 501, 506 and 507 make the focused unit an intraday chart; an index shortcut 101-119 makes the index
    // its group's stock and the unit the index's intraday chart.
    void OnViewFuncCode(int code);
    void OnUnitKeyUp(WPARAM key, LPARAM flags);
    short ControlOf(int group) const { return m_controlOf[group]; }
    const std::string& LayoutTitle() const { return m_layoutTitle; }
    const std::string& LayoutName() const { return m_layoutName; }
    bool EditMode() const { return m_editMode; }
    void SetLayoutTitle(const std::string& title) { m_layoutTitle = title; }
    void SetLayoutName(const std::string& name) { m_layoutName = name; }

    // A layout of three units (K-line chart, quote panel, time and sales) for a first look.
    void NewThreeUnitLayout();

    // ----- editing (com_view2_edit.cpp) -----
    void InsertUnit(unsigned command);
    void ChangeContent(int code);
    // The focused cell can go: it is one of two cells shown or more.
    bool CanDeleteFocusedUnit() const;
    void DeleteFocusedUnit(bool confirmed);
    void SetFocusedGroup(int group);
    void ToggleFixedSize(bool width);
    void DragSplitter(int nodeId, int position);
    void SetEditMode(bool on) { m_editMode = on; }
    void SetFocus(int slot);

    const CLayoutTree& Tree() const { return m_tree; }
    short GroupStock(int group) const { return m_groupStocks[group]; }
    void SetLoadTime(DWORD ms) { m_loadTime = ms; }

private:
    // ----- the view's messages (com_view2_input.cpp) -----
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUpMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClkMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonUpMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    LRESULT OnKeyDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyUpMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnCharMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenLayoutMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnFuncCode(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridRouted(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnTabsChangedMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridNotice(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeaveView(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridReopen(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    void DeleteAll();
    void RenewFrameTitle();
    void AutoPageGroups(bool online);
    void LookUpIndexes();
    int StockOfGroup(int group) const;  // the view's group numbers: -2 Shanghai, -1 Shenzhen, 0-3 groups 1-4
    void RegisterUnit(int slot);
    void PlaceLayoutUnit(int slot, const LayoutRect& rect, int mode);
    void PlaceLeaves(int mode);
    RECT ClientRect() const;
    int BarAt(POINT p) const;
    void LoadGroupStocks(const LayoutFile& file);
    // The layout files' names of the extended markets' grids ("HQGRID_" and the market's name, style 832 + n)
    // from the market table as it is now.
    void NameExtendedGrids();
    std::vector<LayoutStep> SlotKeys() const;

    ComView2Options m_options;
    ILayoutShell& m_shell;
    std::vector<PadRecord> m_padList;
    CUnitNameMaps m_names;
    CLayoutTree m_tree;
    bool m_editMode = false;
    bool m_isFixed = false;
    bool m_linkage = false;
    short m_groupStocks[4] = {-1, -1, -1, -1};
    short m_controlOf[4] = {-1, -1, -1, -1};
    int m_shIndex = -1;
    int m_szIndex = -1;
    std::string m_layoutName;
    std::string m_layoutTitle = "tmp";
    int m_layoutPos = -1;
    DWORD m_loadTime = 0;
    int m_hoverUnit = -1;
    int m_dragNode = -1;
    bool m_closing = false;  // the window is being destroyed: dialogs get no owner
    ILayoutGrids* m_grids = nullptr;
    bool m_gridTypePending[kMaxUnitSlots] = {};  // a grid read from a layout applies its saved type once
    std::vector<LayoutStep> m_slotKeys = std::vector<LayoutStep>(kMaxUnitSlots);
};

// The layouts in "PAD" of the per-user folder, ordered by their shortcut numbers.
std::vector<PadRecord> LoadPadList(const std::string& userFolder);

}  // namespace units
