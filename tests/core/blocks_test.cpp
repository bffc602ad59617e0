// User block files: line forms, reading, adding (with the prompt about other blocks), removing,
// swapping, moving, clearing, rewriting and the in-memory self-selected list.
#include <gtest/gtest.h>

#include <memory>

#include "core/blocks.h"
#include "core/message_box.h"
#include "market_test_util.h"
#include "tools/fixture/blocks_fixture.h"
#include "tests/harness/scoped_value.h"

namespace {

// A loaded fixture market as the process's stock table, with the fixture's Block.cfg.
struct BlockWorld {
    // Members are built in this order and destroyed in reverse, after the destructor body has run.
    // The market folder is therefore in place before the constructor body loads the tables, and
    // g_StockData is already null when the table is freed.
    ShellAnswers shell;
    MarketFolder market;
    std::unique_ptr<CStockDataMgr> table = std::make_unique<CStockDataMgr>();
    BlockWorld()
    {
        EXPECT_EQ(table->LoadStockTables(false), 1);
        // The block functions take no table argument, so the table is published through this
        // process-wide pointer before a test calls them.
        g_StockData = table.get();
        LiveState().blockCfg = fixture::FixtureBlockCfg();
        // The destructor does not restore this setting, so a test that turns it on must keep the
        // old value itself.
        LiveState().addBlockPrompt = false;
    }
    ~BlockWorld()
    {
        g_StockData = nullptr;
        LiveState().blockCfg.clear();
    }
    // Returns the raw bytes, so a test can check line breaks and lines of unknown stocks, which
    // Read() cannot show.
    std::string BlockText(const char* shortName) const
    {
        std::vector<char> bytes = ReadAll(market.Path((std::string("blocknew\\") + shortName + ".blk").c_str()));
        return std::string(bytes.begin(), bytes.end());
    }
    void SetBlockText(const char* shortName, const char* text) const
    {
        WriteFileOfText(market.Path((std::string("blocknew\\") + shortName + ".blk").c_str()), text);
    }
    const STOCKRECORD& Sz(int k) const { return market.Data().market[0].stocks[static_cast<size_t>(k)]; }
    const STOCKRECORD& Sh(int k) const { return market.Data().market[1].stocks[static_cast<size_t>(k)]; }
    // Market 0 comes first in the table: if it held 500 stocks, Sh(6) would have index 506. The
    // index of Sz(k) is k itself.
    int ShIndex(int k) const { return market.Count(0) + k; }
    std::vector<int16_t> Read(int block) const
    {
        // No room is passed to ReadUserBlock here, so the buffer has the full kMaxBlockStocks
        // entries and is then cut to the count returned.
        std::vector<int16_t> out(kMaxBlockStocks);
        out.resize(static_cast<size_t>(ReadUserBlock(block, out.data())));
        return out;
    }
};

// The line form of a stock in market 0 or 1, such as 1600000. A market like 31 needs the '#' form,
// so the tests spell those lines out.
std::string Key(const STOCKRECORD& s) { return std::to_string(s.market) + s.code; }

// 1 when the stock's line was removed; nothing is shown whatever the outcome.
int Remove(int kind, int block, int stock)
{
    // This recorder lives for one call, so the check below covers this removal alone.
    MessageRecorder messages;
    const BlockError removed = RemoveStockFromBlock(kind, block, stock);
    EXPECT_TRUE(messages.Shown().empty()) << messages.Last();
    return removed == BlockError::None ? 1 : 0;
}

// One stock added the way the block chooser adds a list: 1 added, 0 refused.
int AddOne(int block, const char* code, int market)
{
    return AddStocksToBlock(block, {{code, market}}) == BlockError::None ? 1 : 0;
}

TEST(Blocks, LineForms)
{
    // A line is a market digit and a code, or a market number, '#' and a code; blanks and line
    // ends around it are dropped. Refused are lines with nothing left, without a market before
    // '#', without a code after the market, with a letter as market, and with market 999.
    struct Case {
        const char* line;
        bool ok;
        int market;
        const char* code;
    } cases[] = {
        {"1600000", true, 1, "600000"},  {"0000001", true, 0, "000001"},    {"  1600001 \r\n", true, 1, "600001"},
        {"31#00700", true, 31, "00700"}, {"47#IF2406", true, 47, "IF2406"}, {"", false, 0, ""},
        {"   \r", false, 0, ""},         {"#600000", false, 0, ""},         {"31#", false, 0, ""},
        {"x600000", false, 0, ""},       {"999#AB", false, 0, ""},          {"1", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // No case expects -1, so a parse that reports success without setting the market fails.
        int market = -1;
        std::string code;
        EXPECT_EQ(ParseBlockLine(c.line, &market, &code), c.ok);
        if (c.ok) {
            EXPECT_EQ(market, c.market);
            EXPECT_EQ(code, c.code);
        }
    }
}

TEST(Blocks, ShortNamesAndPaths)
{
    BlockWorld w;
    // From block 2 on, block n takes its name from blockCfg[n - 2], so block 3 is entry 1. The
    // fixture's entries end there: block 4 has an empty name, as has a negative number.
    EXPECT_EQ(GetBlockShortName(0), "ZXG");
    EXPECT_EQ(GetBlockShortName(1), "TJG");
    EXPECT_EQ(GetBlockShortName(2), "ZDY1");
    EXPECT_EQ(GetBlockShortName(4), "");
    EXPECT_EQ(GetBlockShortName(-1), "");
    EXPECT_EQ(GetBlockFilePath(3), w.market.User() + "blocknew\\ZDY2.blk");
    // A short name that would leave the blocks folder names no file.
    strcpy(LiveState().blockCfg[1].shortName, "..\\x");
    EXPECT_EQ(GetBlockFilePath(3), "");
    MessageRecorder messages;
    // With no file name the add fails by return value only; the text appears once the caller hands
    // the error to TellUser.
    const BlockError refused = AddStocksToBlock(3, {{w.Sz(6).code, 0}});
    EXPECT_EQ(refused, BlockError::AddOpenFailed);
    EXPECT_TRUE(messages.Shown().empty());
    TellUser(nullptr, BlockErrorMessage(refused));
    EXPECT_EQ(messages.Last(), "不能打开板块股文件!");
}

TEST(Blocks, ReadingSkipsBlankLinesAndUnknownStocks)
{
    BlockWorld w;
    // Only two lines name stocks the table holds. Code 999999 is not found in market 0 and
    // 31#00700 is not in the table, so both are passed over. The last line ends in a bare \n and
    // still counts.
    std::string text =
        "\r\n" + Key(w.Sh(6)) + "\r\n\r\n   \r\n" + "0999999\r\n" + "31#00700\r\n" + Key(w.Sz(10)) + "\n";
    w.SetBlockText("ZDY2", text.c_str());
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{static_cast<int16_t>(w.ShIndex(6)), 10}));
    // The fixture's self-selected list: four stocks in file order.
    EXPECT_EQ(w.Read(0),
              (std::vector<int16_t>{6, static_cast<int16_t>(w.ShIndex(6)), 7, static_cast<int16_t>(w.ShIndex(7))}));
    // A missing file reads as empty; the room of the caller is kept.
    EXPECT_TRUE(w.Read(5).empty());
    // The file holds four stocks, but the third argument limits the read to the two entries
    // available.
    int16_t two[2];
    EXPECT_EQ(ReadUserBlock(0, two, 2), 2);
}

