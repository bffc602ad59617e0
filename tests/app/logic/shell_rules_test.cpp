// The view list's bookkeeping and the decisions of start-up that need no window.
#include <gtest/gtest.h>

#include <string>

#include "app/logic/startup_rules.h"
#include "app/logic/view_list.h"

namespace {

// Fake views: the address stands for the view, its value for the class.
CView* V(int* slot) { return reinterpret_cast<CView*>(slot); }
// The list receives this function and asks it for the class, so it never needs a real view object.
// The number must stay in place for as long as the list may ask.
int ClassOf(const CView* v) { return *reinterpret_cast<const int*>(v); }

}  // namespace

TEST(ViewList, AddingMovesPreviousAndActivatingTheLastAddedViewDoesNot)
{
    // The class -1 has no counter of its own. Adding such a view must leave the other counts
    // alone.
    int grid = VIEW_GRID, com = VIEW_COM, other = -1, grid2 = VIEW_GRID;
    CViewList list(ClassOf);
    list.AddView("行情", V(&grid));
    list.AddView("分析", V(&com));
    EXPECT_EQ(list.previous, V(&grid));
    EXPECT_EQ(list.current, V(&com));
    // The view is already the current one, so nothing moves. Otherwise the previous view would be
    // lost.
    list.OnActivateView(1, V(&com));
    EXPECT_EQ(list.previous, V(&grid));
    list.OnActivateView(1, V(&grid));
    EXPECT_EQ(list.previous, V(&com));
    EXPECT_EQ(list.current, V(&grid));
    // A first argument of 0 reports that the view is no longer active, and the list ignores it.
    list.OnActivateView(0, V(&com));
    EXPECT_EQ(list.current, V(&grid));
    list.AddView("x", V(&other));
    list.AddView("行情2", V(&grid2));
    EXPECT_EQ(list.counts[VIEW_GRID], 2);
    EXPECT_EQ(list.counts[VIEW_COM], 1);
    list.SetViewTitle("新标题", V(&com));
    EXPECT_EQ(list.titles[1], "新标题");
}

TEST(ViewList, RemovingAViewClearsEveryPointerToItAndTheLockFreezesTheList)
{
    // The view c is kept out of the list at first, to try the removal of one that was never added.
    int a = VIEW_GRID, b = VIEW_TXT, c = VIEW_NEWS;
    CViewList list(ClassOf);
    list.AddView("a", V(&a));
    list.AddView("b", V(&b));
    list.recorded = V(&a);
    list.RemoveView(V(&a));  // the previous and recorded view
    EXPECT_EQ(list.previous, nullptr);
    EXPECT_EQ(list.recorded, nullptr);
    EXPECT_EQ(list.counts[VIEW_GRID], 0);
    ASSERT_EQ(list.views.size(), 1u);
    // Titles and views are parallel lists, so a removal must take the same place out of both.
    EXPECT_EQ(list.titles[0], "b");
    list.RemoveView(V(&b));  // the current view: no dangling current view
    EXPECT_EQ(list.current, nullptr);
    list.RemoveView(V(&c));  // not registered: nothing
    list.AddView("c", V(&c));
    // RemoveAll empties only the list. The class counts and the current view stay as they were, as
    // the next checks show.
    list.RemoveAll();
    EXPECT_TRUE(list.views.empty());
    EXPECT_EQ(list.counts[VIEW_NEWS], 1);
    EXPECT_EQ(list.current, V(&c));
    // From here adding and removing both do nothing, so the counts keep the values they had before
    // the lock.
    list.Lock();
    list.AddView("a", V(&a));
    list.RemoveView(V(&c));
    EXPECT_TRUE(list.views.empty());
    EXPECT_EQ(list.counts[VIEW_GRID], 0);
    EXPECT_EQ(list.counts[VIEW_NEWS], 1);
}

TEST(StartupRules, CommandWordsCountOnlyAsTheWholeLine)
{
    struct Case {
        const char* line;
        bool nodetect, connect;
    };
    // A space before or after the word, a further word or other letter case is enough to refuse
    // it.
    for (Case c : {Case{"nodetect", true, false}, Case{"connect", false, true}, Case{" nodetect", false, false},
                   Case{"nodetect ", false, false}, Case{"connect x", false, false}, Case{"", false, false},
                   Case{"NODETECT", false, false}}) {
        EXPECT_EQ(IsExactCommand(c.line, "nodetect"), c.nodetect) << c.line;
        EXPECT_EQ(IsExactCommand(c.line, "connect"), c.connect) << c.line;
    }
    EXPECT_FALSE(IsExactCommand(nullptr, "connect"));
}

TEST(StartupRules, PerUserFolderOfEachShareMode)
{
    // The folder that is used depends on the mode. Modes 0 and 3 use T0002 under the third
    // argument. Mode 1 uses the second argument with T and the card's number. Mode 2 uses the
    // second argument itself without its final backslash.
    const std::string home = "C:\\zexw\\";
    EXPECT_EQ(ChooseUserFolder(0, home, home, ""), "C:\\zexw\\T0002");
    EXPECT_EQ(ChooseUserFolder(3, "D:\\h\\", home, ""), "C:\\zexw\\T0002");
    EXPECT_EQ(ChooseUserFolder(1, home, home, "00A0C9123456"), "C:\\zexw\\T00A0C9123456");
    EXPECT_EQ(ChooseUserFolder(1, "D:\\users\\", home, "00A0C9123456"), "D:\\users\\T00A0C9123456");
    EXPECT_EQ(ChooseUserFolder(2, home, home, ""), "C:\\zexw");
    EXPECT_EQ(ChooseUserFolder(2, "D:\\mine\\", home, ""), "D:\\mine");
    // Backslashes become spaces, since Windows gives them a special meaning in the names of
    // mutexes.
    EXPECT_EQ(MakeMutexName("C:\\zexw\\"), "C: zexw Zexw Mutex");
}

