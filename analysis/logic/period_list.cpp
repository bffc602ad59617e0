// The period list.
#include "analysis/logic/period_list.h"

namespace {

// Translates between list positions, their texts and period codes through one table, with an empty
// text or -1 for what it lacks.
struct PeriodListEntry {
    const char* text;
    int code;
};
// The order is the position itself: kPeriodListDay relies on code 4 standing at index 5.
const PeriodListEntry kPeriodList[kPeriodListSize] = {
    {"1分钟", 7}, {"5分钟", 0}, {"15分钟", 1}, {"30分钟", 2}, {"60分钟", 3}, {"日线", 4},
    {"周线", 5},  {"月线", 6},  {"多分钟", 8}, {"多日线", 9}, {"季线", 10},  {"年线", 11},
};

}  // namespace

const char* PeriodListText(int position)
{
    return position >= 0 && position < kPeriodListSize ? kPeriodList[position].text : "";
}

int PeriodCodeOfPosition(int position)
{
    return position >= 0 && position < kPeriodListSize ? kPeriodList[position].code : -1;
}

int PositionOfPeriodCode(int periodCode)
{
    for (int p = 0; p < kPeriodListSize; ++p)
        if (kPeriodList[p].code == periodCode) return p;
    return -1;
}
