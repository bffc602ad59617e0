// The big-font menu's tables and keys: the pages as stored, one or two columns, the selection keys, the
// back stack of ten, the block picker's pages and keys, page 8 from the information sources and the action
// of every code.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "info/logic/big_menu.h"

using namespace info;

TEST(BigMenuTables, PagesAsStored)
{
    const std::vector<BigMenuPage> pages = BigMenuPages("程序标题");
    ASSERT_EQ(pages.size(), 17u);
    EXPECT_EQ(pages[0].title, "程序标题");
    const size_t counts[] = {11, 19, 6, 8, 12, 22, 26, 6, 0, 14, 13, 14, 14, 9, 4, 5, 4};
    for (int p = 0; p < 17; ++p) EXPECT_EQ(pages[p].items.size(), counts[p]) << p;
    EXPECT_EQ(pages[2].items[0].text, "1、自选股");
    EXPECT_EQ(pages[2].items[0].code, 514);
    EXPECT_EQ(pages[2].items[5].type, kMenuPickBlock);
    EXPECT_EQ(pages[7].items[5].type, kMenuPickBlockMulti);
    EXPECT_EQ(pages[4].items[4].type, 5);
    EXPECT_EQ(pages[4].items[4].code, 7);
    EXPECT_EQ(pages[6].items[25].code, 27);
    EXPECT_EQ(pages[12].items[13].text, "14.深沪权证");
    EXPECT_EQ(pages[12].items[13].code, 1213);
    EXPECT_EQ(pages[13].items[8].code, 1908);
    // Every item opens a page that exists, runs a code or opens the picker.
    for (const BigMenuPage& page : pages)
        for (const BigMenuItem& item : page.items)
            EXPECT_TRUE((item.type >= 1 && item.type <= 16) || item.type == kMenuRunCode ||
                        item.type == kMenuPickBlock || item.type == kMenuPickBlockMulti)
                << item.text;
}

// Thirteen items draw in one column, fourteen in two with item 14 at the top of column 2.
TEST(BigMenuLayout, OneOrTwoColumns)
{
    EXPECT_EQ(BigMenuColumns(13), 1);
    EXPECT_EQ(BigMenuColumns(14), 2);
    const std::vector<BigMenuPlace> one = BigMenuLayout(13, 200, 1000);
    ASSERT_EQ(one.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(one[i].x, 390);
        EXPECT_EQ(one[i].y, 60 + 35 * i);
    }
    const std::vector<BigMenuPlace> two = BigMenuLayout(14, 200, 1000);
    ASSERT_EQ(two.size(), 14u);
    EXPECT_EQ(two[0].x, 190);  // g = 200, column 1 at g - 10
    EXPECT_EQ(two[12].y, 60 + 35 * 12);
    EXPECT_EQ(two[13].x, 590);  // column 2 at w + 2g - 10
    EXPECT_EQ(two[13].y, 60);
}

TEST(BigMenuKeys, UpDownLeftRight)
{
    EXPECT_EQ(BigMenuStep(0, 11, MenuKey::Up), 10);  // Up on the first selects the last
    EXPECT_EQ(BigMenuStep(10, 11, MenuKey::Down), 0);
    EXPECT_EQ(BigMenuStep(4, 11, MenuKey::Down), 5);
    // Fourteen items: Right only from the first item (to the 14th).
    EXPECT_EQ(BigMenuStep(0, 14, MenuKey::Right), 13);
    for (int i = 1; i < 14; ++i) EXPECT_EQ(BigMenuStep(i, 14, MenuKey::Right), i) << i;
    EXPECT_EQ(BigMenuStep(13, 14, MenuKey::Left), 0);
    EXPECT_EQ(BigMenuStep(5, 14, MenuKey::Left), 5);
    EXPECT_EQ(BigMenuStep(3, 13, MenuKey::Right), 3);  // one column: Right does nothing
    EXPECT_EQ(BigMenuStep(8, 26, MenuKey::Right), 21);
}

TEST(BigMenuBack, ElevenOpeningsKeepTen)
{
    CBigMenuBackStack stack;
    for (int i = 0; i < 11; ++i) stack.Push(i, i + 100);
    EXPECT_EQ(stack.Size(), 10u);
    int page = -1, item = -1;
    ASSERT_TRUE(stack.Pop(&page, &item));
    EXPECT_EQ(page, 9);
    EXPECT_EQ(item, 109);
    stack.Clear();
    EXPECT_FALSE(stack.Pop(&page, &item));
}

