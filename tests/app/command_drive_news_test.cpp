// The command drive of the news text's right-button menu (tests/app/command_drive_more.h): the menu of the
// announcements' text, every item, in the 公告消息 view the main menu opens. It differs from the company
// text's menu by 全窗口显示 in the place of 权息资料. 全选, 复制 and 加入系统备忘录 with the text selected are
// driven by tests/app/text_selection_drive.h.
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
std::vector<StateRow> NewsTextRows(drive::PopupDrive& popup)
{
    Row full{"全窗口显示", kFullWindow, Follows::View};
    full.after = kFullWindow;
    return {
        {Row{"后退", 4439, Follows::View, "行情图-", drive::Plain(VK_ESCAPE)}, nullptr, nullptr, true},
        {Row{"加入系统备忘录", 32961, Follows::Grey}, nullptr, nullptr, true},
        {Row{"资料检索", 33228, Follows::Dialog, "资料检索"}, nullptr, nullptr, true},
        {Row{"检索结果", 33229, Follows::Dialog, "检索结果"}, nullptr, nullptr, true},
        {full, ListsShown(popup, false), ListsShown(popup, true), true},
    };
}

const std::map<UINT, const char*> kNewsTextLeftOut = {};

class NewsTextMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_news", &error)) << error;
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
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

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
    const std::vector<StateRow> rows = NewsTextRows(popup);
    std::vector<UINT> commands;
    size_t keys = 0;
    for (const StateRow& row : rows) {
        commands.push_back(row.row.command);
        keys += row.row.key.vk != 0;
    }
    const auto items = drive::ProgramMenuItems(IDR_GRID_MENUS, kNewsTextMenu);
    ASSERT_FALSE(items.empty()) << "the program has no news text menu";
    for (UINT command : drive::SelectionDrive::Commands()) commands.push_back(command);
    drive::ExpectEveryItemOnce("", items, commands, kNewsTextLeftOut, {{drive::kMemo, 2}});
    std::printf("the news text's menu: %zu rows (%zu drives), %zu left out\n", commands.size(),
                2 * commands.size() + keys, kNewsTextLeftOut.size());
}

TEST_F(NewsTextMenuDrive, NewsText) { more.DriveRows(NewsTextRows(popup), kNewsTextPlace); }
TEST_F(NewsTextMenuDrive, NewsTextSelected)
{
    // A text to select: the host's bulletin category of one text (模拟财经新闻, the fourth source), chosen as the
    // function tree chooses a source (function code 701 + its row).
    PostMessageA(popup.Pane(), kNewsViewCommand, 701 + 3, 0);
    selection.DriveRows(kNewsTextPlace);
}
