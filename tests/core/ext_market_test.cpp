// The extended markets on the generated home folder: market table slots, the code list into
// records 10000 + k, the stock map, sessions and their clock, the header check of the login
// download, the quote snapshot, and files that lie about their counts.
#include <gtest/gtest.h>

#include <memory>

#include "core/capital_table.h"
#include "core/ext_market.h"
#include "core/host_clock.h"
#include "core/stock_class.h"
#include "market_test_util.h"
#include "tools/fixture/ext_market_fixture.h"
#include "tools/fixture/reference_fixture.h"
#include "tests/harness/scoped_value.h"

namespace {

// A loaded stock table with the extended-market hooks in place and the switch on; everything is
// put back when the object goes.
class ExtFolder {
public:
    explicit ExtFolder(bool loadExt = true) : m_ext(fixture::BuildExtMarketData(fixture::Options().seed))
    {
        LiveState().extMarketSwitch = true;
        m_table = std::make_unique<CStockDataMgr>();
        EXPECT_EQ(m_table->LoadStockTables(false), 1);
        g_StockData = m_table.get();
        // A new table starts without listed markets and with an empty market table.
        EXPECT_EQ(LiveExtSide().listed.count, -1);
        EXPECT_EQ(LiveExtSide().marketCount, 0);
        if (loadExt) {
            EXPECT_EQ(LoadExtStocks(*m_table), 1);
        }
    }
    ~ExtFolder()
    {
        // The market table and the listed markets go with the stock table.
        m_table.reset();
        g_StockData = m_keepTable;
        LiveState().extMarketSwitch = false;
        SetLocalClockHook(nullptr);
    }
    CStockDataMgr& Table() { return *m_table; }
    void Reset()
    {
        m_table.reset();
        g_StockData = m_keepTable;
    }
    fixture::ExtMarketData& Ext() { return m_ext; }
    const MarketFolder& Market() const { return m_market; }
    bool Rewrite() { return fixture::WriteExtMarketFiles(m_market.User(), m_ext); }

private:
    CStockDataMgr* const m_keepTable = g_StockData;
    MarketFolder m_market;
    fixture::ExtMarketData m_ext;
    std::unique_ptr<CStockDataMgr> m_table;
};

std::vector<int> SlotIds()
{
    std::vector<int> ids;
    for (int slot = 0; slot < LiveExtSide().marketCount; ++slot) ids.push_back(LiveExtSide().markets[slot].marketId);
    return ids;
}

TEST(ExtMarket, CodeListBecomesRecordsOfTakenMarkets)
{
    const auto keepExtMarketSwitch = KeepValue(LiveState().extMarketSwitch);
    ExtFolder folder;
    CStockDataMgr& table = folder.Table();
    const auto& codes = folder.Ext().codes;
    // Ids of 11 or less and rows without a name are never taken; file order otherwise.
    EXPECT_EQ(SlotIds(), (std::vector<int>{31, 28, 47, 12}));
    ASSERT_EQ(table.GetExtCount(), static_cast<int>(codes.size()));

    for (int k = 0; k < table.GetExtCount(); ++k) {
        SCOPED_TRACE(k);
        const CODELISTRECORD& row = codes[static_cast<size_t>(k)];
        STOCKRECORD* s = table.GetStockByIndex(EXT_STOCK_BASE + k);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s, GetExtStockByIndex(table, k));
        EXPECT_EQ(s, GetExtStockByIndex(table, EXT_STOCK_BASE + k));
        EXPECT_EQ(+s->index, EXT_STOCK_BASE + k);
        EXPECT_STREQ(s->code, row.code);
        EXPECT_STREQ(s->name, row.name[0] ? row.name : row.code);
        EXPECT_STREQ(s->initials, row.shortName);
        EXPECT_EQ(+s->unit, +row.lotSize);
        EXPECT_EQ(+s->amountMultiplier, +row.amountMultiplier);
        EXPECT_EQ(s->market, row.marketId);
        EXPECT_EQ(+s->session, +row.session);
        // Market 47 overrides the row's decimals with 4.
        EXPECT_EQ(s->decimals, row.marketId == 47 ? 4 : row.decimals);
        EXPECT_EQ(s->klass, LiveExtSide().markets[FindExtMarket(row.marketId)].klass);
        EXPECT_EQ(FindExtStock(table, row.marketId, row.code), s);
        EXPECT_EQ(table.GetStockIndex(row.code, row.marketId), EXT_STOCK_BASE + k);
        EXPECT_EQ(GetStockType(s->market, s->code), row.marketId);
        EXPECT_EQ(IsExtStock(table, s), 1);
        EXPECT_EQ(IsExtStockCode(table, row.marketId, row.code), 1);
        EXPECT_EQ(IsExtStockIndex(table, EXT_STOCK_BASE + k), 1);
    }
    EXPECT_EQ(GetExtStockByIndex(table, table.GetExtCount()), nullptr);
    EXPECT_EQ(GetExtStockByIndex(table, -1), nullptr);
    EXPECT_EQ(FindExtStock(table, 28, "CU2407ABX"), FindExtStock(table, 28, "CU2407AB"));  // cut to 8
    EXPECT_EQ(FindExtStock(table, 31, "CU2407AB"), nullptr);
    EXPECT_STREQ(GetExtMarketName(table.GetStockByIndex(EXT_STOCK_BASE)), "港股主板");
    EXPECT_STREQ(GetExtMarketName(table.GetStockByIndex(0)), "");
    EXPECT_EQ(IsExtStock(table, table.GetStockByIndex(0)), 0);

