// The main frame's windows-free rules: data from other programs, the boss key, the self-selected lines,
// the information marks' window, the auto-hide toolbar, the menu-bar strip, what a vital button may start,
// the server-alert store and the station keep-alive thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/logic/frame_rules.h"
#include "app/frame/logic/session_keepalive.h"

namespace {

// The buffer has exactly the given size: longer text is cut and shorter text is padded with zeros.
// Cut text has no terminator, so a parser that relies on one would read past the end.
std::vector<char> CopyData(size_t size, const char* text)
{
    std::vector<char> data(size, '\0');
    std::memcpy(data.data(), text, std::min(size, std::strlen(text)));
    return data;
}

}  // namespace

// Being accepted and yielding a code are separate results: a message with the right command but an
// incomplete code returns true with an empty code.
TEST(FrameRules, ChangeCodeDataIsReadOnlyWithinWhatCame)
{
    // The command stands at offset 7, the market digit at 35 and the six digits of the code at 36
    // to 41. A whole code therefore needs 42 bytes; with 41 only "60083" has come, and the code
    // stays empty.
    const char* message = "XXXXXXXCommand=ChangeCode&CodeList=1600839&more";
    struct Case {
        size_t size;
        const char* text;
        bool accepted;
        const char* code;
    };
    const Case cases[] = {
        {40, message, false, ""},  // 40 bytes or less: not ours
        {41, message, true, ""},   // ours, but the code is cut off
        {49, message, true, "600839"},
        {98, message, true, "600839"},
        {200, message, true, "600839"},
        {200, "XXXXXXXCommand=ChangeCodf&CodeList=1600839", false, ""},
        {200, "XXXXXXCommand=ChangeCode&CodeList=1600839", false, ""},  // one byte early
        {98, "XXXXXXXCommand=ChangeCode&CodeList=16008", true, ""},     // code shorter than six
        {200, "XXXXXXXCommand=ChangeCode&CodeList=1600839", true, "600839"},
    };
    for (const Case& c : cases) {
        const std::vector<char> data = CopyData(c.size, c.text);
        // The old text must be gone even after a refusal, so the parser has to clear the output
        // itself.
        std::string code = "stale";
        EXPECT_EQ(ParseChangeCodeData(data.data(), data.size(), &code), c.accepted) << c.size << " " << c.text;
        EXPECT_EQ(code, c.code) << c.size << " " << c.text;
    }
    // Only the first 98 bytes are looked at: a code list further on is not read.
    std::string longData(120, 'x');
    std::memcpy(&longData[7], "Command=ChangeCode", 18);
    // The list starts at byte 95, so only "Cod" falls within the first 98 bytes. The command at 7
    // to 24 is still seen, which is why the data is accepted without a code.
    std::memcpy(&longData[95], "CodeList=1600839", 16);
    std::string code;
    EXPECT_TRUE(ParseChangeCodeData(longData.data(), longData.size(), &code));
    EXPECT_EQ(code, "");
    EXPECT_FALSE(ParseChangeCodeData(nullptr, 200, &code));
}

// The leading digit gives the market, 6 for 0 and 7 for 1, and the six digits after it are the
// code with its zeros kept: 6000001 is market 0, code 000001. The two results are independent, so
// a caller has to look at both: 5600000 has a valid code but market -1, while 600001 has market 0
// but too few digits for a code.
TEST(FrameRules, TraderStockNumbersGiveMarketAndCode)
{
    struct Case {
        uint64_t value;
        int market;
        const char* code;
        bool valid;
    };
    const Case cases[] = {
        {6000001, 0, "000001", true}, {7600000, 1, "600000", true}, {5600000, -1, "600000", true},
        {600001, 0, "", false},       {76000001, 1, "", false},     {0, -1, "", false},
    };
    for (const Case& c : cases) {
        const TraderStock s = ParseTraderStock(c.value);
        EXPECT_EQ(s.market, c.market) << c.value;
        EXPECT_EQ(s.code, c.code) << c.value;
        EXPECT_EQ(s.codeValid, c.valid) << c.value;
    }
}

