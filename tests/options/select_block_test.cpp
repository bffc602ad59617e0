// The block chooser "请选择板块": the numbers it answers in choose mode, adding one stock or a list in add
// mode, creating, renaming and deleting blocks from it, and the directory written when it closes.
#include "tests/options/block_world.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/app.h"
#include "options/block_list_ctrl.h"
#include "options/select_block_dlg.h"
#include "res/block_dialogs_res.h"

namespace {

// The single instance below is a namespace-scope object, so the application object is constructed
// before the first test body runs.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("板块选择测试") {}
};
TestApp theApp;

// Runs the chooser modally; `inside` acts on it once it is shown.
INT_PTR RunChooser(CSelectBlockDlg& dialog, const std::function<void(ModalScript&)>& inside)
{
    // The script is filled completely before the dialog exists. `inside` therefore only queues
    // steps, and anything that needs m_hWnd belongs in a queued lambda, not directly in `inside`.
    ModalScript script;
    // This first step does nothing itself. It holds back the queued steps until the chooser is
    // created and visible.
    script.Add([&] { return dialog.m_hWnd != nullptr && IsWindowVisible(dialog.m_hWnd); }, [] {});
    inside(script);
    INT_PTR result = 0;
    // DoModal does not return until the chooser closes, so the queued steps have to run while this
    // call is in progress, and one of them must close the dialog.
    script.Run([&] { result = dialog.DoModal(); });
    // A step that was never reached would skip its own checks silently; this makes the test fail
    // instead.
    EXPECT_TRUE(script.Done());
    if (dialog.m_hWnd) dialog.EndDialog(IDCANCEL);
    return result;
}

// SendMessage returns only after the handler has finished, so a caller can check the effect on the
// next line. For the same reason a command that opens a modal name dialog must be the last
// statement of its step: the step that fills that dialog comes next.
void Press(CSelectBlockDlg& dialog, int id) { SendMessageA(dialog.m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0); }

}  // namespace

TEST(SelectBlock, ChooseModeAnswersTheUserBlockNumber)
{
    BlockWorld world;
    struct Case {
        int row;  // -1: nothing selected
        // The expected answer is the row minus 2, because two fixed rows stand before the user
        // blocks: row 2 is user block 0 and row 3 is user block 1. No selection (-1) follows the
        // same sum and gives -3.
        int result;
    } cases[] = {{0, -2}, {1, -1}, {2, 0}, {3, 1}, {-1, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        CSelectBlockDlg dialog(world.host);
        const INT_PTR closed = RunChooser(dialog, [&](ModalScript& script) {
            script.Then([&] {
                EXPECT_EQ(dialog.List().GetItemCount(), 2 + static_cast<int>(LiveState().blockCfg.size()));
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDOK)));
                if (c.row >= 0) {
                    dialog.SelectListNumber(c.row);
                    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDOK)));
                    // Only user blocks can be deleted, so the button stays disabled on rows 0 and
                    // 1.
                    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_BLK_SELECT_DELETE)) != FALSE, c.row >= 2);
                    if (c.row == 2) Snapshot(dialog.m_hWnd, "select_block");
                }
                // With no row selected the OK button is disabled, but the command is sent straight
                // to the dialog and still closes it with IDOK. The return value alone thus does
                // not prove that a block was chosen; m_result does.
                Press(dialog, IDOK);
            });
        });
        EXPECT_EQ(closed, IDOK);
        EXPECT_EQ(dialog.m_result, c.result);
    }
    // Nothing changed the directory: it is not written.
    EXPECT_EQ(world.host.directorySaves, 0);
    // A caller that asks ClearUserBlock about -3 writes nothing.
    EXPECT_EQ(ClearUserBlock(-3 + 2), 1);
    // Adding 2 turns an answer back into a list number: 0 becomes 2, the first user block, while
    // -3 becomes -1, which has no file path.
    EXPECT_EQ(GetBlockFilePath(-3 + 2), "");
}

