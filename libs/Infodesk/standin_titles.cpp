// The synthetic titles and diary entries: every figure comes from a hash of the market, the code and the
// day, so a stock shows the same information on every run and in every test.
#include "libs/Infodesk/standin_titles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace infodesk {
namespace {

// Xor then multiply, as in an FNV-1a step; the closing shift folds high bits into the low ones,
// because callers take small remainders of h. Unsigned arithmetic makes the overflow wrap.
uint32_t Mix(uint32_t h, uint32_t v)
{
    h ^= v;
    h *= 16777619u;
    h ^= h >> 13;
    return h;
}

// The seed depends on the low byte of the market and at most six characters of the code; a null
// code leaves the market alone. The cast to uint8_t keeps characters above 127 from being
// sign-extended.
uint32_t StockSeed(int market, const char* code)
{
    uint32_t h = 2166136261u;
    h = Mix(h, static_cast<uint32_t>(market & 0xFF));
    for (int i = 0; i < 6 && code && code[i]; ++i) h = Mix(h, static_cast<uint8_t>(code[i]));
    return h;
}

// Days since 1970-01-01 of a yyyymmdd day and back (the proleptic Gregorian calendar).
long DaysOf(int day)
{
    int y = day / 10000;
    const int m = day / 100 % 100, d = day % 100;
    // The year is counted from March, so January and February belong to the year before and a leap
    // day is the last day of its year.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the March-based year, from 0. For 20240229, y is 2023 and doy is (153 * 11 + 2) / 5 +
    // 28 = 365; the function then returns 19782.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int DayOf(long days)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    // Taking out the leap days gathered so far makes the division by 365 give a year from 0 to
    // 399.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const long y = yoe + era * 400 + (m <= 2);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

const char* const kTopics[] = {"公司公告",     "业绩预告",     "股东大会决议", "分红派息实施",
                               "机构调研纪要", "重大合同签订", "董事会决议",   "股份解禁提示"};
constexpr int kTopicCount = sizeof kTopics / sizeof kTopics[0];

// The times a day's titles take: before the open, in the morning, in the midday break, in the afternoon,
// at and after the close.
const int kTimes[] = {85000, 92000, 93512, 101030, 112959, 121000, 130500, 142000, 150000, 153000, 163000};
constexpr int kTimeCount = sizeof kTimes / sizeof kTimes[0];

// Fields not set here stay zero. One hash feeds several choices from different bits, but plain and
// iconKind both use its remainder: plain is 0 exactly when iconKind is 0 or 3.
ext_info_title MakeTitle(uint32_t h, int16_t listKind, int id, int day, int time, const char* code, int number)
{
    ext_info_title t{};
    t.plain = static_cast<int16_t>(h % 3 == 0 ? 0 : 1);
    t.listKind = listKind;
    t.id = id;
    t.date = day;
    t.time = time;
    t.iconKind = static_cast<int16_t>(h % 6);
    // At most six bytes of the code are read, and a text too long for the field is cut and still
    // terminated.
    std::snprintf(t.title, sizeof t.title, "%.6s %s（第%d条）", code ? code : "", kTopics[(h >> 8) % kTopicCount],
                  number);
    return t;
}

}  // namespace

// Going through day numbers carries across months and years: one day before 20240301 is 20240229.
// With days 0 the date comes back as it was.
int DayBefore(int day, int days) { return DayOf(DaysOf(day) - days); }

// Stops at the first character that is not a digit; a null code or one under three characters
// gives 0. Codes that differ only in their first two characters share a number: "000036" also
// gives 36.
int StockNumber(const char* code)
{
    if (code == nullptr || std::strlen(code) < 3) return 0;
    int value = 0;
    for (const char* c = code + 2; *c >= '0' && *c <= '9'; ++c) value = value * 10 + (*c - '0');
    return value;
}

// The seed leaves lastDay out, so another lastDay moves the dates while count, texts and ids stay
// the same. The constant mixed in gives this list a different hash sequence from the other lists
// of the stock.
std::vector<ext_info_title> HistoryTitles(int market, const char* code, int lastDay)
{
    uint32_t h = Mix(StockSeed(market, code), 0x5A17u);
    const int count = 6 + static_cast<int>(h % 8);
    std::vector<ext_info_title> titles;
    // The newest title lies 0 to 2 days before lastDay, so a stock may have none on lastDay
    // itself.
    int day = DayBefore(lastDay, static_cast<int>((h >> 4) % 3));
    for (int i = 0; i < count; ++i) {
        h = Mix(h, static_cast<uint32_t>(i + 1));
        const int time = kTimes[(h >> 5) % kTimeCount];
        titles.push_back(
            MakeTitle(h, kInfoListHistory, static_cast<int>(h % 100000) * 100 + i, day, time, code, count - i));
        // Every third step or so stays on the same day: two titles of one day.
        const int gap = (h >> 11) % 4 == 0 ? 0 : 2 + static_cast<int>((h >> 15) % 9);
        // The gap is 0 or 2 to 10 days and is only ever taken backwards, which keeps the dates
        // newest first without a sort.
        day = DayBefore(day, gap);
    }
    return titles;
}

// Asks for the history that ends on this day, so matches can only stand at its head. It counts
// history titles, not those of DayTitles, and may give 0.
int TitlesOnDay(int market, const char* code, int day)
{
    int n = 0;
    for (const ext_info_title& t : HistoryTitles(market, code, day)) {
        const int date = t.date;
        n += date == day;
    }
    return n;
}

std::vector<ext_info_title> DayTitles(int market, const char* code, int day)
{
    // The day is part of the seed here, so each day draws its own 3 to 6 titles.
    uint32_t h = Mix(Mix(StockSeed(market, code), 0xD1u), static_cast<uint32_t>(day));
    const int count = 3 + static_cast<int>(h % 4);
    std::vector<int> times;
    for (int i = 0; i < count; ++i) {
        h = Mix(h, static_cast<uint32_t>(i + 7));
        int time = kTimes[(h >> 3) % kTimeCount];
        // Now and then a second title in the minute of the one before.
        if (i > 0 && (h >> 9) % 4 == 0) time = times.back() / 100 * 100 + 40;
        // A repeated time keeps the hour and minute of the one before and sets the seconds to 40:
        // 93512 becomes 93540.
        times.push_back(time);
    }
    // Times are drawn in random order, so they are sorted before the titles are made; the latest
    // title then gets the highest number.
    std::sort(times.begin(), times.end(), [](int a, int b) { return a > b; });
    std::vector<ext_info_title> titles;
    for (int i = 0; i < count; ++i) {
        h = Mix(h, static_cast<uint32_t>(times[i]));
        titles.push_back(
            MakeTitle(h, kInfoListDay, static_cast<int>(h % 100000) * 100 + i, day, times[i], code, count - i));
    }
    return titles;
}

std::vector<ext_ggbw_title> DiaryEntries(int market, const char* code, int lastDay)
{
    uint32_t h = Mix(StockSeed(market, code), 0x66u);
    const int count = 1 + static_cast<int>(h % 4);
    std::vector<ext_ggbw_title> entries;
    // The newest entry is 1 to 5 days before lastDay, so none falls on lastDay; each older one is
    // another 5 to 24 days back.
    int day = DayBefore(lastDay, 1 + static_cast<int>((h >> 3) % 5));
    for (int i = 0; i < count; ++i) {
        h = Mix(h, static_cast<uint32_t>(i + 3));
        ext_ggbw_title e{};
        e.id = i + 1;
        e.time = 200000;
        e.date = day;
        std::snprintf(e.title, sizeof e.title, "投资日记：%.6s 第%d篇", code ? code : "", count - i);
        entries.push_back(e);
        day = DayBefore(day, 5 + static_cast<int>((h >> 7) % 20));
    }
    // Entries are built newest first and then turned round. With three, the texts numbered 3, 2, 1
    // become 1, 2, 3, and the ids are given again so that they match the new positions.
    std::reverse(entries.begin(), entries.end());
    for (size_t i = 0; i < entries.size(); ++i) entries[i].id = static_cast<int32_t>(i + 1);
    return entries;
}

// No hash is used: column, position and lastDay decide everything. Column 7 gets ids 701 to 712
// and times 93000 to 94100, a minute apart; the second half is dated 6 to 11 days before lastDay.
std::vector<ext_info_title> ColumnTitles(int column, int lastDay)
{
    static const char* const kTags[] = {"【快讯】", "【公告】", "", "[要闻]", "【研究】", ""};
    std::vector<ext_info_title> titles;
    for (int i = 0; i < kColumnTitleCount; ++i) {
        ext_info_title t{};
        t.listKind = kInfoListHistory;
        t.id = column * 100 + i + 1;
        // The first half on the last day, the others before it.
        t.date = i < kColumnTitleCount / 2 ? lastDay : DayBefore(lastDay, i);
        t.time = 93000 + i * 100;
        std::snprintf(t.title, sizeof t.title, "%s栏目%d资讯第%d条", kTags[i % 6], column, i + 1);
        titles.push_back(t);
    }
    return titles;
}

}  // namespace infodesk
