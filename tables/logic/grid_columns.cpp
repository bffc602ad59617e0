/*
 * Computes, colours and formats one cell of a quote table, and keeps the captions, widths and
 * column orders that such tables start from. CellValue is the centre: it blanks the outputs, finds
 * the column's row in kColumns by id, puts zero records in place of missing quotes and calls the
 * row's cell function, which answers through a CellWriter. A null text runs the same path for
 * sorting, without formatting. CellExportText calls CellValue and then replaces the text of some
 * columns. ColumnLayouts and ColumnWidthFactors are writable globals without a lock, filled during
 * static initialisation and again by their reset functions.
 */
#include "tables/logic/grid_columns.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/number_format.h"
#include "tables/logic/quote_fields.h"

namespace {

// Strips spaces only, at both ends and in place. A text of nothing but spaces ends up empty: start
// stops at the terminator, where end already is, so the length is 0.
void Trim(char* text)
{
    size_t start = 0;
    while (text[start] == ' ') ++start;
    size_t end = std::strlen(text);
    while (end > start && text[end - 1] == ' ') --end;
    // The source and target overlap, which memmove allows and memcpy does not. The terminator is
    // not moved along, so the next line writes it.
    std::memmove(text, text + start, end - start);
    text[end - start] = 0;
}

// Makes the later casts to int and long defined: NaN becomes 0, and infinities and large values
// stop at plus or minus 2147483647, which fits a 32-bit long.
double ClampToLong(double v) { return std::fmax(-2147483647.0, std::fmin(2147483647.0, std::isnan(v) ? 0.0 : v)); }

// What a cell is computed from. A missing quote or extended quote reads as zeros; ext is the extended
// quote as given (the trading minutes ask whether there is one).
struct CellInput {
    // The references stay valid only during one CellValue call; a cell function must not keep
    // them.
    const STOCKRECORD& s;
    const QUOTERECORD& q;
    const DSQUOTEEXT& e;
    const DSQUOTEEXT* ext;
    const CellContext& context;
};

// The cell being filled: its value, format and text. Without a text (a sort key) only the value and
// whether the cell shows one count, and nothing is formatted.
class CellWriter {
public:
    CellWriter(const CellContext& context, CellFormat& cellFormat, float& cellValue, char* cellText)
        : format(cellFormat), value(cellValue), text(cellText), scheme(context.scheme)
    {}

    // Format and value refer to the caller's own variables, so whatever a cell function assigns is
    // visible there at once, even if the cell ends up showing nothing.
    CellFormat& format;
    float& value;
    char* const text;
    // Set by the text methods alone. Assigning value or choosing a colour does not make a cell
    // count as shown, and CellValue returns this flag.
    bool shown = false;

    void Colour(int slot)
    {
        // Without a scheme the colour the caller put into the format stays.
        if (scheme) format.colour = scheme[slot];
    }
    // The up, down or level colour of v against the reference.
    void Compared(float v, float reference) { Colour(CompareColourSlot(v, reference)); }

