/*
 * Turns two enciphered share-reform files into a record store, and turns a record into list cells,
 * a detail text and a segmented report. LoadReformData reads both files, ReadReformFiles deciphers
 * them and cuts the first into fixed-size records; Find and ReformSchemeText then look a stock up
 * by market and code. The converted shares, the bonus rate and the reform-day return are built on
 * ReformTradableAfter and ReformNonTradableAfter, so a change there moves the list and the report
 * alike.
 */
#include "info/logic/reform_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/blowfish.h"
#include "base/file_reader.h"
#include "base/text_helpers.h"

namespace info {

const char kReformKey[] = "pmrv_63917402";

namespace {

// Copied with memcpy because fields sit at odd offsets such as 9 and 33, where reading through an
// int32_t pointer would be misaligned. The bytes are taken in the machine's own order.
int32_t ReformInt(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

double ReformFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return static_cast<double>(v);
}

bool ReformAbove(double v) { return v > kReformEpsilon; }

const char* const kReformStateNames[] = {"未列入计划", "尚无方案",   "已有方案", "投票通过",
                                         "投票未通过", "方案已实施", "其他"};
const char* const kReformTypeNames[] = {"非流通股送流通股", "直接送流通股", "非流通股缩股", "流通股扩股", "其他方案"};

// The order is tied to ReformRowCells, which fills its cells by these indexes, so moving a column
// here means moving its cell there.
const ReformColumn kReformColumns[kReformColumnCount] = {
    {"证券名称", 0, 0},     {"送股", 1, 2},     {"派现", 1, 2},        {"权证", 0, 0},
    {"扩缩", 1, 2},         {"折算获股", 1, 3}, {"F股送&股率%", 1, 2}, {"股改日&收益%", 1, 2},
    {"当前日&收益%", 1, 2}, {"性质", 0, 0},     {"实施日期", 2, 0},
};

std::string ReformFormat(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string ReformFormatInt(const char* format, long long a, long long b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The warrant line of the detail pane or the report: ratio, price and date.
std::string ReformWarrantLine(const char* label, double ratio, double price, int32_t date)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s:%.3f 行权价格:%.3f 行权日期:%d", label, ratio, price, static_cast<int>(date));
    return text;
}

}  // namespace

ReformRecord ReadReformRecord(const uint8_t* b)
{
    ReformRecord r;
    r.code = FieldText(reinterpret_cast<const char*>(b), 7);
    r.market = b[7];
    // The cast keeps the sign, so a stored 0xFF becomes -1 and gets an empty state name; market
    // and type are read as 0 to 255.
    r.state = static_cast<int8_t>(b[8]);
    r.nonTradable = ReformInt(b + 9);
    r.tradable = ReformInt(b + 13);
    r.date = ReformInt(b + 33);
    r.priceBefore = ReformFloat(b + 37);
    r.priceOnDay = ReformFloat(b + 41);
    r.type = b[45];
    r.ratio = ReformFloat(b + 46);
    r.cash = ReformFloat(b + 50);
    r.callRatio = ReformFloat(b + 54);
    r.callPrice = ReformFloat(b + 58);
    r.callDate = ReformInt(b + 62);
    r.putRatio = ReformFloat(b + 66);
    r.putPrice = ReformFloat(b + 70);
    r.putDate = ReformInt(b + 74);
    return r;
}

void DecipherReformBytes(std::vector<uint8_t>& bytes)
{
    // Without this return, size() - 1 below would wrap around to a huge unsigned length.
    if (bytes.empty()) return;
    const CBlowfish cipher(reinterpret_cast<const uint8_t*>(kReformKey), sizeof kReformKey - 1);
    // 16 bytes give 15 / 8 * 8 = 8, so the second block is left alone; 17 bytes give 16.
    cipher.Decrypt(bytes.data(), (bytes.size() - 1) / 8 * 8);
}

// A linear scan; with duplicates the first record in file order wins.
int ReformStore::Find(const std::string& code, int market) const
{
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].market == market && records[i].code == code) return static_cast<int>(i);
    return -1;
}

