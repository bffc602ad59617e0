// The column and alert files, the colour schemes of "Scheme.dat" and the small configuration sources:
// layouts, defaults and the cases where a file is ignored whole or in part.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/color_schemes.h"
#include "settings/column_files.h"
#include "alerts/cond_alert.h"
#include "settings/config_sources.h"

namespace {

void Put32(std::string& s, int32_t v)
{
    // The value is made unsigned before the shift, so that a negative number such as a count of -1
    // gives its plain bytes. The lowest byte goes first: 110 becomes 6E 00 00 00.
    for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Fields of packed records are compared by value (no reference to a misaligned field).
template <typename T>
T Value(T v)
{
    return v;
}

// The parsers change a table in place and leave parts of it alone, so each case starts from its
// own built-in copy.
ColumnTables Builtin()
{
    ColumnTables t;
    SetBuiltinColumns(t);
    return t;
}

// A "col.dat" whose blocks hold ids 1000 + list number; block `bad` (if any) announces a wrong count.
std::string ColDat(int bad = -1)
{
    std::string s;
    for (int i = 0; i < kColumnListCount; ++i) {
        // Only the announced count is wrong. The ids that follow still have the list's true
        // length, so the rest of the file stays well formed.
        Put32(s, i == bad ? 30 : kColumnListLengths[i]);
        for (int k = 0; k < kColumnListLengths[i]; ++k) Put32(s, 1000 + i);
    }
    return s;
}

// The order is 50 column ids, the radar options, a count and the alert records. The count and the
// number of records are separate arguments, so that a file can announce more or fewer than it
// holds.
std::string ColWarn3(int second, int count, int records)
{
    std::string s;
    for (int i = 0; i < 50; ++i) Put32(s, i == 1 ? second : 500 + i);
    RadarOptions radar{};
    // A marker that differs from the built-in 40 shows which of the two sets of options a test
    // ended up with.
    radar.i1 = 77;
    s.append(reinterpret_cast<const char*>(&radar), sizeof radar);
    Put32(s, count);
    for (int r = 0; r < records; ++r) {
        PriceAlertRecord a{};
        std::snprintf(a.code, sizeof a.code, "%06d", r);
        s.append(reinterpret_cast<const char*>(&a), sizeof a);
    }
    return s;
}

}  // namespace

TEST(ColumnFiles, ColDatStopsAtTheFirstBlockWithAnUnexpectedCount)
{
    ColumnTables t = Builtin();
    // Blocks 0 and 1 are taken. Block 2 has the wrong count, and the later blocks are not read
    // either, although their own counts are right.
    ParseColDat(ColDat(2), t);
    EXPECT_EQ(t.lists[0][0], 1000);
    EXPECT_EQ(t.lists[1][86], 1001);
    for (int i = 2; i < kColumnListCount; ++i)
        EXPECT_EQ(t.lists[i], std::vector<int32_t>(BuiltinColumnList(i), BuiltinColumnList(i) + kColumnListLengths[i]))
            << i;

    ColumnTables whole = Builtin();
    ParseColDat(ColDat(), whole);
    // Reading and writing must be exact opposites, so the bytes built from the parsed tables are
    // compared with the whole input. The size below is (7 + 229) * 4 = 944.
    EXPECT_EQ(BuildColDat(whole), ColDat());
    // Seven counts and 229 ids.
    EXPECT_EQ(BuildColDat(Builtin()).size(), 944u);
    // One count and 110 widths of four bytes each: 111 * 4 = 444.
    EXPECT_EQ(BuildColWidth(Builtin()).size(), 444u);
}

TEST(ColumnFiles, WidthsAreTakenOnlyWithTheirExactCount)
{
    ColumnTables t = Builtin();
    EXPECT_EQ(t.widths[0], 6);
    EXPECT_EQ(t.widths[37], 11);
    EXPECT_EQ(t.widths[87], 12);
    EXPECT_EQ(t.widths[109], 8);
    std::string file;
    // The count says 109 although 110 widths follow. The file is then ignored whole, and the first
    // width stays at 6.
    Put32(file, 109);
    for (int i = 0; i < 110; ++i) Put32(file, 0x41200000);  // 10.0f
    ParseColWidth(file, t);
    EXPECT_EQ(t.widths[0], 6);
    // Changing the first byte is enough to turn the count from 109 into 110, since the lowest byte
    // comes first and the others are zero.
    file[0] = 110;
    ParseColWidth(file, t);
    EXPECT_EQ(t.widths[0], 10);
    EXPECT_EQ(BuildColWidth(t), file);
}

TEST(ColumnFiles, ColWarn3WithoutASecondColumnDiscardsItsRadarAndAlerts)
{
    ColumnTables t = Builtin();
    // The three records and the radar block are all there, but the second column is 0. The marker
    // 77 does not arrive, and the main list does not take the file's ids either.
    ParseColWarn3(ColWarn3(0, 3, 3), true, t);
    EXPECT_EQ(t.priceAlertCount, 0);
    EXPECT_EQ(Value(t.radar.i1), 40);
    EXPECT_EQ(t.mainList[0], BuiltinMainColumnList()[0]);

    struct Case {
        int count, records, expected;
    };
    // The announced count and the records present are weighed against each other: 2500 announced
    // with 2000 present gives 2000, 5 announced with 2 present gives 2, and a negative count gives
    // none.
    for (Case c : {Case{3, 3, 3}, Case{2500, 2000, 2000}, Case{-1, 2, 0}, Case{5, 2, 2}}) {
        ColumnTables u = Builtin();
        ParseColWarn3(ColWarn3(7, c.count, c.records), true, u);
        EXPECT_EQ(u.priceAlertCount, c.expected) << c.count;
        EXPECT_EQ(Value(u.radar.i1), 77);
        EXPECT_EQ(u.mainList[1], 7);
        // The file holds only 50 ids for a longer list. This call puts the built-in ids back from
        // element 50 on and leaves the file's ids before it: element 49 is 500 + 49.
        RestoreMainListTail(u);
        EXPECT_EQ(u.mainList[49], 549);
        EXPECT_EQ(u.mainList[50], BuiltinMainColumnList()[50]);
        EXPECT_EQ(u.mainList[86], BuiltinMainColumnList()[86]);
    }
    ColumnTables missing = Builtin();
    // False stands for a file that does not exist, and the built-in radar options then remain.
    ParseColWarn3("", false, missing);
    EXPECT_EQ(Value(missing.radar.f7), 1500000.0f);
    EXPECT_EQ(Value(missing.radar.rest[11]), 5);

    ColumnTables three = Builtin();
    // This case has matching counts and a second column, so the file can be rebuilt byte for byte.
    ParseColWarn3(ColWarn3(7, 3, 3), true, three);
    EXPECT_EQ(BuildColWarn3(three), ColWarn3(7, 3, 3));
}

TEST(ColumnFiles, AlertSlotsMonitoredStocksAndTheChartBlock)
{
    ColumnTables t = Builtin();
    const CondFormulaSlot free = NamedCondSlot(t.condSlots[19]);
    EXPECT_EQ(Value(free.number), -1);
    EXPECT_EQ(Value(free.enabled), 0);      // a free slot is not evaluated
    EXPECT_EQ(Value(free.periodIndex), 5);  // and holds the day period
    EXPECT_EQ(Value(t.condOptions.popup), 1);
    // 1720 bytes is the full size of this file, as the size check at the end of the test shows.
    // Only the first 100 are passed on, so slot 0 is filled and slot 19 keeps its built-in -1.
    std::string tj(1720, '\x02');
    ParseColWarnTj(tj.substr(0, 100), true, t);  // a short file fills only what it holds
    EXPECT_EQ(Value(t.condSlots[0].formula), 0x02020202);
    EXPECT_EQ(Value(t.condSlots[19].formula), -1);
    // A record takes 24 bytes, so 58 bytes hold two of them, and the ten left over are dropped.
    // Writing them back gives 48.
    ParseColWarnSelf(std::string(24 * 2 + 10, 'm'), t);
    EXPECT_EQ(t.monitored.size(), 2u);
    EXPECT_EQ(BuildColWarnSelf(t).size(), 48u);
    ColumnTables empty = Builtin();
    ParseColWarnSelf("", empty);
    EXPECT_TRUE(empty.monitored.empty());
    // With no chart block loaded, the builder still writes the full 576 bytes, all zero.
    EXPECT_EQ(BuildUserFx(empty), std::string(576, '\0'));
    EXPECT_EQ(BuildColWarnTj(empty).size(), 1720u);
    EXPECT_EQ(BuildColWarn2(empty).size(), 188u);
}

TEST(ColumnFiles, UnknownPriceAlertsLeaveAndTheRestMoveUp)
{
    std::vector<PriceAlertRecord> alerts(6);
    // The unknown codes stand alone and as a pair between the known ones, so the move has to cross
    // gaps of different lengths.
    const char* codes[] = {"600001", "999998", "999997", "000002", "999996", "000003"};
    // Seven bytes are the six digits and their terminator.
    for (size_t i = 0; i < alerts.size(); ++i) std::memcpy(alerts[i].code, codes[i], 7);
    // The second parameter is a caller's context. This rule needs none, so null is passed for it.
    auto known = [](const PriceAlertRecord& a, void*) { return a.code[0] != '9'; };
    int n = RemoveUnknownPriceAlerts(alerts, 6, known, nullptr);
    // The order of the known alerts is kept. The places that become free behind them are cleared,
    // not cut off, so element 3 can still be read below.
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(alerts[0].code, "600001");
    EXPECT_STREQ(alerts[1].code, "000002");
    EXPECT_STREQ(alerts[2].code, "000003");
    EXPECT_EQ(alerts[3].code[0], 0);
}

TEST(ColorSchemes, BuiltinsAndTheProfileStructEncoding)
{
    SchemeColors c{};
    MakeBuiltinScheme(4, c);
    EXPECT_EQ(c.colors[0], 0x5E0000u);
    EXPECT_EQ(c.colors[25], 0x4000FFu);
    EXPECT_EQ(c.colors[19], 0u);
    SchemeColors before = c;
    MakeBuiltinScheme(6, c);
    EXPECT_EQ(std::memcmp(&before, &c, sizeof c), 0);

    const uint8_t bytes[3] = {0x01, 0xAB, 0xFF};
    // Two hex digits stand for each byte, and a last pair holds the low byte of their sum.
    EXPECT_EQ(EncodeProfileStruct(bytes, 3), "01ABFFAB");  // 0x01 + 0xAB + 0xFF = 0x1AB
    uint8_t out[3] = {};
    // Lower case digits are accepted when reading, although the encoder writes upper case.
    EXPECT_TRUE(DecodeProfileStruct("01abffab", out, 3));
    EXPECT_EQ(std::memcmp(out, bytes, 3), 0);
    EXPECT_FALSE(DecodeProfileStruct("01ABFFAC", out, 3));
    // Without the pair for the sum the text has the wrong length for three bytes and is refused.
    EXPECT_FALSE(DecodeProfileStruct("01ABFF", out, 3));
    // Two digits for each byte and two for the sum: 290 means a structure of 144 bytes. Adding a
    // field would change the length of the stored records.
    EXPECT_EQ(EncodeProfileStruct(&c, sizeof c).size(), 290u);
}

TEST(ColorSchemes, FewerThanThreeSchemesInstallTheSevenBuiltins)
{
    SchemeColors red{};
    MakeBuiltinScheme(1, red);
    // The file offers one sound record, but two schemes are too few. The whole set is replaced,
    // and the record is not mixed into the built-in ones.
    CIniDocument two("[Color]\r\nSchemeNum=2\r\nScheme0=" + EncodeProfileStruct(&red, sizeof red) + "\r\n");
    SchemeTable t = LoadColorSchemes(two, false);
    ASSERT_EQ(t.schemes.size(), 7u);
    EXPECT_EQ(t.schemes[0].name, "自定义");
    EXPECT_EQ(t.schemes[6].name, "传统");
    EXPECT_EQ(t.current, 2);
    EXPECT_EQ(t.schemes[2].colors.colors[0], 0x0A0A0Au);
    // With NelkStyle the current scheme is number 4.
    EXPECT_EQ(LoadColorSchemes(CIniDocument(), true).current, 4);
}

TEST(ColorSchemes, FileSchemesAreBoundedAndDamagedRecordsBecomeBuiltinZero)
{
    SchemeColors blue{};
    MakeBuiltinScheme(4, blue);
    std::string file = "[Color]\r\nSchemeNum=25\r\nCurrentScheme=7\r\n";
    for (int i = 0; i < 25; ++i) {
        std::string value = EncodeProfileStruct(&blue, sizeof blue);
        // One digit of scheme 3 is exchanged for another so that its sum no longer fits. The test
        // on 'A' makes sure that the digit really changes.
        if (i == 3) value[10] = value[10] == 'A' ? 'B' : 'A';
        file += "SchemeName" + std::to_string(i) + "=方案" + std::to_string(i) + "\r\nScheme" + std::to_string(i) +
                "=" + value + "\r\n";
    }
    SchemeTable t = LoadColorSchemes(CIniDocument(file), false);
    // Of 25 schemes 20 are kept. The current number 7 lies within them and stays.
    ASSERT_EQ(t.schemes.size(), 20u);
    EXPECT_EQ(t.current, 7);
    EXPECT_EQ(t.schemes[2].colors.colors[0], 0x5E0000u);
    // The damaged record costs only its colours, which become those of built-in scheme 0. The name
    // has its own key and remains.
    EXPECT_EQ(t.schemes[3].name, "方案3");
    EXPECT_EQ(t.schemes[3].colors.colors[0], 0xFFFFFFu);

    // Seven schemes are numbered 0 to 6, so a current number of 7 is outside and becomes 2.
    // Schemes without a name get a standard one.
    CIniDocument seven("[Color]\r\nSchemeNum=7\r\nCurrentScheme=7\r\n");
    SchemeTable s = LoadColorSchemes(seven, false);
    EXPECT_EQ(s.current, 2);
    EXPECT_EQ(s.schemes[6].name, "无名方案");

    // Saving into an empty document shows that the names and colours are all written, with nothing
    // left from the file that was read.
    CIniDocument written;
    SaveColorSchemes(written, t);
    SchemeTable back = LoadColorSchemes(written, false);
    ASSERT_EQ(back.schemes.size(), 20u);
    EXPECT_EQ(back.schemes[3].name, "方案3");
    EXPECT_EQ(std::memcmp(&back.schemes[19].colors, &t.schemes[19].colors, sizeof(SchemeColors)), 0);
}

TEST(BlockCfg, RecordsAreReadWholeUpToAHundred)
{
    std::vector<BlockCfgRecord> blocks(2);
    std::strcpy(blocks[0].name, "MyBlock");
    std::strcpy(blocks[0].shortName, "ZDY1");
    std::strcpy(blocks[1].name, "Watch");
    std::strcpy(blocks[1].shortName, "ZDY2");
    std::string bytes = BuildBlockCfg(blocks);
    // Two records of 19 bytes each, with no header before them.
    ASSERT_EQ(bytes.size(), 38u);
    // The length is given explicitly because the text contains zero bytes, which would otherwise
    // end it at once. The name starts at offset 4.
    EXPECT_EQ(bytes.substr(0, 12), std::string("\0\0\0\0MyBlock\0", 12));
    // The seven bytes at the end are less than a record and are dropped.
    std::vector<BlockCfgRecord> back = ParseBlockCfg(bytes + "partial");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_STREQ(back[1].shortName, "ZDY2");
    // The 50 bytes past the hundredth record would hold two more whole ones, so it is the limit
    // that stops the reading.
    EXPECT_EQ(ParseBlockCfg(std::string(19 * 100 + 50, 'A')).size(), 100u);
    EXPECT_TRUE(ParseBlockCfg("").empty());
}

TEST(GroupCfg, ChildrenShareTheirParentRecordWhichTakesTheFirstChildsAttribute)
{
    // Groups 2 and 3 name the same parent and group 4 another. Section names are written in mixed
    // case, and group 1 has pages of its own.
    CIniDocument ini("[GROUP]\r\nNum=4\r\nName01=自选\r\nName02=甲\r\nName03=乙\r\nName04=丙\r\n"
                     "[Group02]\r\nParentName=行业\r\nGroupAttribute=3\r\nBENCRYPTED=1\r\n"
                     "[GROUP03]\r\nParentName=行业\r\nGroupAttribute=5\r\n[group04]\r\nParentName=地区\r\n"
                     "[GROUP01]\r\nNum=2\r\nName01=页一\r\nTitle01=第一页\r\nName02=页二\r\nGroupAttribute=9\r\n");
    GroupTables t = LoadGroupCfg(ini);
    ASSERT_EQ(t.entries.size(), 4u);
    // Four groups and two parents give six records. A parent's record is added just before its
    // first child, so the order is group 1, parent, two children, parent, child.
    ASSERT_EQ(t.records.size(), 6u);
    EXPECT_EQ(t.records[0].name, "自选");
    // A page without a title shows its name instead.
    EXPECT_EQ(t.records[0].itemTitles, (std::vector<std::string>{"第一页", "页二"}));
    EXPECT_EQ(t.records[1].name, "行业");
    EXPECT_EQ(t.records[2].name, "甲");
    EXPECT_EQ(t.records[3].name, "乙");
    EXPECT_EQ(t.records[1].children, (std::vector<int>{2, 3}));
    // The first child has attribute 3 and the second 5. The parent takes the first and is not
    // changed by the second.
    EXPECT_EQ(t.records[1].attribute, 3);
    EXPECT_EQ(t.records[2].enciphered, 1);
    EXPECT_EQ(t.records[3].parent, 1);
    EXPECT_EQ(t.entries[2].childPosition, 1);
    EXPECT_EQ(t.records[4].name, "地区");
    EXPECT_EQ(t.records[5].parent, 4);
    EXPECT_EQ(t.records[0].gridValues[1], -1);
}

// The counts of cloud.cfg are bounded by what they may hold: groups by the page files' numbers, items
// by a page's sections (a count of 2147483647 took the start's time and 1.8 GB).
TEST(GroupCfg, CountsAreBoundedByWhatTheyMayHold)
{
    const struct {
        const char* text;
        size_t entries;
        size_t items;
    } cases[] = {
        {"[GROUP]\r\nNum=2147483647\r\n", kMaxCloudGroups, 0},
        {"[GROUP]\r\nNum=1\r\nName01=甲\r\n[GROUP01]\r\nNum=2147483647\r\n", 1, kMaxCloudGroupItems},
        {"[GROUP]\r\nNum=-2147483648\r\n", 0, 0},
        {"[GROUP]\r\nNum=2\r\n[GROUP02]\r\nNum=3\r\n", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const GroupTables t = LoadGroupCfg(CIniDocument(c.text));
        EXPECT_EQ(t.entries.size(), c.entries);
        // With no groups there is no first record to look at, as in the row with the negative
        // number.
        if (!t.records.empty()) {
            EXPECT_EQ(t.records[0].itemNames.size(), c.items);
        }
    }
}

TEST(Adverts, LocalAddressesTurnIntoFileAddressesAndTheTableHoldsFive)
{
    std::string text = "[F10]\r\nADSTR1=广告\r\n[VITAL]\r\nADVERT_BUTTON_NUM=7\r\n"
                       "ADVERT_BUTTON_TXT01=新闻\r\nADVERT_BUTTON_URL01=pages\\ad.htm\r\n"
                       "ADVERT_BUTTON_URL02=http://x.example/\r\nADVERT_BUTTON_TXTCOR02=0xff0000\r\n"
                       "ADVERT_BUTTON_ADVDLG_CX02=640\r\n";
    // The text width comes from a function given by the caller, so no window or font is needed.
    // Here it is 7 for each byte.
    AdvertTables t = LoadAdvertCfg(CIniDocument(text), "C:\\z\\T0002\\",
                                   [](const std::string& s) { return static_cast<int>(s.size()) * 7; });
    EXPECT_EQ(t.adString1, "广告");
    // Seven buttons are announced, but the table holds five.
    ASSERT_EQ(t.buttonCount, 5);
    // A path without a scheme is taken from the user folder, its backslashes become slashes, and
    // the file prefix is added. An address that already has a scheme stays as it is.
    EXPECT_STREQ(t.buttons[0].address, "file:///C:/z/T0002/pages/ad.htm");
    // The width is the measured text plus 6, so a text of six bytes gives 6 * 7 + 6 = 48.
    EXPECT_EQ(t.buttons[0].rect[2], static_cast<int>(std::strlen("新闻")) * 7 + 6);
    EXPECT_EQ(t.buttons[0].color, 0x0000FFu);
    EXPECT_STREQ(t.buttons[1].address, "http://x.example/");
    EXPECT_EQ(t.buttons[1].color, 0xFF0000u);
    EXPECT_EQ(t.buttons[1].width, 640);
    EXPECT_EQ(t.buttons[1].height, 200);
}

TEST(WebLinks, CountsAreBoundedAndTheSecondListNeedsTheFirst)
{
    std::string many = "[Other]\r\nWebPageNum=25\r\nWebPageStr01=甲\r\nWebPageURL01=http://a/\r\n"
                       "WebPageNum2=1\r\nMainWebTitle2=其它\r\nWebPageStr201=乙\r\n";
    WebLinkList first, second;
    LoadWebLinks(CIniDocument(many), first, second);
    // The count of 25 is cut to 20, and entries without keys still take their place in the list.
    EXPECT_EQ(first.links.size(), 20u);
    EXPECT_EQ(first.title, "券商网");
    EXPECT_EQ(first.links[0].address, "http://a/");
    ASSERT_EQ(second.links.size(), 1u);
    EXPECT_EQ(second.title, "其它");
    EXPECT_EQ(second.links[0].name, "乙");
    // Both lists still hold the links of the first load, so this also shows that they are emptied.
    // The second list stays empty despite its count of 3, because the first has none.
    LoadWebLinks(CIniDocument("[Other]\r\nWebPageNum=0\r\nWebPageNum2=3\r\n"), first, second);
    EXPECT_TRUE(first.links.empty());
    EXPECT_TRUE(second.links.empty());
    LoadWebLinks(CIniDocument("[Other]\r\nWebPageNum=-2\r\n"), first, second);
    EXPECT_TRUE(first.links.empty());
}

TEST(UrgentNotice, ShownWhileValidWithAText)
{
    std::string record(kUrgentNoticeSize, '\0');
    const char title[] = "停牌通知";
    // The text is copied without its terminator. The zeros already in the record end it.
    std::memcpy(&record[kUrgentTitleOffset], title, sizeof title - 1);
    const char text[] = "  明日停牌  ";
    std::memcpy(&record[kUrgentTextOffset], text, sizeof text - 1);
    const int date = 20240105;
    std::memcpy(&record[kUrgentEndDateOffset], &date, 4);
    UrgentNotice n;
    // The end date is the last day on which the notice is shown.
    ASSERT_TRUE(ParseUrgentNotice(record, 20240105, &n));
    EXPECT_EQ(n.title, "停牌通知");
    // The spaces around the text are removed, while the title has none to remove.
    EXPECT_EQ(n.text, "明日停牌");
    // Null is allowed for the result when only the answer is wanted.
    EXPECT_FALSE(ParseUrgentNotice(record, 20240106, nullptr));
    // A single extra byte makes the record invalid, although the date would allow it.
    EXPECT_FALSE(ParseUrgentNotice(record + "x", 20240101, nullptr));
    std::string blank = record;
    // Twenty spaces cover the whole text, and a text of spaces alone counts as none.
    std::memset(&blank[kUrgentTextOffset], ' ', 20);
    EXPECT_FALSE(ParseUrgentNotice(blank, 20240101, nullptr));
}
