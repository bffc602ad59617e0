// CGridView: the view that shows the quote table full size (view name "Grid"; its frame caption reads
// "行情图-" + the table's title). It owns one CHqGridUnit over its client area and passes it the keys,
// the mouse, the timers, the host answers and the menu commands; around it a strip for the custom
// quote pages (page tabs, the page title and the button "本表资讯" with its information panel), the
// keyboard wizard on typed characters, the statistics menu, the stock marks and the export.
//
// Messages it takes from other windows, each handed to the unit's typed call (besides its bars' UM_GRID_HSCROLL
// and UM_GRID_VSCROLL, tables/grid_unit.h, and the unit's own notices, hq_grid_unit.h):
//   2261  the unit's title changed.
//   2240  (ui::UM_SHOWN_TEXTS) slot / window: slot 0 the texts the table draws now; kGridRowsSlot every stock of
//         the table's list in the list's order, whatever page shows and however the host sorted it: one text a
//         row, x the stock's market, y the row, the text its code (sent to the window as WM_COPYDATA,
//         ui/shown_texts.h); answered with their number.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/view.h"
#include "net/logic/answer_sinks.h"
#include "net/logic/request_id.h"
#include "net/window_ids.h"
#include "tables/hq_grid_unit.h"
#include "tables/view_services.h"
#include "ui/draw_tools.h"
#include "ui/rich_edit.h"

class CHostCodec;

constexpr UINT UM_TABS_SAVED = 6041;
// Posted by the settings pages to the active view when the column widths were set back: ColumnWidthsChanged.
constexpr UINT UM_GRID_WIDTHS_CHANGED = 2139;
// A category or block chosen in the function tree (the frame's shell request 1): wParam's high word the kind,
// its low word the number: ShowList.
constexpr UINT UM_GRID_SHOW_LIST = 2228;
// The frame's function code to the active view (wParam the code): Preset.
constexpr UINT UM_GRID_PRESET = 2229;
// The ranking menu of the big menu: wParam the preset (201-226), lParam the category: ShowRanking.
constexpr UINT UM_GRID_RANKING = 2260;
// A jump of the keyboard wizard, the block panel or the block dialog (WizardTarget::FromMessage): JumpTo.
constexpr UINT UM_WIZARD_JUMP = 9001;
// The slot of the texts message (2240) that answers every row the table holds.
constexpr int kGridRowsSlot = 1;
constexpr int kPageTabsId = 195;
constexpr int kInfoButtonId = 216;
constexpr int kInfoPanelId = 211;

// One tab of the custom-page strip: a top-level custom page (its position in the page list); a page that
// groups two or more pages opens their menu.
struct GridPageTab {
    std::string name;
    int page = 0;
    bool menu = false;
};

// The custom pages' strip above the grid: the lists its menus show and its tabs.
class IGridPageStrip : public ICustomPageLists {
public:
    virtual std::vector<GridPageTab> Tabs() const = 0;

protected:
    ~IGridPageStrip() = default;
};

// The all-quote refresh the grid asks for (statistics rows, export of all rows).
struct GridAutoRefresh {
    AutoRefreshState& state;
    IAutoRefreshTarget& target;
};

// What a grid view uses of the application, handed to its constructor. Without an optional part the
// view goes without what it gives: no wizard on typed characters, no all-quote refresh, no information
// marks, no custom page loads, no strip, no export (数据导出 is grey).
struct GridViewServices {
    CHostCodec& codec;
    // The fonts and colours of the information panel.
    DrawToolsSettings drawSettings;
    OptionalRef<const ViewKeyWizard> keyWizard;
    OptionalRef<const GridAutoRefresh> autoRefresh;
    OptionalRef<const IInfoMarkSource> infoMarks;
    OptionalRef<ICustomPageHost> customPages;
    OptionalRef<const IGridPageStrip> pageStrip;
    OptionalRef<IExportAsker> exporter;
};

class CGridView : public CView, public IAnswerTaker {
    FW_DECLARE_DYNAMIC(CGridView)
    FW_DECLARE_MESSAGE_MAP()
public:
    CGridView(CMarketSession& session, const GridViewServices& services);
    ~CGridView() override;

    // The grid view of the program (the last one initialised), or null.
    static CGridView* TheGridView();

    int GetCurrentStock() const { return gridUnit->GetCurrentStock(); }
    int GetStockList(short* out) const { return gridUnit->GetStockList(out); }
    void GetGridType(int* type, int* sub) const { gridUnit->GetType(type, sub); }
    int ShowStockByCode(const char*, int) { return 0; }
    void ApplyOptions(int redrawMode);
    void SetPageTitle(const char* text);
    CHqGridUnit& Unit() { return *gridUnit; }
    // The id of the view's latest request.
    uint16_t RequestTag() const { return requestIds.Last(); }
    // An answer to the view's requests, after the frame stored its quotes.
    void TakeAnswer(const HostAnswer& answer) override { gridUnit->OnAnswer(answer, requestIds.Last()); }

    void OnDraw(CDC* dc) override;
    // Printing: landscape by default; the screen mapped onto the paper, pages of the shown columns and rows.
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The grid's commands from the main menu and the toolbar reach it as those of its own menus do.
    BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo) override;

protected:
    void UpdateGridCommand(UINT id, CCmdUI* ui);
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnScrollBar(WPARAM wParam, LPARAM lParam);
    LRESULT OnWidthsChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowList(WPARAM wParam, LPARAM lParam);
    LRESULT OnPreset(WPARAM wParam, LPARAM lParam);
    LRESULT OnRanking(WPARAM wParam, LPARAM lParam);
    LRESULT OnWizardJump(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridReload(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridTitleChanged(WPARAM wParam, LPARAM lParam);
    // The grid paints now and the texts it drew go to the window lParam (WM_COPYDATA, one "x\ty\ttext" line
    // each), as the unit views answer: what the grid shows can be read as texts.
    LRESULT OnShownTexts(WPARAM wParam, LPARAM lParam);
    LRESULT OnUserListsChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridLeftPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridEnteredPage(WPARAM wParam, LPARAM lParam);
    LRESULT OnTabsSaved(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMsg(WPARAM wParam, LPARAM lParam);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnUnitMouse(WPARAM wParam, LPARAM lParam);
    int OnCreateView();
    void LayoutStrip();
    void BuildPageTabs();
    void ToggleInfoPanel();
    bool HandleChar(UINT ch);
    // 数据导出 (33233): the export dialog over the grid's title, then the grid's export of the choice.
    void ExportCommand();

    CMarketSession& session;
    const GridViewServices services;
    // Every request of the grid takes the next id.
    CRequestIdSource requestIds{WID_QUOTE_TABLE};
    CHqGridUnit* gridUnit;
    std::unique_ptr<CShapedTabBar> pageTabs;
    HWND infoButton = nullptr;
    RECT titleRect = {0, 0, 0, 0};
    std::string pageTitle;
    CSkinRichEdit infoPanel;
    CHARFORMATA infoFormat = {};
    int inWizard = 0;
    int destroying = 0;
    int created = 0;
    int infoShown = 0;
    int titleShown = 0;
};
