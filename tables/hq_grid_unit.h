// CHqGridUnit: the quote table. Grid types (categories, blocks, extended markets, custom pages), the
// column layouts, sorting by the host or here, page requests for the visible rows, painting with the
// statistics rows, keys, mouse and export. Its home is hq_grid_unit.cpp, with the index of its files.
//
// Its requests (tables/grid_requester.h) take their ids from the host's request-id source, handed to the
// constructor.
// Messages it sends its host window (the grid view, or a custom-layout view): 2261 the title changed;
// 4057 the grid left a custom page.
// Messages it takes through ProcessMsg besides the base's: 5 size, 15 paint, 258 character, 273
// command, 275 timer (1 refresh, 2 automatic page turn), 512-517 mouse; what its hosts were told by other
// windows (lists, rankings, presets, jumps, new column widths) reaches it through typed calls. Its CurrentStock
// is the current row's stock; inside a custom layout its OnAnswer takes the answers of the quote (kind 99) or
// the extended-market host (100) to the unit's last request.
#pragma once

#include <string>
#include <vector>

#include "core/market_helpers.h"
#include "net/logic/framing.h"
#include "net/host_answer.h"
#include "net/logic/request_id.h"
#include "tables/logic/custom_page.h"
#include "tables/grid_canvas.h"
#include "tables/grid_requester.h"
#include "tables/logic/grid_stats.h"
#include "tables/grid_unit.h"
#include "units/logic/wizard_target.h"

class CHostCodec;
class ICustomPageHost;

// The title of a grid type: the category, extended market or block name ("" when unknown).
std::string GridTypeTitle(int gridType, int subIndex);

// What the quote grid knows of the information library: whether it is connected, and a stock's
// information-mine mark (the number of notes the library reported for it: positive while some are new,
// negative when all have been read, 0 none).
class IInfoMarkSource {
public:
    virtual bool InfoConnected() const = 0;
    virtual int InfoMark(int stockIndex) const = 0;

protected:
    ~IInfoMarkSource() = default;
};

constexpr UINT UM_GRID_TITLE_CHANGED = 2261;
constexpr UINT UM_GRID_LEFT_PAGE = 4057;
// Sent to the host window when the grid has entered a custom sub-page: lParam the sub-page's title (text).
// Registered, so that a host that is no grid view (a custom layout) never mistakes it for one of its own.
inline const UINT UM_GRID_ENTERED_PAGE = ::RegisterWindowMessageA("ZexW_GridEnteredPage");
// To the grid view: the grid's ReloadGrid (the options changed).
constexpr UINT UM_GRID_RELOAD = 2132;
// Posted to the grid view: when the blocks changed, the grid's UserListsChanged.
constexpr UINT UM_USER_LISTS_CHANGED = 4054;
constexpr UINT_PTR kRefreshTimer = 1;
// A timed refresh the link refused (an answer was outstanding) is tried again after this long, until it goes
// out: left to the next period, a refresh that keeps meeting another poll's answer would never go out.
constexpr UINT_PTR kRefreshRetryTimer = 3;
constexpr UINT kRefreshRetryMs = 250;
// The colours of the information marks in the name column.
constexpr COLORREF kInfoMarkNew = RGB(255, 255, 0);
constexpr COLORREF kInfoMarkNewRim = RGB(255, 0, 0);
constexpr COLORREF kInfoMarkRead = RGB(128, 128, 128);
constexpr UINT_PTR kAutoPageTimer = 2;

class CHqGridUnit : public CGridUnit {
public:
    // requestIds: where the grid's requests take their ids, its host's (the grid view's own, or the
    // custom layout's tag), so that their answers come back to that host.
    CHqGridUnit(CMarketSession& market, IRequestIds& requestIds);
    ~CHqGridUnit() override;

