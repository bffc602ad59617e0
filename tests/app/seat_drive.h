// What the drives of the broker seats share: the instrument that has seats, and a seat's text as served.
#pragma once

#include <cstring>
#include <string>

#include "net/logic/ext_codec.h"
#include "tests/app/command_drive.h"
#include "tests/app/shown_texts.h"

namespace drive {

// The first instrument the stand-in extended-market host serves in a market of the class with broker seats
// (class 2), or null.
inline const quotehost::ExtInstrument* SeatInstrument(const quotehost::CExtMarketHost& host)
{
    for (const EXTMARKETENTRY& market : host.Market().markets)
        if (market.klass == 2)
            for (const quotehost::ExtInstrument& in : host.Instruments())
                if (in.row.marketId == market.marketId) return &in;
    return nullptr;
}

// A seat's short text (the seat's number, or a separator between price levels) or its name, as served.
inline std::string SeatText(const ExtBrokerEntry& e, size_t from, size_t room)
{
    const char* p = reinterpret_cast<const char*>(e.bytes + from);
    return Trimmed(std::string(p, strnlen(p, room)));
}

}  // namespace drive