void ReadReformFiles(std::vector<uint8_t> records, std::vector<uint8_t> text, ReformStore& store)
{
    DecipherReformBytes(records);
    DecipherReformBytes(text);
    store.records.clear();
    // Integer division drops an incomplete tail: 160 bytes give 2 records and 4 bytes go unread.
    const size_t count = records.size() / kReformRecordBytes;
    store.records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        store.records.push_back(ReadReformRecord(records.data() + i * kReformRecordBytes));
    store.schemeText.assign(text.begin(), text.end());
}

int LoadReformData(const std::string& folder, ReformStore& store)
{
    std::vector<uint8_t> records, text;
    if (!ReadFileBytes(folder + "gqgg.dat", &records) || !ReadFileBytes(folder + "gqgg.tdt", &text)) return 0;
    // Reached only when both reads succeeded, so a failed read returns 0 with the store's earlier
    // content still in place. The result is 1 even if the file holds no whole record; Loaded()
    // tells that case apart.
    FreeReformData(store);
    ReadReformFiles(std::move(records), std::move(text), store);
    return 1;
}

void FreeReformData(ReformStore& store)
{
    store.records.clear();
    store.records.shrink_to_fit();
    store.schemeText.clear();
}

std::string ReformSchemeText(const std::string& all, int market, const std::string& code)
{
    // For market 1 and code 600000 the heading is "###1600000\n". The closing newline keeps a
    // shorter code from matching the start of a longer one.
    const std::string head = "###" + std::to_string(market) + code + "\n";
    const size_t at = all.find(head);
    if (at == std::string::npos) return std::string();
    const size_t start = at + head.size();
    const size_t end = all.find("###", start);
    return TrimmedText(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

const char* ReformStateName(int state) { return state >= 0 && state <= 6 ? kReformStateNames[state] : ""; }

const char* ReformTypeName(int type) { return type >= 0 && type <= 4 ? kReformTypeNames[type] : ""; }

const char* ReformFilterName(int filter)
{
    if (filter == 0) return "全部";
    // Filter 0 stands for no single state, so filter n means state n - 1: filter 3 has the name of
    // state 2.
    return filter > 0 && filter < kReformFilterCount ? kReformStateNames[filter - 1] : "";
}

bool ReformFilterAccepts(int filter, int state) { return filter == 0 || state + 1 == filter; }

double ReformTradableAfter(const ReformRecord& r)
{
    const double t = r.tradable;
    // Types 0, 1 and 3 add R shares to each 10 held: T = 10000 and R = 3 give 13000.
    return r.type == 0 || r.type == 1 || r.type == 3 ? t * (1 + r.ratio / 10) : t;
}

// Type 0 takes the shares handed over out of A: A = 20000, T = 10000, R = 3 give 17000. For type 2
// R is a direct factor, so 20000 at 0.7 becomes 14000.
double ReformNonTradableAfter(const ReformRecord& r)
{
    const double a = r.nonTradable;
    if (r.type == 0) return a - static_cast<double>(r.tradable) * r.ratio / 10;
    if (r.type == 2) return a * r.ratio;
    return a;
}

double ReformConvertedShares(const ReformRecord& r)
{
    if (r.type < 0 || r.type > 3) return 0;
    double shares = r.type == 2 ? 0 : r.ratio;
    const double t = r.tradable, p0 = r.priceBefore;
    // With cash the result comes to R + C / P0, the cash being turned into shares at P0: R = 3, C
    // = 2, P0 = 5 give 3.4. For type 2 only the cash part counts, here 0.4.
    if (ReformAbove(r.cash) && ReformAbove(p0) && ReformAbove(t))
        shares = ((ReformTradableAfter(r) * p0 + r.cash * t * 0.1 - t * p0) / p0) * 10 / t;
    return shares;
}

double ReformBonusRate(const ReformRecord& r)
{
    if (r.nonTradable == 0) return 0;
    const double a = r.nonTradable;
    // The change counts as positive in either direction: 20000 to 17000 gives 15 per cent.
    return std::fabs(a - ReformNonTradableAfter(r)) * 100 / a;
}

double ReformDayReturn(const ReformRecord& r)
{
    const double t = r.tradable, p0 = r.priceBefore, p1 = r.priceOnDay;
    // For type 0 with T = 10000, R = 3, C = 2, P0 = 5 and P1 = 4.5 this is 58500 + 2000 - 50000 =
    // 10500 on 50000, or 21 per cent. The factor 0.1 is there because C counts per 10 shares.
    if (t >= 1 && p0 >= kReformEpsilon && p1 >= kReformEpsilon && t * p0 > kReformEpsilon)
        return (ReformTradableAfter(r) * p1 + t * r.cash * 0.1 - t * p0) * 100 / (t * p0);
    return 0;
}

// stockTradable takes the place of T' and must be in the same unit as T. The price is not checked:
// 0 without cash gives -100.
double ReformCurrentReturn(const ReformRecord& r, double price, double stockTradable)
{
    const double t = r.tradable, p0 = r.priceBefore;
    if (t >= 1 && p0 >= kReformEpsilon && t * p0 > kReformEpsilon)
        return (t * r.cash * 0.1 + price * stockTradable - t * p0) * 100 / (t * p0);
    return 0;
}

bool ReformHasCall(const ReformRecord& r) { return ReformAbove(r.callRatio) && ReformAbove(r.callPrice); }
bool ReformHasPut(const ReformRecord& r) { return ReformAbove(r.putRatio) && ReformAbove(r.putPrice); }

const ReformColumn& ReformColumnAt(int column)
{
    // An index out of range falls back to column 0, so the reference is valid for any argument.
    return kReformColumns[column >= 0 && column < kReformColumnCount ? column : 0];
}

std::vector<ReformCell> ReformRowCells(const ReformRecord& r, const ReformStockQuote& stock)
{
    std::vector<ReformCell> cells(kReformColumnCount);
    if (!stock.found) {
        for (ReformCell& c : cells) c.empty = true;
        return cells;
    }
    cells[0].text = stock.name;
    cells[1].number = r.type == 0 || r.type == 1 ? r.ratio : 0;
    cells[2].number = r.cash;
    const bool call = ReformHasCall(r), put = ReformHasPut(r);
    cells[3].text = call && put ? "认购+认沽" : call ? "认购" : put ? "认沽" : "";
    cells[4].number = r.type == 2 || r.type == 3 ? r.ratio : 0;
    cells[5].number = ReformConvertedShares(r);
    cells[6].number = ReformBonusRate(r);
    cells[7].number = ReformDayReturn(r);
    // A last price of practically zero gives way to the previous close; otherwise the current
    // return would come out near -100 per cent.
    const double price = stock.lastPrice < kReformEpsilon ? stock.previousClose : stock.lastPrice;
    cells[8].number = ReformCurrentReturn(r, price, stock.tradableShares);
    cells[9].text = ReformStateName(r.state);
    cells[10].integer = r.date;
    return cells;
}

std::string ReformListTitle(int filter, int rows)
{
    return std::string("股权改革方案一览表 (") + ReformFilterName(filter) + ":" + std::to_string(rows) + ")";
}

std::string ReformDetailText(const ReformRecord& r, const std::string& scheme)
{
    std::string text;
    const bool call = ReformHasCall(r), put = ReformHasPut(r);
    if (call || put) text += "权证信息:\n";
    if (call) text += ReformWarrantLine("认购比例", r.callRatio, r.callPrice, r.callDate) + "\n";
    if (put) text += ReformWarrantLine("认沽比例", r.putRatio, r.putPrice, r.putDate) + "\n";
    return text + scheme;
}

std::vector<ReformSegment> ReformReport(const ReformRecord& r, const std::string& name, const std::string& scheme,
                                        double price, double stockTradable)
{
    std::vector<ReformSegment> out;
    auto add = [&out](const std::string& text, int kind) { out.push_back({text, kind}); };
    add("股票名称: ", 0);
    add(name + "\n", 2);
    add("性质: ", 0);
    add(std::string(ReformStateName(r.state)) + "\t", 2);
    add("股改类型: ", 0);
    add(std::string(ReformTypeName(r.type)) + "\n", 5);
    if (r.type >= 0 && r.type <= 3) {
        add(r.type <= 1 ? "送股比例: " : "扩缩比例: ", 0);
        add(ReformFormat("%.2f", r.ratio) + "\n", 2);
    }
    if (ReformAbove(r.cash)) {
        add("附现金: ", 0);
        add(ReformFormat("%.2f", r.cash) + "\n", 2);
    }
    // This summary asks for the ratio alone, while the detail lines below also need a price, so a
    // warrant can be named here and have no line.
    const bool callRatio = ReformAbove(r.callRatio), putRatio = ReformAbove(r.putRatio);
    if (callRatio || putRatio) {
        add("附权证  : ", 0);
        add(std::string(callRatio && putRatio ? "认购权证+认沽权证" : callRatio ? "认购权证" : "认沽权证") + "\n", 2);
    }
    // True while a warrant line still lacks its line break. Only a dated warrant ends its own
    // line; after an undated one the next label begins with the break.
    bool lineOpen = false;
    auto warrant = [&](const char* label, double ratio, double priceValue, int32_t date) {
        if (!ReformAbove(ratio) || !ReformAbove(priceValue)) return;
        add(std::string(lineOpen ? "\n" : "") + label, 0);
        add(ReformFormat("%.3f", ratio) + "\t", 2);
        add("行权价格: ", 0);
        add(ReformFormat("%.3f", priceValue) + "\t", 2);
        lineOpen = true;
        if (date > 0) {
            add("行权日期: ", 0);
            add(std::to_string(date) + "\n", 2);
            lineOpen = false;
        }
    };
    warrant("认购比例: ", r.callRatio, r.callPrice, r.callDate);
    warrant("认沽比例: ", r.putRatio, r.putPrice, r.putDate);
    add(std::string(lineOpen ? "\n" : "") + "流通股  (改前/改后): ", 0);
    add(ReformFormatInt("%lld万/%lld万", r.tradable, std::llround(ReformTradableAfter(r))) + "\n", 2);
    add("非流通股(改前/改后): ", 0);
    add(ReformFormatInt("%lld万/%lld万", r.nonTradable, std::llround(ReformNonTradableAfter(r))) + "\n", 2);
    add("折算获股: ", 0);
    add(ReformFormat("%.3f", ReformConvertedShares(r)) + "\t", 2);
    add("F股送股率: ", 0);
    add(ReformFormat("%.3f%%", ReformBonusRate(r)) + "\n", 2);
    // Without this test the fallback 0 of the return functions would be printed as a real result,
    // in the loss kind.
    if (r.tradable > 0 && ReformAbove(r.priceBefore) && ReformAbove(r.priceOnDay)) {
        const double onDay = ReformDayReturn(r), now = ReformCurrentReturn(r, price, stockTradable);
        add("股改日收益: ", 0);
        add(ReformFormat("%.3f%%", onDay) + "\t", ReformAbove(onDay) ? 3 : 4);
        add("当前日收益: ", 0);
        add(ReformFormat("%.3f%%", now) + "\n", ReformAbove(now) ? 3 : 4);
    }
    if (r.state == 5) {
        add("实施日期: ", 0);
        add(std::to_string(r.date) + "\n", 2);
    }
    if (!scheme.empty()) {
        add(std::string(71, '-') + "\r\n", 0);
        add(scheme + "\n", 2);
    }
    return out;
}

}  // namespace info
