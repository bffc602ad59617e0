// Custom quote pages in the quote table: the group's own page file (plain and enciphered), the rights
// check, the data update asked of the main window, the page's columns, cells, export and sort, and the
// information text.
#include "tests/tables/grid_world.h"

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/data_update.h"
#include "framework/app.h"
#include "tables/logic/custom_page.h"
#include "tables/hq_grid_custom.h"
#include "tests/app/window_capture.h"
#include "tests/core/tea_sender.h"
#include "tables/grid_options.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_files.h"

namespace {

// Each test gets a grid world with a frame and view, plus page files written to the user folder,
// and opens the custom page through ShowPage. The fields of PageHost decide which file is read,
// whether it counts as enciphered, and whether rights or a data update stand in the way. They and
// the files must therefore be set before ShowPage, since the load is judged straight after it.
// Results are read back from the grid unit, and messages meant for the user are gathered in a list
// instead of appearing on screen.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("自定义页面测试") {}
};
TestApp theApp;

struct PageHost : ICustomPageHost {
    // Page 1 maps to file number 3, so a grid that mistook the page number for the file number
    // would not find cloud03.dat.
    bool PageFile(int page, int& number, bool& enciphered) const override
    {
        if (page != 1) return false;
        number = fileNumber;
        enciphered = pageEnciphered;
        return true;
    }
    bool CheckPageRights(HWND) override
    {
        // Counted before the answer is given, so a refused request counts too.
        ++rightsAsked;
        return granted;
    }
    bool PageDataUpdatePending() const override { return pending; }
    bool PageTitles(int page, int subPage, std::string& name, std::string& title) const override
    {
        if (page != 1) return false;
        name = "自编";
        title = "页" + std::to_string(subPage);
        return true;
    }

    int fileNumber = 3;
    bool pageEnciphered = false;
    bool granted = true;
    bool pending = false;
    int rightsAsked = 0;
};

// A global because the window procedure is a free function and cannot reach the fixture; the test
// that uses it sets it to 0 first.
int UpdateCommands = 0;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kUpdatePageDataCommand) ++UpdateCommands;
    return DefWindowProcA(window, message, wParam, lParam);
}

class GridCustomPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<GridWorld>();
        ASSERT_TRUE(world->loaded);
        // Every message box is answered at once with IDCANCEL, so no test waits for a user. The
        // text is copied into the list for later checks.
        world->shellAnswers->message = [this](HWND, const char* text, const char*, unsigned) {
            shown.push_back(text);
            return IDCANCEL;
        };
        GridViewServices services = world->Services();
        services.customPages = host;
        view = world->OpenFrame(services, 900, 420);
        ASSERT_NE(view, nullptr);
        // A stock of each exchange for the page's rows.
        for (int i = 0; i < g_StockData->GetStockCount(10) && (!sh || !sz); ++i) {
            const STOCKRECORD* s = g_StockData->GetStockByIndex(i);
            if (s && s->market == 1 && !sh) sh = s;
            if (s && s->market == 0 && !sz) sz = s;
        }
        ASSERT_TRUE(sh && sz);
        // The text before the first #$# belongs to no section; section 0 follows it, and section 1
        // is the one the tests show. Mixed line ends, a blank line between rows and the unknown
        // code ZZ9999 are there on purpose, to be coped with by the reader.
        page = "ignored before the first section\n#$#\nA&a&F&6\n1\n#$# second\r\n"
               "$ZQDM&&T&6|$ZQJC&&T&8|PE&市盈&F&6|^PE*2&双倍&F&8\r\n" +
               std::string(sh->code) + "|x|12.5|\r\n\r\n" + std::string(sz->code) + "|y|40|\r\n" + "ZZ9999|z|1|\r\n";
        WriteText(UserPath("cloud03.dat"), page);
        // Section 1 of this file has a single column, so loading it in place of cloud03.dat would
        // fail the check for four columns.
        WriteText(UserPath("cloud00.dat"), "#$#\nA&a&F&6\n1\n#$#\n$ZQDM&&T&6\n");
    }
    void TearDown() override
    {
        // Only one test writes cloud03.f10; for the others the delete simply fails, which does no
        // harm.
        for (const char* name : {"cloud00.dat", "cloud03.dat", "cloud03.f10"}) DeleteFileA(UserPath(name).c_str());
    }
    static std::string UserPath(const char* name) { return std::string(LiveState().userFolder) + name; }
    CHqGridUnit& Unit() { return view->Unit(); }
    void ShowPage()
    {
        // The sub-page comes first here and the type second, the reverse of GetType. Type 101 is
        // page 1 counted from 100, and the sub-page 1 is its section.
        Unit().SetGridType(1, 101);
        ::InvalidateRect(view->m_hWnd, nullptr, TRUE);
        world->Pump();
    }
    // Gives the exported lines without their line ends, or an empty list when the export does not
    // return 1.
    std::vector<std::string> Export()
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        const std::string path = std::string(folder) + "custom_page_export.txt";
        std::vector<std::string> lines;
        // The quote grid's own export refuses custom pages; its text export writes what is shown.
        if (Unit().ExportText(path.c_str(), 0) != 1) return lines;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        // Closed before the delete, because Windows will not delete a file that is still open
        // without delete sharing.
        in.close();
        DeleteFileA(path.c_str());
        return lines;
    }

    std::unique_ptr<GridWorld> world;
    PageHost host;
    CGridView* view = nullptr;
    const STOCKRECORD* sh = nullptr;
    const STOCKRECORD* sz = nullptr;
    std::string page;
    std::vector<std::string> shown;
};

}  // namespace

