// The command drive of the text panes' right-button menus (tests/app/command_drive_popup.h): the menu of the
// company-information text, every item, in the 个股资料 view the main menu opens, each row checked by what it
// does (tests/app/command_drive_views.h): the view the text goes back to, the text the view shows for its stock,
// the search's dialogs over the home's history and result file.
#include "tests/app/command_drive_views.h"
#include "tests/app/text_selection_drive.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "res/grid_menus_res.h"

namespace {

using drive::Follows;
using drive::Row;

constexpr UINT kCompanyText = 622;  // 功能 → 个股资料
constexpr const char* kTextTitle = "个股资料-";
constexpr int kCompanyTextMenu = 3;  // its menu in the grid's menu resource

// The text, right-clicked (below the source boxes at its top). Its menu gives the choice to the frame, which
// hands the view's commands on to it.
const drive::PopupPlace kTextPlace = {"个股资料", {400, 300}, false, true};

constexpr UINT kExRights = 33687;     // 权息资料: the stock's capital changes, built from the stock table
constexpr UINT kFirstSource = 33688;  // the host's first source of company texts, the view's own at its opening
constexpr UINT kSearch = 33228, kResults = 33229;

// The home's search history (user.ini [TXTFIND], newest first) and the result file of an earlier search, which
// lists the texts of two stocks of the market in the cache of the host's first source.
const std::vector<std::string> kHistory = {"模拟主站", "公司概况+财务"};
constexpr const char* kFoundText = "本资料由模拟主站生成";

// Two stocks of the market whose codes the other exchange has not: a Shenzhen share's and a Shanghai share's.
const std::vector<drive::FixtureStock>& FoundStocks()
{
    static const std::vector<drive::FixtureStock> stocks = [] {
        std::vector<drive::FixtureStock> found;
        for (const auto& [market, prefix] : {std::pair<int, const char*>{0, "000"}, {1, "600"}})
            for (const drive::FixtureStock& s : drive::FixtureStocks()) {
                if (s.market != market || s.code.rfind(prefix, 0) != 0 || s.name.empty() ||
                    drive::FixtureStockOf(1 - market, s.code))
                    continue;
                found.push_back(s);
                break;
            }
        return found;
    }();
    return stocks;
}

std::string CachedTextPath(const std::string& home, const drive::FixtureStock& s)
{
    return home + (s.market == 0 ? "RemoteSZ\\" : "RemoteSH\\") + s.code + ".0.Txt";
}

// The result file's rows as the result dialog lists them (a company text's source is the cache).
std::vector<drive::ResultRow> FoundRows(const std::string& home)
{
    std::vector<drive::ResultRow> rows;
    for (const drive::FixtureStock& s : FoundStocks()) rows.push_back({"本地缓存", CachedTextPath(home, s)});
    return rows;
}

// 权息资料 turns the text to the stock's local report, built from the stock table; the view's first source
// puts the host's text back.
Row ExRights(drive::CommandDrive& d)
{
    Row row{"权息资料", kExRights, Follows::Checked};
    row.key = drive::Shift(VK_F10);
    row.after = kFirstSource;
    row.effect = drive::LocalReportShown(d);
    return row;
}

// 后退 goes back to the quote table the text was opened from. Nothing of the text is selected: 加入系统备忘录 is
// grey. 资料检索 asks for keywords with the text's two scopes and the home's history; 检索结果 lists the home's
// result file.
std::vector<Row> TextRows(drive::CommandDrive& d, HWND quoteTable)
{
    return {
        drive::WithEffect({"后退", 4439, Follows::View, "行情图-", drive::Plain(VK_ESCAPE)},
                          drive::ViewIsWindow(d, quoteTable, "行情图-")),
        {"加入系统备忘录", 32961, Follows::Grey},
        drive::WithEffect({"资料检索", kSearch, Follows::Dialog, "资料检索"},
                          drive::SearchAsked(d, "当前文本资料", "所有下载的个股资料", kHistory)),
        drive::WithEffect({"检索结果", kResults, Follows::Dialog, "检索结果"},
                          drive::ResultsListed(d, kFoundText, FoundRows(d.Home()))),
        ExRights(d),
    };
}

const std::map<UINT, const char*> kTextLeftOut = {};

class TextMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FoundStocks().size(), 2u) << "the market has no two stocks for the result file";
        d.beforeLogIn = [](const std::string& home) {
            const std::string ini = fixture::UserFolderOf(home) + "user.ini";
            WritePrivateProfileStringA("TXTFIND", "CACHENUM", "02", ini.c_str());
            WritePrivateProfileStringA("TXTFIND", "CACHETXT01", kHistory[0].c_str(), ini.c_str());
            WritePrivateProfileStringA("TXTFIND", "CACHETXT02", kHistory[1].c_str(), ini.c_str());
        };
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_text", &error)) << error;
        quoteTable = d.home;
        // The client deletes the result files as it starts: an earlier search's is written now.
        WriteFoundFile();
        // The text view is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kCompanyText, 0);
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kTextTitle, 0) == 0; },
                              kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-text");
        // The view is active and named as it opens, before its frame shows: the home is settled once its text
        // shows (the selection rows read the text at once).
        ASSERT_TRUE(PumpUntil([&] { return drive::RichEditIn(popup.Pane()) != nullptr; }, kWindowWaitMs))
            << "the text view's rich edit is not shown; " << ProcessWindowsReport(d.client.Id(), "no-text-shown");
        // It shows the host's text of the stock chosen in the quote table.
        std::string found;
        ASSERT_TRUE(PumpUntil([&] { return drive::HostTextShown(d)(&found); }, kWindowWaitMs)) << found;
        d.home = d.Active();
        d.homeTitle = kTextTitle;
        d.homeCommand = kCompanyText;
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

    void WriteFoundFile()
    {
        std::vector<drive::FoundFile> files;
        for (const drive::FixtureStock& s : FoundStocks()) files.push_back({0, CachedTextPath(d.Home(), s)});
        drive::WriteFindFile(fixture::UserFolderOf(d.Home()) + "TxtFind.dat", kFoundText, 257, files);
    }

    HWND quoteTable = nullptr;
    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    drive::SelectionDrive selection{d, popup, more};
};

}  // namespace

