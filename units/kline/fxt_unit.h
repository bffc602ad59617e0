// CFxtUnit: the K-line chart unit (unit type FXT_UNIT, 1). It shows the bars of one stock in one period
// in 1-10 stacked panes: pane 0 the bars (and up to three overlaid instruments), the sub-panes formula
// indicators. The windows-free model, the instances and the geometry are CFxtChart's (fxt_chart.h); this
// class adds what needs the host view, the market session and the host links. Its members are split over
// files by concern; fxt_unit.cpp holds the constructor and the index of the others.
// Requests go out through the host's codec; answers come back to OnAnswer by the unit's slot. The
// GUI thread never waits for them.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/capital_table.h"
#include "core/ext_market.h"
#include "core/records.h"
#include "libs/Infodesk/info_records.h"
#include "units/kline/fxt_cursor.h"
#include "units/kline/fxt_loader.h"
#include "units/kline/logic/fxt_chart.h"
#include "units/kline/logic/fxt_hit_test.h"
#include "units/kline/logic/fxt_live_bar.h"
#include "units/kline/fxt_painter.h"
#include "units/kline/kline_tools.h"
#include "units/kline/logic/fxt_self_lines.h"
#include "units/unit_base.h"

class CShapedTabBar;
class CTitleTip;
class CHostCodec;
class CSendQueue;
class CStockDataMgr;
struct HostAnswer;
struct UserIniSettings;

namespace units {

// The context menus: the places of menu 475 and the two codes of GetMenuArea that open place 2 relabelled.
enum FxtMenuArea : int {
    kMenuAnywhere = 0,
    kMenuMainPane = 1,
    kMenuSelected = 2,
    kMenuRightBox = 3,
    kMenuValueStrip = 4,
    kMenuPeriod = 5,
    kMenuUserLine = 6,
    kMenuOverlay = 7,
    kMenuTradingSystem = 100,
    kMenuColorK = 101,
};
// The last context menu opened: its place in menu 475, the area code, and its items ("id text", "- text"
// for a submenu) after the relabelling.
struct FxtMenuShown {
    int place = -1;
    int area = -1;
    std::vector<std::string> items;
};

// Unit styles of the K-line unit (UnitStyleNames).
enum FxtStyle : int { FXT_BIG = 100, FXT_MULTI = 101, FXT_SHDP = 102, FXT_SZDP = 103 };

// Request sub-kinds of the K-line unit (the low byte of its answer types).
enum FxtRequestKind : int {
    FXT_BARS_FIRST = 0,
    FXT_BARS_OLDER = 1,
    FXT_QUOTE = 3,
    FXT_EXT_QUOTE = 5,
    FXT_EXT_BARS_FIRST = 6,
    FXT_EXT_BARS_OLDER = 7,
};

// The record in which the last K-line unit that wrote it publishes its bars and cursor; the
// cost-distribution unit reads it. The unit that wrote it last clears it when it frees its bars or is
// destroyed, so it never points into a gone unit.
struct ChartCursorStateRecord {
    const BARRECORD* bars = nullptr;
    int barCount = 0;
    int period = 0;
    int cursorIndex = 0;
    int cursorY = 0;
    int closeY = 0;
    int minY = 0;
    int maxY = 0;
    float cursorPrice = 0;
    double high = 0;
    double low = 0;
    const STOCKRECORD* stock = nullptr;
};
ChartCursorStateRecord& ChartCursorState();
// The unit that wrote ChartCursorState last; null when none or when it has cleared it.
const void* ChartCursorPublisher();

// The registered message "SendMineMessage": the information library's answer to a title ask.
UINT MineTitlesMessage();
// The registered message "ReReadGGBWMessage": the stock's investment-diary entries are read again.
UINT DiaryMessage();
// The registered message "ReqFLZLMessage": the classified-information page follows the stock.
UINT ClassifiedInfoMessage();

// A chart's held bars adjusted in place for the stock's capital changes: mode 1 forward, 2 backward, 3 and
// 4 the fixed-date forms; day-type bars by their period, intraday bars by the year of each run of them.
int AdjustHeldBars(CStockDataMgr& table, const STOCKRECORD* stock, BARRECORD* bars, int count, int mode, int period);

// The name (at most 14 characters, empty for none) of the trading system (kind 2) or coloured K-line system
// (kind 3) that the last K-line unit to go had remembered; each new unit applies them after its first load.
const char* RememberedSignalName(int kind);
// Every remembered system and name forgotten.
void ForgetRememberedSignals();

class CFxtUnit : public CUnitBase, public CFxtChart, private IFxtCursorHost, private IFxtLoaderHost {
public:
    explicit CFxtUnit(const UNITINIT* init);
    ~CFxtUnit() override;

    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    // askFirst: with its stock, the chart loads its bars first (OnRequestData, asking the host).
    void Repaint(bool askFirst) override;
    // Loads the chart (CUnitBase::RequestData) and paints it; 0 without a stock or while a page refresh
    // of the quote table waits parked (the load is made at the next refresh tick).
    int RequestData(bool askHost = true) override;
    int SetStock(int newStock) override;
    void OnAnswer(int kind, const HostAnswer& answer) override;
    void OnStockPushed(int pushed) override;
    void RereadQuote() override;
    bool SetSelectedCell(bool selected) override;
    bool SelectedCell() const override { return stock >= 0 && m_selectedCell != 0; }
    void ChangePeriod(int period) override;
    void InitPeriod(int period) override;
    ChartUnitState ChartState() const override;
    bool WaitsForData() const override { return stock >= 0 && !m_loaded; }
    // Older bars asked (a zoom out) are still to come too.
    bool AwaitsItsData() const override { return WaitsForData() || (stock >= 0 && m_waiting); }
    void SetChartKind(int kind) override;
    HWND ToolTip() const override;

