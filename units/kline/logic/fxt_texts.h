// The K-line chart's texts that need no window: the values of the bar under the cursor (BarValueTexts,
// shared by every K-line unit and read by the data window, the chart's header line and the hint), and the
// lines of the text export.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

namespace units {

class CFxtChart;

// The texts of one bar, each NUL-terminated and trimmed of blanks at both ends.
struct BarValueTexts {
    char name[20];
    char date[20];
    char cursorValue[20];
    char open[20];
    char high[20];
    char low[20];
    char close[20];
    char volume[20];
    char amount[20];
    char classAmount[40];  // the amount of class-3 stocks (the ordinary slot is empty then)
    char change[20];
    char changePercent[20];
    char amplitude[20];
    char reference[20];  // the price change and amplitude are measured against
    char turnover[20];
    char capital[20];
};

// The one set the K-line units share; the last writer wins.
BarValueTexts& SharedBarValueTexts();

// What the texts of a bar depend on besides the bars themselves; the unit fills it from its stock.
struct BarValueFacts {
    const char* name = "";
    int period = 4;
    int priceDecimals = 2;    // 3: three decimals
    double cursorValue = 0;   // the value at the cursor's height
    float unitSize = 100;     // shares per trading unit (手)
    float amountUnit = 1;     // the stock record's amount unit
    bool classThree = false;  // class 3: the amount goes to the wide slot
    bool extended = false;    // an extended-market stock: no turnover, no capital
    bool index = false;
    bool nonBond = true;  // IsNonBondStock
    bool warrant = false;
    float capital = 0;    // circulating capital at CapitalDateOf's date
    float prevClose = 0;  // the stock's previous close
    int dataDate = 0;     // the process's data date, yyyymmdd
};

// The date to ask the circulating capital for: the bar's date for day-type periods; for minute periods
// the data date's year with the bar's month and day, a year less for every year boundary between the bar
// and the last bar (consecutive bars whose month-day word decreases).
int CapitalDateOf(const BARRECORD* bars, int count, int bar, int period, int dataDate);

// Fills every slot for bar `bar` of bars[0..count-1]; nothing when there is no such bar.
void FormatBarValueTexts(const BARRECORD* bars, int count, int bar, const BarValueFacts& facts, BarValueTexts& out);

// ----- the text export: lines ending with one CR LF, to be written as they are (binary) -----
// The title and the empty line after it.
std::string ExportTitleText(const char* name, const char* code);
// The heads: time, the five columns of the main bars, five for every overlaid bar series ("code" before
// each, the overlay's stock code), and one for every output line of every indicator, in list order.
std::string ExportHeadText(CFxtChart& chart);
// The row of bar `bar`: its time, then every bar series and indicator of the list in order.
std::string ExportRowText(CFxtChart& chart, int bar);

}  // namespace units