TEST(BlockPicker, LayoutPagesAndScrollBar)
{
    // 1024 x 700: 6 columns, 18 rows, a page of 108.
    const PickerLayout fits = LayoutBlockPicker(1024, 700, 90);
    EXPECT_EQ(fits.columns, 6);
    EXPECT_EQ(fits.rows, 18);
    EXPECT_FALSE(fits.scrollBar);
    EXPECT_EQ(fits.pages, 1);
    EXPECT_EQ(fits.gap, 44);
    const PickerLayout paged = LayoutBlockPicker(1024, 700, 250);
    EXPECT_TRUE(paged.scrollBar);
    EXPECT_EQ(paged.pages, 3);
    EXPECT_EQ(paged.gap, 44 - 16 / 5);
    EXPECT_EQ(PickerPageFirst(paged, 2), 216);
    EXPECT_EQ(PickerPageLast(paged, 2, 250), 249);
    const PickerLayout tiny = LayoutBlockPicker(10, 10, 5);
    EXPECT_EQ(tiny.columns, 1);
    EXPECT_EQ(tiny.rows, 1);
    EXPECT_EQ(tiny.pages, 5);
}

// 3 columns, 2 rows (pages of 6), 14 names: the last page holds 12, 13 in its first row.
TEST(BlockPicker, KeysNeverPassTheLastName)
{
    const PickerLayout l = LayoutBlockPicker(3 * 154 - 4, 60 + 2 * 34, 14);
    ASSERT_EQ(l.columns, 3);
    ASSERT_EQ(l.rows, 2);
    ASSERT_EQ(l.pages, 3);
    auto step = [&l](int page, int selected, MenuKey key) { return PickerStep(l, 14, {page, selected}, key); };
    EXPECT_EQ(step(2, 12, MenuKey::Left).selected, 13);   // from the first column: the last name, not 14
    EXPECT_EQ(step(2, 13, MenuKey::Right).selected, 12);  // from the last name: the row's first cell
    EXPECT_EQ(step(0, 2, MenuKey::Right).selected, 0);
    EXPECT_EQ(step(0, 3, MenuKey::Left).selected, 5);
    const PickerPosition down = step(0, 4, MenuKey::Down);  // bottom row: next page
    EXPECT_EQ(down.page, 1);
    EXPECT_EQ(down.selected, 7);
    const PickerPosition lastDown = step(1, 11, MenuKey::Down);
    EXPECT_EQ(lastDown.page, 2);
    EXPECT_EQ(lastDown.selected, 13);                   // at most the last name
    const PickerPosition up = step(1, 7, MenuKey::Up);  // top row: previous page
    EXPECT_EQ(up.page, 0);
    EXPECT_EQ(up.selected, 4);
    EXPECT_EQ(step(0, 1, MenuKey::Up).selected, 1);
    const PickerPosition pageDown = step(1, 10, MenuKey::PageDown);
    EXPECT_EQ(pageDown.page, 2);
    EXPECT_EQ(pageDown.selected, 13);
    const PickerPosition pageUp = step(2, 13, MenuKey::PageUp);
    EXPECT_EQ(pageUp.page, 1);
    EXPECT_EQ(pageUp.selected, 7);
    const PickerPosition scrolled = PickerScrollTo(l, 14, 9);
    EXPECT_EQ(scrolled.page, 2);
    EXPECT_EQ(scrolled.selected, 12);
}

// Page 8: the sources, then the optional entries, numbered; the appended entries run their commands.
TEST(BigMenuInfo, AppendedEntriesRunTheirCommands)
{
    BigMenuInfoSources info;
    info.sources = {"来源一", "来源二"};
    info.infoTree = true;
    info.webInfo = true;
    info.outsideInfo = true;
    const std::vector<BigMenuItem> items = BigMenuInfoItems(info);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, "1、来源一");
    EXPECT_EQ(items[4].text, "5、外挂资讯");
    EXPECT_EQ(items[4].code, 4304);
    const std::vector<int> commands = BigMenuInfoCommands(info);
    const int expected[] = {620, 33308, 33310};
    for (int i = 0; i < 3; ++i) {
        const BigMenuAction a = BigMenuCodeAction(4302 + i, 0, 2, commands);
        EXPECT_EQ(a.kind, BigMenuAction::Command);
        EXPECT_EQ(a.first, expected[i]);
    }
    const BigMenuAction source = BigMenuCodeAction(4301, 0, 2, commands);
    EXPECT_EQ(source.kind, BigMenuAction::View);
    EXPECT_EQ(source.first, 4);
    EXPECT_EQ(source.second, 702);
    // No information host, web information and outside information on: 外挂资讯 is the second appended.
    info.sources.clear();
    info.infoTree = false;
    EXPECT_EQ(BigMenuCodeAction(4301, 0, 0, BigMenuInfoCommands(info)).first, 33310);
    EXPECT_EQ(BigMenuCodeAction(4302, 0, 0, BigMenuInfoCommands(info)).kind, BigMenuAction::None);
}

