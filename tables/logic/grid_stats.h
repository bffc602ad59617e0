// The statistics rows of the quote table: the weighted mean, sum, maximum, minimum and variance of
// every shown column over all rows of the grid. Windows-free: the caller feeds one value per row and
// column and reads the rows back.
#pragma once

#include <cstdint>

#include "tables/logic/grid_columns.h"

constexpr int kStatKinds = 5;        // 0 mean, 1 sum, 2 maximum, 3 minimum, 4 variance
const char* StatKindName(int kind);  // "平均值", "合计", "最大值", "最小值", "方差"

// Weighting of the mean (user option GridHZType).
enum StatWeighting { STATW_EQUAL = 0, STATW_TRADABLE = 1, STATW_TOTAL = 2 };

class CGridStatistics {
public:
    CGridStatistics() { Reset(); }
    void Reset();

    // Quote columns (ids below 50 except 2, 17, 37, 38, 39 and 45) count only stocks that traded.
    static bool CountsTradedOnly(int id);
    // Whether a column's value is accumulated (not a text column, not the no-value mark, not blank).
    static bool Accumulates(int id, float value, const char* text);

    // First pass, per row: the row's weight and whether its stock traded.
    void AddRow(float weight, bool traded);
    // First pass, per row and shown column.
    void AddValue(int id, float value, float weight);
    // After the first pass: the means; maxima and minima still at their start become 0.
    void FinishMeans();
    // Second pass (variance), per row and shown column, with the row's trading state.
    void AddSquare(int id, float value);
    // The value of statistics row `kind` for column `id`. Kind 4 is the variance (the title says
    // "方差"): the mean of the squared deviations, 0 when no value was counted.
    float Value(int kind, int id) const;

    float Mean(int id) const { return m_weighted[Slot(id)]; }
    // Whether the first pass counted any value of the column (an empty column shows blank rows).
    bool HasValues(int id) const { return m_values[Slot(id)] > 0; }

private:
    static int Slot(int id) { return id >= 0 && id < kColumnIdRoom ? id : 0; }
    float m_weighted[kColumnIdRoom];
    float m_sum[kColumnIdRoom];
    float m_max[kColumnIdRoom];
    float m_min[kColumnIdRoom];
    float m_squares[kColumnIdRoom];
    float m_count[kColumnIdRoom];
    int m_values[kColumnIdRoom];
    float m_allWeight = 0;     // W: every row
    float m_tradedWeight = 0;  // Wt: rows whose stock traded
};