    // ----- the host view's chart commands (fxt_unit_msg.cpp), as CUnitBase describes them -----
    void SelectIndex(int formula, bool special) override;
    void SetSubIndex(int formula) override;
    void ReapplyIndex() override;
    void IndexParamsChanged() override;
    void FormulasChanged() override;
    int ApplyFormula(const FormulaChoice& choice) override;
    int ApplyTradeSystem(int which, const char* name) override;
    // Taken before the stock too: a layout or the host sets the panes of a unit it builds.
    void SetPaneCount(int count, bool keepTwoPaneToggle) override;
    void ChangeAdjustMode(int mode) override;
    void RunOverlayCommand(OverlayCommand command) override;
    void ShowInfoMine(int firstTitle) override;
    int ShowIntervalStats(int range) override;
    int HistoryRecall(int how) override;
    int StepDayBar(int direction) override;
    int LeaveView(bool closeDataWindow) override;
    int MouseLeft() override;

    // ----- life cycle companions (fxt_unit.cpp) -----
    void BuildIndexTabs();
    void SetupTooltip();
    // Opens the data window; the window that was active before, or null when the option is off, the
    // window is open already, or no data window can be made.
    HWND OpenDataWindow();
    void CloseDataWindow();
    bool DataWindowOpen() const { return m_dataWindow != nullptr; }

    // ----- loading (fxt_unit_load.cpp; the reads, requests and merges are its CFxtLoader's) -----
    // 0 when nothing was loaded because the history is complete; 1 otherwise. answer: take the bars
    // (online the answer being delivered, offline the local history); otherwise start a load.
    int ReadData(bool answer, const HostAnswer* hostAnswer = nullptr);
    // RequestData without the paint.
    int OnRequestData(bool askHost);
    void OnRefreshTick();
    // A bar answer (sub-kinds 0, 1, 6, 7).
    void OnBarAnswer(const HostAnswer& answer);
    // Zooming out reached the oldest held bar: the next older batch when there is one. True when asked.
    bool RequestOlderBars();
    // ----- overlaid instruments (fxt_unit_overlay.cpp) -----
    // The automatic overlays, refreshed at the start of every load (ask: offer the percent axis).
    void ApplyAutoOverlays(bool ask);
    // Up to capacity stock indices: the automatic candidates with a switch on, else those a closed chart left.
    int CollectAutoOverlays(int* list, int capacity);
    // The stock picker, then AddChosenOverlay.
    void AddOverlay();
    // An instrument overlaid after the thin-history warning and the percent-axis question; 1 when added.
    int AddChosenOverlay(int chosen);
    // The add-overlay command: the automatic overlays given up first (after a question), at most three.
    void OnAddOverlayCommand();
    // The remembered coloured-K-line and trading systems, applied again by name after the first load.
    void RestoreSignals();
    // How often each of the two ran (what the loading order is checked by).
    int AutoOverlayRefreshes() const { return m_autoOverlayRefreshes; }
    int SignalRestores() const { return m_signalRestores; }