    // Must not be given the cell's own buffer, because snprintf does not allow source and target
    // to overlap.
    void Copy(const char* s)
    {
        // Set before the test for a text, so that a sorting run and a drawing run report the same
        // answer for the same cell.
        shown = true;
        if (!text) return;
        std::snprintf(text, kCellTextRoom, "%s", s);
        Trim(text);
    }
    // At most length characters of a record's text field.
    void Text(int length, const char* s)
    {
        shown = true;
        // The precision also limits how far s is read, so a record field filled to its last byte
        // needs no terminator. The result is not trimmed.
        if (text) std::snprintf(text, kCellTextRoom, "%.*s", length, s);
    }
    // The format string must take exactly one double. Widths such as %9.2f have no lasting effect,
    // because Trim removes the padding: 3.14159 gives "3.14".
    void Format(const char* f, double v)
    {
        shown = true;
        if (!text) return;
        std::snprintf(text, kCellTextRoom, f, v);
        Trim(text);
    }
    // A whole number, clamped to the range of the format's long.
    void FormatInt(const char* f, double v)
    {
        shown = true;
        if (!text) return;
        // The format string must take a long, as %ld does. The clamp has to come before the cast,
        // since casting a double outside the range is undefined.
        std::snprintf(text, kCellTextRoom, f, static_cast<long>(ClampToLong(v)));
        Trim(text);
    }
    void Volume(double v)
    {
        shown = true;
        if (text) Copy(FormatVolume(static_cast<int>(ClampToLong(v))));
    }
    // An amount in 万 or 亿.
    void Units(float v)
    {
        shown = true;
        if (text) Copy(FormatValueUnitsOrDash(v));
    }
    // Leaves value alone; the caller sets the sort key itself, as ChangePercentCell does.
    void Number(float v, int decimals)
    {
        shown = true;
        if (text) FormatNumberText(v, decimals, text, kCellTextRoom);
    }
    // The value shown with the stock's price decimals.
    void Price(float v)
    {
        // Replaces any value assigned before the call.
        value = v;
        Number(v, format.decimals);
    }

private:
    const uint32_t* scheme;
};

using CellFunction = void (*)(const CellInput&, CellWriter&);

// --- Shared pieces of the formulas ---

// The last price, or before the first trade the previous close.
float LastOrPrevious(const QUOTERECORD& q) { return quotefields::Present(q.last) ? q.last : q.prevClose; }

// The price of the change columns: the last price, or in the opening auction the matched bid.
float ChangePrice(const QUOTERECORD& q)
{
    // Before the first trade the bid counts only if the first bid and ask agree within 0.0001: a
    // bid and ask of 10.20 give 10.20, while 10.20 against 10.25 returns the absent last price,
    // which callers test with Present.
    if (!quotefields::Present(q.last) && quotefields::Present(q.bidPrice[0]) &&
        std::fabs(q.bidPrice[0] - q.askPrice[0]) < 0.0001f)
        return q.bidPrice[0];
    return q.last;
}

// Counted in units of ten thousand shares, like LTAG, which the value columns rely on when they
// scale by 0.0001.
float TotalShares(const STOCKRECORD& s) { return s.base[BF_ZGB]; }
float NetAssets(const STOCKRECORD& s) { return s.base[BF_JZC]; }

// A price that is shown only when there is one, coloured against the previous close either way.
void OptionalPrice(CellWriter& w, float v, float previous)
{
    // Value and colour are set even without a price. The text then stays the blank that CellValue
    // wrote, and the cell does not count as shown.
    w.value = v;
    w.Compared(v, previous);
    if (quotefields::Present(v)) w.Price(v);
}

// A price always shown, coloured against a reference.
void ComparedPrice(CellWriter& w, float v, float reference)
{
    w.Price(v);
    w.Compared(v, reference);
}

// A figure with three decimals in the text colour.
void PlainFigure(CellWriter& w, float v)
{
    w.value = v;
    w.Format("%.3f", v);
    w.Colour(CS_TEXT);
}

// A figure with two decimals, with no colour of its own.
void FinanceFigure(CellWriter& w, float v)
{
    w.value = v;
    w.Format("%14.2f", v);
}

// --- One function a column (the order-book levels and the finance rows share theirs by template) ---

void CodeCell(const CellInput& in, CellWriter& w)
{
    w.Text(static_cast<int>(sizeof in.s.code), in.s.code);
    w.format.align = 0;
    w.Colour(CS_CODE);
}

void NameCell(const CellInput& in, CellWriter& w)
{
    w.Text(static_cast<int>(sizeof in.s.name), in.s.name);
    w.format.align = 0;
    const ICellFacts* facts = in.context.facts;
    // Self-selected stocks stand out in every grid but GT_SELF. Without facts the name gets the
    // ordinary code colour.
    w.Colour(facts && facts->IsSelfSelected(in.s) && in.context.gridType != GT_SELF ? CS_OTHER : CS_CODE);
}

void PreviousCloseCell(const CellInput& in, CellWriter& w) { w.Price(in.q.prevClose); }
void OpenCell(const CellInput& in, CellWriter& w) { OptionalPrice(w, in.q.open, in.q.prevClose); }
void HighCell(const CellInput& in, CellWriter& w) { OptionalPrice(w, in.q.high, in.q.prevClose); }
void LowCell(const CellInput& in, CellWriter& w) { OptionalPrice(w, in.q.low, in.q.prevClose); }

void LastCell(const CellInput& in, CellWriter& w)
{
    w.Price(in.q.last);
    // Without a last price the figure is still printed, but the colour keeps what the format held
    // before.
    if (quotefields::Present(in.q.last)) w.Compared(in.q.last, in.q.prevClose);
}

// Level counts from 0, so the column captioned as level one uses BidPriceCell<0>. It must stay
// below the five levels that BookVolumes also reads.
template <int Level>
void BidPriceCell(const CellInput& in, CellWriter& w)
{
    OptionalPrice(w, in.q.bidPrice[Level], in.q.prevClose);
}

template <int Level>
void AskPriceCell(const CellInput& in, CellWriter& w)
{
    OptionalPrice(w, in.q.askPrice[Level], in.q.prevClose);
}

template <int Level>
void BidVolumeCell(const CellInput& in, CellWriter& w)
{
    w.value = static_cast<float>(in.q.bidVolume[Level]);
    w.Volume(in.q.bidVolume[Level]);
    w.Colour(CS_VOLUME);
}

template <int Level>
void AskVolumeCell(const CellInput& in, CellWriter& w)
{
    w.value = static_cast<float>(in.q.askVolume[Level]);
    w.Volume(in.q.askVolume[Level]);
    w.Colour(CS_VOLUME);
}

void VolumeCell(const CellInput& in, CellWriter& w)
{
    const double volume = in.q.volume;
    w.value = static_cast<float>(volume);
    w.Volume(volume);
    w.Colour(CS_VOLUME);
}

void AmountCell(const CellInput& in, CellWriter& w)
{
    w.value = in.q.amount;
    w.Units(in.q.amount);
    w.Colour(CS_TEXT);
}

// The last trade's volume: big orders of the exchanges in purple, else coloured by the trade's direction.
void CurrentVolumeCell(const CellInput& in, CellWriter& w)
{
    const int32_t current = quotefields::CurrentVolume(in.q);
    w.Volume(current);
    // Only markets up to 1 are asked about big orders, and without facts no order is big; such
    // cells fall through to the direction colour.
    if (in.s.market <= 1 && in.context.facts && in.context.facts->IsBigOrder(current, in.s)) {
        // Written straight into the format, so this colour applies even without a scheme.
        w.format.colour = 0xC000C0;  // RGB(192, 0, 192)
        return;
    }
    const int direction = quotefields::TradeDirection(in.q);
    w.Colour(direction == 0 ? CS_UP : direction == 1 ? CS_DOWN : CS_LEVEL);
}

// The sort key is the price itself; the text is the change.
void ChangeCell(const CellInput& in, CellWriter& w)
{
    const float p = ChangePrice(in.q);
    const float previous = in.q.prevClose;
    w.value = p;
    w.Compared(p - previous, 0);
    // Shown only if there is a price to subtract from. With 10.50 against a close of 10.00 the
    // text reads 0.50 at two decimals.
    if (quotefields::Present(p)) w.Price(p - previous);
}

void TradeChangeCell(const CellInput& in, CellWriter& w)
{
    const float v = quotefields::Present(in.q.last) ? quotefields::LastTradeChange(in.q) : 0.0f;
    w.Price(v);
    w.Compared(v, 0);
}

void ChangePercentCell(const CellInput& in, CellWriter& w)
{
    const float previous = in.q.prevClose;
    const float p = ChangePrice(in.q);
    // Both prices are needed: the previous close is the divisor, and a missing price would
    // otherwise read as a fall of 100 percent. With 10.50 against 10.00 the cell shows 5.00.
    if (!quotefields::Present(previous) || !quotefields::Present(p)) return;
    w.value = (p - previous) / previous * 100.0f;
    w.Number(w.value, 2);
    w.Compared(w.value, 0);
}

void RangeCell(const CellInput& in, CellWriter& w)
{
    const QUOTERECORD& q = in.q;
    w.Colour(CS_TEXT);
    if (!quotefields::Present(q.prevClose) || !quotefields::Present(q.last)) return;
    // If either extreme is missing the range counts as 0 instead of the whole height of the other.
    // High 10.60, low 10.10 and a close of 10.00 give 5.00.
    const float range = quotefields::Present(q.high) && quotefields::Present(q.low) ? q.high - q.low : 0.0f;
    w.value = range / q.prevClose * 100.0f;
    w.Format("%5.2f", w.value);
}

void AverageCell(const CellInput& in, CellWriter& w)
{
    // Without facts the average is 0, which is still shown and coloured against the close.
    const float v = in.context.facts ? in.context.facts->AveragePrice(in.s, in.q) : 0.0f;
    ComparedPrice(w, v, in.q.prevClose);
}

// Price to earnings: the extended markets send it; for stocks the year's net profit is projected from
// the report's months.
void PriceEarningsCell(const CellInput& in, CellWriter& w)
{
    const STOCKRECORD& s = in.s;
    w.Colour(CS_TEXT);
    if (s.market > 1) {
        // Whole numbers only: 25.9 becomes 25, and anything below 1 becomes 0, which leaves the
        // cell blank though value is set.
        const float pe = std::trunc(quotefields::ExtPriceEarnings(in.e));
        w.value = pe;
        if (pe > 0.0001f && pe <= 10000.0f) w.Format("%9.0f", pe);
        return;
    }
    const float shares = TotalShares(s);
    // Each test protects a division below or the price: more than one unit of shares, a non-zero
    // month count and at least one usable price.
    if (shares > 1 && s.ZBNB != 0 && (quotefields::Present(in.q.last) || quotefields::Present(in.q.prevClose))) {
        // Profit and shares must be in the same unit. A profit of 3000 after 3 months becomes
        // 12000 a year; over 10000 shares that is 1.20 a share, so a price of 24 gives a ratio of
        // 20.00.
        const float earnings = s.base[BF_JLY] * 12.0f / s.ZBNB / shares;
        // A loss, or earnings too close to zero, leaves the cell blank with a sort key of 0.
        if (earnings > 0.0001f) {
            w.value = LastOrPrevious(in.q) / earnings;
            w.Format("%9.2f", w.value);
        }
    }
}

// Adds all five levels in double, so the sum of several large integer volumes cannot wrap.
void BookVolumes(const QUOTERECORD& q, double* bids, double* asks)
{
    *bids = *asks = 0;
    for (int k = 0; k < 5; ++k) {
        *bids += q.bidVolume[k];
        *asks += q.askVolume[k];
    }
}

void BidAskRatioCell(const CellInput& in, CellWriter& w)
{
    double bids, asks;
    BookVolumes(in.q, &bids, &asks);
    // An empty book has no ratio, and dividing by it would give NaN. Bids of 300 against asks of
    // 100 give 200 * 100 / 400 = 50.00; the result lies between -100 and 100 as long as volumes
    // are not negative.
    if (bids + asks == 0) return;
    w.value = static_cast<float>((bids - asks) * 100.0 / (bids + asks));
    w.Number(w.value, 2);
    w.Compared(w.value, 0);
}

void BidAskDifferenceCell(const CellInput& in, CellWriter& w)
{
    double bids, asks;
    BookVolumes(in.q, &bids, &asks);
    w.value = static_cast<float>(bids - asks);
    // Unlike the ratio this needs no test for an empty book: the difference is then simply 0 and
    // is shown.
    w.Volume(bids - asks);
    w.Colour(CS_TEXT);
}

void InnerVolumeCell(const CellInput& in, CellWriter& w)
{
    const int32_t v = quotefields::InnerVolume(in.q);
    w.value = static_cast<float>(v);
    w.Volume(v);
    w.Colour(CS_DOWN);
}

void OuterVolumeCell(const CellInput& in, CellWriter& w)
{
    const int32_t v = quotefields::OuterVolume(in.q);
    w.value = static_cast<float>(v);
    w.Volume(v);
    w.Colour(CS_UP);
}

void InnerOuterRatioCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    const int32_t outer = quotefields::OuterVolume(in.q);
    // Without outer volume there is nothing to divide by, so the cell stays blank with a sort key
    // of 0.
    if (outer == 0) return;
    w.value = static_cast<float>(static_cast<double>(quotefields::InnerVolume(in.q)) / outer);
    w.Format("%6.2f", w.value);
}

