// CUnitBase: a display unit is a plain object, not a window, that owns one rectangle of its host view,
// paints itself off screen and copies the picture into that rectangle. Hosts drive it through ProcessMsg,
// with forwarded window messages and the unit messages of units/unit_messages.h, and through the typed
// calls below (its repaint, its stock, its day, its data, answers, follow and replay, the period).
#pragma once

#include <windows.h>

#include "core/records.h"
#include "core/ext_market.h"
#include "core/sessions.h"
#include "units/logic/formula_choice.h"
#include "units/unit_host.h"
#include "units/logic/unit_view_rules.h"

struct HostAnswer;

namespace units {

struct UNITINIT {
    IUnitHost* host;  // the host view
    int page;         // composite view: its page code; custom-layout view: the layout's list position
    UnitTable* unitTable;
    int index;  // slot in the unit table (0-49)
    int type;   // unit type; the host's table keeps it
    int style;
    int flag;  // 0 composite view and tick-detail dialog, 1 custom-layout view
};

class CUnitBase {
public:
    explicit CUnitBase(const UNITINIT* init);
    virtual ~CUnitBase();
    CUnitBase(const CUnitBase&) = delete;
    CUnitBase& operator=(const CUnitBase&) = delete;

    // Handles WM_SIZE; 0 for the rest.
    virtual int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam);

    // The unit paints now (WM_PAINT to ProcessMsg paints it from what it holds). askFirst: it first loads
    // what it shows, as its host has it do when the unit was placed, its stock, day or page changed or the
    // host came back online: most units through RequestData (what they hold, then a request to the host when
    // online), and a unit without its stock loads nothing. Units that load nothing first ignore askFirst (the
    // news strip then leaves its picture as it is); the big-order and alert lists only ask then, and paint
    // when the answer comes.
    virtual void Repaint(bool askFirst);

    // The unit shows that stock, an index of the stock table (only its low 16 bits count, as a signed
    // number: 0xFFFF and -1 leave it without a stock). Returns 1.
    virtual int SetStock(int newStock);
    // The stock the unit offers its host: its own, or a list unit's selected row (-1 none).
    virtual int CurrentStock() const { return stock; }
    // The day shown, yyyymmdd; today's data date is kept as 0 (live). SetHisDate returns 1.
    int SetHisDate(int date);
    int HisDate() const { return hisDate; }
    // The unit loads its data: what it holds, then (askHost) a request to the host when online; without
    // askHost a panel reads only what it holds and the K-line chart starts empty. The result is the
    // unit's: 1 loaded or asked; 0 for a unit with no stock or no data of its own, or a K-line chart
    // that waits for a parked page refresh before it loads.
    virtual int RequestData(bool askHost = true)
    {
        (void)askHost;
        return 0;
    }

    // An answer of a host to one of the unit's requests, with the request kind the unit asked it under (the
    // sub-kind of its slot's answers). A unit that asks nothing takes none.
    virtual void OnAnswer(int kind, const HostAnswer& answer)
    {
        (void)kind;
        (void)answer;
    }
    // A quote push brought that stock's quote: a unit showing it reads the quote again and repaints.
    virtual void OnStockPushed(int stock) { (void)stock; }

    // Follow and replay. The intraday chart follows with its own cursor and replays its day minute by minute;
    // the panels beside it follow the chart's time cursor (SyncMinute) or its replay (ReplayToMinute). The
    // setters return false when the unit has nothing to follow or replay (no such mode, no stock, or for the
    // intraday chart no day of data); units without the mode keep these defaults.
    virtual bool SetFollow(bool on)
    {
        (void)on;
        return false;
    }
    virtual bool Following() const { return false; }
    virtual bool SetReplay(bool on)
    {
        (void)on;
        return false;
    }
    virtual bool Replaying() const { return false; }
    // A step of the replay dialog (its button's kind); the intraday chart's result, 0 when it could not replay.
    virtual int ReplayStep(int kind)
    {
        (void)kind;
        return 0;
    }
    virtual void ReplayToMinute(int minute) { (void)minute; }
    virtual void SyncMinute(int minute) { (void)minute; }
    // The third of the chart's relays to the panels beside it (a time or a position); no panel takes it.
    virtual void PanelTimeRelayed(int value) { (void)value; }