    // Stocks of a slot, in record order, up to the maximum.
    int16_t out[32];
    EXPECT_EQ(GetExtMarketStocks(table, 1, out, 32), 6);  // slot 1 = market 28
    EXPECT_EQ(out[0], EXT_STOCK_BASE + 8);
    EXPECT_EQ(GetExtMarketStocks(table, 1, out, 2), 2);
    EXPECT_EQ(GetExtMarketStocks(table, 4, out, 32), 0);
    EXPECT_EQ(GetExtMarketStocks(table, -1, out, 32), 0);

    // Class 3 outside the futures markets.
    STOCKRECORD probe{};
    probe.klass = 3;
    probe.market = 31;
    EXPECT_EQ(IsExtClass3Stock(&probe), 1);
    probe.market = 29;
    EXPECT_EQ(IsExtClass3Stock(&probe), 0);

    // With the switch off nothing is an extended stock.
    LiveState().extMarketSwitch = false;
    EXPECT_EQ(IsExtStock(table, table.GetExtCount() ? &table.m_extRecords[0] : nullptr), 0);
    EXPECT_EQ(table.GetStockByIndex(EXT_STOCK_BASE), nullptr);
}

TEST(ExtMarket, RepeatedKeysUnknownMarketsAndTheSettingsList)
{
    const auto keepExtMarketCount = KeepValue(LiveExtSide().marketCount);
    ExtFolder folder(false);
    auto& ext = folder.Ext();
    // Row 2 again (the later row wins the key), and a row of market 40, which has no named entry.
    CODELISTRECORD again = ext.codes[2];
    strcpy(again.name, "后来者");
    ext.codes.push_back(again);
    CODELISTRECORD stray = ext.codes[0];
    stray.marketId = 40;
    ext.codes.push_back(stray);
    ext.header.stockCount = static_cast<int32_t>(ext.codes.size());
    ext.markets.push_back(ext.markets[0]);  // a second row of market 31: the first is taken
    strcpy(ext.markets.back().name, "第二行");
    EXTMARKETENTRY thirty = ext.markets[1];
    thirty.marketId = 30;
    strcpy(thirty.name, "期货三十");
    ext.markets.push_back(thirty);
    ASSERT_TRUE(folder.Rewrite());

    CStockDataMgr& table = folder.Table();
    ASSERT_EQ(LoadExtStocks(table), 1);
    EXPECT_EQ(SlotIds(), (std::vector<int>{31, 28, 47, 12, 31, 30}));
    EXPECT_STREQ(LiveExtSide().markets[0].name, "港股主板");
    const int x = table.GetExtCount();
    EXPECT_EQ(x, ext.header.stockCount - 1);
    STOCKRECORD* later = table.GetStockByIndex(EXT_STOCK_BASE + x - 1);
    ASSERT_NE(later, nullptr);
    EXPECT_STREQ(later->name, "后来者");
    EXPECT_STREQ(table.GetStockByIndex(EXT_STOCK_BASE + 2)->code, later->code);  // both rows have records
    EXPECT_EQ(FindExtStock(table, again.marketId, again.code), later);
    EXPECT_EQ(table.GetStockIndex(again.code, again.marketId), EXT_STOCK_BASE + x - 1);
    EXPECT_EQ(table.FindStockIndex(again.code), EXT_STOCK_BASE + x - 1);

    // A settings list naming 30 and 12 orders the slots; a listed name replaces the file's, an empty
    // one takes it; ids of 11 or less are skipped.
    LiveExtSide().listed.count = 3;
    LiveExtSide().listed.ids[0] = 30;
    LiveExtSide().listed.ids[1] = 11;
    LiveExtSide().listed.ids[2] = 12;
    strcpy(LiveExtSide().listed.names[0], "期货");
    ASSERT_EQ(LoadMarketTable(), 1);
    EXPECT_EQ(SlotIds(), (std::vector<int>{30, 12}));
    EXPECT_STREQ(LiveExtSide().markets[0].name, "期货");
    EXPECT_STREQ(LiveExtSide().listed.names[2], "开放基金");

    // An empty list takes no market; a missing file keeps the table.
    LiveExtSide().listed.count = 0;
    ASSERT_EQ(LoadMarketTable(), 1);
    EXPECT_EQ(LiveExtSide().marketCount, 0);
    LiveExtSide().listed.count = -1;
    ASSERT_EQ(LoadMarketTable(), 1);
    DeleteFileA(folder.Market().Path("market.inf").c_str());
    EXPECT_EQ(LoadMarketTable(), 0);
    EXPECT_EQ(LiveExtSide().marketCount, 6);

    // The table written back reads the same.
    ASSERT_EQ(SaveMarketTable(), 1);
    EXPECT_EQ(FileSize(folder.Market().Path("market.inf")), 6 * 64);
    LiveExtSide().marketCount = 0;
    ASSERT_EQ(LoadMarketTable(), 1);
    EXPECT_EQ(SlotIds(), (std::vector<int>{31, 28, 47, 12, 31, 30}));
}

