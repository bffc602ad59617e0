// The information views' rules: the buttons, modes, cache names and download steps of the company
// information view, the days, lists and rows of the news view, the search keywords and the routing of
// the financial-news view.
#include <gtest/gtest.h>

#include "base/date_time.h"
#include "info/logic/info_rules.h"

using namespace info;

TEST(InfoButtons, OneCentredRowWhenTheyFit)
{
    const auto boxes = LayoutInfoButtons(5, 800);  // (800 - 140) / 76 = 8 a row
    ASSERT_EQ(boxes.size(), 5u);
    const int rowWidth = 75 * 4 + 76;
    EXPECT_EQ(boxes[0].left, (800 - rowWidth) / 2);
    for (size_t i = 1; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].left, boxes[i - 1].left + 75) << i;  // one pixel over the previous one
        EXPECT_EQ(boxes[i].top, 1);
        EXPECT_EQ(boxes[i].bottom - boxes[i].top, 25);
    }
}

TEST(InfoButtons, TwoRowsAndEmptyBoxesBeyondThem)
{
    // 20 buttons of 62 pixels: (600 - 140) / 62 = 7 a row, 14 shown, 7 in each row.
    const auto boxes = LayoutInfoButtons(20, 600);
    ASSERT_EQ(boxes.size(), 20u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(boxes[i].top, 1) << i;
        EXPECT_EQ(boxes[i + 7].top, 25) << i;
        EXPECT_EQ(boxes[i + 7].left, boxes[i].left) << i;
        EXPECT_EQ(boxes[i].right - boxes[i].left, 62);
    }
    for (int i = 14; i < 20; ++i) EXPECT_TRUE(boxes[i].Empty()) << i;
    // Forty-one categories give forty buttons.
    EXPECT_EQ(LayoutInfoButtons(41, 3000).size(), 40u);
    EXPECT_TRUE(LayoutInfoButtons(-3, 800).empty());
}

TEST(InfoModes, TabWrapsThroughTheLocalReport)
{
    struct Case {
        int mode, step, sources, expected;
    };
    const Case cases[] = {
        {0, +1, 1, -1}, {-1, +1, 1, 0}, {2, +1, 3, -1}, {-1, -1, 3, 2},
        {1, -1, 3, 0},  {0, -1, 2, -1}, {7, +1, 2, -1},  // a mode out of range is clamped first
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepInfoMode(c.mode, c.step, c.sources), c.expected) << c.mode << " " << c.step << " " << c.sources;
    EXPECT_EQ(ClampInfoMode(-5, 3), -1);
    EXPECT_EQ(ClampInfoMode(3, 3), 2);
}

TEST(InfoCache, NamesAndStaleness)
{
    // One cache a source; the one file of every source that earlier versions kept has a name of its own.
    EXPECT_EQ(StockTextCachePath("C:\\home\\", "600001", 1, 0), "C:\\home\\RemoteSH\\600001.0.Txt");
    EXPECT_EQ(StockTextCachePath("C:\\home\\", "000001", 0, 2), "C:\\home\\RemoteSZ\\000001.2.Txt");
    EXPECT_EQ(StockTextCachePath("C:\\home\\", "000001", 0, 7), "C:\\home\\RemoteSZ\\000001.2.Txt");
    EXPECT_EQ(LegacyStockTextCachePath("C:\\home\\", "000001", 0), "C:\\home\\RemoteSZ\\000001.Txt");
    // A code of the host's table that would name another folder names no cache file at all.
    for (const char* hostile : {"..\\..\\", "../x", "a\\b", "C:x", "", ".."}) {
        EXPECT_EQ(StockTextCachePath("C:\\home\\", hostile, 0, 0), "") << hostile;
        EXPECT_EQ(LegacyStockTextCachePath("C:\\home\\", hostile, 1), "") << hostile;
    }
    EXPECT_EQ(LegacyStockTextCachePath("C:\\home\\", ".HSI", 1), "C:\\home\\RemoteSH\\.HSI.Txt");
    EXPECT_EQ(StockTextCachePattern(1), "*.1.Txt");
    EXPECT_EQ(CodeFromResultPath(StockTextCachePath("C:\\home\\", "600001", 1, 1)), "600001");
    // The whole age counts: a day and ten minutes is stale, fifty-nine minutes is not.
    EXPECT_FALSE(CachedTextIsStale(100000, 100000 - 3599));
    EXPECT_TRUE(CachedTextIsStale(100000, 100000 - 3600));
    EXPECT_TRUE(CachedTextIsStale(200000, 200000 - 86400 - 600));
    EXPECT_TRUE(CachedTextIsStale(100000, 100001 + 3600));
}

