// CHisView: the report view ("报表分析"). It holds the report grids side by side and shows one page at a
// time: 0 hot blocks, 1 history quotes, 2 strength, 3 period analysis. It routes paint, size, keys, mouse
// and scroll messages to the shown grid, keeps the category or block that the stock pages list, runs the
// report commands (from the main menu through command routing, or from its own context menus, menu 338),
// exports and prints what it shows.
//
// Messages it takes besides the framework's:
//   WM_USER+1204 (kHisChooseList): wParam high word 0 category, 1 user block, 2 region, other industry; low
//     word the number. Sets the listed category or block and, on the stock pages, loads it.
//   WM_USER+1205 (kHisViewCommand): wParam 400-406 runs command 33081 + (wParam - 400).
//   WM_USER+7977 (kHisWizardList): see below.
//   ui::UM_SHOWN_TEXTS (ui/observation_messages.h, asked by the test drives): wParam ignored, lParam a window;
//     the shown page paints now and the texts it drew (title line, column titles, rows) go to the window
//     (ui::SendShownTexts); returns their count.
// It sends the main frame WM_USER+4113 with the shown page + 5 when it is activated or a page changes, and
// WM_USER+5016 with a stock index for "所属板块" (the main frame shows the blocks that hold the stock).
#pragma once

#include <memory>
#include <string>

#include "framework/controls.h"
#include "framework/fwres.h"
#include "framework/view.h"
#include "tables/his_quote_report.h"
#include "tables/hot_block_report.h"
#include "tables/period_report.h"
#include "tables/strength_report.h"
#include "tables/view_services.h"
#include "ui/capture_print.h"

constexpr UINT kHisChooseList = WM_USER + 1204;
constexpr UINT kHisViewCommand = WM_USER + 1205;
constexpr UINT kHisToolbarSet = WM_USER + 4113;
constexpr UINT kHisStockBlocks = WM_USER + 5016;
// The keyboard wizard's list choice: wParam -1 the condition stocks, -2 the self-selected list, else a block's
// sub-index. Only the shown stock page loads it.
constexpr UINT kHisWizardList = WM_USER + 7977;
// The report commands: pages (33081-33087), the hot-block categories (33167-33172), the categories of the
// stock pages (32845-32862), the category step (33066), the reports' own commands, opening, marks, blocks,
// the batch dialog and the export. Blocks are chosen by 9123-9154 (regions), 9201-9252 (industries),
// 33696-33795 (combination), 33796-33895 (concept) and 33896-33995 (user blocks).
enum HisCommand {
    HC_HOT_BLOCKS = 33081,
    HC_HISTORY = 33082,
    HC_STRENGTH = 33083,
    HC_PERIOD_FIRST = 33084,
    HC_PERIOD_LAST = 33087,
    HC_CHOOSE_DAY = 33069,
    HC_NEXT_DAY = 33070,
    HC_PREVIOUS_DAY = 33071,
    HC_CHANGE_INDICATOR = 33078,
    HC_ADD_INDICATOR = 33080,
    HC_OPEN_BLOCK = 33079,
    HC_DELETE_INDICATOR = 33650,
    HC_PERIOD_REPORTS = 33199,
    HC_OPEN = 32792,
    HC_CHOOSE_BENCHMARK = 33077,
    HC_STOCK_BLOCKS = 559,
    HC_ADD_TO_BLOCK = 32795,
    HC_REMOVE_FROM_BLOCK = 32796,
    HC_BATCH = 7010,
    HC_CLEAR_MARK = 33670,
    HC_LAST_MARK = 33680,
    HC_EXPORT = 33233,
    HC_NEXT_CATEGORY = 33066,
    HC_PERIOD_RANGE = 33072,
    HC_HOT_RANGE = 33073,
    HC_TODAY_HOT = 33074,
    HC_STRENGTH_PARAMS = 33075,
    HC_SET_BENCHMARK = 33076,
    HC_FIRST_CATEGORY = 32845,
    HC_LAST_CATEGORY = 32862,
    HC_AUTO_PAGE = 115,
};

// What a report view starts with and remembers after it closes (the settings keep the remembered list in
// "FirstHisGPType" / "FirstHisBlockFlag", the hot-block category in "CurBlockFlag").
struct HisViewMemory {
    int startPage = 0;
    int startKind = 0;
    int reportType = 6;
    int reportSubIndex = 0;
    int hotCategory = 0;
};
extern HisViewMemory TheHisViewMemory;

// What the report view asks of the frame around it.
class IReportViewShell : public IAllQuoteRefresh, public IExportAsker {
public:
    // The quote grid view ("Grid"), found or opened; null when there is none.
    virtual CView* OpenGridView() = 0;

protected:
    ~IReportViewShell() = default;
};

// The indicator-sort dialog (it needs the formula library).
class IIndicatorEditor {
public:
    // The dialog on sort indicator `slot` (TheSortIndicators); true on OK.
    virtual bool EditIndicator(CWnd* parent, int slot) = 0;

protected:
    ~IIndicatorEditor() = default;
};

