// The view dispatcher against a recording frame: which view each (kind, code) finds or opens and what
// it is sent, the numbered functions, the keyboard wizard's shortcuts, the Escape chain and the F-keys.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/key_wizard.h"
#include "tests/app/recording_frame.h"

namespace {

using recording::RecordingFrame;

// One row of the dispatch table: kind and code go to ShowViewByType, result is its return value,
// and log is the frame's whole record, each entry closed by a semicolon. An empty log therefore
// means that the frame recorded nothing, not just that no view opened. The what text names the row
// when a check fails.
struct DispatchCase {
    const char* what;
    int kind, code;
    int result;
    const char* log;
};

}  // namespace

TEST(ViewDispatcher, EachKindReachesItsView)
{
    // The kind picks the view and the code is then read in that kind's own way. A module code
    // splits into hundreds and rest, so 305 is module 3, function 5. Report 404 becomes 3/1, while
    // codes outside the reports, such as 399 and 407, fall back to 0/0. A view opened for a report
    // gets no view-command, because the report is set before the view opens.
    const DispatchCase cases[] = {
        {"grid category", 1, 201, 1, "open Grid;Grid view-command 201;"},
        {"chart without a stock", 2, 501, 0, "com 1 stock -1 code 501;"},
        {"K-line alias", 2, 350, 0, "com 1 stock -1 code 300;"},
        {"ETF menu", 2, 508, 1, "etf menu;"},
        {"F10 text", 3, 801, 0, "info stock -1;open Txt;Txt reload-stock 0;"},
        {"unknown text code", 3, 803, 0, ""},
        {"news", 4, 705, 1, "open News;News view-command 705;"},
        {"hot-block report", 5, 400, 0, "report 0/0;open His;"},
        {"interval turnover", 5, 404, 0, "integrity hint;report 3/1;open His;"},
        {"below the reports", 5, 399, 0, "report 0/0;open His;"},
        {"beyond the reports", 5, 407, 0, "integrity hint;report 0/0;open His;"},
        {"advanced quotes", 6, 0, 1, "auto refresh 10;open DudEr;DudEr view-command 0;"},
        {"module 3 function 5", 7, 305, 1, "open ExternGn;ExternGn view-command 1001/305;"},
        {"module function shown alone", 7, 109, 42, "module 109;"},
        {"module not loaded", 7, 205, 0, ""},
        {"module beyond the records", 7, 405, 0, ""},
        {"negative module", 7, -100, 0, ""},
        {"frame function", 0, 901, 0, "command 33031;"},
        {"kind out of range", 8, 1, 0, ""},
    };
    for (const DispatchCase& c : cases) {
        // A new frame for each row keeps a view opened by one row from being reused by the next,
        // which would drop the "open" entry from its log.
        RecordingFrame frame;
        ViewDispatcher dispatcher(frame);
        EXPECT_EQ(dispatcher.ShowViewByType(c.kind, c.code), c.result) << c.what;
        EXPECT_EQ(frame.Log(), c.log) << c.what;
    }
}

TEST(ViewDispatcher, AnOpenViewIsReusedAndAFreeGridUnitTakesGridCodes)
{
    RecordingFrame frame;
    ViewDispatcher dispatcher(frame);
    // Views opened by the test itself leave no log entry. They are numbered from 1 in the order
    // they are opened, so Grid is 1 and Com2 is 2.
    frame.Open("Grid");
    frame.Open("Com2");
    EXPECT_EQ(dispatcher.ShowViewByType(1, 15), 1);
    EXPECT_EQ(frame.Log(), "Grid view-command 15;");
    frame.log.clear();
    // Makes Com2 the active view. With a free grid unit in it, a kind 1 code goes there even
    // though Grid is still open.
    frame.active = 2;
    frame.freeGridUnit = true;
    dispatcher.ShowViewByType(1, 6);
    EXPECT_EQ(frame.Log(), "Com2 view-command 6;");

    // A view that can be neither found nor opened: nothing, and kinds 1, 4, 6, 7 still answer 1.
    RecordingFrame empty;
    // The frame now turns down each open and logs it as "refused". The auto refresh entry still
    // appears, since kind 6 sets it before it asks for its view.
    empty.refuseOpen = true;
    ViewDispatcher none(empty);
    EXPECT_EQ(none.ShowViewByType(4, 701), 1);
    EXPECT_EQ(none.ShowViewByType(6, 0), 1);
    EXPECT_EQ(none.ShowViewByType(7, 305), 1);
    EXPECT_EQ(empty.Log(), "refused News;auto refresh 10;refused DudEr;refused ExternGn;");
}