    // --- Types, columns and layouts ---
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The current row's stock.
    int CurrentStock() const override { return GetCurrentStock(); }
    // Inside a custom layout: the answer to the unit's last request of that host.
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void BuildTabs(int style) override;
    int GetColumnPos(int layoutPosition, int* width) override;
    void PageColumnsLeft() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // A custom page shown goes back to the first category; the list is read again (also after the column
    // widths changed). A user list sorted by nothing is read again.
    void ReloadGrid() override;
    void UserListsChanged() override;
    // The column widths were set back: the grid takes the shared widths and reloads.
    void ColumnWidthsChanged();
    // kind 0: category `number`; 1: block `number`; 2 region, 3 industry, other: concept block `number`. The
    // grid scrolls back to its first row.
    void ShowList(int kind, int number);
    // Category `type` ranked by preset `preset` (201-226; another value leaves the sort as it is).
    void ShowRanking(int type, int preset);
    // Shows the target's list with its stock current (the page of that row shown), or the custom page row.
    void JumpTo(const WizardTarget& target);
    void SetGridType(int subIndex, int type);
    void SetGridTypeAndSort(int subIndex, int type, int applySort, int sortColumnId, int descending);
    void ResetScroll() { currentRow = firstRow = firstColumn = 0; }
    // The stock of the row of the table's list in the list's own order, -1 past its end: a page the host sorted
    // is written over the rows it shows in the host's order, and the rows it does not show keep the list's.
    short ListedStock(int row) const { return row >= 0 && row < RowCount() ? baseOrder[row] : -1; }
    int IsUserList() const { return IsUserListType(gridType, subIndex) ? 1 : 0; }
    void ChangeColumn(int command);
    void SwitchCategory(bool forward);
    void Preset(int n);
    // Whether the ranking menu's entry for preset n (201-226) is ticked: the sort column's id is the
    // preset's (direction counts only for 14); 201 when unsorted.
    bool IsPresetChecked(int n) const;
    int LayoutKind() const { return layoutKind; }
    int LayoutColumns() const { return layoutColumns; }
    int ColumnIdAt(int position) const;
    int SortColumnId() const { return ColumnIdAt(sortColumn); }
    bool Descending() const { return descending != 0; }
    int ClickedColumn() const { return clickedColumn; }
    void SetClickedColumn(int column) { clickedColumn = column; }

    // --- Sorting, paging and host requests (tables/grid_requester.h) ---
    void ApplySort(int applySort, int sortColumnId, int descending);
    void SortRows();
    float GetSortValue(short stock) const;
    float SortValueWith(const CellContext& context, short stock) const;
    const GridSortRequest* GetSortRequest();
    // priority: 1 for a request of the user's, 2 for a forced refresh of a timer (it goes out only while
    // the link is idle).
    void RequestPageData(uint8_t priority);
    // A page answer: the rows' order the quote store kept from it (CHostCodec::StoredPage), a ranked user list
    // sorted again, then the paint.
    void ParseAnswer(const HostAnswer& answer);
    // An answer that reached the host (the view's answer types 10/11, or a custom layout's unit
    // answer): parsed when its echoed request id is the host's current tag; in a grid view the
    // connection's page slot is then released unless the answer had priority 2.
    void OnAnswer(const HostAnswer& answer, uint16_t requestTag);
    void RefreshNow();
    void OnRefreshTimer();
    // The timed page refresh (priority 2: it goes out only while the link is idle); a refused one is tried
    // again on kRefreshRetryTimer.
    void TimedRefresh();
    void SetCodec(CHostCodec* hostCodec) { requester.SetCodec(hostCodec); }
    // The application's shared all-quote refresh (its state and the main window that requests the list); the
    // grid asks it when the statistics rows or an export of all rows need every stock's quote. Its target also
    // refreshes a ranked user list's every row (RefreshAllRows).
    void SetAutoRefresh(AutoRefreshState* state, IAutoRefreshTarget* target)
    {
        refreshState = state;
        refreshTarget = target;
        listRefresh = target;
    }
    // Where a ranked user list asks for the quotes of all its rows, when the grid has no all-quote refresh (a
    // custom layout's grid).
    void SetListRefresh(IAutoRefreshTarget* target) { listRefresh = target; }
    // The information marks of the name column (null: none are drawn).
    void SetInfoMarks(const IInfoMarkSource* source) { infoMarks = source; }
    // The host view is the active view (a grid in an inactive view paints from the stored quotes).
    void SetHostActive(bool active) { hostActive = active; }
    void SetMainWindow(HWND window) { mainWindow = window; }
    // Inside a custom layout: the unit's slot for its answer types.
    void SetLayoutSlot(int slot) { requester.SetLayoutSlot(slot); }
    // The custom pages' records, rights and data update (tables/hq_grid_custom.h); without it no page loads.
    void SetCustomPageHost(ICustomPageHost* host) { pageHost = host; }
    const CCustomPage& CustomPage() const { return customPage; }
    bool PageLoaded() const { return pageLoaded; }
    // The information text of the page shown (with its closing hint); false when the file could not be read.
    bool PageInfoText(std::string& text) const;

