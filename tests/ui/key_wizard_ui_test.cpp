// The keyboard wizard's popup and the tree panes: the popup under its anchor with the rows of the typed
// text, keys routed to the list or the edit, erasing and the close box; GetVisibleItemByIndex, the tree's
// paint notice, and typing in a tree pane.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "core/key_wizard.h"
#include "modal_script.h"
#include "tests/core/key_wizard_test_util.h"
#include "ui/key_wizard_dlg.h"
#include "ui/tree_panes.h"
#include "res/ui_dialogs_res.h"

namespace {

CWinApp theApp("键盘精灵测试");

// Four of the five codes begin with "60", so typed digits narrow the list step by step. The number
// before each code leads the result text: 1 and 600601 give "1600601".
KeyWizardSources Sources()
{
    KeyWizardSources s;
    s.stocks = {Stock(0, "000002", "JMKJ", "甲木科技"), Stock(1, "600600", "YGY", "乙光业"),
                Stock(1, "600601", "BPJT", "丙品集团"), Stock(1, "601000", "DPGF", "丁铺股份"),
                Stock(1, "603001", "WHNY", "戊禾能源")};
    return s;
}

// Reads the rows back from the list box itself, so the tests compare what the dialog really holds.
// LB_GETTEXT is not told the buffer size, so a row must fit into 127 bytes and its terminator.
std::vector<std::string> ListRows(HWND dialog)
{
    std::vector<std::string> rows;
    HWND list = GetDlgItem(dialog, IDC_KEYWIZARD_LIST);
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int k = 0; k < n; ++k) {
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

// The test framework builds a new fixture object for each test, so a test may change the sources
// without affecting the others.
class KeyWizardTest : public ::testing::Test {
protected:
    void SetUp() override { FwInitControls(); }
    KeyWizardSources sources = Sources();
};

TEST_F(KeyWizardTest, OpensUnderItsAnchorWithTheRowsOfTheText)
{
    CKeyWizardDlg wizard(sources);
    wizard.m_anchor = CPoint(600, 500);
    wizard.m_initialText = "60";
    wizard.m_includeCommands = false;
    std::vector<std::string> rows;
    RECT window{};
    LONG_PTR exStyle = 0;
    std::string edit;
    COLORREF captionPixel = 0, listPixel = 0;
    // DoModal returns only once the dialog is closed, so the script has to be set up before it.
    // The callback copies what it sees into the locals above, because the window is gone by the
    // time they are checked.
    ModalScript script(ModalScript::DialogWithControl(IDC_KEYWIZARD_EDIT), [&](HWND h) {
        rows = ListRows(h);
        GetWindowRect(h, &window);
        exStyle = GetWindowLongPtrA(h, GWL_EXSTYLE);
        edit = WindowTextOf(GetDlgItem(h, IDC_KEYWIZARD_EDIT));
        // The bitmap paints the caption strip; the list is white.
        UpdateWindow(h);
        // GetPixel reads what is on the screen at that moment, hence the forced paint just before.
        HDC dc = GetDC(h);
        captionPixel = GetPixel(dc, 100, 10);
        listPixel = GetPixel(dc, 100, 200);
        ReleaseDC(h, dc);
        // Typing another digit narrows the list; Down moves to the second row; OK takes it.
        SendMessageA(GetDlgItem(h, IDC_KEYWIZARD_EDIT), WM_CHAR, '0', 1);
        // A sent message would go straight to the edit's window procedure and miss
        // PreTranslateMessage, where the dialog turns arrow keys over to the list. The test
        // therefore builds the message and calls it directly.
        MSG down = {GetDlgItem(h, IDC_KEYWIZARD_EDIT), WM_KEYDOWN, VK_DOWN, 1, 0, {}};
        EXPECT_TRUE(wizard.PreTranslateMessage(&down));
        // Posted rather than sent, so that the callback finishes before the dialog starts to
        // close.
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(wizard.DoModal(), IDOK);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(edit, "60");
    EXPECT_EQ(rows,
              (std::vector<std::string>{"600600  乙光业", "600601  丙品集团", "601000  丁铺股份", "603001  戊禾能源"}));
    // The popup extends up and to the left from its anchor: for (600, 500) its right and bottom
    // come out one pixel less.
    EXPECT_EQ(window.right, 599);
    EXPECT_EQ(window.bottom, 499);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_GT(GetBValue(captionPixel), GetRValue(captionPixel) + 60);  // the blue strip
    EXPECT_EQ(listPixel, RGB(255, 255, 255));
    ASSERT_EQ(wizard.Rows().size(), 2u);  // "600": 600600 first, then 600601
    EXPECT_EQ(wizard.m_resultKind, KWK_STOCK);
    // Down moved from 600600 to the second row, so this also proves that the key reached the list.
    EXPECT_EQ(wizard.m_resultText, "1600601");
}

// MA typed (the engine lists MACD first): the first row is MA, and Enter opens MA on the chart.
TEST_F(KeyWizardTest, TheNameTypedWholeIsTheFirstRowAndEnterOpensIt)
{
    // MACD comes first on purpose: only a reordering by the dialog can put MA at the top.
    sources.indicators = {{"MACD", "平滑异同平均", "", false}, {"MA", "均线", "", false}};
    CKeyWizardDlg wizard(sources);
    wizard.m_anchor = CPoint(600, 500);
    wizard.m_initialText = "M";
    wizard.m_includeCommands = true;
    std::vector<std::string> rows;
    ModalScript script(ModalScript::DialogWithControl(IDC_KEYWIZARD_EDIT), [&](HWND h) {
        HWND edit = GetDlgItem(h, IDC_KEYWIZARD_EDIT);
        // The character is sent, so the list is already refilled for "MA" when the rows are read
        // on the next line.
        SendMessageA(edit, WM_CHAR, 'A', 1);
        rows = ListRows(h);
        // Enter is posted so that it passes through the dialog's message loop, where keys are
        // looked at before they are dispatched.
        PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    });
    EXPECT_EQ(wizard.DoModal(), IDOK);
    ASSERT_TRUE(script.Ran());
    ASSERT_EQ(rows.size(), 2u);
    // The name is padded to eight columns: two letters and six blanks here, four and four for
    // MACD. The six-digit stock codes get two blanks by the same rule.
    EXPECT_EQ(rows[0], "MA      均线");
    EXPECT_EQ(rows[1], "MACD    平滑异同平均");
    EXPECT_EQ(wizard.m_resultKind, KWK_INDICATOR);
    EXPECT_EQ(wizard.m_resultText, "MA");
    RecordingShell shell;
    EXPECT_EQ(OnKeyWizardResult(sources, shell, wizard.m_resultKind, wizard.m_resultText.c_str()), 0);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"unit 30001", "com 1 30001"}));
}

TEST_F(KeyWizardTest, ErasingTheTextOrTheCloseBoxCloses)
{
    {
        CKeyWizardDlg wizard(sources);
        wizard.m_initialText = "6";
        // The script posts no closing command, so DoModal can return only because the emptied edit
        // ends the dialog.
        ModalScript script(ModalScript::DialogWithControl(IDC_KEYWIZARD_EDIT),
                           [](HWND h) { SetWindowTextA(GetDlgItem(h, IDC_KEYWIZARD_EDIT), ""); });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.Ran());
    }
    {
        CKeyWizardDlg wizard(sources);
        wizard.m_initialText = "6";
        ModalScript script(ModalScript::DialogWithControl(IDC_KEYWIZARD_EDIT),
                           [](HWND h) { PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(158, 10)); });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.Ran());
    }
    {
        // A click in the strip outside the close box drags the window; OK with no match chooses nothing.
        CKeyWizardDlg wizard(sources);
        // No code starts with 9 and commands are left out, so the list is empty. OK still returns
        // IDOK, which means a caller has to look at m_resultKind and not just at the return value.
        wizard.m_initialText = "9";
        wizard.m_includeCommands = false;
        LRESULT hit = 0;
        ModalScript script(ModalScript::DialogWithControl(IDC_KEYWIZARD_EDIT), [&](HWND h) {
            // WM_NCHITTEST carries screen coordinates, so the client point is converted first. The
            // answer HTCAPTION makes the system treat a press there as a drag of the window.
            POINT p = {60, 10};
            ClientToScreen(h, &p);
            hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(wizard.DoModal(), IDOK);
        EXPECT_EQ(hit, HTCAPTION);
        EXPECT_EQ(wizard.m_resultKind, KWK_NONE);
    }
}

// ----- trees -----

class TreeParent : public CWnd {
public:
    int painted = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counts the notice and still passes it on, so the parent otherwise behaves like a plain
        // window.
        if (message == UM_TREEPAINTED) ++painted;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The trees are locals of the test bodies, so their objects are destroyed before TearDown takes
// the parent window away. If the assertion in SetUp fails, the test body does not run.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        ASSERT_TRUE(parent.CreateEx(0, FwRegisterWndClass(0), "树", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 320,
                                    nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    TreeParent parent;
};

TEST_F(TreeTest, VisibleItemByIndex)
{
    CSkinTreeCtrl tree(false);
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 280, 280), &parent, 100));
    HTREEITEM a = tree.InsertItem("甲");
    HTREEITEM a1 = tree.InsertItem("甲一", a);
    HTREEITEM a11 = tree.InsertItem("甲一一", a1);
    HTREEITEM a111 = tree.InsertItem("甲一一一", a11);
    HTREEITEM a2 = tree.InsertItem("甲二", a);
    HTREEITEM b = tree.InsertItem("乙");
    HTREEITEM b1 = tree.InsertItem("乙一", b);
    HTREEITEM c = tree.InsertItem("丙");
    (void)a111;
    struct Case {
        int n;
        HTREEITEM item;
    };
    // Nothing expanded: the roots.
    for (const Case& k : {Case{0, a}, Case{1, b}, Case{2, c}, Case{3, nullptr}, Case{-1, nullptr}})
        EXPECT_EQ(GetVisibleItemByIndex(tree, k.n), k.item) << k.n;
    // Expanded root, child and grandchild: the great-grandchild is not counted.
    tree.Expand(a, TVE_EXPAND);
    tree.Expand(a1, TVE_EXPAND);
    tree.Expand(a11, TVE_EXPAND);
    // The index counts from 0, top to bottom. The fourth-level item is on the screen below its
    // parent but skipped, so a2 has index 3 and not 4.
    for (const Case& k : {Case{0, a}, Case{1, a1}, Case{2, a11}, Case{3, a2}, Case{4, b}, Case{5, c}, Case{6, nullptr}})
        EXPECT_EQ(GetVisibleItemByIndex(tree, k.n), k.item) << k.n;
    tree.Expand(b, TVE_EXPAND);
    tree.Expand(a1, TVE_COLLAPSE);
    // Collapsing a1 takes a11 out of the count and moves a2 up to 2; expanding b puts b1 at 4,
    // ahead of c.
    for (const Case& k : {Case{1, a1}, Case{2, a2}, Case{3, b}, Case{4, b1}, Case{5, c}, Case{6, nullptr}})
        EXPECT_EQ(GetVisibleItemByIndex(tree, k.n), k.item) << k.n;
}

