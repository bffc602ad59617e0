/*
 * Holds the decisions of the composite view as plain functions: callers pass in facts about the
 * units and get back a route, a menu state, a key action or a timer table, and nothing here keeps
 * state between calls. A key becomes a command id in TranslateViewKey, RouteUnitCommand turns an
 * id into an action, target and message, and UnitMenuState gives the check and grey state of the
 * menu items. The id ranges are repeated in these functions and in the small helpers for periods,
 * adjust modes and bar styles, so a changed id must be changed in each.
 */
#include "units/logic/unit_view_rules.h"

#include "net/logic/request_id.h"
#include "units/logic/layout_file.h"
#include "units/unit_messages.h"

namespace units {
namespace {

constexpr uint16_t kPushType = 41;
constexpr int kExtStockFirst = 10000;  // stock indexes of the extended markets start here

bool In(unsigned id, unsigned first, unsigned last) { return id >= first && id <= last; }

// 4200-4211 in order.
constexpr int kPeriods[12] = {7, 0, 1, 2, 3, 8, 4, 5, 6, 9, 10, 11};

// Key and message numbers of the system, kept here so the rules need no Windows header.
constexpr unsigned kKeyDown = 0x0100, kChar = 0x0102, kSysKeyDown = 0x0104;
constexpr unsigned kKeyBack = 0x08, kKeyF8 = 0x77, kKeyF12 = 0x7B;
constexpr unsigned kDrawToolsCommand = 4104;  // the main frame's drawing-tool palette (画线工具)

}  // namespace

// MakeRequestId gets the address of a local copy, so what it writes to the counter stays here and
// the caller has to store the returned tag.
uint16_t NextViewTag(uint16_t tag, int viewKind)
{
    uint16_t counter = tag;
    return MakeRequestId(&counter, static_cast<uint16_t>(viewKind));
}

AnswerDecision RouteViewAnswer(int host, uint16_t answerType, uint16_t requestId, uint16_t viewTag)
{
    AnswerDecision d;
    if (host != 0 && host != 1) return d;
    // Pushes are sorted out before the tag test because on host 0 they are taken whatever their
    // request id; on host 1 they must carry the view's tag. Their type is never split into a slot.
    if (answerType == kPushType) {
        if (host == 0)
            d.route = AnswerRoute::kQuotePush;
        else if (requestId == viewTag)
            d.route = AnswerRoute::kExtPush;
        return d;
    }
    // An answer to an earlier tag is dropped here, before its type is split.
    if (requestId != viewTag) return d;
    SplitUnitAnswerType(answerType, &d.slot, &d.requestKind);
    d.route = AnswerRoute::kUnit;
    return d;
}

// RouteViewAnswer does not check the slot it takes from the answer type, so the range test belongs
// here.
bool SlotTakesAnswer(int slot, int count, const SlotFacts& facts)
{
    return slot >= 0 && slot < count && facts.present && !facts.hidden && facts.type != HQGRID_UNIT;
}

int DayDetailOwnerSlot(const ChartSlotFacts* slots, int count, int focus, int stock)
{
    const auto opens = [&](int i) {
        const ChartSlotFacts& f = slots[i];
        return f.slot.present && !f.slot.hidden && f.slot.type == FXT_UNIT && f.dayBars && f.stock == stock;
    };
    // Without this a negative stock could match a unit whose own stock is the same negative
    // number.
    if (stock < 0) return -1;
    // The focused unit wins when several show the stock; otherwise the lowest slot does.
    if (focus >= 0 && focus < count && opens(focus)) return focus;
    for (int i = 0; i < count; ++i)
        if (opens(i)) return i;
    return -1;
}

int PeriodOfCommand(unsigned id) { return In(id, 4200, 4211) ? kPeriods[id - 4200] : -1; }

// Inverse of PeriodOfCommand: period 8 stands at index 5 of kPeriods and gives 4205. An unknown
// period gives 4206, the item of period 4, so the menu still checks one item.
unsigned PeriodMenuId(int period)
{
    for (unsigned i = 0; i < 12; ++i)
        if (kPeriods[i] == period) return 4200 + i;
    return 4206;
}

CommandRoute RouteUnitCommand(unsigned id)
{
    using A = CommandAction;
    using T = CommandTarget;
    auto route = [](A action, T target, unsigned message = 0, int wParam = 0) {
        CommandRoute r;
        r.action = action;
        r.target = target;
        r.message = message;
        r.wParam = wParam;
        return r;
    };
    // The id ranges here and the cases below do not overlap, so their order is free; a new range
    // must keep that. wParam is an offset for some ranges and the raw id for others: 4061 sends 1
    // pane, 33035 sends 33035.
    if (In(id, 4200, 4211)) return route(A::kSend, T::kKLine, UM_SETPERIOD, PeriodOfCommand(id));
    if (In(id, 4220, 4222)) return route(A::kSetChartKind, T::kKLine, 0, static_cast<int>(id - 4220));
    if (In(id, 4061, 4070)) return route(A::kSend, T::kKLine, UM_SETPANECOUNT, static_cast<int>(id - 4060));
    if (In(id, 21211, 21216)) return route(A::kSetAxisMode, T::kKLine, UM_SETAXISMODE, static_cast<int>(id - 21211));
    // wParam is the mode the item stands for, whatever mode is on now; NextAdjustMode works out
    // the toggled one.
    if (In(id, 33095, 33098)) return route(A::kAdjust, T::kKLineUnits, UM_SETADJUSTMODE, UnitAdjustParam(id));
    // The route does not carry the chosen style; ApplyBarStyle needs the id itself.
    if (In(id, 33681, 33686)) return route(A::kBarStyle, T::kKLine, 0, 0);
    if (id == 33035 || id == 33036 || id == 33253)
        return route(A::kSend, T::kKLine, UM_CHOOSEINDEX, static_cast<int>(id));
    if (In(id, 33996, 34018)) return route(A::kSend, T::kKLine, UM_PICKINDEX, static_cast<int>(id));
    if (In(id, 34041, 34049)) return route(A::kAutoOverlay, T::kChart);
    if (In(id, 4105, 4127)) return route(A::kSetDrawTool, T::kKLine, 0, static_cast<int>(id));
    if (In(id, 5070, 5079)) return route(A::kMultiDay, T::kIntraday, UM_MULTIDAY, static_cast<int>(id - 5070));
    if (In(id, 33670, 33680)) return route(A::kMark, T::kCurrentStock, 0, static_cast<int>(id - 33670));
    switch (id) {
    case 33045: return route(A::kSend, T::kKLine, UM_INDEXPARAMS);
    case 33274: return route(A::kSend, T::kKLine, UM_PICKINDEXDLG);
    case 33265: return route(A::kSend, T::kKLine, UM_RANGECOLOR);
    case 33255: return route(A::kSend, T::kKLine, UM_EDITFORMULA);
    case 33064: return route(A::kSend, T::kKLine, UM_INDEXUSAGE);
    case 33038: return route(A::kSend, T::kKLine, UM_REMOVESIGNALS);
    case 33254: return route(A::kDeleteKey, T::kView);
    case 33272: return route(A::kDeleteKeyOnKLine, T::kView);
    case 33179: return route(A::kSend, T::kChart, UM_ADDOVERLAY);
    case 571: return route(A::kSend, T::kChart, UM_OVERLAYOFF);
    case 33182: return route(A::kHistoryRecall, T::kKLine, UM_HISTORYRECALL, 1);
    case 33256: return route(A::kStatistics, T::kChart, 0, 0);
    case 922: return route(A::kStatistics, T::kChart, 0, 1);
    case 921: return route(A::kTabKey, T::kChart);
    case 33173: return route(A::kInfoMine, T::kChart, UM_SHOWINFOMINE);
    case 32977: return route(A::kDiary, T::kChart);
    case 33190: return route(A::kShareReform, T::kCurrentStock);
    case 559: return route(A::kBlocksOfStock, T::kCurrentStock, 6040);
    case 32795: return route(A::kAddToBlock, T::kCurrentStock);
    case 32796: return route(A::kRemoveFromBlock, T::kCurrentStock);
    case 33234: return route(A::kZstAxis, T::kView, UM_ZSTAXISCHANGED);
    case 115: return route(A::kAutoPage, T::kQuoteGrids);
    case 57607:
    case 57608: return route(A::kPrint, T::kView);
    case 57609: return route(A::kPrintPreview, T::kView);
    case 10031:
    case 33292:
    case 33293:
    case 33295:
    case 5069: return route(A::kKeepEnabled, T::kNone);
    default: return CommandRoute();
    }
}

// Picking the item of the mode already on returns to 0: 33096 gives 2, and 33096 again gives 0. A
// fixed date is asked for only on entering mode 3, not on leaving it.
int NextAdjustMode(unsigned id, int mode, bool* askFixedDate)
{
    *askFixedDate = false;
    switch (id) {
    case 33095: return 0;
    case 33096: return mode == 2 ? 0 : 2;
    case 33097: return mode == 1 ? 0 : 1;
    case 33098:
        if (mode == 3) return 0;
        *askFixedDate = true;
        return 3;
    default: return mode;
    }
}

// The modes do not follow the ids: 33096 is 2 and 33097 is 1. The kModes table in UnitMenuState
// holds the same order and must stay in step.
int UnitAdjustParam(unsigned id)
{
    switch (id) {
    case 33096: return 2;
    case 33097: return 1;
    case 33098: return 3;
    default: return 0;
    }
}

BarStyle ApplyBarStyle(unsigned id, BarStyle current)
{
    BarStyle next = current;
    if (id == 33681 || id == 33682) {
        next.style = 0;
        next.solid = id == 33682;
    } else if (In(id, 33683, 33686)) {
        // Styles 1 to 4 leave solid as it was; 33685 gives style 3.
        next.style = static_cast<int>(id - 33682);
    }
    return next;
}

// Solid picks the item only when the style is outside 1 to 4; style 3 gives 33685 either way.
unsigned BarStyleMenuId(BarStyle style)
{
    if (style.style <= 0 || style.style > 4) return style.solid ? 33682 : 33681;
    return 33682 + static_cast<unsigned>(style.style);
}

OverlayChange ToggleAutoOverlay(unsigned id, int switches, bool klineUnit)
{
    OverlayChange change;
    change.switches = switches;
    if (id == 34041)
        change.switches ^= 1;
    else if (id == 34042)
        change.switches ^= 2;
    // True only when the last switch goes off on a K-line unit: from 3, 34041 leaves 2 and no
    // change, then 34042 leaves 0 and sets it. Other ids leave the switches alone.
    change.overlayOff = klineUnit && switches != 0 && change.switches == 0;
    return change;
}

MenuState UnitMenuState(unsigned id, const MenuFacts& f)
{
    MenuState s;
    // Assumed for every id and taken back in the last branch. Branches that set no enabled value
    // leave the default of MenuState.
    s.handled = true;
    const bool kline = f.focusedType == FXT_UNIT;
    const bool intraday = f.focusedType == ZST_UNIT;
    const ChartUnitState& c = f.chart;
    if (In(id, 4200, 4211)) {
        s.enabled = kline;
        s.checked = kline && PeriodMenuId(c.period) == id;
    } else if (In(id, 4061, 4070)) {
        // A pane count outside 1 to 10 counts as 3, so 4063 is checked.
        const int panes = c.paneCount >= 1 && c.paneCount <= 10 ? c.paneCount : 3;
        s.enabled = kline;
        s.checked = kline && static_cast<int>(id - 4060) == panes;
    } else if (In(id, 21211, 21216)) {
        s.enabled = kline;
        s.checked = kline && static_cast<int>(id - 21211) == c.axisMode;
    } else if (In(id, 4220, 4222)) {
        s.enabled = kline;
        s.checked = kline && static_cast<int>(id - 4220) == c.chartKind;
    } else if (In(id, 33681, 33686)) {
        s.enabled = kline;
        // Unlike the K-line items above, the check here does not depend on the focus, so a grey
        // item can still be checked.
        s.checked = BarStyleMenuId(f.barStyle) == id;
    } else if (In(id, 33095, 33098)) {
        static const int kModes[4] = {0, 2, 1, 3};
        s.enabled = kline;
        s.checked = f.adjustMode == kModes[id - 33095];
    } else if (id == 33293) {
        s.checked = f.adjustMode != 0;
    } else if (id == 33035 || id == 33036 || In(id, 33996, 34018)) {
        s.enabled = kline;
    } else if (id == 33038) {
        s.enabled = kline && c.signalsInMainPane;
    } else if (id == 33182) {
        // Stocks of the extended markets, 10000 and up, grey this item.
        s.enabled = kline && f.currentStock < kExtStockFirst;
    } else if (id == 33234) {
        s.enabled = intraday;
        s.checked = f.zstAxis10;
    } else if (In(id, 4105, 4127)) {
        s.enabled = kline;
        s.checked = kline && c.drawTool == static_cast<int>(id);
    } else if (id == 34041 || id == 34042) {
        s.checked = (f.overlaySwitches & (id == 34041 ? 1 : 2)) != 0;
    } else if (id == 5070) {
        // 5070 is checked while multi-day is off; 5071 to 5079 stand for counts 1 to 9, so a count
        // of 3 checks 5073.
        s.checked = !f.multiDay;
    } else if (In(id, 5071, 5079)) {
        s.checked = f.multiDay && f.multiDayCount == static_cast<int>(id - 5070);
    } else if (In(id, 33671, 33680)) {
        // 33670 is left out: RouteUnitCommand takes it as mark 0, but it gets no check and ends as
        // not handled.
        s.checked = f.stockMark == static_cast<int>(id - 33670);
    } else if (id == 115) {
        s.checked = f.autoPage;
    } else {
        s.handled = false;
    }
    return s;
}

KeyDecision TranslateViewKey(const KeyFacts& k)
{
    KeyDecision d;
    auto post = [&](unsigned command) {
        d.action = KeyAction::kPostCommand;
        d.command = command;
        return d;
    };
    if (k.message == kKeyDown) {
        // F8 ends here in every case, and a hidden or unfocused K-line gets nothing.
        if (k.key == kKeyF8) {
            if (k.focusedType == FXT_UNIT && !k.focusedHidden) d.action = KeyAction::kF8ToUnit;
            return d;
        }
        if (k.key == kKeyBack) return post(34019);
        // Key-down messages carry virtual-key codes, so 'Z' matches with or without Shift, and
        // Shift chooses between the two commands.
        if (k.key == 'Z' && k.ctrl) return post(k.shift ? 32796 : 32795);
        if (k.key == 'V' && k.ctrl) return post(33097);
        return d;
    }
    if (k.message == kSysKeyDown) {
        // The digits run 1 to 9 and then 0 as the tenth: Alt+1 posts 5070, Alt+9 5078, Alt+0 5079.
        // 0 needs its own case because '0' - '1' would wrap below zero.
        if (k.focusedType == ZST_UNIT && k.key >= '0' && k.key <= '9')
            return post(k.key == '0' ? 5079 : 5070 + (k.key - '1'));
        // The K-line's menu names Alt+1 .. Alt+0 beside its pane counts and Alt+F12 beside 画线工具.
        if (k.focusedType == FXT_UNIT && !k.focusedHidden) {
            if (k.key >= '0' && k.key <= '9') return post(k.key == '0' ? 4070 : 4061 + (k.key - '1'));
            if (k.key == kKeyF12) {
                // This goes out as a frame command: 4104 lies just below the 4105-4127 range, and
                // RouteUnitCommand has no route for it.
                d.action = KeyAction::kPostFrameCommand;
                d.command = kDrawToolsCommand;
            }
        }
        return d;
    }
    if (k.message == kChar) {
        const unsigned c = k.key;
        if (c == '-') {
            d.action = KeyAction::kToggleAutoPage;
            return d;
        }
        const bool wizardKey =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '?';
        // Character messages tell upper from lower case, hence both letter ranges. With the wizard
        // already open these keys give no action.
        if (wizardKey && !k.wizardOpen) d.action = KeyAction::kOpenWizard;
    }
    return d;
}

void HostTimerPeriods(unsigned quoteMs, unsigned shortMs, int autoPageSeconds, int hqRefreshSeconds,
                      HostTimerPeriod (&periods)[kHostTimerCount])
{
    // A setting out of range takes the default and is not clamped: 3 or 601 seconds both give 8,
    // that is 8000 ms.
    const unsigned page =
        static_cast<unsigned>(autoPageSeconds >= 4 && autoPageSeconds <= 600 ? autoPageSeconds : 8) * 1000;
    // Kept in seconds; the table turns it into ms with the factors 3000 and 2000, so 4 gives 12000
    // and 8000.
    const unsigned hq = static_cast<unsigned>(hqRefreshSeconds >= 4 && hqRefreshSeconds <= 60 ? hqRefreshSeconds : 4);
    // kHostTimerCount has to match these ten rows: a smaller count does not compile, a larger one
    // adds default entries at the end.
    const HostTimerPeriod table[kHostTimerCount] = {
        {1, quoteMs},   {2, page},         {0x1111, 5000},  {0x1112, 1000},      {0x1113, 12000},
        {0x2222, page}, {0x3333, shortMs}, {0x4444, 50000}, {0x5555, hq * 3000}, {0x6666, hq * 2000},
    };
    for (int i = 0; i < kHostTimerCount; ++i) periods[i] = table[i];
}

}  // namespace units