TEST(InfoTextChain, FullPiecesStopOnceMoreThanAnnouncedArrived)
{
    // 4,096 bytes in pieces of 2,048: two full pieces ask again, the empty third ends.
    int64_t received = 0;
    int requests = 1;
    const int pieces[] = {2048, 2048, 0};
    for (int piece : pieces) {
        received += piece;
        if (!TextChainWantsMore(piece, kInfoSmallPiece, received, 4096)) break;
        ++requests;
    }
    EXPECT_EQ(requests, 3);
    // A host that keeps sending full pieces is asked at most until the announced length is passed.
    received = 0;
    requests = 1;
    while (requests < 1000) {
        received += kInfoBigPiece;
        if (!TextChainWantsMore(kInfoBigPiece, kInfoBigPiece, received, 30000)) break;
        ++requests;
    }
    EXPECT_EQ(requests, 3);
    EXPECT_FALSE(TextChainWantsMore(100, kInfoSmallPiece, 100, 4096));
}

TEST(InfoTextChain, ShownTextStaysInItsBuffer)
{
    EXPECT_TRUE(TextFitsShown(0, 2048));
    EXPECT_TRUE(TextFitsShown(259999 - 2049, 2048));
    EXPECT_FALSE(TextFitsShown(259999 - 2048, 2048));
    EXPECT_FALSE(TextFitsShown(0, 400000));
    std::string text("a\0b\0", 4);
    BlankNuls(text);
    EXPECT_EQ(text, "a b ");
}

TEST(InfoPaging, NeighboursAndPageSteps)
{
    EXPECT_EQ(NeighbourPositions(0, 5).previous, 4);
    EXPECT_EQ(NeighbourPositions(4, 5).next, 0);
    EXPECT_EQ(NeighbourPositions(2, 5).next, 3);
    EXPECT_EQ(NeighbourPositions(0, 0).next, -1);
    // Page of 20 rows from 0 over a list of 100: 19 -> 20 crosses, 10 -> 11 does not.
    EXPECT_EQ(ForwardPageFirst(20, 0, 20, 100, 100), 20);
    EXPECT_EQ(ForwardPageFirst(11, 0, 20, 100, 100), -1);
    EXPECT_EQ(ForwardPageFirst(100, 80, 20, 100, 100), 0);
    EXPECT_EQ(BackwardPageFirst(19, 20, 20, 100), 0);  // a page from 99 would run past the end
    EXPECT_EQ(BackwardPageFirst(39, 40, 20, 100), 19);
    EXPECT_EQ(BackwardPageFirst(45, 40, 20, 100), -1);
}

TEST(NewsDays, WeekendsListFriday)
{
    // 2026-12-13 is a Sunday, 12-12 a Saturday, 12-11 a Friday.
    ASSERT_EQ(GetWeekday(20261213), 0);
    EXPECT_EQ(NewsDay(20261213), 20261211);
    EXPECT_EQ(NewsDay(20261212), 20261211);
    EXPECT_EQ(NewsDay(20261211), 20261211);
    EXPECT_EQ(NewsDay(20261214), 20261214);
}

TEST(NewsTitleChunks, ThirtySevenTitlesInThreeChunksAndNeverPastTheBuffer)
{
    int listed = 0, requests = 1;
    for (int chunk = 0;; ++chunk) {
        const TitleChunk place = PlaceTitleChunk(chunk, 37, 18);
        EXPECT_EQ(place.first, chunk * 18);
        listed += place.count;
        if (!WantsNextTitleChunk(chunk, 37, listed)) break;
        ++requests;
    }
    EXPECT_EQ(requests, 3);
    EXPECT_EQ(listed, 37);
    // Only entries the answer carries, and the 15th chunk fills places 252..255 only.
    EXPECT_EQ(PlaceTitleChunk(0, 37, 5).count, 5);
    const TitleChunk last = PlaceTitleChunk(14, 1000, 18);
    EXPECT_EQ(last.first, 252);
    EXPECT_EQ(last.count, 4);
    EXPECT_EQ(PlaceTitleChunk(15, 1000, 18).count, 0);
    EXPECT_FALSE(WantsNextTitleChunk(14, 1000, 256));
    EXPECT_EQ(PlaceTitleChunk(0, -4, 18).count, 0);
}

TEST(NewsNames, CachesListsAndPatterns)
{
    EXPECT_EQ(HostTextCachePath("U\\", "1213", 2, 0), "U\\Ycinfo\\12130201.TXT");
    EXPECT_EQ(HostListCachePath("U\\", 2026, "1213", 2), "U\\Ycinfo\\26121302.LST");
    EXPECT_EQ(HostListEntry(12, 13, 2, 5, "标题"), "12130205.TXT标题\n\n");
    EXPECT_EQ(DayListPath("F\\", 20261211, 3), "F\\26121103.lst");
    EXPECT_EQ(ExchangeBulletinPath("F\\", 20261211), "F\\jy261211.txt");
    EXPECT_STREQ(ExchangeFileKind("GS261211.txt"), "公司");
    EXPECT_STREQ(ExchangeFileKind("gg261211.txt"), "公告");
    EXPECT_STREQ(ExchangeFileKind("xx261211.txt"), "实时");
    EXPECT_STREQ(ExchangeFileKind("ab261211.txt"), "新闻");
    EXPECT_EQ(DatedPattern("c:\\news\\yyyymmdd*.txt", 20261211), "C:\\NEWS\\20261211*.TXT");
    EXPECT_EQ(DatedPattern("c:\\news\\yymmdd*.txt", 20261211), "C:\\NEWS\\261211*.TXT");
    EXPECT_EQ(DatedPattern("c:\\news\\mmdd*.txt", 20261211), "C:\\NEWS\\1211*.TXT");
    const auto week = WeekdayPatterns("c:\\n\\a_yymmdd.txt", 20261211);
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week[0], "C:\\N\\A_261211.TXT");
    EXPECT_EQ(week[5], "C:\\N\\A_261204.TXT");  // the weekend is stepped over
    EXPECT_EQ(week[6], "C:\\N\\A_261203.TXT");
    EXPECT_TRUE(WeekdayPatterns("c:\\n\\*.txt", 20261211).empty());
    EXPECT_EQ(PatternFolder("C:\\N\\A_261211.TXT"), "C:\\N\\");
}

