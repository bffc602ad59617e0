// Every built-in column over a set of fixture stocks and cell contexts, against a recorded table of what
// each cell showed: its text, value, colour and alignment, and its value alone when no text is asked
// (the sort keys). The table grid_cell_table.inc was recorded once from CellValue and is the reference
// when a column's code moves; a column whose figures change on purpose gets its rows recorded again:
//   ZEXW_CELL_TABLE_OUT=tests/tables/grid_cell_table.inc build-native/bin/native_tables_grid_cell_table_test
// (the native build: its texts are UTF-8 like this source, so the recorded texts compile to the same bytes
// in both builds).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/logic/grid_columns.h"

namespace {

// One row of the reference table, and also what Show produces, so both sides are compared field by
// field. The field order is the order in which Record prints its initialisers; a change here needs
// the same change there and a new recording. A value that CellValue leaves alone stays at -1 and
// is recorded as 0xBF800000.
struct RecordedCell {
    int sample;
    int id;
    bool shown;
    uint32_t value;  // the bits of the float
    uint32_t colour;
    int align;
    const char* text;
    bool keyShown;  // without a text
    uint32_t keyValue;
};

// The included text is nothing but brace initialisers, each followed by a comma. Rows run by
// sample first and by column id within a sample, and the comparing test walks them with one
// running index.
const RecordedCell kRecorded[] = {
#include "tests/tables/grid_cell_table.inc"
};

// Comparing bits instead of floats tells 0 from -0 and lets a NaN match itself. memcpy reads the
// representation without breaking the aliasing rules; 1.0f gives 0x3F800000.
uint32_t Bits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

uint32_t Scheme[36];

// Fixed answers to what the columns ask about a stock. It holds no state, so one instance serves
// every context that has facts. Changing an answer can change recorded rows.
struct Facts : ICellFacts {
    // Of the fixture codes only 399001 begins with 39.
    bool IsIndex(const STOCKRECORD& s) const override { return s.code[0] == '3' && s.code[1] == '9'; }
    bool IsSelfSelected(const STOCKRECORD& s) const override { return std::strcmp(s.code, "000002") == 0; }
    // The limit is inclusive. The 8000 set on fallingQuote is above it, the 321 that Quote gives
    // is below it.
    bool IsBigOrder(double volume, const STOCKRECORD&) const override { return volume >= 5000; }
    float AveragePrice(const STOCKRECORD&, const QUOTERECORD& q) const override
    {
        // Volume counts lots of 100, so an amount built as volume * 100 * last gives back the last
        // price. Without volume the previous close stands in and nothing is divided by zero.
        return q.volume ? q.amount / (static_cast<float>(q.volume) * 100.0f) : q.prevClose;
    }
    int TradeMinutesNow(const STOCKRECORD& s, const DSQUOTEEXT* e) const override
    {
        // Markets above 1 get 270 minutes with an extended quote and 0 without one, which the
        // foreign share without its extended quote reaches. Markets 0 and 1 get 75 whatever the
        // time of day, so this answer is the same on every run.
        return s.market > 1 ? (e ? 270 : 0) : 75;
    }
} TheFacts;

// Builds a zeroed record with plain defaults; the World constructor then overrides what a fixture
// needs. Fields set nowhere stay 0, and the recorded rows depend on that too.
STOCKRECORD Stock(const char* code, const char* name, int market, int index, int decimals)
{
    STOCKRECORD s = {};
    // Copying at most one byte less than the field keeps the last zero byte of the cleared record
    // as terminator, so a longer text would be cut and still end properly.
    std::strncpy(s.code, code, sizeof s.code - 1);
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.market = static_cast<uint8_t>(market);
    s.klass = 1;
    s.index = static_cast<int16_t>(index);
    s.unit = 100;
    s.ZBNB = 12;
    s.decimals = static_cast<uint8_t>(decimals);
    return s;
}

// A last price of 0 means no trade: the previous close is kept, and the day's prices, volumes and
// all five price levels stay 0. Quote(10, 11.23) opens at 10.1 with a high of 11.4546 and a low of
// 9.7.
QUOTERECORD Quote(float prev, float last)
{
    QUOTERECORD q = {};
    q.prevClose = prev;
    q.last = last;
    if (last > 0) {
        q.open = prev * 1.01f;
        q.high = std::fmax(prev, last) * 1.02f;
        q.low = std::fmin(prev, last) * 0.97f;
        q.volume = 123456;
        q.amount = static_cast<float>(q.volume) * 100.0f * last;
        q.value36 = 321;
        // This and the next figure add up to the volume: 60000 + 63456 = 123456.
        q.value44 = 60000;
        q.value48 = 63456;
        q.value52 = last * 0.003f;
        q.value56.i = 987;
        q.raw140 = 2;
        q.value28 = last * 0.999f;
    }
    // Prices step by 0.01 away from the last price. Bid volumes run from 130 to 650 and ask
    // volumes from 140 to 420, so the two sides have different totals, 1950 and 1400.
    for (int k = 0; k < 5; ++k) {
        q.bidPrice[k] = last > 0 ? last - 0.01f * (k + 1) : 0;
        q.askPrice[k] = last > 0 ? last + 0.01f * (k + 1) : 0;
        q.bidVolume[k] = last > 0 ? 130 * (k + 1) : 0;
        q.askVolume[k] = last > 0 ? 70 * (k + 2) : 0;
    }
    return q;
}

// Gives each base figure its own value, so a column that reads the wrong one shows a different
// number. With scale 100, figure 0 is 1100 and figure 1 is 4800.125, the two texts ExportTexts
// expects for columns 52 and 53. A negative scale makes them all negative.
void FillBase(STOCKRECORD& s, float scale)
{
    for (int f = 0; f < BF_COUNT; ++f)
        s.base[f] = scale * static_cast<float>(37 * f + 11) + 0.125f * static_cast<float>(f);
}

// One fixture: a stock (or none), its quote and extended quote (or none) and the context it is shown in.
struct Sample {
    const char* what;
    // The three pointers lead into the World that holds the sample, and each may be null where the
    // case calls for it. A copied World would still point at the records of the first one.
    const STOCKRECORD* stock;
    const QUOTERECORD* quote;
    const DSQUOTEEXT* ext;
    CellContext context;
};

// Owns the fixture records and the samples that point at them. Member initialisers build plain
// records, the constructor body then adjusts them, and the sample list comes last. Any changed
// figure can alter recorded rows.
struct World {
    STOCKRECORD index = Stock("399001", "成分指数", 0, 0, 2);
    STOCKRECORD equity = Stock("000002", "甲乙实业", 0, 1, 2);
    STOCKRECORD falling = Stock("600010", "壬癸钢铁", 1, 2, 2);
    STOCKRECORD fund = Stock("500001", "丙丁基金", 1, 3, 3);
    STOCKRECORD suspended = Stock("600003", "戊己停牌", 1, 4, 2);
    STOCKRECORD warrant = Stock("580001", "庚辛认购", 1, 5, 3);
    STOCKRECORD unquoted = Stock("000777", "子丑科技", 0, 6, 2);
    STOCKRECORD futures = Stock("IF01", "期货连一", 47, 10000, 1);
    STOCKRECORD foreign = Stock("00700", "寅卯控股", 31, 10001, 3);
    STOCKRECORD outlier = Stock("08888", "辰巳创业", 31, 10002, 3);
    QUOTERECORD indexQuote = Quote(3000, 3036.5f);
    QUOTERECORD equityQuote = Quote(10, 11.23f);
    QUOTERECORD fallingQuote = Quote(5.5f, 5.05f);
    QUOTERECORD fundQuote = Quote(1.234f, 1.245f);
    QUOTERECORD suspendedQuote = Quote(8, 0);
    QUOTERECORD warrantQuote = Quote(0.5f, 0);
    QUOTERECORD futuresQuote = Quote(3000, 2950.4f);
    QUOTERECORD foreignQuote = Quote(350.2f, 352.6f);
    QUOTERECORD outlierQuote = Quote(0.12f, 0.115f);
    DSQUOTEEXT futuresExt = {};
    DSQUOTEEXT foreignExt = {};
    DSQUOTEEXT outlierExt = {};
    std::vector<Sample> samples;

