// The shell's dialogs on the display: the upgrade prompt with the stand-in upgrade program, the
// program chooser, the refresh and countdown dialogs, the tip of the day and the status dialog.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <algorithm>
#include <string>
#include <vector>

#include "app/notice_dlg.h"
#include "app/refresh_dlg.h"
#include "app/tip_dlg.h"
#include "app/trading_dlg.h"
#include "app/upgrade_prompt.h"
#include "net/host_connection.h"
#include "net/window_ids.h"
#include "res/shell_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/test_files.h"
#include "tests/harness/test_shell_host.h"
#include "tests/ui/modal_script.h"
#include "tests/harness/pump_until.h"

namespace {

// The object is built on the first call and shared by the later ones. Each test calls this first,
// so the application object exists before the test makes a dialog.
CWinApp& App()
{
    static CWinApp app("shell dialogs test");
    return app;
}

// Text of 512 bytes or more is cut to fit the buffer and its end mark. A control without text
// gives an empty string, which the countdown test relies on to tell that nothing has been written
// yet.
std::string ItemText(HWND dialog, int id)
{
    char text[512] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Splits the date number and lets mktime carry a day past the month's end: 20261212 gives year
// 126, month 11 and day 12, and with 20 days added the day 32 of December becomes 1 January 2027.
std::time_t DaysAfter(int yyyymmdd, int days)
{
    std::tm t = {};
    t.tm_year = yyyymmdd / 10000 - 1900;
    t.tm_mon = yyyymmdd / 100 % 100 - 1;
    t.tm_mday = yyyymmdd % 100 + days;
    // Mid-morning keeps the result on the intended day even where a change of summer time shifts
    // the clock by an hour.
    t.tm_hour = 10;
    // A negative value makes mktime work out for itself whether summer time applies on that day.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// The client's side of the prompt: the real upgrade command over a scratch home folder.
struct Actions : IUpgradeActions {
    // The attempt is counted before the command runs, so a start that fails still counts; the
    // forced test needs this to see one attempt with no program in the folder.
    bool StartUpgrade() override
    {
        ++upgrades;
        return RunUpgradeCommand(nullptr, settings);
    }
    // Only notes the request, so that a test can check it without anything being closed.
    void CloseClientQuietly() override { closed = true; }
    UpgradeSettings settings;
    int upgrades = 0;
    bool closed = false;
};

// A scratch folder that serves as both home and user folder, with an upgrade record ready to be
// saved. The constructor first removes the log and program an earlier run may have left, since an
// old log would pass for a new start.
struct UpgradeHome {
    explicit UpgradeHome(const char* name, bool withProgram = true) : folder(ScratchFolder("upgrade", name))
    {
        ::DeleteFileA((folder + "brisklift.log").c_str());
        ::DeleteFileA((folder + "brisklift.exe").c_str());
        // Without the program the folder still holds everything else, so a start can fail for this
        // one reason.
        if (withProgram)
            ::CopyFileA((ProgramFolder() + "standins\\brisklift.exe").c_str(), (folder + "brisklift.exe").c_str(),
                        FALSE);
        actions.settings.homeFolder = folder;
        actions.settings.userFolder = folder;
        actions.settings.clientVersion = "6.01";
        actions.settings.hoistZip = "zexw3_tcpip";
        // Begins with the record that empty input yields, so the fields not set below have defined
        // values. The flag is left for Save, because it is what the tests vary.
        record = PendingUpgradeFromBytes("");
        record.version = 6.5f;
        std::strcpy(record.address, "http://up.example/zexw.zip");
        std::strcpy(record.notes, "修正了若干问题, 详见 http://notes.example/zexw.html");
    }
    // Writes the record to the folder the settings name, where the upgrade command looks for it.
    // The assertion leaves only this method when it fails; the calling test goes on.
    void Save(int flag)
    {
        record.flag = static_cast<uint8_t>(flag);
        ASSERT_TRUE(WritePendingUpgrade(folder, record));
    }
    // Read afresh on each call, because the started program writes the file in its own time; the
    // tests poll it with PumpUntil.
    std::string Log() const { return ReadText(folder + "brisklift.log"); }
    // The stand-in's record of a start is whole: its command line and its folder, a line each (a read
    // while the program still writes may hold the first line only).
    bool LogWhole() const
    {
        const std::string log = Log();
        return std::count(log.begin(), log.end(), '\n') >= 2;
    }
    std::string folder;
    Actions actions;
    PendingUpgradeRecord record;
};

// Far enough from the month's end that the mute test can add up to 7 to the number itself and
// still have a real date, 20261219.
constexpr int kToday = 20261212;

}  // namespace

// The mute lasts seven days: set on the 12th, it silences the prompt on days 1 and 6, and on day 7
// the prompt returns. The second showing is then used to start the program.
TEST(UpgradePrompt, OptionalPromptMutesForAWeekAndStartsTheUpgradeProgram)
{
    App();
    UpgradeHome home("optional");
    home.Save(1);
    UpgradeMute mute;
    std::string title;
    bool closeEnabled = false;
    {
        // The script has to be in place before the call that opens the dialog, because that call
        // returns only after the dialog has closed. Values needed afterwards are copied out
        // through the captured locals.
        ModalScript run(ModalScript::DialogWithControl(IDC_NEW_VERSION_NOTES), [&](HWND h) {
            title = ItemText(h, IDC_NEW_VERSION_TITLE);
            closeEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDCANCEL)) != 0;
            CaptureWindow(h, "upgrade_prompt");
            ::CheckDlgButton(h, IDC_NEW_VERSION_MUTE, BST_CHECKED);
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        CheckUpgradePrompt(nullptr, home.record, mute, home.actions, kToday, DaysAfter(kToday, 0));
        EXPECT_TRUE(run.Ran());
    }
    EXPECT_EQ(title, "客户端新版本V6.5000");
    EXPECT_TRUE(closeEnabled);
    EXPECT_TRUE(mute.aWeekNoHint);
    EXPECT_EQ(mute.noHintStartDate, kToday);

    // Day 6 is the last silent day. The script would close a prompt that did appear, so a wrong
    // showing fails the check below instead of leaving the test waiting in the dialog.
    for (int days : {1, 6}) {
        ModalScript run(ModalScript::DialogWithControl(IDC_NEW_VERSION_NOTES),
                        [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); });
        CheckUpgradePrompt(nullptr, home.record, mute, home.actions, kToday + days, DaysAfter(kToday, days));
        EXPECT_FALSE(run.Ran()) << days;
    }
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_NEW_VERSION_NOTES),
                        [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDC_NEW_VERSION_UPGRADE, 0); });
        // Seven days after the start date the mute has run out, so this call shows the dialog
        // again although the mute flag was still set when it was made.
        CheckUpgradePrompt(nullptr, home.record, mute, home.actions, kToday + 7, DaysAfter(kToday, 7));
        EXPECT_TRUE(run.Ran());
    }
    // The expired mute is cleared in the caller's structure as well, so later calls are not held
    // back by it.
    EXPECT_FALSE(mute.aWeekNoHint);
    // With flag 1 the client keeps running even though the upgrade program was started.
    EXPECT_FALSE(home.actions.closed);
    // The program runs as a process of its own, so its log appears some time after the prompt has
    // returned.
    ASSERT_TRUE(PumpUntil([&] { return home.LogWhole(); }));
    const std::string log = home.Log();
    // The program gets one argument, joined with ampersands: the record's address, the package
    // name and the client version from the settings.
    EXPECT_NE(log.find("brisklift http://up.example/zexw.zip&zexw&6.01\n"), std::string::npos) << log;
    // The second line is the folder the program was started in, logged without the closing
    // backslash that the folder string carries.
    EXPECT_NE(log.find(home.folder.substr(0, home.folder.size() - 1) + "\n"), std::string::npos) << log;
}

