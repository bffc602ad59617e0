/*
 * Converts quotes, day quotes, statistics and code table entries between the host's wire form and
 * the program's records. Most prices travel as integers in units of the stock's divisor, usually
 * as differences from a base price sent earlier in the item. Each Unpack function reads fields in
 * the order its Pack partner writes them, so the two must change together. The divisor and the
 * index flag come from the stock facts and not from the wire, so both sides need the same facts
 * for a code. Unpack functions ask the reader for failure once, at the end, so a false return can
 * leave a record partly filled.
 */
#include "net/logic/quote_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "net/logic/packed.h"
#include "net/logic/stock_facts.h"

namespace {

// What is needed to read one stock's figures, looked up once and handed to the helpers so that all
// its fields use the same scale.
struct PriceScale {
    double divisor;
    bool isIndex;
};

PriceScale ScaleOf(uint8_t market, const char* code)
{
    const StockFacts facts = LookupStockFacts(market, code);
    // With 3 decimals the divisor is 1000, so the integer 1234 stands for 1.234; with 2 it would
    // be 12.34.
    return PriceScale{PriceDivisor(facts.decimals), facts.isIndex};
}

// Exchange codes begin with a digit; codes from 'A' on carry a shorter quote form.
bool IsLetterCode(const char* code) { return static_cast<unsigned char>(code[0]) >= 'A'; }

constexpr double kIndexBookScale = 10000;

// Levels of the book in the exchange form. Index quotes carry other figures in the price slots:
// n * 10,000, except the third ask slot, which holds a price. Book is QUOTERECORD or QUOTEEXT; the
// records are packed, so their arrays are reached through the record, never through a pointer.
template <typename Book>
void UnpackLevels(CWireReader& in, Book* b, int first, int last, double L, const PriceScale& s, bool indexForm)
{
    for (int i = first; i < last; ++i) {
        // Bid and ask are read in separate statements because each call takes the next number from
        // the wire. Two calls within one expression could run in either order.
        const double bid = in.Packed();
        const double ask = in.Packed();
        if (indexForm) {
            b->bidPrice[i] = NarrowFloat(bid * kIndexBookScale);
            // With a divisor of 100, an ask of 312345 in the third slot becomes 3123.45, while an
            // ask of 5 in another slot becomes 50,000.
            b->askPrice[i] = NarrowFloat(i == 2 ? ask / s.divisor : ask * kIndexBookScale);
        } else {
            // L is the unrounded last price. With L = 10.00 and a divisor of 100, a bid of -1
            // becomes 9.99.
            b->bidPrice[i] = NarrowFloat(L + bid / s.divisor);
            b->askPrice[i] = NarrowFloat(L + ask / s.divisor);
        }
        b->bidVolume[i] = SaturateInt32(in.Packed());
        b->askVolume[i] = SaturateInt32(in.Packed());
    }
}

template <typename Book>
void PackLevels(CWireWriter& out, const Book& b, int first, int last, int64_t lastN, const PriceScale& s,
                bool indexForm)
{
    for (int i = first; i < last; ++i) {
        if (indexForm) {
            // This undoes the decoder's multiplication: 50,000 goes out as 5. Rounding drops what
            // the wire unit cannot carry, so 54,000 also goes out as 5.
            out.Packed(ScaledInteger(b.bidPrice[i], 1 / kIndexBookScale));
            out.Packed(i == 2 ? ScaledInteger(b.askPrice[i], s.divisor)
                              : ScaledInteger(b.askPrice[i], 1 / kIndexBookScale));
        } else {
            // Both prices become integers before the subtraction, so float noise is rounded away
            // first. A bid of 9.99 under a last price of 10.00 gives 999 - 1000 = -1.
            out.Packed(ScaledInteger(b.bidPrice[i], s.divisor) - lastN);
            out.Packed(ScaledInteger(b.askPrice[i], s.divisor) - lastN);
        }
        out.Packed(b.bidVolume[i]);
        out.Packed(b.askVolume[i]);
    }
}

// Previous close, open, high and low follow the last price as differences from it. Returns the
// previous close unrounded, as later fields build on it.
double UnpackDayPrices(CWireReader& in, QUOTERECORD* q, double L, const PriceScale& s)
{
    // Each difference is added to L and not to the field before it, so a rounding in one price
    // does not carry over to the next.
    const double prevClose = L + in.Packed() / s.divisor;
    q->prevClose = NarrowFloat(prevClose);
    q->open = NarrowFloat(L + in.Packed() / s.divisor);
    q->high = NarrowFloat(L + in.Packed() / s.divisor);
    q->low = NarrowFloat(L + in.Packed() / s.divisor);
    return prevClose;
}

void PackDayPrices(CWireWriter& out, const QUOTERECORD& q, int64_t lastN, const PriceScale& s)
{
    out.Packed(ScaledInteger(q.prevClose, s.divisor) - lastN);
    out.Packed(ScaledInteger(q.open, s.divisor) - lastN);
    out.Packed(ScaledInteger(q.high, s.divisor) - lastN);
    out.Packed(ScaledInteger(q.low, s.divisor) - lastN);
}

// The fields from volume to value52 (the amount among them): the same in the quote and the full quote.
void UnpackTotals(CWireReader& in, QUOTERECORD* q, const PriceScale& s)
{
    q->volume = SaturateUInt32(in.Packed());
    q->value36 = SaturateInt32(in.Packed());
    // The amount crosses as its four raw bytes, with no divisor and no rounding.
    in.Bytes(&q->amount, 4);
    q->value44 = SaturateInt32(in.Packed());
    q->value48 = SaturateInt32(in.Packed());
    q->value52 = NarrowFloat(in.Packed() / s.divisor);
}

void PackTotals(CWireWriter& out, const QUOTERECORD& q, const PriceScale& s)
{
    out.Packed(q.volume);
    out.Packed(q.value36);
    out.Bytes(&q.amount, 4);
    out.Packed(q.value44);
    out.Packed(q.value48);
    out.Packed(ScaledInteger(q.value52, s.divisor));
}

// With consume false the reader stays in front of the key, so a caller can note the key and still
// hand the whole item to UnpackQuote, which reads it again.
void ReadKey(CWireReader& in, QuoteKey* key, bool consume)
{
    uint8_t raw[kWireKeyBytes];
    if (consume)
        in.Bytes(raw, sizeof raw);
    else
        in.Peek(raw, sizeof raw);
    key->market = raw[0];
    std::memcpy(key->code, raw + 1, 6);
    // The wire code is six bytes without a terminator, so one is added here.
    key->code[6] = '\0';
}

void WriteKey(CWireWriter& out, uint8_t market, const char* code)
{
    out.Byte(market);
    // Six bytes are copied whatever the text's length, so code must point at six readable bytes.
    out.Bytes(code, 6);
}

}  // namespace

