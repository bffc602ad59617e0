// The records the information library hands to its callers: information-mine titles and investment-diary
// entries. Windows-free, so the code that places titles on a chart's bars can read them without the library.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// An information-mine title (156 bytes; its fields lie unaligned: read them by value, never bind a
// reference or pointer to one). A list answers one ask and is ordered newest first; its first
// title's list kind tells which ask it answers (kInfoListHistory or kInfoListDay).
struct ext_info_title {
    int16_t plain;     // 0: the title has an icon of its own kind (iconKind)
    int16_t listKind;  // kInfoListHistory or kInfoListDay
    int32_t id;
    int16_t reserved;
    int32_t date;  // yyyymmdd
    int32_t time;  // hhmmss
    char title[90];
    int16_t iconKind;  // 0-5
    char extra[46];
};
static_assert(sizeof(ext_info_title) == 156, "ext_info_title is 156 bytes");
static_assert(offsetof(ext_info_title, listKind) == 2, "list kind at 2");
static_assert(offsetof(ext_info_title, date) == 10, "date at 10");
static_assert(offsetof(ext_info_title, time) == 14, "time at 14");
static_assert(offsetof(ext_info_title, title) == 18, "text at 18");
static_assert(offsetof(ext_info_title, iconKind) == 108, "icon kind at 108");

// An investment-diary (GGBW) entry (104 bytes).
struct ext_ggbw_title {
    int32_t id;
    int32_t kind;
    int32_t time;  // hhmmss
    int32_t date;  // yyyymmdd
    int32_t reserved[2];
    char title[80];
};
static_assert(sizeof(ext_ggbw_title) == 104, "ext_ggbw_title is 104 bytes");
static_assert(offsetof(ext_ggbw_title, date) == 12, "diary date at 12");
static_assert(offsetof(ext_ggbw_title, title) == 24, "diary text at 24");

// Mine count of one stock (8 bytes).
struct stock_mine_info {
    uint8_t market;
    char code[6];
    int8_t count;
};
static_assert(sizeof(stock_mine_info) == 8, "stock_mine_info is 8 bytes");
#pragma pack(pop)

// The list kinds of a title list: the titles of every day (an ask with flag 1, the K-line charts') and
// the titles of one day (flag 0, the intraday charts').
constexpr int16_t kInfoListDay = 1;
constexpr int16_t kInfoListHistory = 2;
// The most diary entries a caller reads at once.
constexpr int kInfoDiaryCapacity = 350;