    World()
    {
        // Each slot gets a colour of its own, so a recorded colour names its slot: 0x10505 is slot
        // 5. Every World writes the same values, so building several does no harm.
        for (int i = 0; i < 36; ++i) Scheme[i] = 0x10000u + 0x101u * static_cast<uint32_t>(i);
        indexQuote.volume = 98765432;
        equity.LTAG = 50000;
        FillBase(equity, 100);
        // The fixtures carry 3, 6, 9 and 12 here, and 5 for the suspended stock. The 6 goes with
        // the ㈡ that ExportTexts expects after the figure of column 83.
        equity.ZBNB = 6;
        equity.hostValue = 1200;
        equity.reportByte = 1;
        equity.reportFields[0] = 10.8f;  // balance, stop, target
        equity.reportFields[1] = 9.6f;
        equity.reportFields[2] = 12.4f;
        equity.reportValue = 42;
        equity.reportFloat = 0.75f;
        // ExportTexts expects this figure and the next as plain digits from columns 50 and 51.
        equity.GXRQ = 20260630;
        equity.SSDATE = 19910129;
        std::strncpy(equity.initials, "JYSY", sizeof equity.initials);
        equity.mark = 2;
        falling.LTAG = 120000;
        FillBase(falling, -3);
        // FillBase writes the whole array, so these three figures have to be set after it or they
        // would be overwritten with negative ones.
        falling.base[BF_ZGB] = 200000;
        falling.base[BF_JZC] = 150000;
        falling.base[BF_ZZC] = 400000;
        falling.ZBNB = 3;
        falling.hostValue = 4000;
        falling.reportByte = 0;
        falling.reportFields[0] = 5.2f;
        falling.reportFields[1] = 5.9f;
        falling.reportFields[2] = 4.8f;
        falling.reportValue = -7;
        falling.reportFloat = -1.25f;
        fallingQuote.value36 = 8000;  // a big order
        fallingQuote.raw140 = 1;
        fallingQuote.value56.i = 0;  // no trades counted
        fund.LTAG = 3000;
        FillBase(fund, 7);
        fund.ZBNB = 9;
        fund.hostValue = 300;
        // Quote sets 2 and fallingQuote has 1, so with this 0 the samples cover three values of
        // the field.
        fundQuote.raw140 = 0;
        suspended.LTAG = 800;
        suspended.base[BF_ZGB] = 500;
        suspended.base[BF_TZMGJZ] = 4;
        suspended.base[BF_JLY] = 40;
        suspended.ZBNB = 5;
        suspended.prevClose = 8;
        suspended.SSDATE = 20001212;
        warrant.LTAG = 20000;
        warrant.base[BF_ZGB] = 20000;
        warrant.ZBNB = 12;
        // Opening auction: no trade yet, bid 1 equal to ask 1.
        warrantQuote.bidPrice[0] = warrantQuote.askPrice[0] = 0.55f;
        // Quote left all levels at 0 because nothing has traded; only level 1 is filled in, with
        // equal volumes on both sides. Levels 2 to 5 stay empty.
        warrantQuote.bidVolume[0] = 900;
        warrantQuote.askVolume[0] = 900;
        // This stock is shown with a null quote, so its own record is the only place a previous
        // close can come from.
        unquoted.prevClose = 6.6f;
        unquoted.base[BF_TZMGJZ] = 2.2f;

        futures.klass = 3;
        futures.unit = 300;
        futuresQuote.value56.i = 12500;  // open interest
        futuresQuote.value28 = 2961.2f;  // settlement
        futuresExt.value4 = 2990.6f;     // previous settlement
        // Against the open interest of 12500 above, this makes a change of -500.
        futuresExt.value12.prevOpenInterest = 13000;
        futuresExt.value32.futuresVolumes[0] = 700;
        futuresExt.value32.futuresVolumes[1] = 210;
        futuresExt.value32.futuresVolumes[2] = 300;
        futuresExt.value32.futuresVolumes[3] = 190;
        futuresExt.averagePrice = 2977.7f;
        std::strncpy(futuresExt.expiry, "2026-12-18", sizeof futuresExt.expiry);

        foreign.klass = 2;
        foreign.unit = 500;
        foreignExt.averagePrice = 351.9f;
        foreignExt.value4 = 23.7f;  // price-earnings
        foreignExt.yield = 0.85f;
        foreignExt.value12.marketValue = 3.4e11f;
        // raw16 is a raw field, so the two floats are copied in bytewise, the high at offset 0 and
        // the low at offset 4.
        const float yearHigh = 417.4f, yearLow = 188.6f;
        std::memcpy(foreignExt.raw16, &yearHigh, 4);
        std::memcpy(foreignExt.raw16 + 4, &yearLow, 4);
        foreignExt.referencePrice = 351.0f;
        foreignExt.referenceVolume = 12345678.0f;
        foreignExt.value32.figures[0] = 12.5f;
        foreignExt.value32.figures[1] = 4.75f;
        foreignExt.value32.figures[2] = 380.0f;
        foreignExt.value32.figures[3] = 0.1f;
        foreignExt.spreadPrice[0] = 352.4f;
        foreignExt.spreadPrice[1] = 352.8f;
        std::strncpy(foreignExt.expiry, "20271231", sizeof foreignExt.expiry);

        outlier.klass = 2;
        outlier.unit = 2000;
        // That is 4026531840, past the 2147483647 a signed 32-bit number can hold, so a column
        // that converts the volume to one would show a different figure.
        outlierQuote.volume = 0xF0000000u;  // beyond a long
        outlierQuote.value56.i = -5;
        outlierExt.value4 = 25000;  // price-earnings out of range
        outlierExt.yield = -0.3f;
        outlierExt.value12.marketValue = 0;
        outlierExt.value32.figures[0] = -3.5f;
        outlierExt.value32.figures[2] = 0.1f;

        CellContext base;
        base.scheme = Scheme;
        base.facts = &TheFacts;
        base.gridType = GT_SZAH_A;
        base.indexChangeSZ = 0.0125f;
        base.indexChangeSH = -0.008f;
        base.quoteHostOnline = true;
        // Starts as a copy of base and so keeps its scheme, facts and index changes; only the page
        // type and the host state differ.
        CellContext selfOffline = base;
        selfOffline.gridType = GT_SELF;
        selfOffline.quoteHostOnline = false;
        // Built from the defaults of CellContext and not from base, so the scheme, the facts and
        // the host state are not set here.
        CellContext bare;
        bare.gridType = GT_FIRST_EXT;

        // The position in this list is the sample number stored in the table, and ExportTexts
        // picks samples 0, 1 and 10 by position. Inserting or reordering entries therefore needs a
        // new recording and a look at those three.
        samples = {
            {"index", &index, &indexQuote, nullptr, base},
            {"equity", &equity, &equityQuote, nullptr, base},
            {"equity, self-selected page offline", &equity, &equityQuote, nullptr, selfOffline},
            {"equity without scheme or facts", &equity, &equityQuote, nullptr, bare},
            {"falling big order", &falling, &fallingQuote, nullptr, base},
            {"three-decimal fund", &fund, &fundQuote, nullptr, base},
            {"suspended", &suspended, &suspendedQuote, nullptr, base},
            {"warrant in the opening auction", &warrant, &warrantQuote, nullptr, base},
            {"stock without quote", &unquoted, nullptr, nullptr, base},
            {"no stock", nullptr, &equityQuote, nullptr, base},
            {"futures", &futures, &futuresQuote, &futuresExt, base},
            {"futures offline without scheme", &futures, &futuresQuote, &futuresExt, bare},
            {"foreign share", &foreign, &foreignQuote, &foreignExt, base},
            {"foreign share without its extended quote", &foreign, &foreignQuote, nullptr, selfOffline},
            {"outlier figures", &outlier, &outlierQuote, &outlierExt, base},
        };
    }
};

// Lies outside the Scheme colours, which run from 0x10000 to 0x12323. Where it turns up in a row,
// the column left the caller's colour as it was.
constexpr uint32_t kCallerColour = 0xABCDEF;

// Asks CellValue twice for the same cell, once with a text buffer and once with a null one, since
// a sort key is taken without text. Both calls start from the same colour and the value -1, so an
// output left untouched looks the same in both.
RecordedCell Show(int sampleIndex, const Sample& sample, int id, std::string& text)
{
    CellFormat format;
    format.colour = kCallerColour;
    format.decimals = sample.stock ? sample.stock->decimals : 2;
    float value = -1;
    char buffer[kCellTextRoom];
    // The filler makes a text that was never written visible instead of letting it pass as empty.
    // CellValue has to terminate what it writes, because the copy below reads up to the first
    // zero.
    std::memset(buffer, 'x', sizeof buffer);
    RecordedCell cell = {};
    cell.sample = sampleIndex;
    cell.id = id;
    cell.shown = CellValue(id, sample.stock, sample.quote, sample.ext, sample.context, &format, &value, buffer);
    cell.value = Bits(value);
    cell.colour = format.colour;
    cell.align = format.align;
    // The text travels through the parameter; the text pointer of the returned cell stays null
    // because the buffer ends with this call.
    text = buffer;
    CellFormat keyFormat;
    keyFormat.colour = kCallerColour;
    // The decimals come from the format after the first call, so a change made there carries over
    // into the second.
    keyFormat.decimals = format.decimals;
    float key = -1;
    cell.keyShown = CellValue(id, sample.stock, sample.quote, sample.ext, sample.context, &keyFormat, &key, nullptr);
    cell.keyValue = Bits(key);
    return cell;
}

// Every built-in id and one on each side of the range.
std::vector<int> Ids()
{
    std::vector<int> ids;
    // Both ends are included, which makes kColumnIds + 2 ids for each sample. A new built-in
    // column thus adds a row to every sample.
    for (int id = -1; id <= kColumnIds; ++id) ids.push_back(id);
    return ids;
}

// Turns a cell text into a C++ string literal. Only quotes and backslashes are escaped; bytes of
// multi-byte UTF-8 characters are all above 0x7F, so they never match either and pass through
// whole.
std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Writes the table through the same Show and Ids that the comparison uses, so the rows come out in
// the order the test expects. An existing file is replaced.
void Record(const char* path, const World& world)
{
    FILE* file = std::fopen(path, "w");
    // A fatal assertion leaves only this function, which must return void for it to compile.
    ASSERT_NE(file, nullptr) << path;
    std::fprintf(file,
                 "// Recorded by grid_cell_table_test (ZEXW_CELL_TABLE_OUT): sample, id, shown, value bits, colour,\n"
                 "// alignment, text, shown and value bits without a text.\n");
    for (size_t k = 0; k < world.samples.size(); ++k) {
        std::fprintf(file, "// %zu: %s\n", k, world.samples[k].what);
        for (int id : Ids()) {
            std::string text;
            const RecordedCell c = Show(static_cast<int>(k), world.samples[k], id, text);
            std::fprintf(file, "{%d, %d, %s, 0x%08X, 0x%06X, %d, %s, %s, 0x%08X},\n", c.sample, c.id,
                         c.shown ? "true" : "false", c.value, c.colour, c.align, Quoted(text).c_str(),
                         c.keyShown ? "true" : "false", c.keyValue);
        }
    }
    std::fclose(file);
}

}  // namespace