bool UnpackQuote(CWireReader& in, QUOTERECORD* q, bool fiveLevels, bool trailer)
{
    QuoteKey key;
    ReadKey(in, &key, true);
    // The key has to be read before anything else: the divisor, the index flag and the choice of
    // form below all depend on it.
    const PriceScale s = ScaleOf(key.market, key.code);
    in.Bytes(&q->lead, 2);

    // Kept as a double for the differences that follow; the record's own last price is narrowed to
    // float.
    const double L = in.Packed() / s.divisor;
    q->last = NarrowFloat(L);
    const double prevClose = UnpackDayPrices(in, q, L, s);
    // The number must still be taken, or every later field would be read one place too early.
    in.Packed();  // sent, not used
    // An index sends hundredths, so 250 means 2.50. For other stocks the same slot holds a
    // difference from the last price.
    q->value28 = NarrowFloat(s.isIndex ? in.Packed() * 0.01 : L + in.Packed() / s.divisor);
    UnpackTotals(in, q, s);

    // value56 is filled as a float in this branch and as an integer in the other, so whoever reads
    // it must make the same choice by code.
    if (!IsLetterCode(key.code)) {
        if (s.isIndex)
            q->value56.f = NarrowFloat(L + in.Packed() / s.divisor);
        else
            q->value56.f = NarrowFloat(in.Packed() * 0.01);
        UnpackLevels(in, q, 0, 3, L, s, s.isIndex);
        if (fiveLevels) {
            UnpackLevels(in, q, 3, 5, L, s, s.isIndex);
        } else {
            // The wire has only three levels here. The other two are cleared so that a reused
            // record does not show levels of an earlier quote.
            for (int i = 3; i < 5; ++i) {
                q->bidPrice[i] = q->askPrice[i] = 0;
                q->bidVolume[i] = q->askVolume[i] = 0;
            }
        }
    } else {
        q->value56.i = SaturateInt32(in.Packed());
        q->bidPrice[0] = NarrowFloat(L + in.Packed() / s.divisor);
        q->askPrice[0] = NarrowFloat(L + in.Packed() / s.divisor);
        q->askPrice[1] = NarrowFloat(in.Packed());
        // This price builds on the previous close, not on the last price: 50.00 with a difference
        // of 250 and a divisor of 100 gives 52.50.
        q->askPrice[2] = NarrowFloat(prevClose + in.Packed() / s.divisor);
        for (int i = 0; i < 3; ++i) {
            q->bidVolume[i] = SaturateInt32(in.Packed());
            q->askVolume[i] = SaturateInt32(in.Packed());
        }
    }

    in.Bytes(&q->raw140, 2);
    // Nothing on the wire says whether the trailer or the five levels are present. The caller must
    // pass the flags the item was packed with, or the next item starts at the wrong byte.
    if (trailer) {
        in.Bytes(q->raw142, 4);
        in.Bytes(q->raw146, 4);
    }
    return !in.Failed();
}

