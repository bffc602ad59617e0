// User blocks: the self-selected list, the condition-stock list and the named blocks of "Block.cfg",
// each a text file "blocknew\<short name>.blk" in the user folder with one stock key a line ("%d%s",
// or "%d#%s" for the extended markets). Block numbers: 0 the self-selected list ("ZXG"), 1 the
// condition-stock list ("TJG"), n >= 2 the user block n - 2 of the block configuration.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/user_message.h"

#include "core/logic/app_state.h"

// The user blocks of "Block.cfg" (AppState::blockCfg), the AddBlockPrompt setting and the changed flag are
// members of the run's state (core/logic/app_state.h); the application loads the blocks at start-up.

constexpr int kMaxSelfSelectStocks = 6000;
// Room of every stock list that a block or category gives (both exchange markets in full).
constexpr int kMaxBlockStocks = 12000;

// Why a block file was not changed. The block functions show nothing; their caller tells the user
// BlockErrorMessage once for the whole batch.
enum class BlockError { None, NothingToAdd, NotHeld, AddOpenFailed, RemoveOpenFailed, SaveFailed };
// "不能打开板块股文件!", "不能打开板块文件!", "存盘错误,..."; nothing for None, NothingToAdd and NotHeld.
UserMessage BlockErrorMessage(BlockError error);

// Short name of a block: "ZXG", "TJG", or the Block.cfg short name; "" for an unknown block.
std::string GetBlockShortName(int blockNumber);
// Display name of a user block n >= 2 from Block.cfg, else "".
std::string GetBlockName(int blockNumber);
// "<user>blocknew\<short>.blk"; "" when the block is unknown or its short name is no plain file name.
std::string GetBlockFilePath(int blockNumber);

// Key of a stock as the block files write it: "%d%s", or "%d#%s" for an extended stock.
std::string FormatBlockKey(const STOCKRECORD& stock);
// Market and code of a block-file line (trimmed); false for a blank line or one without a code.
bool ParseBlockLine(const char* line, int* market, std::string* code);

// Stock indices of the block's known stocks, in file order, at most capacity; 0 when the file cannot
// be opened.
int ReadUserBlock(int blockNumber, int16_t* out, int capacity = kMaxBlockStocks);
// Rewrites the block with these stocks (negative indices skipped). With notify, the grid shows the
// block (under its list number, the block number less 2). SaveFailed when the file could not be written.
BlockError SaveStocksToBlock(const int16_t* indices, int count, int blockNumber, bool notify);

// A stock of an add to a block: its code and market as the block files key it.
struct BlockStock {
    std::string code;
    int market = 0;
};
// Appends the stocks in order (each taking out its old line first, so it ends up last) with one
// write of the block file. NothingToAdd when every code is empty.
BlockError AddStocksToBlock(int blockNumber, const std::vector<BlockStock>& stocks);

// A stock of an add (its position in the add's list) that another user block already holds.
struct BlockOverlap {
    size_t stock;
    int block;
};
// With AddBlockPrompt, an add to a user block n >= 2 asks whether to take its stocks out of the other
// user blocks that hold them: these are the pairs it asks about, in stock then block order; none when
// there is nothing to ask.
std::vector<BlockOverlap> FindStocksInOtherBlocks(int blockNumber, const std::vector<BlockStock>& stocks);
// The one Yes/No question for all the pairs: "该股已存在于板块'X'中,是否将股票'名称'从板块'X'中删除?" for
// one stock (its blocks listed 'X','Y'), else the count of stocks; "" without pairs.
std::string TakeOutElsewhereQuestion(const std::vector<BlockStock>& stocks, const std::vector<BlockOverlap>& overlaps);
// The user said yes: each pair's stock leaves that block (its first line), one write a block.
void TakeStocksOutOfOtherBlocks(const std::vector<BlockStock>& stocks, const std::vector<BlockOverlap>& overlaps);
// kind 14 the self-selected list, 15 the condition list, 16 and 17 nothing, else user block n + 2.
// None when a line was removed; NotHeld when there was nothing to remove (no such block or stock, or
// the block does not hold it); RemoveOpenFailed when the file could not be read or written.
BlockError RemoveStockFromBlock(int kind, int blockNumber, int stockIndex);
// Exchanges two stocks of the block; nothing when either is missing. The first stock swapped with the
// last rotates the block instead (the first goes to the end, the others move up one), and the last
// with the first rotates it the other way: moving a stock past either end keeps the others' order.
void SwapStocksInBlock(int blockNumber, int stockA, int stockB);
// Puts stock A just before stock B.
void MoveStockInBlock(int blockNumber, int stockA, int stockB);
// 1 when the caller may empty the block (it is empty or the user agreed), 0 when the user declined.
int ClearUserBlock(int blockNumber);

// The self-selected list kept in memory (AppState::selfSelectKeys): keys "%d%s" / "%d#%s" of block 0,
// at most 6000. Re-reads block 0 into it.
void LoadSelfSelectList();
bool IsSelfSelectStock(const STOCKRECORD* stock);