TEST(Blocks, AddingAPresentStockMovesItsLineToTheEnd)
{
    BlockWorld w;
    ASSERT_EQ(w.BlockText("TJG"), "\r\n" + Key(w.Sz(8)) + "\r\n" + Key(w.Sz(9)));
    // An added line is written as a line break followed by the key, so the file starts with a
    // break and has none at its end. Here 8, 9 becomes 9, 8 without a duplicate.
    EXPECT_EQ(AddOne(1, w.Sz(8).code, 0), 1);
    EXPECT_EQ(w.BlockText("TJG"), "\r\n" + Key(w.Sz(9)) + "\r\n" + Key(w.Sz(8)));
    // The last line moving to the end leaves the file as it was.
    EXPECT_EQ(AddOne(1, w.Sz(8).code, 0), 1);
    EXPECT_EQ(w.BlockText("TJG"), "\r\n" + Key(w.Sz(9)) + "\r\n" + Key(w.Sz(8)));
    // Extended stocks are written with '#'; a new block file is created.
    EXPECT_EQ(AddOne(3, "00700", 31), 1);
    EXPECT_EQ(w.BlockText("ZDY2"), "\r\n31#00700");
}

TEST(Blocks, AddingFindsOtherUserBlocksThatHoldTheStockAndAsksOnce)
{
    // Taken before BlockWorld, whose constructor changes the setting, and so restored after it is
    // gone.
    const auto keepAddBlockPrompt = KeepValue(LiveState().addBlockPrompt);
    BlockWorld w;
    LiveState().addBlockPrompt = true;
    MessageRecorder messages;
    // ZDY1 holds Sz(6); adding it to ZDY2 asks whether to take it out of ZDY1, in the words of old.
    const std::vector<BlockStock> one = {{w.Sz(6).code, 0}};
    // The add comes first, so block 3 already holds the stock during the search, and the target
    // block is left out of the result. The self-selected list also holds Sz(6) but is not
    // reported, which leaves ZDY1 alone.
    EXPECT_EQ(AddStocksToBlock(3, one), BlockError::None);
    const std::vector<BlockOverlap> overlaps = FindStocksInOtherBlocks(3, one);
    ASSERT_EQ(overlaps.size(), 1u);
    // This is a position in the list passed in, not a table index, so the question and the
    // take-out must get the same list as the search.
    EXPECT_EQ(overlaps[0].stock, 0u);
    EXPECT_EQ(overlaps[0].block, 2);
    std::string name(w.Sz(6).name);
    EXPECT_EQ(TakeOutElsewhereQuestion(one, overlaps),
              "该股已存在于板块'我的板块'中,是否将股票'" + name + "'从板块'我的板块'中删除?");
    TakeStocksOutOfOtherBlocks(one, overlaps);
    EXPECT_EQ(w.Read(2),
              (std::vector<int16_t>{static_cast<int16_t>(w.ShIndex(8)), static_cast<int16_t>(w.ShIndex(9))}));
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{6}));

    // Several stocks held elsewhere make one question with their count; stocks held nowhere else and
    // empty codes are not asked about.
    const std::vector<BlockStock> many = {{w.Sh(8).code, 1}, {w.Sz(20).code, 0}, {"", 0}, {w.Sh(9).code, 1}};
    EXPECT_EQ(AddStocksToBlock(3, many), BlockError::None);
    const std::vector<BlockOverlap> more = FindStocksInOtherBlocks(3, many);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].stock, 0u);
    EXPECT_EQ(more[1].stock, 3u);
    EXPECT_EQ(TakeOutElsewhereQuestion(many, more),
              "有2只股票已存在于板块'我的板块'中,是否将这些股票从板块'我的板块'中删除?");
    TakeStocksOutOfOtherBlocks(many, more);
    EXPECT_TRUE(w.Read(2).empty());
    EXPECT_EQ(w.Read(3).size(), 4u);
    EXPECT_TRUE(messages.Shown().empty());

    // Nothing to ask for the self-selected list, nor with the setting off; nothing to add at all.
    EXPECT_TRUE(FindStocksInOtherBlocks(0, {{w.Sz(6).code, 0}}).empty());
    // Sh(9) was taken out of ZDY1 above. Putting it back gives one overlap, and the same search
    // with the setting off then finds none.
    w.SetBlockText("ZDY1", ("\r\n" + Key(w.Sh(9))).c_str());
    EXPECT_EQ(FindStocksInOtherBlocks(3, {{w.Sh(9).code, 1}}).size(), 1u);
    LiveState().addBlockPrompt = false;
    EXPECT_TRUE(FindStocksInOtherBlocks(3, {{w.Sh(9).code, 1}}).empty());
    EXPECT_EQ(TakeOutElsewhereQuestion(one, {}), "");
    EXPECT_EQ(AddStocksToBlock(3, {{"", 0}}), BlockError::NothingToAdd);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST(Blocks, RemovingByListKind)
{
    BlockWorld w;
    int selfReloads = 0;
    // The lambda below captures nothing, so it reaches the local counter through a static pointer.
    static int* reloads;
    reloads = &selfReloads;
    w.shell->selfSelectChanged = [] { ++*reloads; };
    // The list kind selects the file: 14 is the self-selected list, 15 is TJG, and 3 is a user
    // block counted from 0, so its block 1 is ZDY2. Kinds 16 and 17 remove nothing, nor does a
    // negative stock index.
    EXPECT_EQ(Remove(16, 0, 6), 0);
    EXPECT_EQ(Remove(17, 0, 6), 0);
    EXPECT_EQ(Remove(3, 0, -1), 0);
    EXPECT_EQ(Remove(14, 0, 6), 1);
    EXPECT_EQ(selfReloads, 1);
    EXPECT_EQ(Remove(14, 0, 6), 0) << "already gone";
    EXPECT_EQ(Remove(15, 0, 9), 1);
    EXPECT_EQ(w.BlockText("TJG"), "\r\n" + Key(w.Sz(8)));
    EXPECT_EQ(Remove(3, 0, w.ShIndex(9)), 1) << "kind 3 with block 0 is ZDY1";
    EXPECT_EQ(w.Read(2), (std::vector<int16_t>{static_cast<int16_t>(w.ShIndex(8)), 6}));
    EXPECT_EQ(Remove(3, 1, 6), 0) << "ZDY2 does not hold it";
    // Not holding the stock has its own error with an empty message, so a caller can pass it on
    // and nothing is said.
    EXPECT_EQ(RemoveStockFromBlock(3, 1, 6), BlockError::NotHeld);
    EXPECT_TRUE(BlockErrorMessage(BlockError::NotHeld).Empty());
    // A block file that cannot be read is a failure the caller tells.
    CreateDirectoryA(w.market.Path("blocknew\\ZDY3.blk").c_str(), nullptr);
    strcpy(LiveState().blockCfg[1].shortName, "ZDY3");
    EXPECT_EQ(Remove(3, 1, 6), 0);
    const BlockError refused = RemoveStockFromBlock(3, 1, 6);
    EXPECT_EQ(refused, BlockError::RemoveOpenFailed);
    EXPECT_EQ(BlockErrorMessage(refused).text, "不能打开板块文件!");
    EXPECT_EQ(BlockErrorMessage(refused).flags, MBX_EXCLAMATION);
    RemoveDirectoryA(w.market.Path("blocknew\\ZDY3.blk").c_str());
}

