// The flat look: which controls it takes, the thread-wide hook, the state bits driven by messages and the
// pixels its painters leave.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "framework/app.h"
#include "framework/controls.h"
#include "ui/flat_look.h"

namespace {

CWinApp theApp("平面外观测试");

// Gives each test a visible parent for its controls and takes the thread-wide look off again
// afterwards, so no hook carries over into the next test. The parent is a Static, a class the look
// leaves alone, so it never shows up among the attached windows.
class FlatLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FwInitControls();
        parent = ::CreateWindowExA(0, "STATIC", "平面", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 400, 300, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override
    {
        // Runs also after a failed assertion in the test, and does no harm when the look was never
        // switched on: the call then just returns 0.
        EnableFlatLook(nullptr, 0);
        ::DestroyWindow(parent);
    }
    HWND Make(const char* cls, DWORD style, const char* text = "文字", DWORD exStyle = 0, int y = 10, int h = 20)
    {
        // The controls are children of the fixture's parent, so they go away with it and tests
        // needn't destroy them.
        HWND h2 = ::CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 150, h, parent, nullptr,
                                    nullptr, nullptr);
        ::SendMessageA(h2, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        return h2;
    }
    static COLORREF Pixel(HWND window, int x, int y)
    {
        // A window DC starts at the corner of the whole window, not of the client area, so the
        // frame of an edit field can be read as well.
        HDC dc = ::GetWindowDC(window);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return c;
    }
    HWND parent = nullptr;
};

TEST_F(FlatLookTest, KindsByClassAndStyle)
{
    struct Case {
        const char* cls;
        DWORD style;
        int client;
        int uninstaller;
    };
    // -1 means the look doesn't take the control. Class names match in any case, and a check box
    // or radio button with BS_PUSHLIKE counts as a push button because it looks like one. The two
    // variants differ in one row only: the IP address control is framed for the client and left
    // alone for the uninstaller.
    const Case cases[] = {
        {"Button", BS_PUSHBUTTON, 0, 0},
        {"button", BS_DEFPUSHBUTTON, 0, 0},
        {"Button", BS_AUTOCHECKBOX, 1, 1},
        {"Button", BS_AUTO3STATE, 1, 1},
        {"Button", BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 0},
        {"Button", BS_AUTORADIOBUTTON, 2, 2},
        {"Button", BS_RADIOBUTTON | BS_PUSHLIKE, 0, 0},
        {"Button", BS_GROUPBOX, 5, 5},
        {"Button", BS_OWNERDRAW, -1, -1},
        {"ComboBox", CBS_SIMPLE, -1, -1},
        {"ComboBox", CBS_DROPDOWNLIST, 4, 4},
        {"Edit", ES_AUTOHSCROLL, 3, 3},
        {"ListBox", 0, 3, 3},
        {WC_IPADDRESSA, 0, 3, -1},
        {"Static", 0, -1, -1},
    };
    for (const Case& c : cases) {
        HWND window = Make(c.cls, c.style);
        ASSERT_NE(window, nullptr) << c.cls;
        EXPECT_EQ(GetFlatKind(window), c.client) << c.cls << " " << std::hex << c.style;
        EXPECT_EQ(GetFlatKind(window, FlatVariant::Uninstaller), c.uninstaller) << c.cls << " " << std::hex << c.style;
        ::DestroyWindow(window);
    }
}

TEST_F(FlatLookTest, ThreadWideHookAttachesLaterWindowsAndUndoesAll)
{
    // Created before the look is switched on, to show that the call also picks up windows that
    // already exist; `check` and the later ones have to come in through the hook.
    HWND before = Make("Button", BS_PUSHBUTTON);
    EXPECT_NE(EnableFlatLook(nullptr, 1), 0);
    EXPECT_TRUE(FlatLookHookInstalled());
    EXPECT_NE(FindFlatNode(before), nullptr);
    EXPECT_EQ(EnableFlatLook(nullptr, 1), 0);  // once only
    // While the hook is in place, another non-zero mode is refused too; the look must be switched
    // off first.
    EXPECT_EQ(EnableFlatLook(nullptr, 2), 0);
    HWND check = Make("Button", BS_AUTOCHECKBOX, "成交量", 0, 40);
    const FlatNode* node = FindFlatNode(check);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->kind, kFlatCheck);
    HWND pushLike = Make("Button", BS_AUTOCHECKBOX | BS_PUSHLIKE, "按下", 0, 70);
    ASSERT_NE(FindFlatNode(pushLike), nullptr);
    EXPECT_EQ(FindFlatNode(pushLike)->kind, kFlatPush);
    // Being attached means that the control's window procedure is replaced. The counterpart after
    // the look is switched off checks that it's no longer this one.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(check, GWLP_WNDPROC)), &FlatWindowProc);
    // Taken with its state as it is after its WM_CREATE: a default push button is the default one.
    HWND defaultButton = Make("Button", BS_DEFPUSHBUTTON, "确定", 0, 100);
    ASSERT_NE(FindFlatNode(defaultButton), nullptr);
    EXPECT_TRUE(FindFlatNode(defaultButton)->state & FLAT_DEFAULT);
    // A control the framework's object takes over at its creation: both see its messages, the framework's
    // object stays the one attached, and the check box's state reaches the flat look through it.
    {
        CButton box;
        ASSERT_TRUE(box.Create("框架", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 130, 160, 150},
                               CWnd::FromHandle(parent), 77));
        EXPECT_EQ(CWnd::FromHandlePermanent(box.m_hWnd), &box);
        FlatNode* framed = FindFlatNode(box.m_hWnd);
        ASSERT_NE(framed, nullptr);
        EXPECT_EQ(framed->kind, kFlatCheck);
        box.SetCheck(BST_CHECKED);
        EXPECT_EQ(box.GetCheck(), BST_CHECKED);
        EXPECT_TRUE(framed->state & FLAT_CHECKED);
        // Kept in a local because the object gives up its handle when the window is destroyed. The
        // handle serves only as a search key afterwards.
        const HWND gone = box.m_hWnd;
        box.DestroyWindow();
        EXPECT_EQ(FindFlatNode(gone), nullptr);
    }
    // One call takes the look off all attached windows, both the one found at the start and those
    // the hook added.
    EXPECT_NE(EnableFlatLook(nullptr, 0), 0);
    EXPECT_FALSE(FlatLookHookInstalled());
    EXPECT_EQ(FindFlatNode(check), nullptr);
    EXPECT_EQ(FindFlatNode(before), nullptr);
    EXPECT_NE(reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(check, GWLP_WNDPROC)), &FlatWindowProc);
    EXPECT_EQ(EnableFlatLook(nullptr, 0), 0);
}