TEST(ExtMarket, SessionTablesAndTheMarketClock)
{
    ExtFolder folder;
    CStockDataMgr& table = folder.Table();
    ASSERT_EQ(GetMarketSessionCount(table), 4);
    EXPECT_EQ(GetMarketSession(table, 4), nullptr);
    EXPECT_EQ(GetMarketSession(table, -1), nullptr);

    // A row without a second session (second open 0) gets the first close in both.
    const SESSIONRECORD* funds = GetMarketSession(table, 3);
    ASSERT_NE(funds, nullptr);
    EXPECT_EQ(+funds->secondOpen, 900);
    EXPECT_EQ(+funds->secondClose, 900);
    SESSIONRECORD oneSession{};
    oneSession.firstOpen = 570;
    oneSession.firstClose = 690;
    oneSession.secondOpen = 690;
    oneSession.secondClose = 690;
    SessionTable t;
    SessionRecordToTable(oneSession, &t);
    EXPECT_EQ(std::vector<int>(t.minutes, t.minutes + 8), (std::vector<int>{570, 690, 690, 690, 690, 690, 690, 690}));

    // A stock's table is its session record's; exchange stocks take their market's.
    SessionTable hk;
    GetStockSessionTable(table.GetStockByIndex(EXT_STOCK_BASE), &hk);
    EXPECT_EQ(std::vector<int>(hk.minutes, hk.minutes + 8), (std::vector<int>{570, 720, 780, 960, 960, 960, 960, 960}));
    SessionTable sz, expected;
    GetStockSessionTable(table.GetStockByIndex(0), &sz);
    GetSessionTable(0, &expected);
    EXPECT_EQ(memcmp(&sz, &expected, sizeof(sz)), 0);

    // A session index that names no record falls back to the exchange table.
    STOCKRECORD* s = table.GetStockByIndex(EXT_STOCK_BASE + 1);
    for (int16_t bad : {int16_t(4), int16_t(3000), int16_t(-2)}) {
        s->session = bad;
        SessionTable fallback;
        GetStockSessionTable(s, &fallback);
        GetSessionTable(1, &expected);
        EXPECT_EQ(memcmp(&fallback, &expected, sizeof(fallback)), 0);
    }

    // The market's clock: 47 runs 60 minutes behind, so local 10:30 counts as 09:30.
    static WORD hour, minute;
    SetLocalClockHook([](SYSTEMTIME* out) {
        memset(out, 0, sizeof(*out));
        out->wYear = 2024;
        out->wMonth = 6;
        out->wDay = 7;
        out->wHour = hour;
        out->wMinute = minute;
    });
    SetExtHostOffset(0);
    SESSIONRECORD shifted{};
    shifted.marketId = 47;
    shifted.firstOpen = 570;
    shifted.firstClose = 690;
    shifted.secondOpen = 780;
    shifted.secondClose = 900;
    shifted.endMinute = 900;
    SessionTable shiftedTable;
    SessionRecordToTable(shifted, &shiftedTable);
    hour = 10;
    minute = 30;
    EXPECT_EQ(GetStockTradeMinutesNow(&shifted, 0), GetTradeMinutesAt(9 * 60 + 30, shiftedTable));
    shifted.marketId = 31;  // no shift
    EXPECT_EQ(GetStockTradeMinutesNow(&shifted, 0), 61);
    EXPECT_EQ(GetStockTradeMinutesNow(&shifted, 1), 240);
    EXPECT_EQ(GetStockTradeMinutesNow(nullptr, 0), 0);

    // A day running past midnight: 01:00 (less the 60-minute shift, 00:00) is minute 1440 of the
    // day that began at 08:00.
    const SESSIONRECORD* fx = GetMarketSession(table, 2);
    hour = 1;
    minute = 0;
    EXPECT_EQ(GetStockTradeMinutesNow(fx, 0), 1440 - 480 + 1);
    EXPECT_EQ(GetStockTradeMinutesNow(fx, 1), 1710 - 480);
}