TEST_F(GridCustomPageTest, ShowsTheGroupsOwnPageWithItsCellsAndSortsByAnExpression)
{
    ShowPage();
    ASSERT_TRUE(Unit().PageLoaded());
    EXPECT_EQ(host.rightsAsked, 1);
    EXPECT_EQ(Unit().LayoutColumns(), 4);
    EXPECT_EQ(Unit().ColumnIdAt(0), 0);
    EXPECT_EQ(Unit().ColumnIdAt(1), 1);
    // The id follows the column's place: 110 + 2 for this plain column and 220 + 3 for the
    // expression after it, while the two $ columns take the ids 0 and 1.
    EXPECT_EQ(Unit().ColumnIdAt(2), 112);
    EXPECT_EQ(Unit().ColumnIdAt(3), 223);
    // The unknown code is left out; the stored rows carry the market digit before the code.
    ASSERT_EQ(Unit().RowCount(), 2);
    EXPECT_EQ(Unit().CustomPage().rows[0], "1" + std::string(sh->code) + "|x|12.5|");
    EXPECT_EQ(Unit().Item(0), sh->index);
    EXPECT_EQ(Unit().Item(1), sz->index);

    std::vector<std::string> lines = Export();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "代码   \t名称\t市盈\t双倍\t");
    // The name comes from the stock table, not from the "x" in the file. The plain number stays as
    // written, 12.5, while the computed one gets two decimals: 12.5 * 2 gives 25.00.
    EXPECT_EQ(lines[1], std::string(sh->code) + "\t" + sh->name + "\t12.5\t25.00\t");
    EXPECT_EQ(lines[2], std::string(sz->code) + "\t" + sz->name + "\t40\t80.00\t");

    // The last argument 1 ranks descending, so 80 comes before 25; the 0 further down ranks
    // ascending, so 12.5 comes before 40.
    Unit().ApplySort(1, 223, 1);
    EXPECT_EQ(Unit().Item(0), sz->index);
    EXPECT_EQ(Unit().Item(1), sh->index);
    Unit().ApplySort(1, 112, 0);
    EXPECT_EQ(Unit().Item(0), sh->index);
    world->Pump();
    EXPECT_TRUE(CaptureWindow(world->frame->m_hWnd, "custom_page"));
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(GridCustomPageTest, ReadsEncipheredPagesAndTellsWhenTheyCannotBeDeciphered)
{
    host.pageEnciphered = true;
    // The explicit length keeps any zero byte in the phrase, where a plain C string would end.
    const std::string pass(CustomPagePassPhrase, sizeof CustomPagePassPhrase);
    WriteBytes(UserPath("cloud03.dat"),
               tea_sender::EncipherText({std::vector<uint8_t>(page.begin(), page.end())}, pass));
    WriteBytes(UserPath("cloud03.f10"), tea_sender::EncipherText({{'#', '$', '#', 'a', '#', '$', '#', 'b'}}, pass));
    ShowPage();
    ASSERT_TRUE(Unit().PageLoaded());
    EXPECT_EQ(Unit().RowCount(), 2);
    std::string info;
    EXPECT_TRUE(Unit().PageInfoText(info));
    // The information file splits into sections as the page does: section 0 is "a" and section 1
    // is "b". The hint line is added by the grid.
    EXPECT_EQ(info, "b\r\n提示:按Esc键退回");
    EXPECT_TRUE(shown.empty());

    WriteText(UserPath("cloud03.dat"), page);  // stored plain although the group says enciphered
    ShowPage();
    // The page loaded a moment ago must not stay in place when the new load fails.
    EXPECT_FALSE(Unit().PageLoaded());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "数据处理失败");
}