// The same code is sent differently depending on the active view. From the grid, 502 carries the
// current stock; from the composite view it goes out with stock -1, although the frame's current
// stock is still 12.
TEST(ViewDispatcher, ChartCodesFollowTheActiveViewAndItsStock)
{
    RecordingFrame frame;
    ViewDispatcher dispatcher(frame);
    frame.Open("Grid");
    frame.currentStock = 12;
    // Of these three calls two leave a trace: 502 goes as "com 2" with stock 12, and 805 as "com
    // 1" with -1. Code 16 logs nothing here, and is sent once the composite view is open further
    // down.
    dispatcher.ShowViewByType(2, 502);
    dispatcher.ShowViewByType(2, 16);   // only inside an open composite view
    dispatcher.ShowViewByType(2, 805);  // periods never take the stock
    EXPECT_EQ(frame.Log(), "com 2 stock 12 code 502;com 1 stock -1 code 805;");

    frame.log.clear();
    frame.Open("Com");
    frame.pageGroup = 2;
    dispatcher.ShowViewByType(2, 16);
    dispatcher.ShowViewByType(2, 502);
    // With the composite view open, 351 reaches it as a WM_COMMAND and returns 1, whereas 350
    // without a view was sent as chart code 300 and returned 0.
    EXPECT_EQ(dispatcher.ShowViewByType(2, 351), 1);
    EXPECT_EQ(frame.Log(), "com 1 stock -1 code 16;tick list once;com 1 stock -1 code 502;Com WM_COMMAND 33035;");

    // Self-selected stock n: a known one is shown, then the chart takes the code; an unknown ends it.
    frame.log.clear();
    // Code 150 + n picks entry n, counted from 0. So 151 shows 1600000 and passes the code on,
    // returning 0. Code 150 (entry 0, a stock the frame does not know) and 152 (past the two
    // entries) return 1 and log nothing.
    frame.selfSelect = {"0000001", "1600000"};
    EXPECT_EQ(dispatcher.ShowViewByType(2, 150), 1);
    EXPECT_EQ(dispatcher.ShowViewByType(2, 151), 0);
    EXPECT_EQ(dispatcher.ShowViewByType(2, 152), 1);
    EXPECT_EQ(frame.Log(), "show 1600000;com 1 stock -1 code 151;");
}

// What the text view is sent depends on the view the user comes from: with a sort context it gets
// the whole row list and the place in it, without one it is told to reload the stock. The section
// is set separately, 0 for code 801 and -1 for 802.
TEST(ViewDispatcher, TextViewGetsTheListWithASortContextAndTheExRightsSection)
{
    RecordingFrame frame;
    ViewDispatcher dispatcher(frame);
    frame.Open("Grid");
    frame.currentStock = 5;
    frame.rows = {5, 6, 7};
    frame.sortContext = true;
    // Starts at -1 so that the 0 set by code 801 shows as a change.
    frame.txtSection = -1;
    dispatcher.ShowViewByType(3, 801);
    EXPECT_EQ(frame.txtSection, 0);
    // The "at 5" is the stock, not its position: stock 5 stands at index 0 of the three rows.
    EXPECT_EQ(frame.Log(), "info stock 5;open Txt;txt list 3 at 5;");
    frame.log.clear();
    // Opening the text view made it the active one, so the grid is put back in front before the
    // second call. Txt is still open and is reused, hence no second "open Txt".
    frame.active = 1;
    frame.sortContext = false;
    dispatcher.ShowViewByType(3, 802);
    EXPECT_EQ(frame.txtSection, -1);
    EXPECT_EQ(frame.Log(), "info stock 5;Txt reload-stock 0;");
}

