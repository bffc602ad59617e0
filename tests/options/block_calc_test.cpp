// The range chooser in both modes, the stock combination over two user blocks with its save into a block,
// and the dialog of the blocks that hold a stock.
#include "tests/options/block_world.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/app.h"
#include "options/block_calc_dlg.h"
#include "options/block_list_ctrl.h"
#include "options/change_range_dlg.h"
#include "options/stock_owners_dlg.h"
#include "res/block_dialogs_res.h"

namespace {

// Constructed at namespace scope, so the framework's application object already exists when a test
// creates its first dialog.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("组合计算测试") {}
};
TestApp theApp;

// Fills only the kind and the number. The multi-choice test passes such entries in, so the names
// it reads back after OK must have been supplied by the dialog.
RangeEntry Range(int kind, int number)
{
    RangeEntry entry;
    entry.kind = static_cast<int16_t>(kind);
    entry.number = static_cast<int16_t>(number);
    return entry;
}

// Gives the row of the first entry that matches both values, or -1. Callers check the answer
// before relying on it as a row number.
int PositionOf(const std::vector<RangeEntry>& choices, int kind, int number)
{
    for (size_t p = 0; p < choices.size(); ++p)
        if (choices[p].kind == kind && choices[p].number == number) return static_cast<int>(p);
    return -1;
}

std::string Caption(HWND h)
{
    char text[128] = "";
    GetWindowTextA(h, text, sizeof text);
    return text;
}

// Block files of the given stock indices.
void WriteBlock(BlockWorld& world, const std::string& shortName, const std::vector<int>& stocks)
{
    // The line break goes before each key, not after it, so the file has no closing break, and an
    // empty stock list writes an empty text.
    std::string text;
    for (int s : stocks) text += "\r\n" + world.Key(s);
    world.SetBlockText(shortName, text);
}

}  // namespace

TEST(ChangeRange, SingleChoiceTakesTheSelectedRow)
{
    BlockWorld world;
    CChangeRangeDlg dialog;
    dialog.m_singleChoice = true;
    ModalScript script;
    // DoModal blocks until the dialog ends, so the step is queued beforehand and waits until the
    // window is visible and its choices are filled.
    script.Add([&] { return dialog.m_hWnd && IsWindowVisible(dialog.m_hWnd) && !dialog.Choices().empty(); },
               [&] {
                   EXPECT_EQ(Caption(dialog.m_hWnd), "选择分类或板块");
                   const std::vector<RangeEntry>& choices = dialog.Choices();
                   // The list opens with 17 fixed categories, followed by the regions and then the
                   // industries; the system blocks and the user's own blocks make up the rest.
                   EXPECT_EQ(choices.size(),
                             17u + kRegionCount + kIndustryCount + SystemBlockCount + LiveState().blockCfg.size());
                   // OK without a selected row keeps the dialog open.
                   SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
                   EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
                   // Clicks do not mark rows in this mode.
                   SelectOnlyRow(dialog.List(), 18);
                   // The row stays selected though it is not marked, and in this mode the OK below
                   // takes the selection, not the marks.
                   dialog.ToggleSelected();
                   EXPECT_FALSE(dialog.Chosen(18));
                   SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
               });
    // Zero is neither IDOK nor IDCANCEL, so a later match proves that DoModal returned.
    INT_PTR result = 0;
    script.Run([&] { result = dialog.DoModal(); });
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(dialog.m_entries.size(), 1u);
    // Row 18 lies past the 17 categories: 18 - 17 = 1, hence kind 1 (regions), number 1.
    EXPECT_EQ(dialog.m_entries[0].kind, 1);
    EXPECT_EQ(dialog.m_entries[0].number, 1);
    EXPECT_STREQ(dialog.m_entries[0].name, kRegions[1].name);
}