    // ----- information-mine titles (fxt_mine.cpp) -----
    // After the first batch of bars: the stock's titles from the shared cache, or asked of the library.
    void RequestMineTitles();
    // "SendMineMessage" (number: the stock the answer names, 0 any): taken only while this unit's ask is out.
    void OnMineTitles(WPARAM number);
    // The THUNDER markers of the main pane from the titles.
    void ApplyMineMarkers(bool repaint);
    const std::vector<ext_info_title>& MineTitles() const { return m_mineTitles; }
    // With the assist pages following the chart (ActTogether), the unit reads its diary entries again.
    void ReReadDiary();
    // "ReReadGGBWMessage": the stock's diary entries (at most 350), whose dates the GGBW markers show.
    void OnReReadDiary(WPARAM show);
    int DiaryCount() const { return m_diaryCount; }
    // The assist area's information pages for the stock: the mine page (tab 4) with the titles from
    // `index`, the classified page, and with diary the diary page (tab 6); with neither, only while the
    // assist area is shown.
    void ShowInfoPages(bool mine, bool diary, int index);
    // "ReqFLZLMessage": the classified-information page (tab 5 shown first when show is set).
    void OnClassifiedInfo(WPARAM show);
    const std::vector<int>& DiaryDates() const { return m_diaryDates; }
    bool MineAskOutstanding() const { return m_mineAsked; }
    int MineAsks() const { return m_mineAsks; }

    // ----- the live last bar (fxt_unit_live.cpp) -----
    // The newest bar extended or updated from the unit's quote copy; the indicators are recalculated
    // only when a bar was appended or the newest bar's volume changed. mayAppend false: only a newest
    // bar of the current period is updated (right after a bar answer: the host's batch offsets count the
    // bars it sent, so the chart appends none of its own then).
    void UpdateLastBar(bool mayAppend = true);
    // The quote read again from the stock store, then UpdateLastBar (after a bar answer, and by RereadQuote).
    void RereadQuoteAndUpdate(bool mayAppend);
    int LiveUpdates() const { return m_liveUpdates; }

    // ----- the hover hint (fxt_unit_hint.cpp) -----
    // The hint under (x, y) (unit coordinates) into the tooltip text: 1 when one was set (maybe empty), 0
    // when nothing lies there.
    int BuildHintText(int x, int y);
    const std::string& HintText() const { return m_tooltipText; }

    // ----- indicator commands (fxt_unit_commands.cpp); the dialogs through Dialogs() -----
    void RunIndicatorCommand(IndicatorCommand command, int commandId = 0) override;
    void SetAxisMode(int mode) override;
    // kChooseFormula: 33253 the indicator of the current pane, 33035 the trading system, 33036 the
    // coloured K-line system.
    void ChooseFormula(int command);
    // kPick / kPickDialog: 34018 the chooser, 33996-34017 a common indicator by its place.
    void PickIndicator(int command, bool contextPane);
    // kEditFormula: the selected instance's formula in the engine's editor.
    void EditFormula();
    // "删除指示": the trading-system and coloured-K-line instances of pane 0 go, and are forgotten.
    void RemoveSignals();
    // Pane 0 holds a trading system or a coloured K-line system.
    bool HasSignals() const;
    // ApplyTradeSystem and ApplyFormula's systems: the system of kind 2 or 3 named `name`; 0 when the formula
    // did not compile.
    int ApplySignalByName(int kind, const char* name);
    // The remembered systems' names, written when the unit goes.
    void SaveSignalNames();
    // The border (0 .. pane count - 2) within kPaneBorderReach of y, remembered as the dragged one; -1 none.
    int HitPaneBorder(int y);
    // The dragged border moved to the drag row (m_borderDragY); refused moves leave the table.
    void DragPaneBorder();
    int ContextPane() const { return m_contextPane; }
    int DraggedBorder() const { return m_draggedBorder; }

