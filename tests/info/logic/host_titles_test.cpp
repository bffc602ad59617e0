// The title list of a host bulletin source taken chunk by chunk: 37 titles in three requests, chunks that
// carry fewer titles than they should, and a count far above the list's 256 places.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "info/logic/host_titles.h"
#include "info/logic/info_files.h"

using namespace info;

namespace {

// The answer a host gives for the titles from first on of a source of total titles, carrying at most
// `carried` of them.
std::vector<uint8_t> Chunk(int total, int first, int carried)
{
    std::vector<uint8_t> body(2);
    const uint16_t count = static_cast<uint16_t>(total);
    std::memcpy(body.data(), &count, 2);
    for (int i = first; i < total && i < first + 18 && i < first + carried; ++i) {
        char title[74] = {};
        const std::string text = "title " + std::to_string(i);
        std::memcpy(title, text.data(), text.size());
        body.insert(body.end(), title, title + sizeof title);
    }
    return body;
}

}  // namespace

TEST(HostTitleList, ThirtySevenTitlesTakeThreeRequests)
{
    CHostTitleList list;
    list.Start();
    std::vector<int> offsets = {0};
    while (true) {
        const std::vector<uint8_t> body = Chunk(37, list.NextOffset(), 18);
        if (!list.TakeChunk(body.data(), body.size())) break;
        offsets.push_back(list.NextOffset());
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 18, 36}));
    const std::vector<std::string> titles = list.Titles();
    ASSERT_EQ(titles.size(), 37u);
    EXPECT_EQ(titles[36], "title 36");
    // Written whole, the cache lists each title once however often the list was fetched.
    const std::string cache = WriteHostTitleList(12, 11, 2, titles);
    EXPECT_EQ(ReadHostTitleList(reinterpret_cast<const uint8_t*>(cache.data()), cache.size(), 256).size(), 37u);
}

TEST(HostTitleList, ShortChunksAndHugeCountsStayInTheirPlaces)
{
    CHostTitleList list;
    list.Start();
    std::vector<uint8_t> body = Chunk(37, 0, 5);  // five of eighteen
    EXPECT_TRUE(list.TakeChunk(body.data(), body.size()));
    EXPECT_EQ(list.Titles().size(), 5u);

    list.Start();
    int requests = 1;
    while (requests < 1000) {
        body = Chunk(60000, list.NextOffset(), 18);
        if (!list.TakeChunk(body.data(), body.size())) break;
        ++requests;
    }
    EXPECT_EQ(requests, 15);  // the 15th chunk fills places 252-255 only
    EXPECT_EQ(list.Titles().size(), 256u);
    EXPECT_EQ(list.Titles().back(), "title 255");

    list.Start();
    EXPECT_FALSE(list.TakeChunk(nullptr, 0));
    EXPECT_TRUE(list.Complete());
    const uint8_t one = 1;
    list.Start();
    EXPECT_FALSE(list.TakeChunk(&one, 1));
}