TEST(ChangeRange, MultiChoiceKeepsThePreChosenRangesAndToggles)
{
    BlockWorld world;
    CChangeRangeDlg dialog;
    // The user block is put before the industry on purpose, against the order of the list's rows.
    dialog.m_entries = {Range(5, 1), Range(2, 3)};
    ModalScript script;
    script.Add([&] { return dialog.m_hWnd && IsWindowVisible(dialog.m_hWnd) && !dialog.Choices().empty(); },
               [&] {
                   EXPECT_EQ(Caption(dialog.m_hWnd), "改变范围");
                   const std::vector<RangeEntry>& choices = dialog.Choices();
                   const int user1 = PositionOf(choices, 5, 1), industry3 = PositionOf(choices, 2, 3);
                   ASSERT_GE(user1, 0);
                   // Industries follow the categories and regions, and number 3 counts from zero
                   // within its kind.
                   EXPECT_EQ(industry3, 17 + kRegionCount + 3);
                   EXPECT_TRUE(dialog.Chosen(user1));
                   EXPECT_TRUE(dialog.Chosen(industry3));
                   EXPECT_FALSE(dialog.Chosen(0));
                   LVITEMA item = {};
                   item.mask = LVIF_IMAGE;
                   item.iItem = user1;
                   dialog.List().GetItem(&item);
                   // The row's picture shows its mark: image 1 stands beside a chosen range.
                   EXPECT_EQ(item.iImage, 1);
                   dialog.List().EnsureVisible(user1, FALSE);
                   Snapshot(dialog.m_hWnd, "change_range");
                   // A click toggles the clicked row: the industry off, the first category on.
                   SelectOnlyRow(dialog.List(), industry3);
                   dialog.ToggleSelected();
                   // The click is imitated by sending the list's notification to the dialog.
                   // SendMessage returns only once it is handled, so the next step sees the
                   // toggled state.
                   NMITEMACTIVATE click = {};
                   click.hdr = {dialog.List().m_hWnd, IDC_BLK_RANGE_LIST, static_cast<UINT>(NM_CLICK)};
                   click.iItem = 0;
                   SendMessageA(dialog.m_hWnd, WM_NOTIFY, IDC_BLK_RANGE_LIST, reinterpret_cast<LPARAM>(&click));
                   // A click beside the rows toggles nothing.
                   click.iItem = -1;
                   SendMessageA(dialog.m_hWnd, WM_NOTIFY, IDC_BLK_RANGE_LIST, reinterpret_cast<LPARAM>(&click));
                   SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
               });
    INT_PTR result = 0;
    script.Run([&] { result = dialog.DoModal(); });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(dialog.m_entries.size(), 2u);
    // The entries come back in row order, not in the order of choosing: category 0 was clicked
    // last, yet it precedes the user block that was chosen from the start.
    EXPECT_EQ(dialog.m_entries[0].kind, 0);
    EXPECT_EQ(dialog.m_entries[0].number, 0);
    EXPECT_STREQ(dialog.m_entries[0].name, "上证Ａ股");
    EXPECT_EQ(dialog.m_entries[1].kind, 5);
    EXPECT_EQ(dialog.m_entries[1].number, 1);
    EXPECT_STREQ(dialog.m_entries[1].name, "观察板块");
}