TEST_F(TreeTest, EachPaintTellsTheParentOnce)
{
    CSkinTreeCtrl plain(false);
    CFrameTreeCtrl framed(true);
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 280), &parent, 101));
    ASSERT_TRUE(framed.Create(WS_CHILD | WS_VISIBLE, CRect(140, 0, 280, 280), &parent, 102));
    for (CTreeCtrl* tree : {static_cast<CTreeCtrl*>(&plain), static_cast<CTreeCtrl*>(&framed)})
        for (const char* text : {"甲", "乙", "丙"}) tree->InsertItem(text);
    // No non-client area: the window and its client are the same size.
    CRect window, client;
    framed.GetWindowRect(&window);
    framed.GetClientRect(&client);
    EXPECT_EQ(window.Width(), client.Width());
    EXPECT_EQ(window.Height(), client.Height());
    // The condition never holds, so this just runs the message loop until the time is up. The
    // paints caused by creating the trees and adding items are then over before counting starts.
    PumpUntil([] { return false; }, 200);
    for (CTreeCtrl* tree : {static_cast<CTreeCtrl*>(&plain), static_cast<CTreeCtrl*>(&framed)}) {
        parent.painted = 0;
        tree->Invalidate();
        tree->UpdateWindow();
        // Gives a posted or surplus notice time to arrive, so that the count of one rules out both
        // a missing and a doubled notice.
        PumpUntil([] { return false; }, 100);
        EXPECT_EQ(parent.painted, 1);
    }
    // The framed tree's background shows where the tree is white: the gradient's left colour near the
    // left edge at the bottom, the frame colour on the edge.
    CDC* dc = framed.GetDC();
    // The row at 270 lies below the three items, where only background is drawn. Column 0 is the
    // frame itself and column 3 is just inside it.
    const COLORREF inside = dc->GetPixel(3, 270);
    const COLORREF edge = dc->GetPixel(0, 270);
    framed.ReleaseDC(dc);
    // The tolerance of 8 allows for the gradient having moved a little from its left colour by
    // column 3.
    EXPECT_NEAR(GetRValue(inside), 0xB5, 8);
    EXPECT_NEAR(GetGValue(inside), 0xC5, 8);
    EXPECT_NEAR(GetBValue(inside), 0xDA, 8);
    // A COLORREF holds blue, green and red from the high byte down, so this is red 7F, green 90,
    // blue 94.
    EXPECT_EQ(edge, static_cast<COLORREF>(0x94907F));
}

