// Trading sessions: four (open, close) pairs of minutes of the day per exchange market, and the
// arithmetic of elapsed trading minutes, bar counts and bar end times.
#pragma once

#include <cstdint>

struct SessionTable {
    uint16_t minutes[8];  // open0, close0, open1, close1, ... ; unused pairs repeat the last close
    int Open(int pair) const { return minutes[2 * pair]; }
    int Close(int pair) const { return minutes[2 * pair + 1]; }
};

// The defaults of both markets: 570-690, 780-900, 900-900, 900-900.
SessionTable DefaultSessionTable();
// The tables of market 0 and market 1 (the start-up loader and the login answer set them).
void SetSessionTable(int market, const SessionTable& table);
// The market-1 table when marketFlag is non-zero, else the market-0 table.
void GetSessionTable(int marketFlag, SessionTable* out);

int GetSessionLength(const SessionTable& table);
int GetTradeMinutesAt(int minuteOfDay, const SessionTable& table);
int GetTradeMinutesNow(const SessionTable& table);
int GetSessionCount(const SessionTable& table);
int GetCurrentSessionIndex(const SessionTable& table);

// Minutes per bar of period codes 0-9; period 8 (multi-minute) takes n from the caller instead.
int GetBarMinutes(int period, int n);
int GetBarCountNow(int period, const SessionTable& table, int n);
int GetBarCountDay(int period, const SessionTable& table, int n);
int GetBarCountAt(int minuteOfDay, int period, const SessionTable& table, int n);
int BarIndexToMinute(int barIndex, int barWidth, const SessionTable& table);
int IsNearTradingTime(int marginMinutes);
int IsNearTradingTimeAt(int minuteOfDay, int marginMinutes);