// What a report view uses of the application, handed to its constructor. Commands that need a missing
// optional part are greyed: the keyboard wizard (also the stock picker of "选择基准股票") and the
// indicator dialog.
struct HisViewServices {
    IReportViewShell& shell;
    OptionalRef<const ViewKeyWizard> keyWizard;
    OptionalRef<IIndicatorEditor> indicatorEditor;
};

// The tooltip tool of the view's top-left corner.
constexpr UINT_PTR kCornerToolId = 206;

class CHisView : public CView {
    FW_DECLARE_DYNAMIC(CHisView)
    FW_DECLARE_MESSAGE_MAP()
public:
    CHisView(CMarketSession& session, const HisViewServices& services);
    ~CHisView() override;

    void ShowPage(int page, int kind);
    int CurrentPage() const { return currentPage; }
    int ReportType() const { return reportType; }
    int ReportSubIndex() const { return reportSubIndex; }
    int GetCurrentStock() const;
    // The shown stock page's rows (their count); 0 on page 0.
    int GetStockList(short* out) const;
    // Makes a stock of the shown stock page current (the keyboard wizard's choice); 0 when it is not listed.
    int SelectStock(const char* code, int market);
    // After the options changed: the shown grid's bars and a repaint with that redraw mode.
    void ApplyOptions(int redrawMode);
    // The grid of a page (0 hot blocks, 1 history quotes, 2 strength, 3 period), null outside 0-3.
    CReportGridUnit* Page(int page) const;
    CHotBlockReportUnit& HotBlocks() { return *hot; }
    CHisQuoteReportUnit& History() { return *history; }
    CStrongReportUnit& Strength() { return *strength; }
    CPeriodReportUnit& Period() { return *period; }
    // Reports compute without their progress windows (tests).
    void SetQuiet(bool on);

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, FwCmdHandlerInfo* handlerInfo) override;

    // Shows the stock of the current row in the composite chart view, paging through the page's rows.
    void OpenCurrentStock(int flag);
    // 打开板块: the hot-block report's current block in the quote grid view.
    void OpenHotBlock();
    // Writes the shown page to a file: kExportText or kExportSheet (the shown rows, or all of them), or
    // kExportPicture (the client area as a BMP). Asks whether to open the file; 1 written.
    int ExportPage(const char* path, int kind, bool allRows);
    // The shown page's context menu (a popup of menu 338) with the commands' states; null on page errors.
    // The caller destroys the returned menu bar; `popup` receives its sub-menu.
    HMENU LoadPageMenu(HMENU* popup);
    // The print copy: the picture the pages print (one page, the client area as shown).
    HBITMAP PrintCopy() const { return printCopy.Bitmap(); }
    // True when the scheme's background is too dark to print without asking.
    static bool BackgroundTooDark(COLORREF background) { return ::BackgroundTooDark(background); }

    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnGridHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridVScroll(WPARAM wParam, LPARAM lParam);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    LRESULT OnWizardList(WPARAM wParam, LPARAM lParam);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnTimer(UINT_PTR id);
    LRESULT OnChooseListMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewCommandMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnShownTexts(WPARAM wParam, LPARAM lParam);
    // Paints the shown page (the page before it while the shown one has not been filled yet) into the device
    // context.
    void DrawShownPage(HDC dc);
    void ChooseList(int subIndex, int type);
    void StepCategory(bool forward);
    bool HandleChar(UINT ch);
    void TellToolbar();
    // The view is its frame's active one (the hot-block refresh runs only then).
    bool IsInFront() const;
    static bool IsViewCommand(int id);
    bool RunCommand(int id);
    bool RunStockCommand(int id);
    bool RunReportCommand(int id);
    bool UpdateCommand(int id, CCmdUI* ui);
    void ExportCommand();
    STOCKRECORD* CurrentStockRecord() const;
    // The right button's menu at a client point: the row under it becomes current, then the page's popup.
    void ContextMenu(int x, int y);
    // The tool tip's rectangle: the corner cell of the shown stock page (of page 3 while page 0 shows).
    void UpdateToolRect();
    // A typed character: Tab, "-", "[" / "]", or the keyboard wizard's first character.
    bool RunWizard(UINT ch);
    // Dragging a stock out of a stock page: armed by a press on a row, begun by a move of more than two pixels
    // with the button down, ended by the release (over the company-information text or a composite view the
    // stock is handed over; anywhere else nothing happens).
    void DragMove(int x, int y, bool buttonDown);
    void DragEnd(int x, int y);

    CMarketSession& session;
    const HisViewServices services;
    std::unique_ptr<CHotBlockReportUnit> hot;
    std::unique_ptr<CHisQuoteReportUnit> history;
    std::unique_ptr<CStrongReportUnit> strength;
    std::unique_ptr<CPeriodReportUnit> period;
    int previousPage = -1;
    int currentPage = 0;
    int pageFilled[4] = {};
    int listedType[4] = {-2, -2, -2, -2};  // the list each stock page shows
    int listedSub[4] = {-2, -2, -2, -2};
    int reportType = 6;
    int reportSubIndex = -1;
    int autoPage = 0;
    int wizardOpen = 0;
    int dragArmed = 0;
    int dragging = 0;
    short dragStock = -1;
    POINT dragStart = {0, 0};
    int destroyed = 0;
    CToolTipCtrl toolTip;
    CCaptureCopy printCopy;
};
