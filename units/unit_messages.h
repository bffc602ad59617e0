// The messages that host views and display units exchange through CUnitBase::ProcessMsg, the numbers that
// name CUnitBase's typed calls (in the view's command routes and for the units that count their calls), and
// the few messages that units send back to the host window. Besides these, hosts forward WM_SIZE (wParam
// x | y << 16, lParam width | height << 16; a half of 0xFFFF means 19 x 19), the key messages (to the focused
// unit, or every unit of a composite page), WM_COMMAND (command id; grid and list units), WM_TIMER (the host's
// timer id) and the mouse messages (key flags / x | y << 16 in host client coordinates, to the unit under the
// cursor). A host has a unit paint with CUnitBase::Repaint; a unit's WM_PAINT paints it from what it holds.
#pragma once

namespace units {

enum UnitMessage : unsigned {
    UM_SETPERIOD = 1124,          // no message: CUnitBase::ChangePeriod's number (the view's command routes
                                  // name it; the units that count their calls count it)
    UM_SETAXISMODE = 1125,        // 0 normal .. 5 golden section / 0: K-line unit
    UM_CHOOSEINDEX = 1126,        // command id (33035, 33036, 33253) / 0: K-line unit picks the formula kind
    UM_ADDOVERLAY = 1127,         // no message: RunOverlayCommand(kAdd) as the view's routes name it
    UM_INDEXPARAMS = 1128,        // 0 / 0: the parameter dialog of the selected indicator
    UM_PICKINDEX = 1129,          // command id (33996-34018) / 0: K-line unit shows that common indicator
    UM_PICKINDEXDLG = 1130,       // 0 / 0: K-line unit's indicator chooser
    UM_RANGECOLOR = 1131,         // 0 / 0: the colour dialog of the range-marker lines
    UM_REAPPLYINDEX = 1132,       // 0 / 0 to a unit-host view: its focused K-line unit's ReapplyIndex
    UM_SELECTINDEX = 1133,        // formula number / 0 to a unit-host view: its K-line units' SelectIndex
    UM_SELECTSPECIAL = 1134,      // formula number / 0: as 1133 with the special-line kind
    UM_TRADESYSTEM = 1135,        // no message: ApplyTradeSystem's number (UM_VIEW_TRADESYSTEM relays to it)
    UM_EDITFORMULA = 1136,        // 0 / 0: edit the selected indicator's formula
    UM_INDEXUSAGE = 1137,         // 0 / 0: the selected indicator's usage notes
    UM_REMOVESIGNALS = 1138,      // 0 / 0: the trading-system and coloured-bar signals go
    UM_INDEXPARAMCHANGED = 1139,  // 0 / 0 to a unit-host view: its K-line units' IndexParamsChanged
    UM_HISTORYRECALL = 1142,      // no message: HistoryRecall(1) as the view's routes name it
    UM_SETPANECOUNT = 1145,       // no message: the numbers of SetPaneCount, ChangeAdjustMode,
    UM_SETADJUSTMODE = 1149,      // RunOverlayCommand(kOff), MultiDayChanged and RunOverlayCommand(kAuto)
    UM_OVERLAYOFF = 1152,         // for the view's routes and the units that count their calls
    UM_MULTIDAY = 1153,
    UM_AUTOOVERLAY = 1154,
    UM_HOSTNOTICE = 2130,       // as received: passed by the composite view to every unit
    UM_FORMULASCHANGED = 2136,  // 0 / 0 to a unit-host view: its K-line units' FormulasChanged
    UM_STOCKPUSHED = 2233,      // stock index / 0, to a unit-host view: its units' OnStockPushed
    UM_REPLAYMODE = 2244,       // no message: the number under which the units that count their calls
                                // count CUnitBase::SetReplay (and UM_GETREPLAYMODE Replaying)
    UM_GETREPLAYMODE = 2245,    // 0 / 0 from the replay dialog to the composite view: 1 while it replays
    UM_REPLAYSTEP = 2246,       // step kind / same, from the replay dialog to the composite view: its
                                // intraday chart's ReplayStep (counted under this number)
    UM_ZSTAXISCHANGED = 2247,   // 0 / 0 to a unit-host view: its shown units' IntradayAxisChanged
    UM_INITPERIOD = 2249,       // no message: CUnitBase::InitPeriod's number, as UM_SETPERIOD
    UM_SETSUBINDEX = 2250,      // no message: the numbers of SetSubIndex, ShowInfoMine and
    UM_SHOWINFOMINE = 2259,     // ShowIntervalStats, for the view's routes and the units that count
    UM_INTERVALSTAT = 2264,     // their calls
    UM_UNITANSWER = 4045,       // no message: the number under which the units that count their calls
                                // count CUnitBase::OnAnswer
    UM_GRIDNOTICE = 4054,       // 0 / 0 to a custom-layout view: the blocks changed, its grids'
                                // UserListsChanged (counted under this number)
    UM_SETSTOCK = 5084,         // no message: the numbers under which the units that count their calls
    UM_REQUESTDATA = 5086,      // count CUnitBase::SetStock and RequestData
    UM_CYCLESTYLE = 5094,       // no message: NextDisplayStyle's number (the intraday chart counts it)
    UM_STEPDAYBAR = 5097,       // direction / 0 to a unit-host view: its day-step unit's StepDayBar (the date)
    UM_SETFOLLOW = 5099,        // no message: the numbers under which the units that count their calls
    UM_GETFOLLOW = 5100,        // count CUnitBase::SetFollow, Following, SyncMinute and ReplayToMinute
    UM_SYNCMINUTE = 5104,
    UM_REPLAYTOMINUTE = 5105,
    UM_PANELTIME3 = 5106,       // no message: PanelTimeRelayed's number, as 5104 and 5105
    UM_CLOSEDATAWINDOW = 5136,  // 1 / 0 to a unit-host view: its focused K-line unit's LeaveView (1 closes
                                // the data window); the number the units that count their calls count
                                // LeaveView under
    UM_MOUSELEFT = 6162,        // no message: MouseLeft's number, as 5136
};

// Messages to a unit-host view window that it relays to its units (units/unit_view.h). The views also answer
// the test drives' observation messages (ui/observation_messages.h).
enum UnitViewMessage : unsigned {
    UM_VIEW_TRADESYSTEM = 2230,  // as received: the focused K-line unit (else every visible one) gets 1135
    UM_REPAINTUNITS = 2238,      // 0 / 0: every shown unit paints now (colours changed, before printing)
};

// Sent to a unit-host window: by its units, and for the request tag by whoever wants the view's.
enum UnitHostMessage : unsigned {
    UM_REQUESTTAG = 4050,    // 0 / 0: the view's request tag, taken when it has none (its units and grids
                             // take it through IUnitHost::RequestIds)
    UM_PANELHISDATE = 5083,  // date / 0: the composite view shows that date in its side units
    UM_UNITNOTIFY = 5087,    // sub-command 1-6 / value: passed to the side units
};

}  // namespace units
