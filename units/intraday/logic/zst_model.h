// The intraday chart's data and arithmetic, without windows: the minute arrays of the stock, its overlays
// and the past days of the multi-day chart; completing a loaded day (gaps carried forward, index volumes,
// the volume ratio); the live minute; the value ranges; the pane layout; the time axis with its minute <->
// x mappings; and the keyboard cursor's steps. CZstUnit (zst_unit.h) fills the inputs from the stock table
// and the host answers and draws from the results.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/sessions.h"

namespace units {
namespace intraday {

constexpr int kMaxMinutes = 1500;  // the longest trading day the chart takes
constexpr int kMaxDays = 10;       // past-day slots of the multi-day chart
constexpr int kMaxOverlays = 3;
constexpr float kNoPrice = 0.0001f;
constexpr uint32_t kIndexVolumeLimit = 2100000000u;  // above it an index minute's volume is garbage
constexpr uint32_t kShownVolumeLimit = 2000000001u;  // from it a shown volume is drawn as 0

// Chart styles (the unit's style number).
enum ZstStyle : int {
    ZST_BIG = 0,
    ZST_LB = 1,
    ZST_MMLD = 2,
    ZST_MULTI = 3,
    ZST_SMALL = 4,
    ZST_GPZS = 5,
    ZST_SHDP = 6,
    ZST_SZDP = 7,
};
inline bool IsFullStyle(int style) { return style >= 0 && style <= 2; }

// The indices whose per-minute series the quote host keeps (any market).
bool HasHostSeries(const char* code);

// The minute of day at the end of trading minute `index` (0 = the first minute after the first open).
int MinuteOfRecord(int index, const SessionTable& table);
int SessionLength(const SessionTable& table);

// The per-kind extra value of a minute: open interest (integer) or a fund's unit value (float).
int32_t ExtraInt(const MinutePoint& p);
void SetExtraInt(MinutePoint& p, int32_t value);
inline float ExtraFloat(const MinutePoint& p) { return p.cumulative; }

// Quote fields read by offset where the record names them by another use.
float QuoteFloatAt(const QUOTERECORD& quote, int offset);
int32_t QuoteIntAt(const QUOTERECORD& quote, int offset);

// What a day's completion needs to know of the instrument.
struct InstrumentFacts {
    bool isIndex = false;
    bool classThree = false;      // carries open interest in the extra value
    bool lowFund = false;         // carries its unit value in the extra value
    bool etf = false;             // a Shanghai fund of the ETF table
    float etfValuePrevClose = 0;  // the previous close of the ETF row's value code (0 when unknown)
    int32_t volumeRatioBase = 0;  // the stock record's average volume per minute (+42)
};

// Completes a loaded day of `count` records in place: minutes set, the previous close falling back to the
// open (written into the quote), a missing first price starting at the previous close, gaps carrying the
// price, average and extra value forward. Returns the base price (the previous close).
double CompleteDay(MinutePoint* points, int count, const SessionTable& table, QUOTERECORD& quote,
                   const InstrumentFacts& facts);
// An index's volumes: an overflowed minute takes the previous minute's volume (0 for the first), then
// every volume becomes hands of 100.
void ScaleIndexVolumes(MinutePoint* points, int count);
// A stock's volume ratio per minute: the average volume so far against the record's average (when positive).
void FillVolumeRatio(const MinutePoint* points, int count, int32_t base, float* series);
// Sum of the volumes of records [0, end).
int64_t VolumeBefore(const MinutePoint* points, int end);

// The live minute written from the quote.
struct LiveFacts {
    bool isIndex = false;
    bool extended = false;
    bool classThree = false;
    bool lowFund = false;
    float stockAverage = 0;  // the quote's average price as the stock table computes it (standard stocks)
    int64_t baseline = 0;    // cumulative volume before the current minute; 0 = not known
    int32_t volumeRatioBase = 0;
};
// Writes the quote into record count - 1 (the quote's missing last price takes the previous record's, or
// the previous close, in the quote too). series may be null.
void UpdateLiveMinute(MinutePoint* points, int count, const SessionTable& table, QUOTERECORD& quote,
                      const LiveFacts& facts, float* series);
// An overlay's live minute: its price only, from its own quote.
void UpdateOverlayMinute(MinutePoint* points, int count, const SessionTable& table, QUOTERECORD& quote);
// An overlay's answer: minutes set for `count` records, a missing price takes the previous record's.
void FillOverlayGaps(MinutePoint* points, int count, const SessionTable& table);

// The date of the bar before the bar dated `date` (searched from the end); without such a bar, or when it
// is the first, the previous weekday.
int PrevBarDate(const BARRECORD* bars, int count, int date);
// The dates of the multi-day slots: slot days - 1 the trading day before today, slot 0 the oldest.
void SlotDates(const BARRECORD* bars, int count, int today, int days, int* dates);

// ----- ranges -----

struct RangeInputs {
    const QUOTERECORD* quote = nullptr;
    MinutePoint* points = nullptr;  // averages may be replaced (far-off averages)
    int shown = 0;                  // minutes shown of today
    bool replay = false;
    bool isIndex = false;
    bool lowFund = false;
    bool classThree = false;
    int decimals = 2;
    double base = 0;
    // multi-day slots
    int days = 0;
    const MinutePoint (*dayPoints)[kMaxMinutes] = nullptr;
    const float* dayPrev = nullptr;
    int sessionLength = 0;
    // overlays
    int overlays = 0;
    const MinutePoint (*overlayPoints)[kMaxMinutes] = nullptr;
    const float* overlayPrev = nullptr;
    // the 10% axis switch and the stock's limit-up price
    bool axis10 = false;
    double limitUp = 0;
    // the listed index's host series, the third-pane series and the pairs
    bool hostSeries = false;
    const float* series = nullptr;
};

struct Ranges {
    double base = 0;
    double half = 0;
    int maxVolume = 30;
    int oiMin = 0;
    int oiMax = 30;
    double seriesMagnitude = 1.0;
    double seriesMin = -0.01;
    double seriesMax = 0.01;
    int pairMax = 1;
    bool averageReset = false;
};

Ranges CalcRanges(const RangeInputs& in);

// ----- layout and axes -----

struct Layout {
    int top = 0, left = 0, right = 0, bottom = 0;
    int priceBottom = 0, volumeBottom = 0, middle = 0;
    int priceRows = 1, volumeRows = 1, thirdRows = 1;
    bool thirdPane = false;
};
// The chart's rectangle and panes inside a unit of width x height.
Layout ComputeLayout(int style, int width, int height, bool inCustomLayout, bool extended);
// Whether the unit is too small for its chart (only its left edge line is drawn).
bool TooSmall(int style, int width, int height);

struct AxisSegment {
    int open = 0;
    int close = 0;
};
struct TimeAxis {
    AxisSegment segments[4 * (kMaxDays + 1)];
    int count = 0;
    int total = 0;      // minutes on the axis
    int dayLength = 0;  // minutes of one day's part
    int days = 0;       // extra days (multi-day mode)
    bool halfDay = false;
    int firstOpen() const { return count > 0 ? segments[0].open : 0; }
    int lastClose() const { return count > 0 ? segments[count - 1].close : 0; }
};
// Every non-empty session of the table, repeated for `days` extra days.
TimeAxis WholeDayAxis(const SessionTable& table, int days);
// Only session `session` of the table (the half-day view).
TimeAxis HalfDayAxis(const SessionTable& table, int session);
// An extended market's day: its first session, and the second when the day has a break.
TimeAxis ExtendedAxis(const SessionTable& table);

struct Plot {
    Layout layout;
    TimeAxis axis;
    double base = 0;
    double half = 0;
    bool pastDate = false;
    double PixelsPerMinute() const;
    int PriceToY(double price) const;
    // Minute of day under unit x.
    int XToMinute(int x) const;
    // x of a minute of day; day -1 today, else the multi-day slot.
    int MinuteToX(int minute, int day) const;
    // The multi-day slot under x (-1 today's part).
    int DayAtX(int x) const;
};

// The keyboard cursor's next x. direction: 0 left, 1 right by step minutes, 2 the first minute, 3 the last.
// x 0 means no cursor point yet; dataMinutes is the minutes drawn from the axis start.
int MoveCursorX(const Plot& plot, int x, int direction, int step, int dataMinutes);

// The right axis's label of a price distance from the base: "%6.2f%%" of distance x 100 / base.
void PercentLabel(double distance, double base, char* out, int room);

// The arrow of a last price against a previous close: 1 up, 0 level, -1 down, 2 none.
int PriceArrow(double last, double prevClose);
const char* PriceArrowText(double last, double prevClose);

// ----- pens and title texts -----

// The drawing pools' pen slots of the price and average lines: 12 and 13, or 11 and 5 in colour scheme 4
// when NelkStyle is on.
struct LinePens {
    int price = 12;
    int average = 13;
};
LinePens ChooseLinePens(bool nelkStyle, int currentScheme);
// The pen slot of a volume bar: 11 in one colour; with two colours (DiffVolColor) by the minute's arrow
// against the minute before (PriceArrow): up / level / down are the scheme's 11 / 9 / 6 with DiffVolMode,
// the fixed 15 / 17 / 16 without.
int VolumePen(bool twoColours, int diffVolMode, int arrow);
// A warrant's underlying in the title: "[name:last arrow  认购价:strike]" ("认沽价" for a put, side < 0).
void WarrantTitle(const char* underlying, double last, double prevClose, int side, double strike, char* out, int room);
// An extended market's delay in the title, "" when the market is not delayed (minutes 0 or less).
void DelayTitle(int minutes, char* out, int room);

}  // namespace intraday
}  // namespace units