// The volume so far against the usual volume of as many minutes.
void VolumeRatioCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    // The raw pointer is passed on, not the zero record in in.e, so that the callee can tell a
    // missing extended quote from an empty one.
    const int minutes = in.context.facts ? in.context.facts->TradeMinutesNow(in.s, in.ext) : 0;
    const float reference = quotefields::ReferenceVolumePerMinute(in.s);
    if (minutes <= 0 || reference <= 0) return;
    // A volume of 120000 after 60 minutes is 2000 a minute; against a usual 1000 a minute the cell
    // shows 2.00.
    w.value = static_cast<float>(static_cast<double>(in.q.volume) / minutes / reference);
    w.Format("%6.2f", w.value);
}

// LTAG is in units of ten thousand shares, hence the factor. True for one share or fewer; callers
// test this before Turnover, which divides by LTAG.
bool NoTradableShares(const STOCKRECORD& s) { return s.LTAG * 10000.0f <= 1; }

// Turnover in percent of the tradable shares.
float Turnover(const CellInput& in)
{
    // Volume times unit gives shares, LTAG * 10000 the tradable shares, and the factor 100 for
    // percent reduces the 10000 to 100. Volume 50000 with unit 100 and LTAG 10000 gives 5000000 /
    // 1000000 = 5 percent. Working in double keeps the product from overflowing an integer.
    return static_cast<float>(static_cast<double>(in.q.volume) * in.s.unit / (in.s.LTAG * 100.0));
}

void TurnoverCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    if (NoTradableShares(in.s)) return;
    w.value = Turnover(in);
    w.Format("%14.2f", w.value);
}

void TurnoverPerTradeCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    const float trades = static_cast<float>(quotefields::TradeCount(in.q));
    // Covers both divisors, the tradable shares inside Turnover and the number of trades.
    if (NoTradableShares(in.s) || trades == 0) return;
    w.value = Turnover(in);
    w.value /= trades;
    w.Format("%14.4f", w.value);
}

void TradableSharesCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    w.value = in.s.LTAG;
    w.Format("%14.2f", in.s.LTAG);
}

void TradableValueCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    // Price times LTAG is in 万 (ten thousands); 0.0001 turns that into 亿 (hundred millions). A
    // price of 20 with LTAG 10000 gives 20.00亿.
    w.value = LastOrPrevious(in.q) * in.s.LTAG * 0.0001f;
    w.Format("%14.2f亿", w.value);
}

// The H shares are counted apart.
void TotalValueCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_TEXT);
    // Total shares less base[BF_HG], in the same units as LTAG, so the scaling matches
    // TradableValueCell.
    w.value = LastOrPrevious(in.q) * (TotalShares(in.s) - in.s.base[BF_HG]) * 0.0001f;
    w.Format("%14.2f亿", w.value);
}

void BalanceCell(const CellInput& in, CellWriter& w)
{
    w.Price(quotefields::BalancePrice(in.s));
    w.Compared(w.value, in.q.prevClose);
}

// The host's target and stop prices: those of the long side show while the trend is long, those of the
// short side while it is short.
template <bool Target, int Trend>
void TrendPriceCell(const CellInput& in, CellWriter& w)
{
    const float v = Target ? quotefields::TargetPrice(in.s) : quotefields::StopPrice(in.s);
    // Key and colour are filled whatever the trend is; only the text depends on it. Rows with the
    // opposite trend are therefore blank on screen but still carry a price as sort key.
    w.value = v;
    w.Compared(v, in.q.prevClose);
    if (quotefields::TrendFlag(in.s) == Trend) w.Price(v);
}

// The change against the change of the market's index, in percent.
void StrengthCell(const CellInput& in, CellWriter& w)
{
    const QUOTERECORD& q = in.q;
    w.Colour(CS_TEXT);
    if (!quotefields::Present(q.prevClose)) return;
    // A stock without a trade today counts as unchanged, so its strength is the index change with
    // the sign reversed.
    const float change = quotefields::Present(q.last) ? q.last - q.prevClose : 0.0f;
    // Market 0 is measured against the SZ index and every other market against the SH one.
    const float index = in.s.market == 0 ? in.context.indexChangeSZ : in.context.indexChangeSH;
    // The index change must be a fraction, not a percentage: 0.03 for the stock less 0.01 for the
    // index, times 100, shows 2.00.
    w.value = (change / q.prevClose - index) * 100.0f;
    w.Format("%6.2f", w.value);
}