// Hands out references to its own members, so it must outlive the pane that uses it; the test
// declares it first for that reason.
class PaneHost : public IKeyWizardHost {
public:
    KeyWizardSources sources = Sources();
    RecordingShell shell;
    const KeyWizardSources& GetKeyWizardSources() override { return sources; }
    IKeyWizardShell& GetKeyWizardShell() override { return shell; }
    POINT GetKeyWizardAnchor() override { return {400, 400}; }
};

TEST_F(TreeTest, TypingInAPaneOpensTheWizard)
{
    PaneHost host;
    CTreeBaseWnd pane(host);
    ASSERT_TRUE(pane.Create(FwRegisterWndClass(0), "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 280), &parent, 103));
    CSkinTreeCtrl tree(false);
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 280), &pane, 104));

    // '+' and a Chinese character's byte do not open it.
    for (WPARAM c : {WPARAM('+'), WPARAM(0xB0), WPARAM(' ')}) {
        // The message is addressed to the tree but offered to the pane, its parent, as a message
        // loop does when it walks up the window chain. FALSE leaves the character to normal
        // dispatch.
        MSG msg = {tree.m_hWnd, WM_CHAR, c, 1, 0, {}};
        EXPECT_FALSE(pane.PreTranslateMessage(&msg)) << c;
    }
    // '6' opens it with "6"; while it is open a second character does not open another; OK hands the
    // first row (the class page "6") to the shell.
    std::string edit;
    // Starts as true so that the later check passes only if the pane really refused the second
    // character.
    bool secondHandled = true;
    int wizards = 0;
    ModalScript script(ModalScript::DialogWithControl(IDC_KEYWIZARD_EDIT), [&](HWND h) {
        edit = WindowTextOf(GetDlgItem(h, IDC_KEYWIZARD_EDIT));
        MSG second = {tree.m_hWnd, WM_CHAR, '7', 1, 0, {}};
        secondHandled = pane.PreTranslateMessage(&second);
        // Counts the visible top-level windows of this thread that hold the wizard's edit. The
        // callback cannot capture anything, so the counter travels as a pointer in the LPARAM.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND w, LPARAM count) {
                if (IsWindowVisible(w) && GetDlgItem(w, IDC_KEYWIZARD_EDIT)) ++*reinterpret_cast<int*>(count);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&wizards));
        EXPECT_TRUE(pane.IsWizardOpen());
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    MSG six = {tree.m_hWnd, WM_CHAR, '6', 1, 0, {}};
    // This call returns only after the wizard has closed, because the script runs inside it. The
    // results can therefore be checked right away.
    EXPECT_TRUE(pane.PreTranslateMessage(&six));
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(edit, "6");
    EXPECT_FALSE(secondHandled);
    EXPECT_EQ(wizards, 1);
    EXPECT_FALSE(pane.IsWizardOpen());
    EXPECT_EQ(host.shell.calls, std::vector<std::string>{"view 1 6"});
}

}  // namespace
