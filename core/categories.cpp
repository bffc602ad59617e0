/*
 * Turns a category number into a list of positions in the stock table, and keeps the user's marks
 * on stocks. GetCategoryStocks picks the source by number range: class lists, user blocks,
 * regions, industries, system blocks or extended markets. GetCategoryStocksByType unpacks a type
 * word into such a number, and MergeCategoryLists joins several of them. System blocks are read
 * from "block.dat" into SystemBlocks with their codes already turned into positions, so the stock
 * table must be filled first.
 */
#include "core/categories.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "core/logic/app_state.h"
#include "core/caches.h"
#include "base/date_time.h"
#include "core/ext_market.h"
#include "core/logic/registry_file.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

// Order matters: entry n goes with the stocks whose DY is n + 1, so 黑龙江 at 0 pairs with DY 1. The
// short codes are not unique ("HNBK" stands at 河南, 湖南 and 海南), so they cannot serve as keys.
const NamedCategory kRegions[kRegionCount] = {
    {"黑龙江", "HLJ"},    {"新疆板块", "XJBK"}, {"吉林板块", "JLBK"}, {"甘肃板块", "GSBK"}, {"辽宁板块", "LLBK"},
    {"青海板块", "QHBK"}, {"北京板块", "BJBK"}, {"陕西板块", "SXBK"}, {"天津板块", "TJBK"}, {"广西板块", "GXBK"},
    {"河北板块", "HBBK"}, {"广东板块", "GDBK"}, {"河南板块", "HNBK"}, {"宁夏板块", "LXBK"}, {"山东板块", "SDBK"},
    {"上海板块", "SHBK"}, {"山西板块", "SXBK"}, {"深圳板块", "SZBK"}, {"湖北板块", "HBBK"}, {"福建板块", "FJBK"},
    {"湖南板块", "HNBK"}, {"江西板块", "JXBK"}, {"四川板块", "SCBK"}, {"安徽板块", "AHBK"}, {"重庆板块", "CQBK"},
    {"江苏板块", "JSBK"}, {"云南板块", "YNBK"}, {"浙江板块", "ZJBK"}, {"贵州板块", "GZBK"}, {"海南板块", "HNBK"},
    {"西藏板块", "XZBK"}, {"内蒙板块", "NMBK"},
};

// Paired with HY in the same way: 金融行业 at 0 goes with HY 1.
const NamedCategory kIndustries[kIndustryCount] = {
    {"金融行业", "JRHY"}, {"首饰加工", "SSJG"}, {"钢铁行业", "GTHY"}, {"家具行业", "JJHY"}, {"石油行业", "SYHY"},
    {"公路桥梁", "GLQL"}, {"汽车制造", "QCZZ"}, {"交通运输", "JTYS"}, {"医疗器械", "YLQX"}, {"酒店旅游", "JDLY"},
    {"房地产业", "FDC"},  {"商业百货", "SYBH"}, {"物资外贸", "WZWM"}, {"食品行业", "SPGY"}, {"纺织行业", "FZHY"},
    {"电力行业", "DLHY"}, {"农林牧渔", "NLMY"}, {"传媒娱乐", "CMYL"}, {"化工行业", "HGHY"}, {"煤炭行业", "MTHY"},
    {"建筑建材", "JZJC"}, {"水泥行业", "SNHY"}, {"家电行业", "JDHY"}, {"电子信息", "DZXX"}, {"综合行业", "ZHHY"},
    {"机械行业", "JXHY"}, {"化纤行业", "HXHY"}, {"农药化肥", "NYHF"}, {"电器行业", "DQHY"}, {"摩托车", "MTC"},
    {"开发区", "KFQ"},    {"自行车", "ZXC"},    {"船舶制造", "CBZZ"}, {"生物制药", "SWZY"}, {"电子器件", "DZQJ"},
    {"有色金属", "YSJS"}, {"酿酒行业", "NJHY"}, {"造纸行业", "ZZHY"}, {"环保行业", "HBHY"}, {"陶瓷行业", "TCHY"},
    {"服装鞋类", "FZXL"}, {"供水供气", "GSGQ"}, {"发电设备", "FDSB"}, {"制笔行业", "ZBHY"}, {"纺织机械", "FZJX"},
    {"印刷包装", "YSBZ"}, {"塑料制品", "SLZP"}, {"玻璃行业", "BLHY"}, {"飞机制造", "FJZZ"}, {"感光材料", "GGCL"},
    {"仪器仪表", "YQYB"}, {"其它行业", "QTHY"},
};