    // ----- pointer, cursor and zoom (fxt_unit_mouse.cpp); points in the unit's own coordinates -----
    // The cross (or the selected point) XOR-drawn into the view's DC; a second call takes it away.
    void DrawCrossCursor(HDC dc);
    // Erases the cross and switches the cross cursor and the selected point off.
    void HideCrossCursor(HDC dc);
    // 1 when an object lies under the point and became the selected object.
    int HitTestObject(int x, int y);
    const ChartObject& SelectedObject() const { return m_object; }
    // The selection set from outside the hit test (the drawing tools select their lines).
    void SelectObject(const ChartObject& object);
    bool Enlarged() const { return m_enlarged; }
    int ZoomBoxesApplied() const { return m_zoomBoxes; }
    // Pan and stretch steps taken, tips shown (what the pointer tests count).
    int PanSteps() const { return m_panSteps; }
    int TipsShown() const { return m_tipsShown; }
    bool BorderDragging() const { return m_borderDragging; }
    // A right-drag box is open or left over, with its press point and corner.
    bool RightBoxOpen() const { return m_rightBoxLeft; }

    // ----- user-drawn lines (fxt_unit_lines.cpp) -----
    // The drawing commands 4105-4127 from the host view: 4105 drops the tool, 4125 deletes the selected
    // line (or, after a question, every line of the stock), the others become the active tool.
    void OnDrawTool(int command);
    void SetDrawTool(int commandId) override { OnDrawTool(commandId); }
    // The active tool (0 none), for the check state of the drawing toolbar.
    int GetDrawTool() const { return m_drawTool; }
    // The line being drawn has all its points: three for 4123, 4124 and 4127, two for the others.
    bool IsLineComplete() const;
    int LinePointsTaken() const { return m_linePointsTaken; }
    // The cursor the lines last showed: 407 placing a line, 476 moving a whole line, 478 moving one of its
    // points; 0 after the release (the usual pointer shapes again).
    int LineCursor() const { return m_lineCursor; }
    // The record of the table under (x, y) in the pane, with its part (0 the whole, 1-3 a point); -1 none,
    // and always while a tool is active.
    int HitTestSelfLine(int pane, int x, int y, int* part);

    // ----- context menus (fxt_unit_menus.cpp) -----
    // The area under (x, y): a FxtMenuArea, -1 none; the pane under it becomes the menu pane and the object
    // under it the selection.
    int GetMenuArea(int x, int y);
    const FxtMenuShown& LastMenu() const { return m_lastMenu; }
    int MenusShown() const { return m_menusShown; }

    // ----- period, adjustment, export, cursor (fxt_unit_state.cpp) -----
    void SetPeriod(int period, int reload);
    void SetAdjustMode(int mode);
    // Writes the bars and indicator values; false (after telling the user) when the file cannot be made.
    bool ExportToText(const char* path);
    void PublishCursorState(int y, int index);
    void FormatBarValues(int bar);
    void NotifyDataWindow();
    void SetPanMode(bool on);
    bool PanMode() const { return m_panMode; }