// The check compares the last local day with the data date in weekdays. From Thursday 10 to Monday
// 14 December 2026 is two weekdays, Friday and Monday, and that is enough for a question.
// Declining it ends the call before the report is set or the view opened; accepting it lets both
// follow.
TEST(ViewDispatcher, ReportsCheckTheLocalDataFirst)
{
    struct Case {
        const char* what;
        bool atOnceDown;
        int lastLocal, dataDate;
        bool accept;
        const char* log;
    } cases[] = {
        // Friday 2026-12-11 to Monday 2026-12-14: one weekday behind, no question.
        {"one weekday behind", true, 20261211, 20261214, false, "report 3/0;open His;"},
        {"two weekdays behind, declined", true, 20261210, 20261214, false, "ask download;"},
        {"two weekdays behind, downloaded", true, 20261210, 20261214, true, "ask download;report 3/0;open His;"},
        {"up to date", true, 20261214, 20261214, false, "report 3/0;open His;"},
        {"hint instead", false, 20261210, 20261214, false, "integrity hint;report 3/0;open His;"},
    };
    for (const Case& c : cases) {
        RecordingFrame frame;
        // With atOnceDown set, stale data leads to the download question; with it clear, the same
        // dates give a hint that does not hold up the report.
        frame.switches.atOnceDown = c.atOnceDown;
        frame.lastLocal = c.lastLocal;
        frame.dataDate = c.dataDate;
        frame.acceptDownload = c.accept;
        ViewDispatcher dispatcher(frame);
        dispatcher.ShowViewByType(5, 403);
        EXPECT_EQ(frame.Log(), c.log) << c.what;
    }
    // An open report view takes the code at once; local-data and shared editions get no hint.
    RecordingFrame frame;
    frame.switches.useLocalData = true;
    ViewDispatcher dispatcher(frame);
    dispatcher.ShowViewByType(5, 402);
    // The first call opened His and set report 2/0. The second finds it open, so 405 goes to it as
    // a view-command, with no report entry, and the result is 1 instead of 0.
    EXPECT_EQ(dispatcher.ShowViewByType(5, 405), 1);
    EXPECT_EQ(frame.Log(), "report 2/0;open His;His view-command 405;");
}

TEST(ViewDispatcher, NumberedFunctionsOfTheFrame)
{
    // Codes do not map to commands by one fixed offset: 81 to 88 run from 33103 to 33110, but 89
    // gives 33112 and 811 gives 33113. Two codes may share a command, as 915 and 1102 do with 624.
    // Code 2003 means layout 3 and needs the custom pad; without it nothing happens.
    const struct {
        int code;
        bool simple, customPad;
        const char* log;
    } cases[] = {
        {0, false, false, "tree toggled;"},
        {0, true, false, "BigMenu big-menu 0;"},
        {81, false, false, "command 33103;"},
        {88, false, false, "command 33110;"},
        {89, false, false, "command 33112;"},
        {811, false, false, "command 33113;"},
        {2003, false, false, ""},
        {2003, false, true, "open Com2;Com2 open-layout 3;"},
        {908, false, false, "command 9100;"},
        {915, false, false, "command 624;"},
        {1102, false, false, "command 624;"},
        {938, false, false, "web [];"},
        {940, false, false, "web [http://www.zexw.example/bbs/];"},
        {952, false, false, "command 57664;"},
        {1001, false, false, "command 5086;"},
        {1106, false, false, "command 4021;"},
        {916, false, false, ""},
        {920, false, false, ""},
        {929, false, false, ""},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        frame.switches.simpleMode = c.simple;
        frame.switches.hasCustomPad = c.customPad;
        // Code 0 in simple mode is sent to the big-menu view, so that view has to be open for the
        // row to log it.
        if (c.simple) frame.Open("BigMenu");
        ViewDispatcher dispatcher(frame);
        // Kind 0 answers 0 for each row, even for codes that do nothing, so only the log tells a
        // command from an ignored code.
        EXPECT_EQ(dispatcher.ShowViewByType(0, c.code), 0);
        EXPECT_EQ(frame.Log(), c.log) << c.code;
    }
}

// Runs the whole path from typed key to view: the key is looked up in the wizard's table, and the
// row found supplies the kind and the code for ShowViewByType. The key need not look like its
// code: "06" stands for grid code 15, and "71" for news code 701.
TEST(ViewDispatcher, TypedShortcutsReachTheirViews)
{
    const struct {
        const char* key;
        const char* log;
    } cases[] = {
        {"FST", "com 1 stock -1 code 501;"},
        {"61", "open Grid;Grid view-command 61;"},
        {"06", "open Grid;Grid view-command 15;"},
        {".404", "integrity hint;report 3/1;open His;"},
        {"ZEXJBZL", "info stock -1;open Txt;Txt reload-stock 0;"},
        {"71", "open News;News view-command 701;"},
        {".920", "auto refresh 10;open DudEr;DudEr view-command 0;"},
        {"81", "command 33103;"},
        {"31", "command 33252;"},
        {".7", "command 605;"},
        {".937", "command 9282;"},
    };
    const KEYWIZARDCOMMAND* rows = GetKeyWizardCommands();
    for (const auto& c : cases) {
        const int r = FindKeyWizardCommand(c.key);
        // An assertion that stops the test, because r is used as an index into the table below and
        // a negative one would read in front of it.
        ASSERT_GE(r, 0) << c.key;
        RecordingFrame frame;
        // Starts at 0 so that the -1 expected for ZEXJBZL can come only from the dispatcher.
        frame.txtSection = 0;
        ViewDispatcher dispatcher(frame);
        const int kind = rows[r].viewKind, code = rows[r].value;
        dispatcher.ShowViewByType(kind, code);
        EXPECT_EQ(frame.Log(), c.log) << c.key;
        // Compares the characters; == on two const char* would compare addresses.
        if (std::strcmp(c.key, "ZEXJBZL") == 0) {
            EXPECT_EQ(frame.txtSection, -1);  // the ex-rights page
        }
    }
}

