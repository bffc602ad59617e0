/*
 * Builds the one shared set of counters at first use.
 */
#include "net/logic/traffic_counters.h"

TrafficCounters& TheTrafficCounters()
{
    static TrafficCounters counters;
    return counters;
}