TEST(Blocks, SwappingExchangesAndMovingPutsBefore)
{
    BlockWorld w;
    std::string four =
        Key(w.Sz(10)) + "\r\n" + Key(w.Sz(11)) + "\r\n" + Key(w.Sz(12)) + "\r\n" + Key(w.Sz(13)) + "\r\n";
    w.SetBlockText("ZDY2", four.c_str());
    // Shift+Up on the first stock takes it to the end and moves the others up one; Shift+Down on the
    // last brings it back to the front.
    SwapStocksInBlock(3, 10, 13);
    // The first argument is the stock that moves. When the two stocks are the ends of the list, it
    // goes round to the other end and the rest shift: 10, 11, 12, 13 becomes 11, 12, 13, 10.
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{11, 12, 13, 10})) << "the first past the top goes to the end";
    SwapStocksInBlock(3, 10, 11);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{10, 11, 12, 13})) << "the last past the end comes to the front";
    SwapStocksInBlock(3, 10, 13);
    SwapStocksInBlock(3, 12, 13);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{11, 13, 12, 10})) << "two inner stocks exchange places";
    SwapStocksInBlock(3, 11, 10);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{13, 12, 10, 11}));
    SwapStocksInBlock(3, 13, 11);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{12, 10, 11, 13}));
    SwapStocksInBlock(3, 13, 12);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{13, 12, 10, 11}));
    SwapStocksInBlock(3, 10, 11);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{13, 12, 11, 10}));
    SwapStocksInBlock(3, 11, 99);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{13, 12, 11, 10})) << "a missing stock changes nothing";
    // The first stock is taken out and put in front of the second: 13, 12, 11, 10 becomes 13, 10,
    // 12, 11.
    MoveStockInBlock(3, 10, 12);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{13, 10, 12, 11}));
    MoveStockInBlock(3, 13, 11);
    EXPECT_EQ(w.Read(3), (std::vector<int16_t>{10, 12, 13, 11}));
    EXPECT_EQ(w.BlockText("ZDY2"),
              Key(w.Sz(10)) + "\r\n" + Key(w.Sz(12)) + "\r\n" + Key(w.Sz(13)) + "\r\n" + Key(w.Sz(11)) + "\r\n");
    // Lines of stocks the table does not hold now stay in the file.
    w.SetBlockText("ZDY2", (Key(w.Sz(10)) + "\r\n31#00700\r\n" + Key(w.Sz(11)) + "\r\n").c_str());
    // The ends are judged by the stocks the table knows. The two known stocks change places, and
    // the unknown line keeps its position between them.
    SwapStocksInBlock(3, 10, 11);
    EXPECT_EQ(w.BlockText("ZDY2"), Key(w.Sz(11)) + "\r\n31#00700\r\n" + Key(w.Sz(10)) + "\r\n");
}

