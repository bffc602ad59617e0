// Category codes: the numbers by which grids, screens and the keyboard wizard ask for a stock list.
// Class lists 0-17 (code -1), extended-market lists 50-99 (any code), user blocks 0-99, regions
// 100-199, industries 200-299, system blocks of "block.dat" 300-399, second block table 400 and up.
#pragma once

#include <cstdint>

#include "core/blocks.h"

struct NamedCategory {
    const char* name;
    const char* initials;  // matched by the keyboard wizard
};
constexpr int kRegionCount = 32;
constexpr int kIndustryCount = 52;
// Region n is base-data DY = n + 1, industry n is HY = n + 1.
extern const NamedCategory kRegions[kRegionCount];
extern const NamedCategory kIndustries[kIndustryCount];

// The system blocks of "block.dat".
constexpr int kMaxSystemBlocks = 100;
constexpr int kMaxSystemBlockStocks = 400;
#pragma pack(push, 1)
struct SystemBlock {
    char name[9];
    int16_t count;
    int16_t stocks[kMaxSystemBlockStocks];
};
#pragma pack(pop)
static_assert(sizeof(SystemBlock) == 811, "system block entries are 811 bytes");
extern SystemBlock SystemBlocks[kMaxSystemBlocks];
extern int SystemBlockCount;

// Entry of "Block\Val" in "block.dat".
constexpr int kBlockDatEntrySize = 2813;
constexpr int kBlockDatCodeSize = 7;

// Fills the system block table from "<user>block.dat" (empty when the file is missing or corrupt).
void LoadBlockDat();
// Empties the second block table (it never holds anything).
void ClearExtraBlocks();

// Each writes at most capacity stock indices and returns the count.
int GetCategoryStocks(int code, int list, int16_t* out, int capacity = kMaxBlockStocks);
// Low 16 bits the kind (0 class list, 1 region, 2 industry, 3 system block, 4 second table, other
// user block), high 16 bits the number.
int GetCategoryStocksByType(uint32_t typeWord, int16_t* out, int capacity = kMaxBlockStocks);
// Records of 14 bytes whose first int32 is a type word; the union of their lists in first-seen order.
int MergeCategoryLists(const void* records, int count, int16_t* out, int capacity = kMaxBlockStocks);
int GetRegionIndustryStocks(bool industry, int n, int16_t* out, int capacity = kMaxBlockStocks);
int GetSystemBlockStocks(int n, int16_t* out, int capacity = kMaxBlockStocks);
int GetExtraBlockStocks(int n, int16_t* out, int capacity = kMaxBlockStocks);

// Stock marks of "<user>mark.dat" [MARK], key "%02d%s" (two-digit market, code), value the kind.
class CStockDataMgr;
void LoadStockMarks(CStockDataMgr& table);
void SetStockMark(STOCKRECORD* stock, int kind);
// The three mark colours of the current scheme (user.ini): kinds 1 and 4, kinds 2 and 5, the others.
extern uint32_t MarkColors[3];
uint32_t GetMarkColor(int kind);

// The system blocks of "block.dat" for the stock table (what is filled before a lack of memory stays).
void LoadSystemBlocks(CStockDataMgr& table);

// Class lists 0-13 and extended-market lists 50-99.
bool IsListCategory(int category);