TEST(CellTable, EveryColumnOverTheFixturesAsRecorded)
{
    const World world;
    // With the variable set, the test records and returns without comparing anything. The table is
    // compiled in, so a new recording counts only after a rebuild.
    if (const char* path = std::getenv("ZEXW_CELL_TABLE_OUT")) {
        Record(path, world);
        return;
    }
    const size_t expected = world.samples.size() * Ids().size();
    // Fatal, because a shorter table would be read past its end below. The 15 samples need 15 *
    // (kColumnIds + 2) rows.
    ASSERT_EQ(sizeof kRecorded / sizeof kRecorded[0], expected);
    size_t at = 0;
    for (size_t k = 0; k < world.samples.size(); ++k) {
        for (int id : Ids()) {
            const RecordedCell& want = kRecorded[at++];
            // A row out of step would make all later comparisons meaningless, so the sample and id
            // checks stop the test, while differing figures are reported and the walk goes on.
            ASSERT_EQ(want.sample, static_cast<int>(k));
            ASSERT_EQ(want.id, id);
            std::string text;
            const RecordedCell got = Show(static_cast<int>(k), world.samples[k], id, text);
            SCOPED_TRACE(std::string(world.samples[k].what) + ", column " + std::to_string(id));
            EXPECT_EQ(got.shown, want.shown);
            EXPECT_EQ(got.value, want.value) << "value " << want.value;
            EXPECT_EQ(got.colour, want.colour);
            EXPECT_EQ(got.align, want.align);
            EXPECT_EQ(text, want.text);
            EXPECT_EQ(got.keyShown, want.keyShown);
            EXPECT_EQ(got.keyValue, want.keyValue);
        }
    }
}