    // ----- what the host views and the tests read -----
    int Period() const { return m_period; }
    int PaneCount() const { return m_paneCount; }
    int HeldBars() const { return m_barCount; }
    const BARRECORD* Bars() const { return MainBars(); }
    const BARRECORD* UnadjustedBars() const { return m_unadjusted.empty() ? nullptr : m_unadjusted.data(); }
    bool Loaded() const { return m_loaded; }
    bool Waiting() const { return m_waiting; }
    bool HistoryExhausted() const { return m_exhausted; }
    int DroppedBars() const { return m_loader.DroppedBars(); }
    int BatchSize() const { return m_batchSize; }
    int BarsElapsedToday() const { return m_barsElapsed; }
    int ChartKind() const { return m_chartKind; }
    const QUOTERECORD& Quote() const { return m_quote; }
    // The remembered visible count that new units start with (process-wide).
    static int RememberedVisibleCount();
    static void SetRememberedVisibleCount(int count);

protected:
    // ----- CFxtChart's hooks -----
    IChartFormulaEngine& Formulas() override;
    int StockIndexOf(const char* code, int market) override;
    STOCKRECORD* StockRecordOf(int stockIndex) override;
    bool ConvertBars(const STOCKRECORD& stock, int period, const BARRECORD* bars, CALCBAR* out, int count) override;
    void OnTabStripPlace(const ChartRect& strip, bool show) override;
    void OnIndexTabSelected(int tab) override;
    void OnPaneChangeRefused() override;
    void OnOverlaysRemoved() override;

private:
    // fxt_unit_msg.cpp
    int OnKeyDown(WPARAM key, LPARAM lParam);
    int OnChar(WPARAM ch);
    void OnSize(WPARAM position, LPARAM size);
    // fxt_unit_keys.cpp: -1 for a path that does not act (the typed call answers 0).
    void OpenIntervalStats(int first, int last);
    int OnIntervalStats(WPARAM visibleBars);
    int OnHistoryRecall(WPARAM how);
    int OnStepDayBar(WPARAM right);
    int OnTabKey();
    int OnEnterKey();
    int OnKeypadIndex(bool forward);
    // IFxtCursorHost (fxt_unit_keys.cpp): the keyboard cursor's way back into the unit.
    HWND CursorView() const override;
    ChartPoint CursorViewOrigin() const override;
    void RepaintChart() override;
    void DrawCursorCross(HDC dc) override;
    void EraseCursorCross(HDC dc) override;
    void EraseCursorCrossOnView() override;
    void CursorCrossPaintedOver() override;
    bool CursorDataWindowShown() const override;
    void ShowCursorDataWindow() override;
    void FormatCursorBar(int bar) override;
    void NotifyCursorDataWindow() override;
    void PublishCursor(int viewY, int bar) override;
    void CursorPointerMoved(ChartPoint point) override;
    void OpenCursorInterval(int first, int last) override;
    bool CursorHostOnline() const override;
    bool CursorOlderBarsAwaited() const override;
    bool CursorHistoryComplete() const override;
    void AskOlderCursorBars() override;
    // fxt_unit_overlay.cpp
    bool AddOverlayInstance(int overlayStock);
    void RemoveOverlayInstances();
    bool AskPercentAxis();
    // fxt_unit_mouse.cpp
    int OnMouseMessage(UINT message, LPARAM lParam);
    int OnMouseMove(int x, int y);
    int OnLButtonDown(int x, int y);
    int OnLButtonUp(int x, int y);
    int OnLButtonDblClk(int x, int y);
    int OnRButtonDown(int x, int y);
    int OnRButtonUp(int x, int y);
    int OnPanDrag(int x, int y);
    int OnHover(HDC dc, int x, int y);
    void ShowTip(int x, int y);
    void HideTip();
    void SetPointerShape(LPCSTR shape);
    void DrawBorderLine(HDC dc, int y);
    void ToggleEnlargedPane(int pane);
    void EraseCross(HDC dc);
    void EraseCrossOnView();
    void DrawZoomBox(HDC dc, ChartPoint corner);
    ChartHitPlaces HitPlaces() const;
    bool InDateStrip(int x, int y) const;
    bool InChart(int x, int y) const;
    int PaneAt(int y) const;
    int BarAt(int x);
    // fxt_unit_lines.cpp
    void ClearDrawState();
    // The pointer confined to the line's pane while it is placed goes free.
    void FreeLinePointer();
    bool LineOwner(int pane, SelfLineOwner* owner);
    int CheckSelfLine(int x, int y);
    void TakeLinePoint(int x, int y);
    void TakeNoteText();
    bool OnLineMouse(UINT message, int x, int y);
    void ShowLineCursor(int cursor);
    void DrawSelfLineShape(CDC* dc, const SelfLinePane& pane, SelfLineRecord& line, const SelfLinePoints& points,
                           bool selected, bool outline, COLORREF colour);
    void DrawAllSelfLines(CDC* dc);
    // fxt_unit_menus.cpp: 1 when a menu was shown (or an information-mine marker took the click), -1 none.
    int ShowContextMenu(int x, int y);
    // fxt_unit_commands.cpp
    void AttachSystem(uint8_t kind, int formula);
    void RemoveFirstOfKind(uint8_t kind);
    void OnIndexParams();
    void OnIndexUsage();
    void OnRangeColour();
    void OnIndexParamChanged();
    void DeleteSelectedUserLine();
    void DeleteSelectedObject();
    int OnApplyFormula(const FormulaChoice& choice);
    HWND DialogParent() const;
    // The chart tools of the host's shell; none in a host without a shell.
    OptionalRef<IKLineTools> Tools() const;
    // The tools' formula dialogs; the program's own in a host without a shell.
    IFxtFormulaDialogs& Dialogs() const;
    // fxt_unit_paint.cpp
    void Paint();
    void PaintEmpty();
    FxtPaintFacts PaintFacts() const;
    // A user's line (or one being placed or moved) is drawn over the chart.
    bool SelfLinesShown();
    // fxt_unit_load.cpp
    void PrepareLoadedBars();
    void UndoRiseFall();
    void ApplyRiseFall();
    void RebuildAfterAdjust();
    void FillMarkers();
    void AlignOverlays();
    bool Online() const;
    OptionalRef<CHostCodec> Codec() const;
    // A page refresh of the quote table waits parked behind another request: the chart does not load.
    bool PageRefreshParked() const;
    // The quote link's request queue (null without a codec or that link).
    CSendQueue* QuoteQueue() const;
    bool IsExtended() const { return stock >= 10000; }
    void Notify(int code, LPARAM value);
    // IFxtLoaderHost (fxt_unit_load.cpp): the loader's way back into the unit.
    bool LoaderOnline() const override;
    OptionalRef<CHostCodec> LoaderCodec() const override;
    CStockDataMgr& LoaderStockData() override;
    STOCKRECORD* LoaderRecord() const override;
    bool LoaderExtended() const override;
    QUOTERECORD* LoaderQuote() override;
    uint16_t LoaderRequestId() override;
    uint16_t LoaderAnswerType(int kind) const override;
    void BeforeLoad() override;
    void StartFreshLoad() override;
    void RereadLoadDiary() override;
    void AskLoadMineTitles() override;
    void PrepareLoaded() override;
    bool LoadLoaded() const override;
    void SetLoadLoaded(bool loaded) override;
    void SetLoadWaiting(bool waiting) override;
    bool LoadExhausted() const override;
    void SetLoadExhausted(bool exhausted) override;
    // fxt_unit_state.cpp
    void RestoreUnadjusted();
    void ClearCursorStateIfMine();
    // fxt_unit.cpp
    void LeaveOverlaysBehind();
    // The adjustment the bars get: the fixed-date adjustment backwards is mode 4.
    int EffectiveAdjustMode() const;

