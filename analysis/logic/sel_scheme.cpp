// Screening schemes: the records, the ".Czh" file, the operators, the combination, the ranking and the
// stock figures.
#include "analysis/logic/sel_scheme.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/wire_reader.h"

// Holds a screening scheme's conditions, converts it to and from bytes, and turns calculated
// series into signals, rankings and per-stock figures. The scheme keeps a second list with the
// positions of its ranking conditions, which adding and deleting must keep in step. SelCompare
// tests one operator at one bar and CombineResults folds rows of signals, while ranking conditions
// go through sorted lists that ResolveSelRanking merges with the ordinary hits. The figure
// functions share one set of ids.
SelOperand SelConstantOperand(float value)
{
    SelOperand o;
    o.type = 4;
    // The float's bits are copied unchanged into the integer field, so SelOperandConstant gets the
    // exact value back; a numeric conversion would turn 0.5 into 0.
    std::memcpy(&o.value, &value, 4);
    return o;
}

float SelOperandConstant(const SelOperand& operand)
{
    float v;
    std::memcpy(&v, &operand.value, 4);
    return v;
}

const char* SelOperatorName(int op)
{
    static const char* const kNames[kSelOperators] = {"等于", "大于", "小于", "排名为", "排名前", "排名后",
                                                      "上穿", "下破", "上涨", "下跌",   "上拐",   "下拐"};
    // The number indexes the table directly and is also what the scheme file stores, so the order
    // of the names must follow the operator constants. The -1 that the file reader accepts gives
    // an empty name.
    return op >= 0 && op < kSelOperators ? kNames[op] : "";
}

// ----- The scheme -----

void CSelScheme::Add(const CSelCondition& condition)
{
    m_conditions.push_back(condition);
    if (SelIsRanking(condition.op)) m_ranking.push_back(Count() - 1);
}

void CSelScheme::Delete(int n)
{
    if (n < 0 || n >= Count()) return;
    m_conditions.erase(m_conditions.begin() + n);
    m_ranking.erase(std::remove(m_ranking.begin(), m_ranking.end(), n), m_ranking.end());
    // Positions behind the deleted one move down: with rankings at 1 and 3, deleting 1 leaves the
    // list holding 2.
    for (int& r : m_ranking)
        if (r > n) --r;
}

void CSelScheme::Clear()
{
    m_conditions.clear();
    m_ranking.clear();
}

bool CSelScheme::Contains(const std::string& text) const
{
    for (const CSelCondition& c : m_conditions)
        if (c.text == text) return true;
    return false;
}

std::vector<std::string> CSelScheme::Descriptions() const
{
    std::vector<std::string> out;
    for (const CSelCondition& c : m_conditions) out.push_back(c.text);
    return out;
}

// ----- The file -----

namespace {

// Writes the length, then the raw bytes. Lengths below 255 take one byte, those up to 65533 a 0xFF
// and 16 bits, and longer ones 0xFF, 0xFFFF and 32 bits; 300 becomes FF 2C 01.
void SchemePutString(std::vector<uint8_t>& out, const std::string& s)
{
    const size_t n = s.size();
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    if (n < 255) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n <= 65533) {
        out.push_back(0xFF);
        put16(static_cast<uint32_t>(n));
    } else {
        out.push_back(0xFF);
        put16(0xFFFF);
        put16(static_cast<uint32_t>(n));
        put16(static_cast<uint32_t>(n >> 16));
    }
    out.insert(out.end(), s.begin(), s.end());
}

void SchemePut32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void SchemePut16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void SchemePutOperand(std::vector<uint8_t>& out, const SelOperand& o)
{
    SchemePut16(out, static_cast<uint16_t>(o.type));
    SchemePut16(out, static_cast<uint16_t>(o.sub));
    SchemePut32(out, static_cast<uint32_t>(o.value));
}

bool SchemeGetString(CWireReader& r, std::string& s)
{
    uint32_t n = r.Byte();
    if (n == 0xFF) {
        n = r.U16();
        if (n == 0xFFFF) n = r.U32();
    }
    // The length is checked against the bytes left before the resize, so a damaged length cannot
    // cause a huge allocation.
    if (r.Failed() || n > r.Remaining()) return false;
    s.resize(n);
    return n == 0 || r.Bytes(&s[0], n);
}

SelOperand SchemeGetOperand(CWireReader& r)
{
    SelOperand o;
    o.type = r.I16();
    o.sub = r.I16();
    o.value = r.I32();
    return o;
}

}  // namespace