// The setting has Shift in bit 0 and Alt in bit 2, while RegisterHotKey wants them the other way
// round; Ctrl is 2 in both. That is why 1 becomes 4 and 4 becomes 1, while 5 and 7 stay as they
// are.
TEST(FrameRules, BossKeyModifiersAndOneSecondGate)
{
    EXPECT_EQ(HotKeyModifiers(0), 0u);
    EXPECT_EQ(HotKeyModifiers(1), 4u);  // Shift
    EXPECT_EQ(HotKeyModifiers(2), 2u);  // Ctrl
    EXPECT_EQ(HotKeyModifiers(4), 1u);  // Alt
    EXPECT_EQ(HotKeyModifiers(7), 7u);
    EXPECT_EQ(HotKeyModifiers(5), 5u);

    // The gate remembers the second of the last accepted press. The press refused at 101 does not
    // use up that second, so another at 101 is accepted once the question is closed.
    BossKeyGate gate;
    EXPECT_TRUE(gate.Accept(100, false));
    EXPECT_FALSE(gate.Accept(100, false));  // the same second
    EXPECT_FALSE(gate.Accept(101, true));   // the question is open
    EXPECT_TRUE(gate.Accept(101, false));
    EXPECT_TRUE(gate.Accept(105, false));
}

// Without a # the first digit is the market and the rest is the code; with one, the number before
// it is the market, as in 27#00700. Blanks and a carriage return around the line are dropped, and
// a market without a code is refused.
TEST(FrameRules, SelfSelectLines)
{
    struct Case {
        const char* line;
        bool ok;
        int market;
        const char* code;
    };
    const Case cases[] = {
        {"1600839", true, 1, "600839"},  {"  0000001 \r", true, 0, "000001"},
        {"27#00700", true, 27, "00700"}, {"", false, 0, ""},
        {"   ", false, 0, ""},           {"#600000", false, 0, ""},
        {"x600000", false, 0, ""},       {"1", false, 0, ""},
        {"12345#1", false, 0, ""},
    };
    for (const Case& c : cases) {
        int market = -9;
        std::string code;
        EXPECT_EQ(ParseSelfSelectLine(c.line, &market, &code), c.ok) << c.line;
        // The outputs are compared only for accepted lines; what a refused line leaves in them is
        // not laid down here.
        if (c.ok) {
            EXPECT_EQ(market, c.market) << c.line;
            EXPECT_EQ(code, c.code) << c.line;
        }
    }
}

