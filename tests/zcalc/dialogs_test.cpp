// The engine's dialogs driven with messages: the editor shows a compile error at its place and
// stores a mended formula; the manager lists the formulas of every kind.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "libs/ZCalc/calc_dialogs_res.h"
#include "libs/ZCalc/calc_interface.h"
#include "tests/harness/pump_until.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Runs steps against the first dialog of this thread with the caption while a modal call runs;
// gives up (closing the dialog) at the deadline.
struct DialogDriver {
    // Compared for an exact match on every tick, so a step may change it to make the following
    // ticks look for another dialog.
    std::string caption;
    // Called once per tick while the dialog is visible; returning false asks for another call on a
    // later tick.
    std::function<bool(HWND)> step;  // true when done with the dialog
    // In GetTickCount milliseconds; RunModal fills it in just before the modal call.
    DWORD deadline = 0;
    bool found = false;
    bool finished = false;
};
// A timer callback gets no user pointer, so the running driver is reached through this global. It
// is null outside RunModal, and only one run can be active at a time.
DialogDriver* g_driver = nullptr;

// Looks through this thread's top-level windows for a visible one whose title equals the caption
// exactly; returns nullptr when there is none.
HWND FindDialog(const char* caption)
{
    struct Search {
        const char* caption;
        HWND found;
    } search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            char text[100] = {};
            GetWindowTextA(w, text, sizeof text);
            if (std::strcmp(text, s->caption) == 0 && IsWindowVisible(w)) {
                s->found = w;
                // FALSE ends the enumeration, so the first match wins.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs on the test's own thread, dispatched by the modal dialog's message loop, which is why steps
// can read and drive the controls directly while the call under test is still blocked.
void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!g_driver || g_driver->finished) return;
    if (GetTickCount() > g_driver->deadline) {
        // Give up: close whatever dialog of ours is open, so the modal call returns.
        for (const char* caption : {"密码保护--请输入密码!", "公式编辑器", "公式管理器"})
            if (HWND w = FindDialog(caption)) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    HWND dlg = FindDialog(g_driver->caption.c_str());
    if (!dlg) return;
    g_driver->found = true;
    if (g_driver->step(dlg)) {
        g_driver->finished = true;
        // The id is the one SetTimer chose, passed back by the system; stopping here means a
        // finished step is not called again.
        KillTimer(nullptr, id);
    }
}

// Blocks in the call while Tick works on the dialog, then returns the call's own result. The
// driver must live until this returns, because the global points at it.
int RunModal(DialogDriver& driver, const std::function<int()>& call)
{
    driver.deadline = GetTickCount() + ScaledDeadline(10000);
    g_driver = &driver;
    // With no window the id passed in is ignored and a new one is returned, which is needed to
    // stop the timer later.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, Tick);
    int result = call();
    // Needed when the step never finished; otherwise Tick has already removed the timer and this
    // call does nothing.
    KillTimer(nullptr, timer);
    g_driver = nullptr;
    return result;
}

// Returns at most 511 bytes of the control's text, and an empty string if the control has none.
std::string Text(HWND dlg, int id)
{
    char buf[512] = {};
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Init reads it. BROKEN fails on its second line, where FOO starts at column 3.
        std::ofstream(folder + "UserFormula.txt", std::ios::binary)
            << "#FORMULA\r\nKIND=0\r\nNAME=BROKEN\r\nDESC=坏公式\r\nPARAM=N,1,100,1,5\r\nSOURCE:\r\nA:=C;\r\nB:FOO(C,N)"
               ";\r\n#END\r\n"
            << "#FORMULA\r\nKIND=0\r\nNAME=SECRET\r\nDESC=保护公式\r\nPASSWORD=Ab1\r\nSOURCE:\r\nX:MA(C,5);\r\n#"
               "END\r\n";
        ASSERT_EQ(calc.Init(folder.c_str(), folder.c_str(), "", ""), 1);
    }
    void TearDown() override { fixture::RemoveFolder(folder); }
    std::string folder = fixture::MakeTempFolder("zcalcdlg");
    CalcInterface calc;
};

