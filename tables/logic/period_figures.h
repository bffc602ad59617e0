// The figures of the period analysis report, stock by stock, from day bars already read (and adjusted)
// by the caller: reference price, high, low, close, rise, amplitude, summed volume and amount, market
// share, turnover and volume change. Windows-free; the report reads the bars and paints the figures.
//
// Amplitude (振荡幅度) has one definition here and in the period-ranking dialog: the range's high minus its
// low, and that in percent of the reference price (the close before the range).
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "core/stock_table.h"

struct PeriodEntry {
    enum Display { Price = 0, Percent = 1, Volume = 2, Amount = 3 };
    double value1 = 0;
    int display1 = Price;
    double value2 = 0;
    int display2 = Price;
};

enum PeriodColumn {
    PC_REFERENCE = 0,
    PC_HIGH,
    PC_LOW,
    PC_CLOSE,
    PC_RISE,
    PC_AMPLITUDE,
    PC_VOLUME,
    PC_AMOUNT,
    PC_SHARE,
    PC_TURNOVER,
    PC_VOLUME_CHANGE,
    PC_COUNT
};

struct PeriodStockFacts {
    bool warrant = false;  // stock type 1 or 11
    double lotSize = 100;
    double circulating = 0;   // the record's "LTAG", in ten-thousand shares
    double marketAmount = 0;  // the summed amount of the stock's market over the range, or NoValue
};

class CPeriodFigures {
public:
    static const double NoValue;

    // One table entry per stock index the stock table can hold.
    CPeriodFigures() : m_entries(static_cast<size_t>(EXT_STOCK_BASE) * PC_COUNT) {}

    // The summed amount of a market index's bars from the first dated on or after `start` to the first
    // dated on or after `end`; NoValue when either does not exist.
    static double MarketAmount(const BARRECORD* bars, int count, int start, int end);

    // The eleven figures of one stock from all its local day bars (oldest first).
    static void Compute(const BARRECORD* bars, int count, int start, int end, const PeriodStockFacts& facts,
                        PeriodEntry out[PC_COUNT]);

    void Clear();
    // nullptr for an index outside the stock table (the extended markets keep no figures).
    PeriodEntry* Entries(int stockIndex);
    const PeriodEntry* Entries(int stockIndex) const;

private:
    std::vector<PeriodEntry> m_entries;
};
