// The decisions of the unit host view (units/unit_view.h) that need no window: its request tags, which
// answers it takes and which slot gets one, the chart command table with the adjust-mode, bar-style and
// automatic-overlay changes, the menu states and the keys it takes before the framework. The view does
// what these say; they are tested without a display.
#pragma once

#include <cstdint>

namespace units {

// ----- request tags and answers -----

// The view's next request tag: the view kind in bits 10-15, a sequence 1-1023 in bits 0-9 (1023 wraps
// to 1); a tag of 0 starts the sequence.
uint16_t NextViewTag(uint16_t tag, int viewKind);

// What the view does with a host answer.
enum class AnswerRoute {
    kDrop,       // another tag, or a slot that takes nothing
    kQuotePush,  // quote host, type 41: parsed once and relayed to every unit-host view, whatever its tag
    kExtPush,    // extended-market host, type 41, under the view's tag: relayed as a quote push
    kUnit,       // a unit's own answer: to `slot` with `requestKind`
};
struct AnswerDecision {
    AnswerRoute route = AnswerRoute::kDrop;
    int slot = -1;
    int requestKind = 0;
};
// host: 0 the quote host, 1 the extended-market host.
AnswerDecision RouteViewAnswer(int host, uint16_t answerType, uint16_t requestId, uint16_t viewTag);

// What the view knows of one slot of its unit table.
struct SlotFacts {
    bool present = false;  // a unit is there
    bool hidden = false;
    int type = -1;
};
// Whether a unit's answer for `slot` is handed over: inside the table, a unit there, shown, not a quote
// grid (the custom-layout view serves its grids itself).
bool SlotTakesAnswer(int slot, int count, const SlotFacts& facts);

// What the view knows of one slot when a K-line unit opens the history-day popup of a stock.
struct ChartSlotFacts {
    SlotFacts slot;
    int stock = -1;        // the stock the unit shows
    bool dayBars = false;  // a K-line unit that shows day bars
};
// The slot whose K-line unit opened the history-day popup of `stock` (only a shown K-line unit of that stock
// on day bars opens one): the focused slot when it is such a unit, else the first such slot; -1 for none.
// The popup's day steps go to that unit for as long as it runs.
int DayDetailOwnerSlot(const ChartSlotFacts* slots, int count, int focus, int stock);

// ----- chart commands -----

// What a K-line unit reports of itself for the menus.
struct ChartUnitState {
    int period = 4;  // 0-11 as UM_SETPERIOD
    int paneCount = 3;
    int axisMode = 0;                // 0-5 as UM_SETAXISMODE
    int chartKind = 0;               // 0 normal, 1 rise-fall periods, 2 point and figure
    int drawTool = 0;                // the command id of the drawing tool, 0 none
    bool signalsInMainPane = false;  // a trading-system or coloured-bar instance in the main pane
    bool dayDataLoaded = true;       // intraday units: the day data are in
};

// Who a command is for.
enum class CommandTarget {
    kNone,          // not a chart command of the view
    kKLine,         // the focused K-line unit
    kIntraday,      // the focused intraday unit
    kChart,         // the focused chart unit, K-line or intraday
    kKLineUnits,    // every shown K-line unit
    kView,          // the view itself
    kCurrentStock,  // the stock the view shows
    kQuoteGrids,    // the quote-grid units
};

enum class CommandAction {
    kNone,
    kSend,           // the target unit's typed call that `message` names (UM_SETPERIOD its ChangePeriod), with `wParam`
    kSetAxisMode,    // UM_SETAXISMODE, and the default axis mode of later K-line units
    kSetChartKind,   // the unit's chart kind `wParam` directly, then paint (1)
    kSetDrawTool,    // the unit's drawing tool: the command id
    kAdjust,         // 33095-33098 (NextAdjustMode)
    kBarStyle,       // 33681-33686 (ApplyBarStyle), then paint (0) to the focused unit
    kAutoOverlay,    // 34041-34049 (ToggleAutoOverlay)
    kStatistics,     // the focused chart's ShowIntervalStats(`wParam`)
    kHistoryRecall,  // auto page off, then HistoryRecall(1)
    kTabKey,         // ProcessMsg (WM_KEYDOWN, VK_TAB, 0)
    kDeleteKey,      // a key-down of Delete to the view
    kDeleteKeyOnKLine,  // the same when the focused unit is a K-line unit, hidden or not
    kMultiDay,          // 5070-5079
    kInfoMine,          // 33173
    kDiary,             // 32977
    kShareReform,       // 33190
    kBlocksOfStock,     // 559
    kAddToBlock,        // 32795
    kRemoveFromBlock,   // 32796
    kMark,              // 33670-33680: the mark `wParam`
    kZstAxis,           // 33234
    kAutoPage,          // 115
    kPrint,             // 57607, 57608
    kPrintPreview,      // 57609
    kKeepEnabled,       // popup entries: no action
};

struct CommandRoute {
    CommandAction action = CommandAction::kNone;
    CommandTarget target = CommandTarget::kNone;
    unsigned message = 0;
    int wParam = 0;
};
CommandRoute RouteUnitCommand(unsigned id);

// The period code of 4200-4211 (-1 for another id) and the menu id that marks a period.
int PeriodOfCommand(unsigned id);
unsigned PeriodMenuId(int period);

// 33095-33098: the view's next adjust mode. 33098 from another mode than 3 needs the fixed-date dialog
// first (*askFixedDate; the mode becomes 3 only on OK). `UnitAdjustParam` is what every unit gets.
int NextAdjustMode(unsigned id, int mode, bool* askFixedDate);
int UnitAdjustParam(unsigned id);

// The process-wide K-line bar style (user.ini MainZb 0-4) and the solid rising candles (RealUPK).
struct BarStyle {
    int style = 0;
    bool solid = false;
};
BarStyle ApplyBarStyle(unsigned id, BarStyle current);
unsigned BarStyleMenuId(BarStyle style);

// 34041-34049 on the record of the focused chart unit's kind: the new switch set, and whether the unit
// turns its overlays off (a K-line unit whose switches went from some to none) instead of applying them again.
struct OverlayChange {
    int switches = 0;
    bool overlayOff = false;
};
OverlayChange ToggleAutoOverlay(unsigned id, int switches, bool klineUnit);

// ----- menu states -----

struct MenuFacts {
    int focusedType = -1;  // the focused unit's type, -1 none
    bool focusedHidden = false;
    ChartUnitState chart;  // of the focused K-line unit
    int adjustMode = 0;
    BarStyle barStyle;
    bool zstAxis10 = false;
    bool multiDay = false;
    int multiDayCount = 0;    // 1-9 extra days
    int overlaySwitches = 0;  // of the focused chart unit's kind
    int currentStock = -1;
    int stockMark = 0;  // 0-10
    bool autoPage = false;
};
struct MenuState {
    bool handled = false;  // the view decides this item
    bool enabled = true;
    bool checked = false;
};
MenuState UnitMenuState(unsigned id, const MenuFacts& facts);

// ----- keys before the framework -----

enum class KeyAction {
    kPass,              // the framework translates it
    kF8ToUnit,          // the focused K-line unit gets (WM_KEYDOWN, F8, 0); consumed
    kPostCommand,       // `command` is posted to the view
    kPostFrameCommand,  // `command` is posted to the main frame (its own tool windows)
    kToggleAutoPage,    // as command 115; consumed
    kOpenWizard,        // the keyboard wizard with the typed character; consumed
};
struct KeyDecision {
    KeyAction action = KeyAction::kPass;
    unsigned command = 0;
};
struct KeyFacts {
    unsigned message = 0;  // WM_KEYDOWN, WM_SYSKEYDOWN or WM_CHAR
    unsigned key = 0;      // the virtual key or the character
    bool ctrl = false;
    bool shift = false;
    int focusedType = -1;
    bool focusedHidden = false;
    bool wizardOpen = false;
};
KeyDecision TranslateViewKey(const KeyFacts& facts);

// The unit host's timers (units/unit_host.h HostTimer) and their periods in milliseconds, in the order they
// start: quoteMs and shortMs are the quote link's refresh periods; autoPageSeconds and hqRefreshSeconds the
// user settings AutoPageTime (4-600, else 8) and HQRefreshTime (4-60, else 4).
struct HostTimerPeriod {
    unsigned id;
    unsigned ms;
};
constexpr int kHostTimerCount = 10;
void HostTimerPeriods(unsigned quoteMs, unsigned shortMs, int autoPageSeconds, int hqRefreshSeconds,
                      HostTimerPeriod (&periods)[kHostTimerCount]);

}  // namespace units