// The table holds every item of the text's menu as the program has it, once, or leaves it out with its reason.
TEST(TextMenuTable, EveryItemIsARowOrLeftOut)
{
    const auto items = drive::ProgramMenuItems(IDR_GRID_MENUS, kCompanyTextMenu);
    ASSERT_FALSE(items.empty()) << "the program has no text menu";
    drive::CommandDrive d;  // the rows' checks are made, never called: no client runs
    const std::vector<Row> rows = TextRows(d, nullptr);
    std::vector<UINT> commands = drive::CommandsOf(rows);
    for (UINT command : drive::SelectionDrive::Commands()) commands.push_back(command);
    drive::ExpectEveryItemOnce("", items, commands, kTextLeftOut, {{drive::kMemo, 2}});
    // The selection's rows read the selection, the clipboard and the memo file.
    drive::PrintTable("个股资料's menu", commands.size(),
                      drive::EffectsOf(rows) + drive::SelectionDrive::Commands().size(), kTextLeftOut);
}

TEST_F(TextMenuDrive, CompanyText) { popup.DriveRows(TextRows(d, quoteTable), kTextPlace); }
TEST_F(TextMenuDrive, CompanyTextSelected) { selection.DriveRows(kTextPlace); }

namespace {

std::string IniValue(const std::string& path, const char* section, const char* key)
{
    char value[256] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, path.c_str());
    return value;
}

}  // namespace

// 资料检索 over every downloaded text, the shown stock's code typed: the search finds the cache of the stock's
// text, whose row the results then list, and the code goes first in the home's history. 检索结果's 查看 on a
// row of a result file shows that row's stock: its name in the title, the host's text of it in the view.
TEST_F(TextMenuDrive, SearchFindsTheTextAndItsResultsShowTheirStocks)
{
    const drive::FixtureStock* shown = drive::TextViewStock(d);
    ASSERT_NE(shown, nullptr) << drive::CommandDrive::TitleOf(d.Active());
    const std::string code = shown->code;
    PostMessageA(popup.Pane(), WM_COMMAND, kSearch, 0);
    HWND dialog = ExpectWindow(d.client.Id(), WindowIs::Dialog("资料检索").With(IDC_TXTFIND_TEXT));
    ASSERT_NE(dialog, nullptr) << "资料检索 asked nothing";
    SendMessageA(GetDlgItem(dialog, IDC_TXTFIND_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(code.c_str()));
    SendMessageA(GetDlgItem(dialog, IDC_TXTFIND_SCOPE1), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(GetDlgItem(dialog, IDC_TXTFIND_SCOPE2), BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    std::string found;
    const drive::Effect listed = drive::ResultsListed(d, code, {{"本地缓存", CachedTextPath(d.Home(), *shown)}});
    EXPECT_TRUE(PumpUntil([&] { return listed(&found); }, kWindowWaitMs)) << found;
    const std::string ini = fixture::UserFolderOf(d.Home()) + "user.ini";
    EXPECT_EQ(IniValue(ini, "TXTFIND", "CACHENUM"), "03");
    EXPECT_EQ(IniValue(ini, "TXTFIND", "CACHETXT01"), code);
    EXPECT_EQ(IniValue(ini, "TXTFIND", "CACHETXT02"), kHistory[0]);
    EXPECT_EQ(IniValue(ini, "TXTFIND", "CACHETXT03"), kHistory[1]);
    d.Restore("the search's results");

    WriteFoundFile();
    for (size_t row = 0; row < FoundStocks().size(); ++row) {
        const drive::FixtureStock& wanted = FoundStocks()[row];
        SCOPED_TRACE("检索结果's row " + std::to_string(row) + ", " + wanted.code);
        PostMessageA(popup.Pane(), WM_COMMAND, kResults, 0);
        HWND results = ExpectWindow(d.client.Id(), WindowIs::Dialog("检索结果").With(IDC_RESULT_LIST));
        ASSERT_NE(results, nullptr);
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        drive::RemoteMemory chosen(d.client.Id(), &item, sizeof item);
        ASSERT_TRUE(chosen.Ok());
        SendMessageA(GetDlgItem(results, IDC_RESULT_LIST), LVM_SETITEMSTATE, row, chosen.Param());
        PostMessageA(results, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(ExpectClosed(results));
        EXPECT_TRUE(PumpUntil(
            [&] {
                const drive::FixtureStock* now = drive::TextViewStock(d);
                return now && now->code == wanted.code && drive::HostTextShown(d)(&found);
            },
            kWindowWaitMs))
            << "the view is \"" << drive::CommandDrive::TitleOf(d.Active()) << "\", not the text of " << wanted.name
            << ": " << found;
    }
}
