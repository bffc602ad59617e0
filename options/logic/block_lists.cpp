/*
 * Checks the names given to stock blocks, edits a block's stock list in place, and builds and
 * combines ranges of stocks. The list edits tell through their return value whether, or by how
 * much, the list changed. A range choice pairs a kind with a number counted from 0 within that
 * kind, while the combination works on plain lists of stock indices. No state is kept between
 * calls.
 */
#include "base/text_helpers.h"
#include "options/logic/block_lists.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

// The position of a name becomes the number of its kind 0 entry in BuildRangeChoices, so
// reordering the table changes what those numbers mean.
const char* const kRangeCategoryNames[kRangeCategoryCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股",   "条件股",   "三板证券",
};

std::string TrimBlockText(const std::string& text) { return TrimmedText(text, kLineBlanks); }

bool BlockNameTaken(const std::vector<std::string>& names, const std::string& name, int except)
{
    // An except of -1 matches no index, so every name is compared; an entry's own index lets it
    // keep its name.
    for (size_t i = 0; i < names.size(); ++i)
        if (static_cast<int>(i) != except && names[i] == name) return true;
    return false;
}

BlockNameFault CheckBlockNameInput(const std::string& name, const std::string& shortName)
{
    if (name.empty()) return BlockNameFault::EmptyName;
    if (shortName.empty()) return BlockNameFault::EmptyShortName;
    if (shortName == "ZXG" || shortName == "TJG") return BlockNameFault::ReservedShortName;
    return BlockNameFault::None;
}

bool AppendNewStock(std::vector<int>& stocks, int stock, size_t capacity)
{
    if (stocks.size() >= capacity || std::find(stocks.begin(), stocks.end(), stock) != stocks.end()) return false;
    stocks.push_back(stock);
    return true;
}

size_t RemoveFlaggedStocks(std::vector<int>& stocks, const std::vector<bool>& flagged)
{
    std::vector<int> kept;
    kept.reserve(stocks.size());
    // Flags go by position, not by stock, and entries beyond the end of flagged are kept: {10, 20,
    // 30} with {true, false} leaves {20, 30} and returns 1.
    for (size_t i = 0; i < stocks.size(); ++i)
        if (i >= flagged.size() || !flagged[i]) kept.push_back(stocks[i]);
    const size_t dropped = stocks.size() - kept.size();
    stocks.swap(kept);
    return dropped;
}

bool MoveStockEntry(std::vector<int>& stocks, int row, bool up)
{
    const int other = up ? row - 1 : row + 1;
    const int count = static_cast<int>(stocks.size());
    // Both positions need the check: row -1 moved down gives other 0, which is a valid entry.
    if (row < 0 || row >= count || other < 0 || other >= count) return false;
    std::swap(stocks[static_cast<size_t>(row)], stocks[static_cast<size_t>(other)]);
    return true;
}

void SetRangeName(RangeEntry& entry, const std::string& name)
{
    std::memset(entry.name, 0, sizeof entry.name);
    size_t kept = 0;
    while (kept < name.size()) {
        // A byte from 0x81 up takes the next byte with it, unless it ends the text. Of five such
        // pairs four are kept, as 8 + 2 exceeds 9; the zeroed rest terminates the name.
        const size_t width = static_cast<unsigned char>(name[kept]) >= 0x81 && kept + 1 < name.size() ? 2 : 1;
        if (kept + width > sizeof entry.name - 1) break;
        kept += width;
    }
    std::memcpy(entry.name, name.data(), kept);
}

std::vector<RangeEntry> BuildRangeChoices(const std::vector<std::string>& regions,
                                          const std::vector<std::string>& industries,
                                          const std::vector<std::string>& systemBlocks,
                                          const std::vector<std::string>& extraBlocks,
                                          const std::vector<std::string>& userBlocks)
{
    std::vector<RangeEntry> choices;
    auto add = [&](int kind, const std::vector<std::string>& names) {
        // The limit is shared by all kinds, so the lists added last are the first to lose entries.
        for (size_t n = 0; n < names.size() && choices.size() < kMaxRangeChoices; ++n) {
            RangeEntry entry;
            entry.kind = static_cast<int16_t>(kind);
            entry.number = static_cast<int16_t>(n);
            SetRangeName(entry, names[n]);
            choices.push_back(entry);
        }
    };
    add(0, std::vector<std::string>(kRangeCategoryNames, kRangeCategoryNames + kRangeCategoryCount));
    add(1, regions);
    add(2, industries);
    add(3, systemBlocks);
    add(4, extraBlocks);
    add(5, userBlocks);
    return choices;
}

std::vector<int16_t> CombineRanges(int operation, const std::vector<int16_t>& merged, const std::vector<int16_t>& a,
                                   const std::vector<int16_t>& b)
{
    if (operation == kCalcUnion) return merged;
    if (operation == kCalcDifference) {
        // With a = {3, 5, 3, 7} and b = {5} the result is {3, 7}: taken lets the second 3 fall
        // out.
        const std::unordered_set<int16_t> inB(b.begin(), b.end());
        std::unordered_set<int16_t> taken;
        std::vector<int16_t> result;
        for (int16_t stock : a)
            if (!inB.count(stock) && taken.insert(stock).second) result.push_back(stock);
        return result;
    }
    // Reached by every operation other than union and difference.
    const std::unordered_set<int16_t> inA(a.begin(), a.end());
    std::vector<int16_t> common;
    for (int16_t stock : b)
        if (inA.count(stock)) common.push_back(stock);
    return common;
}