TEST(Blocks, ClearingAsksOnlyWhenTheBlockHoldsLines)
{
    BlockWorld w;
    MessageRecorder messages;
    // Only blank lines: there is nothing to lose, so the block is cleared without a question.
    w.SetBlockText("ZDY2", "\r\n  \r\n");
    EXPECT_EQ(ClearUserBlock(3), 1);
    EXPECT_TRUE(messages.Shown().empty());
    // Answer 2 is Cancel and returns 0; answer 1, further down, is OK and returns 1.
    messages.Answer(2);
    EXPECT_EQ(ClearUserBlock(2), 0);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last(), "这个板块中存在的股票将被清空,是否继续?");
    EXPECT_EQ(messages.Shown()[0].flags, MBX_OKCANCEL | MBX_EXCLAMATION);
    messages.Answer(1);
    EXPECT_EQ(ClearUserBlock(2), 1);
}

TEST(Blocks, RewritingWritesTheGivenStocksAndShowsTheBlock)
{
    BlockWorld w;
    static int shown;
    // No list number used here is -100, so it still stands if the hook was not called. It is set
    // on each run because a static keeps its value.
    shown = -100;
    w.shell->showBlockInGrid = [](int block) { shown = block; };
    // The entries -1 and NO_STOCK are holes and write no line, so four entries give two lines.
    int16_t stocks[] = {static_cast<int16_t>(w.ShIndex(20)), -1, 20, static_cast<int16_t>(NO_STOCK)};
    EXPECT_EQ(SaveStocksToBlock(stocks, 4, 3, false), BlockError::None);
    EXPECT_EQ(w.BlockText("ZDY2"), "\r\n" + Key(w.Sh(20)) + "\r\n" + Key(w.Sz(20)));
    EXPECT_EQ(shown, -100);
    // A count of 0 empties the file, and the block is still shown. The hook gets the block number
    // less 2: 3 gives 1 here, and 1 gives -1 below.
    EXPECT_EQ(SaveStocksToBlock(stocks, 0, 3, true), BlockError::None);
    EXPECT_EQ(w.BlockText("ZDY2"), "");
    EXPECT_EQ(shown, 1);  // the grid's list number: user block 1
    EXPECT_EQ(SaveStocksToBlock(stocks, 1, 1, true), BlockError::None);
    EXPECT_EQ(shown, -1);  // the condition stocks
    MessageRecorder messages;
    // Block 9 has no entry in the fixture's block list, so there is no file to save to.
    const BlockError refused = SaveStocksToBlock(stocks, 1, 9, true);
    EXPECT_EQ(refused, BlockError::SaveFailed);
    EXPECT_TRUE(messages.Shown().empty());
    TellUser(nullptr, BlockErrorMessage(refused));
    EXPECT_EQ(messages.Last(), "存盘错误,不能存为板块!可能无写权限或系统资源不足!");
}

