/*
 * Turns one stock's record, capital changes and former names into a plain text report with
 * fixed-width columns. BuildLocalReport first answers the cases without figures, then writes the
 * base data through PairedRows, which puts two figures on a line, and appends the history sections
 * straight to the text. Column widths count bytes, a Chinese character taking two, so labels,
 * units and padding have to be changed together. Figures are in units of ten thousand, which
 * cancel out in the per-share values and ratios.
 */
#include "info/logic/local_report.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/text_helpers.h"

namespace info {

namespace {

constexpr char kReportEol[] = "\r\n";
constexpr char kReportRule[] = "─";
constexpr size_t kMaxReportEvents = 200;
constexpr size_t kMaxReportFormerNames = 100;

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Fmt(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would need, which can exceed the buffer; the
    // minimum keeps at most the 511 bytes really written. A formatting error gives an empty
    // string.
    return n < 0 ? std::string() : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

std::string Repeat(const char* piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string RuleLine() { return std::string(30, ' ') + Repeat(kReportRule, 14) + kReportEol; }

std::string SectionTitle(const STOCKRECORD& stock, const char* what)
{
    const std::string name = FieldText(stock.name, sizeof stock.name);
    const std::string code = FieldText(stock.code, sizeof stock.code);
    return Fmt("%40s(%s)", name.c_str(), code.c_str()) + what + kReportEol;
}

// Rows two to a line: the first of a pair has no line end, the second ends with one.
class PairedRows {
public:
    // m_half is true while a line holds one cell, so the second cell closes the line.
    void Cell(const std::string& text)
    {
        m_text += text;
        if (m_half) m_text += kReportEol;
        m_half = !m_half;
    }
    // Closes a line that holds a single cell and does nothing after a full pair, so the next cell
    // starts on the left either way.
    void EndLine()
    {
        if (m_half) m_text += kReportEol;
        m_half = false;
    }
    // Text added here bypasses the pairing. Append a line end only after a full pair or EndLine,
    // where it makes a blank line; after a single cell the next one would still count as the
    // second.
    std::string& Text() { return m_text; }

private:
    std::string m_text;
    bool m_half = false;
};

// A divisor of 1 or less, including zero and negative ones, gives 0, so a ratio on missing or
// negative equity prints as 0 and nothing is divided by zero.
double Quotient(double value, double divisor) { return divisor <= 1 ? 0 : value / divisor; }

// These helpers share one layout: an 18-byte label and 17 bytes of value with unit. Here that is
// 13 digits plus 4 bytes of unit, for PerShare 15 plus 2, for Percent 16 plus 1, so the right-hand
// column lines up.
std::string Money(const char* label, double value) { return Fmt("%18s: %13.2f万元", label, value); }
std::string Shares(const char* label, double value) { return Fmt("%18s: %13.2f万股", label, value); }
std::string PerShare(const char* label, double value) { return Fmt("%18s: %15.3f元", label, value); }
std::string Percent(const char* label, double value) { return Fmt("%18s: %16.2f%%", label, value); }
std::string Ratio(const char* label, double value) { return Fmt("%18s: %17.3f", label, value); }

// A figure printed only above 0.0001, else blanks of the same width.
std::string Figure(const char* format, int width, double value)
{
    return value > 0.0001 ? Fmt(format, value) : std::string(static_cast<size_t>(width), ' ');
}

std::string EventRow(const CAPITALEVENT& event)
{
    const int32_t date = event.date;
    const int type = event.type;
    // The four values are copied out bytewise; their meaning depends on the category, as the cases
    // below show.
    float f[4];
    std::memcpy(f, event.value, sizeof f);
    std::string row = Fmt("%6d ", date);
    const char* name = CapitalCategoryName(type);
    switch (type) {
    case 1:
        // The columns follow the table heading, not the storage order: bonus shares from f[2],
        // dividend from f[0], rights shares from f[3], rights price from f[1]. The four
        // share-capital columns stay blank.
        row += Fmt("%-11s ", name) + Figure("%4.2f", 4, f[2]) + " " + Figure("%4.2f", 4, f[0]) + " " +
               Figure("%4.2f", 4, f[3]) + " " + Figure("%6.2f", 6, f[1]) + " " +
               Fmt("%10s %10s %10s %10s", "", "", "", "");
        break;
    case 2:
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
        // For these categories the values are share capital in stored order: tradable before and
        // after, then total before and after. The dividend and rights columns stay blank.
        row += Fmt("%-11s %4s %4s %4s %6s ", name, "", "", "", "");
        for (int i = 0; i < 4; ++i) row += Figure("%10.1f", 10, f[i]) + " ";
        break;
    case 6:
        // f[1] goes in the price column and f[2] in the second share-capital column.
        row += Fmt("%-11s %4s %4s %4s ", name, "", "", "") + Figure("%6.2f", 6, f[1]) + " " + Fmt("%10s ", "") +
               Figure("%7.1f", 7, f[2]) + Fmt(" %10s %10s", "", "");
        break;
    case 11:
    // Categories 11 to 14 carry labelled values instead of filling the table columns.
    case 12: row += Fmt("%-11s ", name) + "比例:" + Figure("%4.2f", 4, f[2]) + " "; break;
    case 13:
    case 14:
        row +=
            Fmt("%-11s ", name) + "份数:" + Figure("%4.2f", 4, f[2]) + " " + "行权价:" + Figure("%4.2f", 4, f[0]) + " ";
        break;
    default:
        // An unknown category still gets a row with its date and a general name, so the history
        // shows no gap.
        row += Fmt("%-11s ", name) + Fmt("%4s %4s %4s %6s %11s %11s %11s %11s ", "", "", "", "", "", "", "", "");
        break;
    }
    return row + kReportEol;
}

}  // namespace

const char* CapitalCategoryName(int type)
{
    static const char* const kNames[14] = {"除权除息",   "送配股上市",   "非流通股上市", "国家股配售", "股本变化",
                                           "增发新股",   "股份回购",     "增发新股上市", "转配股上市", "可转债上市",
                                           "流通股扩股", "非流通股缩股", "送认购权证",   "送认沽权证"};
    // The category comes from stored data, so the range is checked before it is used as an index.
    return type >= 1 && type <= 14 ? kNames[type - 1] : "未知股本变动";
}

std::string BuildLocalReport(const LocalReportInput& input)
{
    // The null check has to come first, since the record is dereferenced below; an index is
    // answered before its update date is looked at.
    if (!input.stock) return std::string();
    if (input.isIndex) return "指数没有财务数据.";
    const STOCKRECORD& stock = *input.stock;
    const int32_t updated = stock.GXRQ;
    if (updated <= 0) return "该股票无财务数据.按TAB键或点击右键切换其它类型的个股资料";

    float base[BF_COUNT];
    std::memcpy(base, stock.base, sizeof base);
    const float tradable = stock.LTAG;
    const float period = stock.ZBNB;
    const bool warrant = input.stockType == 1 || input.stockType == 11;
    const bool bShare = input.stockType == 7 || input.stockType == 17;
    // For a warrant the rows passed through W print 0 whatever the record holds.
    auto W = [&](float value) { return warrant ? 0.0 : static_cast<double>(value); };

    std::string text = Fmt("更新时间:%d年%d月%d日", updated / 10000, updated / 100 % 100, updated % 100) + "\t";
    text += input.stockType == 7    ? "注意：以下数据的货币单位（元）为港币"
            : input.stockType == 17 ? "注意：以下数据的货币单位（元）为美元"
                                    : "注意：以下数据的货币单位（元）为人民币";
    text += std::string(kReportEol) + kReportEol;
    text += SectionTitle(stock, "基本资料") + RuleLine();

    PairedRows rows;
    rows.Cell(Shares("总股本", base[BF_ZGB]));
    rows.Cell(Shares(bShare ? "流通B股" : "流通A股", tradable));
    if (bShare) {
        const float other = base[BF_BG];
        // When the field merely repeats the B share's own tradable count, the sibling A share's
        // count is shown instead, which is 0 without a sibling.
        rows.Cell(Shares("流通A股", other == tradable ? input.siblingTradable : other));
    } else {
        rows.Cell(Shares("流通B股", W(base[BF_BG])));
    }
    rows.Cell(Shares("H股", W(base[BF_HG])));
    // Four cells stand before this, so the pair is complete and the line end leaves a blank line.
    rows.Text() += kReportEol;
    rows.Cell(Money("总资产", base[BF_ZZC]));
    rows.Cell(Money("流动资产", W(base[BF_LDZC])));
    rows.Cell(Money("固定资产", W(base[BF_GDZC])));
    rows.Cell(Money("无形资产", W(base[BF_WXZC])));
    rows.Cell(Money("长期投资", W(base[BF_CQTZ])));
    rows.Cell(Money("流动负债", base[BF_LDFZ]));
    rows.Cell(Money("长期负债", base[BF_CQFZ]));
    // Seven cells were written since the blank line, so the last one needs its line closed.
    rows.EndLine();
    const struct {
        const char* label;
        int field;
    } kMoneyRows[] = {
        {"资本公积金", BF_ZBGJJ}, {"净资产", BF_JZC},       {"主营收入", BF_ZYSY}, {"主营利润", BF_ZYLY},
        {"应收帐款", BF_QTLY},    {"营业利润", BF_YYLY},    {"投资收益", BF_TZSY}, {"经营现金流量", BF_BTSY},
        {"总现金流量", BF_YYWSZ}, {"存货", BF_SNSYTZ},      {"利润总额", BF_LYZE}, {"税后利润", BF_SHLY},
        {"净利润", BF_JLY},       {"未分配利润", BF_WFPLY},
    };
    for (const auto& row : kMoneyRows) rows.Cell(Money(row.label, base[row.field]));
    rows.Cell(Fmt("%18s: %17s", "所属地区", input.region.c_str()));
    rows.Cell(Fmt("%18s: %17s", "所属行业", input.industry.c_str()));
    rows.Text() += kReportEol;

    const double total = base[BF_ZGB], net = base[BF_JZC], assets = base[BF_ZZC];
    // Net assets of 20000 over 5000 total shares give 4.000 per share. With no usable share count
    // or net assets, the adjusted value from the record stands in.
    const double perShareNet = total > 1 && std::fabs(net) > 0.0001 ? net / total : base[BF_TZMGJZ];
    if (warrant) {
        // For a warrant the same field holds the exercise price, so it is printed once under that
        // label.
        rows.Cell(PerShare("行权价", base[BF_TZMGJZ]));
    } else {
        rows.Cell(PerShare("每股净资产", perShareNet));
        rows.Cell(PerShare("季报调整净资", base[BF_TZMGJZ]));
    }
    rows.Cell(PerShare("每股未分配", Quotient(base[BF_WFPLY], total)));
    // A net profit within 0.0001 of zero is set to 0, so a tiny loss does not print as -0.000.
    rows.Cell(PerShare("每股收益", std::fabs(base[BF_JLY]) <= 0.0001 ? 0 : Quotient(base[BF_JLY], total)));
    rows.Cell(PerShare("每股公积金", Quotient(base[BF_ZBGJJ], total)));
    rows.Cell(Percent("股东权益比", Quotient(net * 100, assets)));
    rows.Cell(PerShare("每股经营现金流", Quotient(base[BF_BTSY], total)));
    rows.Cell(Percent("主营业务利润率", Quotient(base[BF_ZYLY] * 100.0, base[BF_ZYSY])));
    // Current assets less inventory over current liabilities: (5000 - 2000) / 1500 prints 2.000.
    rows.Cell(Ratio("速动比率", Quotient(static_cast<double>(base[BF_LDZC]) - base[BF_SNSYTZ], base[BF_LDFZ])));
    // Long-term plus current liabilities over total assets: (1000 + 3000) * 100 / 10000 prints
    // 40.00%.
    rows.Cell(Percent("资产负债率", Quotient((static_cast<double>(base[BF_CQFZ]) + base[BF_LDFZ]) * 100, assets)));
    rows.Cell(Percent("净资产收益率", Quotient(base[BF_JLY], net) * 100));
    // A warrant has ten cells in this block and other stocks eleven, so the last line may be half
    // full.
    rows.EndLine();
    rows.Text() += kReportEol;
    // Only exactly 3, 6, 9 or 12 months name a report; otherwise kind stays null and the line is
    // left out, as null must not reach %s.
    const char* kind = period == 3    ? "第一季度季报"
                       : period == 6  ? "第二季度季报"
                       : period == 9  ? "第三季度季报"
                       : period == 12 ? "第四季度季报"
                                      : nullptr;
    if (kind) rows.Text() += Fmt("%18s: %17s", "报告类别", kind) + kReportEol;
    text += rows.Text();

    text += kReportEol + SectionTitle(stock, "权息资料") + RuleLine();
    text += Fmt("%6s %-10s %6s %3s %2s %6s %10s %10s %10s %10s ", " 权息日", " 类别", "送股", "红利", "配股", "配股价",
                "前流通盘", "后流通盘", "前总股本", "后总股本");
    text += std::string(kReportEol) + Repeat(kReportRule, 50) + kReportEol;
    const size_t events = std::min(input.events.size(), kMaxReportEvents);
    // Lists the last stored event first. The test runs before the decrement, so index 0 is
    // included and an empty list prints no row, although size_t cannot go below zero.
    for (size_t i = events; i-- > 0;) text += EventRow(input.events[i]);

    const size_t names = std::min(input.formerNames.size(), kMaxReportFormerNames);
    if (names > 0) {
        text += kReportEol + SectionTitle(stock, "更名信息") + RuleLine();
        text +=
            std::string(" 更新日\t\t原名\t\t更新名\t\t更名原因") + kReportEol + Repeat(kReportRule, 50) + kReportEol;
        const std::string current = FieldText(stock.name, sizeof stock.name);
        for (size_t i = names; i-- > 0;) {
            const FormerName& entry = input.formerNames[i];
            // An entry stores just the old name; the new one is the old name of the next entry, or
            // the current name for the last. Old names A, B and current name C print B to C, then
            // A to B.
            const std::string& newer = i + 1 < names ? input.formerNames[i + 1].oldName : current;
            text +=
                Fmt("%08d\t\t%-8s\t%-8s\t%-s", entry.date, entry.oldName.c_str(), newer.c_str(), entry.reason.c_str()) +
                kReportEol;
        }
    }

    text += kReportEol;
    text += std::string("本财务资料根据上市公司披露数据汇总,如有错漏请以证监会指定媒体为准.") + kReportEol;
    // The second note is printed only together with the first.
    if (!input.note1.empty()) {
        text += Repeat(kReportRule, 43) + kReportEol + input.note1;
        if (!input.note2.empty()) text += kReportEol + input.note2;
    }
    return text;
}

}  // namespace info