void PackQuote(CWireWriter& out, uint8_t market, const char* code, const QUOTERECORD& q, bool fiveLevels, bool trailer)
{
    const PriceScale s = ScaleOf(market, code);
    WriteKey(out, market, code);
    out.U16(q.lead);

    // The integer base for the differences below, matching L in UnpackQuote.
    const int64_t lastN = ScaledInteger(q.last, s.divisor);
    out.Packed(lastN);
    PackDayPrices(out, q, lastN, s);
    // Fills the slot that UnpackQuote reads and drops.
    out.Packed(0);
    out.Packed(s.isIndex ? ScaledInteger(q.value28, 100) : ScaledInteger(q.value28, s.divisor) - lastN);
    PackTotals(out, q, s);

    if (!IsLetterCode(code)) {
        if (s.isIndex)
            out.Packed(ScaledInteger(q.value56.f, s.divisor) - lastN);
        else
            out.Packed(ScaledInteger(q.value56.f, 100));
        // One run over three or five levels gives the same bytes as the decoder's two runs, 0 to 3
        // and 3 to 5.
        PackLevels(out, q, 0, fiveLevels ? 5 : 3, lastN, s, s.isIndex);
    } else {
        out.Packed(q.value56.i);
        out.Packed(ScaledInteger(q.bidPrice[0], s.divisor) - lastN);
        out.Packed(ScaledInteger(q.askPrice[0], s.divisor) - lastN);
        out.Packed(ScaledInteger(q.askPrice[1], 1));
        // Both sides are scaled before subtracting: 52.50 over a previous close of 50.00 gives
        // 5250 - 5000 = 250.
        out.Packed(ScaledInteger(q.askPrice[2], s.divisor) - ScaledInteger(q.prevClose, s.divisor));
        for (int i = 0; i < 3; ++i) {
            out.Packed(q.bidVolume[i]);
            out.Packed(q.askVolume[i]);
        }
    }

    out.U16(q.raw140);
    if (trailer) {
        out.Bytes(q.raw142, 4);
        out.Bytes(q.raw146, 4);
    }
}

bool UnpackQuoteListItem(CWireReader& in, QuoteListEntry* entry, bool fiveLevels, bool trailer)
{
    // The key is only peeked at, since UnpackQuote consumes it itself. Consuming it here would
    // make UnpackQuote take price bytes for a key.
    ReadKey(in, &entry->key, false);
    return UnpackQuote(in, &entry->quote, fiveLevels, trailer);
}

void PackQuoteListItem(CWireWriter& out, const QuoteListEntry& entry, bool fiveLevels, bool trailer)
{
    PackQuote(out, entry.key.market, entry.key.code, entry.quote, fiveLevels, trailer);
}

bool UnpackPageQuote(CWireReader& in, PageQuoteEntry* entry, bool fiveLevels)
{
    ReadKey(in, &entry->key, false);
    // The result can be dropped, because it is nothing but the reader's failure state, which is
    // asked again at the end.
    UnpackQuote(in, &entry->quote, fiveLevels, false);
    const PriceScale s = ScaleOf(entry->key.market, entry->key.code);
    // The base is the float from the record, not the wire's double, and PackPageQuote subtracts
    // the same float.
    const double L = entry->quote.last;
    entry->reportByte = in.Byte();
    for (int i = 0; i < 3; ++i) entry->reportPrice[i] = NarrowFloat(L + in.Packed() / s.divisor);
    // A signed 16-bit count of hundredths: -125 becomes -1.25.
    entry->hundredths = NarrowFloat(in.I16() * 0.01);
    entry->reportValue = in.U16();
    return !in.Failed();
}

