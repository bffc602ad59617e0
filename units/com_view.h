// CComView: the composite view. A page code chooses its page (intraday chart, K-line chart, full-size
// panels, multi-stock pages), the side panel and the extra column; the view builds the page's units,
// places them, pages through stocks and keeps the history of visited stocks. The tables behind it are
// units/logic/page_table.h; paging and history are units/logic/stock_paging.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/view.h"
#include "net/logic/answer_sinks.h"
#include "ui/drag_sources.h"
#include "ui/shaped_tab_bar.h"
#include "units/logic/layout_file.h"
#include "units/logic/page_table.h"
#include "units/logic/stock_paging.h"
#include "units/unit_base.h"
#include "units/unit_view.h"

class CHostCodec;
struct HostAnswer;

namespace units {

// The shell's window id of composite views in request ids (the main frame routes their answers back).
constexpr uint16_t kCompositeWindowId = 2;

// The period (code 0-11) that the indicator shortcuts (function codes 301-322) open the K-line chart in, as
// the big-font menu's period page announced it; -1 none announced (the chart keeps its own period).
void AnnounceAnalysisPeriod(int period);
int AnnouncedAnalysisPeriod();

// The user options the view reads (user.ini [Other]); the opener fills them.
struct ComViewOptions {
    int fixedWidth = 185;     // FixedWidth
    int fixedWidth2 = 185;    // FixedWidth2
    bool leftHqInfo = false;  // LeftHQInfo
    bool tick2Priority = false;
    int mulNum = 9;           // MulNum: 4, 9 or 16
    bool edition = false;     // the broker-seat edition ("welmora")
    bool littleFlux = false;  // connect.cfg [Other] LittleFluxVersion: timers rest away from trading hours
};

// View messages (to the view window).
enum ComViewMessage : unsigned {
    UM_VIEW_COMMAND = 2229,           // function code / 0
    UM_SHOWCURRENT = 2231,            // 0 / 0: show the stock of the shared drop slot on the current page
    UM_OPENFUNC = 2234,               // function code / the stock plus one, 0 for the view's own
    UM_FRAMEMODE = WM_USER + 4113,    // to the main window: 1 page 1, 2 page 2, 3 multi-stock pages, 4 others
    UM_LEAVEVIEW = WM_USER + 4112,    // 1 / 0, posted to itself when deactivated: the units leave cursor mode
    UM_RECONNECTED = WM_USER + 5137,  // from the main frame after an automatic reconnect
    // Posted to itself, so that the view shows before the work is done:
    UM_MAKETABBARS = WM_USER + 4140,    // 0 / 0: makes the next side or extra tab bar not made yet
    UM_LOADUNITS = WM_USER + 4141,      // page generation / 0: the units of that page ask for their data
    UM_SHOWFRAMEMODE = WM_USER + 4142,  // 0 / 0: after an activation, the frame learns the page shown by then
};

enum ComViewCommand : unsigned {
    ID_TOGGLE_SIDE = 4021,
    ID_MULTI_STOCKS = 33235,
    ID_NEXT_ZST_MODE = 33186,
    ID_PAGE_UP = 6001,
    ID_PAGE_DOWN = 6002,
    ID_ZOOM_IN = 33275,
    ID_ZOOM_OUT = 33285,
    ID_SIDE_TAB_FIRST = 23277,
    ID_EXTRA_TAB_FIRST = 23291,
    ID_HISTORY_BACK = 34019,
    ID_HISTORY_FORWARD = 34020,
    ID_REPLAY = 33294,
    ID_EXPORT = 33233,
    ID_PAN = 33263,
};

// What the export dialog gives: the format (0 formatted text, 1 spreadsheet, 2 picture) and the path.
struct ExportChoice {
    int format = 0;
    std::string path;
};

// The chart pages (1 intraday, 2 K-line) and the pages of several charts (7 intraday, 8 K-line).
inline bool IsChartPage(int page) { return page == 1 || page == 2; }
inline bool IsMultiPage(int page) { return page == 7 || page == 8; }

class CComView : public CUnitView, public IComViewDropTarget {
    FW_DECLARE_DYNAMIC(CComView)
    FW_DECLARE_MESSAGE_MAP()
public:
    // The view takes the answers of its requests (window id kCompositeWindowId) while it lives.
    CComView(const UnitViewContext& context, const ComViewOptions& options, int stock);
    ~CComView() override;

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The view's own commands come through the frame too (its menus and toolbar, the chart's menus that the
    // main window owns), not only to its window.
    BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo) override;

