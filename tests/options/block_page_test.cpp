// The block page inside a property sheet on a scratch user folder: creating, renaming and deleting
// blocks (directory and files at once), editing the current block's stocks (handed to the sheet's owner,
// files unchanged), export and import, Cancel; and the name dialog on its own.
#include "tests/options/block_world.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/file_replace.h"
#include "framework/app.h"
#include "framework/propsheet.h"
#include "framework/seams.h"
#include "options/block_list_ctrl.h"
#include "options/logic/block_lists.h"
#include "options/block_name_dlg.h"
#include "options/block_page.h"
#include "core/key_wizard_sources.h"
#include "res/block_dialogs_res.h"
#include "res/ui_dialogs_res.h"

namespace {

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("板块测试") {}
};
TestApp theApp;

std::string ItemText(HWND dialog, int id)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// The page in a sheet; `steps` are added to a script whose first step waits for the page and whose
// last presses OK or Cancel.
struct PageRun {
    BlockWorld& world;
    CBlockPage page{world.host};
    ModalScript script;
    INT_PTR result = 0;

    explicit PageRun(BlockWorld& w) : world(w)
    {
        script.Add([this] { return page.m_hWnd != nullptr && IsWindowVisible(page.m_hWnd); }, [] {});
    }
    HWND Page() const { return page.m_hWnd; }
    void Choose(int listNumber)
    {
        script.Then([this, listNumber] { SelectRow(page.BlockList(), listNumber); });
    }
    static void SelectRow(CListCtrl& list, int row)
    {
        list.SetItemState(-1, 0, LVIS_SELECTED);
        list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    void Finish(bool ok)
    {
        CPropertySheet sheet("系统设置");
        sheet.AddPage(&page);
        script.Then([&sheet, ok] { sheet.PressButton(ok ? PSBTN_OK : PSBTN_CANCEL); });
        script.Run([&] { result = sheet.DoModal(); });
        EXPECT_TRUE(script.Done());
    }
};

std::vector<int> StocksOfList(CListCtrl& list)
{
    std::vector<int> stocks;
    for (int row = 0; row < list.GetItemCount(); ++row) stocks.push_back(static_cast<int>(list.GetItemData(row)));
    return stocks;
}

}  // namespace

TEST(BlockNameDialog, ProposesInitialsAndChecksTheTexts)
{
    MessageRecorder messages;
    CBlockNameDlg create;
    ASSERT_TRUE(create.Create(IDD_BLK_NAME));
    char caption[64] = "";
    GetWindowTextA(create.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "新建板块");
    // Typing the name proposes its initials; a short name typed afterwards stays until the name changes.
    SetDlgItemTextA(create.m_hWnd, IDC_BLK_NAME_EDIT, "自选");
    EXPECT_EQ(ItemText(create.m_hWnd, IDC_BLK_SHORT_EDIT), "ZX");
    SetDlgItemTextA(create.m_hWnd, IDC_BLK_SHORT_EDIT, "MINE");
    EXPECT_EQ(ItemText(create.m_hWnd, IDC_BLK_SHORT_EDIT), "MINE");
    SetDlgItemTextA(create.m_hWnd, IDC_BLK_NAME_EDIT, "自选股");
    EXPECT_EQ(ItemText(create.m_hWnd, IDC_BLK_SHORT_EDIT), "ZXG");
    create.DestroyWindow();

    // Rename mode keeps the record's short name at start.
    CBlockNameDlg rename;
    rename.m_mode = CBlockNameDlg::kRename;
    rename.m_name = "我的板块";
    rename.m_shortName = "ZDY1";
    ASSERT_TRUE(rename.Create(IDD_BLK_NAME));
    GetWindowTextA(rename.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "板块改名");
    EXPECT_EQ(ItemText(rename.m_hWnd, IDC_BLK_SHORT_EDIT), "ZDY1");
    rename.DestroyWindow();

    struct Case {
        const char* name;
        const char* shortName;
        const char* refusal;  // null: accepted
    } cases[] = {
        {"   ", "AB", "请输入板块名称!"},
        {"板块", "  ", "请输入板块简称!建议用英文字母"},
        {"板块", "ZXG", "存在相同的板块简称,请重新输入!"},
        {"板块", "TJG", "存在相同的板块简称,请重新输入!"},
        {"板块", "zxg", nullptr},
        {" 板块 ", " AB ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortName);
        CBlockNameDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_BLK_NAME));
        SetDlgItemTextA(dialog.m_hWnd, IDC_BLK_NAME_EDIT, c.name);
        SetDlgItemTextA(dialog.m_hWnd, IDC_BLK_SHORT_EDIT, c.shortName);
        const size_t before = messages.Shown().size();
        dialog.OnOK();
        if (c.refusal) {
            ASSERT_EQ(messages.Shown().size(), before + 1);
            EXPECT_EQ(messages.Last(), c.refusal);
            EXPECT_TRUE(IsWindow(dialog.m_hWnd));
        } else {
            EXPECT_EQ(messages.Shown().size(), before);
            EXPECT_EQ(dialog.m_name, TrimBlockText(c.name));
            EXPECT_EQ(dialog.m_shortName, TrimBlockText(c.shortName));
        }
        if (IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();
    }
}

