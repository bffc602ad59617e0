/*
 * Turns holdings into file text and back, checks typed entries, merges purchases and values a
 * holding at a price. Text from the file and text from the user pass the same checks, so what
 * ParseHoldings and CheckEntry give out is already in the ranges that AddHolding and FiguresAt
 * count on. A stock is told by market and code together. Nothing is kept here between calls; the
 * caller owns the list.
 */
#include "libs/zedozo/logic/holdings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zedozo {

namespace {

bool IsSixDigits(const std::string& code)
{
    if (code.size() != 6) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A whole number 1 .. kMaxQuantity written in digits alone.
bool ParseQuantity(const std::string& text, int64_t* quantity)
{
    // kMaxQuantity has eleven digits; refusing longer text first keeps value from overflowing
    // before the range check.
    if (text.empty() || text.size() > 11) return false;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxQuantity) return false;
    *quantity = value;
    return true;
}

// A price above 0 and below kMaxPrice: digits with at most one decimal point, at most three decimals.
bool ParsePrice(const std::string& text, double* price)
{
    if (text.empty() || text.size() > 12) return false;
    size_t point = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '.') {
            if (point != std::string::npos) return false;
            point = i;
        } else if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    // At most three characters may follow the point: "12.3456" has 7 - 2 - 1 = 4 and is refused,
    // while "12." and ".5" pass.
    if (text == "." || (point != std::string::npos && text.size() - point - 1 > 3)) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (!(value > 0) || !(value < kMaxPrice)) return false;
    *price = value;
    return true;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(Trimmed(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        // A fifth field already proves the line wrong for ParseHoldings, so the rest of a long
        // line is not split.
        if (comma == std::string::npos || fields.size() > 4) return fields;
        start = comma + 1;
    }
}

bool SameStock(const Holding& a, const Holding& b) { return a.market == b.market && a.code == b.code; }

}  // namespace

std::vector<Holding> ParseHoldings(const std::string& text)
{
    std::vector<Holding> holdings;
    const std::string read = text.substr(0, kMaxFileBytes);
    size_t start = 0;
    while (start < read.size() && holdings.size() < kMaxHoldings) {
        size_t end = read.find('\n', start);
        if (end == std::string::npos) end = read.size();
        const std::vector<std::string> f = Fields(read.substr(start, end - start));
        start = end + 1;
        Holding h;
        // The field count is tested first because the later tests index f[0] to f[3].
        if (f.size() != 4 || (f[0] != "0" && f[0] != "1") || !IsSixDigits(f[1]) || !ParseQuantity(f[2], &h.quantity) ||
            !ParsePrice(f[3], &h.cost))
            continue;
        h.market = f[0][0] - '0';
        h.code = f[1];
        bool held = false;
        for (const Holding& other : holdings) held = held || SameStock(other, h);
        if (!held) holdings.push_back(h);
    }
    return holdings;
}

std::string FormatHoldings(const std::vector<Holding>& holdings)
{
    std::string text;
    for (const Holding& h : holdings) {
        char line[96];
        std::snprintf(line, sizeof line, "%d,%s,%lld,%.3f\r\n", h.market, h.code.c_str(),
                      static_cast<long long>(h.quantity), h.cost);
        text += line;
    }
    return text;
}

// Reports the first fault in the order code, quantity, cost, and writes *out only when all three
// pass.
EntryFault CheckEntry(const std::string& code, const std::string& quantity, const std::string& cost, Holding* out)
{
    Holding h;
    h.code = Trimmed(code);
    if (!IsSixDigits(h.code)) return EntryFault::BadCode;
    if (!ParseQuantity(Trimmed(quantity), &h.quantity)) return EntryFault::BadQuantity;
    if (!ParsePrice(Trimmed(cost), &h.cost)) return EntryFault::BadCost;
    *out = h;
    return EntryFault::None;
}

bool AddHolding(std::vector<Holding>& holdings, const Holding& added)
{
    for (Holding& h : holdings) {
        if (!SameStock(h, added)) continue;
        // Tested before anything is changed, so a refused purchase leaves the old quantity and
        // cost as they were.
        if (h.quantity > kMaxQuantity - added.quantity) return false;
        // 100 shares at 10 and 200 at 13 make 300 at (1000 + 2600) / 300 = 12.
        const int64_t sum = h.quantity + added.quantity;
        // Kept to the file's three decimals: the average of two costs below kMaxPrice stays below it.
        h.cost =
            std::round((static_cast<double>(h.quantity) * h.cost + static_cast<double>(added.quantity) * added.cost) /
                       static_cast<double>(sum) * 1000.0) /
            1000.0;
        h.quantity = sum;
        return true;
    }
    // Only a new stock needs a free place; a stock already held is merged above even when the list
    // is full.
    if (holdings.size() >= kMaxHoldings) return false;
    holdings.push_back(added);
    return true;
}

Figures FiguresAt(const Holding& holding, double price)
{
    Figures f;
    const double quantity = static_cast<double>(holding.quantity);
    const double paid = quantity * holding.cost;
    // Without a price the value equals what was paid, so profit and percent come out as 0. 100
    // shares bought at 10 and priced at 12 give value 1200, profit 200 and 20 per cent.
    f.value = quantity * (price > 0 ? price : holding.cost);
    f.profit = f.value - paid;
    f.percent = paid > 0 ? f.profit * 100.0 / paid : 0;
    return f;
}

}  // namespace zedozo
