// The blocks and custom-page rows that hold one stock, for the block-membership dialog 所属板块:
// user blocks, regions, industries, concept and combination blocks in that order, and the data lines of
// the custom-page files whose code column names the stock. Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ICustomPageContext;

struct BlockEntry {
    char name[10];     // at most 9 bytes, cut at a whole character
    short stockCount;  // stocks in the block
    short subIndex;    // 0-99 user, 100-131 region, 200-251 industry, 300-399 concept, 400-499 combination
};

struct PageHit {
    int group;  // the custom-page group
    char groupName[50];
    short row;             // the row's number in the quote grid's page (1 for its first row): blank lines and
                           // lines without a known stock are not counted, as the grid leaves them out
    short section;         // the section within the group's file
    char sectionName[50];  // the group's item name of the section
};

// The room of the dialog's tables; a stock found in more is listed up to the room.
constexpr int kMaxBlockEntries = 284;
constexpr int kMaxPageHits = 1800;

// "自定", "地区", "行业", "概念" or "组合" for a block's sub-index.
const char* BlockKindText(int subIndex);

// The blocks holding `stock`, at most `capacity`, from the loaded stock table, blocks and categories.
// `combinationCount`: the blocks of the second block table (which core keeps empty today).
int CollectStockBlocks(int stock, BlockEntry* out, int capacity, int combinationCount = 0);

// Searches one group's page text (already read and deciphered) for data lines of `stock`; appends hits
// from out[count] on while count < capacity and returns the new count. `context` finds stocks by code
// and names the "$" columns. A section past the last item name ends the search.
int SearchPageText(const char* text, size_t length, int group, const std::string& groupName,
                   const std::string* itemNames, int itemCount, int stock, const ICustomPageContext& context,
                   PageHit* out, int count, int capacity);

// The 9001 jump's lParam for a page hit: (group x 64 + section) x 2^21 + row, in 64 bits (a group from
// 16 on would overflow 32).
int64_t PageHitJumpKey(int group, int section, int row);