std::string SelDatePrefix(int date)
{
    char text[16];
    // 20240305 gives "24-03-05 ". The closing blank belongs to the prefix: ReadSchemeFile looks
    // for the first blank to find where the old date ends.
    std::snprintf(text, sizeof(text), "%02d-%02d-%02d ", (date / 10000) % 100, (date / 100) % 100, date % 100);
    return text;
}

std::vector<uint8_t> WriteSchemeFile(const CSelScheme& scheme)
{
    std::vector<uint8_t> out;
    SchemePut32(out, static_cast<uint32_t>(scheme.Count()));
    for (const CSelCondition& c : scheme.Conditions()) {
        SchemePut32(out, static_cast<uint32_t>(c.kind));
        SchemePut32(out, static_cast<uint32_t>(c.index));
        SchemePut16(out, static_cast<uint16_t>(c.op));
        SchemePutOperand(out, c.left);
        SchemePut32(out, static_cast<uint32_t>(c.right.size()));
        SchemePut32(out, static_cast<uint32_t>(c.date));
        for (const SelOperand& o : c.right) SchemePutOperand(out, o);
        SchemePutString(out, c.text);
    }
    SchemePutString(out, scheme.Text());
    return out;
}

bool ReadSchemeFile(const uint8_t* data, size_t length, int dataDate, CSelScheme& out)
{
    CWireReader r(data, length);
    const uint32_t count = r.U32();
    if (r.Failed() || count > static_cast<uint32_t>(kSelMaxConditions)) return false;
    CSelScheme read;
    const std::string prefix = SelDatePrefix(dataDate);
    for (uint32_t i = 0; i < count; ++i) {
        CSelCondition c;
        c.kind = r.I32();
        c.index = r.I32();
        c.op = r.I16();
        c.left = SchemeGetOperand(r);
        const uint32_t rights = r.U32();
        c.date = r.I32();
        // At most one right operand is accepted, and an operator of -1 passes. The count is
        // checked before the operands are read, so a wild value never drives the loop below.
        if (r.Failed() || rights > 1 || c.kind < 0 || c.kind >= kSelKinds || c.op < -1 || c.op >= kSelOperators)
            return false;
        for (uint32_t k = 0; k < rights; ++k) c.right.push_back(SchemeGetOperand(r));
        if (r.Failed() || !SchemeGetString(r, c.text)) return false;
        c.date = dataDate;
        const size_t blank = c.text.find(' ');
        // Everything up to the first blank is replaced: with dataDate 20240305, "23-12-29 X"
        // becomes "24-03-05 X". A text without a blank stays as read.
        if (blank != std::string::npos) c.text = prefix + c.text.substr(blank + 1);
        read.Add(c);
    }
    std::string text;
    if (!SchemeGetString(r, text) || !r.AtEnd()) return false;
    read.SetText(text);
    // The file carries no AND/OR choice, so the caller's current one is kept. Assigning out last
    // leaves it untouched on every failure above.
    read.SetOr(out.Or());
    out = read;
    return true;
}

// ----- Operators, combination, ranking -----

int32_t CombineSelValue(int32_t c, int32_t v, bool any)
{
    // A mark carries no signal yet, so the first real signal replaces it whatever the logic.
    if (c == kSelRankMark) {
        return (v == 1 || v == 0 || v == -1) ? v : kSelRankMark;
    }
    if (c == 0) {
        if (v == 1) return any ? 1 : 0;
        if (v == -1) return any ? -1 : 0;
        return 0;
    }
    if (c == 1) {
        if (v == 0) return any ? 1 : 0;
        // Opposite signals cancel to 0 under both logics, so under OR the order matters: 1, -1, 1
        // ends at 1, but 1, 1, -1 ends at 0.
        if (v == -1) return 0;
        return 1;
    }
    if (c == -1) {
        if (v == 1) return 0;
        if (v == 0) return any ? -1 : 0;
        return -1;
    }
    return c;
}

SelRow CombineResults(const std::vector<SelRow>& rows, bool any)
{
    SelRow combined = {0, 0, 0, 0};
    if (rows.empty()) return combined;
    combined = rows[0];
    // The first row is folded into itself as well, which changes nothing because equal values
    // combine to themselves.
    for (const SelRow& row : rows)
        for (size_t p = 0; p < combined.size(); ++p) combined[p] = CombineSelValue(combined[p], row[p], any);
    return combined;
}

