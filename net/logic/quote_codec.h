// Decoders of the quote records in host answers, each with the encoder that produces what it reads
// (the stand-in quote host and the tests build answers with them).
//
// A decoder reads from the reader's position and leaves the reader after the bytes it consumed. The
// body is untrusted: a decoder never reads past the body's end (the reader fails there and yields 0
// from then on) and returns false; the record is then incomplete and is not to be stored. Prices
// arrive as integers n meaning n / P, with P from the stock's price decimals (packed.h,
// stock_facts.h); L below is the quote's last price.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "base/wire_reader.h"
#include "net/wire_records.h"

// Market byte, six code characters, then the quote. The caller zeroes the record; without the
// five-level flag levels 4 and 5 are set to zero, with the trailer flag offsets 142 and 146 are read.
bool UnpackQuote(CWireReader& in, QUOTERECORD* quote, bool fiveLevels, bool trailer);
void PackQuote(CWireWriter& out, uint8_t market, const char* code, const QUOTERECORD& quote, bool fiveLevels,
               bool trailer);

// The key is taken from the quote's own first seven bytes.
bool UnpackQuoteListItem(CWireReader& in, QuoteListEntry* entry, bool fiveLevels, bool trailer);
void PackQuoteListItem(CWireWriter& out, const QuoteListEntry& entry, bool fiveLevels, bool trailer);

bool UnpackPageQuote(CWireReader& in, PageQuoteEntry* entry, bool fiveLevels);
void PackPageQuote(CWireWriter& out, const PageQuoteEntry& entry, bool fiveLevels);

// The ten-level quote with its order queues; the entry is zeroed first.
bool UnpackFullQuote(CWireReader& in, FullQuoteEntry* entry);
void PackFullQuote(CWireWriter& out, const FullQuoteEntry& entry);

bool UnpackDayQuote(CWireReader& in, DayQuoteEntry* entry);
void PackDayQuote(CWireWriter& out, const DayQuoteEntry& entry);

// Statistics of the stock (market, code); its price decimals scale the values.
bool UnpackStockStats(CWireReader& in, uint8_t market, const char* code, StockStats* stats);
void PackStockStats(CWireWriter& out, uint8_t market, const char* code, const StockStats& stats);

// The login download's code-table entry into a zeroed stock record, and back.
void ConvertCodeTableEntry(const CodeTableEntry& entry, STOCKRECORD* record);
void MakeCodeTableEntry(const STOCKRECORD& record, CodeTableEntry* entry);
