/*
 * Describes the columns of the quote grids and fills their cells. A column id is the shared key:
 * it indexes the caption and width tables, stands in the layouts and the name table, and selects
 * the case in CellValue. A cell starts blank with value 0, then its case reads the stock, quote
 * and extended records, stores the raw number for sorting, picks a colour and writes text through
 * the small CellOut helpers. Layouts and width factors live in writable globals that a static
 * object fills at startup and the Reset functions restore.
 */
#include "tables/grid_columns.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/number_format.h"
#include "tables/quote_fields.h"

namespace {

// The width counts characters; ColumnPixelWidth turns it into pixels.
struct ColumnDef {
    const char* caption;
    float width;
};

// The position in this table is the column id, so an entry put in the middle would shift the ids
// used by the layouts, kNames and CellValue. Captions keep percent signs doubled until ColumnTitle
// reduces them. An entry short would leave a null caption, which ColumnTitle cannot turn into a
// string.
const ColumnDef kColumns[kColumnIds] = {
    {"代码   ", 6}, {"名称", 8}, {"昨收", 7}, {"今开", 7}, {"最高", 7}, {"最低", 7}, {"现价", 7},
    {"买入价", 7}, {"卖出价", 7}, {"总量", 7}, {"总金额", 9}, {"现量", 6}, {"日涨跌", 7}, {"笔涨跌", 7},
    {"涨幅%%", 7}, {"振幅%%", 7}, {"均价", 7}, {"市盈率", 7}, {"委比%%", 7}, {"内盘", 7}, {"外盘", 7},
    {"内外比", 7}, {"委量差", 7}, {"买量一", 7}, {"卖量一", 7}, {"买价一", 7}, {"卖价一", 7},
    {"买价二", 7}, {"买量二", 7}, {"卖价二", 7}, {"卖量二", 7}, {"买价三", 7}, {"买量三", 7},
    {"卖价三", 7}, {"卖量三", 7}, {"量比", 6}, {"换手%%", 7}, {"流通股本", 11}, {"流通市值", 10},
    {"总市值", 10}, {"多空平衡", 9}, {"多头获利", 9}, {"多头止损", 9}, {"空头回补", 9}, {"空头止损", 9},
    {"强弱度%%", 9}, {"涨速%%", 7}, {"活跃度", 7}, {"每笔均量", 9}, {"每笔换手", 9}, {"更新日期", 9},
    {"上市日期", 9}, {"总股本(万)", 11}, {"国家股", 10}, {"发起股", 9}, {"法人股", 9}, {"B股(或A)", 9},
    {"H股", 10}, {"职工股", 9}, {"总资产(万)", 12}, {"流动资产", 12}, {"固定资产", 12}, {"无形资产", 12},
    {"长期投资", 12}, {"流动负债", 12}, {"长期负债", 12}, {"公积金", 12}, {"净资产", 12}, {"主营收入", 12},
    {"主营利润", 12}, {"市净率", 9}, {"营业利润", 11}, {"投资收益", 11}, {"经营现金流", 11}, {"总现金流", 11},
    {"存货", 11}, {"利润总额", 10}, {"税后利润", 10}, {"净利润", 10}, {"未分利润", 10}, {"调整后净资", 11},
    {"净益率%%", 8}, {"每股未分配", 11}, {"每股收益", 9}, {"每股公积", 9}, {"每股净资", 9}, {"权益比%%", 8},
    {"", 12}, {"外汇简称", 8}, {"结算价", 8}, {"前结价", 9}, {"买卖差价", 8}, {"单位", 8}, {"币种", 8},
    {"均价", 8}, {"收益率", 8}, {"年最高", 8}, {"年最低", 8}, {"参考价", 8}, {"参考量", 9}, {"市值", 9},
    {"市盈", 8}, {"溢价", 9}, {"贡杆比率", 9}, {"行使价", 8}, {"换购比率", 9}, {"到期日", 11},
    {"日增仓", 8}, {"今开仓", 8}, {"今平仓", 8},
};

// Indexed by the category type, so the order is part of the meaning.
const char* const kCategoryNames[kCategoryCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股", "条件股", "三板证券", "特色品种",
};

// Maps the textual names to column ids. The titles may differ from the grid captions: id 9 has
// another title here than in kColumns. Some ids, such as 10 and 23 to 34, have no name.
const ColumnName kNames[kColumnNameCount] = {
    {"$ZQDM", 0, "代码"}, {"$ZQJC", 1, "名称"}, {"$ZRSP", 2, "昨收"}, {"$JRKP", 3, "今开"},
    {"$ZGCJ", 4, "最高"}, {"$ZDCJ", 5, "最低"}, {"$ZJCJ", 6, "现价"}, {"$ZGJM", 7, "叫买价"},
    {"$ZDJM", 8, "叫卖价"}, {"$CJL", 9, "总手"}, {"$XS", 11, "现手"}, {"$QRSD", 12, "日涨跌"},
    {"$QBSD", 13, "笔涨跌"}, {"$ZAF", 14, "涨幅%%"}, {"$ZEF", 15, "振幅"}, {"$JUNJ", 16, "均价"},
    {"$SYL", 17, "市盈率"}, {"$WTB", 18, "委比"}, {"$LP", 19, "内盘"}, {"$WP", 20, "外盘"},
    {"$LWB", 21, "内外比"}, {"$WLC", 22, "委量差"}, {"$LIANGB", 35, "量比"}, {"$J_HSL", 36, "换手率"},
    {"$J_LTGB", 37, "流通股本"}, {"$J_LTSZ", 38, "流通市值"}, {"$J_ZSZ", 39, "总市值"},
    {"$DKPH", 40, "多空平衡"}, {"$DTHL", 41, "多头获利"}, {"$DTZS", 42, "多头止损"}, {"$KTHB", 43, "空头回补"},
    {"$KTZS", 44, "空头止损"}, {"$QRD", 45, "强弱度"}, {"$ZANGSU", 46, "涨速%%"}, {"$HYD", 47, "活跃度"},
    {"$MBZL", 48, "每笔均量"}, {"$MBHSL", 49, "每笔换手"}, {"$J_START", 51, "上市日期"},
    {"$J_ZGB", 52, "总股本"}, {"$J_GJG", 53, "国家股"}, {"$J_FQRFRG", 54, "发起人法人股"},
    {"$J_FRG", 55, "法人股"}, {"$J_BG", 56, "B股"}, {"$J_HG", 57, "H股"}, {"$J_ZGG", 58, "职工股"},
    {"$J_ZZC", 59, "总资产(万元)"}, {"$J_LDZC", 60, "流动资产"}, {"$J_GDZC", 61, "固定资产"},
    {"$J_WXZC", 62, "无形资产"}, {"$J_CQTZ", 63, "长期投资"}, {"$J_LDFZ", 64, "流动负债"},
    {"$J_CQFZ", 65, "长期负债"}, {"$J_ZBGJJ", 66, "资本公积金"}, {"$J_JZC", 67, "净资产"},
    {"$J_ZYSY", 68, "主营收入"}, {"$J_ZYLY", 69, "主营利润"}, {"$SJL", 70, "市净率"},
    {"$J_YYLY", 71, "营业利润"}, {"$J_TZSY", 72, "投资收益"}, {"$J_BTSY", 73, "经营现金流量"},
    {"$J_YYWSZ", 74, "总现金流量"}, {"$J_SNSYTZ", 75, "存货"}, {"$J_LYZE", 76, "利润总额"},
    {"$J_SHLY", 77, "税后利润"}, {"$J_JLY", 78, "净利润"}, {"$J_WFPLY", 79, "未分配利润"},
    {"$J_TZMGJZ", 80, "调整每股净资产"}, {"$J_MGWFP", 82, "每股未分配"}, {"$J_MGSY", 83, "每股收益"},
    {"$J_MGGJJ", 84, "每股公积金"}, {"$J_MGJZC", 85, "每股净资产"}, {"$J_GDQYB", 86, "股东权益比"},
};

// The count serves as the write position and ends as the length, so a list must fit into ids.
// Order and duplicates are kept.
ColumnLayout MakeLayout(std::initializer_list<int> ids)
{
    ColumnLayout layout = {};
    for (int id : ids)
        layout.ids[layout.count++] = id;
    return layout;
}

// Expands "a, b, -c" where a negative entry -c after b means the range b+1 .. c.
ColumnLayout MakeRangeLayout(std::initializer_list<int> items)
{
    // For {84, 67, -79, 85} the result is 84, 67, 68 and so on to 79, then 85.
    ColumnLayout layout = {};
    int previous = 0;
    for (int item : items) {
        if (item < 0) {
            // A range starts one past the previous entry, since that entry was already stored. An
            // end that is not above it adds nothing.
            for (int id = previous + 1; id <= -item; ++id)
                layout.ids[layout.count++] = id;
            // The end of the range becomes the previous entry, so another negative entry could
            // carry the range on.
            previous = -item;
        } else {
            layout.ids[layout.count++] = item;
            previous = item;
        }
    }
    return layout;
}

// Kinds 1 to 6 have built-in columns; kind 0 and unknown kinds give an empty layout with count 0.
ColumnLayout BuiltInLayout(int kind)
{
    switch (kind) {
    case 1:
        return MakeRangeLayout({0, 1, 14, 6, 12, 7, 8, 9, 11, 46, 36, 3, 2, 17, 4, 5, 10, 15, 37, 13, 35, 16,
                                18, -26, 29, 30, 27, 28, 31, -34, 38, -45, 47, -66, 84, 67, -79, 85, 80, -83, 86});
    case 2:
        return MakeRangeLayout({0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 91, 92, 93, 96, -106});
    case 3:
        return MakeLayout({0, 1, 3, 4, 5, 6, 12, 14, 25, 23, 26, 24, 9, 11, 17, 94, 107, 89, 90, 2, 108, 109, 19, 20});
    case 4:
        return MakeLayout({0, 1, 6, 12, 14, 15, 4, 5, 3, 2, 25, 26});
    case 5:
        return MakeLayout({0, 1, 6, 12, 14, 15, 4, 9, 10, 5, 3, 2});
    case 6:
        return MakeRangeLayout({0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 13, 16, 18, -22});
    default:
        return ColumnLayout{};
    }
}

// Prices up to 0.0001, negative ones and NaN count as missing, which makes the zeros of an empty
// record read as no price.
bool Present(float price) { return price > 0.0001f; }

// The text of a cell being filled; without a text (a sort key) only whether it shows a value counts.
struct CellOut {
    // Null for a sort key; otherwise it must have room for kCellTextRoom bytes.
    char* text;
    bool shown = false;
};

// Strips spaces at both ends in place. A text of spaces alone becomes empty, because start then
// already equals the length.
void Trim(char* text)
{
    size_t start = 0;
    while (text[start] == ' ')
        ++start;
    size_t end = std::strlen(text);
    while (end > start && text[end - 1] == ' ')
        --end;
    // Source and target overlap, so memcpy would not do here.
    std::memmove(text, text + start, end - start);
    text[end - start] = 0;
}

void Copy(CellOut& out, const char* s)
{
    out.shown = true;
    if (!out.text)
        return;
    std::snprintf(out.text, kCellTextRoom, "%s", s);
    Trim(out.text);
}

// The precision limits how many bytes are read, so s may be a fixed-size field filled to its end
// without a terminating zero. Unlike Copy, it keeps surrounding spaces.
void Text(CellOut& out, int length, const char* s)
{
    out.shown = true;
    if (out.text)
        std::snprintf(out.text, kCellTextRoom, "%.*s", length, s);
}

void Format(CellOut& out, const char* format, double v)
{
    out.shown = true;
    if (!out.text)
        return;
    std::snprintf(out.text, kCellTextRoom, format, v);
    Trim(out.text);
}

// Makes the later conversion to an integer defined: NaN becomes 0, and infinities and large values
// stop at plus or minus 2147483647.
double ClampToLong(double v)
{
    return std::fmax(-2147483647.0, std::fmin(2147483647.0, std::isnan(v) ? 0.0 : v));
}

// A whole number of a cell, clamped to the range of the format's long.
void FormatInt(CellOut& out, const char* format, double v)
{
    out.shown = true;
    if (!out.text)
        return;
    // The cast must match the %ld of the formats; it also drops decimals toward zero, so 99.9
    // prints as 99.
    std::snprintf(out.text, kCellTextRoom, format, static_cast<long>(ClampToLong(v)));
    Trim(out.text);
}

// The clamp comes before the cast to int, because sums of several volumes can exceed that range.
void Volume(CellOut& out, double v)
{
    out.shown = true;
    if (out.text)
        Copy(out, FormatVolume(static_cast<int>(ClampToLong(v))));
}

void Number(CellOut& out, float v, int decimals)
{
    out.shown = true;
    if (out.text)
        FormatNumberText(v, decimals, out.text, kCellTextRoom);
}

// The ids that show "---- " for index stocks.
bool ExchangeOnly(int id)
{
    // An index therefore keeps ids 0 to 6, 9, 10, 12 to 16, 45, 46 and 87 to 107.
    return (id >= 7 && id <= 8) || id == 11 || (id >= 17 && id <= 44) || (id >= 47 && id <= 86) ||
           id == 108 || id == 109;
}

// Columns 52 to 80 lie in the order of the base fields, offset by 52: id 52 reads field 0 and id
// 71 field 19. Id 70 is left out because CellValue computes it as a ratio. Other ids give -1.
int BaseFieldOfColumn(int id)
{
    if (id >= 52 && id <= 69)
        return id - 52;
    if (id >= 71 && id <= 80)
        return id - 52;
    return -1;
}

}  // namespace

