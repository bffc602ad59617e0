// The command drive of the text panes' right-button menus (tests/app/command_drive_popup.h): the menu of the
// company-information text, every item, in the 个股资料 view the main menu opens.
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

// 权息资料 turns the text to the stock's capital changes: the item shows checked in the menu opened again; the
// view's first source puts it back.
Row ExRights()
{
    Row row{"权息资料", kExRights, Follows::Checked};
    row.key = drive::Shift(VK_F10);
    row.after = kFirstSource;
    return row;
}

// 后退 goes back to the quote table the text was opened from. Nothing of the text is selected: 加入系统备忘录 is
// grey.
const std::vector<Row> kTextRows = {
    {"后退", 4439, Follows::View, "行情图-", drive::Plain(VK_ESCAPE)},
    {"加入系统备忘录", 32961, Follows::Grey},
    {"资料检索", 33228, Follows::Dialog, "资料检索"},
    {"检索结果", 33229, Follows::Dialog, "检索结果"},
    ExRights(),
};

const std::map<UINT, const char*> kTextLeftOut = {};

class TextMenuDrive : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(d.Start("command_drive_text", &error)) << error;
        // The text view is the home the rows start from and come back to.
        PostMessageA(d.frame, WM_COMMAND, kCompanyText, 0);
        ASSERT_TRUE(PumpUntil([&] { return drive::CommandDrive::TitleOf(d.Active()).rfind(kTextTitle, 0) == 0; },
                              kWindowWaitMs))
            << ProcessWindowsReport(d.client.Id(), "no-text");
        // The view is active and named as it opens, before its frame shows: the home is settled once its text
        // shows (the selection rows read the text at once).
        ASSERT_TRUE(PumpUntil([&] { return drive::RichEditIn(popup.Pane()) != nullptr; }, kWindowWaitMs))
            << "the text view's rich edit is not shown; " << ProcessWindowsReport(d.client.Id(), "no-text-shown");
        d.home = d.Active();
        d.homeTitle = kTextTitle;
        d.homeCommand = kCompanyText;
        d.Settle();
    }
    void TearDown() override { d.Stop(); }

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
    std::vector<UINT> commands = drive::CommandsOf(kTextRows);
    for (UINT command : drive::SelectionDrive::Commands()) commands.push_back(command);
    drive::ExpectEveryItemOnce("", items, commands, kTextLeftOut, {{drive::kMemo, 2}});
    size_t keys = 0;
    for (const Row& row : kTextRows) keys += row.key.vk != 0;
    std::printf("个股资料's menu: %zu rows (%zu drives), %zu left out\n", commands.size(), 2 * commands.size() + keys,
                kTextLeftOut.size());
}

TEST_F(TextMenuDrive, CompanyText) { popup.DriveRows(kTextRows, kTextPlace); }
TEST_F(TextMenuDrive, CompanyTextSelected) { selection.DriveRows(kTextPlace); }