TEST(BigMenuCodes, EveryCodeOfTheTable)
{
    using A = BigMenuAction;
    struct Case {
        int code, ranking;
        A::Kind kind;
        int first, second;
    };
    const Case cases[] = {
        {201, 0, A::View, 2, 101},
        {219, 0, A::View, 2, 119},
        {3401, 0, A::View, 2, 301},
        {3422, 0, A::View, 2, 322},
        {3000, 0, A::View, 2, 501},
        {3006, 0, A::View, 2, 507},
        {3008, 0, A::View, 2, 509},
        {3007, 0, A::Command, 33563, 0},
        {500, 0, A::View, 1, 1},
        {514, 0, A::View, 1, 15},
        {517, 0, A::View, 1, 18},
        {1200, 0, A::MultiStock, 0, -1},
        {1217, 0, A::MultiStock, 17, -1},
        {1903, 228, A::View, 0, 84},
        {1903, 205, A::GridRanking, 205, 3},
        {4000, 0, A::Command, 33029, 0},
        {4001, 0, A::CloseMain, 0, 0},
        {4002, 0, A::Command, 33308, 0},
        {4010, 0, A::Command, 33084, 0},
        {4013, 0, A::Command, 33087, 0},
        {4101, 0, A::View, 5, 400},
        {4102, 0, A::Command, 33061, 0},
        {4106, 0, A::Command, 32160, 0},
        {4107, 0, A::Command, 33031, 0},
        {4108, 0, A::Command, 33032, 0},
        {4109, 0, A::Command, 33033, 0},
        {4110, 0, A::Command, 33034, 0},
        {4113, 0, A::Command, 33030, 0},
        {4114, 0, A::Command, 33114, 0},
        {4115, 0, A::Command, 33175, 0},
        {4116, 0, A::Command, 9100, 0},
        {4117, 0, A::Command, 9002, 0},
        {4118, 0, A::Command, 33082, 0},
        {4119, 0, A::Command, 33083, 0},
        {4121, 0, A::Command, 33000, 0},
        {4122, 0, A::Command, 33093, 0},
        {4123, 0, A::Command, 33618, 0},
        {4124, 0, A::Command, 33619, 0},
        {4200, 0, A::Command, 9102, 0},
        {4201, 0, A::Command, 32958, 0},
        {4202, 0, A::Command, 624, 0},
        {4203, 0, A::Command, 33252, 0},
        {4204, 0, A::Command, 32979, 0},
        {4205, 0, A::Command, 33296, 0},
        {4206, 0, A::Command, 9272, 0},
        {4207, 0, A::PostCommand, 33297, 0},
        {4208, 0, A::Command, 33298, 0},
        {4209, 0, A::Command, 33305, 0},
        {4210, 0, A::Command, 33306, 0},
        {4211, 0, A::Command, 9281, 0},
        {4212, 0, A::Command, 540, 0},
        {4213, 0, A::Command, 9282, 0},
        {4214, 0, A::Command, 32976, 0},
        {4215, 0, A::Command, 57667, 0},
        {4111, 0, A::None, 0, 0},
        {3009, 0, A::None, 0, 0},
        {0, 0, A::None, 0, 0},
    };
    for (const Case& c : cases) {
        const A a = BigMenuCodeAction(c.code, c.ranking, 0, {});
        EXPECT_EQ(a.kind, c.kind) << c.code;
        if (a.kind != A::None) {
            EXPECT_EQ(a.first, c.first) << c.code;
            EXPECT_EQ(a.second, c.second) << c.code;
        }
    }
    // Every item of type 30 in the table has an action.
    for (const BigMenuPage& page : BigMenuPages("t"))
        for (const BigMenuItem& item : page.items)
            if (item.type == kMenuRunCode) {
                EXPECT_NE(BigMenuCodeAction(item.code, 0, 0, {}).kind, A::None) << item.code;
            }
}

TEST(BigMenuIndicators, EngineTexts)
{
    EXPECT_STREQ(BigMenuIndicatorName(0), "MACD");
    EXPECT_STREQ(BigMenuIndicatorName(21), "CDP");
    EXPECT_EQ(BigMenuIndicatorText(false, "", ""), "未知指标");
    EXPECT_EQ(BigMenuIndicatorText(true, "KDJ", "随机指标"), "KDJ随机指标");
    EXPECT_LE(BigMenuIndicatorText(true, "MACD", "平滑异同平均线指标说明文字").size(), 20u);
}