// The host computes the rise speed; offline it is missing.
void RiseSpeedCell(const CellInput& in, CellWriter& w)
{
    // The sentinel kNoValue also becomes the sort key, so rows without a speed sort together.
    const float v = in.context.quoteHostOnline ? quotefields::RiseSpeed(in.s) : kNoValue;
    w.value = v;
    w.Compared(v, 0);
    // The sentinel is compared with a tolerance because it passes through a float. A speed is also
    // withheld while the stock has no last price.
    if (std::fabs(v - kNoValue) > 0.0001f && quotefields::Present(in.q.last)) w.Format("%14.2f", v);
}

void ActivityCell(const CellInput& in, CellWriter& w)
{
    const int32_t activity = quotefields::ActivityCount(in.s);
    w.Colour(CS_TEXT);
    w.value = static_cast<float>(activity);
    // A count of 0 is left blank, though the key is already set.
    if (activity != 0) w.FormatInt("%7ld", activity);
}

void VolumePerTradeCell(const CellInput& in, CellWriter& w)
{
    w.Colour(CS_VOLUME);
    const float trades = static_cast<float>(quotefields::TradeCount(in.q));
    if (trades == 0) return;
    w.value = static_cast<float>(static_cast<double>(in.q.volume) / trades);
    w.Format("%9.2f", w.value);
}

// The date of the finance figures; its sort key stays 0.
void UpdateDateCell(const CellInput& in, CellWriter& w) { w.FormatInt("%ld", in.s.GXRQ); }

void ListingDateCell(const CellInput& in, CellWriter& w)
{
    w.value = static_cast<float>(in.s.SSDATE);
    // Formats the integer field instead of value, because a float holds whole numbers exactly only
    // up to 16777216.
    if (in.s.SSDATE > 0) w.FormatInt("%7ld", in.s.SSDATE);
}

// A figure of the finance rows as the host sends it.
template <int Field>
void BaseFigureCell(const CellInput& in, CellWriter& w)
{
    FinanceFigure(w, in.s.base[Field]);
}

// Price to book: the net assets a share (the adjusted figure without total shares or net assets) against
// the last price, the previous close or the code table's previous close.
void PriceToBookCell(const CellInput& in, CellWriter& w)
{
    const STOCKRECORD& s = in.s;
    const QUOTERECORD& q = in.q;
    const float shares = TotalShares(s);
    const float assets = NetAssets(s);
    // Negative net assets count as reported and do not fall back to the adjusted figure; they fail
    // the test below and give 0.
    const float perShare = shares > 1 && std::fabs(assets) > 0.0001f ? assets / shares : s.base[BF_TZMGJZ];
    const float price = quotefields::Present(q.last)        ? q.last
                        : quotefields::Present(q.prevClose) ? q.prevClose
                                                            : s.prevClose;
    // The cell is always filled, with 0.00 if there is no ratio. Assets of 50000 over 10000 shares
    // are 5.00 a share, so a price of 12.50 shows 2.50.
    FinanceFigure(w, perShare > 0.0001f && quotefields::Present(price) ? price / perShare : 0.0f);
}

void ReturnOnEquityCell(const CellInput& in, CellWriter& w)
{
    const float assets = NetAssets(in.s);
    if (assets <= 1) return;
    // The profit is used as reported, without the projection to twelve months that
    // PriceEarningsCell makes, so the figure grows from report to report within a year.
    FinanceFigure(w, in.s.base[BF_JLY] / assets * 100.0f);
}

template <int Field>
void PerShareCell(const CellInput& in, CellWriter& w)
{
    // The test keeps the division defined and leaves the cell blank for records without share
    // figures. Both figures must be in the same unit; a profit reserve of 5000 over 10000 shares
    // gives 0.50.
    const float shares = TotalShares(in.s);
    if (shares <= 1) return;
    FinanceFigure(w, in.s.base[Field] / shares);
}

// The reported net assets a share, or the host's adjusted figure without them.
void NetAssetsPerShareCell(const CellInput& in, CellWriter& w)
{
    const float shares = TotalShares(in.s);
    if (shares <= 1) return;
    const float assets = NetAssets(in.s);
    FinanceFigure(w, std::fabs(assets) > 0.0001f ? assets / shares : in.s.base[BF_TZMGJZ]);
}

// Earnings a share with the price decimals, marked with the quarter of the report.
void EarningsPerShareCell(const CellInput& in, CellWriter& w)
{
    const float shares = TotalShares(in.s);
    if (shares <= 1) return;
    w.value = in.s.base[BF_JLY] / shares;
    w.Number(w.value, w.format.decimals);
    const int months = static_cast<int>(in.s.ZBNB);
    // Only the four quarter ends get a mark; any other month count appends nothing. Earnings of
    // 0.35 after 6 months read "0.35㈡" at two decimals.
    const char* mark = months == 3 ? "㈠" : months == 6 ? "㈡" : months == 9 ? "㈢" : months == 12 ? "㈣" : "";
    // Must follow Number, which writes the text it appends to. strncat adds a terminator beyond
    // its limit, hence the 1 taken off the remaining room.
    if (w.text) std::strncat(w.text, mark, kCellTextRoom - std::strlen(w.text) - 1);
}

void EquityRatioCell(const CellInput& in, CellWriter& w)
{
    const float assets = in.s.base[BF_ZZC];
    // Guards the division; net assets of 4000 out of total assets of 10000 show 40.00.
    if (assets <= 1) return;
    FinanceFigure(w, NetAssets(in.s) * 100.0f / assets);
}

// A column that never shows a value.
void EmptyCell(const CellInput&, CellWriter&) {}

void InitialsCell(const CellInput& in, CellWriter& w)
{
    w.Text(7, in.s.initials);
    w.format.align = 0;
    w.Colour(CS_CODE);
}

// --- The extended markets' columns ---

void SettlementCell(const CellInput& in, CellWriter& w)
{
    ComparedPrice(w, quotefields::SettlementPrice(in.q), in.q.prevClose);
}

void PreviousSettlementCell(const CellInput& in, CellWriter& w)
{
    ComparedPrice(w, quotefields::PrevSettlement(in.e), in.q.prevClose);
}

void SpreadCell(const CellInput& in, CellWriter& w) { PlainFigure(w, quotefields::Spread(in.e)); }

void LotCell(const CellInput& in, CellWriter& w)
{
    w.value = in.s.unit;
    w.FormatInt("%ld", in.s.unit);
    w.Colour(CS_TEXT);
}

void ExtAverageCell(const CellInput& in, CellWriter& w) { ComparedPrice(w, in.e.averagePrice, in.q.prevClose); }

void YieldCell(const CellInput& in, CellWriter& w)
{
    w.Price(in.e.yield);
    // With this reference a yield of exactly 0 is still level, since the difference does not
    // exceed the tolerance of CompareColourSlot; a positive yield needs to pass about 0.0002 to
    // count as up.
    w.Compared(in.e.yield, 0.0001f);
}

