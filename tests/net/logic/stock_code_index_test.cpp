// The login's records by code: each code finds its records in the table's order (the first is the one
// the login takes), within its own market only; codes the records cannot match are not found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/logic/stock_code_index.h"

namespace {

std::vector<STOCKRECORD> Table(const std::vector<std::string>& codes)
{
    std::vector<STOCKRECORD> records(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        std::memset(&records[i], 0, sizeof records[i]);
        std::memcpy(records[i].code, codes[i].data(), std::min(codes[i].size(), sizeof records[i].code));
    }
    return records;
}

std::vector<int> Found(const CStockCodeIndex& index, int market, const std::string& code, size_t length)
{
    const int* first;
    const int* last;
    index.Find(market, code.c_str(), length, &first, &last);
    return std::vector<int>(first, last);
}

TEST(StockCodeIndex, FindsEveryRecordOfACodeInTheTablesOrderWithinItsMarket)
{
    // Market 0 holds a code twice (a host's table may), a 4-character code, an empty one and one of 8
    // characters; market 1 shares a code with market 0.
    const std::vector<STOCKRECORD> sz = Table({"000002", "000001", "0001", "000002", "", "12345678", "399001"});
    const std::vector<STOCKRECORD> sh = Table({"600000", "000001"});
    CStockCodeIndex index;
    index.Build(0, sz.data(), static_cast<int>(sz.size()));
    index.Build(1, sh.data(), static_cast<int>(sh.size()));

    struct Case {
        int market;
        std::string code;
        size_t length;
        std::vector<int> positions;
    };
    const std::vector<Case> cases = {
        {0, "000002", 6, {0, 3}},  // both, first one first
        {0, "000001", 6, {1}},
        {1, "000001", 6, {1}},  // each market its own
        {0, "600000", 6, {}},
        {1, "600000", 6, {0}},
        {0, "0001", 4, {2}},                      // a shorter code
        {0, std::string("0001\0\0", 6), 6, {2}},  // a wire code padded with NULs
        {0, "00010", 5, {}},
        {0, "000", 3, {}},      // a prefix is not the code
        {0, "", 0, {4}},        // the empty code finds the record without a code
        {0, "1234567", 7, {}},  // longer than any exchange code
        {0, "12345678", 8, {}},
        {0, "399001", 6, {6}},
        {2, "000001", 6, {}},  // no such market
        {-1, "000001", 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.market) + ":" + c.code);
        EXPECT_EQ(Found(index, c.market, c.code, c.length), c.positions);
        EXPECT_EQ(index.First(c.market, c.code.c_str(), c.length), c.positions.empty() ? -1 : c.positions.front());
    }
}

TEST(StockCodeIndex, ABuildReplacesTheMarketsTableAndClearForgetsBoth)
{
    const std::vector<STOCKRECORD> first = Table({"000001", "000002"});
    const std::vector<STOCKRECORD> second = Table({"000003", "000001"});
    CStockCodeIndex index;
    index.Build(0, first.data(), 2);
    index.Build(1, first.data(), 2);
    index.Build(0, second.data(), 2);
    EXPECT_EQ(index.First(0, "000001", 6), 1);
    EXPECT_EQ(index.First(0, "000002", 6), -1);
    EXPECT_EQ(index.First(0, "000003", 6), 0);
    EXPECT_EQ(index.First(1, "000002", 6), 1);
    index.Clear();
    EXPECT_EQ(index.First(0, "000003", 6), -1);
    EXPECT_EQ(index.First(1, "000002", 6), -1);
    // No records at all.
    index.Build(0, nullptr, 5);
    EXPECT_EQ(index.First(0, "", 0), -1);
}

}  // namespace