// The recorded table covers what matters: every column shows a value for some fixture, and the texts
// and colours differ across the fixtures where the columns have branches.
TEST(CellTable, TheFixturesReachEveryColumn)
{
    const World world;
    for (int id = 0; id < kColumnIds; ++id) {
        if (id == 87 || id == 93) continue;  // columns that never show a value
        bool shown = false;
        for (size_t k = 0; k < world.samples.size(); ++k) {
            std::string text;
            shown |= Show(static_cast<int>(k), world.samples[k], id, text).shown;
        }
        EXPECT_TRUE(shown) << "column " << id;
    }
}

// The text export takes the cells' texts, with its own forms for the code in the spreadsheet kind, the date
// of the finance figures and the finance figures; an index leaves those empty.
TEST(CellTable, ExportTexts)
{
    const World world;
    // Picked by position in World::samples; the expected texts below belong to exactly these
    // fixtures.
    const Sample& index = world.samples[0];
    const Sample& equity = world.samples[1];
    const Sample& futures = world.samples[10];
    // Dereferences the stock, so the sample without one must not be passed in.
    auto exported = [](const Sample& sample, int id, int mode) {
        return CellExportText(id, *sample.stock, sample.quote, sample.ext, sample.context, sample.stock->decimals,
                              mode);
    };
    struct Case {
        const Sample& sample;
        int id;
        int mode;
        const char* text;
    };
    // Only kind 2 wraps the code as a formula, which keeps a spreadsheet from reading 000002 as
    // the number 2. The ids 110 and 220 export an empty text, while -1 gives the dashes of a blank
    // cell. For the index, columns 50, 52, 70 and 80 are empty but 51 and 81 show dashes.
    const Case cases[] = {
        {equity, 0, 0, "000002"},     {equity, 0, 1, "000002"},     {equity, 0, 2, "=\"000002\""},
        {futures, 0, 2, "=\"IF01\""}, {equity, 1, 2, "甲乙实业"},   {equity, 50, 0, "20260630"},
        {equity, 51, 0, "19910129"},  {equity, 52, 0, "1100.000"},  {equity, 53, 2, "4800.125"},
        {equity, 83, 0, "88.46㈡"},   {equity, 110, 0, ""},         {equity, 220, 2, ""},
        {equity, -1, 0, "---- "},     {index, 0, 2, "=\"399001\""}, {index, 50, 0, ""},
        {index, 52, 0, ""},           {index, 70, 2, ""},           {index, 80, 0, ""},
        {index, 51, 0, "---- "},      {index, 81, 0, "---- "},      {index, 6, 0, "3036.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exported(c.sample, c.id, c.mode), c.text)
            << c.sample.what << ", column " << c.id << ", kind " << c.mode;

    // Every other cell exports the text it shows.
    for (size_t k = 0; k < world.samples.size(); ++k) {
        const Sample& sample = world.samples[k];
        if (!sample.stock) continue;
        // Starts at 1 because the code column has its own form in kind 2.
        for (int id = 1; id < kColumnIds; ++id) {
            // These ids have export forms of their own. The same set is spelled out again in the
            // IndexLeavesEmpty check below, so the two conditions have to change together.
            if (id == 50 || (id >= 52 && id <= 80)) continue;
            std::string text;
            Show(static_cast<int>(k), sample, id, text);
            for (int mode : {0, 2}) EXPECT_EQ(exported(sample, id, mode), text) << sample.what << ", column " << id;
        }
    }
    for (int id = 0; id < kColumnIds; ++id) EXPECT_EQ(IndexLeavesEmpty(id), id == 50 || (id >= 52 && id <= 80)) << id;
}
