// The custom condition file (".Cus") as the custom screening dialog loads it, and its entries on a stock.
// Input: the file's bytes. A file that is read holds at most 50 entries with the logic 0 or 1, writes back
// to the same entry bytes, and each entry's description stays within its 50 bytes; its entries evaluate on
// a stock without reading past the entry; a refused file leaves the scheme as it was.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/logic/custom_select_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CustomScheme scheme;
    scheme.logic = 7;
    if (!DecodeCusFile(data, size, scheme)) {
        if (scheme.logic != 7 || !scheme.entries.empty()) std::abort();
        return 0;
    }
    if (scheme.logic != 0 && scheme.logic != 1) std::abort();
    if (scheme.entries.size() > static_cast<size_t>(kCustomMaxEntries)) std::abort();
    const std::vector<uint8_t> bytes = EncodeCusFile(scheme);
    if (bytes.size() != 8 + 60 * scheme.entries.size() || size < bytes.size()) std::abort();
    if (std::memcmp(bytes.data() + 8, data + 8, bytes.size() - 8) != 0) std::abort();
    STOCKRECORD record{};
    QUOTERECORD quote{};
    record.base[BF_ZGB] = 1000;
    record.LTAG = 500;
    record.ZBNB = 12;
    quote.prevClose = 10;
    quote.last = 10.5f;
    CustomFigureSource source;
    source.figures.stock = &record;
    source.figures.quote = &quote;
    source.hasIndicator[1] = true;
    source.indicator[1] = 50;
    size_t total = 0;
    for (const CustomScreenEntry& e : scheme.entries) {
        if (CustomEntryText(e).size() > 50) std::abort();
        total += CustomEntryHolds(e, source) ? 1 : 0;
    }
    const bool selected = CustomStockSelected(scheme, source);
    if (selected && scheme.logic == 0 && total != scheme.entries.size()) std::abort();
    if (selected && scheme.logic == 1 && total == 0) std::abort();
    return 0;
}