TEST_F(Dialogs, TheEditorShowsTheCompileErrorAtItsPlaceAndStoresTheMendedFormula)
{
    int index = calc.GetIndexNo(0, "BROKEN");
    ASSERT_GE(index, 0);
    ASSERT_NE(calc.GetIndexInfo(0, index)->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
    std::string shownError, afterCompile, afterBadOk;
    DWORD selStart = 0, lineStart = 0;
    int stage = 0;
    DialogDriver d;
    d.caption = "公式编辑器";
    // Results are captured by reference and checked after the modal call returns; each tick moves
    // on one stage.
    d.step = [&](HWND dlg) {
        HWND src = GetDlgItem(dlg, IDC_SOURCE);
        switch (stage++) {
        case 0:
            shownError = Text(dlg, IDC_ERROR);
            SendMessageA(src, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), 0);
            // Line indexes count from zero, so 1 asks for the first character of the second line.
            lineStart = static_cast<DWORD>(SendMessageA(src, EM_LINEINDEX, 1, 0));
            // OK with the error still there keeps the dialog open.
            SendMessageA(dlg, WM_COMMAND, IDOK, 0);
            // SendMessage returns only after the dialog has handled OK, so the new error text can
            // be read at once.
            afterBadOk = Text(dlg, IDC_ERROR);
            return false;
        case 1:
            SetWindowTextA(src, "A:=C;\r\nB:MA(A,N);");
            SendMessageA(dlg, WM_COMMAND, IDC_COMPILE, 0);
            // Read before OK is sent, since the dialog is expected to close on it.
            afterCompile = Text(dlg, IDC_ERROR);
            SendMessageA(dlg, WM_COMMAND, IDOK, 0);
            return true;
        }
        return true;
    };
    int changed = RunModal(d, [&] { return calc.PopupDlg(0, index, 4); });
    EXPECT_TRUE(d.found);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(shownError.rfind("第2行第3列", 0), 0u) << shownError;
    // Column 3 counted from one is offset 2 from the line's start.
    EXPECT_EQ(selStart, lineStart + 2);
    EXPECT_NE(afterBadOk.find("公式编译未通过!"), std::string::npos) << afterBadOk;
    EXPECT_EQ(afterCompile.rfind("编译通过", 0), 0u) << afterCompile;
    const tag_INDEXINFO* r = calc.GetIndexInfo(0, "BROKEN");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
    // A is assigned with := and adds no line; only B counts.
    EXPECT_EQ(r->lineCount, 1);
    // Kept in the user folder.
    CalcInterface again;
    // A second engine on the same folder shows that the change reached the disk while the first
    // engine is still alive.
    ASSERT_EQ(again.Init(folder.c_str(), folder.c_str(), "", ""), 1);
    EXPECT_EQ(again.GetIndexInfo(0, "BROKEN")->stateFlags & CALC_STATE_NOT_COMPILED, 0u);
}