void YearHighCell(const CellInput& in, CellWriter& w) { ComparedPrice(w, quotefields::YearHigh(in.e), in.q.prevClose); }
void YearLowCell(const CellInput& in, CellWriter& w) { ComparedPrice(w, quotefields::YearLow(in.e), in.q.prevClose); }
void ReferencePriceCell(const CellInput& in, CellWriter& w) { ComparedPrice(w, in.e.referencePrice, in.q.prevClose); }

void ReferenceVolumeCell(const CellInput& in, CellWriter& w)
{
    w.value = in.e.referenceVolume;
    w.Format("%.0f", in.e.referenceVolume);
    w.Colour(CS_VOLUME);
}

void MarketValueCell(const CellInput& in, CellWriter& w)
{
    w.value = quotefields::ExtMarketValue(in.e);
    w.Units(w.value);
    w.Colour(CS_TEXT);
}

// Out of (0, 10000) the ratio counts as none.
void ExtPriceEarningsCell(const CellInput& in, CellWriter& w)
{
    const float pe = quotefields::ExtPriceEarnings(in.e);
    PlainFigure(w, pe > 0 && pe < 10000 ? pe : 0.0f);
}

void PremiumCell(const CellInput& in, CellWriter& w) { PlainFigure(w, quotefields::Premium(in.e)); }
void GearingCell(const CellInput& in, CellWriter& w) { PlainFigure(w, quotefields::Gearing(in.e)); }
void ExercisePriceCell(const CellInput& in, CellWriter& w)
{
    ComparedPrice(w, quotefields::ExercisePrice(in.e), in.q.prevClose);
}
void ConversionRatioCell(const CellInput& in, CellWriter& w) { PlainFigure(w, quotefields::ConversionRatio(in.e)); }

void ExpiryCell(const CellInput& in, CellWriter& w)
{
    w.Text(static_cast<int>(sizeof in.e.expiry), in.e.expiry);
    w.Colour(CS_TEXT);
}

// Coloured by the sign of the change in open interest.
void OpenInterestChangeCell(const CellInput& in, CellWriter& w)
{
    // Subtracted in double, so two large integer counts cannot wrap. 12000 now against 12500
    // before gives -500 and the down colour.
    const double change = static_cast<double>(quotefields::OpenInterest(in.q)) - quotefields::PrevOpenInterest(in.e);
    w.value = static_cast<float>(change);
    w.FormatInt("%ld", change);
    w.Compared(w.value, 0);
}

void OpenedVolumeCell(const CellInput& in, CellWriter& w)
{
    w.value = static_cast<float>(static_cast<double>(quotefields::OpenedVolume(in.e)));
    w.FormatInt("%7ld", w.value);
    w.Colour(CS_DOWN);
}

// What the day's volume holds beyond the opened volume.
void ClosedVolumeCell(const CellInput& in, CellWriter& w)
{
    const double opened = static_cast<double>(quotefields::OpenedVolume(in.e));
    // A volume of 1000 with 600 opened leaves 400 closed.
    w.value = static_cast<float>(static_cast<double>(in.q.volume) - opened);
    w.FormatInt("%7ld", w.value);
    w.Colour(CS_DOWN);
}

// --- The column table ---

enum ColumnFlags : unsigned {
    kExchangeOnly = 1,  // an index shows "---- "
    kTextColumn = 2,    // never summed; sorted as text (0, 1 and 88) or not at all
    kIndexEmpty = 4,    // an index leaves the cell empty on screen and in the export
};

// Every part of a row is given: a row without its cell function does not compile.
struct ColumnDef {
    constexpr ColumnDef(int columnId, const char* columnCaption, float widthFactor, unsigned columnFlags,
                        CellFunction cellFunction)
        : id(columnId), caption(columnCaption), width(widthFactor), flags(columnFlags), cell(cellFunction)
    {}
    int id;
    // A percent sign is stored doubled; ShownCaption turns it into a single one for display.
    const char* caption;
    float width;  // characters
    unsigned flags;
    CellFunction cell;
};

constexpr unsigned X = kExchangeOnly;
constexpr unsigned T = kTextColumn;
constexpr unsigned E = kIndexEmpty;