TEST(NewsRows, SourcesFileServiceAndResults)
{
    // Three configured sources with the urgent notice last, two host sources: N = 5.
    EXPECT_EQ(ClassifyNewsRow(0, 3, 5), NewsRow::Configured);
    EXPECT_EQ(ClassifyNewsRow(2, 3, 5), NewsRow::Urgent);
    EXPECT_EQ(ClassifyNewsRow(3, 3, 5), NewsRow::Host);
    EXPECT_EQ(ClassifyNewsRow(5, 3, 5), NewsRow::FileService);
    EXPECT_EQ(ClassifyNewsRow(6, 3, 5), NewsRow::Results);
    EXPECT_EQ(ClassifyNewsRow(7, 3, 5), NewsRow::None);
}

TEST(InfoSearch, KeywordsHistoryAndHighlights)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitKeywords("甲 + 乙"), (V{"甲", "乙"}));
    EXPECT_EQ(SplitKeywords("甲++乙+"), (V{"甲", "乙"}));
    EXPECT_EQ(SplitKeywords(" + "), V{});
    EXPECT_EQ(SplitKeywords("a+b+c+d+e+f+g+h+i+j+k+l").size(), 10u);
    EXPECT_EQ(UpdateSearchHistory({"x", "y", "z"}, "y"), (V{"y", "x", "z"}));
    V full;
    for (int i = 0; i < 25; ++i) full.push_back("t" + std::to_string(i));
    EXPECT_EQ(UpdateSearchHistory(full, "new").size(), 20u);
    EXPECT_EQ(UpdateSearchHistory({}, std::string(40, 'k'))[0].size(), 29u);

    const KeywordHits hits = FindKeywords("abc 甲 def 甲 乙", {"乙", "甲"});
    ASSERT_EQ(hits.ranges.size(), 3u);
    EXPECT_EQ(hits.caret, std::string("abc 甲 def 甲 ").size());
    EXPECT_EQ(FindKeywords("none", {"甲"}).caret, 0u);
    EXPECT_EQ(CodeFromResultPath("C:\\h\\RemoteSZ\\000001.Txt"), "000001");
    EXPECT_EQ(CodeFromResultPath("600001.a.txt"), "600001");
}

TEST(InfoSearch, MatchesStartOnACharacterOfTheText)
{
    // In GBK "\xB0\xA1\xB0\xA1" is two characters; "\xA1\xB0" spans the middle and is no match.
    const std::string text = "\xB0\xA1\xB0\xA1";
    EXPECT_TRUE(FindKeywords(text, {"\xA1\xB0"}).ranges.empty());
    EXPECT_EQ(FindKeywords(text, {"\xB0\xA1"}).ranges.size(), 2u);
}

TEST(CjzxRouting, PagesSlotsAndTheNewsView)
{
    struct Case {
        long code;
        CjzxTarget target;
        long value;
    };
    const Case cases[] = {
        {965, CjzxTarget::NewsView, 706},
        {960, CjzxTarget::NewsView, 701},
        {969, CjzxTarget::NewsView, 710},
        {971, CjzxTarget::Page, 971},
        {1, CjzxTarget::Page, 1},
        {99999999, CjzxTarget::Page, 99999999},
        {100000000, CjzxTarget::TitleSlot, 0},
        {100000349, CjzxTarget::TitleSlot, 349},
        {100000350, CjzxTarget::Nothing, 0},
    };
    for (const Case& c : cases) {
        const CjzxRoute route = RouteCjzxPage(c.code);
        EXPECT_EQ(route.target, c.target) << c.code;
        EXPECT_EQ(route.value, c.value) << c.code;
    }
}

TEST(InfoSearch, RichTextPositionsCountCharactersAndLineEndsOnce)
{
    const std::string text = "ab\r\n\xB0\xA1x\r\ny";
    const struct {
        size_t byte;
        long position;
    } cases[] = {{0, 0}, {2, 2}, {4, 3}, {6, 4}, {7, 5}, {9, 6}, {10, 7}, {99, 7}};
    for (const auto& c : cases) EXPECT_EQ(RichTextPosition(text, c.byte), c.position) << c.byte;
    EXPECT_EQ(RichTextPosition("", 3), 0);
    EXPECT_EQ(RichTextPosition("\xB0", 1), 1);  // a lead byte at the end counts once
}
