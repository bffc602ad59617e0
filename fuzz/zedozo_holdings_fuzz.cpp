// The personal investment records' file over any bytes: what is read is a list of at most kMaxHoldings
// holdings of two markets, six-digit codes, quantities and costs within their ranges, no stock twice; written
// again and read back it is the same list.
// Input: the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libs/zedozo/logic/holdings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<zedozo::Holding> holdings = zedozo::ParseHoldings(text);
    if (holdings.size() > zedozo::kMaxHoldings) std::abort();
    for (size_t i = 0; i < holdings.size(); ++i) {
        const zedozo::Holding& h = holdings[i];
        if ((h.market != 0 && h.market != 1) || h.code.size() != 6 || h.quantity < 1 ||
            h.quantity > zedozo::kMaxQuantity || !(h.cost > 0) || !(h.cost < zedozo::kMaxPrice))
            std::abort();
        for (size_t k = 0; k < i; ++k)
            if (holdings[k].market == h.market && holdings[k].code == h.code) std::abort();
    }
    const std::vector<zedozo::Holding> again = zedozo::ParseHoldings(zedozo::FormatHoldings(holdings));
    if (again.size() != holdings.size()) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
        if (again[i].market != holdings[i].market || again[i].code != holdings[i].code ||
            again[i].quantity != holdings[i].quantity || again[i].cost != holdings[i].cost)
            std::abort();
    return 0;
}