const char* CategoryName(int type)
{
    return type >= 0 && type < kCategoryCount ? kCategoryNames[type] : "";
}

const char* ColumnCaption(int id, int layoutKind)
{
    if (id < 0 || id >= kColumnIds)
        return "";
    // Column 17 is captioned as a price/earnings ratio elsewhere, but as open interest in layout
    // 3.
    if (id == 17 && layoutKind == 3)
        return "持仓量";
    return kColumns[id].caption;
}

std::string ColumnTitle(int id, int layoutKind)
{
    std::string s = ColumnCaption(id, layoutKind);
    // Each search resumes after the percent sign that was kept, so one pair becomes one sign.
    // Searching from the same place again would shrink "%%%%" to a single sign instead of two.
    for (size_t at = s.find("%%"); at != std::string::npos; at = s.find("%%", at + 1))
        s.erase(at, 1);
    return s;
}

// Gives the built-in width even after ColumnWidthFactors was changed; an unknown id gives 0.
float DefaultWidthFactor(int id)
{
    return id >= 0 && id < kColumnIds ? kColumns[id].width : 0.0f;
}

// Current widths by column id, all zero until the startup object below fills them.
float ColumnWidthFactors[kColumnIds];

void ResetColumnWidthFactors()
{
    for (int id = 0; id < kColumnIds; ++id)
        ColumnWidthFactors[id] = kColumns[id].width;
}

