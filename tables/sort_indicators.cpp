// The sort indicators of the history quote report and the indicator-sort dialog's choice.
#include "tables/sort_indicators.h"

#include <algorithm>

#include "analysis/formula_bridge.h"

SortIndicatorSet TheSortIndicators;

int SortIndicatorSlot(const SortIndicatorSet& set, bool append)
{
    const int count = std::clamp(set.count, 1, 4);
    if (append) return count < 4 ? count : -1;
    return count - 1;
}

bool ApplySortIndicatorChoice(SortIndicatorSet& set, int slot, int formulaIndex, int periodPosition,
                              tag_INDEXINFO* record, const int* values, int valueCount)
{
    if (slot < 0 || slot > 3 || !record) return false;
    SortIndicator& s = set.slots[slot];
    const int code = PeriodCodeOfPosition(periodPosition);
    s.index = formulaIndex;
    s.period = code >= 0 ? code : 4;
    const int params = std::min<int>(std::min<int>(record->paramCount, CALC_MAX_PARAMS), valueCount);
    for (int k = 0; k < params; ++k) {
        s.params[k] = values[k];
        // The report computes over day bars: the day period's value of the engine's record.
        SetParamValue(record, k, 4, static_cast<float>(values[k]));
    }
    return true;
}