    // ----- pages (com_view.cpp) -----
    void CreateUnit(int index, int stock, int type, int style);
    void BuildPageUnits(int mode);
    void SetPageCode(int code, int stock);
    void SwitchPage(int code);
    void LayoutUnits(int mode);
    void PlaceUnit(int index, const RECT& rect, int mode);
    int HandleFuncCode(int funcCode);
    void SetLevel2Options(const Level2Options& options) { m_level2 = options; }

    // ----- commands, paging and history (com_view_commands.cpp) -----
    void OnViewCommand(int funcCode);
    void ShowStock(int stock, int pageCode);
    void SetStockList(const short* list, int count, int current) override;
    // Stocks dropped on the view (ui/drag_sources.h).
    int LocateStock(int market, const char* code) override;
    void ClearStockList() override { m_pager.SetList(nullptr, -1, -1, 0); }
    // 1 when the paging list holds the stock (it becomes the list's position) or there is no list, else 0.
    int LocateStockIndex(int stock) { return m_pager.Locate(stock); }
    // The next page built shows the daily report (KLIST_UNIT) in place of its tick list, once.
    void SetDayReportOnce() { m_dayReportOnce = true; }
    // Before the view is made: its opener sends the page to show (UM_OPENFUNC with a page's function code)
    // right after, so the view builds no page of its own when it is made.
    void LeaveFirstPageToOpener() { m_pageFollows = true; }
    void PageStocks(bool down);
    void Zoom(int slot, bool in);
    void HistoryMove(bool back);
    void OnKeyDown(UINT key);
    bool OnEscape();
    int GetCurrentStock() const override;
    int TestUnit(int slot, int flags) const override;

    // ----- replay, export, the information library, timers and pushes (com_view_replay.cpp) -----
    // The replay command on the intraday page: starts or stops the intraday chart's replay.
    void ToggleReplay();
    bool Replaying() const;
    // The export command: the dialog, then the file; the user is told and may open it.
    void ExportView();
    // Writes the view in the chosen format; false (the user was told) when the page cannot give it.
    bool ExportTo(const ExportChoice& choice);
    void OnHostTimer(UINT id, const HostTimerState& state) override;
    // The stocks subscribed to pushes: the page's stocks, or the current stock with its warrant's share.
    std::vector<short> PushStocks() const;
    void RequestPushList();
    // A page answer of the quote grid (answer type 10 or 11) that reaches this view as the active one lets
    // the page request parked behind it go out, as the grid does; then the unit host's answers.
    void TakeAnswer(const HostAnswer& answer) override;
    // The big-order panel counts from the last price on: it is reset and the subscription renewed.
    void RenewBigOrderPush();
    // Keypad + and Shift+keypad +: the next or previous side tab of the chart pages.
    void CycleSideTab(bool backwards);
    // The replay dialog (CZstReplayDlg, modal), the main frame's replay buttons, the export dialog (the
    // program's; without it the export ends as with Cancel) and the shell's opening of a file.
    virtual void RunReplayDialog();
    virtual void ReplayButtonsChanged(bool replaying) { (void)replaying; }
    virtual bool AskExport(const std::string& stem, ExportChoice* choice);
    virtual void OpenExportedFile(const std::string& path);
    // A unit's text export: 1 written (the K-line unit writes its bars and indicator values); 0 otherwise;
    // 2 the unit writes it later (the time-and-sales list fetching older pages) and the user is told then.
    virtual int ExportUnitText(CUnitBase& unit, const std::string& path);
    // "导出成功": the user may open the file.
    void TellExported(const std::string& path);
    // The time-and-sales export reaches back to this minute of the day.
    static constexpr int kTickExportLimitMinute = 540;
    // "平移画面": the K-line page's chart switches its pan mode.
    void TogglePanMode();

