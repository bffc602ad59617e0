// Base financial data from base.dbf into the stock records: the fixture's table read back, which row
// of a stock wins, tables without the optional fields, the post-load clean-up, and tables that
// cannot be opened.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/base_data.h"
#include "core/message_box.h"
#include "core/stock_class.h"
#include "libs/Dbf/dbf.h"
#include "market_test_util.h"
#include "tools/fixture/base_dbf_fixture.h"

namespace {

const char kOpenFailed[] = "打开base.dbf文件失败!";

bool ClearedType(int type) { return (type >= 2 && type <= 5) || (type >= 12 && type <= 15); }

class BaseFolder {
public:
    // The stock table with its base data, loaded as the market session does, and what the load said
    // told the user as the application does.
    std::unique_ptr<CStockDataMgr> Load()
    {
        auto table = std::make_unique<CStockDataMgr>();
        EXPECT_EQ(table->LoadStockTables(false), 1);
        TellUser(nullptr, LoadBaseDbf(*table).Message());
        return table;
    }
    std::vector<fixture::BaseRow> Rows() const { return fixture::BuildBaseRows(m_market.Data()); }
    bool Write(const std::vector<fixture::BaseRow>& rows, bool withOptional = true) const
    {
        return fixture::WriteBaseDbf(m_market.Path("base.dbf"), rows, withOptional);
    }
    const MarketFolder& Market() const { return m_market; }

private:
    MarketFolder m_market;
};

STOCKRECORD* Find(CStockDataMgr& table, const fixture::BaseRow& row)
{
    return table.GetStockByCode(row.stock.code, row.market);
}

TEST(BaseData, FixtureTableFillsEveryShareAndKeepsTheHolderFigures)
{
    BaseFolder folder;
    MessageRecorder messages;
    // The stock files carry no base figures of their own: everything below comes from base.dbf.
    fixture::MarketData blank = folder.Market().Data();
    for (int m = 0; m < 2; ++m) {
        for (STOCKRECORD& s : blank.market[m].stocks) {
            memset(reinterpret_cast<char*>(&s) + offsetof(STOCKRECORD, DY), 0,
                   offsetof(STOCKRECORD, reserved212) - offsetof(STOCKRECORD, DY));
            s.LTAG = 0;
        }
        ASSERT_TRUE(fixture::WriteStockFile(folder.Market().User(), m, blank.market[m]));
    }
    auto table = folder.Load();
    EXPECT_TRUE(messages.Shown().empty());

    int checked = 0;
    for (const fixture::BaseRow& row : folder.Rows()) {
        SCOPED_TRACE(row.stock.code);
        const STOCKRECORD& want = row.stock;
        STOCKRECORD* s = Find(*table, row);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->LTAG, want.LTAG, 0.01);
        if (ClearedType(GetStockType(row.market, want.code))) {
            EXPECT_EQ(+s->DY, 0);
            EXPECT_EQ(+s->ZBNB, 0.0f);
            EXPECT_EQ(+s->base[BF_ZGB], 0.0f);
            EXPECT_EQ(+s->base[BF_GJG], 0.0f);
            continue;
        }
        EXPECT_EQ(+s->DY, +want.DY);
        EXPECT_EQ(+s->HY, +want.HY);
        EXPECT_EQ(+s->GXRQ, +want.GXRQ);
        EXPECT_EQ(+s->SSDATE, +want.SSDATE);
        EXPECT_EQ(+s->ZBNB, 12.0f);
        for (int f = 0; f < BF_COUNT; ++f) EXPECT_NEAR(s->base[f], want.base[f], 0.01 + fabs(want.base[f]) * 1e-6) << f;
        // The holder classes stay as loaded (the sibling A-share search compares GJG and FRG).
        EXPECT_GT(+s->base[BF_GJG], 0.0f);
        EXPECT_GT(+s->base[BF_FRG], 0.0f);
        ++checked;
    }
    EXPECT_GT(checked, 200);
    // Indices have no row: no tradable capital.
    EXPECT_EQ(+table->GetStockByCode("999999", 1)->LTAG, 0.0f);
    // The reset before the base data.
    EXPECT_EQ(+table->GetStockByCode("999999", 1)->ZBNB, 12.0f);
    EXPECT_EQ(+table->GetStockByIndex(0)->amountMultiplier, 1.0f);

    // Read again (as the code-change dialog does): every row is stored once more.
    EXPECT_EQ(LoadBaseDbf(*table), static_cast<int>(folder.Rows().size()));
}

