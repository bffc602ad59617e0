/*
 * Turns a column of the quote table into a row order and decides where the ranking is done.
 * Numeric columns go through GetSortValue, which yields one float per stock, with kNoValue for a
 * missing figure; text columns get fixed-size keys from MakeTextKey. The two ordering functions
 * sort the caller's key array in place and write the stocks to items, with rows lacking a value or
 * a stock at the end in both directions. The remaining functions are plain tests on grid type and
 * column.
 */
#include "tables/logic/grid_sort.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/number_format.h"
#include "tables/logic/quote_fields.h"

namespace {

bool NoValueForIndex(int id)
{
    return id == 11 || (id >= 17 && id <= 44) || (id >= 47 && id <= 49) || (id >= 81 && id <= 86);
}

}  // namespace

bool IsTextSortColumn(int columnId) { return columnId == 1 || columnId == 88; }

void MakeTextKey(const char* text, int16_t stock, TextSortKey* key)
{
    std::memset(key->text, 0, sizeof key->text);
    // Text beyond 20 bytes is cut; the nul field right behind the array keeps even a full key
    // terminated.
    if (text) std::memcpy(key->text, text, strnlen(text, sizeof key->text));
    key->nul = 0;
    key->stock = stock;
}

float GetSortValue(int id, int stockIndex, const STOCKRECORD* stock, const QUOTERECORD* quote, const DSQUOTEEXT* ext,
                   const CellContext& context)
{
    // Answered before the null check, so a row without a stock still ranks by its index.
    if (id == 0) return static_cast<float>(stockIndex);
    if (!stock || id < 0 || id >= kColumnIds || id == 87 || id == 88 || id == 93) return kNoValue;
    static const QUOTERECORD kNoQuote = {};
    const QUOTERECORD& q = quote ? *quote : kNoQuote;
    const bool isIndex = context.facts && context.facts->IsIndex(*stock);
    if (isIndex && NoValueForIndex(id)) return kNoValue;
    const float P = q.prevClose;
    switch (id) {
    case 11: return static_cast<float>(quotefields::CurrentVolume(q));
    case 12:
    case 14: {
        float p = 0;
        // Without a last price, an equal first bid and ask stand in for it: with both at 10.50 and
        // a previous close of 10.00, id 12 gives 0.50 and id 14 gives 5. With neither price the
        // change is 0, not kNoValue, so the stock ranks among the unchanged ones.
        if (q.last >= 0.0001f)
            p = q.last;
        else if (quotefields::Present(q.bidPrice[0]) && std::fabs(q.bidPrice[0] - q.askPrice[0]) < 0.0001f)
            p = q.bidPrice[0];
        if (id == 12) return p > 0 ? p - P : 0.0f;
        if (!quotefields::Present(P)) return kNoValue;
        return p > 0 ? (p - P) / P * 100.0f : 0.0f;
    }
    case 46: return context.quoteHostOnline ? quotefields::RiseSpeed(*stock) : kNoValue;
    case 50: return static_cast<float>(stock->GXRQ);
    case 51: return static_cast<float>(stock->SSDATE);
    default: break;
    }
    if (id >= 52 && id <= 80 && id != 70)
        return stock->base[id - 52];  // 52-69 and 71-80: the figure between 69 and 71 has no column
    CellFormat format;
    float value = 0;
    const bool shown = CellValue(id, stock, quote, ext, context, &format, &value, nullptr);
    // Ratios whose divisor is missing or zero show a blank cell: they have no value.
    const bool ratio =
        id == 17 || id == 18 || id == 21 || id == 35 || id == 36 || id == 48 || id == 49 || (id >= 81 && id <= 86);
    // Without this test a blank ratio would rank by whatever number CellValue left, mixed in with
    // real figures.
    if (ratio && !shown) return kNoValue;
    return value;
}

void OrderNumericKeys(NumSortKey* keys, int count, bool descending, int16_t* items)
{
    if (count <= 0) return;
    std::qsort(keys, static_cast<size_t>(count), sizeof(NumSortKey), CompareFloatThenShort);
    int out = 0;
    // Rows with a value first, in the asked direction; the no-value block after them in its order.
    for (int k = 0; k < count; ++k) {
        // Reading the ascending array backwards reverses ties too: keys (5, stock 1), (5, stock 2)
        // and (kNoValue, stock 3) come out descending as 2, 1, 3.
        const NumSortKey& key = keys[descending ? count - 1 - k : k];
        if (std::fabs(key.value - kNoValue) >= 0.0001f) items[out++] = key.stock;
    }
    for (int k = 0; k < count; ++k) {
        const NumSortKey& key = keys[descending ? count - 1 - k : k];
        if (std::fabs(key.value - kNoValue) < 0.0001f) items[out++] = key.stock;
    }
}

void OrderTextKeys(TextSortKey* keys, int keyCount, int rowCount, bool descending, int16_t* items)
{
    if (keyCount < 0) keyCount = 0;
    if (keyCount > 0) std::qsort(keys, static_cast<size_t>(keyCount), sizeof(TextSortKey), CompareTextThenShort);
    for (int i = 0; i < keyCount; ++i) items[i] = keys[descending ? keyCount - 1 - i : i].stock;
    // Rows without a stock have no key: they follow the sorted rows, whatever the direction.
    for (int i = keyCount; i < rowCount; ++i) items[i] = -1;
}

bool HostRanksPage(int gridType, int columnId, int order)
{
    // Columns 50-88 are ranked by the client once a sort is on: for type 0 and column 60, order 1
    // gives false but order 0 gives true.
    const bool category = (gridType >= 0 && gridType <= 13) || (gridType >= GT_FIRST_EXT && gridType <= GT_LAST_EXT);
    return category && (columnId < 50 || order == 0 || columnId >= 89);
}

int SortOrderCode(int gridType, int columnId, bool descending)
{
    if (columnId != 0) return descending ? 1 : 2;
    return gridType >= GT_FIRST_EXT && gridType <= GT_LAST_EXT ? 1 : 0;
}

bool IsUserListType(int gridType, int subIndex)
{
    return gridType == GT_SELF || gridType == GT_CONDITION || (gridType == GT_BLOCK && subIndex >= 0 && subIndex <= 99);
}

bool RanksLocallyAfterRefresh(int gridType)
{
    return (gridType >= GT_SELF && gridType <= GT_SPECIAL) || gridType == GT_BLOCK;
}
