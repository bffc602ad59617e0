// The capital-change file's image: enciphering round trip, a count that disagrees with the length,
// and the per-stock replacement the download merges with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/logic/capital_file.h"

namespace {

CAPITALEVENT Event(uint8_t market, const char* code, int date, float value)
{
    CAPITALEVENT e{};
    e.market = market;
    std::memcpy(e.code, code, 6);
    e.date = date;
    e.type = 1;
    e.value[0] = value;
    return e;
}

std::vector<CAPITALEVENT> ThreeEvents()
{
    return {Event(0, "000001", 20200101, 1.5f), Event(0, "000001", 20210101, 2.5f), Event(1, "600000", 20200601, 3.5f)};
}

}  // namespace

TEST(GbbqImage, RoundTripsAndEnciphers)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeGbbqImage(ThreeEvents(), &image));
    ASSERT_EQ(image.size(), 4u + 3 * 29);
    EXPECT_NE(std::memcmp(image.data() + 5, "000001", 6), 0);  // the code is enciphered
    std::vector<CAPITALEVENT> events;
    ASSERT_EQ(DecodeGbbqImage(image.data(), image.size(), &events), GbbqRead::Ok);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_STREQ(events[2].code, "600000");
    const int date = events[1].date;  // a packed field: no reference to it
    EXPECT_EQ(date, 20210101);
    const float value = events[1].value[0];
    EXPECT_FLOAT_EQ(value, 2.5f);
}

TEST(GbbqImage, LengthAndCountMustAgree)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeGbbqImage(ThreeEvents(), &image));
    struct Case {
        int32_t count;
        size_t length;
        size_t kept;
    } cases[] = {
        {3, 4 + 3 * 29, 3},                   // whole
        {3, 4 + 2 * 29 + 5, 2},               // cut: the whole records stay
        {2, 4 + 3 * 29, 2},                   // more bytes than the count says
        {-1, 4 + 3 * 29, 3},                  // a negative count: what is there
        {1000000, 4 + 3 * 29, 3}, {0, 3, 0},  // no header
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(c.length));
        if (bytes.size() >= 4) std::memcpy(bytes.data(), &c.count, 4);
        std::vector<CAPITALEVENT> events(7);
        GbbqRead read = DecodeGbbqImage(bytes.data(), bytes.size(), &events);
        EXPECT_EQ(read, c.count == 3 && c.length == image.size() ? GbbqRead::Ok : GbbqRead::BadLength);
        EXPECT_EQ(events.size(), c.kept);
    }
}

TEST(GbbqImage, ReplacesOneStocksRunInPlace)
{
    std::vector<CAPITALEVENT> events = ThreeEvents();
    CAPITALEVENT fresh = Event(0, "000001", 20220101, 9.0f);
    ReplaceStockEvents(&events, 0, "000001", &fresh, 1);
    ASSERT_EQ(events.size(), 2u);
    const int date = events[0].date;
    EXPECT_EQ(date, 20220101);
    EXPECT_STREQ(events[1].code, "600000");
    ReplaceStockEvents(&events, 0, "000002", &fresh, 1);  // a new stock goes to the end
    ASSERT_EQ(events.size(), 3u);
    ReplaceStockEvents(&events, 1, "600000", nullptr, 0);  // none: the stock's events go
    EXPECT_EQ(events.size(), 2u);
}

// Many stocks in one pass give what one stock at a time gives: runs replaced in place, emptied runs gone,
// new stocks at the end in their order, a stock's second run (a file written elsewhere) kept; a stock named
// twice in one batch takes its last records at its first place, so a second merge changes nothing.
TEST(GbbqImage, ManyStocksInOnePassAsOneByOne)
{
    auto stock = [](uint8_t market, const char* code, std::vector<int> dates) {
        StockEvents s;
        s.market = market;
        std::memcpy(s.code, code, 6);
        for (int date : dates) s.records.push_back(Event(market, code, date, 1.0f));
        return s;
    };
    const std::vector<CAPITALEVENT> file = {Event(0, "000001", 20200101, 1), Event(0, "000001", 20210101, 2),
                                            Event(0, "000002", 20200101, 3), Event(1, "600000", 20200101, 4),
                                            Event(0, "000001", 20220101, 5), Event(1, "600001", 20200101, 6)};
    const std::vector<std::vector<StockEvents>> batches = {
        {stock(0, "000001", {20230101}), stock(1, "600000", {}), stock(0, "000009", {20230202, 20230303}),
         stock(1, "600001", {20240101}), stock(0, "000008", {})},
        {stock(1, "600000", {20230101}), stock(0, "000002", {20230101, 20230102})},
        {stock(0, "000007", {20230101}), stock(0, "000007", {}), stock(0, "000006", {20230101}),
         stock(0, "000007", {20240101}), stock(0, "000001", {})},
        {},
    };
    // A stock named twice counts once, with its last records, where it was first named.
    auto once = [](const std::vector<StockEvents>& batch) {
        std::vector<StockEvents> out;
        for (const StockEvents& s : batch) {
            auto same = [&s](const StockEvents& o) { return o.market == s.market && std::strcmp(o.code, s.code) == 0; };
            auto at = std::find_if(out.begin(), out.end(), same);
            if (at == out.end())
                out.push_back(s);
            else
                at->records = s.records;
        }
        return out;
    };
    for (size_t b = 0; b < batches.size(); ++b) {
        SCOPED_TRACE(b);
        std::vector<CAPITALEVENT> expected = file, merged = file;
        for (const StockEvents& s : once(batches[b]))
            ReplaceStockEvents(&expected, s.market, s.code, s.records.data(), static_cast<int>(s.records.size()));
        ReplaceStocksEvents(&merged, batches[b]);
        ASSERT_EQ(merged.size(), expected.size());
        EXPECT_EQ(std::memcmp(merged.data(), expected.data(), merged.size() * sizeof(CAPITALEVENT)), 0);
        // Where each stock's records lie together, as this program writes them, merging again moves nothing.
        std::vector<CAPITALEVENT> together = file;
        together.erase(together.begin() + 4);
        ReplaceStocksEvents(&together, batches[b]);
        std::vector<CAPITALEVENT> again = together;
        ReplaceStocksEvents(&again, batches[b]);
        ASSERT_EQ(again.size(), together.size());
        EXPECT_EQ(std::memcmp(again.data(), together.data(), together.size() * sizeof(CAPITALEVENT)), 0);
    }
}

TEST(GbbqImage, ACodeOfFewerThanSixCharactersChangesNothing)
{
    // Records stored under a short code would be taken for the run of every other short code, so the
    // same answer merged twice would move them about.
    const std::vector<CAPITALEVENT> start = ThreeEvents();
    const char empty[7] = {}, shortCode[7] = "000", blankLead[7] = {0, 0, 0, '2', '6', '1', 0};
    for (const char* code : {empty, shortCode, blankLead}) {
        SCOPED_TRACE(testing::PrintToString(std::string(code, 6)));
        std::vector<CAPITALEVENT> events = start;
        CAPITALEVENT fresh = Event(0, "000001", 20220101, 9.0f);
        std::memcpy(fresh.code, code, 6);
        ReplaceStockEvents(&events, 0, code, &fresh, 1);
        ASSERT_EQ(events.size(), start.size());
        EXPECT_EQ(std::memcmp(events.data(), start.data(), start.size() * sizeof(CAPITALEVENT)), 0);
    }
}