void PackPageQuote(CWireWriter& out, const PageQuoteEntry& entry, bool fiveLevels)
{
    PackQuote(out, entry.key.market, entry.key.code, entry.quote, fiveLevels, false);
    const PriceScale s = ScaleOf(entry.key.market, entry.key.code);
    // The decoder adds the differences to the last price as stored in the record.
    const double L = entry.quote.last;
    out.Byte(entry.reportByte);
    // The difference is taken first and then scaled, unlike in PackLevels. A report price of 10.05
    // over a last price of 10.00 goes out as 5.
    for (int i = 0; i < 3; ++i) out.Packed(ScaledInteger(entry.reportPrice[i] - L, s.divisor));
    // The field holds -327.68 to 327.67. A value of 400.00 scales to 40000 and is sent as 32767
    // instead of wrapping to a negative number.
    out.I16(SaturateInt16(ScaledInteger(entry.hundredths, 100)));
    out.U16(entry.reportValue);
}

bool UnpackFullQuote(CWireReader& in, FullQuoteEntry* entry)
{
    // Clearing the whole entry leaves zeros in the queue slots and fields that the wire does not
    // fill.
    std::memset(entry, 0, sizeof *entry);
    ReadKey(in, &entry->key, true);
    const PriceScale s = ScaleOf(entry->key.market, entry->key.code);
    QUOTERECORD* q = &entry->quote;
    QUOTEEXT* x = &entry->ext;

    in.Bytes(&q->lead, 2);
    const double L = in.Packed() / s.divisor;
    q->last = NarrowFloat(L);
    UnpackDayPrices(in, q, L, s);
    in.Bytes(q->raw24, 4);
    // This form sends value28 in thousandths for every stock, and value56 below likewise, so
    // UnpackQuote's rules for these two do not apply.
    q->value28 = NarrowFloat(in.Packed() * 0.001);
    UnpackTotals(in, q, s);
    q->value56.f = NarrowFloat(in.Packed() * 0.001);
    UnpackLevels(in, q, 0, 5, L, s, s.isIndex);
    in.Bytes(&q->raw140, 2);
    in.Bytes(q->raw142, 4);
    in.Bytes(q->raw146, 4);

    // The second set of levels is read as price differences even for an index, hence the false.
    UnpackLevels(in, x, 0, 5, L, s, false);
    for (int i = 0; i < 2; ++i) x->price2[i] = NarrowFloat(L + in.Packed() / s.divisor);
    for (int i = 0; i < 2; ++i) x->value2[i] = SaturateInt32(in.Packed());
    x->bidQueueLength = SaturateUInt16(in.Packed());
    x->askQueueLength = SaturateUInt16(in.Packed());
    // The length keeps the number sent, but no more than 50 entries follow for each side. A length
    // of 80 stays 80 in the record while 50 values are read.
    const int bids = std::min<int>(x->bidQueueLength, 50);
    const int asks = std::min<int>(x->askQueueLength, 50);
    for (int i = 0; i < bids; ++i) x->bidQueue[i] = SaturateUInt16(in.Packed());
    for (int i = 0; i < asks; ++i) x->askQueue[i] = SaturateUInt16(in.Packed());
    return !in.Failed();
}

void PackFullQuote(CWireWriter& out, const FullQuoteEntry& entry)
{
    const PriceScale s = ScaleOf(entry.key.market, entry.key.code);
    const QUOTERECORD& q = entry.quote;
    const QUOTEEXT& x = entry.ext;

    WriteKey(out, entry.key.market, entry.key.code);
    out.U16(q.lead);
    const int64_t lastN = ScaledInteger(q.last, s.divisor);
    out.Packed(lastN);
    PackDayPrices(out, q, lastN, s);
    out.Bytes(q.raw24, 4);
    out.Packed(ScaledInteger(q.value28, 1000));
    PackTotals(out, q, s);
    out.Packed(ScaledInteger(q.value56.f, 1000));
    PackLevels(out, q, 0, 5, lastN, s, s.isIndex);
    out.U16(q.raw140);
    out.Bytes(q.raw142, 4);
    out.Bytes(q.raw146, 4);

    PackLevels(out, x, 0, 5, lastN, s, false);
    for (int i = 0; i < 2; ++i) out.Packed(ScaledInteger(x.price2[i], s.divisor) - lastN);
    for (int i = 0; i < 2; ++i) out.Packed(x.value2[i]);
    out.Packed(x.bidQueueLength);
    out.Packed(x.askQueueLength);
    // The limit must equal the decoder's: a further entry on the bid side would be read as the
    // start of the ask queue.
    for (int i = 0; i < std::min<int>(x.bidQueueLength, 50); ++i) out.Packed(x.bidQueue[i]);
    for (int i = 0; i < std::min<int>(x.askQueueLength, 50); ++i) out.Packed(x.askQueue[i]);
}