// Indexed directly by id, so rows must stay in id order without gaps. Ids are also written as
// plain numbers elsewhere: in the built-in layouts, in kNames, for column 17 in ColumnCaption and
// for 0, 50 and 52 to 80 in CellExportText. Renumbering a column means changing all of these.
// Several ids may share a cell function, as 7 and 25 do.
constexpr ColumnDef kColumns[] = {
    {0, "代码   ", 6, T, CodeCell},
    {1, "名称", 8, T, NameCell},
    {2, "昨收", 7, 0, PreviousCloseCell},
    {3, "今开", 7, 0, OpenCell},
    {4, "最高", 7, 0, HighCell},
    {5, "最低", 7, 0, LowCell},
    {6, "现价", 7, 0, LastCell},
    {7, "买入价", 7, X, BidPriceCell<0>},
    {8, "卖出价", 7, X, AskPriceCell<0>},
    {9, "总量", 7, 0, VolumeCell},
    {10, "总金额", 9, 0, AmountCell},
    {11, "现量", 6, X, CurrentVolumeCell},
    {12, "日涨跌", 7, 0, ChangeCell},
    {13, "笔涨跌", 7, 0, TradeChangeCell},
    {14, "涨幅%%", 7, 0, ChangePercentCell},
    {15, "振幅%%", 7, 0, RangeCell},
    {16, "均价", 7, 0, AverageCell},
    {17, "市盈率", 7, X, PriceEarningsCell},
    {18, "委比%%", 7, X, BidAskRatioCell},
    {19, "内盘", 7, X, InnerVolumeCell},
    {20, "外盘", 7, X, OuterVolumeCell},
    {21, "内外比", 7, X, InnerOuterRatioCell},
    {22, "委量差", 7, X, BidAskDifferenceCell},
    {23, "买量一", 7, X, BidVolumeCell<0>},
    {24, "卖量一", 7, X, AskVolumeCell<0>},
    {25, "买价一", 7, X, BidPriceCell<0>},
    {26, "卖价一", 7, X, AskPriceCell<0>},
    {27, "买价二", 7, X, BidPriceCell<1>},
    {28, "买量二", 7, X, BidVolumeCell<1>},
    {29, "卖价二", 7, X, AskPriceCell<1>},
    {30, "卖量二", 7, X, AskVolumeCell<1>},
    {31, "买价三", 7, X, BidPriceCell<2>},
    {32, "买量三", 7, X, BidVolumeCell<2>},
    {33, "卖价三", 7, X, AskPriceCell<2>},
    {34, "卖量三", 7, X, AskVolumeCell<2>},
    {35, "量比", 6, X, VolumeRatioCell},
    {36, "换手%%", 7, X, TurnoverCell},
    {37, "流通股本", 11, X, TradableSharesCell},
    {38, "流通市值", 10, X, TradableValueCell},
    {39, "总市值", 10, X, TotalValueCell},
    {40, "多空平衡", 9, X, BalanceCell},
    {41, "多头获利", 9, X, TrendPriceCell<true, 1>},
    {42, "多头止损", 9, X, TrendPriceCell<false, 1>},
    {43, "空头回补", 9, X, TrendPriceCell<true, 0>},
    {44, "空头止损", 9, X, TrendPriceCell<false, 0>},
    {45, "强弱度%%", 9, 0, StrengthCell},
    {46, "涨速%%", 7, 0, RiseSpeedCell},
    {47, "活跃度", 7, X, ActivityCell},
    {48, "每笔均量", 9, X, VolumePerTradeCell},
    {49, "每笔换手", 9, X, TurnoverPerTradeCell},
    {50, "更新日期", 9, X | E, UpdateDateCell},
    {51, "上市日期", 9, X | T, ListingDateCell},
    {52, "总股本(万)", 11, X | E, BaseFigureCell<BF_ZGB>},
    {53, "国家股", 10, X | E, BaseFigureCell<BF_GJG>},
    {54, "发起股", 9, X | E, BaseFigureCell<BF_FQRFRG>},
    {55, "法人股", 9, X | E, BaseFigureCell<BF_FRG>},
    {56, "B股(或A)", 9, X | E, BaseFigureCell<BF_BG>},
    {57, "H股", 10, X | E, BaseFigureCell<BF_HG>},
    {58, "职工股", 9, X | E, BaseFigureCell<BF_ZGG>},
    {59, "总资产(万)", 12, X | E, BaseFigureCell<BF_ZZC>},
    {60, "流动资产", 12, X | E, BaseFigureCell<BF_LDZC>},
    {61, "固定资产", 12, X | E, BaseFigureCell<BF_GDZC>},
    {62, "无形资产", 12, X | E, BaseFigureCell<BF_WXZC>},
    {63, "长期投资", 12, X | E, BaseFigureCell<BF_CQTZ>},
    {64, "流动负债", 12, X | E, BaseFigureCell<BF_LDFZ>},
    {65, "长期负债", 12, X | E, BaseFigureCell<BF_CQFZ>},
    {66, "公积金", 12, X | E, BaseFigureCell<BF_ZBGJJ>},
    {67, "净资产", 12, X | E, BaseFigureCell<BF_JZC>},
    {68, "主营收入", 12, X | E, BaseFigureCell<BF_ZYSY>},
    {69, "主营利润", 12, X | E, BaseFigureCell<BF_ZYLY>},
    {70, "市净率", 9, X | E, PriceToBookCell},
    {71, "营业利润", 11, X | E, BaseFigureCell<BF_YYLY>},
    {72, "投资收益", 11, X | E, BaseFigureCell<BF_TZSY>},
    {73, "经营现金流", 11, X | E, BaseFigureCell<BF_BTSY>},
    {74, "总现金流", 11, X | E, BaseFigureCell<BF_YYWSZ>},
    {75, "存货", 11, X | E, BaseFigureCell<BF_SNSYTZ>},
    {76, "利润总额", 10, X | E, BaseFigureCell<BF_LYZE>},
    {77, "税后利润", 10, X | E, BaseFigureCell<BF_SHLY>},
    {78, "净利润", 10, X | E, BaseFigureCell<BF_JLY>},
    {79, "未分利润", 10, X | E, BaseFigureCell<BF_WFPLY>},
    {80, "调整后净资", 11, X | E, BaseFigureCell<BF_TZMGJZ>},
    {81, "净益率%%", 8, X, ReturnOnEquityCell},
    {82, "每股未分配", 11, X, PerShareCell<BF_WFPLY>},
    {83, "每股收益", 9, X, EarningsPerShareCell},
    {84, "每股公积", 9, X, PerShareCell<BF_ZBGJJ>},
    {85, "每股净资", 9, X, NetAssetsPerShareCell},
    {86, "权益比%%", 8, X, EquityRatioCell},
    {87, "", 12, 0, EmptyCell},
    {88, "外汇简称", 8, T, InitialsCell},
    {89, "结算价", 8, 0, SettlementCell},
    {90, "前结价", 9, 0, PreviousSettlementCell},
    {91, "买卖差价", 8, 0, SpreadCell},
    {92, "单位", 8, 0, LotCell},
    {93, "币种", 8, T, EmptyCell},
    {94, "均价", 8, 0, ExtAverageCell},
    {95, "收益率", 8, 0, YieldCell},
    {96, "年最高", 8, 0, YearHighCell},
    {97, "年最低", 8, 0, YearLowCell},
    {98, "参考价", 8, 0, ReferencePriceCell},
    {99, "参考量", 9, 0, ReferenceVolumeCell},
    {100, "市值", 9, 0, MarketValueCell},
    {101, "市盈", 8, 0, ExtPriceEarningsCell},
    {102, "溢价", 9, 0, PremiumCell},
    {103, "贡杆比率", 9, 0, GearingCell},
    {104, "行使价", 8, 0, ExercisePriceCell},
    {105, "换购比率", 9, 0, ConversionRatioCell},
    {106, "到期日", 11, T, ExpiryCell},
    {107, "日增仓", 8, 0, OpenInterestChangeCell},
    {108, "今开仓", 8, X, OpenedVolumeCell},
    {109, "今平仓", 8, X, ClosedVolumeCell},
};

// Runs at compile time for the assertion below, so a row inserted or moved out of order stops the
// build instead of shifting every later column.
constexpr bool EveryColumnInPlace()
{
    for (int id = 0; id < kColumnIds; ++id)
        if (kColumns[id].id != id) return false;
    return true;
}
static_assert(sizeof kColumns / sizeof kColumns[0] == kColumnIds, "one row for every built-in column id");
static_assert(EveryColumnInPlace(), "row k of the column table is column k");

// Indexed by category type, so the order is part of the meaning.
const char* const kCategoryNames[kCategoryCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股",   "条件股",   "三板证券", "特色品种",
};