    int m_selectedCell = 0;
    QUOTERECORD m_quote = {};
    DSQUOTEEXT m_extQuote = {};
    bool m_loaded = false;
    bool m_waiting = false;
    bool m_exhausted = false;
    // A load asked while a page refresh of the quote table waited parked (0 asking the host, 1 not), made
    // at the host's next refresh tick once the slot has moved on; -1 none.
    int m_deferredLoad = -1;
    bool m_firstLoadDone = false;
    // The loading of the bars: the local reads, the batch requests, the merge of the host's answers.
    CFxtLoader m_loader{*this, *this};
    int m_autoOverlayRefreshes = 0;
    int m_signalRestores = 0;
    int m_barsElapsed = 0;
    int m_threeDecimals = 0;
    int m_chartKind = 0;
    bool m_panMode = false;
    // The rise-fall merge: the unmerged bars while the chart shows the merged ones.
    std::vector<BARRECORD> m_unmerged;
    int m_savedFirstVisible = 0;
    int m_savedLastBar = 0;

    std::unique_ptr<CTitleTip> m_tooltip;
    std::string m_tooltipText;
    std::unique_ptr<IDataWindow> m_dataWindow;
    bool m_dataWindowOpening = false;
    std::unique_ptr<CShapedTabBar> m_tabs;
    int m_tabCount = 0;