TEST_F(FlatLookTest, StateBitsFollowMessages)
{
    HWND button = Make("Button", BS_DEFPUSHBUTTON, "确定");
    // Attaches a single window without the hook. SendMessage returns only after the window has
    // handled the message, so each state bit can be read straight after it.
    ASSERT_NE(EnableFlatLook(button, 1), 0);
    EXPECT_EQ(EnableFlatLook(button, 1), 0);  // attached twice: nothing
    // The pointer is good until the window is detached further down and isn't used after that.
    FlatNode* node = FindFlatNode(button);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->state & FLAT_DEFAULT);
    ::SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));  // with the button held: not hot
    EXPECT_FALSE(node->state & FLAT_HOT);
    ::SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(node->state & FLAT_HOT);
    ::SendMessageA(button, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(node->state & FLAT_HOT);
    ::SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_TRUE(node->state & FLAT_PRESSED);
    ::SendMessageA(button, BM_SETSTATE, FALSE, 0);
    EXPECT_FALSE(node->state & FLAT_PRESSED);
    ::EnableWindow(button, FALSE);
    EXPECT_TRUE(node->state & FLAT_DISABLED);
    ::EnableWindow(button, TRUE);
    EXPECT_FALSE(node->state & FLAT_DISABLED);
    ::SendMessageA(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // The default mark isn't fixed at attachment: a style change by message has to clear it.
    EXPECT_FALSE(node->state & FLAT_DEFAULT);
    // The face: the ring and face gradients inside a 0x5E5E5E frame.
    EXPECT_EQ(Pixel(button, 5, 1), 0x5E5E5Eu);
    // Detaching one window returns 1, and a second attempt finds nothing and returns 0.
    EXPECT_EQ(EnableFlatLook(button, 0), 1);
    EXPECT_EQ(FindFlatNode(button), nullptr);
    EXPECT_EQ(EnableFlatLook(button, 0), 0);  // not attached: nothing
}

TEST_F(FlatLookTest, CheckBoxAndRadioCores)
{
    HWND box = Make("Button", BS_AUTO3STATE, "三态", 0, 10, 20);
    HWND radio = Make("Button", BS_AUTORADIOBUTTON, "日线", 0, 40, 20);
    ASSERT_NE(EnableFlatLook(box, 1), 0);
    ASSERT_NE(EnableFlatLook(radio, 1), 0);
    ::SendMessageA(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    const FlatNode* node = FindFlatNode(box);
    EXPECT_TRUE(node->state & FLAT_INDETERMINATE);
    EXPECT_FALSE(node->state & FLAT_CHECKED);
    // The box is 13 pixels high and centred in the control: (20 - 13) / 2 = 3. The pixel (6, t +
    // 6) is therefore its centre, and (0, t) the corner of its frame.
    const int t = (20 - 13) / 2;
    EXPECT_EQ(Pixel(box, 6, t + 6), 0x73C373u);  // neither hot nor pressed
    EXPECT_EQ(Pixel(box, 0, t), 0x8E8E8Eu);
    ::SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    // Checked and indeterminate exclude each other, so setting one has to clear the other.
    EXPECT_TRUE(node->state & FLAT_CHECKED);
    EXPECT_FALSE(node->state & FLAT_INDETERMINATE);

    // A hot, unchecked radio: the hot ring around a 0xE7E7E7 core, no face-coloured rounding.
    ::SendMessageA(radio, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    // The radio circle is 15 pixels high, which puts its top at (20 - 15) / 2 = 2 and its centre
    // at (7, 9).
    const int rt = (20 - 15) / 2;
    EXPECT_EQ(Pixel(radio, 7, rt + 7), 0xE7E7E7u);
    EXPECT_NE(Pixel(radio, 1, rt + 1), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(FlatLookTest, EditFramesFollowReadOnly)
{
    // WS_EX_CLIENTEDGE gives this field a border for the look to paint over. The second field has
    // none and serves as the counter-example.
    HWND edit = Make("Edit", ES_AUTOHSCROLL, "600000", WS_EX_CLIENTEDGE);
    HWND bare = Make("Edit", ES_AUTOHSCROLL, "bare", 0, 60);
    ASSERT_NE(EnableFlatLook(edit, 1), 0);
    ASSERT_NE(EnableFlatLook(bare, 1), 0);  // attached, but without a border nothing is framed
    ::SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(FindFlatNode(edit)->state & FLAT_READONLY);
    ::RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    // RDW_FRAME with RDW_UPDATENOW repaints the border before the call returns, so the pixels are
    // current. Column 0 is the outer line; column 1 is the inner one, in the face colour while
    // read-only and in the window colour once editable.
    EXPECT_EQ(Pixel(edit, 0, 5), 0x8E8E8Eu);
    EXPECT_EQ(Pixel(edit, 1, 5), ::GetSysColor(COLOR_BTNFACE));
    ::SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    ::RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Pixel(edit, 1, 5), ::GetSysColor(COLOR_WINDOW));
    EXPECT_NE(Pixel(bare, 0, 5), 0x8E8E8Eu);
}

TEST_F(FlatLookTest, DestroyedWindowsLeaveTheList)
{
    HWND button = Make("Button", BS_PUSHBUTTON);
    ASSERT_NE(EnableFlatLook(button, 1), 0);
    ::DestroyWindow(button);
    // Nothing detached the button by hand: its destruction alone has to remove the entry, or a
    // later window that gets the same handle value would be taken for attached.
    EXPECT_EQ(FindFlatNode(button), nullptr);
}

}  // namespace