TEST(SelectBlock, AddModeWritesOneStockOrAList)
{
    BlockWorld world;
    // LastAddedBlock is static and carries over between dialogs. It starts at 3 here, the first
    // dialog changes it to 2, and the second dialog must open on 2.
    ScopedValue<int> last(CSelectBlockDlg::LastAddedBlock, 3);
    const std::vector<int> before = world.Read(2);
    std::vector<short> fresh;
    // Collects the three lowest stock indices not yet in the block, so that each addition is
    // visible. If the block held 0 and 2, these would be 1, 3 and 4.
    for (short i = 0; fresh.size() < 3; ++i)
        if (std::find(before.begin(), before.end(), i) == before.end()) fresh.push_back(i);

    // One stock by code and market, into the block chosen: the last block of add mode is preselected.
    CSelectBlockDlg one(world.host);
    one.m_mode = CSelectBlockDlg::kAdd;
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(fresh[0]);
    // The code is a fixed-size field, so its length is bounded by the field and not by a
    // terminating zero.
    one.m_code = std::string(stock->code, strnlen(stock->code, sizeof stock->code));
    one.m_market = stock->market;
    EXPECT_EQ(RunChooser(one,
                         [&](ModalScript& script) {
                             script.Then([&] {
                                 char caption[64] = "";
                                 GetWindowTextA(one.m_hWnd, caption, sizeof caption);
                                 EXPECT_STREQ(caption, "加入到板块");
                                 EXPECT_EQ(one.SelectedListNumber(), 3);
                                 EXPECT_TRUE(IsWindowEnabled(GetDlgItem(one.m_hWnd, IDOK)));
                                 // Moves away from the preselected row, so the later check on
                                 // LastAddedBlock shows that the choice was stored.
                                 one.SelectListNumber(2);
                                 Press(one, IDOK);
                             });
                         }),
              IDOK);
    std::vector<int> expected = before;
    expected.push_back(fresh[0]);
    EXPECT_EQ(world.Read(2), expected);
    EXPECT_EQ(CSelectBlockDlg::LastAddedBlock, 2);

    // A list of stock indices, by double click on the block.
    CSelectBlockDlg list(world.host);
    list.m_mode = CSelectBlockDlg::kAdd;
    // The negative index names no stock. It is counted in the 3 passed on but must be skipped,
    // leaving two additions in their given order.
    const short stocks[] = {fresh[1], -5, fresh[2]};
    list.SetStocks(stocks, 3);
    EXPECT_EQ(RunChooser(list,
                         [&](ModalScript& script) {
                             script.Then([&] {
                                 EXPECT_EQ(list.SelectedListNumber(), 2);
                                 // The notification is built by hand, and iItem names the row
                                 // clicked. No OK follows: the double click alone must add the
                                 // stocks and close the dialog with IDOK.
                                 NMITEMACTIVATE click = {};
                                 click.hdr.hwndFrom = list.List().m_hWnd;
                                 click.hdr.idFrom = IDC_BLK_SELECT_LIST;
                                 click.hdr.code = NM_DBLCLK;
                                 click.iItem = 2;
                                 SendMessageA(list.m_hWnd, WM_NOTIFY, IDC_BLK_SELECT_LIST,
                                              reinterpret_cast<LPARAM>(&click));
                             });
                         }),
              IDOK);
    expected.push_back(fresh[1]);
    expected.push_back(fresh[2]);
    EXPECT_EQ(world.Read(2), expected);
    // The file keeps the block-file layout: a line break before every key.
    std::string text;
    for (int s : expected) text += "\r\n" + world.Key(s);
    EXPECT_EQ(world.BlockText("ZDY1"), text);
}

TEST(SelectBlock, BlocksMadeHereAreWrittenWhenItCloses)
{
    BlockWorld world;
    const size_t blocksBefore = LiveState().blockCfg.size();
    CSelectBlockDlg dialog(world.host);
    const INT_PTR closed = RunChooser(dialog, [&](ModalScript& script) {
        // Only the block list's names are compared here: a region's name is taken.
        script.Then([&] { Press(dialog, IDC_BLK_SELECT_NEW); });
        script.OnWindow("新建板块", [](HWND name) { FillNameDialog(name, kRegions[0].name, "DQ"); });
        script.Then([&] {
            EXPECT_EQ(world.messages.Shown().size(), 0u);
            ASSERT_EQ(LiveState().blockCfg.size(), blocksBefore + 1);
            // The new block is selected on the last row. With three user blocks the rows run from
            // 0 to 4, and 1 + 3 gives 4.
            EXPECT_EQ(dialog.SelectedListNumber(), 1 + static_cast<int>(LiveState().blockCfg.size()));
            EXPECT_TRUE(Exists(world.BlockPath("DQ")));
            Press(dialog, IDC_BLK_SELECT_NEW);
        });
        // Here the display name is new but the short name is taken. The short name also names the
        // block's file, so it has to be unique.
        script.OnWindow("新建板块", [](HWND name) { FillNameDialog(name, "别的名字", "ZDY1"); });
        script.Then([&] {
            EXPECT_EQ(world.messages.Last(), "存在同名的板块简称,不能新建!请更换板块简称!");
            dialog.SelectListNumber(2);
            Press(dialog, IDC_BLK_SELECT_RENAME);
        });
        script.OnWindow("板块改名", [](HWND name) { FillNameDialog(name, "观察板块", nullptr); });
        script.Then([&] {
            EXPECT_EQ(world.messages.Last(), "存在同名的板块,不能改名！");
            Press(dialog, IDC_BLK_SELECT_RENAME);
        });
        // A rename that changes the short name moves the file as well: XMZ must appear and ZDY1
        // must be gone.
        script.OnWindow("板块改名", [](HWND name) { FillNameDialog(name, "新名字", "XMZ"); });
        script.Then([&] {
            EXPECT_STREQ(LiveState().blockCfg[0].name, "新名字");
            EXPECT_TRUE(Exists(world.BlockPath("XMZ")));
            EXPECT_FALSE(Exists(world.BlockPath("ZDY1")));
            EXPECT_EQ(dialog.List().GetItemText(2, 0).Std(), "新名字");
            dialog.SelectListNumber(3);
            // The answer is set beforehand because the confirmation comes up inside the delete
            // command, before Press returns.
            world.messages.Answer(IDOK);
            Press(dialog, IDC_BLK_SELECT_DELETE);
            // One block was created and one deleted, so the count is back at its start. This also
            // shows that the refused creation added nothing.
            EXPECT_EQ(LiveState().blockCfg.size(), blocksBefore);
            EXPECT_FALSE(Exists(world.BlockPath("ZDY2")));
            EXPECT_EQ(dialog.List().GetItemCount(), 2 + static_cast<int>(blocksBefore));
            EXPECT_EQ(world.host.directorySaves, 0);
            // Cancel: what was done on disk stays, so the directory is written too.
            Press(dialog, IDCANCEL);
        });
    });
    EXPECT_EQ(closed, IDCANCEL);
    EXPECT_TRUE(dialog.m_blocksChanged);
    // Several changes lead to a single directory write and a single tree refresh, both made at
    // closing.
    EXPECT_EQ(world.host.directorySaves, 1);
    EXPECT_EQ(world.host.treeRefreshes, 1);
}

