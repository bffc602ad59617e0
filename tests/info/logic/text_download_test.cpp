// The piece-wise download of a host text: the requests it takes, what the cache and the shown text hold,
// and a host that never stops sending full pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "info/logic/info_rules.h"
#include "info/logic/text_download.h"

using namespace info;

namespace {

// Feeds a text in pieces as a host would; the number of piece requests made.
int Download(CTextDownload& chain, const std::string& text, int pageSize, int64_t announced)
{
    // Start comes before any TakePiece, because the announced length and the page size it receives
    // decide when TakePiece answers false and ends the loop below.
    chain.Start(announced, pageSize);
    size_t offset = 0;
    int requests = 0;
    for (;;) {
        ++requests;
        // The inner min holds the offset at the text's end, so the unsigned subtraction cannot
        // wrap. A text that ends on a page edge therefore gets one more, empty piece.
        const size_t length = std::min(static_cast<size_t>(pageSize), text.size() - std::min(offset, text.size()));
        const bool more = chain.TakePiece(text.data() + std::min(offset, text.size()), length);
        offset += length;
        if (!more) return requests;
    }
}

}  // namespace

TEST(TextDownload, PiecesAtThePageEdges)
{
    struct Case {
        size_t size;
        int pageSize;
        int requests;
    };
    // A download ends with the first piece shorter than a page, so it takes size / page + 1
    // requests. With 2048-byte pages, 4095 bytes take 2 requests, while 4096 take 3, the last of
    // them empty.
    const Case cases[] = {
        {4096, kInfoSmallPiece, 3}, {4095, kInfoSmallPiece, 2}, {4097, kInfoSmallPiece, 3}, {2048, kInfoSmallPiece, 2},
        {1, kInfoSmallPiece, 1},    {10241, kInfoBigPiece, 2},  {30000, kInfoBigPiece, 3},  {20480, kInfoBigPiece, 3},
    };
    for (const Case& c : cases) {
        std::string text(c.size, 'a');
        // A zero byte must not end the text early: the cache keeps it as it came, while the shown
        // text has a space in its place.
        text[0] = '\0';
        CTextDownload chain;
        EXPECT_EQ(Download(chain, text, c.pageSize, static_cast<int64_t>(c.size)), c.requests) << c.size;
        EXPECT_EQ(chain.Cache(), text) << c.size;
        EXPECT_EQ(chain.Shown().size(), c.size);
        EXPECT_EQ(chain.Shown()[0], ' ');
        EXPECT_FALSE(chain.Active());
    }
}

TEST(TextDownload, EndlessFullPiecesStopPastTheAnnouncedLength)
{
    CTextDownload chain;
    chain.Start(4096, kInfoSmallPiece);
    const std::string piece(kInfoSmallPiece, 'x');
    // Counting starts at 1 because the call that returns false is a request too. Two pieces of
    // 2048 only reach the announced 4096; the third goes past it and ends the download at 6144
    // bytes.
    int requests = 1;
    while (chain.TakePiece(piece.data(), piece.size()) && requests < 100000) ++requests;
    EXPECT_EQ(requests, 3);
    EXPECT_LE(chain.Cache().size(), 4096u + kInfoSmallPiece);
    EXPECT_FALSE(chain.TakePiece(piece.data(), piece.size()));  // an answer after the end changes nothing
    EXPECT_EQ(chain.Received(), 3 * kInfoSmallPiece);
}

TEST(TextDownload, ShownTextStopsGrowingAtTheBufferButTheCacheTakesAll)
{
    const std::string text(300000, 'b');
    CTextDownload chain;
    Download(chain, text, kInfoBigPiece, static_cast<int64_t>(text.size()));
    EXPECT_EQ(chain.Cache().size(), text.size());
    EXPECT_LT(chain.Shown().size(), static_cast<size_t>(kInfoTextBufferBytes));
    // Together with the line before, this pins the end of the shown text to within two big pieces
    // below the buffer size, so growth stops near the limit and not long before it.
    EXPECT_GT(chain.Shown().size(), static_cast<size_t>(kInfoTextBufferBytes - 2 * kInfoBigPiece));
}

TEST(TextDownload, AnnouncedLengthsAndCachedCopies)
{
    EXPECT_FALSE(AnnouncedLengthValid(0));
    EXPECT_TRUE(AnnouncedLengthValid(1));
    EXPECT_TRUE(AnnouncedLengthValid(10485760));
    EXPECT_FALSE(AnnouncedLengthValid(10485761));
    // A cached copy counts only when its size equals the announced length exactly, and two zero
    // lengths are no match.
    EXPECT_TRUE(CacheMatchesAnnounced(4096, 4096));
    EXPECT_FALSE(CacheMatchesAnnounced(4095, 4096));
    EXPECT_FALSE(CacheMatchesAnnounced(0, 0));
}