// Adds four pixels to the character width and cuts off the fraction: factor 7 at 8 pixels a
// character gives 60. An unknown id or missing factors give 0.
int ColumnPixelWidth(int id, const float* factors, int charWidth)
{
    if (id < 0 || id >= kColumnIds || !factors)
        return 0;
    return static_cast<int>(charWidth * factors[id] + 4);
}

// Current layouts by kind, 0 to 6. Kind 0 starts out empty.
ColumnLayout ColumnLayouts[7];

void ResetColumnLayouts()
{
    for (int kind = 0; kind < 7; ++kind)
        ColumnLayouts[kind] = BuiltInLayout(kind);
}

namespace {
// Fills both globals during static initialization, before main. Static initializers in other
// source files may run earlier and would still see zeros, as the order between files is not fixed.
struct LayoutDefaults {
    LayoutDefaults()
    {
        ResetColumnLayouts();
        ResetColumnWidthFactors();
    }
} g_layoutDefaults;
}  // namespace

const ColumnLayout& InitialColumnLayout()
{
    // Built once on the first call and kept for the life of the program, so the reference stays
    // valid. It holds 43 columns and does not follow changes to ColumnLayouts.
    static const ColumnLayout layout =
        MakeRangeLayout({0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 13, 16, -24, 89, -106});
    return layout;
}