TEST(StartupRules, BackupFoldersRemindersThemesAndTheFirstView)
{
    // The numbers are compared as numbers: 12 is above 3, though it sorts before it as text. Names
    // without a number are passed over, and leading zeros do no harm.
    EXPECT_EQ(NewestBackupNumber({"3_bak", "12_bak", "x_bak", "007_bak"}), 12);
    EXPECT_EQ(NewestBackupNumber({"a_bak"}), 0);
    EXPECT_EQ(NewestBackupNumber({}), 0);
    // yyyymmdd integers: 31 January to 28 February counts 97, to 1 March 170.
    EXPECT_FALSE(UpgradeReminderDue(20240228, 20240131));
    EXPECT_TRUE(UpgradeReminderDue(20240301, 20240131));
    // A stored date of 0 gives no reminder, however large the difference is.
    EXPECT_FALSE(UpgradeReminderDue(20240301, 0));
    // The result equals twice the first argument plus one for the second: 1 with true gives 3.
    EXPECT_EQ(MenuThemeFor(0, true), 1);
    EXPECT_EQ(MenuThemeFor(1, false), 2);
    EXPECT_EQ(MenuThemeFor(1, true), 3);
    EXPECT_STREQ(ChooseFirstView(true, true), "Com2");
    EXPECT_STREQ(ChooseFirstView(true, false), "Grid");
    EXPECT_STREQ(ChooseFirstView(false, true), "Grid");
}

TEST(StartupRules, EditionSuffixAndTheHiddenKeySequence)
{
    EditionFlags f;
    EXPECT_STREQ(EditionSuffix(f), "");
    f.shareMode = 1;
    EXPECT_STREQ(EditionSuffix(f), "(无盘版-网卡个人目录)");
    // The share mode is still 1 here, so the small data edition takes precedence over it.
    f.littleFlux = true;
    EXPECT_STREQ(EditionSuffix(f), "(小流量版)");

    // The position is the only state between two keys, so the helper passes it on and counts how
    // often the sequence was completed.
    auto type = [](int position, const std::string& keys, int* completions) {
        for (char k : keys) {
            bool done = false;
            position = AdvanceKeySequence(position, k, &done);
            *completions += done;
        }
        return position;
    };
    int done = 0;
    EXPECT_EQ(type(0, "qorvak", &done), 0);
    EXPECT_EQ(done, 1);
    done = 0;
    // The wrong key in the middle sets the position back to 0, and the remaining letters do not
    // begin the sequence again.
    EXPECT_EQ(type(0, "qorxvak", &done), 0);
    EXPECT_EQ(done, 0);
    // A mismatch is not taken as a new first character.
    EXPECT_EQ(type(0, "qqorvak", &done), 0);
    // The second q sets the position back to 0 and is itself used up, so the o after it finds no
    // start.
    EXPECT_EQ(done, 0);
    // Half the sequence leaves position 3, and a later call can go on from there.
    int half = type(0, "qor", &done);
    EXPECT_EQ(half, 3);
    type(half, "vak", &done);
    EXPECT_EQ(done, 1);
}

TEST(LoginRules, CookieValueIsTheTextAfterEqualsInTheFirstItem)
{
    struct Case {
        const char* data;
        const char* value;
    } cases[] = {
        {"username=zhang", "zhang"},   {"username=zhang; password=secret", "zhang"},
        {"password=a=b;c", "a=b"},                        // only the first "=" separates
        {"username=; password=x", ""}, {"username", ""},  // no "=" in the first item
        {"; username=late", ""},       {"", ""},
        {"name=张三;x", "张三"},
    };
    // The first item ends at the first semicolon, and later items are not searched, even when the
    // first is empty.
    for (const Case& c : cases) EXPECT_EQ(CookieValue(c.data), c.value) << c.data;
}

TEST(LoginRules, TheFourBrokerPagesAreSecureAndOnlyFour)
{
    for (int i = 0; i < kBrokerPageCount; ++i) {
        // Null must stop the test here, because a string is built from the pointer on the next
        // line.
        ASSERT_NE(BrokerPage(i), nullptr);
        // A reverse search that may only start at position 0 finds the prefix there or nowhere.
        EXPECT_EQ(std::string(BrokerPage(i)).rfind("https://", 0), 0u) << BrokerPage(i);
        for (int j = 0; j < i; ++j) EXPECT_STRNE(BrokerPage(i), BrokerPage(j));
    }
    // Both neighbours of the valid range, -1 and the count itself, give null.
    EXPECT_EQ(BrokerPage(-1), nullptr);
    EXPECT_EQ(BrokerPage(kBrokerPageCount), nullptr);
}