TEST(BlockPage, CreateRenameAndDeleteTakeEffectOnDiskAtOnce)
{
    BlockWorld world;
    PageRun run(world);
    CBlockPage& page = run.page;
    const size_t blocksBefore = LiveState().blockCfg.size();
    run.script.Then([&] {
        EXPECT_EQ(page.BlockList().GetItemCount(), 2 + static_cast<int>(blocksBefore));
        EXPECT_FALSE(Enabled(run.Page(), IDC_BLK_ADD_STOCK));
        EXPECT_FALSE(Enabled(run.Page(), IDC_BLK_EXPORT));
        Snapshot(GetParent(run.Page()), "block_page_start");
    });
    run.Choose(2);
    run.script.Then([&] {
        EXPECT_EQ(page.CurrentBlock(), 2);
        EXPECT_TRUE(Enabled(run.Page(), IDC_BLK_ADD_STOCK));
        EXPECT_TRUE(Enabled(run.Page(), IDC_BLK_DELETE));
        EXPECT_EQ(page.Stocks(), world.Read(2));
        char label[64];
        snprintf(label, sizeof label, "板块名:我的板块(%d)", static_cast<int>(page.Stocks().size()));
        EXPECT_EQ(ItemText(run.Page(), IDC_BLK_LABEL), label);
        Snapshot(GetParent(run.Page()), "block_page");
        page.CreateBlock();
    });
    run.script.OnWindow("新建板块", [](HWND dialog) { FillNameDialog(dialog, "测试板块", "CSBK"); });
    run.script.Then([&] {
        ASSERT_EQ(LiveState().blockCfg.size(), blocksBefore + 1);
        EXPECT_STREQ(LiveState().blockCfg.back().name, "测试板块");
        EXPECT_STREQ(LiveState().blockCfg.back().shortName, "CSBK");
        EXPECT_EQ(static_cast<int>(LiveState().blockCfg.back().reserved), 0);
        EXPECT_TRUE(Exists(world.BlockPath("CSBK")));
        EXPECT_EQ(page.CurrentBlock(), 1 + static_cast<int>(LiveState().blockCfg.size()));
        EXPECT_TRUE(page.Stocks().empty());
        EXPECT_TRUE(page.BlocksChanged());
        EXPECT_EQ(SelectedRow(page.BlockList()), page.CurrentBlock());
        page.RenameBlock();
    });
    run.script.OnWindow("板块改名", [](HWND dialog) { FillNameDialog(dialog, "改名板块", "GMBK"); });
    run.script.Then([&] {
        EXPECT_STREQ(LiveState().blockCfg.back().name, "改名板块");
        EXPECT_FALSE(Exists(world.BlockPath("CSBK")));
        EXPECT_TRUE(Exists(world.BlockPath("GMBK")));
        EXPECT_EQ(page.BlockList().GetItemText(page.CurrentBlock(), 0).Std(), "改名板块");
        // Names of the list, of regions and of system blocks, and short names of other blocks, are taken.
        page.CreateBlock();
    });
    run.script.OnWindow("新建板块", [](HWND dialog) { FillNameDialog(dialog, "自选股", "NEW"); });
    run.script.Then([&] { page.CreateBlock(); });
    run.script.OnWindow("新建板块", [](HWND dialog) { FillNameDialog(dialog, kRegions[0].name, "NEW"); });
    run.script.Then([&] { page.CreateBlock(); });
    run.script.OnWindow("新建板块", [](HWND dialog) { FillNameDialog(dialog, "另一个", "ZDY2"); });
    // A short name that names an existing block's file in other letters would share its file.
    run.script.Then([&] { page.CreateBlock(); });
    run.script.OnWindow("新建板块", [](HWND dialog) { FillNameDialog(dialog, "另一个", "zdy2"); });
    run.script.Then([&] {
        EXPECT_EQ(world.Texts(),
                  (std::vector<std::string>{"存在同名的板块,不能新建！", "存在同名的板块,不能新建！",
                                            "存在同名的板块简称,不能新建！", "存在同名的板块简称,不能新建！"}));
        EXPECT_EQ(LiveState().blockCfg.size(), blocksBefore + 1);
        // Delete: Cancel keeps the block, OK removes record and file.
        world.messages.Answer(IDCANCEL);
        page.DeleteBlock();
        EXPECT_EQ(world.messages.Last(), "你确定删除板块\"GMBK\"吗？");
        EXPECT_EQ(LiveState().blockCfg.size(), blocksBefore + 1);
        world.messages.Answer(IDOK);
        page.DeleteBlock();
        EXPECT_EQ(LiveState().blockCfg.size(), blocksBefore);
        EXPECT_FALSE(Exists(world.BlockPath("GMBK")));
        EXPECT_EQ(page.CurrentBlock(), -1);
        EXPECT_EQ(page.BlockList().GetItemCount(), 2 + static_cast<int>(blocksBefore));
        EXPECT_FALSE(Enabled(run.Page(), IDC_BLK_ADD_STOCK));
        EXPECT_EQ(ItemText(run.Page(), IDC_BLK_LABEL), "");
    });
    // A block whose file is missing goes without a message.
    run.Choose(3);
    run.script.Then([&] {
        DeleteFileA(world.BlockPath("ZDY2").c_str());
        const size_t shown = world.messages.Shown().size();
        page.DeleteBlock();
        EXPECT_EQ(world.messages.Shown().size(), shown + 1);  // the question only
        EXPECT_EQ(LiveState().blockCfg.size(), blocksBefore - 1);
    });
    run.Finish(false);
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_TRUE(page.BlocksChanged());
    EXPECT_FALSE(page.StocksChanged());
}

