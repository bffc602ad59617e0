// What the radar and server-alert list units read of the alert engine, which lives above the units: the
// radar hits and the server alerts the main frame collected, the server formulas' texts and the formula
// engine's condition descriptions. The host hands it over (IUnitHost::AlertLists); a host outside the
// main frame has no alerts. Also the counts of open radar and server-alert units, which the alert engine
// reads to keep collecting hits for them. Windows-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alerts/radar.h"
#include "net/codec_records.h"

namespace units {

// A server alert's condition as the formula table names it.
struct ServerAlertSignal {
    std::string text;     // empty when the formula is not in the table
    int direction = 2;    // 0 rising, 1 falling, another value neutral
    int period = -1;      // 0-11 (1分钟 .. 年线), -1 none
    bool enabled = true;  // false: the user switched the formula off and its alerts are not listed
};

class IAlertListSource {
public:
    virtual ~IAlertListSource() = default;
    // The radar buffer, oldest first.
    virtual std::vector<AlertHitRecord> RadarHits() const = 0;
    // The server alerts of the day, oldest first.
    virtual std::vector<ServerAlertRecord> ServerAlerts() const = 0;
    virtual ServerAlertSignal ServerSignal(int32_t formulaId) const = 0;
    // The description of the formula engine's condition formula `number` (the radar's types from 100 on);
    // empty when the engine has no such formula.
    virtual std::string ConditionText(int number) const = 0;
};

// The source of a host without alerts: every list is empty.
const IAlertListSource& NoAlertLists();

// The radar units and the server-alert units open now, in any host.
int OpenRadarUnits();
int OpenServerAlertUnits();
// Raised by each unit's constructor, lowered by its destructor (kind 0 radar, 1 server alerts).
void CountAlertUnit(int kind, int step);

}  // namespace units