// The words a user reads on both upgrade dialogs, and the new version's title line drawn in red.
TEST(UpgradePrompt, BothDialogsSayTheirOwnWordsAndTheTitleLineIsRed)
{
    App();
    UpgradeHome home("words");
    home.Save(1);
    UpgradeMute mute;
    std::string caption, upgrade, close, mutedFor;
    int redPixels = 0, titlePixels = 0;
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_NEW_VERSION_NOTES), [&](HWND h) {
            char text[256] = "";
            ::GetWindowTextA(h, text, sizeof text);
            caption = text;
            upgrade = ItemText(h, IDC_NEW_VERSION_UPGRADE);
            close = ItemText(h, IDCANCEL);
            mutedFor = ItemText(h, IDC_NEW_VERSION_MUTE);
            HWND title = ::GetDlgItem(h, IDC_NEW_VERSION_TITLE);
            ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // Painting may reach the screen late, so the picture is taken again until enough red
            // shows or the wait runs out. Both counts are set anew on each pass and therefore
            // describe the last picture alone.
            PumpUntil([&] {
                const ScreenPicture picture = TakeScreenPicture(title);
                // Kept only for the failure message, where a total of zero tells an empty picture
                // from a title in the wrong colour.
                titlePixels = static_cast<int>(picture.pixels.size());
                redPixels = 0;
                for (COLORREF c : picture.pixels)
                    if (GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80) ++redPixels;
                return redPixels > 20;
            });
            CaptureWindow(h, "upgrade_prompt_words");
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        CheckUpgradePrompt(nullptr, home.record, mute, home.actions, kToday, DaysAfter(kToday, 0));
        EXPECT_TRUE(run.Ran());
    }
    EXPECT_EQ(caption, "发现了新版本");
    EXPECT_EQ(upgrade, "升级到新版本");
    EXPECT_EQ(close, "关闭");
    EXPECT_EQ(mutedFor, "一星期内不要提醒我");
    EXPECT_GT(redPixels, 20) << "of " << titlePixels << " pixels of the title line";

    // More than a year before the date passed below, so the reminder is certain to be due.
    int lastTime = 20250101;
    std::string remindCaption, look, notNow, question, quiet;
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_REMIND_QUIET), [&](HWND h) {
            char text[256] = "";
            ::GetWindowTextA(h, text, sizeof text);
            remindCaption = text;
            look = ItemText(h, IDOK);
            notNow = ItemText(h, IDCANCEL);
            question = ItemText(h, IDC_REMIND_TEXT);
            quiet = ItemText(h, IDC_REMIND_QUIET);
            CaptureWindow(h, "upgrade_reminder_words");
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        RunUpgradeReminder(nullptr, 20260301, &lastTime, home.actions);
        EXPECT_TRUE(run.Ran());
    }
    EXPECT_EQ(remindCaption, "升级提示");
    EXPECT_EQ(look, "看一看吧");
    EXPECT_EQ(notNow, "不看");
    EXPECT_EQ(question, "    您的系统已经有大约一个月没有升过级了，你要查看一下有没有新的升级包吗？");
    EXPECT_EQ(quiet, "最近都不要来烦我");
}