// A new block takes the place of a file of its short name left in the folder; when its empty file cannot
// be written (a full disk), the old file stays whole and the directory gets no record.
TEST(BlockPage, ANewBlockWhoseFileCannotBeWrittenLeavesTheOldFileAndTheDirectory)
{
    BlockWorld world;
    PageRun run(world);
    const size_t blocksBefore = LiveState().blockCfg.size();
    const std::string left = world.BlockPath("LEFT");
    {
        std::ofstream(left, std::ios::binary) << "\r\n1600000\r\n0000001";
    }
    run.script.Then([&] {
        SetReplacesFailHalfWay(true);
        run.page.CreateBlock();
    });
    run.script.OnWindow("新建板块", [](HWND dialog) { FillNameDialog(dialog, "留下的板块", "LEFT"); });
    run.script.Then([&] {
        SetReplacesFailHalfWay(false);
        EXPECT_EQ(world.messages.Last(), "不能创建板块文件");
        EXPECT_EQ(LiveState().blockCfg.size(), blocksBefore);
        std::ifstream in(left, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  "\r\n1600000\r\n0000001");
    });
    run.Finish(false);
    SetReplacesFailHalfWay(false);
}

TEST(BlockPage, StockEditsGoToTheOwnerAndLeaveTheFileAlone)
{
    BlockWorld world;
    PageRun run(world);
    CBlockPage& page = run.page;
    const std::string fileBefore = world.BlockText("ZDY1");
    std::vector<int> expected = world.Read(2);
    ASSERT_GE(expected.size(), 3u);
    // A stock not in the block yet.
    int added = 0;
    while (std::find(expected.begin(), expected.end(), added) != expected.end()) ++added;
    run.Choose(2);
    run.script.Then([&] {
        // The wizard's choice: kind 0 is "<market digit><code>"; a stock listed already, an unknown code
        // and any other kind add nothing.
        const STOCKRECORD* stock = g_StockData->GetStockByIndex(added);
        page.AddWizardChoice(KWK_STOCK, std::to_string(stock->market) + stock->code);
        page.AddWizardChoice(KWK_STOCK, std::to_string(stock->market) + stock->code);
        page.AddWizardChoice(KWK_STOCK, "0999999");
        page.AddWizardChoice(KWK_INDICATOR, "MACD");
        expected.push_back(added);
        EXPECT_EQ(page.Stocks(), expected);
        EXPECT_EQ(StocksOfList(page.StockList()), expected);
        EXPECT_TRUE(page.StocksChanged());

        // Up at the first row and down at the last change nothing; down at the first exchanges two.
        PageRun::SelectRow(page.StockList(), 0);
        page.MoveSelectedStock(true);
        EXPECT_EQ(page.Stocks(), expected);
        page.MoveSelectedStock(false);
        std::swap(expected[0], expected[1]);
        EXPECT_EQ(page.Stocks(), expected);
        EXPECT_EQ(StocksOfList(page.StockList()), expected);
        EXPECT_EQ(SelectedRow(page.StockList()), 1);

        // Two selected rows leave together, the others keep their order.
        PageRun::SelectRow(page.StockList(), 0);
        page.StockList().SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        page.RemoveSelectedStocks();
        expected.erase(expected.begin() + 2);
        expected.erase(expected.begin());
        EXPECT_EQ(page.Stocks(), expected);
        EXPECT_EQ(world.BlockText("ZDY1"), fileBefore);
    });
    run.Finish(true);
    EXPECT_EQ(run.result, IDOK);
    EXPECT_EQ(page.CurrentBlock(), 2);
    EXPECT_TRUE(page.StocksChanged());
    EXPECT_FALSE(page.BlocksChanged());
    EXPECT_EQ(page.CurrentStocks(), std::vector<int16_t>(expected.begin(), expected.end()));
    // The page wrote nothing: the owner writes after OK.
    EXPECT_EQ(world.BlockText("ZDY1"), fileBefore);
}

