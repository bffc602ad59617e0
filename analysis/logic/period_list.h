// The period list of the formula windows: twelve texts standing for the period codes 7, 0-6, 8-11.
// Screening, alert conditions and server formulas name a period by its position in this list.
#pragma once

constexpr int kPeriodListSize = 12;
// The position of the day (period code 4), what a period box shows first.
constexpr int kPeriodListDay = 5;
// The text shown at position p of a period box and the period code it stands for.
const char* PeriodListText(int position);
int PeriodCodeOfPosition(int position);    // -1 out of range
int PositionOfPeriodCode(int periodCode);  // -1 out of range
