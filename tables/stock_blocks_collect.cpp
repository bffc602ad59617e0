// The blocks holding a stock, from the loaded stock table, user blocks and categories.
#include "tables/logic/stock_blocks.h"

#include <cstring>
#include <vector>

#include "core/blocks.h"
#include "core/categories.h"
#include "tables/logic/custom_page.h"

namespace {

// Appends an entry when `stock` is among the block's stocks; false when the table is full.
bool AddWhenHeld(int stock, const std::string& name, int subIndex, const int16_t* stocks, int stockCount,
                 BlockEntry* out, int& count, int capacity)
{
    // The first match ends the search, so a stock that a block lists twice still gives one entry.
    for (int k = 0; k < stockCount; ++k) {
        if (stocks[k] != stock) continue;
        // Capacity is tested only after a match: a full table stops the collection when a further
        // block really holds the stock, not before. The true at the end therefore means "go on",
        // whether or not the stock was found.
        if (count >= capacity) return false;
        BlockEntry& e = out[count++];
        CopyWholeCharacters(e.name, sizeof e.name, name);
        e.stockCount = static_cast<short>(stockCount);
        e.subIndex = static_cast<short>(subIndex);
        return true;
    }
    return true;
}

}  // namespace

// Gives the number of entries written. Each kind of block has its own band of sub-indexes: the
// item at position 3 is 3 as a user block, 103 as a region, 203 as an industry, 303 as a system
// block and 403 as a combination. The limits of 100 on user blocks and combinations keep those two
// inside their bands.
int CollectStockBlocks(int stock, BlockEntry* out, int capacity, int combinationCount)
{
    int count = 0;
    if (stock < 0 || !out || capacity <= 0) return 0;
    std::vector<int16_t> stocks(kMaxBlockStocks);
    int16_t* buffer = stocks.data();
    const int userBlocks = static_cast<int>(LiveState().blockCfg.size());
    for (int i = 0; i < userBlocks && i < 100; ++i) {
        // User blocks are read with i + 2 but stored with i, so the first one is read as 2 and
        // gets sub-index 0.
        const int n = ReadUserBlock(i + 2, buffer, kMaxBlockStocks);
        if (!AddWhenHeld(stock, GetBlockName(i + 2), i, buffer, n, out, count, capacity)) return count;
    }
    for (int i = 0; i < kRegionCount; ++i) {
        const int n = GetRegionIndustryStocks(false, i, buffer, kMaxBlockStocks);
        if (!AddWhenHeld(stock, kRegions[i].name, 100 + i, buffer, n, out, count, capacity)) return count;
    }
    for (int i = 0; i < kIndustryCount; ++i) {
        const int n = GetRegionIndustryStocks(true, i, buffer, kMaxBlockStocks);
        if (!AddWhenHeld(stock, kIndustries[i].name, 200 + i, buffer, n, out, count, capacity)) return count;
    }
    for (int i = 0; i < SystemBlockCount && i < kMaxSystemBlocks; ++i) {
        const int n = GetSystemBlockStocks(i, buffer, kMaxBlockStocks);
        // The length is bounded by the array, so a name that fills it without a terminating zero
        // is not read past its end.
        const std::string name(SystemBlocks[i].name, strnlen(SystemBlocks[i].name, sizeof SystemBlocks[i].name));
        if (!AddWhenHeld(stock, name, 300 + i, buffer, n, out, count, capacity)) return count;
    }
    for (int i = 0; i < combinationCount && i < 100; ++i) {
        const int n = GetExtraBlockStocks(i, buffer, kMaxBlockStocks);
        if (!AddWhenHeld(stock, std::string(), 400 + i, buffer, n, out, count, capacity)) return count;
    }
    return count;
}