    // The K-line period (0-11): ChangePeriod changes it and loads its bars, InitPeriod only sets it, for a
    // unit being built (a code outside 0-11 gives the day bars). A unit without its stock yet keeps either
    // and loads nothing. Units without a period ignore both.
    virtual void ChangePeriod(int period) { (void)period; }
    virtual void InitPeriod(int period) { (void)period; }

    // A unit holding a quote reads it again from the stock store and repaints; units without one ignore it.
    virtual void RereadQuote() {}
    // The selected cell of a multi-stock page: the charts keep the flag (the K-line only once it has its
    // stock) and SetSelectedCell says whether it was kept; other units keep none.
    virtual bool SetSelectedCell(bool selected)
    {
        (void)selected;
        return false;
    }
    virtual bool SelectedCell() const { return false; }

    // What a chart unit reports for its host's menus, and the two settings the host changes directly: the
    // chart kind (0-2) and the drawing tool (its command id). Units without them keep the defaults.
    virtual ChartUnitState ChartState() const { return ChartUnitState(); }
    // The unit has its stock but not yet its data, and takes no pointer input until they come (a K-line chart
    // while its bars are asked: a new stock, a period chosen). Units that take input at once keep false.
    virtual bool WaitsForData() const { return false; }
    // The unit has its stock but what it shows of it has not come yet: a K-line chart's bars (WaitsForData), an
    // intraday chart's day of minutes (it takes input meanwhile, but cannot replay the day).
    virtual bool AwaitsItsData() const { return WaitsForData(); }
    virtual void SetChartKind(int kind) { (void)kind; }
    virtual void SetDrawTool(int commandId) { (void)commandId; }
    // The chart commands of the host view. The K-line chart takes them all, the intraday chart the overlays,
    // the information marks and its statistics; a chart without its stock yet ignores them (the K-line
    // keeps a pane count even then), and units without a chart keep these do-nothing defaults.
    // The indicator menu's commands (commandId: the menu item's id for kChooseFormula and kPick).
    enum class IndicatorCommand {
        kChooseFormula,
        kPick,
        kPickDialog,
        kParams,
        kRangeColour,
        kEditFormula,
        kUsage,
        kRemoveSignals
    };
    virtual void RunIndicatorCommand(IndicatorCommand command, int commandId = 0)
    {
        (void)command;
        (void)commandId;
    }
    // The price axis (AXIS_NORMAL .. golden section), recalculated and painted.
    virtual void SetAxisMode(int mode) { (void)mode; }
    // The indicator `formula` into the current pane (special: a special-line formula), repainted; SetSubIndex
    // puts it there without the repaint (a layout's pane indicator).
    virtual void SelectIndex(int formula, bool special)
    {
        (void)formula;
        (void)special;
    }
    virtual void SetSubIndex(int formula) { (void)formula; }
    // The selected object's formula applied again; its parameters changed; the formula set changed.
    virtual void ReapplyIndex() {}
    virtual void IndexParamsChanged() {}
    virtual void FormulasChanged() {}
    // The chart applies what was chosen (units/logic/formula_choice.h). 1 done; 0 when nothing was done (no
    // stock) or the system's formula did not compile.
    virtual int ApplyFormula(const FormulaChoice& choice)
    {
        (void)choice;
        return 0;
    }
    // which: 0 the systems removed (1), 1 a trading and 2 a coloured-K-line system by `name` (ApplyFormula's
    // result); 0 without a stock.
    virtual int ApplyTradeSystem(int which, const char* name)
    {
        (void)which;
        (void)name;
        return 0;
    }
    // The pane count (1-10); keepTwoPaneToggle: a change of the two-pane toggle itself, which keeps its
    // remembered count.
    virtual void SetPaneCount(int count, bool keepTwoPaneToggle)
    {
        (void)count;
        (void)keepTwoPaneToggle;
    }
    // The price adjustment (0 none, 1 forward, 2 backward, 3 from a fixed date).
    virtual void ChangeAdjustMode(int mode) { (void)mode; }
    enum class OverlayCommand { kAdd, kAuto, kOff };
    // kAdd: an instrument chosen with the stock picker; kAuto: the automatic overlays again; kOff: none.
    virtual void RunOverlayCommand(OverlayCommand command) { (void)command; }
    // The information-mine marks and pages from title `firstTitle`.
    virtual void ShowInfoMine(int firstTitle) { (void)firstTitle; }
    // The interval statistics. range: the K-line 1 its visible bars, 0 the last right drag; the intraday
    // chart 0 the day, 1 the marked interval. 1 when they opened; 0 when there was nothing to count.
    virtual int ShowIntervalStats(int range)
    {
        (void)range;
        return 0;
    }
    // The K-line's history recall of the bar under the cursor (how 1: the bar under the pointer when no bar
    // is selected, as from the menu): 1 when the day's detail opened, 0 not.
    virtual int HistoryRecall(int how)
    {
        (void)how;
        return 0;
    }
    // The intraday chart: the multi-day switch read again (days loaded again); the 10% axis switch changed
    // (the ranges recalculated); its display style cycled to the next (back: the previous) one.
    virtual void MultiDayChanged() {}
    virtual void IntradayAxisChanged() {}
    virtual void NextDisplayStyle(bool back) { (void)back; }
    // A quote grid reads its list again from its type (the grid options or the custom pages changed), and
    // reads a user list again after the blocks changed; other units ignore both.
    virtual void ReloadGrid() {}
    virtual void UserListsChanged() {}
    // The quote panel shows the next instrument related to its stock.
    virtual void ShowNextRelated() {}
    // What the composite view's K-line chart publishes (ChartCursorState), relayed to the unit beside it:
    // new bars, the bars gone, the cursor moved.
    virtual void ChartBarsPublished() {}
    virtual void ChartBarsCleared() {}
    virtual void ChartCursorMoved() {}
    // The host view was left (closeDataWindow: the K-line closes its data window; otherwise the charts
    // leave cursor mode as Escape does), and the pointer moved from this unit to another. 1 from a chart
    // that took it, 0 from the rest.
    virtual int LeaveView(bool closeDataWindow)
    {
        (void)closeDataWindow;
        return 0;
    }
    virtual int MouseLeft() { return 0; }
    // The day cursor one day bar to the right (direction 1) or to the left; the bar's date, 0 outside the
    // day bars.
    virtual int StepDayBar(int direction)
    {
        (void)direction;
        return 0;
    }

    // The unit's tooltip control, which its host relays the view's messages to; null for none.
    virtual HWND ToolTip() const { return nullptr; }

    const RECT& Area() const { return area; }
    int Stock() const { return stock; }
    int Style() const { return style; }
    int Index() const { return index; }

protected:
    RECT area = {0, 0, 0, 0};
    IUnitHost* host = nullptr;
    int page = 0;
    int index = 0;
    UnitTable* unitTable = nullptr;
    int flag = 0;
    int style = 0;
    RECT local = {0, 0, 0, 0};
    short stock = -1;
    STOCKRECORD* record = nullptr;
    short market = 0;
    int decimals = 2;
    int isIndex = 0;
    int isDebt = 0;
    int isWarrant = 0;
    int isShare = 1;
    int isCsi300 = 0;
    int hisDate = 0;
    int isLowFund = 0;
    int isFund = 0;
    int isExtended = 0;
    SessionTable sessions = {};
    const SESSIONRECORD* session = nullptr;

private:
    void TakeStock(int index);
};

}  // namespace units