TEST_F(GridCustomPageTest, RightsUpdateAndMissingFilesStopTheLoad)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CustomPageMainWindow";
    RegisterClassA(&wc);
    HWND main = CreateWindowA("CustomPageMainWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(main, nullptr);
    Unit().SetMainWindow(main);
    UpdateCommands = 0;

    host.pending = true;
    // Set to another kind first, so the later check proves that the load changed it.
    DataUpdateKindRequested() = DATA_UPDATE_REFORM;
    ShowPage();
    EXPECT_EQ(UpdateCommands, 1);
    EXPECT_EQ(DataUpdateKindRequested(), DATA_UPDATE_PAGES);  // the update brings the page package
    // A pending update is asked for but does not hold up the page already on disk.
    EXPECT_TRUE(Unit().PageLoaded());

    host.pending = false;
    host.granted = false;
    ShowPage();
    EXPECT_FALSE(Unit().PageLoaded());
    EXPECT_EQ(UpdateCommands, 1);  // a refused page asks for no update
    // The rows of the page shown before are gone as well.
    EXPECT_EQ(Unit().RowCount(), 0);

    host.granted = true;
    host.fileNumber = 7;  // no such file: nothing loads, nothing is said
    ShowPage();
    EXPECT_FALSE(Unit().PageLoaded());
    EXPECT_TRUE(shown.empty());
    std::string info;
    EXPECT_FALSE(Unit().PageInfoText(info));

    // Detached before the window is destroyed, so the unit keeps no dead handle.
    Unit().SetMainWindow(nullptr);
    DestroyWindow(main);
}

TEST_F(GridCustomPageTest, StatisticsRowsCountThePagesNumberColumns)
{
    // Two lines for one stock keep both rows; a text column and an expression that cannot be computed
    // add nothing (the latter shows blank rows, not zeros).
    WriteText(UserPath("cloud03.dat"),
              "#$#\n#$#\r\n$ZQDM&&T&6|$ZQJC&&T&8|PE&市盈&F&6|^PE*2&双倍&F&8|NOTE&注&T&6|^PE/(PE-PE)&坏&F&6\r\n" +
                  std::string(sh->code) + "|x|12.5||甲|\r\n" + std::string(sz->code) + "|y|40||乙|\r\n" +
                  std::string(sh->code) + "|x|7.5||丙|\r\n");
    // With equal weighting the mean is the plain sum / 3. The old setting returns when the test
    // ends, since the options are global.
    const ScopedValue<int16_t> keepWeighting(TheGridOptions.statWeighting, static_cast<int16_t>(STATW_EQUAL));
    for (int kind = 0; kind < 4; ++kind) Unit().ToggleStatistics(kind);
    ShowPage();
    ASSERT_EQ(Unit().RowCount(), 3);
    ASSERT_EQ(Unit().ColumnIdAt(2), 112);
    ASSERT_EQ(Unit().ColumnIdAt(5), 225);
    // Straight from the three rows: 12.5, 40 and 7.5, doubled in the expression column.
    const double pe[3] = {12.5, 40, 7.5};
    double sum = 0, high = pe[0], low = pe[0];
    for (double v : pe) {
        sum += v;
        high = std::max(high, v);
        low = std::min(low, v);
    }
    EXPECT_FLOAT_EQ(Unit().StatisticsValue(0, 112), static_cast<float>(sum / 3));
    EXPECT_FLOAT_EQ(Unit().StatisticsValue(1, 112), static_cast<float>(sum));
    EXPECT_FLOAT_EQ(Unit().StatisticsValue(2, 112), static_cast<float>(high));
    EXPECT_FLOAT_EQ(Unit().StatisticsValue(3, 112), static_cast<float>(low));
    EXPECT_FLOAT_EQ(Unit().StatisticsValue(0, 223), static_cast<float>(2 * sum / 3));
    EXPECT_FLOAT_EQ(Unit().StatisticsValue(1, 223), static_cast<float>(2 * sum));
    EXPECT_TRUE(Unit().StatisticsCounted(112));
    EXPECT_TRUE(Unit().StatisticsCounted(223));
    EXPECT_FALSE(Unit().StatisticsCounted(114));  // text
    EXPECT_FALSE(Unit().StatisticsCounted(225));  // "error" in every row: blank, not 0.00
    world->Pump();
    EXPECT_TRUE(CaptureWindow(world->frame->m_hWnd, "custom_page_statistics"));
}

TEST_F(GridCustomPageTest, TheBlockDialogsJumpOpensThePageAtItsRow)
{
    // Page 1, section 1, row 2 (the block dialog's numbering, the grid's own): the page shows with that
    // row current.
    ::SendMessageA(view->m_hWnd, UM_WIZARD_JUMP, static_cast<WPARAM>(-3),
                   static_cast<LPARAM>((1LL * 64 + 1) * 2097152 + 2));
    world->Pump();
    // The key packs (page * 64 + section) * 2097152 + row, so the row sits in the low 21 bits and
    // the section in the 6 above them.
    int type = 0, sub = 0;
    Unit().GetType(&type, &sub);
    EXPECT_EQ(type, 101);
    EXPECT_EQ(sub, 1);
    ASSERT_TRUE(Unit().PageLoaded());
    // The key counts rows from 1 and the grid from 0, so row 2 is current row 1.
    EXPECT_EQ(Unit().CurrentRow(), 1);
    EXPECT_EQ(Unit().Item(1), sz->index);
    // A key beyond the page types changes nothing.
    ::SendMessageA(view->m_hWnd, UM_WIZARD_JUMP, static_cast<WPARAM>(-3),
                   static_cast<LPARAM>((200LL * 64) * 2097152 + 1));
    Unit().GetType(&type, &sub);
    EXPECT_EQ(type, 101);
}