TEST(BlockCalc, CombinesTwoBlocksAndSavesTheResult)
{
    BlockWorld world;
    // The two blocks share stocks 2 and 3 in opposite order, so the results below also show whose
    // order is kept. The self-selected stocks get a content of their own for the save at the end.
    WriteBlock(world, "ZDY1", {1, 2, 3});
    WriteBlock(world, "ZDY2", {4, 3, 2});
    WriteBlock(world, "ZXG", {7});
    CBlockCalcDlg dialog(world.host);
    ASSERT_TRUE(dialog.Create(IDD_BLK_CALC));
    ShowWindow(dialog.m_hWnd, SW_SHOW);
    HWND operation = GetDlgItem(dialog.m_hWnd, IDC_BLK_CALC_OPERATION);
    EXPECT_EQ(SendMessageA(operation, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(operation, CB_GETCURSEL, 0, 0), 0);

    // Only one group: refused, no result.
    dialog.SetGroup(1, Range(5, 0));
    dialog.Calculate();
    EXPECT_EQ(world.messages.Last(), "请选择两个股票组合!");
    EXPECT_TRUE(dialog.Result().empty());

    RangeEntry second = Range(5, 1);
    SetRangeName(second, "观察板块");
    dialog.SetGroup(2, second);
    char label[64] = "";
    GetDlgItemTextA(dialog.m_hWnd, IDC_BLK_CALC_GROUP2_LABEL, label, sizeof label);
    EXPECT_STREQ(label, "观察板块");
    // Operation 0 is the union: the first group, then what the second adds (4). Operation 1 is the
    // first group without the second, leaving 1. Operation 2 is the intersection in the second
    // group's order, so {4, 3, 2} gives {3, 2}.
    struct Case {
        int operation;
        std::vector<int16_t> result;
    } cases[] = {{0, {1, 2, 3, 4}}, {1, {1}}, {2, {3, 2}}};
    for (const Case& c : cases) {
        // CB_SETCURSEL sends the dialog no selection notice, so the start command has to work from
        // the combo's current selection.
        SendMessageA(operation, CB_SETCURSEL, static_cast<WPARAM>(c.operation), 0);
        SendMessageA(dialog.m_hWnd, WM_COMMAND, IDC_BLK_CALC_START, 0);
        EXPECT_EQ(dialog.Result(), c.result) << c.operation;
        ASSERT_EQ(dialog.ResultList().GetItemCount(), static_cast<int>(c.result.size()));
        GetDlgItemTextA(dialog.m_hWnd, IDC_BLK_CALC_COUNT_LABEL, label, sizeof label);
        EXPECT_EQ(std::string(label), "计算结果,共" + std::to_string(c.result.size()) + "只");
    }
    // Rows: the code right-aligned in six places, two blanks, the name.
    const STOCKRECORD* third = g_StockData->GetStockByIndex(3);
    char row[64];
    snprintf(row, sizeof row, "%6s  %s", third->code, third->name);
    EXPECT_EQ(dialog.ResultList().GetItemText(0, 0).Std(), row);
    Snapshot(dialog.m_hWnd, "block_calc");

    // A double click shows the stock.
    SelectOnlyRow(dialog.ResultList(), 1);
    NMITEMACTIVATE click = {};
    click.hdr = {dialog.ResultList().m_hWnd, IDC_BLK_CALC_RESULT, static_cast<UINT>(NM_DBLCLK)};
    click.iItem = 1;
    SendMessageA(dialog.m_hWnd, WM_NOTIFY, IDC_BLK_CALC_RESULT, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(world.host.shown, (std::vector<std::string>{world.Key(2)}));

    // "存为板块" into the self-selected stocks, which hold a stock: Cancel to the question writes nothing,
    // OK writes the result; the dialog stays open.
    for (int answer : {IDCANCEL, IDOK}) {
        // The answer is set before the save starts, because the question comes up while the
        // command is still running. Cancel goes first, so the block still holds stock 7 when OK is
        // tried.
        world.messages.Answer(answer);
        ModalScript script;
        // The chooser is modal inside the SendMessage below, so the script has to operate it from
        // within that call. Row 0 is the self-selected block, read back as block 0.
        script.OnWindow("请选择板块", [](HWND chooser) {
            HWND list = GetDlgItem(chooser, IDC_BLK_SELECT_LIST);
            ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            SendMessageA(chooser, WM_COMMAND, IDOK, 0);
        });
        script.Run([&] { SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0); });
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(world.Read(0), answer == IDOK ? (std::vector<int>{3, 2}) : (std::vector<int>{7})) << answer;
        EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    }
    dialog.DestroyWindow();
}

TEST(StockOwners, ListsTheBlocksOfAStockAndTakesItOut)
{
    BlockWorld world;
    // Starts as false, so the true expected at the end must come from the removal.
    ScopedValue<bool> changed(LiveState().blocksChangedFlag, false);
    // Stock 6 is in three of the four blocks. The empty TJG is block 1, which is why the rows
    // below name blocks 0, 2 and 3.
    WriteBlock(world, "ZXG", {5, 6});
    WriteBlock(world, "ZDY1", {6});
    WriteBlock(world, "ZDY2", {6, 7});
    WriteBlock(world, "TJG", {});
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(6);
    CGpInBlockDlg dialog(*world.table, LiveState());
    // The code may fill its array without a closing null, so the length is bounded by the array's
    // size.
    dialog.m_code = std::string(stock->code, strnlen(stock->code, sizeof stock->code));
    dialog.m_market = stock->market;
    ASSERT_TRUE(dialog.Create(IDD_BLK_OWNERS));
    ASSERT_EQ(dialog.RowCount(), 3);
    EXPECT_EQ(dialog.RowBlock(0), 0);
    EXPECT_EQ(dialog.RowBlock(1), 2);
    EXPECT_EQ(dialog.RowBlock(2), 3);
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(dialog.RowTicked(row));
    ShowWindow(dialog.m_hWnd, SW_SHOW);
    Snapshot(dialog.m_hWnd, "stock_owners");
    // Row 1 is block 2 (ZDY1), which therefore keeps stock 6. The ticked blocks lose only that
    // stock: {5, 6} becomes {5} and {6, 7} becomes {7}.
    dialog.TickRow(1, false);
    dialog.RemoveFromTicked();
    EXPECT_EQ(world.Read(0), (std::vector<int>{5}));
    EXPECT_EQ(world.Read(2), (std::vector<int>{6}));
    EXPECT_EQ(world.Read(3), (std::vector<int>{7}));
    EXPECT_TRUE(LiveState().blocksChangedFlag);
    // The dialog may or may not still be open after the removal; the test accepts both.
    if (IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();

    // A stock in no block: told so, and the dialog closes by itself.
    const STOCKRECORD* lonely = g_StockData->GetStockByIndex(9);
    CGpInBlockDlg none(*world.table, LiveState());
    none.m_code = std::string(lonely->code, strnlen(lonely->code, sizeof lonely->code));
    none.m_market = lonely->market;
    ModalScript script;
    // The step presses nothing, so the IDCANCEL below is the dialog's own doing.
    script.Add([&] { return !world.messages.Shown().empty(); }, [] {});
    INT_PTR result = 0;
    script.Run([&] { result = none.DoModal(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(world.messages.Last(), "该股票不属于任何自定义板块");
}