// Kind 2 has its own width whatever the edition; the wide edition matters only for kinds 0 and 7.
int LayoutNameWidth(int layoutKind, bool wideNameEdition)
{
    if (layoutKind == 2)
        return 14;
    if ((layoutKind == 0 || layoutKind == 7) && wideNameEdition)
        return 15;
    return 10;
}

void FormatNumberText(float value, int decimals, char* out, size_t room)
{
    // A point without digits means no decimals, so the first format prints whole numbers.
    static const char* const kFormats[6] = {"%20.f", "%20.1f", "%20.2f", "%20.3f", "%20.4f", "%20.5f"};
    // A number of decimals outside 0 to 5 falls back to two.
    const char* format = decimals >= 0 && decimals <= 5 ? kFormats[decimals] : kFormats[2];
    // Large enough for the biggest float, which has 39 digits before the point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    // The formats pad to at least 20 characters, so this index lies within the written text or on
    // its end. It limits the result to 20 characters: 12.5 with two decimals is 15 spaces and
    // "12.50" here, and "12.50" after Trim.
    buffer[20] = 0;
    Trim(buffer);
    std::snprintf(out, room, "%s", buffer);
}

// The other overload yields at most 20 characters, so 32 bytes hold its result whole.
std::string FormatNumberText(float value, int decimals)
{
    char text[32];
    FormatNumberText(value, decimals, text, sizeof text);
    return text;
}

// Differences up to 0.0001 count as level, which absorbs float rounding; a NaN on either side is
// level too.
int CompareColourSlot(float value, float reference)
{
    if (value - reference > 0.0001f)
        return CS_UP;
    if (reference - value > 0.0001f)
        return CS_DOWN;
    return CS_LEVEL;
}

bool IsTextColumn(int id)
{
    return id == 0 || id == 1 || id == 51 || id == 88 || id == 93 || id == 106;
}

