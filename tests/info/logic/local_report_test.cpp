// The local report (权息资料) of the company-information view: base data, ratios, capital changes and
// former names of a stock, of a warrant and of a B share.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "info/logic/local_report.h"

using namespace info;

namespace {

// Builds a record with round figures so that the expected ratios can be worked out by hand: 40000
// of net assets over 10000 shares is 4.000 a share, profit of 4000 is 0.400, and 40000 of 80000
// total assets is 50.00%. The texts go in with strcpy, so code and name must fit their fields with
// the closing zero.
STOCKRECORD MakeStock(const char* code, const char* name)
{
    STOCKRECORD stock{};
    std::strcpy(stock.code, code);
    std::strcpy(stock.name, name);
    stock.GXRQ = 20261130;
    stock.LTAG = 5000;
    stock.ZBNB = 9;
    // The figures are gathered as floats and copied in as raw bytes; slots not named here stay 0.
    float base[BF_COUNT] = {};
    base[BF_ZGB] = 10000;
    base[BF_BG] = 700;
    base[BF_HG] = 300;
    base[BF_ZZC] = 80000;
    base[BF_LDZC] = 30000;
    base[BF_GDZC] = 20000;
    base[BF_LDFZ] = 15000;
    base[BF_CQFZ] = 5000;
    base[BF_ZBGJJ] = 4000;
    base[BF_JZC] = 40000;
    base[BF_ZYSY] = 50000;
    base[BF_ZYLY] = 10000;
    base[BF_SNSYTZ] = 6000;
    base[BF_JLY] = 4000;
    base[BF_WFPLY] = 2000;
    // One slot with two readings: the adjusted net assets of a stock, but the strike of a warrant.
    base[BF_TZMGJZ] = 3.9f;
    std::memcpy(stock.base, base, sizeof base);
    return stock;
}

// The meaning of the four values depends on the type, so they are passed by position. The type is
// cut to one byte.
CAPITALEVENT Event(int date, int type, float f1, float f2, float f3, float f4)
{
    CAPITALEVENT event{};
    event.date = date;
    event.type = static_cast<uint8_t>(type);
    const float values[4] = {f1, f2, f3, f4};
    std::memcpy(event.value, values, sizeof values);
    return event;
}

bool Has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(LocalReport, StockWithCapitalChangesAndFormerNames)
{
    const STOCKRECORD stock = MakeStock("600001", "测试股份");
    LocalReportInput input;
    input.stock = &stock;
    input.region = "上海";
    input.industry = "其它行业";
    // Stored oldest first. Type 1 is a dividend, 5 a change of share counts, 13 call warrants, and
    // 99 stands for a type without a name.
    input.events = {Event(20200601, 1, 1.5f, 0, 3, 0), Event(20210701, 5, 4000, 5000, 9000, 10000),
                    Event(20220101, 13, 2.5f, 0, 10, 0), Event(20230101, 99, 0, 0, 0, 0)};
    input.formerNames = {{20100101, "甲名", "重组"}, {20150101, "乙名", "更名"}};
    input.note1 = "第一行";
    const std::string text = BuildLocalReport(input);

    // rfind from position 0 can match only at the start, so this checks that the report begins
    // with the line.
    EXPECT_EQ(text.rfind("更新时间:2026年11月30日\t注意：以下数据的货币单位（元）为人民币\r\n\r\n", 0), 0u);
    EXPECT_TRUE(Has(text, "(600001)基本资料\r\n"));
    EXPECT_TRUE(Has(text, "总股本:      10000.00万股"));
    EXPECT_TRUE(Has(text, "流通B股:        700.00万股"));
    EXPECT_TRUE(Has(text, "每股净资产:           4.000元"));
    EXPECT_TRUE(Has(text, "季报调整净资:           3.900元"));
    EXPECT_TRUE(Has(text, "每股收益:           0.400元"));
    EXPECT_TRUE(Has(text, "股东权益比:            50.00%"));
    // Agrees with (30000 - 6000) / 15000, where the 6000 comes from BF_SNSYTZ.
    EXPECT_TRUE(Has(text, "速动比率:             1.600"));
    EXPECT_TRUE(Has(text, "报告类别:"));
    // The 9 in ZBNB selects the third-quarter name.
    EXPECT_TRUE(Has(text, "第三季度季报\r\n"));
    EXPECT_TRUE(Has(text, "所属地区:"));
    // Capital changes from the last stored to the first.
    const size_t unknown = text.find("未知股本变动");
    const size_t warrants = text.find("送认购权证");
    const size_t change = text.find("股本变化");
    const size_t dividend = text.find("除权除息");
    ASSERT_NE(unknown, std::string::npos);
    EXPECT_LT(unknown, warrants);
    EXPECT_LT(warrants, change);
    EXPECT_LT(change, dividend);
    EXPECT_TRUE(Has(text, "3.00 1.50" + std::string(13, ' ')));  // no rights issue: blanks
    EXPECT_TRUE(Has(text, "份数:10.00 行权价:2.50 \r\n"));
    // A type 5 event prints its four values in stored order.
    EXPECT_TRUE(Has(text, "    4000.0     5000.0     9000.0    10000.0 \r\n"));
    // Former names, newest first, each with the name that followed it.
    // (the name columns are padded in bytes, which differ between GBK and UTF-8 builds)
    const size_t second = text.find("20150101\t\t乙名");
    const size_t first = text.find("20100101\t\t甲名");
    // The newest former name is followed by the present name of the stock, then by the reason for
    // the change.
    EXPECT_TRUE(Has(text, "\t测试股份\t更名\r\n"));
    EXPECT_TRUE(Has(text, "\t重组\r\n"));
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(second, first);
    EXPECT_TRUE(Has(text, "如有错漏请以证监会指定媒体为准.\r\n" + std::string() + "───"));
    EXPECT_EQ(text.substr(text.size() - std::string("第一行").size()), "第一行");
}

TEST(LocalReport, WarrantShowsTheStrikeAndZeroForItsAssetRows)
{
    const STOCKRECORD stock = MakeStock("580001", "测试权证");
    LocalReportInput input;
    input.stock = &stock;
    // The stock type alone makes this a warrant: the record still holds 30000 of current assets
    // and 700 B shares, yet those rows print 0.00.
    input.stockType = 1;
    const std::string text = BuildLocalReport(input);
    EXPECT_TRUE(Has(text, "行权价:           3.900元"));
    EXPECT_FALSE(Has(text, "每股净资产"));
    EXPECT_FALSE(Has(text, "季报调整净资"));
    EXPECT_TRUE(Has(text, "流动资产:          0.00万元"));
    EXPECT_TRUE(Has(text, "H股:          0.00万股"));
    EXPECT_TRUE(Has(text, "流通B股:          0.00万股"));
    EXPECT_FALSE(Has(text, "更名信息"));
}

TEST(LocalReport, BSharesIndexesAndMissingData)
{
    STOCKRECORD stock = MakeStock("200001", "测试B");
    float other = 5000;  // the same as the tradable figure: the sibling A share's counts
    std::memcpy(&stock.base[BF_BG], &other, sizeof other);
    LocalReportInput input;
    input.stock = &stock;
    input.stockType = 7;
    // Printed as the tradable A shares, since the B share's own record has no separate figure for
    // them.
    input.siblingTradable = 1234;
    const std::string text = BuildLocalReport(input);
    EXPECT_TRUE(Has(text, "为港币"));
    EXPECT_TRUE(Has(text, "流通B股:       5000.00万股"));
    EXPECT_TRUE(Has(text, "流通A股:       1234.00万股"));

    // The index flag wins even though the record is filled.
    input.isIndex = true;
    EXPECT_EQ(BuildLocalReport(input), "指数没有财务数据.");
    input.isIndex = false;
    // The input holds a pointer to this record, so the change is seen without setting it again. An
    // update date of 0 means no data.
    stock.GXRQ = 0;
    EXPECT_EQ(BuildLocalReport(input), "该股票无财务数据.按TAB键或点击右键切换其它类型的个股资料");
    input.stock = nullptr;
    EXPECT_EQ(BuildLocalReport(input), "");
    EXPECT_STREQ(CapitalCategoryName(15), "未知股本变动");
}