    // --- Drawing, statistics, keys, mouse and export ---
    void PaintDispatch();
    void Paint(bool withData);
    void ToggleStatistics(int kind);
    bool StatisticsShown(int kind) const { return kind >= 0 && kind < kStatKinds && statKinds[kind] != 0; }
    int StatisticsRows() const;
    float StatisticsValue(int kind, int id) const { return stats.Value(kind, id); }
    // Whether any value of the column was counted (a column without one shows blank statistics cells).
    bool StatisticsCounted(int id) const { return stats.HasValues(id); }
    void OpenCurrent();
    // The batch dialog over the stocks of the page; the list is loaded again when it removed stocks.
    void BatchOperatePage();
    void MoveStockUp();
    void MoveStockDown();
    void OnCommand(int id);
    void OnChar(UINT ch);
    void OnMouse(UINT message, int x, int y);
    // Text export of all rows (allRows) or of the page, kinds 0/1 text, 2 spreadsheet, 3 picture.
    int ExportGrid(const char* path, int kind, bool allRows);
    // A custom page exports nothing: says so ("当前画面不支持导出!") and answers true.
    bool RefuseExport();
    // Writes the text export (kind as ExportGrid's) to path after a repaint, from what the repaint laid out:
    // the captions that fit, then the shown rows (every row, with all columns right of the scrolled ones,
    // while exportAllRows is set), each cell followed by a tab. The cells' texts come from the columns'
    // cell functions and the custom page's cells, not from the drawing. 0 (told to the user) when the file
    // cannot be made.
    int ExportText(const char* path, int kind);
    int AutoPageOn() const { return autoPage; }
    // A repaint with this mode after the options changed; the change marking starts again.
    void RedrawWith(int mode)
    {
        compareValid = 0;
        RepaintWithMode(mode);
    }
    int CompareValid() const { return compareValid; }
    int LastPaintKind() const { return lastPaintKind; }
    // Changed-value boxes drawn by the last data paint.
    int ChangedCellsDrawn() const { return changedCells; }
    // The kept picture of the paints and what the last one drew (all, or the changed cells only).
    const GridCanvas& Canvas() const { return canvas; }
    // The next paint draws the whole picture again, as after a resize.
    void ForgetPicture() { canvas.Forget(); }
    // Printing what the screen shows: BeginPrint splits the shown columns (the frozen ones on every page) and
    // the shown rows into pages of the logical page rectangle and returns the page count (column pages times
    // row pages); PrintPage draws page `page` (from 0): grid lines, captions, cells and row numbers. False for
    // a page past the count.
    int BeginPrint(const RECT& page);
    bool PrintPage(HDC dc, int page);
    // The context menu's entries for this grid: the default entry, the category and block pop-ups (gone in a
    // fixed grid; else the concept, combination and user blocks appended), the entries enabled by the rows.
    void PrepareContextMenu(HMENU popup) const;

protected:
    // The lines of the text export, without their line ends.
    std::vector<std::string> TextExportLines(int kind);
    void DrawCaptions(GridCanvas& dc);
    void DrawRow(GridCanvas& dc, int screenRow, int row);
    void DrawCell(GridCanvas& dc, int screenRow, int position, int id, const STOCKRECORD* stock,
                  const QUOTERECORD* quote, const DSQUOTEEXT* ext, int rowIndex);
    void ComputeStatistics();
    void DrawStatRow(GridCanvas& dc, int kind, int screenRow);
    // The information mark at the right end of a name cell: 1 new notes, -1 read ones.
    int InfoMarkKind(int stockIndex) const;
    void DrawInfoMark(GridCanvas& dc, int screenRow, int position, int kind);
    void MeasureFont(HDC dc);
    void ComputeIndexChanges();
    void RememberRowValues();
    CellContext Context() const;
    int ColumnWidth(int id) const;
    int ColumnBorderAt(int x, int y) const;
    void SortClick(int position);
    // A dragged row dropped on another window at client point (x, y): a rich-edit control's parent or a
    // composite view gets the stock (UM_TXT_DROPSTOCK / UM_COM_DROPSTOCK). False when the point is over the
    // grid's own window (or nothing), so the row may move within the list.
    bool DropOutside(int x, int y);
    // CheckAutoRefresh with this interval in minutes, when the application gave the refresh.
    void AskAutoRefresh(int minutes);
    void RefreshAllRows();
    void SortAfterTypeChange();
    void LoadStockQuote(int stock, const STOCKRECORD** record, QUOTERECORD* quote, DSQUOTEEXT* ext) const;
    void ShowTitle();
    // The two stocks change places in the user list's file; the list is loaded again with `to` current.
    void SwapRowsAndReload(int from, int to);
    // Custom quote pages fill the rows and columns of a page here; without the page files nothing
    // loads and the page shows its background only.
    virtual bool LoadCustomPage(int page, int subPage);
    bool pageLoaded = false;
    // Page columns (ids 110-329): the definition, width, caption, cell and sort keys of the loaded page.
    const CustomColumn* PageColumn(int id) const;
    int PageColumnWidth(int id) const;
    std::string PageColumnTitle(int id) const;
    bool PageCell(int id, int rowKey, int decimals, float& value, std::string& text) const;
    void DrawPageCell(GridCanvas& dc, int screenRow, int position, int id, int rowKey);
    // The stock of a page row key (a second line of a stock has a negative key of its own).
    int PageRowStock(int rowKey) const;
    // A page column's value for the statistics rows: number columns ("F", "D") whose cell holds a value.
    bool PageStatValue(int id, int rowKey, float& value) const;
    // The statistics cell of a page column: "%14.2f" for "F", the whole number for "D", else empty.
    std::string PageStatText(int id, float value) const;
    void SortPageRows();
    CCustomPage customPage;
    ICustomPageHost* pageHost = nullptr;
    int pageFileNumber = 0;
    bool pageEnciphered = false;

