// The information views' files as bytes from disk: the title lists, the urgent notice, the search result
// files and the recent searches. Every reader keeps to the bytes it is given and to the views' room.
// Input: [mode] then the file's bytes, by mode
//   0: a host title-list cache;  1: a kind-124 day list;  2: "xwlist.lst";  3: "urgent.dat";
//   4: "TxtFind.dat";  5: "NewsFind.dat";  6: "recentsearch.dat";  7: a text searched for keywords.
#include <cstdint>
#include <string>
#include <vector>

#include "info/logic/info_files.h"
#include "info/logic/info_rules.h"

namespace {

void CheckTitles(const std::vector<info::ListedTitle>& titles, size_t room, size_t length)
{
    if (titles.size() > room) __builtin_trap();
    for (const info::ListedTitle& title : titles)
        if (title.title.size() > length || title.item.size() > length) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // In a block of the file's own length, so a read past it is seen.
    const std::vector<uint8_t> file(data + 1, data + size);
    const uint8_t* bytes = file.empty() ? nullptr : file.data();
    const size_t length = file.size();
    switch (data[0] % 8) {
    case 0:
        CheckTitles(info::ReadHostTitleList(bytes, length, info::kMaxHostTitles), info::kMaxHostTitles, length);
        break;
    case 1: CheckTitles(info::ReadDayList(bytes, length, info::kMaxLocalTitles), info::kMaxLocalTitles, length); break;
    case 2: CheckTitles(info::ReadNewsList(bytes, length, info::kMaxLocalTitles), info::kMaxLocalTitles, length); break;
    case 3: {
        const info::UrgentNotice notice = info::ReadUrgentNotice(bytes, length);
        if (info::UrgentNoticeText(notice, 20261211).size() > info::kUrgentRecordBytes + 32) __builtin_trap();
        break;
    }
    case 4:
    case 5: {
        const size_t record = data[0] % 8 == 4 ? info::kTxtFindRecordBytes : info::kNewsFindRecordBytes;
        const info::FindFile found = info::ReadFindFile(bytes, length, record);
        if (found.records.size() > static_cast<size_t>(info::kMaxFindRecords) ||
            found.searchText.size() > info::kFindHeaderBytes)
            __builtin_trap();
        for (const info::FindRecord& one : found.records)
            if (one.path.size() > info::kFindPathBytes || one.source < -128 || one.source > 127) __builtin_trap();
        break;
    }
    case 6: {
        const std::vector<std::string> searches = info::ReadRecentSearches(bytes, length);
        if (searches.size() > static_cast<size_t>(info::kMaxRecentSearches)) __builtin_trap();
        break;
    }
    case 7: {
        const std::string text(file.begin(), file.end());
        const size_t half = text.size() / 2;
        const info::KeywordHits hits =
            info::FindKeywords(text, info::SplitKeywords(text.substr(0, std::min<size_t>(half, 40))));
        for (const auto& range : hits.ranges)
            if (range.first + range.second > text.size()) __builtin_trap();
        break;
    }
    }
    return 0;
}
