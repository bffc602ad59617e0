// The messages that host views and display units exchange through CUnitBase::ProcessMsg, and the few
// that units send back to the host window. Besides these, hosts forward WM_SIZE (wParam x | y << 16,
// lParam width | height << 16; a half of 0xFFFF means 19 x 19), WM_PAINT (wParam 0 paint from what is
// held, 1 full redraw), the key messages (to the focused unit, or every unit of a composite page),
// WM_COMMAND (command id; grid and list units), WM_TIMER (the host's timer id) and the mouse messages
// (key flags / x | y << 16 in host client coordinates, to the unit under the cursor).
#pragma once

namespace units {

enum UnitMessage : unsigned {
    UM_SETPERIOD = 1124,              // period code 0-11 / 0: the K-line unit sets its period and reloads
    UM_SETAXISMODE = 1125,            // 0 normal .. 5 golden section / 0: K-line unit
    UM_CHARTCOMMAND_FIRST = 1126,     // 1126-1132, 1135-1139, 1142, 1143, 1152-1154, 2136, 2137: chart menus
    UM_CHARTCOMMAND_LAST = 1132,
    UM_SHOWINDICATOR = 1133,          // formula number / 0: show that indicator in the current pane
    UM_SHOWSPECIALINDICATOR = 1134,   // formula number / 0: as 1133 with the special-line kind
    UM_SETPANECOUNT = 1145,           // 1-10 / 0: K-line panes
    UM_SETADJUSTMODE = 1149,          // 0 none, 1 forward, 2 backward, 3 fixed date / 0
    UM_HOSTNOTICE = 2130,             // as received: passed by the composite view to every unit
    UM_STOCKPUSHED = 2233,            // stock index / 0: units showing that stock re-read the quote and repaint
    UM_REPLAY = 2244,                 // 1 start, 0 stop / 0: intraday unit; 0 when the day is incomplete
    UM_REPLAYSTATE = 2245,            // 0 / 0: 1 while a replay runs
    UM_REPLAYSTEP = 2246,             // per the replay dialog: to unit 0 of the intraday page
    UM_INITPERIOD = 2249,             // period code / 0: K-line unit sets its period without loading
    UM_SETSUBINDEX = 2250,            // indicator number / 0: K-line unit's indicator pane
    UM_INFOMINE = 2259,               // 0 / 0: chart units switch the information-mine marks
    UM_NEXTRELATED = 2263,            // 0 / 0: quote panel shows the next related instrument
    UM_UNITANSWER = 4045,             // request sub-kind / const HostAnswer*: parse that answer
    UM_GRIDNOTICE = 4054,             // as received: grid units, after a global change
    UM_SETSTOCK = 5084,               // stock index (low 16 bits, signed) / 0; returns 1
    UM_GETSTOCK = 5085,               // 0 / 0; returns the stock index
    UM_REQUESTDATA = 5086,            // 0 / 0 from hosts: load local data, then ask the host when online
    UM_REREADQUOTE = 5088,            // 0 / 0: units holding a quote
    UM_SETSELECTED = 5089,            // 1 = the selected cell of a multi-stock page / 0
    UM_GETSELECTED = 5090,            // 0 / 0; returns the flag
    UM_NEXTZSTMODE = 5094,            // 0 / 0: intraday unit cycles its display mode
    UM_SETHISDATE = 5095,             // date yyyymmdd / 0; today's data date is stored as 0 (live)
    UM_GETHISDATE = 5096,             // 0 / 0; returns the date, 0 = live
    UM_STEPCURSOR = 5097,             // direction / same: K-line unit moves its cursor, returns the date
    UM_REPLAYPOS = 5099,              // 5099, 5100: replay position among the panel units
    UM_REPLAYPOS2 = 5100,
    UM_PANELTIME = 5104,              // 5104-5106: the panels' time cursor (minutes or position) / 0
    UM_PANELTIME2 = 5105,
    UM_PANELTIME3 = 5106,
    UM_RANKBOARD = 5112,              // composite-ranking unit's own board message
    UM_COSTPUBLISHED = 5114,          // cost-distribution feed: bars published / cleared / cursor moved
    UM_COSTCLEARED = 5115,
    UM_COSTCURSOR = 5116,
    UM_LEAVECURSOR = 5136,            // 1 / 0: chart units leave cursor mode
    UM_MOUSELEAVE = 6162,             // key flags / x | y << 16: the mouse moved to another unit
};

// Sent by units to the host window.
enum UnitHostMessage : unsigned {
    UM_REQUESTTAG = 4050,             // 0 / 0: before a unit's requests; the host takes a tag when it has none and returns it
    UM_PANELHISDATE = 5083,           // date / 0: the composite view shows that date in its side units
    UM_PANELRELAY = 5087,             // sub-command 1-6 / value: passed to the side units
};

}  // namespace units