    std::vector<CAPITALEVENT> m_capitalEvents;
    std::vector<FORMERNAMERECORD> m_formerNames;
    std::vector<int> m_diaryDates;
    // The information-mine titles of the stock (newest first), the last title's index, and whether an
    // ask of this unit is out (and how many it made).
    std::vector<ext_info_title> m_mineTitles;
    int m_lastMineTitle = 0;
    bool m_mineAsked = false;
    int m_mineAsks = 0;
    // The investment-diary entries of the stock (room for 350, made on first use) and their count.
    std::vector<ext_ggbw_title> m_diary;
    int m_diaryCount = 0;

    // The live last bar: the stock, quote volume and amount of the last day-type update; updates made.
    LiveTrack m_liveTrack;
    int m_liveUpdates = 0;

    // The pointer: the selected object, the buttons and their press, the anchor bar of a strip drag (0
    // none), the zoom box, the last move, whether the cross is on the screen, the enlarged sub-pane.
    ChartObject m_object;
    bool m_leftButton = false;
    bool m_rightButton = false;
    ChartPoint m_pressPoint;
    int m_anchorBar = 0;
    bool m_zoomBoxOpen = false;
    bool m_zoomBoxDrawn = false;
    ChartPoint m_zoomBoxPress;
    ChartPoint m_zoomBoxCorner;
    int m_zoomBoxes = 0;
    ChartPoint m_lastMouse{-1, -1};
    bool m_crossDrawn = false;
    bool m_enlarged = false;
    int m_enlargedPane = 0;
    int m_savedPaneCount = 0;
    int m_savedCurrentPane = 0;
    std::vector<char> m_savedFavourites;  // the favourite names, which the pane changes rewrite

    // The pane the context menu was opened over; the pane border being dragged (-1 none) and the drag row.
    int m_contextPane = 0;
    int m_draggedBorder = -1;
    int m_borderDragY = 0;
    bool m_borderDragging = false;
    bool m_borderLineDrawn = false;
    // Pan mode's drag: the pane, the value under the press; the cursor lock of the hover shapes; the
    // right-drag box; the tip's point.
    bool m_panDrag = false;
    int m_dragPane = -1;
    double m_anchorValue = 0;
    int m_panSteps = 0;
    int m_cursorLock = 0;
    bool m_rightBoxOpen = false;
    bool m_rightBoxDrawn = false;
    bool m_rightBoxLeft = false;
    ChartPoint m_tipPoint{-1, -1};
    int m_tipsShown = 0;

    // The drawing tool (0 none), the points taken of the line being drawn, its pane and owner, its record
    // (the table's spare slot is written when it is complete) and its points; the press point of a line
    // being moved; whether the pointer is confined to the pane.
    int m_drawTool = 0;
    int m_linePointsTaken = 0;
    int m_linePane = 0;
    SelfLineOwner m_lineOwner;
    SelfLineRecord m_line = ClearedSelfLine();
    SelfLinePoints m_linePoints;
    ChartPoint m_lineMoveFrom;
    bool m_lineCursorLock = false;
    int m_lineCursor = 0;

    FxtMenuShown m_lastMenu;
    int m_menusShown = 0;

    // Keys: the period cycle and the ring of removed indicators; the keyboard cursor (the cursor keys, Space's
    // interval marks); the interval statistics and history-day details asked for, and the last range asked.
    int m_removedRing[16] = {};
    CFxtCursor m_cursor{*this, *this};

public:
    int m_intervalStatsOpened = 0;
    int m_lastIntervalStats[2] = {-1, -1};
    int m_dayDetailsOpened = 0;

private:
    // What the painter keeps between paints: grids, label rows, legends, overlay colours, selection; the
    // pictures of the layers it drew and the unit's picture they are put together in.
    FxtPaintState m_paint;
    FxtLayers m_layers;
    CKeptPicture m_picture;
    uint64_t m_frameKey = 0;    // the frame the unit draws around the chart in m_picture
    bool m_linesDrawn = false;  // the user's lines are in m_picture

public:
    const FxtPaintState& PaintState() const { return m_paint; }
    // The unit's picture as the last paint left it (rows from the top), what that paint drew again, and a
    // next paint that draws every layer.
    std::vector<uint32_t> Picture() const { return m_picture.Pixels(); }
    const FxtPaintReport& LastPaint() const { return m_layers.LastPaint(); }
    void ForgetPicture() { m_layers.Forget(); }

private:
    int m_removedCount = 0;
};

}  // namespace units
