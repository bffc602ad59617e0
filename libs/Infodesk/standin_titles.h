// The synthetic information the library serves under its test switch: information-mine titles and
// investment-diary entries of a stock, the same for the same stock and day on every run. Windows-free.
#pragma once

#include <vector>

#include "libs/Infodesk/info_records.h"

namespace infodesk {

// The titles of every day up to lastDay (yyyymmdd), newest first, list kind kInfoListHistory: several a
// stock, a few days apart and now and then two on one day.
std::vector<ext_info_title> HistoryTitles(int market, const char* code, int lastDay);

// The titles of one day, latest first, list kind kInfoListDay; their times fall before, inside, between
// and after the trading sessions, and now and then two in one minute.
std::vector<ext_info_title> DayTitles(int market, const char* code, int day);

// The investment-diary entries before lastDay, oldest first (as the diary is kept: the newest last).
std::vector<ext_ggbw_title> DiaryEntries(int market, const char* code, int lastDay);

// How many of the stock's titles are dated on the day (the information-mine mark of the quote table).
int TitlesOnDay(int market, const char* code, int day);

// The number a title answer carries for its stock: the value of the code from its third character on
// ("600036" gives 36).
int StockNumber(const char* code);

// The titles of a financial-news column (its code): kColumnTitleCount titles, half of them dated lastDay
// and half before it; some begin with a tag in "【" "】" or "[" "]".
constexpr int kColumnTitleCount = 12;
std::vector<ext_info_title> ColumnTitles(int column, int lastDay);

// lastDay moved back by days calendar days (yyyymmdd in and out).
int DayBefore(int day, int days);

}  // namespace infodesk
