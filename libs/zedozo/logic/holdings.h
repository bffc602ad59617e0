// The personal investment records of zedozo.dll: the stocks the user holds (market, code, quantity, cost price),
// kept one line each ("market,code,quantity,cost") in "holdings.txt" of the library's data folder, and what a
// holding is worth at a price. Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zedozo {

struct Holding {
    int market = 0;        // 0 Shenzhen, 1 Shanghai
    std::string code;      // six digits
    int64_t quantity = 0;  // shares, 1 .. kMaxQuantity
    double cost = 0;       // cost price a share, above 0 and below kMaxPrice
};

constexpr size_t kMaxHoldings = 500;
constexpr size_t kMaxFileBytes = 256 * 1024;  // a longer file is read up to this many bytes
constexpr int64_t kMaxQuantity = 10000000000LL;
constexpr double kMaxPrice = 1000000.0;

// The holdings of the file's text, in order. A line that is not a holding (a market other than 0 or 1, a code
// not of six digits, a quantity or cost out of range, anything more on the line) is passed over; a second line
// of the same stock is passed over too; at most kMaxHoldings are kept.
std::vector<Holding> ParseHoldings(const std::string& text);
// The file's text for the holdings (ParseHoldings gives them back).
std::string FormatHoldings(const std::vector<Holding>& holdings);

// What the user typed to add a holding, checked: each field's fault alone refuses it. *out gets the code, the
// quantity and the cost (market 0: the caller knows the stock's market).
enum class EntryFault { None, BadCode, BadQuantity, BadCost };
EntryFault CheckEntry(const std::string& code, const std::string& quantity, const std::string& cost, Holding* out);

// Adds a holding: a stock already held takes the sum of the quantities at the average cost of both; a new one
// goes to the end. False (nothing changed) when the list is full or the sum would exceed kMaxQuantity.
bool AddHolding(std::vector<Holding>& holdings, const Holding& added);

// A holding at a price (0 or less: no price known, the holding is valued at its cost).
struct Figures {
    double value = 0;    // quantity x price
    double profit = 0;   // value - quantity x cost
    double percent = 0;  // profit in per cent of the cost
};
Figures FiguresAt(const Holding& holding, double price);

}  // namespace zedozo