TEST(SelectBlock, AddingAListAsksOnceAboutTheOtherBlocksThatHoldItsStocks)
{
    BlockWorld world;
    ScopedValue<bool> prompt(LiveState().addBlockPrompt, true);
    // ZDY1 holds its three fixture stocks; each answer of the one question is what the whole list gets.
    const std::vector<int> held = world.Read(2);
    ASSERT_EQ(held.size(), 3u);
    struct Case {
        int answer;
        size_t leftInZdy1;
    } cases[] = {{IDNO, 3}, {IDYES, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both files are reset for each case, since the previous run filled ZDY2 and its answer
        // may have emptied ZDY1.
        world.SetBlockText("ZDY1",
                           "\r\n" + world.Key(held[0]) + "\r\n" + world.Key(held[1]) + "\r\n" + world.Key(held[2]));
        world.SetBlockText("ZDY2", "");
        const size_t shownBefore = world.messages.Shown().size();
        world.messages.Answer(c.answer);
        CSelectBlockDlg dialog(world.host);
        dialog.m_mode = CSelectBlockDlg::kAdd;
        // Stock 40 is not in ZDY1, so the question must speak of 3 stocks although 4 are added.
        const short stocks[] = {static_cast<short>(held[0]), 40, static_cast<short>(held[1]),
                                static_cast<short>(held[2])};
        dialog.SetStocks(stocks, 4);
        EXPECT_EQ(RunChooser(dialog,
                             [&](ModalScript& script) {
                                 script.Then([&] {
                                     dialog.SelectListNumber(3);
                                     Press(dialog, IDOK);
                                 });
                             }),
                  IDOK);
        // The message list grows across the cases, so the check is on the difference: one box for
        // four stocks.
        ASSERT_EQ(world.messages.Shown().size(), shownBefore + 1);
        EXPECT_EQ(world.messages.Last(), "有3只股票已存在于板块'我的板块'中,是否将这些股票从板块'我的板块'中删除?");
        EXPECT_EQ(world.messages.Shown().back().flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        // The target block receives the full list in its given order under either answer; the
        // question only decides what happens to ZDY1.
        EXPECT_EQ(world.Read(3), (std::vector<int>{held[0], 40, held[1], held[2]}));
        EXPECT_EQ(world.Read(2).size(), c.leftInZdy1);
    }

    // One stock in one other block: the question in its old words.
    world.SetBlockText("ZDY2", "");
    world.messages.Answer(IDYES);
    CSelectBlockDlg one(world.host);
    one.m_mode = CSelectBlockDlg::kAdd;
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(held[0]);
    one.m_code = std::string(stock->code, strnlen(stock->code, sizeof stock->code));
    one.m_market = stock->market;
    // The last case emptied ZDY1, so the stock is put back to give the question a reason to
    // appear.
    world.SetBlockText("ZDY1", "\r\n" + world.Key(held[0]));
    const size_t shownBefore = world.messages.Shown().size();
    EXPECT_EQ(RunChooser(one,
                         [&](ModalScript& script) {
                             script.Then([&] {
                                 one.SelectListNumber(3);
                                 Press(one, IDOK);
                             });
                         }),
              IDOK);
    ASSERT_EQ(world.messages.Shown().size(), shownBefore + 1);
    const std::string name(stock->name, strnlen(stock->name, sizeof stock->name));
    // A stock given by code and market is asked about by its name, whereas a list is asked about
    // by its count.
    EXPECT_EQ(world.messages.Last(), "该股已存在于板块'我的板块'中,是否将股票'" + name + "'从板块'我的板块'中删除?");
    EXPECT_TRUE(world.Read(2).empty());
    EXPECT_EQ(world.Read(3), (std::vector<int>{held[0]}));
}
