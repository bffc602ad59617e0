// The start-layout, mark-management and maintenance dialogs on the display, over the synthetic market.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/layout_marks_dlg.h"
#include "core/blocks.h"
#include "res/shell_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/core/market_test_util.h"
#include "tests/ui/modal_script.h"

namespace {

// The function-local static is built on the first call, so the dialog tests share one application
// object however many of them run.
CWinApp& App()
{
    static CWinApp app("layout and marks test");
    return app;
}

// Stands in for the main frame: it records what the dialog asks for, so the test can read it after
// the dialog has closed.
struct Host : IMarkHost {
    bool AddToBlock(HWND, const std::vector<int>& stocks) override
    {
        // Each call replaces the list, so only the stocks of the last call are left.
        blockStocks = stocks;
        return true;
    }
    void ShowStock(const char* code, int) override { shown.push_back(code); }
    void RepaintActiveView() override { ++repaints; }
    // The prefix keeps these entries apart from those of ShowStock in the same list.
    void ShowCapitalChanges(const char* code, int) override { shown.push_back(std::string("ex:") + code); }
    std::vector<int> blockStocks;
    std::vector<std::string> shown;
    int repaints = 0;
};

// The global stock table points at this one for as long as the World lives. The destructor clears
// the pointer before the members go, and the table, declared last, goes before the folder.
struct World {
    MarketFolder market;
    std::unique_ptr<CStockDataMgr> table = std::make_unique<CStockDataMgr>();
    World()
    {
        // A fatal ASSERT cannot stand in a constructor, so a failed load is reported here and the
        // test still runs on.
        EXPECT_EQ(table->LoadStockTables(false), 1);
        g_StockData = table.get();
    }
    ~World() { g_StockData = nullptr; }
};

// The order here is the row order the tests expect; the third layout has no name.
std::vector<units::PadRecord> Pads()
{
    return {
        {"pad1", "我的版面", ".001", 2000, 1}, {"pad2", "多股同列", ".002", 2001, 2}, {"pad3", "", ".003", 2002, 3}};
}

// Searching after -1 starts at the top row; the result is -1 when no row is selected.
int Selected(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }

// Each text is cut at 63 bytes by the buffer.
std::vector<std::string> ListColumn(HWND list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < ListView_GetItemCount(list); ++row) {
        char text[64] = "";
        ListView_GetItemText(list, row, column, text, sizeof text);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

// DoModal returns only when the dialog ends, so the script must exist before it. What the script
// sees is copied to locals, because the controls are gone afterwards.
TEST(StartLayoutDialog, EmptyNameStartsClearAndUntickedOkEmptiesIt)
{
    App();
    MessageRecorder messages;
    const std::vector<units::PadRecord> pads = Pads();
    char name[64] = "";
    // These start as the opposite of what is expected, so a script that never ran would fail the
    // test.
    bool ticked = true, enabled = true;
    int selected = -1;
    CInitPadDlg dlg(nullptr, pads, name);
    ModalScript run(ModalScript::DialogWithControl(IDC_INIT_PAD_LIST), [&](HWND h) {
        HWND list = ::GetDlgItem(h, IDC_INIT_PAD_LIST);
        ticked = ::IsDlgButtonChecked(h, IDC_INIT_PAD_USE) == BST_CHECKED;
        enabled = ::IsWindowEnabled(list) != 0;
        selected = Selected(list);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(selected, 0);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(messages.Shown().empty());

    std::strcpy(name, "多股同列");
    CInitPadDlg untick(nullptr, pads, name);
    // CheckDlgButton changes the tick without notifying the dialog, so the script sends BN_CLICKED
    // itself.
    ModalScript run2(ModalScript::DialogWithControl(IDC_INIT_PAD_LIST), [&](HWND h) {
        selected = Selected(::GetDlgItem(h, IDC_INIT_PAD_LIST));
        ::CheckDlgButton(h, IDC_INIT_PAD_USE, BST_UNCHECKED);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_INIT_PAD_USE, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_INIT_PAD_USE)));
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(untick.DoModal(), IDOK);
    EXPECT_EQ(selected, 1);
    // The whole buffer is compared: bytes of the old name left behind the first zero would fail.
    EXPECT_EQ(std::string(name, 64), std::string(64, '\0'));
    EXPECT_TRUE(messages.Shown().empty());
}

TEST(StartLayoutDialog, TickedOkTakesTheSelectedRowAndTellsWhenItApplies)
{
    App();
    MessageRecorder messages;
    const std::vector<units::PadRecord> pads = Pads();
    char name[64] = "我的版面";
    std::vector<std::string> shortcuts;
    CInitPadDlg dlg(nullptr, pads, name);
    ModalScript run(ModalScript::DialogWithControl(IDC_INIT_PAD_LIST), [&](HWND h) {
        HWND list = ::GetDlgItem(h, IDC_INIT_PAD_LIST);
        shortcuts = ListColumn(list, 2);
        CaptureWindow(h, "start_layout");
        // Row 0 is cleared too, so that row 1 is the only selected row. No NM_CLICK is sent here,
        // so the choice must reach the name without one.
        ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(list, 0, 0, LVIS_SELECTED);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shortcuts, (std::vector<std::string>{".001", ".002", ".003"}));
    EXPECT_STREQ(name, "多股同列");
    EXPECT_EQ(messages.Last(), "提示:你设置的初始版面下次系统进入后才能生效!");
}

// Marks are given out of stock order and filter 2 is ticked before filter 1, yet the rows come as
// 3, 9 (mark 1) and then 2, 7 (mark 2).
TEST(MarkDialog, FiltersListByMarkThenStockOrderAndMarksMoveRows)
{
    App();
    World world;
    MessageRecorder messages;
    CStockDataMgr& t = *world.table;
    SetStockMark(t.GetStockByIndex(7), 2);
    SetStockMark(t.GetStockByIndex(3), 1);
    SetStockMark(t.GetStockByIndex(2), 2);
    SetStockMark(t.GetStockByIndex(9), 1);
    Host host;
    CMarkManageDlg dlg(nullptr, t, host);
    std::vector<int> both, afterMark;
    ModalScript run(ModalScript::DialogWithControl(IDC_MARK_LIST), [&](HWND h) {
        EXPECT_EQ(ListView_GetItemCount(::GetDlgItem(h, IDC_MARK_LIST)), 0);
        for (int id : {IDC_MARK_2, IDC_MARK_1}) {
            ::CheckDlgButton(h, id, BST_CHECKED);
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(h, id)));
        }
        // Copied now, because the later clicks change the dialog's rows.
        both = dlg.rowStock;
        // Gives the dialog time to handle waiting messages, painting among them, before the
        // picture is taken.
        PumpFor(150);
        CaptureWindow(h, "mark_manage");
        dlg.ApplyMark(3);  // nothing ticked
        ::SendMessageA(h, WM_COMMAND, IDC_MARK_TO_BLOCK, 0);
        // Only filter ①; tick its rows and give them mark ③: they leave the list.
        ::CheckDlgButton(h, IDC_MARK_2, BST_UNCHECKED);
        ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_MARK_2, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_MARK_2)));
        ::SendMessageA(h, WM_COMMAND, IDC_MARK_ALL, 0);
        ::SendMessageA(h, WM_COMMAND, IDC_MARK_TO_BLOCK, 0);
        ::SendMessageA(h, WM_COMMAND, ID_MARK_FIRST + 2, 0);
        // The command's offset is the mark less one, so + 2 gave mark 3. Stocks 3 and 9 no longer
        // pass filter 1, and the list is empty.
        afterMark = dlg.rowStock;
        ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    // Cleared first, so that a set flag afterwards can only come from this dialog.
    LiveState().blocksChangedFlag = false;
    dlg.DoModal();
    EXPECT_EQ(both, (std::vector<int>{3, 9, 2, 7}));
    EXPECT_EQ(host.blockStocks, (std::vector<int>{3, 9}));
    EXPECT_TRUE(LiveState().blocksChangedFlag);
    EXPECT_TRUE(afterMark.empty());
    EXPECT_EQ(t.GetStockByIndex(3)->mark, 3);
    EXPECT_EQ(t.GetStockByIndex(9)->mark, 3);
    // Stock 7 was off the list when the new mark was given, so it keeps its own.
    EXPECT_EQ(t.GetStockByIndex(7)->mark, 2);
    // Only the marking with ticked rows repaints; the refused one and the block command do not.
    EXPECT_EQ(host.repaints, 1);
    // Both messages come from the two commands sent with nothing ticked, in that order. The count
    // is fatal because the entries are indexed next.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, "请在左边勾选需要标记的证券.");
    EXPECT_EQ(messages.Shown()[1].text, "请在左边勾选需要加入板块的证券.");
    LiveState().blocksChangedFlag = false;
}

// Replacing a code by itself or replacing an unknown code is refused and leaves the changed flag
// alone. A real replacement renames the record in place: the same pointer is found under the new
// code and nothing under the old.
TEST(MaintenanceDialog, ReplacedCodeReachesTheStockUntilTheNextLoad)
{
    App();
    World world;
    CStockDataMgr& t = *world.table;
    const STOCKRECORD* stock = t.GetStockByIndex(4);
    ASSERT_NE(stock, nullptr);
    char code[10] = {};
    // Six bytes go into a zeroed array of ten, which keeps the copy terminated.
    std::memcpy(code, stock->code, 6);
    EXPECT_FALSE(ReplaceStockCode(t, code, code));
    EXPECT_FALSE(StockCodeChanged());
    EXPECT_FALSE(ReplaceStockCode(t, "A00000", "A00001"));
    EXPECT_TRUE(ReplaceStockCode(t, code, "688999"));
    EXPECT_EQ(t.FindStockRecord("688999"), stock);
    EXPECT_EQ(t.FindStockRecord(code), nullptr);
    EXPECT_TRUE(StockCodeChanged());
}

TEST(StartLayoutDialog, CancelGivesBackTheNameAClickChanged)
{
    App();
    const std::vector<units::PadRecord> pads = Pads();
    char name[64] = "我的版面";
    std::string during;
    CInitPadDlg dlg(nullptr, pads, name);
    ModalScript run(ModalScript::DialogWithControl(IDC_INIT_PAD_LIST), [&](HWND h) {
        HWND list = ::GetDlgItem(h, IDC_INIT_PAD_LIST);
        ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(list, 0, 0, LVIS_SELECTED);
        // Selecting a row from code raises no NM_CLICK, so the script builds the notification by
        // hand.
        NMHDR click = {list, IDC_INIT_PAD_LIST, static_cast<UINT>(NM_CLICK)};
        ::SendMessageA(h, WM_NOTIFY, IDC_INIT_PAD_LIST, reinterpret_cast<LPARAM>(&click));
        // Read while the dialog is open, because Cancel puts the old name back.
        during = name;
        ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(during, "多股同列");  // the click takes effect at once
    EXPECT_STREQ(name, "我的版面");
}