TEST_F(Dialogs, TheManagerListsEveryKindAndOpensTheEditor)
{
    int items = 0;
    std::string info;
    bool editorSeen = false;
    int stage = 0;
    DialogDriver d;
    d.caption = "公式管理器";
    // The stage is advanced by hand here, because waiting for the editor to open or close may take
    // several ticks.
    d.step = [&](HWND dlg) {
        switch (stage) {
        case 0:
            items = static_cast<int>(TreeView_GetCount(GetDlgItem(dlg, IDC_TREE)));
            info = Text(dlg, IDC_INFO);
            ++stage;
            // Posted, not sent: a send would not return until the nested editor closed, holding up
            // this step.
            PostMessageA(dlg, WM_COMMAND, IDC_NEW, 0);  // opens the editor on a new formula
            return false;
        case 1:
            if (HWND editor = FindDialog("公式编辑器")) {
                editorSeen = true;
                PostMessageA(editor, WM_COMMAND, IDCANCEL, 0);
                ++stage;
            }
            return false;
        default:
            // The manager is cancelled only once the editor is gone, so the nested modal call has
            // ended first.
            if (FindDialog("公式编辑器")) return false;
            PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
    };
    int changed = RunModal(d, [&] { return calc.PopupDlg(5); });
    EXPECT_TRUE(d.found);
    EXPECT_EQ(changed, 0);
    int formulas = 0;
    for (uint8_t k = 0; k < 4; ++k) formulas += calc.GetIndexNum(k);
    EXPECT_GE(items, formulas + 4);
    EXPECT_NE(info.find("MACD"), std::string::npos) << info;
    EXPECT_TRUE(editorSeen);
}

// A formula with a password opens in the editor only after the password, typed byte for byte; a wrong
// one (also one in another case) keeps the prompt open with the text selected; Cancel opens nothing.
TEST_F(Dialogs, AProtectedFormulaOpensInTheEditorOnlyAfterItsPassword)
{
    struct PasswordCase {
        const char* name;
        std::vector<std::string> typed;  // each typed and confirmed in turn; then Cancel if still asked
        bool opens;
    };
    const std::vector<PasswordCase> cases = {
        {"right at once", {"Ab1"}, true},
        {"wrong case, then right", {"ab1", "Ab1"}, true},
        {"wrong, then cancelled", {"Ab"}, false},
    };
    const int index = calc.GetIndexNo(0, "SECRET");
    ASSERT_GE(index, 0);
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the passwords already confirmed in this case and indexes the next one.
        size_t typed = 0;
        std::vector<bool> keptOpenSelected;
        std::string label, source;
        DialogDriver d;
        d.caption = "密码保护--请输入密码!";
        d.step = [&](HWND dlg) {
            // The driver's own caption tells which dialog this tick found.
            if (d.caption == "公式编辑器") {
                source = Text(dlg, IDC_SOURCE);
                PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            label = Text(dlg, IDC_PWD_LABEL);
            // With {"Ab"} the first tick tries it and the second finds no more to type, so it
            // cancels.
            if (typed == c.typed.size()) {
                PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
                return true;
            }
            SetDlgItemTextA(dlg, IDC_PWD_EDIT, c.typed[typed].c_str());
            SendMessageA(dlg, WM_COMMAND, IDOK, 0);
            ++typed;
            // False for a hidden window and also for a destroyed one, so either way of closing
            // counts as accepted.
            if (IsWindowVisible(dlg)) {
                // Start values that fail the check below if the message writes nothing.
                DWORD from = 1, to = 0;
                SendDlgItemMessageA(dlg, IDC_PWD_EDIT, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                                    reinterpret_cast<LPARAM>(&to));
                keptOpenSelected.push_back(from == 0 && to == c.typed[typed - 1].size());
            } else {
                // Later ticks now wait for the editor instead of the prompt.
                d.caption = "公式编辑器";
            }
            return false;
        };
        const int changed = RunModal(d, [&] { return calc.PopupDlg(0, index, 4); });
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(label, "SECRET");
        EXPECT_EQ(typed, c.typed.size());
        for (bool selected : keptOpenSelected) EXPECT_TRUE(selected);
        // An accepted password is not counted: "ab1" then "Ab1" leaves one entry, and so does the
        // lone "Ab".
        EXPECT_EQ(keptOpenSelected.size(), c.opens ? c.typed.size() - 1 : c.typed.size());
        EXPECT_EQ(source, c.opens ? "X:MA(C,5);\r\n" : "");
    }
    // A formula without a password opens at once.
    DialogDriver plain;
    plain.caption = "公式编辑器";
    plain.step = [](HWND dlg) {
        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
        return true;
    };
    RunModal(plain, [&] { return calc.PopupDlg(0, calc.GetIndexNo(0, "BROKEN"), 4); });
    // A password prompt would carry another caption, so the step would never run and this would
    // stay false.
    EXPECT_TRUE(plain.found);
}

}  // namespace
