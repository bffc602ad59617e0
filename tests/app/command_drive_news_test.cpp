// The command drive of the news text's right-button menu (tests/app/command_drive_more.h): the menu of the
// announcements' text, every item, in the 公告消息 view the main menu opens. It differs from the company
// text's menu by 全窗口显示 in the place of 权息资料. 全选, 复制 and 加入系统备忘录 with the text selected are
// driven by tests/app/text_selection_drive.h. Each row is checked by what it does (tests/app/command_drive_views.h):
// the view it goes back to, the search's dialogs over the home's history and result file; the news lists by the
// stand-in host's bulletins.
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
using drive::StateRow;

constexpr UINT kNewsView = 32998;  // 资讯 → 公告消息
constexpr const char* kNewsTitle = "公告消息";
constexpr int kNewsTextMenu = 6;  // its menu in the grid's menu resource
constexpr int kSourceListId = 166, kTitleListId = 140;
constexpr UINT kFullWindow = 32963;
constexpr UINT kNewsViewCommand = WM_USER + 1205;  // a function code to the view: 701 + n shows source n
constexpr UINT kSearch = 33228, kResults = 33229;

// The sources the view lists: those the installation configures (the urgent notice alone), the host's bulletin
// categories, the host's file service and the last search's results.
constexpr int kConfigured = 1;
std::vector<std::string> ListedSources()
{
    std::vector<std::string> sources = {"紧急通告"};
    for (int c = 0; c < standin_info::kBulletinCategories; ++c)
        sources.push_back(standin_info::BulletinCategoryName(c));
    sources.push_back("信息港");
    sources.push_back("检索结果");
    return sources;
}

// The home's search history (user.ini [TXTFIND], newest first, shared with the company information) and the
// result file of an earlier news search: a file of the urgent notice's and one of the host's cache, which the
// result dialog names by the source (the cache's as 本地缓存).
const std::vector<std::string> kHistory = {"交易所公告", "模拟+公告"};
constexpr const char* kFoundText = "公告";
std::vector<drive::FoundFile> FoundFiles(const std::string& home)
{
    const std::string user = fixture::UserFolderOf(home);
    return {{0, user + "urgent.dat"}, {kConfigured + 2, user + "YcInfo\\01010001.txt"}};
}
std::vector<drive::ResultRow> FoundRows(const std::string& home)
{
    const std::vector<drive::FoundFile> files = FoundFiles(home);
    return {{"紧急通告", files[0].path}, {"本地缓存", files[1].path}};
}

// The text below the source and title lists, right-clicked. Its menu gives the choice to the frame, which hands
// the view's commands on to it.
const drive::PopupPlace kNewsTextPlace = {"公告消息的正文", {400, 300}, false, true};

// The two lists above the text are shown, or both hidden while the text fills the view.
drive::StateCheck ListsShown(drive::PopupDrive& popup, bool shown)
{
    return [&popup, shown](std::string* found) {
        HWND sources = GetDlgItem(popup.Pane(), kSourceListId), titles = GetDlgItem(popup.Pane(), kTitleListId);
        const bool sourcesShown = sources && IsWindowVisible(sources), titlesShown = titles && IsWindowVisible(titles);
        *found = std::string("the source list is ") + (sourcesShown ? "shown" : "hidden") + ", the title list " +
                 (titlesShown ? "shown" : "hidden");
        return sourcesShown == shown && titlesShown == shown;
    };
}

// 后退 goes back to the quote table the news view was opened from. Nothing of the text is selected: 加入系统备忘录
// is grey. 全窗口显示 gives the text the whole view; given again, the lists come back.
// 资料检索 asks for keywords with the news' two scopes and the home's history; 检索结果 lists the home's result
// file.
std::vector<StateRow> NewsTextRows(drive::CommandDrive& d, drive::PopupDrive& popup, HWND quoteTable)
{
    Row full{"全窗口显示", kFullWindow, Follows::View};
    full.after = kFullWindow;
    Row back{"后退", 4439, Follows::View, "行情图-", drive::Plain(VK_ESCAPE)};
    Row search{"资料检索", kSearch, Follows::Dialog, "资料检索"};
    Row results{"检索结果", kResults, Follows::Dialog, "检索结果"};
    return {
        {drive::WithEffect(back, drive::ViewIsWindow(d, quoteTable, "行情图-")), nullptr, nullptr, true},
        {Row{"加入系统备忘录", 32961, Follows::Grey}, nullptr, nullptr, true},
        {drive::WithEffect(search, drive::SearchAsked(d, "当前文本消息", "所有类型的本地消息", kHistory)), nullptr,
         nullptr, true},
        {drive::WithEffect(results, drive::ResultsListed(d, kFoundText, FoundRows(d.Home()))), nullptr, nullptr, true},
        {full, ListsShown(popup, false), ListsShown(popup, true), true},
    };
}

const std::map<UINT, const char*> kNewsTextLeftOut = {};

class NewsTextMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        d.beforeLogIn = [](const std::string& home) {
            const std::string ini = fixture::UserFolderOf(home) + "user.ini";
            WritePrivateProfileStringA("TXTFIND", "CACHENUM", "02", ini.c_str());
            WritePrivateProfileStringA("TXTFIND", "CACHETXT01", kHistory[0].c_str(), ini.c_str());
            WritePrivateProfileStringA("TXTFIND", "CACHETXT02", kHistory[1].c_str(), ini.c_str());
        };
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_news", &error)) << error;
        quoteTable = d.home;
        // The client deletes the result files as it starts: an earlier search's is written now.
        drive::WriteFindFile(fixture::UserFolderOf(d.Home()) + "NewsFind.dat", kFoundText, 258, FoundFiles(d.Home()));
        // The news view is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kNewsView, 0);
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kNewsTitle, 0) == 0; },
                              kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-news");
        d.home = d.Active();
        d.homeTitle = kNewsTitle;
        d.homeCommand = kNewsView;
        std::string found;
        ASSERT_TRUE(PumpUntil([&] { return ListsShown(popup, true)(&found); }, kWindowWaitMs)) << found;
        // Its sources: the configured ones, the host's bulletin categories, the file service and the results.
        ASSERT_TRUE(PumpUntil([&] { return Listed(kSourceListId) == ListedSources(); }, kWindowWaitMs))
            << "the view lists the sources " << drive::JoinedTexts(Listed(kSourceListId));
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

    // The rows of the view's list, top down.
    std::vector<std::string> Listed(int list)
    {
        HWND control = GetDlgItem(popup.Pane(), list);
        std::vector<std::string> rows;
        const LRESULT count = control ? SendMessageA(control, LVM_GETITEMCOUNT, 0, 0) : 0;
        for (int i = 0; i < count && i < 100; ++i) rows.push_back(drive::ClientListCell(d.client.Id(), control, i, 0));
        return rows;
    }

    HWND quoteTable = nullptr;
    drive::CommandDrive d;
    drive::PopupDrive popup{d};
    drive::StateDrive more{d, popup};
    drive::SelectionDrive selection{d, popup, more};
};

}  // namespace

// The table holds every item of the news text's menu as the program has it, once, or leaves it out with its
// reason.
TEST(NewsTextMenuTable, EveryItemIsARowOrLeftOut)
{
    drive::CommandDrive d;  // the rows' checks are made, never called: no client runs
    drive::PopupDrive popup{d};
    const std::vector<StateRow> rows = NewsTextRows(d, popup, nullptr);
    std::vector<UINT> commands;
    for (const StateRow& row : rows) commands.push_back(row.row.command);
    const auto items = drive::ProgramMenuItems(IDR_GRID_MENUS, kNewsTextMenu);
    ASSERT_FALSE(items.empty()) << "the program has no news text menu";
    for (UINT command : drive::SelectionDrive::Commands()) commands.push_back(command);
    drive::ExpectEveryItemOnce("", items, commands, kNewsTextLeftOut, {{drive::kMemo, 2}});
    size_t effects = 0;
    for (const StateRow& row : rows) effects += drive::ChecksAnEffect(row);
    // The selection's rows read the selection, the clipboard and the memo file.
    drive::PrintTable("the news text's menu", commands.size(), effects + drive::SelectionDrive::Commands().size(),
                      kNewsTextLeftOut);
}

TEST_F(NewsTextMenuDrive, NewsText) { more.DriveRows(NewsTextRows(d, popup, quoteTable), kNewsTextPlace); }
TEST_F(NewsTextMenuDrive, NewsTextSelected)
{
    // A text to select: the host's bulletin category of one text (模拟财经新闻, the fourth source), chosen as the
    // function tree chooses a source (function code 701 + its row).
    PostMessageA(popup.Pane(), kNewsViewCommand, 701 + 3, 0);
    selection.DriveRows(kNewsTextPlace);
}

// The host's bulletin categories, each chosen as the function tree chooses a source (function code 701 + its
// row): a category of titles lists the stand-in host's bulletins of that category, every one in its order, and a
// title chosen shows its text; the category of one text shows that text.
TEST_F(NewsTextMenuDrive, HostCategoriesListTheirBulletins)
{
    for (int c = 0; c < standin_info::kBulletinCategories; ++c) {
        const std::string name = standin_info::BulletinCategoryName(c);
        SCOPED_TRACE(name);
        PostMessageA(popup.Pane(), kNewsViewCommand, 701 + kConfigured + c, 0);
        const bool oneText = standin_info::BulletinCategoryKind(c) == 117;
        std::vector<std::string> wanted;
        for (int t = 0; !oneText && t < standin_info::BulletinTitleCount(c); ++t)
            wanted.push_back(standin_info::BulletinTitle(c, t));
        const int chosen = oneText ? 0 : standin_info::BulletinTitleCount(c) - 1;
        if (!oneText) {
            EXPECT_TRUE(PumpUntil([&] { return Listed(kTitleListId) == wanted; }, kWindowWaitMs))
                << name << " lists " << drive::JoinedTexts(Listed(kTitleListId));
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            drive::RemoteMemory selected(d.client.Id(), &item, sizeof item);
            ASSERT_TRUE(selected.Ok());
            SendMessageA(GetDlgItem(popup.Pane(), kTitleListId), LVM_SETITEMSTATE, chosen, selected.Param());
        }
        const std::string text = drive::Words(standin_info::BulletinText(c, chosen));
        std::string now;
        EXPECT_TRUE(PumpUntil([&] { return (now = drive::ViewText(d)) == text; }, kWindowWaitMs))
            << name << ": the text is \"" << now.substr(0, 160) << "\", not the host's bulletin " << chosen << " \""
            << text.substr(0, 80) << "\"";
    }
}