int SelCompare(int op, const float* left, const float* right, int count, int t)
{
    auto value = [count](const float* series, int i, float* v) {
        // Refuses a null series, an index outside the data and a no-data value, so a comparison
        // that lacks one of its values gives 0; at bar 0 the operators that look back cannot hold.
        if (!series || i < 0 || i >= count || IsCalcNoData(series[i])) return false;
        *v = series[i];
        return true;
    };
    float l0, l1, r0, r1, r2;
    switch (op) {
    case kSelEqual: return value(left, t, &l0) && value(right, t, &r0) && std::fabs(l0 - r0) < 0.0001f;
    case kSelAbove: return value(left, t, &l0) && value(right, t, &r0) && l0 > r0;
    case kSelBelow: return value(left, t, &l0) && value(right, t, &r0) && l0 < r0;
    case kSelCrossUp:
        // Both inequalities are strict: left 9, 11 against right 10, 10 is a cross, but left 10,
        // 11 is not, because it starts level.
        return value(left, t, &l0) && value(left, t - 1, &l1) && value(right, t, &r0) && value(right, t - 1, &r1) &&
               l1 < r1 && l0 > r0;
    case kSelCrossDown:
        return value(left, t, &l0) && value(left, t - 1, &l1) && value(right, t, &r0) && value(right, t - 1, &r1) &&
               l1 > r1 && l0 < r0;
    // The right series at t is compared with the left one a bar earlier, so passing one series as
    // both tests its change since the previous bar.
    case kSelRise: return value(left, t - 1, &l1) && value(right, t, &r0) && r0 > l1;
    case kSelFall: return value(left, t - 1, &l1) && value(right, t, &r0) && r0 < l1;
    case kSelTrough:
        return value(left, t - 1, &l1) && value(right, t, &r0) && value(right, t - 2, &r2) && r2 > l1 && r0 > l1;
    case kSelPeak:
        return value(left, t - 1, &l1) && value(right, t, &r0) && value(right, t - 2, &r2) && l1 > r2 && l1 > r0;
    default: return 0;
    }
}

void SelRankInsert(std::vector<SelRankEntry>& list, float value, int stock)
{
    // Keeps the list descending by inserting before the first value not above the new one, so of
    // equal values the latest inserted ranks first.
    auto at = std::find_if(list.begin(), list.end(), [value](const SelRankEntry& e) { return e.value <= value; });
    list.insert(at, SelRankEntry{value, stock});
}

std::vector<int> SelRankPick(const std::vector<SelRankEntry>& list, int op, int n)
{
    std::vector<int> out;
    const int size = static_cast<int>(list.size());
    if (op == kSelRankIs) {
        if (n >= 1 && n <= size) out.push_back(list[static_cast<size_t>(n - 1)].stock);
    } else if (op == kSelRankTop) {
        for (int i = 0; i < n && i < size; ++i) out.push_back(list[static_cast<size_t>(i)].stock);
    } else if (op == kSelRankBottom) {
        // Reads from the low end, lowest first: 2 out of 5 entries takes indexes 4 and 3.
        for (int i = 0; i < n && i < size; ++i) out.push_back(list[static_cast<size_t>(size - 1 - i)].stock);
    }
    return out;
}

std::vector<int> ResolveSelRanking(const std::vector<int>& hits, const std::vector<int>& scope, bool any,
                                   bool nonRanking, const std::vector<int>& ops, const std::vector<int>& counts,
                                   const std::vector<std::vector<SelRankEntry>>& lists)
{
    if (nonRanking && hits.empty()) return {};
    // The starting set is the hits if there are ordinary conditions. Otherwise it is the whole
    // scope under AND, for the rankings to narrow, and nothing under OR, for them to fill.
    std::vector<int> current;
    if (nonRanking)
        current = hits;
    else if (!any)
        current = scope;
    for (size_t k = 0; k < ops.size() && k < lists.size() && k < counts.size(); ++k) {
        const std::vector<int> picks = SelRankPick(lists[k], ops[k], counts[k]);
        std::vector<int> next;
        // With 1, 2 so far and picks 2, 3, AND leaves 2 and OR gives 2, 3, 1. The latest ranking
        // thus leads the order of the result.
        if (!any) {
            for (int s : picks)
                if (std::find(current.begin(), current.end(), s) != current.end()) next.push_back(s);
        } else {
            next = picks;
            for (int s : current)
                if (std::find(picks.begin(), picks.end(), s) == picks.end()) next.push_back(s);
        }
        current.swap(next);
    }
    return current;
}

// ----- Figures -----