// Maps the names accepted by LookupColumnName to column ids, with titles that can differ from the
// captions in kColumns. Not every column has a name: 10, 23 to 34, 50, 81 and those from 87 on are
// absent. Keep kColumnNameCount equal to the number of rows, since the lookup walks the whole
// array.
const ColumnName kNames[kColumnNameCount] = {
    {"$ZQDM", 0, "代码"},
    {"$ZQJC", 1, "名称"},
    {"$ZRSP", 2, "昨收"},
    {"$JRKP", 3, "今开"},
    {"$ZGCJ", 4, "最高"},
    {"$ZDCJ", 5, "最低"},
    {"$ZJCJ", 6, "现价"},
    {"$ZGJM", 7, "叫买价"},
    {"$ZDJM", 8, "叫卖价"},
    {"$CJL", 9, "总手"},
    {"$XS", 11, "现手"},
    {"$QRSD", 12, "日涨跌"},
    {"$QBSD", 13, "笔涨跌"},
    {"$ZAF", 14, "涨幅%%"},
    {"$ZEF", 15, "振幅"},
    {"$JUNJ", 16, "均价"},
    {"$SYL", 17, "市盈率"},
    {"$WTB", 18, "委比"},
    {"$LP", 19, "内盘"},
    {"$WP", 20, "外盘"},
    {"$LWB", 21, "内外比"},
    {"$WLC", 22, "委量差"},
    {"$LIANGB", 35, "量比"},
    {"$J_HSL", 36, "换手率"},
    {"$J_LTGB", 37, "流通股本"},
    {"$J_LTSZ", 38, "流通市值"},
    {"$J_ZSZ", 39, "总市值"},
    {"$DKPH", 40, "多空平衡"},
    {"$DTHL", 41, "多头获利"},
    {"$DTZS", 42, "多头止损"},
    {"$KTHB", 43, "空头回补"},
    {"$KTZS", 44, "空头止损"},
    {"$QRD", 45, "强弱度"},
    {"$ZANGSU", 46, "涨速%%"},
    {"$HYD", 47, "活跃度"},
    {"$MBZL", 48, "每笔均量"},
    {"$MBHSL", 49, "每笔换手"},
    {"$J_START", 51, "上市日期"},
    {"$J_ZGB", 52, "总股本"},
    {"$J_GJG", 53, "国家股"},
    {"$J_FQRFRG", 54, "发起人法人股"},
    {"$J_FRG", 55, "法人股"},
    {"$J_BG", 56, "B股"},
    {"$J_HG", 57, "H股"},
    {"$J_ZGG", 58, "职工股"},
    {"$J_ZZC", 59, "总资产(万元)"},
    {"$J_LDZC", 60, "流动资产"},
    {"$J_GDZC", 61, "固定资产"},
    {"$J_WXZC", 62, "无形资产"},
    {"$J_CQTZ", 63, "长期投资"},
    {"$J_LDFZ", 64, "流动负债"},
    {"$J_CQFZ", 65, "长期负债"},
    {"$J_ZBGJJ", 66, "资本公积金"},
    {"$J_JZC", 67, "净资产"},
    {"$J_ZYSY", 68, "主营收入"},
    {"$J_ZYLY", 69, "主营利润"},
    {"$SJL", 70, "市净率"},
    {"$J_YYLY", 71, "营业利润"},
    {"$J_TZSY", 72, "投资收益"},
    {"$J_BTSY", 73, "经营现金流量"},
    {"$J_YYWSZ", 74, "总现金流量"},
    {"$J_SNSYTZ", 75, "存货"},
    {"$J_LYZE", 76, "利润总额"},
    {"$J_SHLY", 77, "税后利润"},
    {"$J_JLY", 78, "净利润"},
    {"$J_WFPLY", 79, "未分配利润"},
    {"$J_TZMGJZ", 80, "调整每股净资产"},
    {"$J_MGWFP", 82, "每股未分配"},
    {"$J_MGSY", 83, "每股收益"},
    {"$J_MGGJJ", 84, "每股公积金"},
    {"$J_MGJZC", 85, "每股净资产"},
    {"$J_GDQYB", 86, "股东权益比"},
};

// Keeps the ids in the order given. The list must not be longer than the ids array of
// ColumnLayout.
ColumnLayout MakeLayout(std::initializer_list<int> ids)
{
    ColumnLayout layout = {};
    for (int id : ids) layout.ids[layout.count++] = id;
    return layout;
}

// Expands "a, b, -c" where a negative entry -c after b means the range b+1 .. c.
ColumnLayout MakeRangeLayout(std::initializer_list<int> items)
{
    ColumnLayout layout = {};
    // Starting at 0 means that a list opening with -c would yield 1 to c.
    int previous = 0;
    for (int item : items) {
        if (item < 0) {
            // The entry before the range is already stored, so counting starts one after it: 18,
            // -22 gives 18, 19, 20, 21, 22. An end at or below the previous id adds nothing.
            for (int id = previous + 1; id <= -item; ++id) layout.ids[layout.count++] = id;
            previous = -item;
        } else {
            layout.ids[layout.count++] = item;
            previous = item;
        }
    }
    return layout;
}

// Returns a fresh layout for kinds 1 to 6. Any other kind, including 0, gives an empty one with a
// count of 0.
ColumnLayout BuiltInLayout(int kind)
{
    switch (kind) {
    case 1:
        return MakeRangeLayout({0,  1,   14, 6,   12, 7,   8,  9,  11,  46,  36, 3,   2,  17,
                                4,  5,   10, 15,  37, 13,  35, 16, 18,  -26, 29, 30,  27, 28,
                                31, -34, 38, -45, 47, -66, 84, 67, -79, 85,  80, -83, 86});
    case 2: return MakeRangeLayout({0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 91, 92, 93, 96, -106});
    case 3:
        return MakeLayout({0, 1, 3, 4, 5, 6, 12, 14, 25, 23, 26, 24, 9, 11, 17, 94, 107, 89, 90, 2, 108, 109, 19, 20});
    case 4: return MakeLayout({0, 1, 6, 12, 14, 15, 4, 5, 3, 2, 25, 26});
    case 5: return MakeLayout({0, 1, 6, 12, 14, 15, 4, 9, 10, 5, 3, 2});
    case 6: return MakeRangeLayout({0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 13, 16, 18, -22});
    default: return ColumnLayout{};
    }
}

}  // namespace

// Out of range gives an empty string, never null, so the result can be printed directly.
const char* CategoryName(int type) { return type >= 0 && type < kCategoryCount ? kCategoryNames[type] : ""; }

// Returns the stored form, with percent signs still doubled; ColumnTitle gives the form for
// display. Unknown ids, custom columns among them, give an empty string.
const char* ColumnCaption(int id, int layoutKind)
{
    if (id < 0 || id >= kColumnIds) return "";
    // The caption of this column depends on the layout, so callers have to pass the kind actually
    // in use.
    if (id == 17 && layoutKind == 3) return "持仓量";
    return kColumns[id].caption;
}

std::string ShownCaption(std::string caption)
{
    // Searching on from at + 1 steps over the sign that was kept, so each pair yields one: "涨幅%%"
    // becomes "涨幅%", and four signs become two.
    for (size_t at = caption.find("%%"); at != std::string::npos; at = caption.find("%%", at + 1)) caption.erase(at, 1);
    return caption;
}

std::string ColumnTitle(int id, int layoutKind) { return ShownCaption(ColumnCaption(id, layoutKind)); }

float DefaultWidthFactor(int id) { return id >= 0 && id < kColumnIds ? kColumns[id].width : 0.0f; }

// The widths in force, in characters and indexed by column id. They may be changed at run time,
// while kColumns keeps the defaults.
float ColumnWidthFactors[kColumnIds];

void ResetColumnWidthFactors()
{
    for (int id = 0; id < kColumnIds; ++id) ColumnWidthFactors[id] = kColumns[id].width;
}