// Each block sets up one state of the frame and sends Escape. Handled means the dispatcher used
// the key up, PassOn that it goes on to others. PassOn does not mean that nothing was done: from
// the list view the home frame is shown and the key still goes on. The order of the checks
// matters, since several of these states can hold at once.
TEST(ViewDispatcher, EscapeWalksBackThroughTheViews)
{
    constexpr unsigned kEscape = 0x1B;
    {  // A composite-ranking window goes first, whatever view is active.
        RecordingFrame frame;
        ViewDispatcher d(frame);
        frame.Open("Com");
        // The composite view is active as well, yet the log has no "com escape": the ranking
        // window is closed and the key goes no further.
        frame.rankingOpen = true;
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        EXPECT_EQ(frame.Log(), "ranking closed;");
    }
    {  // No active view, an open tick-detail window, or the focus elsewhere: not the frame's key.
        RecordingFrame frame;
        ViewDispatcher d(frame);
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::PassOn);
        frame.Open("Com");
        frame.tickDetail = true;
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::PassOn);
        // Cleared again so that the next check fails on the focus alone.
        frame.tickDetail = false;
        frame.focusInView = false;
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::PassOn);
        EXPECT_EQ(frame.Log(), "");
    }
    {  // The text view goes back to the quote grid; a composite view to the last list view.
        RecordingFrame frame;
        ViewDispatcher d(frame);
        frame.Open("Grid");
        frame.Open("Com");
        // View 1 is Grid, the first one opened, and so the place the composite view returns to.
        frame.lastList = 1;
        // The composite view is offered the key first and declines it, so the log has "com escape"
        // ahead of "forward Grid".
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        frame.Open("Txt");
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        // The list view itself: the home frame, and the key goes on.
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::PassOn);
        EXPECT_EQ(frame.Log(), "com escape;forward Grid;forward Grid;home;");
        frame.log.clear();
        frame.active = 2;
        // Now the composite view takes the key itself, and the walk back to the list view does not
        // happen.
        frame.comTakesEscape = true;
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        EXPECT_EQ(frame.Log(), "com escape;");
    }
    {  // A custom layout with a start layout reloads it; in simple mode its focused unit also gets the key.
        RecordingFrame frame;
        ViewDispatcher d(frame);
        frame.Open("Com2");
        frame.startLayout = 2;
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        // The layout is reloaded first in both modes; the focused unit gets the key after that,
        // and only in simple mode.
        frame.switches.simpleMode = true;
        frame.unitTakesEscape = true;
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        EXPECT_EQ(frame.Log(), "Com2 open-layout 2;Com2 open-layout 2;unit escape;");
    }
    {  // The news-information view swallows it; the big-menu view leaves it.
        RecordingFrame frame;
        ViewDispatcher d(frame);
        frame.Open("Cjzx");
        // Both views leave the log empty, so the return value is the one difference between them.
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::Handled);
        frame.Open("BigMenu");
        EXPECT_EQ(d.OnKeyDown(kEscape, false, false), KeyResult::PassOn);
        EXPECT_EQ(frame.Log(), "");
    }
}