const std::vector<SelFigureInfo>& SelFigures()
{
    // The ids have gaps (35 to 39, 52 to 59), so entries are found by id through SelFigure, not by
    // index. The table is static, which keeps the pointers SelFigure returns valid.
    static const std::vector<SelFigureInfo> kFigures = {
        {0, "总股本", "万股"},
        {1, "流通股本", "万股"},
        {2, "发起人法人股", "万股"},
        {3, "法人股", "万股"},
        {4, "B股/A股", "万股"},
        {5, "H股", "万股"},
        {6, "职工股", "万股"},
        {7, "总市值", "万元"},
        {8, "流通值", "万元"},
        {9, "总资产", "万元"},
        {10, "流动资产", "万元"},
        {11, "无形资产", "万元"},
        {12, "长期投资", "万元"},
        {13, "流动负债", "万元"},
        {14, "长期负债", "万元"},
        {15, "资本公积金", "万元"},
        {16, "应收帐款", "万元"},
        {17, "营业利润", "万元"},
        {18, "投资收益", "万元"},
        {19, "经营现金流量", "万元"},
        {20, "总现金流量", "万元"},
        {21, "存货", "万元"},
        {22, "净利润", "万元"},
        {23, "未分配利润", "万元"},
        {24, "净资产(股东权益)", "万元"},
        {25, "每股净资产", "元"},
        {26, "每股公积金", "元"},
        {27, "每股未分配", "元"},
        {28, "每股收益", "元"},
        {29, "股东权益比", "%"},
        {30, "资本公积金", "万元"},
        {31, "主营收入", "万元"},
        {32, "利润总额", "万元"},
        {33, "税后利润", "万元"},
        {34, "净资产收益率", "%"},
        {40, "现价", "元"},
        {41, "最高", "元"},
        {42, "最低", "元"},
        {43, "今开", "元"},
        {44, "昨收", "元"},
        {45, "总量", "手"},
        {46, "总金额", "元"},
        {47, "涨幅", "%"},
        {48, "振幅", "%"},
        {49, "市盈率", "倍"},
        {50, "换手率", "%"},
        {51, "量比", "倍"},
        {60, "上市交易天数", "天"},
        {61, "KDJ中的J值", ""},
        {62, "RSI指标值", ""},
        {63, "DMI中的ADX值", ""},
        {64, "WR指标", ""},
        {65, "VR指标值", ""},
    };
    return kFigures;
}

const SelFigureInfo* SelFigure(int id)
{
    for (const SelFigureInfo& f : SelFigures())
        if (f.id == id) return &f;
    return nullptr;
}

namespace {

// The base figure of ids 9-25 and 30-33.
int SelBaseField(int id)
{
    // Entry 0 is id 9 and entry 16 is id 25, so the order is fixed by the ids; inserting a field
    // would shift the figures after it.
    static const int kFields[] = {BF_ZZC,  BF_LDZC, BF_WXZC,  BF_CQTZ,   BF_LDFZ, BF_CQFZ,  BF_ZBGJJ, BF_QTLY,  BF_YYLY,
                                  BF_TZSY, BF_BTSY, BF_YYWSZ, BF_SNSYTZ, BF_JLY,  BF_WFPLY, BF_JZC,   BF_TZMGJZ};
    if (id >= 9 && id <= 25) return kFields[id - 9];
    switch (id) {
    case 30: return BF_ZBGJJ;
    case 31: return BF_ZYSY;
    case 32: return BF_LYZE;
    case 33: return BF_SHLY;
    default: return -1;
    }
}

}  // namespace

