/*
 * Exercises the pad list from building it to saving a pad. The tests build their lists with
 * BuildPadList from title, name and wanted number, then hand the result to the lookups, to
 * OpenSavePad for the dialog's first values, or to CheckSavePad for its verdict. A record being
 * edited is named by its index in the built list, with -1 for none.
 */
#include <gtest/gtest.h>

#include "units/logic/pad_list.h"

using namespace units;

namespace {

TEST(PadList, NumbersOrderAndNames)
{
    // The wanted numbers 5, 5, 2 and -1 become 5, 1, 2 and 3, and the list is ordered by the
    // result: CD, EF, GH, AB. The command id 2003 expected for AB therefore goes with its index 3,
    // not its number 5.
    const auto list = BuildPadList({{"AB", "甲", 5}, {"CD", "", 5}, {"EF", "丙", 2}, {"GH", "丁", -1}});
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].title, "CD");  // 5 was taken: the lowest free number, 1
    EXPECT_EQ(list[0].name, "CD");   // no name: listed under its title
    EXPECT_EQ(list[0].number, 1);
    EXPECT_EQ(list[1].number, 2);
    EXPECT_EQ(list[2].title, "GH");
    EXPECT_EQ(list[2].shortcut, ".003");
    EXPECT_EQ(list[3].title, "AB");
    EXPECT_EQ(list[3].commandId, 2003);
    EXPECT_EQ(FindPadByName(list, "丙"), 1);
    EXPECT_EQ(FindPadByName(list, "无"), -1);
    EXPECT_EQ(LowestFreePadNumber(list), 4);
}

TEST(PadList, SaveDialogChecksInOrder)
{
    const auto list = BuildPadList({{"AB", "甲", 5}, {"CD", "乙", 7}});
    struct Case {
        SavePadFields fields;
        const char* message;
        // True where a filled-in shortcut is refused; an empty shortcut or a bad name leaves it
        // false.
        bool clear;
    } cases[] = {
        {{"新", "XIN", "", -1}, "快捷命令为空，请重新输入！", false},
        {{"乙", "CD", ".009", 0}, "名字有重复，请重新输入！", false},
        {{"", "XIN", ".009", -1}, "名字为空，请重新输入！", false},
        {{"新", "XIN", ".1", -1}, "快捷命令长度不匹配!格式为.0??", true},
        {{"新", "XIN", "0009", -1}, "快捷命令格式错误!格式为.0??", true},
        {{"新", "XIN", ".100", -1}, "快捷命令数字范围不对!格式为.0??", true},
        {{"新", "XIN", ".000", -1}, "快捷命令数字范围不对!格式为.0??", true},
        {{"新", "XIN", ".007", -1}, "已有版面用此快捷命令!", true},
    };
    for (const Case& c : cases) {
        const SavePadCheck check = CheckSavePad(c.fields, list);
        EXPECT_FALSE(check.ok) << c.message;
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.clearShortcut, c.clear) << c.message;
    }
    // Index 0 is AB itself, so .005 does not clash, while .007 with no edited record is refused
    // above.
    const SavePadCheck own = CheckSavePad({"甲", "AB", ".005", 0}, list);  // its own number
    EXPECT_TRUE(own.ok);
    EXPECT_EQ(own.number, 5);
}

TEST(PadList, SaveDialogOpensWithTheFreeNumberOrTheEditedRecord)
{
    const auto list = BuildPadList({{"AB", "甲", 1}, {"CD", "乙", 7}});
    const struct {
        const char* name;
        const char* title;
        const char* shortcut;
        int editing;
    } cases[] = {
        {"", "", ".002", -1},      // a new layout: the lowest free number
        {"乙", "CD", ".007", 1},   // the record of that name and title
        {"乙", "XX", ".002", -1},  // the name alone does not make it the record
    };
    for (const auto& c : cases) {
        const SavePadFields f = OpenSavePad(list, c.name, c.title);
        EXPECT_EQ(f.shortcut, c.shortcut) << c.name << c.title;
        EXPECT_EQ(f.editing, c.editing) << c.name << c.title;
    }
    // With no pads at all the lowest free number is 1.
    EXPECT_EQ(OpenSavePad({}, "", "").shortcut, ".001");
}

}  // namespace