// Only the first SystemBlockCount entries count. Their stocks are positions in the stock table and
// lose their meaning if that table is reordered without a refill.
SystemBlock SystemBlocks[kMaxSystemBlocks];
int SystemBlockCount = 0;
uint32_t MarkColors[3] = {0x000000FF, 0x0000FF00, 0x00FFFF00};

namespace {

// Collects stock indices up to the caller's room.
class StockList {
public:
    // A null buffer gets a capacity of 0, so Add refuses before it would write.
    StockList(int16_t* out, int capacity) : m_out(out), m_capacity(out ? capacity : 0) {}
    bool Add(int index)
    {
        if (m_count >= m_capacity) return false;
        m_out[m_count++] = static_cast<int16_t>(index);
        return true;
    }
    int Count() const { return m_count; }

private:
    int16_t* m_out;
    int m_capacity;
    int m_count = 0;
};

// A missing stock table counts as empty, which keeps the loops bounded by this from touching
// g_StockData.
int ExchangeStockCount() { return g_StockData ? g_StockData->GetStockCount(10) : 0; }

// Visits the stocks of both exchange markets in index order.
template <typename Test>
int CollectExchangeStocks(int16_t* out, int capacity, Test test)
{
    StockList list(out, capacity);
    const int total = ExchangeStockCount();
    for (int i = 0; i < total; ++i) {
        const STOCKRECORD* stock = g_StockData->GetStockByIndex(i);
        if (stock && test(*stock) && !list.Add(i)) break;
    }
    return list.Count();
}

// Substring search that steps over both bytes of a double-byte character, so that "ST" is never
// found inside one.
bool NameContains(const STOCKRECORD& stock, const char* needle)
{
    const size_t len = strnlen(stock.name, sizeof(stock.name));
    const size_t n = strlen(needle);
    for (size_t i = 0; i + n <= len;) {
        if (memcmp(stock.name + i, needle, n) == 0) return true;
        // The bytes B0 53 54 are one double-byte character and a "T". Stepping by 2 goes from 0 to
        // 2 and ends the search, where single steps would find "ST" at 1.
        i += (static_cast<unsigned char>(stock.name[i]) >= 0x81 && i + 1 < len) ? 2 : 1;
    }
    return false;
}

bool CodeStarts(const STOCKRECORD& stock, const char* prefix)
{
    return strncmp(stock.code, prefix, strlen(prefix)) == 0;
}

int GetClassListStocks(int list, int16_t* out, int capacity)
{
    if (!g_StockData || capacity <= 0) return 0;
    if (list >= 0 && list < 14) {
        // GetStockList is given no capacity, so it writes into a buffer with room for every
        // exchange stock, and the result is cut to the caller's capacity afterwards.
        std::vector<int16_t> all(static_cast<size_t>(ExchangeStockCount()) + 1);
        int n = g_StockData->GetStockList(kClassLists[list].kind, ClassListMask(list, LiveState().hostCapabilities),
                                          all.data());
        if (n > capacity) n = capacity;
        memcpy(out, all.data(), static_cast<size_t>(n) * sizeof(int16_t));
        return n;
    }
    switch (list) {
    case 14: return ReadUserBlock(0, out, capacity);
    case 15: return ReadUserBlock(1, out, capacity);
    case 16:
        return CollectExchangeStocks(out, capacity,
                                     [](const STOCKRECORD& s) { return s.market == 0 && s.code[0] == '4'; });
    case 17:
        return CollectExchangeStocks(out, capacity, [](const STOCKRECORD& s) {
            return (CodeStarts(s, "88") || CodeStarts(s, "83")) && !CodeStarts(s, "88888");
        });
    default: return 0;
    }
}

// "Block\" holds a 16-bit block count and "Block\Val" the entries: the name at 0, the number of
// codes at 9, the codes from 13 on. Both tables are reset first, so an unreadable file leaves no
// blocks. The count is cut to the room here and to the whole entries present.
void FillSystemBlocks(CStockDataMgr* table)
{
    memset(SystemBlocks, 0, sizeof(SystemBlocks));
    SystemBlockCount = 0;
    std::string path = UserFile(LiveState(), "block.dat");
    CRegistryFile registry(kRegistrySignature);
    if (registry.Open(path.c_str(), false) != 0 || registry.GetValueLength("Block\\") < 2) return;
    int16_t declared = 0;
    if (registry.GetValue("Block\\", &declared, sizeof(declared)) != 0 || declared <= 0) return;
    int count = declared > kMaxSystemBlocks ? kMaxSystemBlocks : declared;
    int length = registry.GetValueLength("Block\\Val");
    if (length < 0) return;
    if (count > length / kBlockDatEntrySize) count = length / kBlockDatEntrySize;
    std::vector<uint8_t> entries(static_cast<size_t>(count) * kBlockDatEntrySize + 1);
    if (count == 0 || registry.GetValue("Block\\Val", entries.data(), static_cast<int>(entries.size())) != 0) return;
    for (int b = 0; b < count; ++b) {
        const uint8_t* entry = entries.data() + static_cast<size_t>(b) * kBlockDatEntrySize;
        SystemBlock& block = SystemBlocks[b];
        memcpy(block.name, entry, 8);
        block.name[8] = 0;
        int16_t codes;
        memcpy(&codes, entry + 9, sizeof(codes));
        if (codes > kMaxSystemBlockStocks) codes = kMaxSystemBlockStocks;
        // Without a stock table the names are still loaded; blocks that GetSystemBlockStocks works
        // out by name need no stored stocks. A negative number of codes gives an empty block.
        for (int j = 0; table && j < codes; ++j) {
            char code[kBlockDatCodeSize] = {};
            memcpy(code, entry + 13 + j * kBlockDatCodeSize, 6);
            uint16_t index = table->FindStockIndex(code);
            // Unknown codes are skipped and the rest packed together, so count can be lower than
            // the number in the file.
            if (index != NO_STOCK) block.stocks[block.count++] = static_cast<int16_t>(index);
        }
        SystemBlockCount = b + 1;
    }
}

std::string MarkFilePath() { return UserFile(LiveState(), "mark.dat"); }

// Market 1 with code 600000 gives "01600000". The length is bounded because the code may fill its
// field without a NUL.
std::string MarkKey(const STOCKRECORD& stock)
{
    char key[32];
    snprintf(key, sizeof(key), "%02d%.*s", stock.market, static_cast<int>(strnlen(stock.code, sizeof(stock.code))),
             stock.code);
    return key;
}

// Steps over double-byte characters, whose second byte can have the value of a lower-case letter
// and would be corrupted.
std::string UpperAscii(std::string text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && i + 1 < text.size())
            ++i;
        else if (c >= 'a' && c <= 'z')
            text[i] = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The leading number of a profile value, as the integer profile reader takes it.
int LeadingInt(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // The loop ends once the value reaches 0x7FFFFFFF, so a long run of digits cannot overflow the
    // 64-bit sum. Text without a leading number gives 0.
    long long value = 0;
    while (*text >= '0' && *text <= '9' && value < 0x7FFFFFFF) value = value * 10 + (*text++ - '0');
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

void LoadBlockDat()
{
    try {
        FillSystemBlocks(g_StockData);
    } catch (const std::bad_alloc&) {}
}

void ClearExtraBlocks()
{
    // The second block table has no source; it is always empty.
}

// n counts from 0 but the stock fields from 1: category 105 arrives as n = 5 and selects DY 6,
// 青海板块. A field of 0 belongs to no category.
int GetRegionIndustryStocks(bool industry, int n, int16_t* out, int capacity)
{
    if (n < 0 || n >= (industry ? kIndustryCount : kRegionCount) || !g_StockData) return 0;
    return CollectExchangeStocks(out, capacity,
                                 [industry, n](const STOCKRECORD& s) { return (industry ? s.HY : s.DY) == n + 1; });
}

int GetSystemBlockStocks(int n, int16_t* out, int capacity)
{
    if (n < 0 || n >= SystemBlockCount || !g_StockData) return 0;
    const SystemBlock& block = SystemBlocks[n];
    const char* name = block.name;
    // The names from here on are worked out from the live stock table and ignore the stored
    // stocks; other blocks use the stored list at the end. The comparison is byte for byte, so the
    // literals must compile to the encoding of the file, where four double-byte characters fill
    // the eight name bytes.
    if (strcmp(name, "中小企业") == 0)
        return CollectExchangeStocks(out, capacity,
                                     [](const STOCKRECORD& s) { return s.market == 0 && CodeStarts(s, "002"); });
    if (strcmp(name, "三板证券") == 0)
        return CollectExchangeStocks(out, capacity,
                                     [](const STOCKRECORD& s) { return s.market == 0 && s.code[0] == '4'; });
    if (strcmp(name, "退市警示") == 0)
        return CollectExchangeStocks(out, capacity, [](const STOCKRECORD& s) { return NameContains(s, "*ST"); });
    if (strcmp(name, "次新股") == 0) {
        // Without a data date (no load yet) no stock is known to be young.
        const int dataDate = LiveState().dataDate;
        if (!IsValidDate(dataDate)) return 0;
        return CollectExchangeStocks(out, capacity, [dataDate](const STOCKRECORD& s) {
            int type = GetStockType(s.market, s.code);
            int listed = s.SSDATE;
            // Subtracting 10000 goes back one year: for a data date of 20240315 a stock listed on
            // 20230316 is taken, one listed on 20230315 or on the data date itself is not.
            return (type == ST_SZ_A || type == ST_SZ_SME || type == ST_SH_A) && listed > dataDate - 10000 &&
                   listed != dataDate;
        });
    }
    if (strcmp(name, "基金通") == 0)
        return CollectExchangeStocks(out, capacity,
                                     [](const STOCKRECORD& s) { return s.market == 1 && CodeStarts(s, "519"); });
    if (strcmp(name, "ST板块") == 0)
        return CollectExchangeStocks(out, capacity, [](const STOCKRECORD& s) { return NameContains(s, "ST"); });
    StockList list(out, capacity);
    const int total = ExchangeStockCount();
    for (int i = 0; i < block.count && i < kMaxSystemBlockStocks; ++i) {
        // Positions were fixed when the file was read, so one outside the present table is
        // skipped.
        if (block.stocks[i] >= 0 && block.stocks[i] < total && !list.Add(block.stocks[i])) break;
    }
    return list.Count();
}

int GetExtraBlockStocks(int, int16_t*, int) { return 0; }

// A list of 50 to 99 wins over any code. Otherwise code -1 hands over to the class lists and the
// hundreds choose the source: 203 is industry 3, 家具行业. Numbers outside the ranges give 0.
int GetCategoryStocks(int code, int list, int16_t* out, int capacity)
{
    if (!out || capacity <= 0) return 0;
    if (list >= 50 && list <= 99) {
        if (!g_StockData) return 0;
        int max = capacity < kMaxSelfSelectStocks ? capacity : kMaxSelfSelectStocks;
        int n = GetExtMarketStocks(*g_StockData, list - 50, out, max);
        return n < 0 ? 0 : (n > max ? max : n);
    }
    if (code == -1) return GetClassListStocks(list, out, capacity);
    // User blocks 0 and 1 are reached through class lists 14 and 15, so code 0 starts at block 2.
    if (code >= 0 && code <= 99) return ReadUserBlock(code + 2, out, capacity);
    if (code >= 100 && code <= 199) return GetRegionIndustryStocks(false, code - 100, out, capacity);
    if (code >= 200 && code <= 299) return GetRegionIndustryStocks(true, code - 200, out, capacity);
    if (code >= 300 && code <= 399) return GetSystemBlockStocks(code - 300, out, capacity);
    return 0;
}

// The low 16 bits are the kind, the high 16 the number: 0x00050002 is kind 2, number 5, category
// 205. Numbers of 100 and more are refused because they would run into the next range.
int GetCategoryStocksByType(uint32_t typeWord, int16_t* out, int capacity)
{
    const int kind = static_cast<int>(typeWord & 0xFFFF);
    const int n = static_cast<int>(typeWord >> 16);
    switch (kind) {
    case 0: return GetCategoryStocks(-1, n, out, capacity);
    case 1: return n < 100 ? GetCategoryStocks(100 + n, -1, out, capacity) : 0;
    case 2: return n < 100 ? GetCategoryStocks(200 + n, -1, out, capacity) : 0;
    case 3: return n < 100 ? GetCategoryStocks(300 + n, -1, out, capacity) : 0;
    case 4: return GetExtraBlockStocks(n, out, capacity);
    default: return n < 100 ? GetCategoryStocks(n, -1, out, capacity) : 0;
    }
}

// Joins the categories in record order and keeps the first appearance of a stock: 3, 7 and 7, 9
// give 3, 7, 9. Records are 14 bytes apart and only the leading type word is read, by memcpy
// because it may be unaligned.
int MergeCategoryLists(const void* records, int count, int16_t* out, int capacity)
{
    if (!records || !out || capacity <= 0) return 0;
    std::vector<char> seen(65536, 0);
    std::vector<int16_t> part(static_cast<size_t>(kMaxBlockStocks));
    StockList merged(out, capacity);
    const uint8_t* record = static_cast<const uint8_t*>(records);
    for (int r = 0; r < count; ++r, record += 14) {
        uint32_t typeWord;
        memcpy(&typeWord, record, sizeof(typeWord));
        int n = GetCategoryStocksByType(typeWord, part.data(), kMaxBlockStocks);
        for (int i = 0; i < n; ++i) {
            // Unsigned, so a negative 16-bit value still falls inside the 65536 flags.
            uint16_t index = static_cast<uint16_t>(part[static_cast<size_t>(i)]);
            if (seen[index]) continue;
            seen[index] = 1;
            if (!merged.Add(part[static_cast<size_t>(i)])) return merged.Count();
        }
    }
    return merged.Count();
}

// Sets the mark of every stock, 0 where the file has no entry, so a reload also clears old marks.
// Keys are upper-cased on both sides to match whatever their case; of keys that differ only in
// case, the last one wins.
void LoadStockMarks(CStockDataMgr& table)
{
    std::map<std::string, int> marks;
    for (const auto& entry : CIniDocument::FromFile(MarkFilePath()).Entries("MARK"))
        marks[UpperAscii(entry.first)] = LeadingInt(entry.second.c_str());
    auto apply = [&marks](STOCKRECORD& stock) {
        auto found = marks.find(UpperAscii(MarkKey(stock)));
        stock.mark = static_cast<uint8_t>(found == marks.end() ? 0 : found->second);
    };
    const int total = table.GetStockCount(10);
    for (int i = 0; i < total; ++i) {
        if (STOCKRECORD* stock = table.GetStockByIndex(i)) apply(*stock);
    }
    for (STOCKRECORD& stock : table.m_extRecords) apply(stock);
}

// Rereads the file and changes one key, so the other stocks' marks are kept. Kind 0 is stored as
// "0", which loads like a missing entry.
void SetStockMark(STOCKRECORD* stock, int kind)
{
    if (!stock) return;
    stock->mark = static_cast<uint8_t>(kind);
    char value[16];
    snprintf(value, sizeof(value), "%d", kind);
    const std::string path = MarkFilePath();
    CIniDocument marks = CIniDocument::FromFile(path);
    marks.SetString("MARK", MarkKey(*stock).c_str(), value);
    marks.Save(path);
}

// Kinds 1 and 4 share a colour, as do 2 and 5; any other kind, 0 included, gets the third.
uint32_t GetMarkColor(int kind)
{
    if (kind == 1 || kind == 4) return MarkColors[0];
    if (kind == 2 || kind == 5) return MarkColors[1];
    return MarkColors[2];
}

void LoadSystemBlocks(CStockDataMgr& table)
{
    try {
        FillSystemBlocks(&table);
    } catch (const std::bad_alloc&) {
        // The table keeps what was filled so far.
    }
}

// Accepts the fixed class lists and the extended markets; lists 14 to 17 are left out although
// GetClassListStocks serves them.
bool IsListCategory(int category) { return (category >= 0 && category <= 13) || (category >= 50 && category <= 99); }
