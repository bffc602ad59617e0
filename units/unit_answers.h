// What both unit-host views do with the host links' answers: pushed quotes (answer type 41), which the
// frame's quote store has put into the stock table, name the stocks whose units read their quote again.
#pragma once

#include <vector>

class CHostCodec;
struct HostAnswer;
class CStockDataMgr;

namespace units {

// The answer type of pushed quotes.
constexpr unsigned short kPushAnswerType = 41;
// At most this many stocks are subscribed to pushes at once.
constexpr int kMaxPushStocks = 25;

// Parses the pushed quote list of the answer (of the quote host or the extended-market host) and returns
// the stock indexes it held (stocks the table does not know are left out).
std::vector<int> ParsePushedStocks(CHostCodec& codec, CStockDataMgr& table, const HostAnswer& answer);

}  // namespace units
