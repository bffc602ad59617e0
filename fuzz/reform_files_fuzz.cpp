// The share-reform files as bytes from disk: "gqgg.dat" and "gqgg.tdt" of any length (short, odd, not a
// multiple of a record), deciphered and read, and every record's cells, detail, report and scheme text.
// Input: a byte giving the share of the records file (out of 256), then the two files' bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "info/logic/reform_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t rest = size - 1;
    const size_t split = rest * data[0] / 256;
    std::vector<uint8_t> records(data + 1, data + 1 + split);
    std::vector<uint8_t> text(data + 1 + split, data + size);
    const size_t recordBytes = records.size();
    info::ReformStore store;
    info::ReadReformFiles(std::move(records), std::move(text), store);
    if (store.records.size() != recordBytes / info::kReformRecordBytes || store.schemeText.size() != size - 1 - split)
        __builtin_trap();
    info::ReformStockQuote stock;
    stock.found = true;
    stock.name = "x";
    stock.lastPrice = 10;
    stock.tradableShares = 1000;
    int rows = 0;
    for (const info::ReformRecord& r : store.records) {
        if (r.code.size() > 7) __builtin_trap();
        if (info::ReformRowCells(r, stock).size() != static_cast<size_t>(info::kReformColumnCount)) __builtin_trap();
        const std::string scheme = info::ReformSchemeText(store.schemeText, r.market, r.code);
        if (scheme.size() > store.schemeText.size()) __builtin_trap();
        info::ReformDetailText(r, scheme);
        info::ReformReport(r, stock.name, scheme, stock.lastPrice, stock.tradableShares);
        rows += info::ReformFilterAccepts(r.state + 1, r.state) ? 1 : 0;
    }
    if (rows != static_cast<int>(store.records.size())) __builtin_trap();
    return 0;
}