// Runs the same forced prompt with and without the program in the folder. In both runs Close and
// the mute box are disabled and Cancel has no effect, but the client is asked to close only if the
// program started.
TEST(UpgradePrompt, ForcedUpgradeClosesTheClientOnlyOnceTheProgramRuns)
{
    App();
    for (bool withProgram : {true, false}) {
        UpgradeHome home(withProgram ? "forced" : "forced_missing", withProgram);
        home.Save(2);
        // A mute set the day before would silence an optional prompt for six more days; a forced
        // one has to appear in spite of it.
        UpgradeMute mute{true, kToday - 1};
        bool stillOpenAfterEscape = false, closeEnabled = true, muteEnabled = true;
        MessageRecorder messages;
        ModalScript run(ModalScript::DialogWithControl(IDC_NEW_VERSION_NOTES), [&](HWND h) {
            closeEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDCANCEL)) != 0;
            muteEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_NEW_VERSION_MUTE)) != 0;
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
            // Gives the dialog time to act on the Cancel just sent, so that a late closing would
            // be noticed by the next check.
            PumpFor(50);
            stillOpenAfterEscape = ::IsWindowVisible(h) != 0;
            ::SendMessageA(h, WM_COMMAND, IDC_NEW_VERSION_UPGRADE, 0);
        });
        CheckUpgradePrompt(nullptr, home.record, mute, home.actions, kToday, DaysAfter(kToday, 0));
        EXPECT_TRUE(run.Ran());
        EXPECT_FALSE(closeEnabled);
        EXPECT_FALSE(muteEnabled);
        EXPECT_TRUE(stillOpenAfterEscape);
        // One attempt is expected in both runs, which shows that the missing program was tried for
        // and not skipped.
        EXPECT_EQ(home.actions.upgrades, 1);
        // A missing upgrade program says nothing and leaves the client running.
        EXPECT_EQ(home.actions.closed, withProgram);
        EXPECT_TRUE(messages.Shown().empty());
        if (withProgram) {
            // The content is not examined here, so the first bytes in the log are proof enough
            // that the program ran.
            EXPECT_TRUE(PumpUntil([&] { return !home.Log().empty(); }));
        }
    }
}

// Flag 3 shares with the forced flag 2 that the mute is ignored, here one set the same day. In the
// rest it acts like flag 1: Close stays enabled, and starting the upgrade leaves the client open.
TEST(UpgradePrompt, FlagThreePromptsLikeForcedButIsNotForced)
{
    App();
    UpgradeHome home("flag3");
    home.Save(3);
    UpgradeMute mute{true, kToday};
    bool closeEnabled = false;
    ModalScript run(ModalScript::DialogWithControl(IDC_NEW_VERSION_NOTES), [&](HWND h) {
        closeEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDCANCEL)) != 0;
        ::SendMessageA(h, WM_COMMAND, IDC_NEW_VERSION_UPGRADE, 0);
    });
    CheckUpgradePrompt(nullptr, home.record, mute, home.actions, kToday, DaysAfter(kToday, 0));
    EXPECT_TRUE(run.Ran());
    EXPECT_TRUE(closeEnabled);
    EXPECT_FALSE(home.actions.closed);
}

// Takes the command through its three ways: no stored record, a record that offers nothing newer,
// and the fixed package that needs no record. The first two end in a message and a false result.
TEST(UpgradeCommand, MissingRecordCurrentClientAndFixedPackage)
{
    App();
    UpgradeHome home("command");
    ::DeleteFileA((home.folder + "needhoist.dat").c_str());
    // Collects the messages the command shows, for all three parts of the test; the count at the
    // end depends on it living that long.
    MessageRecorder messages;
    EXPECT_FALSE(RunUpgradeCommand(nullptr, home.actions.settings));
    EXPECT_EQ(messages.Last(), "无相关升级信息.请连接行情主站!");
    // A host version of 0.0005 was stored with flag 0.
    home.record.version = 0.0005f;
    home.Save(0);
    EXPECT_FALSE(RunUpgradeCommand(nullptr, home.actions.settings));
    EXPECT_EQ(messages.Last(), "当前程序已是最新的,不需要升级!");
    // Both refusals happened before the program was started, so there is no log yet.
    EXPECT_TRUE(home.Log().empty());

    // Without the host's prompt the record is never read.
    ::DeleteFileA((home.folder + "needhoist.dat").c_str());
    // From here the package comes from the settings: its name, zexw3_tcpip, turns up in the
    // address the program is given, and the deleted record does not matter.
    home.actions.settings.noHoist = true;
    EXPECT_TRUE(RunUpgradeCommand(nullptr, home.actions.settings));
    ASSERT_TRUE(PumpUntil([&] { return home.LogWhole(); }));
    EXPECT_NE(home.Log().find("/products/hoist/zexw3_tcpip.zip&zexw&6.01"), std::string::npos) << home.Log();
    // Still the two refusals from above: the successful start adds no message.
    EXPECT_EQ(messages.Shown().size(), 2u);
}

// The reminder subtracts date numbers as plain integers. From 20260131 to 20260228 that gives 97
// for 28 days, and one day later, at 20260301, it gives 170, because a new month adds 100. Only
// the second is enough to ask.
TEST(UpgradeReminder, HundredAsDateNumbersAndTheQuietBox)
{
    App();
    UpgradeHome home("reminder");
    home.actions.settings.noHoist = true;
    int lastTime = 20260131;
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_REMIND_QUIET),
                        [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); });
        RunUpgradeReminder(nullptr, 20260228, &lastTime, home.actions);  // 97
        EXPECT_FALSE(run.Ran());
    }
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_REMIND_QUIET),
                        [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); });
        RunUpgradeReminder(nullptr, 20260301, &lastTime, home.actions);  // 170, plain Cancel
        EXPECT_TRUE(run.Ran());
        // Declining without the box leaves the stored date alone, so the next call with the same
        // date asks again, as the following block shows.
        EXPECT_EQ(lastTime, 20260131);
    }
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_REMIND_QUIET), [](HWND h) {
            ::CheckDlgButton(h, IDC_REMIND_QUIET, BST_CHECKED);
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        RunUpgradeReminder(nullptr, 20260301, &lastTime, home.actions);
        // With the box ticked, declining stores the current date, which puts the next reminder off
        // until the difference has grown again.
        EXPECT_EQ(lastTime, 20260301);
        EXPECT_EQ(home.actions.upgrades, 0);
    }
    lastTime = 20250101;
    {
        ModalScript run(ModalScript::DialogWithControl(IDC_REMIND_QUIET),
                        [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDOK, 0); });
        RunUpgradeReminder(nullptr, 20260301, &lastTime, home.actions);
    }
    // Accepting stores the date too, without the box, and runs the upgrade command once.
    EXPECT_EQ(lastTime, 20260301);
    EXPECT_EQ(home.actions.upgrades, 1);
    // Zero means that no date was ever stored. The difference would be huge, but the reminder
    // stays silent instead of treating it as overdue.
    lastTime = 0;
    ModalScript never(ModalScript::DialogWithControl(IDC_REMIND_QUIET),
                      [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); });
    RunUpgradeReminder(nullptr, 20260301, &lastTime, home.actions);
    EXPECT_FALSE(never.Ran());
}