TEST(BaseData, WhichRowOfAStockWins)
{
    BaseFolder folder;
    std::vector<fixture::BaseRow> rows = folder.Rows();
    ASSERT_GT(rows.size(), 80u);
    fixture::BaseRow first = rows[20], zeroFirst = rows[40], deleted = rows[60];
    // The first row of a stock wins...
    fixture::BaseRow second = first;
    second.stock.LTAG = 777.0f;
    second.stock.DY = 9;
    // ...unless it left LTAG at 0: then the next row is taken as well.
    zeroFirst.stock.LTAG = 0.0f;
    zeroFirst.stock.DY = 3;
    fixture::BaseRow taken = rows[40];
    taken.stock.DY = 4;
    std::vector<fixture::BaseRow> table1 = {first, second, zeroFirst, taken};
    // A row of an unknown stock is ignored.
    fixture::BaseRow unknown = rows[0];
    strcpy(unknown.stock.code, "654321");
    table1.push_back(unknown);
    table1.push_back(deleted);
    ASSERT_TRUE(folder.Write(table1));

    // Mark the last row deleted, as a dBase editor would.
    DBFINFO db;
    memset(&db, 0, sizeof(db));
    const std::string path = folder.Market().Path("base.dbf");
    ASSERT_EQ(OpenBase(&db, path.c_str(), DBF_OPEN_READWRITE), 0);
    ASSERT_EQ(ReadDbf(&db, db.RecordCount), 0);
    db.Record[0] = '*';
    ASSERT_EQ(WriteDbf(&db, db.RecordCount), 0);
    ASSERT_EQ(CloseBase(&db), 0);

    auto table = folder.Load();
    EXPECT_NEAR(Find(*table, first)->LTAG, first.stock.LTAG, 0.01);
    EXPECT_EQ(+Find(*table, first)->DY, +first.stock.DY);
    EXPECT_EQ(+Find(*table, zeroFirst)->DY, 4);
    EXPECT_NEAR(Find(*table, zeroFirst)->LTAG, taken.stock.LTAG, 0.01);
    EXPECT_EQ(+Find(*table, deleted)->LTAG, 0.0f);
    // Every other share has no row in this table.
    EXPECT_EQ(+Find(*table, rows[30])->LTAG, 0.0f);
    EXPECT_EQ(+Find(*table, rows[30])->ZBNB, 12.0f);
}

TEST(BaseData, TableWithoutTheOptionalFields)
{
    BaseFolder folder;
    std::vector<fixture::BaseRow> rows = folder.Rows();
    ASSERT_TRUE(folder.Write(rows, false));
    auto table = folder.Load();
    int checked = 0;
    for (const fixture::BaseRow& row : rows) {
        const STOCKRECORD* s = Find(*table, row);
        if (ClearedType(GetStockType(row.market, row.stock.code))) continue;
        // No ZBNB: 12; no SSDATE: 0; no SC: the code is looked up in market 0, then market 1.
        EXPECT_EQ(+s->ZBNB, 12.0f);
        EXPECT_EQ(+s->SSDATE, 0);
        EXPECT_NEAR(s->LTAG, row.stock.LTAG, 0.01);
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

TEST(BaseData, CleanUpAfterLoading)
{
    BaseFolder folder;
    std::vector<fixture::BaseRow> rows = folder.Rows();
    struct Case {
        const char* what;
        void (*change)(STOCKRECORD&);
        void (*check)(const STOCKRECORD&);
    } cases[] = {
        {"negative LTAG and ZGB become 0",
         [](STOCKRECORD& s) {
             s.LTAG = -5;
             s.base[BF_ZGB] = -3;
         },
         [](const STOCKRECORD& s) {
             EXPECT_EQ(+s.LTAG, 0.0f);
             EXPECT_EQ(+s.base[BF_ZGB], 0.0f);
         }},
        {"ZBNB 0 gives 12", [](STOCKRECORD& s) { s.ZBNB = 0; },
         [](const STOCKRECORD& s) { EXPECT_EQ(+s.ZBNB, 12.0f); }},
        {"ZBNB 6 stays", [](STOCKRECORD& s) { s.ZBNB = 6; }, [](const STOCKRECORD& s) { EXPECT_EQ(+s.ZBNB, 6.0f); }},
    };
    std::vector<fixture::BaseRow> table1;
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        fixture::BaseRow row = rows[10 + i];
        cases[i].change(row.stock);
        table1.push_back(row);
    }
    ASSERT_TRUE(folder.Write(table1));
    auto table = folder.Load();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(cases[i].what);
        const STOCKRECORD* s = Find(*table, table1[i]);
        cases[i].check(*s);
    }
}

TEST(BaseData, MissingTableShowsItsMessageAndKeepsTheReset)
{
    BaseFolder folder;
    MessageRecorder messages;
    DeleteFileA(folder.Market().Path("base.dbf").c_str());
    auto table = folder.Load();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Last(), kOpenFailed);
    EXPECT_EQ(messages.Shown()[0].flags, MBX_EXCLAMATION);
    // The stock file's own figures are what the records keep.
    const STOCKRECORD& want = folder.Market().Data().market[1].stocks[10];
    const STOCKRECORD* s = table->GetStockByIndex(folder.Market().Count(0) + 10);
    EXPECT_EQ(+s->ZBNB, 12.0f);
    EXPECT_EQ(+s->LTAG, +want.LTAG);

    // Not a dBase table at all.
    WriteFileOfText(folder.Market().Path("base.dbf"), "GPDM,LTAG\n600000,1\n");
    const BaseDataLoad notDbase = LoadBaseDbf(*table);
    EXPECT_EQ(notDbase, 0);
    EXPECT_FALSE(notDbase.opened);
    EXPECT_EQ(messages.Shown().size(), 1u) << "the load itself shows nothing";
    TellUser(nullptr, notDbase.Message());
    EXPECT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Last(), kOpenFailed);
    ScopedValue<CStockDataMgr*> noTable(g_StockData, nullptr);
    EXPECT_EQ(LoadBaseDbf(), 0);  // no process stock table
    EXPECT_TRUE(LoadBaseDbf().Message().Empty());
}

}  // namespace