// Cursor and step belong to the caller and carry the position from call to call. With 200 marks
// the first round takes 0, 80 and 160, the last with the 40 that remain. The next call starts
// again at 0 and lowers the step to 20, while a slice still holds up to 80, so from then on
// neighbouring slices overlap by 60.
TEST(FrameRules, InfoMarksMoveEightyThenTwentyAtATime)
{
    int cursor = 0, step = 80;
    std::vector<std::pair<int, int>> seen;
    for (int i = 0; i < 6; ++i) {
        const InfoMineSlice s = NextInfoMineSlice(&cursor, &step, 200);
        seen.emplace_back(s.first, s.count);
    }
    const std::vector<std::pair<int, int>> expected = {{0, 80}, {80, 80}, {160, 40}, {0, 80}, {20, 80}, {40, 80}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(step, 20);
    // Both are put back to their start values, so the empty slice follows from the total of 0
    // alone.
    cursor = 0;
    step = 80;
    const InfoMineSlice none = NextInfoMineSlice(&cursor, &step, 0);
    EXPECT_EQ(none.count, 0);
}

// The three docks differ only in their boxes, so the side has to be worked out from the dock and
// the client area. Most cases come in pairs one pixel apart, which pins each edge exactly.
TEST(FrameRules, AutoHideToolbarFollowsTheCursor)
{
    const FrameBox client = {0, 0, 1000, 700};
    const FrameBox top = {0, 0, 1000, 28};
    const FrameBox left = {0, 0, 30, 700};
    const FrameBox right = {970, 0, 1000, 700};
    struct Case {
        FrameBox dock;
        int x, y;
        bool shown;
        AutoHideAction action;
    };
    // For the top bar, which ends at 28, the cursor must be below 28 to hide it, and a hidden bar
    // comes back at 12 but not at 11. The side bars mirror each other: the left one, ending at 30,
    // hides from 35 and shows up to 36; the right one, starting at 970, hides at 965 and shows
    // down to 964.
    const Case cases[] = {
        {top, 500, 29, true, AUTOHIDE_HIDE},      {top, 500, 28, true, AUTOHIDE_NOTHING},
        {top, 500, 12, false, AUTOHIDE_SHOW},     {top, 500, 11, false, AUTOHIDE_NOTHING},
        {top, 500, 29, false, AUTOHIDE_NOTHING},  {left, 35, 300, true, AUTOHIDE_HIDE},
        {left, 34, 300, true, AUTOHIDE_NOTHING},  {left, 36, 300, false, AUTOHIDE_SHOW},
        {left, 37, 300, false, AUTOHIDE_NOTHING}, {right, 965, 300, true, AUTOHIDE_HIDE},
        {right, 964, 300, false, AUTOHIDE_SHOW},  {right, 963, 300, false, AUTOHIDE_NOTHING},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutoHideToolbar(c.dock, client, c.x, c.y, c.shown), c.action)
            << c.dock.left << "," << c.dock.right << " at " << c.x << "," << c.y << " shown " << c.shown;
}

// The strip runs from 3 pixels right of the last menu item to the caption buttons, 55 pixels from
// the window's right edge: 403 to 969 here. It is filled from the right, first the vital buttons,
// then the adverts.
TEST(FrameRules, MenuStripFitsOrIsNotShown)
{
    StripInput in;
    in.windowWidth = 1024;
    in.lastItemRight = 400;
    in.vitalCount = 2;
    in.advertWidths = {50, 40};
    in.titleWidth = 120;
    const StripLayout s = LayoutMenuStrip(in);
    ASSERT_TRUE(s.shown);
    EXPECT_EQ(s.strip.left, 403);
    EXPECT_EQ(s.strip.right, 969);
    ASSERT_EQ(s.vital.size(), 2u);
    // Two vital buttons take 122 pixels, so their part starts at 847. Each is 57 wide in steps of
    // 60: the first covers 849 to 906, the second 909 to 966.
    EXPECT_EQ(s.vital[0].left, 969 - 122 + 2);
    EXPECT_EQ(s.vital[1].right, 969 - 122 + 2 + 60 + 57);
    EXPECT_EQ(s.drag.right, 969 - 122);
    ASSERT_EQ(s.adverts.size(), 2u);
    // The adverts run leftwards from the vital buttons with gaps of 2 pixels, so the first advert
    // in the list is the rightmost.
    EXPECT_EQ(s.adverts[0].right, 969 - 122 - 2);
    EXPECT_EQ(s.adverts[1].right, s.adverts[0].left - 2);
    EXPECT_TRUE(s.titleFits);
    // The three caption buttons start at 969, 986 and 1003, 17 pixels apart.
    EXPECT_EQ(s.caption[0].left, 1024 - 55);
    EXPECT_EQ(s.caption[2].left, 1024 - 21);

    EXPECT_EQ(HitMenuStrip(s, s.vital[1].left + 1, 6).kind, STRIP_VITAL);
    EXPECT_EQ(HitMenuStrip(s, s.vital[1].left + 1, 6).index, 1);
    EXPECT_EQ(HitMenuStrip(s, s.adverts[1].left + 1, 6).kind, STRIP_ADVERT);
    EXPECT_EQ(HitMenuStrip(s, 1024 - 38 + 3, 8).index, 1);
    EXPECT_EQ(HitMenuStrip(s, 1024 - 21 + 3, 8).index, 2);
    // This x lies within the strip, but y 30 is below its row.
    EXPECT_EQ(HitMenuStrip(s, 500, 30).kind, STRIP_NONE);

    // Too little room, or a menu bar below the top: nothing, and the buttons do not react.
    StripInput narrow = in;
    // 966 plus the gap of 3 is 969, the strip's right end, so no width is left. At 965 a single
    // pixel remains, and that is enough for the strip to be shown.
    narrow.lastItemRight = 1024 - 58;
    EXPECT_FALSE(LayoutMenuStrip(narrow).shown);
    narrow.lastItemRight = 1024 - 59;
    EXPECT_TRUE(LayoutMenuStrip(narrow).shown);
    StripInput low = in;
    low.lastItemTop = 16;
    const StripLayout hidden = LayoutMenuStrip(low);
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(HitMenuStrip(hidden, 1024 - 21 + 3, 8).kind, STRIP_NONE);
    // A title that does not fit is left out.
    StripInput crowded = in;
    // The strip is 566 pixels wide, so 600 would not fit even without buttons and adverts.
    crowded.titleWidth = 600;
    EXPECT_FALSE(LayoutMenuStrip(crowded).titleFits);

    // Below a caption the strip lies in the menu bar's row, and so do the places its buttons react;
    // a menu bar wrapped onto a second row leaves no room for it.
    StripInput captioned = in;
    // Both tops must move together: the strip takes its place from the menu's top and is shown
    // only with the last item in that same row. The x positions stay as they were and each y grows
    // by 26.
    captioned.menuTop = 26;
    captioned.lastItemTop = 26;
    const StripLayout below = LayoutMenuStrip(captioned);
    ASSERT_TRUE(below.shown);
    EXPECT_EQ(below.top, 26);
    EXPECT_EQ(below.strip.left, s.strip.left);
    EXPECT_EQ(below.strip.top, 26 + 2);
    EXPECT_EQ(below.strip.bottom, 26 + 21);
    EXPECT_EQ(below.vital[0].top, 26 + 3);
    EXPECT_EQ(below.adverts[1].bottom, 26 + 19);
    EXPECT_EQ(below.caption[2].top, 26 + 5);
    EXPECT_EQ(below.drag.right, s.drag.right);
    EXPECT_EQ(HitMenuStrip(below, below.vital[1].left + 1, 26 + 6).index, 1);
    EXPECT_EQ(HitMenuStrip(below, below.adverts[0].left + 1, 26 + 6).kind, STRIP_ADVERT);
    EXPECT_EQ(HitMenuStrip(below, 1024 - 21 + 3, 26 + 8).index, 2);
    EXPECT_EQ(HitMenuStrip(below, 1024 - 21 + 3, 8).kind, STRIP_NONE);  // the caption above is not the strip
    StripInput wrapped = captioned;
    wrapped.lastItemTop = 26 + 19;
    EXPECT_FALSE(LayoutMenuStrip(wrapped).shown);
}

// Web addresses are recognised in either letter case and give no program. A relative path is
// joined to the home folder. Paths with a drive, a leading slash or steps to a parent folder are
// refused, as are names with a quote or an ampersand and the empty name.
TEST(FrameRules, VitalButtonsStartOnlyProgramsOfTheHomeFolder)
{
    const std::string home = "C:\\zexw\\";
    struct Case {
        const char* file;
        VitalLaunch launch;
        const char* program;
    };
    const Case cases[] = {
        {"http://example.invalid/", VITAL_OPEN_URL, ""},
        {"HTTPS://example.invalid/", VITAL_OPEN_URL, ""},
        {"tools\\calc.exe", VITAL_RUN_PROGRAM, "C:\\zexw\\tools\\calc.exe"},
        {"Pawm Client.exe", VITAL_RUN_PROGRAM, "C:\\zexw\\Pawm Client.exe"},
        {"..\\evil.exe", VITAL_REFUSED, ""},
        {"tools\\..\\..\\evil.exe", VITAL_REFUSED, ""},
        {"C:\\Windows\\system32\\cmd.exe", VITAL_REFUSED, ""},
        {"\\\\server\\share\\x.exe", VITAL_REFUSED, ""},
        {"/x.exe", VITAL_REFUSED, ""},
        {"x.exe\" /c del", VITAL_REFUSED, ""},
        {"x.exe & del", VITAL_REFUSED, ""},
        {"", VITAL_REFUSED, ""},
    };
    for (const Case& c : cases) {
        // A refusal and a web address must both empty the output, so that no earlier program is
        // left in it.
        std::string program = "stale";
        EXPECT_EQ(ClassifyVitalFile(c.file, home, &program), c.launch) << c.file;
        EXPECT_EQ(program, c.program) << c.file;
    }
}

// Unlike the vital buttons, this also takes a full path, provided that it lies in the home folder.
// Letter case does not count in that comparison, and the result carries the home folder's own
// spelling.
TEST(FrameRules, ProgramsBesideTheClientAreOnlyThoseOfTheHomeFolder)
{
    const std::string home = "C:\\Zexw\\岚峪\\";
    struct Case {
        const char* path;
        const char* program;  // "" refused
    };
    // Outer blanks are dropped and slashes become backslashes. The folder with an x added to its
    // name shows that the match must end at a separator. A "." step or a doubled backslash is
    // refused even where it would lead back into the home folder, and so is the folder itself,
    // which names no program.
    const Case cases[] = {
        {"along.exe", "C:\\Zexw\\岚峪\\along.exe"},
        {" tools/along.exe ", "C:\\Zexw\\岚峪\\tools\\along.exe"},
        {"Pawm Client.exe", "C:\\Zexw\\岚峪\\Pawm Client.exe"},
        {"C:\\Zexw\\岚峪\\along.exe", "C:\\Zexw\\岚峪\\along.exe"},
        {"c:\\ZEXW\\岚峪\\tools\\along.exe", "C:\\Zexw\\岚峪\\tools\\along.exe"},
        {"..\\along.exe", ""},
        {"tools\\..\\..\\along.exe", ""},
        {"C:\\Zexw\\岚峪\\..\\along.exe", ""},
        {".\\along.exe", ""},
        {"tools\\\\along.exe", ""},
        {"C:\\Zexw\\along.exe", ""},
        {"C:\\Zexw\\岚峪x\\along.exe", ""},
        {"C:\\Windows\\system32\\cmd.exe", ""},
        {"D:along.exe", ""},
        {"\\\\server\\share\\along.exe", ""},
        {"\\along.exe", ""},
        {"along.exe\" /c del", ""},
        {"along.exe & del", ""},
        {"C:\\Zexw\\岚峪\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string program = "stale";
        // An empty expected program stands for a refusal, so the expected return value is derived
        // from it.
        EXPECT_EQ(ResolveHomeProgram(c.path, home, &program), *c.program != 0) << c.path;
        EXPECT_EQ(program, c.program) << c.path;
    }
}

// Adding takes two steps in a fixed order: BatchRoom makes space for 50 records, by growing or by
// dropping the oldest, and Added then counts those that were written.
TEST(FrameRules, ServerAlertStoreGrowsThenDropsTheOldest)
{
    BoundedAlertStore<int> store;
    int next = 0;
    auto batch = [&](int n) {
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        int* room = store.BatchRoom();
        ASSERT_NE(room, nullptr);
        // Rising numbers as records let At show which ones were dropped.
        for (int i = 0; i < n; ++i) room[i] = next++;
        store.Added(n);
    };
    for (int i = 0; i < 15; ++i) batch(50);
    EXPECT_EQ(store.Count(), 750);
    EXPECT_EQ(store.Capacity(), 800);
    batch(50);  // 750 + 50 reaches 800: doubled first
    EXPECT_EQ(store.Capacity(), 1600);
    EXPECT_EQ(store.Count(), 800);
    EXPECT_EQ(store.At(0), 0);
    // Growth fails: the oldest 50 make room, the newest stay in order.
    store.failGrowth = true;
    // Fifteen batches bring 800 to 1550. The sixteenth would reach 1600, so records 0 to 49 go
    // first and the count is 1550 again, now holding 50 to 1599.
    for (int i = 0; i < 16; ++i) batch(50);
    EXPECT_EQ(store.Capacity(), 1600);
    EXPECT_EQ(store.Count(), 1550);
    EXPECT_EQ(store.At(0), 50);
    EXPECT_EQ(store.At(store.Count() - 1), next - 1);
    // A batch never counts more than 50.
    store.BatchRoom();
    // BatchRoom has just dropped another 50, leaving 1500. Of the 5000 claimed only 50 count,
    // which gives 1550.
    store.Added(5000);
    EXPECT_EQ(store.Count(), 1600 - 50);

    // The first allocation counts as growth as well. With no records to drop there is no room to
    // offer, so callers must be ready for null.
    BoundedAlertStore<int> empty;
    empty.failGrowth = true;
    EXPECT_EQ(empty.BatchRoom(), nullptr);
    EXPECT_EQ(empty.Count(), 0);
}

// Only the counting matters here, so nothing is written into the room.
TEST(FrameRules, StoreStopsGrowingAtItsLimit)
{
    BoundedAlertStore<int> store;
    for (int i = 0; i < 2000; ++i) {
        ASSERT_NE(store.BatchRoom(), nullptr);
        store.Added(50);
    }
    EXPECT_EQ(store.Capacity(), BoundedAlertStore<int>::kMaxRecords);
    // The count stays below the limit because a batch that would reach it drops the oldest 50
    // first. The lower bound leaves two batches of slack.
    EXPECT_LT(store.Count(), BoundedAlertStore<int>::kMaxRecords);
    EXPECT_GE(store.Count(), BoundedAlertStore<int>::kMaxRecords - 100);
}

// The base facts alone lead to an offer, so each refused case shows what its own change does.
TEST(FrameRules, CloseOffersTheDownloadOnlyAfterTheMarketWithOldBars)
{
    CloseDownloadFacts base;
    base.minuteOfDay = 15 * 60 + 31;
    base.lastLocalDay = 20260105;
    base.today = 20260106;
    EXPECT_TRUE(OfferDownloadAtClose(base));
    struct Case {
        const char* what;
        void (*change)(CloseDownloadFacts&);
        bool offered;
    };
    // The time must be later than the limit, not equal to it: 931 minutes is offered, 930 is not.
    // With earlier data the limit moves from 15:30 to 10:30, so 631 is offered and 630 is not.
    const Case cases[] = {
        {"15:30 itself", [](CloseDownloadFacts& f) { f.minuteOfDay = 15 * 60 + 30; }, false},
        {"bars of today", [](CloseDownloadFacts& f) { f.lastLocalDay = f.today; }, false},
        {"local data", [](CloseDownloadFacts& f) { f.localData = true; }, false},
        {"shared mode", [](CloseDownloadFacts& f) { f.shareMode = true; }, false},
        {"traffic-limited", [](CloseDownloadFacts& f) { f.littleFlux = true; }, false},
        {"not wanted", [](CloseDownloadFacts& f) { f.notify = false; }, false},
        {"earlier data at 10:31",
         [](CloseDownloadFacts& f) {
             f.earlierData = true;
             f.minuteOfDay = 631;
         },
         true},
        {"earlier data at 10:30",
         [](CloseDownloadFacts& f) {
             f.earlierData = true;
             f.minuteOfDay = 630;
         },
         false},
        {"today's data at 10:31", [](CloseDownloadFacts& f) { f.minuteOfDay = 631; }, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        CloseDownloadFacts f = base;
        c.change(f);
        EXPECT_EQ(OfferDownloadAtClose(f), c.offered) << c.what;
    }
}

// A frame that is gone ends the thread whatever else holds. Next comes the quote link: without it
// an online station is closed and an offline one is left alone.
TEST(SessionKeepAlive, PassDecisions)
{
    struct Case {
        bool alive, quote, station;
        int pass;
        bool wanted;
        KeepAliveStep step;
    };
    // With the quote link up the pass number sets the rhythm: an online station gets a keep-alive
    // at pass 0 but not at 31. A wanted login does not wait for its turn and goes out at pass 7,
    // unless the station is already online.
    const Case cases[] = {
        {false, true, true, 0, false, KEEPALIVE_END},   {true, false, true, 5, false, KEEPALIVE_CLOSE_STATION},
        {true, false, false, 0, false, KEEPALIVE_WAIT}, {true, true, true, 0, false, KEEPALIVE_SEND},
        {true, true, true, 31, false, KEEPALIVE_WAIT},  {true, true, false, 60, false, KEEPALIVE_LOGIN},
        {true, true, false, 7, true, KEEPALIVE_LOGIN},  {true, true, true, 7, true, KEEPALIVE_WAIT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextKeepAliveStep(c.alive, c.quote, c.station, c.pass, c.wanted), c.step)
            << c.alive << c.quote << c.station << " pass " << c.pass;
}

namespace {

// The keep-alive thread calls this while the test thread changes and reads it, hence the atomics.
struct FakeStation : IKeepAliveLink {
    std::atomic<bool> online{true};
    std::atomic<bool> keepAliveWorks{true};
    // The tests use 1 for an accepted login and 2 for a refused one.
    std::atomic<int> loginResult{1};
    std::atomic<bool> loginAnswers{true};
    std::atomic<int> keepAlives{0}, logins{0}, closes{0};
    bool StationOnline() override { return online; }
    void SetStationOnline(bool on) override { online = on; }
    bool KeepAlive() override
    {
        ++keepAlives;
        return keepAliveWorks;
    }
    bool Login(int* result) override
    {
        ++logins;
        *result = loginResult;
        return loginAnswers;
    }
    // Only counted: the online flag is left alone, so a test that sees it fall knows the
    // keep-alive cleared it through SetStationOnline.
    void Close() override { ++closes; }
    void SetInterrupted(bool on) override { interrupted = on; }
    std::atomic<bool> interrupted{false};
};

// A station whose login never answers: it ends only when interrupted, without an answer.
struct HangingStation : FakeStation {
    std::mutex lock;
    std::condition_variable changed;
    bool Login(int* result) override
    {
        *result = 0;
        // Held from before the count until the wait releases it, so an interruption cannot slip in
        // between the check of the flag and the sleep.
        std::unique_lock<std::mutex> hold(lock);
        ++logins;
        changed.notify_all();
        // The flag is checked before sleeping, so a flag still set from an earlier interruption
        // would end this login at once.
        changed.wait(hold, [this] { return interrupted.load(); });
        return false;
    }
    void SetInterrupted(bool on) override
    {
        // Needed although the flag is atomic: without the lock the wake-up could come just before
        // the login starts to wait, and be lost.
        std::lock_guard<std::mutex> hold(lock);
        interrupted = on;
        changed.notify_all();
    }
};

// Report runs on the keep-alive thread while the test reads the events, so each access to the list
// takes the lock.
struct FakeFrame : IKeepAliveSite {
    std::atomic<bool> alive{true};
    std::atomic<bool> quote{true};
    std::mutex lock;
    std::vector<KeepAliveEvent> events;
    bool FrameAlive() override { return alive; }
    bool QuoteOnline() override { return quote; }
    void Report(KeepAliveEvent e) override
    {
        std::lock_guard<std::mutex> h(lock);
        events.push_back(e);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> h(lock);
        return events.size();
    }
    // Returns a copy made under the lock. The index is not checked, so a test first waits until
    // Count has gone past it.
    KeepAliveEvent Event(size_t i)
    {
        std::lock_guard<std::mutex> h(lock);
        return events[i];
    }
};

// The condition is looked at before the deadline, so one that already holds returns at once. Ten
// seconds without success give false, which keeps a stuck thread from hanging the test.
template <typename F>
bool WaitFor(F condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

TEST(SessionKeepAlive, ReportsLossAndRefusalAndStopsWhenAsked)
{
    FakeStation station;
    FakeFrame frame;
    CSessionKeepAlive keepAlive;
    // Set before Start, so that the very first keep-alive fails.
    station.keepAliveWorks = false;
    station.loginResult = 2;
    keepAlive.Start(station, frame, 1);
    ASSERT_TRUE(WaitFor([&] { return frame.Count() >= 1; }));
    EXPECT_EQ(frame.Event(0), KEEPALIVE_LINK_LOST);
    // Read straight after the event, so the thread must mark the station offline before it reports
    // the loss.
    EXPECT_FALSE(station.online);
    // The user asks to log in again; the station refuses the user.
    keepAlive.RequestLogin();
    ASSERT_TRUE(WaitFor([&] { return frame.Count() >= 2; }));
    EXPECT_EQ(frame.Event(1), KEEPALIVE_REFUSED);
    // In the same way the station must be closed before the refusal is reported.
    EXPECT_GE(station.closes.load(), 1);
    keepAlive.Stop();
    EXPECT_FALSE(keepAlive.Running());

    // A login that cannot be sent; then the quote link goes and the station is closed with it.
    FakeStation second;
    FakeFrame secondFrame;
    second.online = false;
    second.loginAnswers = false;
    // The same object is started again, which needs the Stop above to have ended the first thread.
    keepAlive.Start(second, secondFrame, 1);
    ASSERT_TRUE(WaitFor([&] { return secondFrame.Count() >= 1; }));
    EXPECT_EQ(secondFrame.Event(0), KEEPALIVE_LOGIN_FAILED);
    second.loginAnswers = true;
    second.loginResult = 1;
    // No login is requested here: after the failed one the thread tries again by itself.
    ASSERT_TRUE(WaitFor([&] { return second.online.load(); }));
    secondFrame.quote = false;
    ASSERT_TRUE(WaitFor([&] { return !second.online.load(); }));
    // The second station and frame are declared after the keep-alive and so destroyed before it;
    // the thread must end while both still exist.
    keepAlive.Stop();
}

// With both links down the thread has nothing to do but wait out its pass of 60 seconds. A Stop
// that waited for the end of the pass would miss the limit of 5 seconds by far.
TEST(SessionKeepAlive, StopWakesALongPass)
{
    FakeStation station;
    FakeFrame frame;
    frame.quote = false;
    station.online = false;
    CSessionKeepAlive keepAlive;
    keepAlive.Start(station, frame, 60000);
    const auto began = std::chrono::steady_clock::now();
    keepAlive.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

// The frame's disconnect while the station login hangs: the close is handed to the keep-alive thread,
// which breaks the login off, reports nothing of it and closes the station; the next login goes out
// uninterrupted.
TEST(SessionKeepAlive, CloseStationBreaksOffAHangingLoginWithoutWaitingForIt)
{
    HangingStation station;
    FakeFrame frame;
    station.online = false;
    CSessionKeepAlive keepAlive;
    keepAlive.Start(station, frame, 1);
    // The close has to meet a login already under way, so the test waits until one has been
    // counted.
    ASSERT_TRUE(WaitFor([&] { return station.logins.load() >= 1; }));
    keepAlive.CloseStation(station);  // would never return if it waited for the login
    // The close happens on the other thread after the login has returned, so it is waited for and
    // not read at once.
    ASSERT_TRUE(WaitFor([&] { return station.closes.load() >= 1; }));
    EXPECT_EQ(frame.Count(), 0u) << "a broken-off login reports nothing";
    keepAlive.RequestLogin();
    ASSERT_TRUE(WaitFor([&] { return station.logins.load() >= 2; }));
    // The interruption was set for the first login, so the thread must have cleared it before
    // starting this one.
    EXPECT_FALSE(station.interrupted) << "the next login is not interrupted";
    keepAlive.Stop();  // interrupts the second login too
    EXPECT_FALSE(keepAlive.Running());
    EXPECT_EQ(frame.Count(), 0u);

    // Without a running keep-alive the caller closes the station itself.
    FakeStation idle;
    keepAlive.CloseStation(idle);
    // Read without waiting, because here the close is done within the call.
    EXPECT_EQ(idle.closes.load(), 1);
}

// An answer counts only when its number equals the pending one, and the mark then picks the
// library: 2 for information, 3 for advanced quotes. A pending number of 0 means that no request
// is out, so an answer numbered 0 goes nowhere although the two are equal.
TEST(FrameRules, LibraryQuoteAnswersGoToTheLibraryThatAsked)
{
    struct Case {
        uint16_t pendingId, mark, answerId;
        QuoteAckTarget target;
    } const cases[] = {
        {7, 2, 7, QuoteAckTarget::Information}, {7, 3, 7, QuoteAckTarget::AdvancedQuotes},
        {7, 3, 8, QuoteAckTarget::None},  // an answer to another request
        {7, 1, 7, QuoteAckTarget::None},  // a mark no library uses
        {0, 2, 0, QuoteAckTarget::None},  // nothing asked yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibraryQuoteAckTarget(c.pendingId, c.mark, c.answerId), c.target)
            << c.pendingId << "/" << c.mark << "/" << c.answerId;
}