int ColumnPixelWidth(int id, const float* factors, int charWidth)
{
    if (id < 0 || id >= kColumnIds || !factors) return 0;
    // The 4 is a fixed number of pixels on top of the text, and fractions are cut off: factor 7 at
    // 8 pixels a character gives 60. The factors array needs an entry for each built-in id.
    return static_cast<int>(charWidth * factors[id] + 4);
}

// The layouts in force, indexed by kind 0 to 6. Entry 0 starts out empty.
ColumnLayout ColumnLayouts[7];

void ResetColumnLayouts()
{
    for (int kind = 0; kind < 7; ++kind) ColumnLayouts[kind] = BuiltInLayout(kind);
}

namespace {
// Its constructor fills both global tables during static initialisation. The object must stay
// defined below them, because initialisation within one file follows the order of definition; a
// static initialiser in another file may still run earlier and find them unfilled.
struct LayoutDefaults {
    LayoutDefaults()
    {
        ResetColumnLayouts();
        ResetColumnWidthFactors();
    }
} g_layoutDefaults;
}  // namespace

const ColumnLayout& InitialColumnLayout()
{
    // Built on the first call and constant afterwards, so the returned reference stays valid and
    // resetting ColumnLayouts does not affect it. The ranges expand to 17 to 24 and 90 to 106,
    // which makes 43 columns.
    static const ColumnLayout layout =
        MakeRangeLayout({0, 1, 14, 6, 25, 26, 11, 9, 3, 4, 5, 10, 15, 12, 2, 13, 16, -24, 89, -106});
    return layout;
}

int LayoutNameWidth(int layoutKind, bool wideNameEdition)
{
    // Tested first, so layout 2 has the same width in both editions.
    if (layoutKind == 2) return 14;
    if ((layoutKind == 0 || layoutKind == 7) && wideNameEdition) return 15;
    return 10;
}

void FormatNumberText(float value, int decimals, char* out, size_t room)
{
    static const char* const kFormats[6] = {"%20.f", "%20.1f", "%20.2f", "%20.3f", "%20.4f", "%20.5f"};
    // A decimal count outside 0 to 5 falls back to two decimals instead of reading past the table.
    const char* format = decimals >= 0 && decimals <= 5 ? kFormats[decimals] : kFormats[2];
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    // The format pads to at least 20 characters, so this index is always within what was written.
    // Longer numbers lose their end; shorter ones sit at the right and Trim removes the padding,
    // as with 12.3456 at two decimals, which gives "12.35".
    buffer[20] = 0;
    Trim(buffer);
    std::snprintf(out, room, "%s", buffer);
}

std::string FormatNumberText(float value, int decimals)
{
    // Large enough for the 20 characters the other overload can produce, plus the terminator.
    char text[32];
    FormatNumberText(value, decimals, text, sizeof text);
    return text;
}

// Differences up to 0.0001 count as level, which absorbs float noise in prices. NaN fails both
// tests and is level too.
int CompareColourSlot(float value, float reference)
{
    if (value - reference > 0.0001f) return CS_UP;
    if (reference - value > 0.0001f) return CS_DOWN;
    return CS_LEVEL;
}

// The range test comes first, so ids outside the table, such as custom columns, are simply not
// text columns.
bool IsTextColumn(int id) { return id >= 0 && id < kColumnIds && (kColumns[id].flags & kTextColumn) != 0; }

bool IndexLeavesEmpty(int id) { return id >= 0 && id < kColumnIds && (kColumns[id].flags & kIndexEmpty) != 0; }

// Format and value must not be null; stock, quote, ext and text may be, and text needs room for
// kCellTextRoom bytes. A false return means nothing was shown, yet value and colour may still have
// been set, as OptionalPrice does.
bool CellValue(int id, const STOCKRECORD* stock, const QUOTERECORD* quote, const DSQUOTEEXT* ext,
               const CellContext& context, CellFormat* format, float* value, char* text)
{
    // Done before the first return, so a rejected id, a missing stock or an excluded index still
    // leaves a printable cell.
    if (text) std::snprintf(text, kCellTextRoom, "%s", kBlankCell);
    *value = 0;
    if (id < 0 || id >= kColumnIds || !stock) return false;
    const ColumnDef& column = kColumns[id];
    // Without facts no stock is recognised as an index, and the cell is computed as for any other
    // stock. The early return leaves colour and alignment as the caller set them.
    if ((column.flags & kExchangeOnly) && context.facts && context.facts->IsIndex(*stock)) return false;
    // Static, so that the references in CellInput have something lasting to refer to; being
    // constant, the zero records can be shared by all calls.
    static const QUOTERECORD kNoQuote = {};
    static const DSQUOTEEXT kNoExt = {};
    const CellInput input{*stock, quote ? *quote : kNoQuote, ext ? *ext : kNoExt, ext, context};
    CellWriter writer(context, *format, *value, text);
    column.cell(input, writer);
    return writer.shown;
}

std::string CellExportText(int id, const STOCKRECORD& stock, const QUOTERECORD* quote, const DSQUOTEEXT* ext,
                           const CellContext& context, int decimals, int mode)
{
    if (id >= kFirstCustomColumn) return "";
    CellFormat format;
    format.decimals = decimals;
    float value = 0;
    char text[kCellTextRoom];
    CellValue(id, &stock, quote, ext, context, &format, &value, text);
    // Here the blank mark that CellValue leaves for an index is replaced by nothing at all.
    // Exchange-only columns without kIndexEmpty keep the mark.
    if (IndexLeavesEmpty(id) && context.facts && context.facts->IsIndex(stock)) return "";
    // The 8 extra bytes hold the equals sign and the two quotes added around a code.
    char exported[kCellTextRoom + 8];
    // Written as a formula, ="000001", so that a spreadsheet takes the code as text and keeps its
    // leading zeros.
    if (id == 0 && mode == 2)
        std::snprintf(exported, sizeof exported, "=\"%s\"", text);
    else if (id == 50)
        std::snprintf(exported, sizeof exported, "%d", stock.GXRQ);
    else if (id >= 52 && id <= 80)
        std::snprintf(exported, sizeof exported, "%.3f", static_cast<double>(value));
    else
        return text;
    return exported;
}

// Points at kColumnNameCount entries with static lifetime. There is no end marker, so callers must
// count.
const ColumnName* ColumnNameTable() { return kNames; }

// Finds the column id by exact, case-sensitive comparison and returns -1 if there is none. Both
// arguments may be null. For an unknown name the title becomes the name itself, so a heading still
// has something to show.
int LookupColumnName(const char* name, std::string* title)
{
    if (name)
        for (const ColumnName& entry : kNames)
            if (std::strcmp(entry.name, name) == 0) {
                // An entry without a title of its own falls back to the caption in kColumns.
                if (title) *title = entry.title[0] ? entry.title : ColumnTitle(entry.id);
                return entry.id;
            }
    if (title) *title = name ? name : "";
    return -1;
}