// Returns whether the cell shows a value. format and value must not be null, while text may be
// null to get only the sort key. The caller sets format's colour, alignment and decimals
// beforehand, since a case overwrites only what it needs. A false return does not mean that *value
// is 0, as some cases store it before deciding whether to show it.
bool CellValue(int id, const STOCKRECORD* stock, const QUOTERECORD* quote, const DSQUOTEEXT* ext,
               const CellContext& context, CellFormat* format, float* value, char* text)
{
    using namespace quotefields;
    // Written before any check, so every early return leaves a properly blank cell.
    if (text)
        std::snprintf(text, kCellTextRoom, "%s", kBlankCell);
    *value = 0;
    CellOut out{text};
    if (id < 0 || id >= kColumnIds || !stock)
        return false;
    static const QUOTERECORD kNoQuote = {};
    static const DSQUOTEEXT kNoExt = {};
    const QUOTERECORD& q = quote ? *quote : kNoQuote;
    const DSQUOTEEXT& e = ext ? *ext : kNoExt;
    const STOCKRECORD& s = *stock;
    const uint32_t* scheme = context.scheme;
    // Without a scheme the caller's colour stays.
    auto colour = [&](int slot) {
        if (scheme)
            format->colour = scheme[slot];
    };
    auto compared = [&](float v, float reference) { colour(CompareColourSlot(v, reference)); };
    // Sets value and text together, so cases that must keep a missing price blank call it only
    // after Present.
    auto dec = [&](float v) {
        *value = v;
        Number(out, v, format->decimals);
    };
    const bool isIndex = context.facts && context.facts->IsIndex(s);
    if (isIndex && ExchangeOnly(id))
        return false;
    const float P = q.prevClose;
    const float L = q.last;
    const double V = q.volume;
    // The valuation columns 17, 38 and 39 use the previous close while there is no last price.
    const float price = Present(L) ? L : P;
    // The price of the change columns: the last price, or in the opening auction the matched bid.
    float p = L;
    // Equal bid and ask mark the matched price. With no last price, both at 10.50 and a previous
    // close of 10.00, column 12 shows 0.50 and column 14 shows 5.00.
    if (!Present(L) && Present(q.bidPrice[0]) && std::fabs(q.bidPrice[0] - q.askPrice[0]) < 0.0001f)
        p = q.bidPrice[0];
    const float ZGB = s.base[BF_ZGB];
    const float JZC = s.base[BF_JZC];
    const float LTAG = s.LTAG;
    const float trades = static_cast<float>(TradeCount(q));
    const float lot = s.unit;

    switch (id) {
    case 0:
        Text(out, static_cast<int>(sizeof s.code), s.code);
        format->align = 0;
        colour(CS_CODE);
        return out.shown;
    case 1:
        Text(out, static_cast<int>(sizeof s.name), s.name);
        format->align = 0;
        // Self-selected stocks stand out in other grids; in the GT_SELF grid they keep the normal
        // colour.
        colour(context.facts && context.facts->IsSelfSelected(s) && context.gridType != GT_SELF ? CS_OTHER : CS_CODE);
        return out.shown;
    case 2:
        dec(P);
        return out.shown;
    case 3:
    case 4:
    case 5: {
        const float v = id == 3 ? q.open : id == 4 ? q.high : q.low;
        *value = v;
        compared(v, P);
        // Value and colour are already set at this point; only the text depends on the price being
        // there.
        if (Present(v))
            dec(v);
        return out.shown;
    }
    case 6:
        dec(L);
        if (Present(L))
            compared(L, P);
        return out.shown;
    case 7:
    case 8: {
        const float v = id == 7 ? q.bidPrice[0] : q.askPrice[0];
        *value = v;
        compared(v, P);
        if (Present(v))
            dec(v);
        return out.shown;
    }
    case 9:
        *value = static_cast<float>(V);
        Volume(out, V);
        colour(CS_VOLUME);
        return out.shown;
    case 10:
        *value = q.amount;
        if (text)
            Copy(out, FormatValueUnitsOrDash(q.amount));
        // Copy is skipped for a sort key, so the cell has to be marked as shown here.
        out.shown = true;
        colour(CS_TEXT);
        return out.shown;
    case 11: {
        const int32_t current = CurrentVolume(q);
        Volume(out, current);
        // A big order's colour takes precedence over the trade direction and is set even without a
        // scheme.
        if (s.market <= 1 && context.facts && context.facts->IsBigOrder(current, s)) {
            format->colour = 0xC000C0;  // RGB(192, 0, 192)
        } else {
            const int direction = TradeDirection(q);
            colour(direction == 0 ? CS_UP : direction == 1 ? CS_DOWN : CS_LEVEL);
        }
        return out.shown;
    }
    case 12:
        *value = p;
        compared(p - P, 0);
        // Without this test a stock with no price would show its whole previous close as a fall.
        if (Present(p))
            dec(p - P);
        return out.shown;
    case 13: {
        // With no last price the change counts as 0 and is printed as such, not left blank.
        const float v = Present(L) ? LastTradeChange(q) : 0.0f;
        dec(v);
        compared(v, 0);
        return out.shown;
    }
    case 14:
        // The previous close is the divisor, and a missing price would read as a fall of 100
        // percent.
        if (!Present(P) || !Present(p))
            return out.shown;
        *value = (p - P) / P * 100.0f;
        Number(out, *value, 2);
        compared(*value, 0);
        return out.shown;
    case 15: {
        colour(CS_TEXT);
        if (!Present(P) || !Present(L))
            return out.shown;
        // A missing high or low gives a range of 0. With high 10.60, low 10.10 and previous close
        // 10.00 the cell shows 5.00.
        const float range = Present(q.high) && Present(q.low) ? q.high - q.low : 0.0f;
        *value = range / P * 100.0f;
        Format(out, "%5.2f", *value);
        return out.shown;
    }
    case 16: {
        const float v = context.facts ? context.facts->AveragePrice(s, q) : 0.0f;
        dec(v);
        compared(v, P);
        return out.shown;
    }
    case 17:
        colour(CS_TEXT);
        // Markets above 1 take the ratio from the extended record; the others have it computed
        // from the balance figures below.
        if (s.market > 1) {
            const float pe = std::trunc(ExtPriceEarnings(e));
            *value = pe;
            // The value was stored before this test, so a ratio outside the range still serves as
            // sort key although the cell is blank.
            if (pe > 0.0001f && pe <= 10000.0f)
                Format(out, "%9.0f", pe);
            return out.shown;
        }
        if (ZGB > 1 && s.ZBNB != 0 && (Present(L) || Present(P))) {
            // Scales the profit of ZBNB months to a full year, per share. A profit of 300 in 3
            // months on 1000 shares gives 1.2, so a price of 24 shows 20.00. Losses leave the cell
            // blank.
            const float earnings = s.base[BF_JLY] * 12.0f / s.ZBNB / ZGB;
            if (earnings > 0.0001f) {
                *value = price / earnings;
                Format(out, "%9.2f", *value);
            }
        }
        return out.shown;
    case 18:
    case 22: {
        // Doubles keep the sums of five 32-bit volumes from overflowing. Bids of 600 and asks of
        // 400 give a difference of 200 in column 22 and 20.00 in column 18.
        double bids = 0, asks = 0;
        for (int k = 0; k < 5; ++k) {
            bids += q.bidVolume[k];
            asks += q.askVolume[k];
        }
        if (id == 22) {
            *value = static_cast<float>(bids - asks);
            Volume(out, bids - asks);
            colour(CS_TEXT);
            return out.shown;
        }
        // An empty order book would divide by zero.
        if (bids + asks == 0)
            return out.shown;
        *value = static_cast<float>((bids - asks) * 100.0 / (bids + asks));
        Number(out, *value, 2);
        compared(*value, 0);
        return out.shown;
    }
    case 19:
    case 20: {
        const int32_t v = id == 19 ? InnerVolume(q) : OuterVolume(q);
        *value = static_cast<float>(v);
        Volume(out, v);
        colour(id == 19 ? CS_DOWN : CS_UP);
        return out.shown;
    }
    case 21:
        colour(CS_TEXT);
        if (OuterVolume(q) == 0)
            return out.shown;
        *value = static_cast<float>(static_cast<double>(InnerVolume(q)) / OuterVolume(q));
        Format(out, "%6.2f", *value);
        return out.shown;
    case 23:
    case 28:
    case 32:
    case 24:
    case 30:
    case 34: {
        // Levels 1 and 2 number their columns as bid price, bid volume, ask price, ask volume (27
        // to 30 and 31 to 34). Level 0 has its volumes at 23 and 24 and its prices at 25 and 26.
        const int level = (id == 23 || id == 24) ? 0 : (id == 28 || id == 30) ? 1 : 2;
        const int32_t v = (id == 23 || id == 28 || id == 32) ? q.bidVolume[level] : q.askVolume[level];
        *value = static_cast<float>(v);
        Volume(out, v);
        colour(CS_VOLUME);
        return out.shown;
    }
    case 25:
    case 27:
    case 31:
    case 26:
    case 29:
    case 33: {
        const int level = (id == 25 || id == 26) ? 0 : (id == 27 || id == 29) ? 1 : 2;
        const float v = (id == 25 || id == 27 || id == 31) ? q.bidPrice[level] : q.askPrice[level];
        *value = v;
        compared(v, P);
        if (Present(v))
            dec(v);
        return out.shown;
    }
    case 35: {
        colour(CS_TEXT);
        const int minutes = context.facts ? context.facts->TradeMinutesNow(s, ext) : 0;
        const float reference = ReferenceVolumePerMinute(s);
        // Both are divisors. A volume of 12000 after 60 minutes against a reference of 100 a
        // minute shows 2.00.
        if (minutes <= 0 || reference <= 0)
            return out.shown;
        *value = static_cast<float>(V / minutes / reference);
        Format(out, "%6.2f", *value);
        return out.shown;
    }
    case 36:
    case 49:
        colour(CS_TEXT);
        // LTAG counts ten thousands of shares, so dividing by LTAG times 100 already yields a
        // percentage. Volume 5000 with lot 100 and LTAG 10000 gives 0.50; spread over 50 trades,
        // column 49 shows 0.0100.
        if (LTAG * 10000.0f <= 1 || (id == 49 && trades == 0))
            return out.shown;
        *value = static_cast<float>(V * lot / (LTAG * 100.0));
        if (id == 49) {
            *value /= trades;
            Format(out, "%14.4f", *value);
        } else {
            Format(out, "%14.2f", *value);
        }
        return out.shown;
    case 37:
        colour(CS_TEXT);
        *value = LTAG;
        Format(out, "%14.2f", LTAG);
        return out.shown;
    case 38:
    case 39:
        // Share counts in ten thousands times 0.0001 give the hundred millions named by the unit:
        // price 10 with 20000 shows 20.00. Column 39 takes the BF_HG shares off the total first.
        colour(CS_TEXT);
        *value = id == 38 ? price * LTAG * 0.0001f : price * (ZGB - s.base[BF_HG]) * 0.0001f;
        Format(out, "%14.2f亿", *value);
        return out.shown;
    case 40:
        dec(BalancePrice(s));
        compared(*value, P);
        return out.shown;
    case 41:
    case 42:
    case 43:
    case 44: {
        const float v = (id == 41 || id == 43) ? TargetPrice(s) : StopPrice(s);
        *value = v;
        compared(v, P);
        // Columns 41 and 42 show text when the trend flag is 1, columns 43 and 44 when it is 0.
        // The hidden pair still gets its value and colour.
        if (TrendFlag(s) == (id <= 42 ? 1 : 0))
            dec(v);
        return out.shown;
    }
    case 45: {
        colour(CS_TEXT);
        if (!Present(P))
            return out.shown;
        const float c = Present(L) ? L - P : 0.0f;
        // The index change is a fraction like c / P, not a percentage: a rise of 0.03 against an
        // index rise of 0.01 shows 2.00.
        const float x = s.market == 0 ? context.indexChangeSZ : context.indexChangeSH;
        *value = (c / P - x) * 100.0f;
        Format(out, "%6.2f", *value);
        return out.shown;
    }
    case 46: {
        const float v = context.quoteHostOnline ? RiseSpeed(s) : kNoValue;
        *value = v;
        compared(v, 0);
        // kNoValue marks an unknown speed, also used while the quote host is offline; it stays in
        // *value but is not printed.
        if (std::fabs(v - kNoValue) > 0.0001f && Present(L))
            Format(out, "%14.2f", v);
        return out.shown;
    }
    case 47:
        colour(CS_TEXT);
        *value = static_cast<float>(ActivityCount(s));
        if (ActivityCount(s) != 0)
            FormatInt(out, "%7ld", ActivityCount(s));
        return out.shown;
    case 48:
        colour(CS_VOLUME);
        if (trades == 0)
            return out.shown;
        *value = static_cast<float>(V / trades);
        Format(out, "%9.2f", *value);
        return out.shown;
    case 50:
        FormatInt(out, "%ld", s.GXRQ);
        return out.shown;
    case 51:
        *value = static_cast<float>(s.SSDATE);
        if (s.SSDATE > 0)
            FormatInt(out, "%7ld", s.SSDATE);
        return out.shown;
    case 70: {
        // Prefers net assets divided by total shares and falls back on the stored per-share figure
        // when either is missing.
        const float perShare = ZGB > 1 && std::fabs(JZC) > 0.0001f ? JZC / ZGB : s.base[BF_TZMGJZ];
        // The stock record's own previous close is the last resort when the quote has no price. A
        // price of 15 over 5 per share shows 3.00; an unknown ratio shows 0.00, not a blank.
        const float pbPrice = Present(L) ? L : Present(P) ? P : s.prevClose;
        *value = perShare > 0.0001f && Present(pbPrice) ? pbPrice / perShare : 0.0f;
        Format(out, "%14.2f", *value);
        return out.shown;
    }
    case 81:
        if (JZC <= 1)
            return out.shown;
        *value = s.base[BF_JLY] / JZC * 100.0f;
        Format(out, "%14.2f", *value);
        return out.shown;
    case 82:
    case 83:
    case 84:
    case 85: {
        // The share total is the divisor; 1 or less counts as unknown.
        if (ZGB <= 1)
            return out.shown;
        if (id == 82)
            *value = s.base[BF_WFPLY] / ZGB;
        else if (id == 83)
            *value = s.base[BF_JLY] / ZGB;
        else if (id == 84)
            *value = s.base[BF_ZBGJJ] / ZGB;
        else
            *value = std::fabs(JZC) > 0.0001f ? JZC / ZGB : s.base[BF_TZMGJZ];
        // Only column 83 goes on, as it uses the caller's decimals and carries a period mark.
        if (id != 83) {
            Format(out, "%14.2f", *value);
            return out.shown;
        }
        Number(out, *value, format->decimals);
        const int months = static_cast<int>(s.ZBNB);
        // The mark tells how many months the earnings cover: 0.35 after six months becomes
        // "0.35㈡". Other month counts add nothing, and the append below is limited to the room
        // left.
        const char* mark = months == 3 ? "㈠" : months == 6 ? "㈡" : months == 9 ? "㈢" : months == 12 ? "㈣" : "";
        if (text)
            std::strncat(text, mark, kCellTextRoom - std::strlen(text) - 1);
        return out.shown;
    }
    case 86:
        if (s.base[BF_ZZC] <= 1)
            return out.shown;
        *value = JZC * 100.0f / s.base[BF_ZZC];
        Format(out, "%14.2f", *value);
        return out.shown;
    // Known columns that have no content here; they stay blank with value 0.
    case 87:
    case 93:
        return out.shown;
    case 88:
        Text(out, 7, s.initials);
        format->align = 0;
        colour(CS_CODE);
        return out.shown;
    case 89:
    case 90:
    case 94:
    case 96:
    case 97:
    case 98:
    case 104: {
        float v = 0;
        switch (id) {
        case 89: v = SettlementPrice(q); break;
        case 90: v = PrevSettlement(e); break;
        case 94: v = e.averagePrice; break;
        case 96: v = YearHigh(e); break;
        case 97: v = YearLow(e); break;
        case 98: v = e.referencePrice; break;
        default: v = ExercisePrice(e); break;
        }
        // Printed even when 0, unlike the bid, ask and day prices above.
        dec(v);
        compared(v, P);
        return out.shown;
    }
    case 91:
    case 101:
    case 102:
    case 103:
    case 105: {
        float v = 0;
        switch (id) {
        case 91: v = Spread(e); break;
        case 101: {
            const float pe = ExtPriceEarnings(e);
            // A ratio outside 0 to 10000 prints as 0.000 here, while column 17 leaves the cell
            // blank.
            v = pe > 0 && pe < 10000 ? pe : 0.0f;
            break;
        }
        case 102: v = Premium(e); break;
        case 103: v = Gearing(e); break;
        default: v = ConversionRatio(e); break;
        }
        *value = v;
        Format(out, "%.3f", v);
        colour(CS_TEXT);
        return out.shown;
    }
    case 92:
        *value = lot;
        FormatInt(out, "%ld", lot);
        colour(CS_TEXT);
        return out.shown;
    case 95:
        dec(e.yield);
        compared(e.yield, 0.0001f);
        return out.shown;
    case 99:
        *value = e.referenceVolume;
        Format(out, "%.0f", e.referenceVolume);
        colour(CS_VOLUME);
        return out.shown;
    case 100:
        *value = ExtMarketValue(e);
        if (text)
            Copy(out, FormatValueUnitsOrDash(*value));
        out.shown = true;
        colour(CS_TEXT);
        return out.shown;
    case 106:
        Text(out, static_cast<int>(sizeof e.expiry), e.expiry);
        colour(CS_TEXT);
        return out.shown;
    case 107: {
        // Coloured by the sign of the change in open interest.
        const double change = static_cast<double>(OpenInterest(q)) - PrevOpenInterest(e);
        *value = static_cast<float>(change);
        FormatInt(out, "%ld", change);
        compared(*value, 0);
        return out.shown;
    }
    case 108:
    case 109: {
        // The volume that did not open positions counts as closing: of 1000 traded with 600
        // opened, column 109 shows 400.
        const double opened = static_cast<double>(OpenedVolume(e));
        *value = static_cast<float>(id == 108 ? opened : V - opened);
        FormatInt(out, "%7ld", *value);
        colour(CS_DOWN);
        return out.shown;
    }
    default: {
        // Reached by ids 52 to 69 and 71 to 80, whose numbers are printed as stored. A new id
        // without a case would end here and stay blank.
        const int field = BaseFieldOfColumn(id);
        if (field >= 0) {
            *value = s.base[field];
            Format(out, "%14.2f", *value);
        }
        return out.shown;
    }
    }
}

const ColumnName* ColumnNameTable()
{
    return kNames;
}

// Matches the whole name, case and leading sign included, and returns its id. An unknown name
// gives -1 with the name itself as title, and a null name an empty title. The title pointer may be
// null.
int LookupColumnName(const char* name, std::string* title)
{
    if (name)
        for (const ColumnName& entry : kNames)
            if (std::strcmp(entry.name, name) == 0) {
                // An entry with an empty title takes the column's caption instead.
                if (title)
                    *title = entry.title[0] ? entry.title : ColumnTitle(entry.id);
                return entry.id;
            }
    if (title)
        *title = name ? name : "";
    return -1;
}
