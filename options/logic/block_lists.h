// The windows-free rules of the block windows: the names a new or renamed block may take, the edits of a
// block's stock list, the choice list of ranges and the combination of two ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Room of a block's stock list in the block windows; the 6,001st stock of an add or an import is dropped.
constexpr size_t kMaxBlockListStocks = 6000;
// The block list: the self-selected and the condition stocks, then at most 100 user blocks.
constexpr int kMaxBlockListUserBlocks = 100;
constexpr int kMaxBlockListEntries = 2 + kMaxBlockListUserBlocks;
// Widths of a directory record's texts, terminator excluded.
constexpr size_t kBlockNameBytes = 8;
constexpr size_t kBlockShortNameBytes = 4;

// Blanks (space, tab, line breaks) cut from both ends.
std::string TrimBlockText(const std::string& text);

// Whether `name` equals one of `names`, the entry at `except` left out (-1: none).
bool BlockNameTaken(const std::vector<std::string>& names, const std::string& name, int except = -1);

// What the name dialog refuses; None lets it close.
enum class BlockNameFault { None, EmptyName, EmptyShortName, ReservedShortName };
// Both texts trimmed by the caller. The reserved short names "ZXG" and "TJG" are compared exactly.
BlockNameFault CheckBlockNameInput(const std::string& name, const std::string& shortName);

// --- A block's stock list (stock indices in file order) ---

// Appends the stock when it is not listed yet and the list has room; true when appended.
bool AppendNewStock(std::vector<int>& stocks, int stock, size_t capacity = kMaxBlockListStocks);
// Drops the entries whose flag is set, keeping the order of the others; the number dropped.
size_t RemoveFlaggedStocks(std::vector<int>& stocks, const std::vector<bool>& flagged);
// Exchanges entry `row` with the one above (up) or below; false (nothing changed) at the list's ends.
bool MoveStockEntry(std::vector<int>& stocks, int row, bool up);

// --- Ranges ---

#pragma pack(push, 1)
// One range of stocks, as the screening dialogs and the combination exchange them. Its first four bytes
// read as a little-endian type word (kind in the low half, number in the high half), as
// MergeCategoryLists takes its 14-byte records.
struct RangeEntry {
    int16_t kind = -1;  // 0 category, 1 region, 2 industry, 3 system block, 4 second table, 5 user block
    int16_t number = -1;
    char name[10] = {};
};
#pragma pack(pop)
static_assert(sizeof(RangeEntry) == 14, "range entries are 14 bytes");

constexpr int kRangeCategoryCount = 17;
constexpr size_t kMaxRangeChoices = 320;
extern const char* const kRangeCategoryNames[kRangeCategoryCount];

// Copies the text into the entry's name, cut to 9 bytes without splitting a double-byte character.
void SetRangeName(RangeEntry& entry, const std::string& name);

// The choice list in its order: the 17 categories, the regions, the industries, the system blocks, the
// blocks of the second table and the user blocks; at most kMaxRangeChoices entries.
std::vector<RangeEntry> BuildRangeChoices(const std::vector<std::string>& regions,
                                          const std::vector<std::string>& industries,
                                          const std::vector<std::string>& systemBlocks,
                                          const std::vector<std::string>& extraBlocks,
                                          const std::vector<std::string>& userBlocks);

// The combination of two ranges A and B. `merged` is the union of both in first-seen order (as
// MergeCategoryLists gives it). 0 union, 1 the stocks of A that B does not hold (in A's order, each
// once), 2 the stocks of B also in A (in B's order).
enum BlockCalcOperation { kCalcUnion = 0, kCalcDifference = 1, kCalcIntersection = 2 };
std::vector<int16_t> CombineRanges(int operation, const std::vector<int16_t>& merged, const std::vector<int16_t>& a,
                                   const std::vector<int16_t>& b);
