/*
 * Turns an answer of pushed quotes into stock table indexes: the codec parses the entries into a
 * fixed array, by the quote host's layout or the extended market's, and each entry's code and
 * market are then looked up in the table. Entry order is kept, and a stock listed twice comes back
 * twice.
 */
#include "units/unit_answers.h"

#include <cstring>

#include "core/stock_table.h"
#include "net/logic/host_codec.h"

namespace units {

std::vector<int> ParsePushedStocks(CHostCodec& codec, CStockDataMgr& table, const HostAnswer& answer)
{
    std::vector<int> pushed;
    if (answer.kind == kQuoteHost) {
        QuoteListEntry entries[kMaxPushStocks];
        const int n = codec.ParseQuoteList(answer, entries, kMaxPushStocks);
        for (int i = 0; i < n; ++i) {
            // The key's code is taken as six raw bytes, so the zeroed buffer supplies the
            // terminator the lookup string needs.
            char code[8] = {};
            std::memcpy(code, entries[i].key.code, 6);
            const uint16_t index = table.GetStockIndex(code, entries[i].key.market);
            if (index != NO_STOCK) pushed.push_back(index);
        }
    } else {
        STOCKKEY keys[kMaxPushStocks];
        const int n = codec.ParseExtQuoteList(answer, keys, kMaxPushStocks);
        for (int i = 0; i < n; ++i) {
            char code[sizeof keys[i].code + 1] = {};
            std::memcpy(code, keys[i].code, sizeof keys[i].code);
            const uint16_t index = table.GetStockIndex(code, keys[i].market);
            if (index != NO_STOCK) pushed.push_back(index);
        }
    }
    return pushed;
}

}  // namespace units
