// The quote-record decoders on answer bodies.
// Input: [decoder] [flags: 1 five levels, 2 trailer] [price decimals] [1: an index] body...
// The chosen decoder reads records from the body until it fails or the body ends.
#include <cstring>

#include "fuzz/fuzz_util.h"
#include "net/logic/quote_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    fuzzing::InstallCurrentFacts();
    fuzzing::CurrentFacts() = StockFacts{true, static_cast<uint8_t>(data[2] % 8), (data[3] & 1) != 0};
    const bool fiveLevels = data[1] & 1, trailer = data[1] & 2;
    CWireReader in(data + 4, size - 4);
    for (int record = 0; record < 64 && !in.Failed() && !in.AtEnd(); ++record) {
        const size_t before = in.Position();
        switch (data[0] % 7) {
        case 0: {
            QUOTERECORD quote;
            std::memset(&quote, 0, sizeof quote);
            UnpackQuote(in, &quote, fiveLevels, trailer);
            break;
        }
        case 1: {
            QuoteListEntry entry{};
            UnpackQuoteListItem(in, &entry, fiveLevels, trailer);
            break;
        }
        case 2: {
            PageQuoteEntry entry{};
            UnpackPageQuote(in, &entry, fiveLevels);
            break;
        }
        case 3: {
            FullQuoteEntry entry;
            UnpackFullQuote(in, &entry);
            break;
        }
        case 4: {
            DayQuoteEntry entry{};
            UnpackDayQuote(in, &entry);
            break;
        }
        case 5: {
            StockStats stats{};
            UnpackStockStats(in, 1, "600000", &stats);
            break;
        }
        case 6: {
            CodeTableEntry entry;
            if (!in.Bytes(&entry, sizeof entry)) break;
            STOCKRECORD stock;
            std::memset(&stock, 0, sizeof stock);
            ConvertCodeTableEntry(entry, &stock);
            break;
        }
        }
        if (in.Position() == before) break;  // a decoder that consumed nothing would read the same bytes again
    }
    return 0;
}