TEST(BlockPage, ChangingBlocksWritesTheEditedOneAndMovesAreFree)
{
    BlockWorld world;
    PageRun run(world);
    CBlockPage& page = run.page;
    std::vector<int> first = world.Read(2);
    ASSERT_GE(first.size(), 2u);
    run.Choose(2);
    run.script.Then([&] {
        // Moving the last stock down marks nothing.
        PageRun::SelectRow(page.StockList(), static_cast<int>(first.size()) - 1);
        page.MoveSelectedStock(false);
        EXPECT_FALSE(page.StocksChanged());
        // Clearing asks first; Cancel keeps the stocks.
        world.messages.Answer(IDCANCEL);
        page.ClearStocks();
        EXPECT_EQ(world.messages.Last(), "你确定删除该板块中的全部股票吗?");
        EXPECT_EQ(page.Stocks(), first);
        PageRun::SelectRow(page.StockList(), 0);
        page.MoveSelectedStock(false);
        std::swap(first[0], first[1]);
    });
    run.Choose(3);
    run.script.Then([&] {
        // The edited block was written in the block-file layout (a line break before every key).
        std::string text;
        for (int stock : first) text += "\r\n" + world.Key(stock);
        EXPECT_EQ(world.BlockText("ZDY1"), text);
        EXPECT_EQ(world.Read(2), first);
        EXPECT_FALSE(page.StocksChanged());
        EXPECT_EQ(page.CurrentBlock(), 3);
    });
    run.Finish(false);
}