TEST(ViewDispatcher, FunctionKeys)
{
    // The virtual-key codes of the function keys are consecutive, so F1 + 4 is F5 and F1 + 8 is
    // F9.
    constexpr unsigned F1 = 0x70;
    // Modifiers matter for the keys tried with them: Ctrl turns F3, F4 and F6 into keys that are
    // passed on, and Shift does the same for F6. F9 opens trading, or the debug dialog in debug
    // mode. F7 and ordinary letters are passed on.
    const struct {
        unsigned key;
        bool ctrl, shift, debug;
        KeyResult result;
        const char* log;
    } cases[] = {
        {F1, false, false, false, KeyResult::Handled, "com 1 stock -1 code 502;"},
        {F1 + 1, false, false, false, KeyResult::Handled, "com 1 stock -1 code 503;"},
        {F1 + 2, false, false, false, KeyResult::Handled, "com 1 stock -1 code 102;"},
        {F1 + 2, true, false, false, KeyResult::PassOn, ""},
        {F1 + 3, false, false, false, KeyResult::Handled, "com 1 stock -1 code 108;"},
        {F1 + 3, true, false, false, KeyResult::PassOn, ""},
        {F1 + 4, false, false, false, KeyResult::Handled, "com 1 stock -1 code 501;"},
        {F1 + 5, false, false, false, KeyResult::Handled, "Grid view-command 15;"},
        {F1 + 5, true, false, false, KeyResult::PassOn, ""},
        {F1 + 5, false, true, false, KeyResult::PassOn, ""},
        {F1 + 8, false, false, false, KeyResult::Handled, "trade;"},
        {F1 + 8, false, false, true, KeyResult::Handled, "debug dialog;"},
        {F1 + 6, false, false, false, KeyResult::PassOn, ""},
        {'A', false, false, false, KeyResult::PassOn, ""},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        frame.switches.debugMode = c.debug;
        // With the grid already open, F6 logs the view-command alone, without an "open Grid"
        // before it.
        frame.Open("Grid");
        ViewDispatcher d(frame);
        EXPECT_EQ(d.OnKeyDown(c.key, c.ctrl, c.shift), c.result) << c.key;
        EXPECT_EQ(frame.Log(), c.log) << c.key;
    }
    // F5 on a K-line page of the composite view goes to the intraday chart's twin, the K-line.
    RecordingFrame frame;
    frame.Open("Com");
    frame.pageGroup = 1;
    ViewDispatcher d(frame);
    d.OnKeyDown(F1 + 4, false, false);
    // Com2 is now the active view, and the same key no longer sends a chart code: it switches the
    // unit that has the focus.
    frame.Open("Com2");
    d.OnKeyDown(F1 + 4, false, false);
    EXPECT_EQ(frame.Log(), "com 1 stock -1 code 300;focused unit to analysis;");
}

// A bridge command's number is turned into the action that ShowViewByType would take for some kind
// and code, or handed to the grid as it is. For example, 4302 and 4319 become chart codes 102 and
// 119, and 3003 becomes module code 300, while 12005, 9301 and 32850 arrive at Grid unchanged as
// WM_COMMAND.
TEST(ViewDispatcher, BridgeCommands)
{
    const struct {
        unsigned id;
        const char* log;
    } cases[] = {
        {4302, "com 1 stock -1 code 102;"},
        {4319, "com 1 stock -1 code 119;"},
        {4330, "com 1 stock -1 code 300;"},
        {4332, "com 1 stock -1 code 502;"},
        {4338, "etf menu;"},
        {33084, "integrity hint;report 3/0;open His;"},
        {33687, "info stock -1;open Txt;Txt reload-stock 0;"},
        {31970, "open Grid;Grid view-command 613;"},
        {570, "open Grid;Grid view-command 15;"},
        {3003, "open ExternGn;ExternGn view-command 1001/300;"},
        {662, "open Com2;Com2 open-layout 2;"},
        {12005, "open Grid;Grid WM_COMMAND 12005;"},
        {9301, "open Grid;Grid WM_COMMAND 9301;"},
        {32850, "open Grid;Grid WM_COMMAND 32850;"},
        {33329, ""},
    };
    for (const auto& c : cases) {
        RecordingFrame frame;
        // Id 662 opens layout 2 in Com2. The pad is on here because function 2003 above shows that
        // a layout is not opened without it.
        frame.switches.hasCustomPad = true;
        ViewDispatcher d(frame);
        // The expected return is derived from the log: a row with entries must answer true, and
        // 33329, which does nothing, must answer false. A new row needs no result of its own, but
        // it cannot describe a command that is accepted silently.
        EXPECT_EQ(d.RunBridgeCommand(c.id), c.log[0] != 0) << c.id;
        EXPECT_EQ(frame.Log(), c.log) << c.id;
    }
    // Checked apart from the table because this command also leaves state in the dispatcher: the
    // category and block are stored in its members, and the chart view is sent code 900.
    RecordingFrame frame;
    ViewDispatcher d(frame);
    EXPECT_TRUE(d.RunBridgeCommand(33325));
    EXPECT_EQ(d.multiCategory, 14);
    EXPECT_EQ(d.multiBlock, -1);
    EXPECT_EQ(frame.Log(), "com 1 stock -1 code 900;");
}
