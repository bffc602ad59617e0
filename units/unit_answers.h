// What both unit-host views do with the host links' answers: pushed quotes (answer type 41) are stored in
// the stock table by the codec and name the stocks whose units read their quote again.
#pragma once

#include <vector>

class CHostCodec;
class CStockDataMgr;

namespace units {

// The answer type of pushed quotes.
constexpr unsigned short kPushAnswerType = 41;
// At most this many stocks are subscribed to pushes at once.
constexpr int kMaxPushStocks = 25;

// Parses the pushed quote list in the answer buffer of link `kind` (0 quote host, 1 extended-market host)
// and returns the stock indexes it held (stocks the table does not know are left out).
std::vector<int> ParsePushedStocks(CHostCodec& codec, CStockDataMgr& table, int kind);

}  // namespace units