TEST(TradeChooser, ListsProgramsWithTheRememberedRowAndReturnsTheChosenOne)
{
    App();
    // The last argument is the zero-based row to select at the start, here the second program.
    CSelWtDlg dlg(nullptr, {{"C:\\wt\\main.exe", "主委托程序"}, {"C:\\wt\\second.exe", "第二委托"}}, 1);
    int rows = 0, selected = -1;
    std::string second;
    ModalScript run(ModalScript::DialogWithControl(IDC_SEL_WT_LIST), [&](HWND h) {
        HWND list = ::GetDlgItem(h, IDC_SEL_WT_LIST);
        rows = ListView_GetItemCount(list);
        selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
        char text[128] = "";
        // Column 1 holds the program's name, which is compared below with the second entry given
        // to the dialog.
        ListView_GetItemText(list, 1, 1, text, sizeof text);
        second = text;
        CaptureWindow(h, "trade_chooser");
        // One row is selected and the other deselected explicitly, so that exactly one is selected
        // when OK reads the list, whether or not the list allows several.
        ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(list, 1, 0, LVIS_SELECTED);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(second, "第二委托");
    // The result is the position in the list that was passed in, not the path or the name.
    EXPECT_EQ(dlg.choice, 0);
}

namespace {

// The quote host and stock table as the refresh dialog sees them: stock i has code "6%05d" unless it
// is in the missing list; answers are made by the test.
struct FakeRefreshHost : IRefreshHost {
    // A false result means the stock is not in the table, and the key is then left untouched.
    // Otherwise the key is cleared before it is filled; index 7 gives the code 600007.
    bool StockKey(int index, QuoteKey* key) override
    {
        for (int m : missing)
            if (m == index) return false;
        std::memset(key, 0, sizeof *key);
        key->market = 1;
        std::snprintf(key->code, sizeof key->code, "6%05d", index);
        return true;
    }
    // Keeps only how many keys came and the tag. The tag is what Answer later uses to make a reply
    // that fits this request.
    void RequestPageQuotes(const RequestTag& tag, const QuoteKey*, int count) override
    {
        keyCounts.push_back(count);
        tags.push_back(tag);
    }
    void RequestSortedPage(const RequestTag& tag, int category, int, int first, int rows, int) override
    {
        tags.push_back(tag);
        sorted.push_back({category, first, rows});
    }
    bool ExtMarketOnline() override { return extOnline; }
    void RequestExtSortedPage(const RequestTag& tag, int market, int, int first, int rows, int) override
    {
        tags.push_back(tag);
        extSorted.push_back({market, first, rows});
    }
    void ParsePageQuotes(const HostAnswer&) override { ++parsed; }
    // Writes no more than the caller's maximum, whatever answerRows says. The values start at
    // 1000, so they differ both from a slot number and from the -7 with which the tests mark
    // untouched slots.
    int ParseSortedPage(const HostAnswer&, uint16_t* indexes, int maximum) override
    {
        const int n = std::min(answerRows, maximum);
        for (int i = 0; i < n; ++i) indexes[i] = static_cast<uint16_t>(1000 + i);
        return n;
    }
    // The extended table lacks the instrument of entry 2.
    int ParseExtSortedPage(const HostAnswer&, uint16_t* indexes, int maximum) override
    {
        const int n = std::min(answerRows, maximum);
        // 0xFFFF stands for an instrument the table does not have; the other values start at
        // 10000, which tells them from the quote host's.
        for (int i = 0; i < n; ++i) indexes[i] = i == 2 ? 0xFFFF : static_cast<uint16_t>(10000 + i);
        return n;
    }
    // Answers the last request as the quote host (kind 0) or the extended-market host (1) would.
    void Answer(HWND dialog, int kind = 0)
    {
        ReplyHeader& h = kind == 1 ? extHeader : header;
        // The id and type come from the newest request, so at least one request must have been
        // made before this is called.
        h.requestId = tags.back().requestId;
        h.answerType = tags.back().answerType;
        Deliver(dialog, kind);
    }
    // The kind's header as an answer without a body.
    void Deliver(HWND dialog, int kind = 0)
    {
        // The answer lives on the stack. That is enough because SendMessage returns only after the
        // dialog has handled it; a posted message would find it gone.
        HostAnswer answer;
        answer.kind = kind;
        answer.header = kind == 1 ? extHeader : header;
        ::SendMessageA(dialog, UM_SERVER_ANSWER, static_cast<WPARAM>(kind), AnswerParam(answer));
    }

    std::vector<int> missing;
    std::vector<int> keyCounts;
    // All three kinds of request add to this one list, so its last entry is the newest request
    // whichever host it went to.
    std::vector<RequestTag> tags;
    std::vector<std::vector<int>> sorted;
    std::vector<std::vector<int>> extSorted;
    bool extOnline = false;
    ReplyHeader header = {};
    ReplyHeader extHeader = {};
    int parsed = 0;
    int answerRows = 80;
    // Each fake host has its own sinks, so the count of takers starts at zero in each test.
    CAnswerSinks answers;
};

}  // namespace

// With stock 5 missing, the first request covers entries 0 to 80 to collect its 80 keys, the
// second 81 to 160, and the third the last 39. The dialog then closes by itself.
TEST(RefreshDialog, ListOfTwoHundredGoesOutInEightiesWithProgress)
{
    App();
    FakeRefreshHost host;
    host.missing = {5};
    CRefreshDlg dlg(nullptr, host, host.answers);
    dlg.mode = 0;
    dlg.count = 200;
    for (int i = 0; i < 200; ++i) dlg.stocks[i] = static_cast<int16_t>(i);
    std::vector<std::string> texts;
    std::vector<int> positions;
    std::string caption;
    ModalScript run(ModalScript::DialogWithControl(IDC_REFRESH_PROGRESS), [&](HWND h) {
        caption = WindowTextOf(h);
        EXPECT_EQ(host.answers.Count(WID_REFRESH_DIALOG), 1);
        // Each answer makes the dialog send its next request before the call returns, so the next
        // pass finds a new tag to answer.
        for (int answer = 0; answer < 3; ++answer) {
            host.Answer(h);
            texts.push_back(ItemText(h, IDC_REFRESH_TEXT));
            positions.push_back(dlg.Progress().GetPosition());
            if (answer == 0) {
                PumpFor(200);
                CaptureWindow(h, "refresh_progress");
            }
        }
        // An answer to an earlier request is ignored.
        host.header.requestId = static_cast<uint16_t>(host.tags.front().requestId);
        host.Deliver(h);
    });
    // No button was pressed: IDCANCEL is also the result when a refresh has run to its end.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(host.answers.Count(WID_REFRESH_DIALOG), 0);
    EXPECT_EQ(caption, "刷新数据");
    // A missing stock still counts as an entry but takes no key: the first request reaches one further.
    EXPECT_EQ(host.keyCounts, (std::vector<int>{80, 80, 39}));
    // The percentage is rounded down: 81 of 200 is 40.5 and shows as 40, and 161 of 200 is 80.5
    // and shows as 80.
    EXPECT_EQ(texts, (std::vector<std::string>{"正在刷新当前行情...[40%]", "正在刷新当前行情...[80%]",
                                               "正在刷新当前行情...[100%]"}));
    // The bar counts entries, the missing one included, which is why it stands at 81 after 80
    // keys.
    EXPECT_EQ(positions, (std::vector<int>{81, 161, 200}));
    // Three answers were parsed although four were delivered: the last carried the first request's
    // id.
    EXPECT_EQ(host.parsed, 3);
    for (const RequestTag& tag : host.tags) {
        // The window id is carried inside the request id, and the answer is routed back by it.
        EXPECT_EQ(GetRequestWindowId(tag.requestId), 13);
        EXPECT_EQ(tag.answerType, 134);
    }
    // The numbering continues in the next dialog.
    EXPECT_EQ(RefreshRequestCounter(), host.tags.back().requestId);
}

// In the client the frame hands every answer to the sinks of its window id: the dialog's window takes
// its own from there, and leaves nothing registered behind when it closes.
TEST(RefreshDialog, TakesTheAnswersOfItsWindowIdFromTheSinksWhileItsWindowLives)
{
    App();
    FakeRefreshHost host;
    CRefreshDlg dlg(nullptr, host, host.answers);
    dlg.count = 3;
    for (int16_t i = 0; i < 3; ++i) dlg.stocks[i] = i;
    // Making the dialog object registers nothing; the entry appears only once the window exists.
    EXPECT_EQ(host.answers.Count(WID_REFRESH_DIALOG), 0);
    int whileOpen = 0, takers = 0;
    ModalScript run(ModalScript::DialogWithControl(IDC_REFRESH_PROGRESS), [&](HWND) {
        whileOpen = host.answers.Count(WID_REFRESH_DIALOG);
        HostAnswer answer;
        answer.kind = kQuoteHost;
        answer.header.requestId = host.tags.back().requestId;
        answer.header.answerType = host.tags.back().answerType;
        // Goes through the sinks instead of straight to the window, and returns how many takers
        // accepted the answer.
        takers = host.answers.Deliver(answer);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(run.Ran());
    EXPECT_EQ(whileOpen, 1);
    EXPECT_EQ(takers, 1);
    EXPECT_EQ(host.parsed, 1);
    EXPECT_EQ(host.answers.Count(WID_REFRESH_DIALOG), 0);
}

// Neither mode nor count is set, so the dialog runs with its defaults: a list refresh of no
// stocks. It still sends a request with zero keys, because the answer to it is what closes the
// dialog.
TEST(RefreshDialog, EmptyListSendsOneRequestAndItsAnswerCloses)
{
    App();
    FakeRefreshHost host;
    CRefreshDlg dlg(nullptr, host, host.answers);
    ModalScript run(ModalScript::DialogWithControl(IDC_REFRESH_PROGRESS), [&](HWND h) { host.Answer(h); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(run.Ran());
    EXPECT_EQ(host.keyCounts, (std::vector<int>{0}));
}

// Ten rows starting at row 95 of 100 wrap round: the first five land in slots 95 to 99 and the
// next five in slots 0 to 4. A second pass with three rows shows that slots without an entry keep
// their old value.
TEST(RefreshDialog, SortedPageWrapsRowsKeepsUntouchedSlotsAndDeliversTheKey)
{
    App();
    // Stands in for the list's window. It is never shown and serves only to receive the key
    // message that the dialog passes on.
    HWND owner = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    for (int answerRows : {10, 3}) {
        FakeRefreshHost host;
        host.answerRows = answerRows;
        RefreshListContext context = {};
        context.request.valid = 1;
        context.request.category = 6;
        context.request.columnId = 14;
        context.request.firstRow = 95;
        context.request.rowCount = 100;
        context.request.fetchRows = 10;
        context.owner = owner;
        // The mark for an untouched slot; the fake host gives no such value.
        for (int16_t& row : context.rows) row = -7;
        CRefreshDlg dlg(nullptr, host, host.answers);
        dlg.mode = 1;
        dlg.context = &context;
        dlg.count = 10;
        // The key-up goes through the dialog's own loop (its key capture); the answer comes later.
        static FakeRefreshHost* answering;
        // These are static because the timer procedure is a plain function pointer, which a lambda
        // with captures cannot become. The host pointer has to be set again on each pass, as each
        // pass has a new host.
        static HWND dialog;
        static std::string text;
        answering = &host;
        // The script returns after posting the key and setting the timer, so the dialog's own
        // message loop runs in between and meets the key before the answer arrives.
        ModalScript run(ModalScript::DialogWithControl(IDC_REFRESH_PROGRESS), [&](HWND h) {
            dialog = h;
            ::PostMessageA(h, WM_KEYUP, VK_NEXT, 0x1);
            ::SetTimer(nullptr, 0, 150, [](HWND, UINT, UINT_PTR id, DWORD) {
                ::KillTimer(nullptr, id);
                answering->Answer(dialog);
                text = ItemText(dialog, IDC_REFRESH_TEXT);
            });
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // A sorted page is a single request without steps, so the text still shows 0% when its
        // answer has been handled.
        EXPECT_EQ(text, "正在刷新当前行情...[0%]");
        ASSERT_EQ(host.sorted.size(), 1u);
        EXPECT_EQ(host.sorted[0], (std::vector<int>{6, 95, 10}));
        std::vector<int> written;
        for (int slot = 0; slot < 100; ++slot)
            if (context.rows[slot] != -7) written.push_back(slot);
        if (answerRows == 10) {
            EXPECT_EQ(written, (std::vector<int>{0, 1, 2, 3, 4, 95, 96, 97, 98, 99}));
            // The sixth entry, 1005, belongs to row 95 + 5 = 100, which wraps to slot 0.
            EXPECT_EQ(context.rows[0], 1005);
            EXPECT_EQ(context.rows[95], 1000);
        } else {
            EXPECT_EQ(written, (std::vector<int>{95, 96, 97}));  // a short answer fills only its rows
        }
        MSG key = {};
        // The message is removed as well as checked; otherwise the second pass could find the key
        // left over from the first.
        EXPECT_TRUE(::PeekMessageA(&key, owner, WM_KEYUP, WM_KEYUP, PM_REMOVE));
        EXPECT_EQ(key.wParam, static_cast<WPARAM>(VK_NEXT));
    }
    ::DestroyWindow(owner);
}

TEST(RefreshDialog, AnExtendedMarketPageComesFromItsOwnHost)
{
    App();
    FakeRefreshHost host;
    host.extOnline = true;
    // Fewer than the 100 rows asked for, so the last 20 slots of the request have to stay as they
    // were.
    host.answerRows = 80;
    RefreshListContext context = {};
    context.request.valid = 1;
    context.request.category = 60;  // an extended market
    context.request.columnId = 14;
    context.request.firstRow = 0;
    context.request.rowCount = 200;
    context.request.fetchRows = 100;
    for (int16_t& row : context.rows) row = -7;
    CRefreshDlg dlg(nullptr, host, host.answers);
    dlg.mode = 1;
    dlg.context = &context;
    dlg.count = 100;
    bool openAfterQuoteAnswer = false;
    ModalScript run(ModalScript::DialogWithControl(IDC_REFRESH_PROGRESS), [&](HWND h) {
        // Id and type match the open request here; the kind of host alone tells this answer apart,
        // and the dialog has to stay open and wait on.
        host.Answer(h, 0);  // the quote host's answer with the same id is not this dialog's
        PumpFor(100);
        openAfterQuoteAnswer = ::IsWindow(h) && ::IsWindowVisible(h);
        host.Answer(h, 1);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterQuoteAnswer);
    // Category 60 goes to the extended host alone, with no request to the quote host beside it.
    EXPECT_TRUE(host.sorted.empty());
    ASSERT_EQ(host.extSorted.size(), 1u);
    EXPECT_EQ(host.extSorted[0], (std::vector<int>{60, 0, 100}));  // the row count is the caller's
    EXPECT_EQ(context.rows[0], 10000);
    EXPECT_EQ(context.rows[1], 10001);
    EXPECT_EQ(context.rows[2], -7);  // the table lacks it: the slot stays as it was
    EXPECT_EQ(context.rows[79], 10079);
    EXPECT_EQ(context.rows[80], -7);  // one answer carries 80 entries at most
}

// The cases in order: a context marked invalid, a category that neither host serves, an extended
// market while its host is offline, a list without rows, and no context at all.
TEST(RefreshDialog, ContextsNoHostAnswersAreRefusedBeforeTheDialogShows)
{
    App();
    RefreshListContext context = {};
    context.request.valid = 1;
    context.request.rowCount = 100;
    context.request.fetchRows = 10;
    struct Case {
        int valid, category, rowCount;
        bool nullContext;
    } cases[] = {{0, 6, 100, false}, {1, 100, 100, false}, {1, 60, 100, false}, {1, 6, 0, false}, {1, 6, 100, true}};
    for (const Case& c : cases) {
        context.request.valid = c.valid;
        context.request.category = c.category;
        context.request.rowCount = c.rowCount;
        // A new host for each case, with the extended market offline by default; the third case
        // depends on that.
        FakeRefreshHost host;
        CRefreshDlg dlg(nullptr, host, host.answers);
        dlg.mode = 1;
        dlg.context = c.nullContext ? nullptr : &context;
        ModalScript run(ModalScript::DialogWithControl(IDC_REFRESH_PROGRESS),
                        [](HWND h) { ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0); });
        // The call returns at once with IDCANCEL. The script would close a dialog that did open,
        // so a failure here does not hang.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(run.Ran()) << c.category;
        EXPECT_TRUE(host.tags.empty());
    }
}

// The time field stays empty until the first tick, which counts down before it writes: 2 seconds
// first show as 00:01. At zero the dialog closes itself with IDOK.
TEST(WaitDialog, CountsDownAndClosesItself)
{
    App();
    CWaitDlg dlg(nullptr);
    dlg.message = "行情连接被断开!\n原因:主站正在初始化今天数据,\n系统会过几分钟后自动重新进入,请稍等!";
    dlg.seconds = 2;
    std::string before, first, title;
    ModalScript run(ModalScript::DialogWithControl(IDC_WAIT_TIME), [&](HWND h) {
        before = ItemText(h, IDC_WAIT_TIME);
        title = WindowTextOf(h);
        // The limit leaves room for a first tick that comes after about a second.
        PumpUntil([&] { return !ItemText(h, IDC_WAIT_TIME).empty(); }, 3000);
        first = ItemText(h, IDC_WAIT_TIME);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(before, "");
    EXPECT_EQ(title, "请等待...");
    EXPECT_EQ(first, "00:01");
    // The countdown runs in the public field itself, so the caller finds the remaining time there.
    EXPECT_EQ(dlg.seconds, 0);

    CWaitDlg longer(nullptr);
    longer.seconds = 300;
    ModalScript run2(ModalScript::DialogWithControl(IDC_WAIT_TIME), [&](HWND h) {
        PumpUntil([&] { return !ItemText(h, IDC_WAIT_TIME).empty(); }, 3000);
        first = ItemText(h, IDC_WAIT_TIME);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(longer.DoModal(), IDOK);
    // After one tick 299 seconds remain, which is 4 times 60 plus 59.
    EXPECT_EQ(first, "04:59");
}

// The stored position 7 lies past the five tips and leads to the first one, not to 7 modulo 5. The
// dialog writes the position and the start setting back to the caller's variables.
TEST(TipDialog, WrapsPastTheEndStepsAndStoresTheBox)
{
    App();
    const std::string folder = ScratchFolder("tips", "five");
    WriteText(folder + "Tips.dat", "按F10看个股资料。\n按F5在分时图和K线图之间切换。\n第三帖\n第四帖\n第五帖\n");
    bool startTips = true;
    int position = 7;
    std::vector<std::string> shown;
    bool previousEnabled = false;
    CTipDlg dlg(nullptr, folder + "Tips.dat", startTips, position);
    ModalScript run(ModalScript::DialogWithControl(IDC_TIP_TEXT), [&](HWND h) {
        shown.push_back(ItemText(h, IDC_TIP_TEXT));
        CaptureWindow(h, "tip_of_the_day");
        ::SendMessageA(h, WM_COMMAND, IDC_TIP_NEXT, 0);
        shown.push_back(ItemText(h, IDC_TIP_TEXT));
        ::SendMessageA(h, WM_COMMAND, IDC_TIP_PREVIOUS, 0);
        ::SendMessageA(h, WM_COMMAND, IDC_TIP_PREVIOUS, 0);
        // One step back from the second tip reaches the first, and the further step leaves it
        // showing; the Previous button stays enabled there all the same.
        shown.push_back(ItemText(h, IDC_TIP_TEXT));
        previousEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TIP_PREVIOUS)) != 0;
        ::CheckDlgButton(h, IDC_TIP_SHOW_AT_START, BST_UNCHECKED);
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Each tip is shown with an empty line above it and indented by three blanks.
    EXPECT_EQ(shown, (std::vector<std::string>{"\n   按F10看个股资料。", "\n   按F5在分时图和K线图之间切换。",
                                               "\n   按F10看个股资料。"}));
    EXPECT_TRUE(previousEnabled);
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(startTips);
}

// A missing file gives a message and disables Next, while an existing file without tips gives a
// different text.
TEST(TipDialog, MissingAndEmptyFiles)
{
    App();
    bool startTips = true;
    int position = 3;
    std::string text;
    bool nextEnabled = true;
    {
        CTipDlg dlg(nullptr, ScratchFolder("tips", "none") + "Tips.dat", startTips, position);
        ModalScript run(ModalScript::DialogWithControl(IDC_TIP_TEXT), [&](HWND h) {
            text = ItemText(h, IDC_TIP_TEXT);
            nextEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TIP_NEXT)) != 0;
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(text, "每日一帖文件Tips.dat不存在!");
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(startTips);  // Cancel keeps the setting

    const std::string folder = ScratchFolder("tips", "empty");
    WriteText(folder + "Tips.dat", "");
    CTipDlg dlg(nullptr, folder + "Tips.dat", startTips, position);
    ModalScript run(ModalScript::DialogWithControl(IDC_TIP_TEXT), [&](HWND h) {
        text = ItemText(h, IDC_TIP_TEXT);
        ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    dlg.DoModal();
    EXPECT_EQ(text, "\n   Tips文件中没有内容。");
    // The position is written back on Cancel too, unlike the start setting: it began at 3 and ends
    // at 0.
    EXPECT_EQ(position, 0);
}

TEST(ConnectInfoDialog, LinesDayRangeAndTheNoticeKey)
{
    App();
    const std::string market = ScratchFolder("status", "market");
    ::CreateDirectoryA((market + "SH").c_str(), nullptr);
    ::CreateDirectoryA((market + "SH\\lday").c_str(), nullptr);
    // Each record is eight 32-bit integers, 32 bytes in all. Only the date in the first is given;
    // the rest are zero.
    int32_t records[3][8] = {{20260105}, {20260106}, {20261211}};
    WriteBytes(market + "SH\\lday\\SH000001.day", records, sizeof records);
    // The span counts calendar days between the first and last record, not records: 5 January is
    // day 5 of 2026 and 11 December day 345, which gives 340.
    EXPECT_EQ(GetLocalDayDataSpan(market), 340);
    int first = 0;
    // Only the SH folder was filled, so the same code in market 0 has no data, and both the result
    // and the first date are 0.
    EXPECT_EQ(GetLocalDayDataRange(market, 0, "000001", &first), 0);
    EXPECT_EQ(first, 0);

    ConnectInfo info;
    info.title = "岚峪晟证券分析交易系统";
    info.quoteOnline = true;
    info.quoteHost = "深圳主站";
    info.quotePort = 7709;
    info.marketFolder = market;
    info.urgentNotice = true;
    // The notice key is derived from this count: 4 gives the key 74 that is expected once the
    // notice button is pressed.
    info.infoMenuCount = 4;
    std::vector<std::string> lines, linesWithDS;
    bool noticeShown = false;
    {
        CConnectInfoDlg dlg(nullptr, info);
        ModalScript run(ModalScript::DialogWithControl(IDC_CONNECT_INFO_NOTICE), [&](HWND h) {
            // Taken from the dialog object while its window is open, since the lines are drawn and
            // not held in controls that could be read.
            lines = dlg.Lines();
            noticeShown = ::IsWindowVisible(::GetDlgItem(h, IDC_CONNECT_INFO_NOTICE)) != 0;
            PumpFor(200);
            CaptureWindow(h, "connect_info");
            ::SendMessageA(h, WM_COMMAND, IDC_CONNECT_INFO_NOTICE, 0);
        });
        // The notice button ends the dialog with IDOK, so a caller can tell it from closing by a
        // key, which gives IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.noticeKey, "74");
    }
    EXPECT_TRUE(noticeShown);
    EXPECT_EQ(lines, (std::vector<std::string>{"行情系统:连接深圳主站[7709]", "资讯系统:没有连接主站",
                                               "本地完整日线数据:20260105-20261211"}));
    // Adds the third market's line between the information line and the day-data line, while the
    // notice button goes away with the urgent notice.
    info.hasDS = true;
    info.urgentNotice = false;
    CConnectInfoDlg withDS(nullptr, info);
    ModalScript run(ModalScript::DialogWithControl(IDC_CONNECT_INFO_NOTICE), [&](HWND h) {
        linesWithDS = withDS.Lines();
        noticeShown = ::IsWindowVisible(::GetDlgItem(h, IDC_CONNECT_INFO_NOTICE)) != 0;
        ::PostMessageA(h, WM_KEYDOWN, 'A', 0);  // any key closes it
    });
    EXPECT_EQ(withDS.DoModal(), IDCANCEL);
    EXPECT_FALSE(noticeShown);
    ASSERT_EQ(linesWithDS.size(), 4u);  // the day-data line moves from y = 80 to y = 100
    EXPECT_EQ(linesWithDS[2], "三方市场:没有连接主站");
    EXPECT_EQ(InfoItemKey(4), "74");
    // A one-digit number follows a 7 directly, as in 74; a two-digit one gets a dot in front as
    // well.
    EXPECT_EQ(InfoItemKey(12), ".712");
}

// A notice counts as a page only if its text, blanks around it aside, starts with the address in
// all small or all capital letters. Mixed case, or an address inside a sentence, stays plain text.
TEST(NoticeDialog, AddressesBecomePagesOnlyInTwoSpellingsAndTheEndDateIsShown)
{
    App();
    // Set before a notice dialog is made, so the browser each one holds starts out with this
    // default.
    CWebBrowser2::SetDefaultBackEnd(CWebBrowser2::backEndFallback);
    struct Case {
        const char* text;
        int webMode;
    } cases[] = {{"   http://notice.example/today.html  ", 1},
                 {"HTTP://NOTICE.EXAMPLE/", 1},
                 {"Http://notice.example/", 0},
                 {"今日停牌公告,详见 http://notice.example/ 。", 0}};
    for (const Case& c : cases) {
        CNoticeDlg dlg(nullptr);
        dlg.text = c.text;
        dlg.title = "系统";
        dlg.endDate = 20261231;
        std::string caption, end, shownText;
        bool editVisible = false;
        ModalScript run(ModalScript::DialogWithControl(IDC_NOTICE_END), [&](HWND h) {
            PumpFor(100);
            caption = WindowTextOf(h);
            end = ItemText(h, IDC_NOTICE_END);
            shownText = ItemText(h, IDC_NOTICE_TEXT);
            editVisible = ::IsWindowVisible(::GetDlgItem(h, IDC_NOTICE_TEXT)) != 0;
            // Only the last case contains this word, so one picture is taken of the plain-text
            // form.
            if (c.webMode == 0 && std::strstr(c.text, "停牌")) CaptureWindow(h, "notice_text");
            ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        dlg.DoModal();
        EXPECT_EQ(dlg.webMode, c.webMode) << c.text;
        EXPECT_EQ(editVisible, c.webMode == 0) << c.text;
        EXPECT_EQ(caption, "系统通告");
        // The date number is split into year, month and day for the sentence: 20261231 gives 2026,
        // 12 and 31.
        EXPECT_EQ(end, "此通告在2026年12月31日以后不再提示");
        // The edit control holds the text in page mode too, where it is merely hidden.
        EXPECT_EQ(shownText, dlg.text);
        if (c.webMode) {
            // Compared with the dialog's own text after it has run, not with the case's text,
            // which may have blanks around the address.
            EXPECT_EQ(std::string(dlg.Browser().GetLocationURL()), dlg.text);
        }
    }
}