bool UnpackDayQuote(CWireReader& in, DayQuoteEntry* entry)
{
    ReadKey(in, &entry->key, true);
    const PriceScale s = ScaleOf(entry->key.market, entry->key.code);
    DayQuote* d = &entry->day;
    // The close comes first because the other three prices are differences from it.
    const double close = in.Packed() / s.divisor;
    d->close = NarrowFloat(close);
    d->open = NarrowFloat(close + in.Packed() / s.divisor);
    d->high = NarrowFloat(close + in.Packed() / s.divisor);
    d->low = NarrowFloat(close + in.Packed() / s.divisor);
    d->volume = SaturateUInt32(in.Packed());
    in.Bytes(&d->amount, 4);
    return !in.Failed();
}

void PackDayQuote(CWireWriter& out, const DayQuoteEntry& entry)
{
    const PriceScale s = ScaleOf(entry.key.market, entry.key.code);
    const DayQuote& d = entry.day;
    WriteKey(out, entry.key.market, entry.key.code);
    const int64_t closeN = ScaledInteger(d.close, s.divisor);
    out.Packed(closeN);
    // An open of 12.10 under a close of 12.30 goes out as 1210 - 1230 = -20 with a divisor of 100.
    out.Packed(ScaledInteger(d.open, s.divisor) - closeN);
    out.Packed(ScaledInteger(d.high, s.divisor) - closeN);
    out.Packed(ScaledInteger(d.low, s.divisor) - closeN);
    out.Packed(d.volume);
    out.Bytes(&d.amount, 4);
}

bool UnpackStockStats(CWireReader& in, uint8_t market, const char* code, StockStats* stats)
{
    // The item carries no key, so the caller must name the stock it asked about; another stock's
    // decimals would shift the values by powers of ten.
    const PriceScale s = ScaleOf(market, code);
    for (int i = 0; i < 5; ++i) stats->values[i] = NarrowFloat(in.Packed() / s.divisor);
    stats->flag = in.Byte();
    for (int i = 0; i < 3; ++i) stats->more[i] = NarrowFloat(in.Packed() / s.divisor);
    return !in.Failed();
}

void PackStockStats(CWireWriter& out, uint8_t market, const char* code, const StockStats& stats)
{
    const PriceScale s = ScaleOf(market, code);
    // These values are sent whole, not as differences, because the item has no base price.
    for (int i = 0; i < 5; ++i) out.Packed(ScaledInteger(stats.values[i], s.divisor));
    out.Byte(stats.flag);
    for (int i = 0; i < 3; ++i) out.Packed(ScaledInteger(stats.more[i], s.divisor));
}

void ConvertCodeTableEntry(const CodeTableEntry& entry, STOCKRECORD* record)
{
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->code, entry.code, sizeof entry.code);
    std::memcpy(record->name, entry.name, sizeof entry.name);
    record->unit = entry.lotSize;
    record->hostDecimals = entry.decimals;
    record->hostValue = entry.value;
    record->prevClose = entry.prevClose;
    record->codeTable25 = entry.value25;
    record->codeTable27 = entry.value27;

    // At most 8 initials from offset 241; the record was zeroed, so the text stays terminated.
    char initials[9];
    // The name must already be in the record, as the initials are made from it.
    MakeNameInitials(record->name, initials, sizeof initials);
    std::memcpy(reinterpret_cast<char*>(record) + offsetof(STOCKRECORD, initials), initials, std::strlen(initials));
}

// The way back from ConvertCodeTableEntry. The initials are left out, since that function makes
// them anew from the name.
void MakeCodeTableEntry(const STOCKRECORD& record, CodeTableEntry* entry)
{
    std::memset(entry, 0, sizeof *entry);
    std::memcpy(entry->code, record.code, sizeof entry->code);
    // A name that fills the field is stored without a NUL; a shorter one is followed by the zeros
    // set above.
    std::memcpy(entry->name, record.name, strnlen(record.name, sizeof entry->name));
    // A unit of 100,000 is stored as 32767, the field's maximum, instead of wrapping.
    entry->lotSize = SaturateInt16(record.unit);
    entry->value = record.hostValue;
    entry->decimals = record.hostDecimals;
    entry->prevClose = record.prevClose;
    entry->value25 = record.codeTable25;
    entry->value27 = record.codeTable27;
}