    int layoutKind = 1;
    int layoutColumns = 0;
    float widthFactors[kColumnIds];
    int columnIds[kMaxLayoutColumns];
    int customIds[kColumnIds];
    short baseOrder[kMaxGridRows];
    int clickedColumn = 0;
    int autoPage = 0;
    int sortColumnId = 0;
    GridSortRequest sortRequest = {};

    float prevLast[kMaxGridRows];
    float prevBid[kMaxGridRows];
    float prevAsk[kMaxGridRows];
    int prevVolume[kMaxGridRows];
    int lastPaintKind = 1;
    float indexChangeSZ = 0;
    float indexChangeSH = 0;
    short statKinds[10] = {};
    CGridStatistics stats;
    int resizeHover = 0, resizing = 0, resizeColumn = 0;
    int dragArmed = 0, dragging = 0, dragStartX = 0, dragStartY = 0, dragStock = -1;
    RECT printRect = {0, 0, 0, 0};
    std::vector<int> printColumnFirst;  // per column page: its first scrolled column
    std::vector<int> printColumnCount;  // per column page: how many scrolled columns it prints
    int printFirstRow = 0;
    int printRows = 0;
    int printRowsPerPage = 1;

    AutoRefreshState* refreshState = nullptr;
    IAutoRefreshTarget* refreshTarget = nullptr;
    IAutoRefreshTarget* listRefresh = nullptr;
    // Answers of a ranked user list since its last full refresh.
    int rankedAnswers = 0;
    const IInfoMarkSource* infoMarks = nullptr;
    bool hostActive = true;
    HWND mainWindow = nullptr;
    CGridRequester requester;
    // The extended-market host is logged in to (false without a codec).
    bool ExtLinkOnline() const;
    // The colours of the scheme the cells' context points to.
    mutable uint32_t schemeColours[36] = {};
    int changedCells = 0;
    CellContext paintContext;  // the cells' context during a paint
    GridCanvas canvas;
};