TEST(Blocks, SelfSelectedListFollowsBlockZero)
{
    BlockWorld w;
    // Fills the in-memory keys from block 0. The add and the removal below change the answers
    // without another load.
    LoadSelfSelectList();
    EXPECT_EQ(LiveState().selfSelectKeys.size(), 4u);
    STOCKRECORD* sh6 = g_StockData->GetStockByIndex(w.ShIndex(6));
    STOCKRECORD* sz30 = g_StockData->GetStockByIndex(30);
    EXPECT_TRUE(IsSelfSelectStock(sh6));
    EXPECT_FALSE(IsSelfSelectStock(sz30));
    EXPECT_FALSE(IsSelfSelectStock(nullptr));
    EXPECT_EQ(AddOne(0, sz30->code, 0), 1);
    EXPECT_TRUE(IsSelfSelectStock(sz30));
    EXPECT_EQ(Remove(14, 0, w.ShIndex(6)), 1);
    EXPECT_FALSE(IsSelfSelectStock(sh6));
    // This record is not from the stock table: membership goes by market and code, so a stock
    // without a table index can be found too.
    STOCKRECORD ext{};
    ext.market = 31;
    strcpy(ext.code, "00700");
    EXPECT_EQ(AddOne(0, "00700", 31), 1);
    EXPECT_TRUE(IsSelfSelectStock(&ext));
}

}  // namespace