TEST(BlockPage, ExportAndImport)
{
    BlockWorld world;
    PageRun run(world);
    CBlockPage& page = run.page;
    const std::vector<int> zdy1 = world.Read(2);
    ASSERT_GE(zdy1.size(), 2u);
    const std::string exported = world.market.Path("out.EBK");
    std::string chosenName;
    FwHooks().chooseFile = [&](FwFileChoice& choice) {
        if (!choice.open) {
            chosenName = choice.fileName.Std();
            choice.fileName = exported.c_str();
        } else {
            choice.fileName = world.market.Path("in.EBK").c_str();
        }
        return true;
    };
    // The file to import: a stock of the block, an unknown line, and a new stock twice, in any layout.
    int fresh = 0;
    while (std::find(zdy1.begin(), zdy1.end(), fresh) != zdy1.end()) ++fresh;
    WriteFileOfText(
        world.market.Path("in.EBK"),
        ("  " + world.Key(zdy1[0]) + "  \n\n0999999\r\n" + world.Key(fresh) + "\n" + world.Key(fresh)).c_str());
    run.Choose(2);
    run.script.Then([&] {
        page.ExportBlock();
        EXPECT_EQ(chosenName, "我的板块.EBK");
        EXPECT_EQ(world.messages.Last(), "导出板块成功!");
        const std::vector<char> copy = ReadAll(exported);
        EXPECT_EQ(std::string(copy.begin(), copy.end()), world.BlockText("ZDY1"));

        // Keep the old stocks: the new one joins once.
        world.messages.Answer(IDYES);
        page.ImportBlock();
        std::vector<int> merged = zdy1;
        merged.push_back(fresh);
        EXPECT_EQ(page.Stocks(), merged);
        EXPECT_EQ(world.messages.Last(), "导入板块成功!");
        EXPECT_TRUE(page.StocksChanged());

        // Replace: the block becomes a copy of the file, duplicates included.
        world.messages.Answer(IDNO);
        page.ImportBlock();
        EXPECT_EQ(page.Stocks(), (std::vector<int>{zdy1[0], fresh, fresh}));
        EXPECT_EQ(world.messages.Last(), "导入板块成功!");
    });
    run.Finish(false);
    FwHooks().chooseFile = nullptr;
}

TEST(BlockPage, TheHundredAndFirstBlockIsRefusedBeforeTheNameDialog)
{
    BlockWorld world;
    while (LiveState().blockCfg.size() < 100) {
        BlockCfgRecord record = {};
        snprintf(record.name, sizeof record.name, "B%d", static_cast<int>(LiveState().blockCfg.size()));
        snprintf(record.shortName, sizeof record.shortName, "B%d", static_cast<int>(LiveState().blockCfg.size()));
        LiveState().blockCfg.push_back(record);
    }
    PageRun run(world);
    run.script.Then([&] {
        run.page.CreateBlock();
        EXPECT_EQ(world.messages.Last(), "板块股太多，不能再新建！");
        EXPECT_EQ(world.messages.Shown().back().flags & 0xF0, 0u);
        EXPECT_EQ(ModalScript::FindThreadWindow("新建板块"), nullptr);
        EXPECT_EQ(LiveState().blockCfg.size(), 100u);
    });
    run.Finish(false);
}

TEST(BlockPage, ATypedCharacterOpensTheWizardAndItsStockJoins)
{
    BlockWorld world;
    BuildKeyWizardSources(*world.table, KeyWizardInputs(), &world.host.sources);
    PageRun run(world);
    CBlockPage& page = run.page;
    const std::vector<int> before = world.Read(2);
    // A Shanghai stock not in the block yet, typed in full in the wizard.
    int fresh = 0;
    while (g_StockData->GetStockByIndex(fresh)->market != 1 || g_StockData->GetStockByIndex(fresh)->code[0] != '6' ||
           std::find(before.begin(), before.end(), fresh) != before.end())
        ++fresh;
    const std::string wanted = g_StockData->GetStockByIndex(fresh)->code;
    run.Choose(2);
    // A digit typed on the block list goes to the page, not to the list's own search.
    run.script.Then([&] { PostMessageA(page.BlockList().m_hWnd, WM_CHAR, '6', 1); });
    auto wizard = std::make_shared<HWND>(nullptr);
    run.script.Add(
        [wizard] {
            EnumThreadWindows(
                GetCurrentThreadId(),
                [](HWND h, LPARAM found) -> BOOL {
                    if (IsWindowVisible(h) && GetDlgItem(h, IDC_KEYWIZARD_EDIT)) {
                        *reinterpret_cast<HWND*>(found) = h;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(wizard.get()));
            return *wizard != nullptr;
        },
        [wizard, &wanted] {
            char typed[16] = "";
            GetDlgItemTextA(*wizard, IDC_KEYWIZARD_EDIT, typed, sizeof typed);
            EXPECT_STREQ(typed, "6");
            SetDlgItemTextA(*wizard, IDC_KEYWIZARD_EDIT, wanted.c_str());
            SendMessageA(*wizard, WM_COMMAND, IDOK, 0);
        });
    run.script.Add([&] { return page.Stocks().size() == before.size() + 1; },
                   [&] {
                       EXPECT_EQ(page.Stocks().back(), fresh);
                       EXPECT_TRUE(page.StocksChanged());
                   });
    run.Finish(false);
}
