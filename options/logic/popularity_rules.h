// The windows-free rules of the online popularity dialog (CPopularityDlg): a ranking's shares and the
// texts of its rows and labels.
#pragma once

#include <cstdint>
#include <string>

// Rankings of the dialog, in tab order, and the room of each.
constexpr int kPopularityRankings = 4;
constexpr int kPopularityRoom = 80;

// The sum of a ranking's values in 64 bits; taken as 1 when it is below 1 (an empty or all-zero ranking).
uint64_t PopularityDivisor(const uint32_t* values, int count);
// value * 100 / divisor with three decimals ("75.000").
std::string PopularityShareText(uint32_t value, uint64_t divisor);
// "就绪.统计时间:%02d:%02d:%02d" of the seconds after midnight, or "数据不够,人气统计失败." when every
// ranking is empty.
std::string PopularityStatusText(bool anyEntries, int secondsAfterMidnight);
// The user-count label: without the host name in user-station mode; an empty host name reads "无".
std::string PopularityUsersText(bool stationMode, const std::string& hostName, int online, int today);
// The column title of the value on a tab: "当前关注度" (tabs 0 and 2) or "持续关注度" (1 and 3).
const char* PopularityValueTitle(int tab);
