// Checks of the values that come from a host answer or a settings file before they are used or
// stored: they end in the local files, and a value a later start cannot read breaks that start.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/sessions.h"

// A volume (or any count) in a 32-bit field: held at 0 below and at the largest count above, and a
// NaN counts as none.
uint32_t CheckedVolume(double value);

// The number of leading bars of a host batch that may be stored: each with a real date (the month
// and minute for 5-minute bars, period 0), prices that are numbers and not negative, and each later
// than the one before. The first bar that fails ends the batch. integerPrices: the day files of
// markets 0 and 1 hold the four prices as unsigned integers.
int StorableBarRun(const BARRECORD* bars, int count, int period, bool integerPrices);

// A trading-session table a day can be counted with: minutes of the day (0-1440) that never go
// back, and a first session that is open for at least one minute.
bool ValidSessionTable(const SessionTable& table);
// The same of the first count minutes of a table (the host and Zexw.ini give six).
bool ValidSessionMinutes(const uint16_t* minutes, int count);

// A date a data file may be stamped with: a real calendar day of the years 1990-2099.
bool ValidDataDate(int32_t date);