TEST(ExtMarket, HeaderCheckDecidesWhatIsFetchedAgain)
{
    ExtFolder folder;
    const fixture::ExtMarketData ext = folder.Ext();
    const std::string codeList = folder.Market().Path("codelist.inf");
    const std::string sessions = folder.Market().Path("timerset.inf");
    struct Case {
        const char* what;
        void (*change)(CODELISTHEADER&);
        bool codes, sessions;
    } cases[] = {
        {"equal", [](CODELISTHEADER&) {}, false, false},
        {"text in other case", [](CODELISTHEADER& h) { memcpy(h.text, "zexdsdata1", 10); }, false, false},
        {"other text", [](CODELISTHEADER& h) { h.text[0] = 'Q'; }, true, true},
        {"code-list version", [](CODELISTHEADER& h) { ++h.codeListVersion; }, true, false},
        {"stock count", [](CODELISTHEADER& h) { ++h.stockCount; }, true, false},
        {"session version", [](CODELISTHEADER& h) { ++h.sessionVersion; }, false, true},
        {"session count", [](CODELISTHEADER& h) { --h.sessionCount; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(folder.Rewrite());
        LiveExtSide().codeListHeader = ext.header;
        c.change(LiveExtSide().codeListHeader);
        LiveExtSide().reloadCodeList = LiveExtSide().reloadSessions = true;
        CheckCodeListHeader();
        EXPECT_EQ(LiveExtSide().reloadCodeList, c.codes);
        EXPECT_EQ(LiveExtSide().reloadSessions, c.sessions);
        EXPECT_EQ(Exists(codeList), !c.codes);
        EXPECT_EQ(Exists(sessions), !c.sessions);
    }

    // The download's writers make files the loader reads: header copy, rows in chunks, sessions.
    DeleteFileA(sessions.c_str());
    LiveExtSide().codeListHeader = ext.header;
    ASSERT_EQ(WriteCodeListHeader(), 1);
    EXPECT_EQ(FileSize(codeList), 31);
    ASSERT_EQ(AppendCodeList(10, ext.codes.data()), 1);
    ASSERT_EQ(AppendCodeList(static_cast<int>(ext.codes.size()) - 10, ext.codes.data() + 10), 1);
    EXPECT_EQ(AppendCodeList(0, ext.codes.data()), 0);
    ASSERT_EQ(AppendSessionRecords(2, ext.sessions.data()), 1);
    ASSERT_EQ(AppendSessionRecords(2, ext.sessions.data() + 2), 1);
    CStockDataMgr& table = folder.Table();
    ASSERT_EQ(LoadExtStocks(table), 1);
    EXPECT_EQ(table.GetExtCount(), static_cast<int>(ext.codes.size()));
    EXPECT_EQ(memcmp(&LiveExtSide().codeListHeader, &ext.header, sizeof(ext.header)), 0);
}

TEST(ExtMarket, FilesThatCannotBeLoaded)
{
    ExtFolder folder(false);
    MessageRecorder messages;
    auto& ext = folder.Ext();
    CStockDataMgr& table = folder.Table();
    const std::string codeList = folder.Market().Path("codelist.inf");
    const std::string sessions = folder.Market().Path("timerset.inf");

    // Missing code list, a header with no stocks or no sessions, a missing session file: 0 and no
    // message box (an empty one would tell the user nothing).
    DeleteFileA(codeList.c_str());
    EXPECT_EQ(LoadExtStocks(table), 0);
    for (int which = 0; which < 2; ++which) {
        fixture::ExtMarketData copy = ext;
        (which == 0 ? copy.header.stockCount : copy.header.sessionCount) = 0;
        ASSERT_TRUE(fixture::WriteExtMarketFiles(folder.Market().User(), copy));
        EXPECT_EQ(LoadExtStocks(table), 0);
    }
    ASSERT_TRUE(folder.Rewrite());
    DeleteFileA(sessions.c_str());
    EXPECT_EQ(LoadExtStocks(table), 0);
    EXPECT_EQ(table.GetExtCount(), 0);
    WriteFileOfText(codeList, "short");
    EXPECT_EQ(LoadExtStocks(table), 0);
    EXPECT_TRUE(messages.Shown().empty());

    // Counts far beyond the file: only the rows present are read; session rows beyond the file
    // stay zero.
    ext.header.stockCount = 0x7fffffff;
    ext.header.sessionCount = 100000;
    ASSERT_TRUE(folder.Rewrite());
    ASSERT_EQ(LoadExtStocks(table), 1);
    EXPECT_EQ(table.GetExtCount(), static_cast<int>(ext.codes.size()));
    EXPECT_EQ(GetMarketSessionCount(table), 32768);
    EXPECT_EQ(+GetMarketSession(table, 30000)->firstOpen, 0);

    // A file with more rows than 16-bit stock indices can name keeps the ones that fit.
    ext.codes.resize(kMaxExtStocks + 5, ext.codes[0]);
    for (size_t i = 0; i < ext.codes.size(); ++i)
        snprintf(ext.codes[i].code, sizeof(ext.codes[i].code), "H%06u", static_cast<unsigned>(i));
    ext.header.stockCount = static_cast<int32_t>(ext.codes.size());
    ASSERT_TRUE(folder.Rewrite());
    ASSERT_EQ(LoadExtStocks(table), 1);
    EXPECT_EQ(table.GetExtCount(), kMaxExtStocks);
    EXPECT_EQ(+table.GetStockByIndex(32767)->index, 32767);
}

TEST(ExtMarket, QuotesAndTheSnapshotBetweenRuns)
{
    const auto keepExtMarketSwitch = KeepValue(LiveState().extMarketSwitch);
    const auto keepStockData = KeepValue(g_StockData);
    ExtFolder folder;
    const std::string saved = folder.Market().Path("savehq.dat");
    const std::string savedExt = folder.Market().Path("savehqex.dat");
    int x = folder.Table().GetExtCount();
    {
        CStockDataMgr& table = folder.Table();
        for (int k = 0; k < x; ++k) {
            QUOTERECORD q{};
            q.prevClose = 10.0f + k;
            q.last = 11.0f + k;
            DSQUOTEEXT d{};
            d.quoteDate = 20240607;
            d.averagePrice = 1.5f * k;
            STOCKRECORD* s = table.GetStockByIndex(EXT_STOCK_BASE + k);
            if (k == 3) {  // through the stock table's own setter
                table.SetStockQuote(0, EXT_STOCK_BASE + k, &q);
                SetExtQuote(table, s, &q, &d);
            } else {
                EXPECT_EQ(SetExtQuote(table, s, &q, &d), 1);
            }
            EXPECT_EQ(+s->prevClose, +q.prevClose);
        }
        EXPECT_EQ(SetExtQuote(table, nullptr, nullptr), 0);
        EXPECT_EQ(SetExtQuote(table, table.GetStockByIndex(0), &table.m_extQuotes[0]), 0);
        QUOTERECORD q;
        DSQUOTEEXT d;
        ASSERT_EQ(table.GetStockQuote(table.GetStockByIndex(EXT_STOCK_BASE + 5), &q, nullptr, &d), 1);
        EXPECT_EQ(+q.last, 16.0f);
        EXPECT_EQ(+d.averagePrice, 7.5f);
        EXPECT_EQ(table.GetPrevClose(table.GetStockByIndex(EXT_STOCK_BASE + 2)), 12.0f);
        folder.Reset();  // the stock table writes the snapshot as it goes
    }
    EXPECT_EQ(FileSize(saved), 150LL * x);
    EXPECT_EQ(FileSize(savedExt), 140LL * x);

    auto table = std::make_unique<CStockDataMgr>();
    ASSERT_EQ(table->LoadStockTables(false), 1);
    g_StockData = table.get();
    ASSERT_EQ(LoadExtStocks(*table), 1);
    for (int k = 0; k < x; ++k) {
        SCOPED_TRACE(k);
        QUOTERECORD q;
        DSQUOTEEXT d;
        STOCKRECORD* s = table->GetStockByIndex(EXT_STOCK_BASE + k);
        ASSERT_EQ(GetExtQuote(*table, s, &q, &d), 1);
        EXPECT_EQ(+q.last, 11.0f + k);
        EXPECT_EQ(+d.averagePrice, 1.5f * k);
        EXPECT_EQ(+d.quoteDate, 20240607);
        EXPECT_EQ(+s->prevClose, 10.0f + k);
        int32_t link;
        memcpy(&link, q.raw146, sizeof(link));
        EXPECT_EQ(link, k + 1);
    }

    // A short quote snapshot leaves the rest zero; without it the extensions are not read either.
    std::vector<char> bytes = ReadAll(saved);
    bytes.resize(150 * 2 + 70);
    FILE* f = fopen(saved.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    ASSERT_EQ(LoadExtStocks(*table), 1);
    QUOTERECORD q;
    DSQUOTEEXT d;
    GetExtQuote(*table, table->GetStockByIndex(EXT_STOCK_BASE + 1), &q, &d);
    EXPECT_EQ(+q.last, 12.0f);
    GetExtQuote(*table, table->GetStockByIndex(EXT_STOCK_BASE + 3), &q, &d);
    EXPECT_EQ(+q.last, 0.0f);
    EXPECT_EQ(+d.quoteDate, 20240607);
    DeleteFileA(saved.c_str());
    ASSERT_EQ(LoadExtStocks(*table), 1);
    GetExtQuote(*table, table->GetStockByIndex(EXT_STOCK_BASE + 1), &q, &d);
    EXPECT_EQ(+q.last, 0.0f);
    EXPECT_EQ(+d.quoteDate, 0);

    // With the switch off at exit no snapshot is written.
    LiveState().extMarketSwitch = false;
    table.reset();
    g_StockData = nullptr;
    EXPECT_FALSE(Exists(saved));
}

}  // namespace

namespace {

// The fixture home's reference tables: one relation group of a Shenzhen A share, its B share and the
// Hong Kong line, which the extended market 31 lists as "HK" + its code; and two grades of the A share.
TEST(ExtMarket, TheFixtureRelatesAnAShareItsBShareAndAHongKongLine)
{
    ExtFolder folder;
    CStockDataMgr& table = folder.Table();
    const std::vector<RELATIONRECORD> group = fixture::BuildRelationGroup(folder.Market().Data());
    ASSERT_EQ(group.size(), 3u);
    STOCKRECORD* a = table.GetStockByCode(group[0].code, 0);
    STOCKRECORD* b = table.GetStockByCode(group[1].code, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(a->code).substr(0, 3), "000");
    EXPECT_EQ(std::string(b->code).substr(0, 3), "200");
    CCapitalTable capital;
    RELATIONRECORD out[8];
    for (STOCKRECORD* member : {a, b}) {
        ASSERT_EQ(capital.GetRelatedStocks(member, out, 8), 3) << member->code;
        EXPECT_STREQ(out[0].code, a->code);
        EXPECT_STREQ(out[1].code, b->code);
        EXPECT_EQ(out[2].market, fixture::kHongKongMarket);
        EXPECT_STREQ(out[2].code, fixture::kHongKongLine);
    }
    const std::string hongKong = std::string("HK") + fixture::kHongKongLine;
    const STOCKRECORD* line = FindExtStock(table, fixture::kHongKongMarket, hongKong.c_str());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->market, fixture::kHongKongMarket);

    ScopedValue<bool> grades(LiveState().capital.gpGrade, true);
    ScopedValue<int> today(LiveState().todayDate, fixture::Options().dataDate);
    STOCKGRADERECORD mine[4];
    EXPECT_EQ(capital.GetStockGrades(a->code, mine, 4), 2);
    EXPECT_EQ(capital.GetStockGrades(b->code, mine, 4), 0);
}

}  // namespace