    int PageCodeValue() const { return m_pageCode; }
    int CurrentStock() const { return m_stock; }
    int SelectedCell() const { return m_selectedCell; }
    const std::vector<short>& CellStocks() const { return m_cellStocks; }
    const CStockHistory& History() const { return m_history; }
    const std::string& Title() const { return m_title; }
    bool PanelShown() const { return m_panelShown; }
    CShapedTabBar& SideTabs() { return m_sideTabs; }
    CShapedTabBar& ExtraTabs() { return m_extraTabs; }

    int SideWidth() const { return m_options.fixedWidth; }
    int TenLevelWidth() const { return m_options.fixedWidth2; }

private:
    // Before the page changes to `next`: the chart page and period a full-page list is entered from.
    void NoteFullPageOrigin(int next);
    PageGeometry Geometry() const;
    // The side edges, the corner button and the right-button menus (com_view_mouse.cpp); true when the
    // message was the view's own.
    bool OnOwnMouse(UINT message, POINT p);
    void DrawEdgeLine(int x);
    void PlaceTabBars();
    void UpdateTitleAndHistory();
    void NotifyFrameMode();
    int UnitStock(const PageUnit& u) const;
    bool HasLevel2(int stock) const;
    void FillCells(int count);
    void SelectCell(int cell);
    void SendAll(UINT message, WPARAM wParam, LPARAM lParam);
    void OnKeyUp(UINT key);

    // ----- the view's messages (com_view.cpp) -----
    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnKeyDownMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyUpMsg(WPARAM wParam, LPARAM lParam);
    HostTimerState TimerState() override;
    LRESULT OnReconnected(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeaveView(WPARAM wParam, LPARAM lParam);
    LRESULT OnReplayStep(WPARAM wParam, LPARAM lParam);
    // UM_GETREPLAYMODE from the replay dialog: 1 while the intraday page replays.
    LRESULT OnGetReplayMode(WPARAM, LPARAM) { return Replaying() ? 1 : 0; }
    LRESULT OnCharMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnUnitMouse(WPARAM wParam, LPARAM lParam);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    LRESULT OnViewCommandMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowCurrent(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenFunc(WPARAM wParam, LPARAM lParam);
    LRESULT OnPanelHisDate(WPARAM wParam, LPARAM lParam);
    LRESULT OnPanelRelay(WPARAM wParam, LPARAM lParam);
    LRESULT OnHostNotice(WPARAM wParam, LPARAM lParam);
    LRESULT OnMakeTabBars(WPARAM wParam, LPARAM lParam);
    LRESULT OnLoadUnits(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowFrameMode(WPARAM wParam, LPARAM lParam);
    // The registered messages of the information library, passed to unit 0.
    LRESULT OnInfoMessage(WPARAM wParam, LPARAM lParam);

    ComViewOptions m_options;
    Level2Options m_level2;
    CUnitNameMaps m_names;
    std::vector<PageUnit> m_pageUnits;
    int m_pageCode = 0x20500;
    int m_previousCode = 0;
    PageCode m_parts;
    bool m_panelShown = true;
    bool m_panelWasShown = false;
    int m_stock = 0;
    int m_zstStyle = 0;
    bool m_dayReportOnce = false;
    bool m_pageFollows = false;  // LeaveFirstPageToOpener, until the view is made
    bool m_fromMulti = false;
    int m_multiFromCode = 0x10100;  // the chart page a multi-stock page came from
    // The chart page (1 or 2) a full-page list (pages 3-6) was entered from, 0 none; with the K-line's period
    // there (-1 none), so that zooming out goes back to that chart on that period.
    int m_fullPageFrom = 0;
    int m_fullPageFromPeriod = -1;
    int m_multiCount = 0;
    int m_selectedCell = 0;
    std::vector<short> m_cellStocks;
    CStockPager m_pager;
    CStockHistory m_history;
    std::string m_title;
    CShapedTabBar m_sideTabs;
    CShapedTabBar m_extraTabs;
    unsigned m_pageGeneration = 0;  // counts the pages built, so a posted load of a page gone is dropped
    SideEdge m_edgeDrag = kNoEdge;
    int m_edgeX = 0;
};

}  // namespace units
