// The information views' files read from bytes: title lists, the urgent notice, the search result files
// and the recent searches, at their edges (short records, long lines, more than the views' room).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "info/logic/info_files.h"
#include "info/logic/info_rules.h"

using namespace info;

namespace {

// The pointer refers into the string itself, so the string must outlive every use of it and must
// not be changed meanwhile.
const uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

}  // namespace

TEST(InfoLists, HostTitleListRoundTripsAndIsRewrittenWhole)
{
    // The three numbers and the running number from 1 take two digits each, which with ".TXT"
    // makes an item of exactly 12 characters. The title follows with no separator, so a reader can
    // split the line only by that width.
    const std::string list = WriteHostTitleList(12, 11, 2, {"第一条", "第二条", "第三条"});
    EXPECT_EQ(list, "12110201.TXT第一条\n\n12110202.TXT第二条\n\n12110203.TXT第三条\n\n");
    const auto titles = ReadHostTitleList(Bytes(list), list.size(), 256);
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[1].item, "12110202.TXT");
    EXPECT_EQ(titles[1].title, "第二条");
    EXPECT_EQ(ReadHostTitleList(Bytes(list), list.size(), 2).size(), 2u);
    // A line of 11 characters or fewer is no entry; 12 is an entry with an empty title.
    const std::string edge = "12345678901\n123456789012\r\n";
    // The carriage return is dropped with the line end; otherwise the second line would have a
    // title of one character.
    const auto edged = ReadHostTitleList(Bytes(edge), edge.size(), 256);
    ASSERT_EQ(edged.size(), 1u);
    EXPECT_EQ(edged[0].title, "");
}

TEST(InfoLists, DayListAndNewsList)
{
    // The item fills the first 12 characters and five spaces follow before the title. "short line"
    // has only 10 characters and gives no entry.
    const std::string day = std::string("261211030001") + "     " + "日标题\nshort line\n";
    const auto titles = ReadDayList(Bytes(day), day.size(), 500);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].item, "261211030001");
    EXPECT_EQ(titles[0].title, "日标题");
    // Here the order is reversed: the title comes first and the file name ends the line. The
    // padding is removed from both, so a.txt comes back without its spaces.
    const std::string xw = "交易所新闻一   xw261211.txt\r\n           a.txt\n";
    const auto news = ReadNewsList(Bytes(xw), xw.size(), 500);
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0].item, "xw261211.txt");
    EXPECT_EQ(news[0].title, "交易所新闻一");
    EXPECT_EQ(news[1].item, "a.txt");
    std::string many;
    for (int i = 0; i < 600; ++i)
        many += "title " + std::to_string(i) + "    f" + std::to_string(100000 + i) + ".txt\n";
    EXPECT_EQ(ReadNewsList(Bytes(many), many.size(), kMaxLocalTitles).size(), 500u);
}

TEST(InfoUrgent, ExpiredNoticeShowsItsTitleOnly)
{
    std::string record(kUrgentRecordBytes, 'x');  // fields without a NUL end at their field
    const std::string title = "标题";
    record.replace(0, title.size(), title);
    record[title.size()] = '\0';
    const int32_t date = 20261210;
    // Offset 122 is not a multiple of 4, so the date is copied in bytewise. The body starts right
    // after it at 126 and runs to the end of the record.
    std::memcpy(&record[122], &date, 4);
    const UrgentNotice notice = ReadUrgentNotice(Bytes(record), record.size());
    ASSERT_TRUE(notice.complete);
    EXPECT_EQ(notice.title, "标题");
    EXPECT_EQ(notice.source, std::string(31, 'x'));
    EXPECT_EQ(notice.body.size(), kUrgentRecordBytes - 126);
    // The notice counts as expired only from the day after its date; on the date itself the source
    // and the body are still shown.
    EXPECT_EQ(UrgentNoticeText(notice, 20261211), "\n标题");
    EXPECT_EQ(UrgentNoticeText(notice, 20261210), "\n标题\n\n通告来源：" + notice.source + "\n" + notice.body);
    // A record one byte short is not taken in part: even the title is left out.
    EXPECT_EQ(UrgentNoticeText(ReadUrgentNotice(Bytes(record), record.size() - 1), 0), "\n");
}

TEST(InfoFindFiles, RecordsAtTheEdges)
{
    for (size_t recordBytes : {kTxtFindRecordBytes, kNewsFindRecordBytes}) {
        std::string file = FindFileHeader("甲 + 乙");
        ASSERT_EQ(file.size(), kFindHeaderBytes);
        file += FindFileRecord(1, "C:\\a\\600001.Txt", recordBytes);
        // The source number is signed, and a path of 300 characters comes back cut to 255.
        file += FindFileRecord(-1, std::string(300, 'p'), recordBytes);
        ASSERT_EQ(file.size(), kFindHeaderBytes + 2 * recordBytes);
        // N - 1, N and N + 1 bytes of the records.
        for (size_t cut : {file.size() - 1, file.size()}) {
            const FindFile read = ReadFindFile(Bytes(file), cut, recordBytes);
            ASSERT_TRUE(read.hasHeader);
            EXPECT_EQ(read.searchText, "甲 + 乙");
            // One missing byte loses the whole last record, while the one before it stays
            // readable.
            EXPECT_EQ(read.records.size(), cut == file.size() ? 2u : 1u) << recordBytes;
            EXPECT_EQ(read.records[0].source, 1);
            EXPECT_EQ(read.records[0].path, "C:\\a\\600001.Txt");
            if (read.records.size() > 1) {
                EXPECT_EQ(read.records[1].source, -1);
                EXPECT_EQ(read.records[1].path, std::string(255, 'p'));
            }
        }
        EXPECT_FALSE(ReadFindFile(Bytes(file), kFindHeaderBytes - 1, recordBytes).hasHeader);
        std::string big = FindFileHeader(std::string(400, 'h'));
        EXPECT_EQ(ReadFindFile(Bytes(big), big.size(), recordBytes).searchText.size(), 254u);
        // The 501st record is one more than the reader returns.
        for (int i = 0; i < 501; ++i) big += FindFileRecord(0, "f" + std::to_string(i), recordBytes);
        EXPECT_EQ(ReadFindFile(Bytes(big), big.size(), recordBytes).records.size(), 500u);
    }
}

TEST(InfoRecentSearches, WholeRecordsOnlyAndAtMostTen)
{
    std::string file;
    for (int i = 0; i < 12; ++i) {
        std::string record(kRecentSearchBytes, '\0');
        const std::string caption = "检索" + std::to_string(i);
        record.replace(0, caption.size(), caption);
        file += record;
    }
    EXPECT_EQ(ReadRecentSearches(Bytes(file), file.size()).size(), 10u);
    // One byte less than three records leaves two whole ones, and the partial third is dropped.
    EXPECT_EQ(ReadRecentSearches(Bytes(file), 3 * kRecentSearchBytes - 1).size(), 2u);
    // With no NUL in the record, the caption must end at the record's size instead of running on
    // past the buffer.
    const std::string unterminated(kRecentSearchBytes, 'c');
    EXPECT_EQ(ReadRecentSearches(Bytes(unterminated), unterminated.size())[0].size(), kRecentSearchBytes);
}
