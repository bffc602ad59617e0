/*
 * Turns popularity counts, user numbers and the time of day into display texts; the share text
 * takes the divisor that PopularityDivisor computes over the whole list.
 */
#include "options/logic/popularity_rules.h"

#include <cstdio>

uint64_t PopularityDivisor(const uint32_t* values, int count)
{
    uint64_t sum = 0;
    for (int i = 0; values && i < count; ++i) sum += values[i];
    // At least 1, so a list that is missing, empty or all zeros does not lead to a division by
    // zero.
    return sum < 1 ? 1 : sum;
}

std::string PopularityShareText(uint32_t value, uint64_t divisor)
{
    char text[48];
    // A value of 1 with a divisor of 3 gives 33.333.
    const double share = static_cast<double>(value) * 100.0 / static_cast<double>(divisor ? divisor : 1);
    std::snprintf(text, sizeof text, "%.3f", share);
    return text;
}

std::string PopularityStatusText(bool anyEntries, int secondsAfterMidnight)
{
    if (!anyEntries) return "数据不够,人气统计失败.";
    const int s = secondsAfterMidnight < 0 ? 0 : secondsAfterMidnight;
    char text[64];
    // 3661 seconds give 01:01:01; the hour is kept to two digits.
    std::snprintf(text, sizeof text, "就绪.统计时间:%02d:%02d:%02d", s / 3600 % 100, s / 60 % 60, s % 60);
    return text;
}

std::string PopularityUsersText(bool stationMode, const std::string& hostName, int online, int today)
{
    char text[160];
    if (stationMode)
        std::snprintf(text, sizeof text, "当前在线人数:%d 今日总在线数:%d", online, today);
    else
        std::snprintf(text, sizeof text, "主站名:%s 当前在线人数:%d 今日总在线数:%d",
                      hostName.empty() ? "无" : hostName.c_str(), online, today);
    return text;
}

const char* PopularityValueTitle(int tab) { return tab % 2 == 0 ? "当前关注度" : "持续关注度"; }