bool SelFigureValue(int id, const SelFigureInput& in, float* value)
{
    if (!in.stock || !value) return false;
    const STOCKRECORD& s = *in.stock;
    auto base = [&s](int field) { return static_cast<double>(s.base[field]); };
    const double zgb = base(BF_ZGB), ltag = s.LTAG;
    // Without live mode or without a quote, market figures come from the bar at dateBar. When
    // fromBar is false there is a quote, so the live branches use it untested.
    const bool fromBar = !in.live || !in.quote;
    const bool haveBar = in.bars && in.dateBar >= 0 && in.dateBar < in.barCount;
    // The cases for 40 to 51 read that bar without testing again.
    if (fromBar && id >= 40 && id <= 51 && !haveBar) return false;
    auto barAt = [&in](int i) { return in.bars[i]; };
    // The price of the figures built on it: the date bar's close, or the current price.
    double price = 0;
    if (fromBar && haveBar)
        price = barAt(in.dateBar).close;
    else if (in.quote)
        price = in.quote->last;
    double v = 0;
    switch (id) {
    case 0: v = zgb; break;
    case 1: v = ltag; break;
    case 2: v = base(BF_FQRFRG); break;
    case 3: v = base(BF_FRG); break;
    case 4: v = base(BF_BG); break;
    case 5: v = base(BF_HG); break;
    case 6: v = base(BF_ZGG); break;
    case 7: v = price * zgb; break;
    case 8: v = price * ltag; break;
    case 26:
    case 27:
    case 28: {
        if (zgb <= 1) return false;
        const int field = id == 26 ? BF_ZBGJJ : id == 27 ? BF_WFPLY : BF_JLY;
        v = base(field) / zgb;
        break;
    }
    case 29:
        if (in.isIndex || base(BF_ZZC) <= 1) return false;
        v = base(BF_JZC) * 100 / base(BF_ZZC);
        break;
    case 34:
        if (in.isIndex || base(BF_JZC) <= 1) return false;
        v = base(BF_JLY) / base(BF_JZC) * 100;
        break;
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 46: {
        if (fromBar) {
            const CALCBAR b = barAt(in.dateBar);
            const double before = in.dateBar > 0 ? static_cast<double>(barAt(in.dateBar - 1).close) : 0;
            // The order must match ids 40 to 46. The first bar has none before it, so its previous
            // close is 0 and id 44 fails the test below.
            const double fields[] = {b.close, b.high, b.low, b.open, before, static_cast<double>(b.volume), b.amount};
            v = fields[id - 40];
        } else {
            const QUOTERECORD& q = *in.quote;
            const double fields[] = {q.last,  q.high, q.low, q.open, q.prevClose, static_cast<double>(q.volume),
                                     q.amount};
            v = fields[id - 40];
        }
        if (v < 0.0001) return false;
        break;
    }
    case 47:
    case 48: {
        double close, high, low, previous;
        if (fromBar) {
            const CALCBAR b = barAt(in.dateBar);
            close = b.close;
            high = b.high;
            low = b.low;
            previous = in.dateBar > 0 ? static_cast<double>(barAt(in.dateBar - 1).close) : 0;
        } else {
            close = in.quote->last;
            high = in.quote->high;
            low = in.quote->low;
            previous = in.quote->prevClose;
        }
        if (previous <= 0.0001) return false;
        // With a previous close of 10, a close of 10.5 gives 5, and a high of 10.8 with a low of
        // 9.9 gives 9. A close of zero reads as no change, not as -100.
        if (id == 47)
            v = close < 0.0001 ? 0 : (close - previous) / previous * 100;
        else
            v = (high - low) / previous * 100;
        break;
    }
    case 49: {
        const double months = s.ZBNB;
        if (in.isIndex || zgb <= 1 || months < 1 || months > 12) return false;
        // Scales the profit of the reported months to a year: 3000 over 6 months on 10000 shares
        // gives 0.6, and a price of 12 then gives 20.
        const double yearly = base(BF_JLY) * 12 / months / zgb;
        const double dateClose = haveBar ? static_cast<double>(barAt(in.dateBar).close) : price;
        if (yearly <= 0.0001 || price <= 0.0001 || dateClose <= 0.0001) return false;
        v = price / yearly;
        break;
    }
    case 50: {
        if (in.isIndex || ltag * 10000 <= 1) return false;
        const double volume = fromBar ? static_cast<double>(barAt(in.dateBar).volume) : in.quote->volume;
        // The unit turns volume into shares; ltag counts ten thousands of shares, and the factor
        // 100 is 10000 reduced by the percent. Volume 50000 with unit 100 and ltag 10000 gives 5.
        v = volume * s.unit / (ltag * 100);
        break;
    }
    case 51:
        if (fromBar) {
            double sum = 0;
            // Compares the date bar with the average of the five bars ending at it: volumes 100,
            // 100, 100, 100, 600 sum to 1000, and 600 * 5 / 1000 is 3.
            for (int i = std::max(0, in.dateBar - 4); i <= in.dateBar; ++i) sum += barAt(i).volume;
            if (sum <= 0) return false;
            v = static_cast<double>(barAt(in.dateBar).volume) * 5 / sum;
        } else {
            if (in.elapsedMinutes < 1 || in.referencePerMinute < 1) return false;
            v = in.quote->volume / in.elapsedMinutes / in.referencePerMinute;
        }
        break;
    default: {
        const int field = SelBaseField(id);
        if (field < 0) return false;
        v = base(field);
    }
    }
    *value = static_cast<float>(v);
    return true;
}
