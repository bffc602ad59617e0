/*
 * Folds the difference of two times of day into half a day either way: 300 against 86100 gives
 * -85800, then 600.
 */
#include "core/logic/time_of_day.h"

namespace {

constexpr int kDaySeconds = 24 * 3600;

}  // namespace

int TimeOfDayOffset(int secondOfDay, int referenceSecondOfDay)
{
    int offset = (secondOfDay - referenceSecondOfDay) % kDaySeconds;
    if (offset >= kDaySeconds / 2) offset -= kDaySeconds;
    if (offset < -kDaySeconds / 2) offset += kDaySeconds;
    return offset;
}
