// CNewsView's sources on disk: the title lists of the configured folder and file kinds, the urgent
// notice, the search results and the host sources' caches, and the texts they name.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/file_reader.h"
#include "base/text_helpers.h"
#include "info/logic/info_rules.h"
#include "info/news_view.h"
#include "net/logic/request_id.h"

namespace info {

namespace {

constexpr const char* kNewsTitleOnly = "该报道仅为标题新闻!";

// The files (not folders) a pattern matches, in the order the system lists them.
std::vector<std::string> MatchingNewsFiles(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The search returns names without their folder, so callers put the folder back in front
    // before opening a file.
    HANDLE find = ::FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return names;
}

// The first lines of a text file (at most count).
std::vector<std::string> FirstNewsLines(const std::string& path, size_t count)
{
    std::string bytes;
    std::vector<std::string> lines;
    // An unreadable file and an empty one both give no lines; a caller that has to tell them apart
    // must test the file itself.
    if (!ReadFileText(path, &bytes)) return lines;
    for (const std::string& line : ListLines(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) {
        if (lines.size() >= count) break;
        lines.push_back(line);
    }
    return lines;
}

// A file-service line split at "|" into at most ten fields.
std::vector<std::string> HarbourFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // "a|b||c" gives "a", "b", "" and "c"; a line without a bar gives one field. What follows the
    // tenth field is dropped.
    while (fields.size() < 10) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

}  // namespace

// Starts a source afresh. A new request id is taken even for rows that send nothing, and m_source
// is set before the switch because ListLocalTitles numbers day lists by it and ShowTitle later
// classifies by it.
void CNewsView::ShowSource(int row)
{
    ClearTitles();
    m_lastRequestId = MakeRequestId(&m_requestCounter, kNewsRequestWindow);
    m_source = row;
    const int count = static_cast<int>(m_sources.size());
    switch (ClassifyNewsRow(row, m_configured, count)) {
    case NewsRow::Configured: {
        const NewsSource& source = m_sources[static_cast<size_t>(row)];
        if (source.kind == kNewsOneFile)
            ShowLocalFile(source.path);
        else
            ListLocalTitles(source);
        return;
    }
    case NewsRow::Urgent: {
        std::string bytes;
        ReadFileText(m_sources[static_cast<size_t>(row)].path, &bytes);
        const UrgentNotice notice = ReadUrgentNotice(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ShowText(UrgentNoticeText(notice, m_host.Today()));
        return;
    }
    case NewsRow::Results: ListResults(); return;
    case NewsRow::FileService:
        if (m_host.Online() && m_host.Codec())
            m_host.Codec()->RequestInfoHarbourList(NextTag(kNewsAnswerHarbourList), "infoharbor.lst", 0);
        return;
    case NewsRow::Host: {
        // Host sources follow the configured ones in m_sources and are numbered from 0: with 5
        // configured, row 7 is host source 2.
        const int k = row - m_configured;
        // A one-file source has no title list to fetch. Its own name becomes the single title,
        // added before the request so that row 0 exists, and its text is asked for at once.
        if (m_sources[static_cast<size_t>(row)].kind == kNewsOneFile) {
            m_titles.push_back({m_sources[static_cast<size_t>(row)].name, ""});
            RequestHostText(k, 0);
            return;
        }
        if (m_host.Online() && m_host.Codec())
            RequestHostTitles(k);
        else
            ListHostCache(k);
        return;
    }
    case NewsRow::None: return;
    }
}

// The second value given to AddTitle is the item that ShowTitle later joins to the source's
// folder. Folder and name are joined with no separator, so a folder path has to end with one.
void CNewsView::ListLocalTitles(const NewsSource& source)
{
    const int today = NewsDay(m_host.Today());
    // Dates are numbers in yyyymmdd form: 20240315 gives month 3 and day 15, and the day-folder
    // pattern "0315*.*".
    const int month = today / 100 % 100, day = today % 100;
    switch (source.kind) {
    case kNewsDayFolder: {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%02d%02d*.*", month, day);
        for (const std::string& name : MatchingNewsFiles(source.path + stem)) {
            const std::vector<std::string> lines = FirstNewsLines(source.path + name, 2);
            AddTitle(lines.size() > 1 ? lines[1] : std::string(), name, 0);
        }
        int date = today;
        // Looks for the latest bulletin by stepping back from today over at most 31 dates, and
        // stops at the first one found. It is skipped when the folder's own files already reach
        // kMaxLocalTitles.
        for (int tries = 0; tries < 31 && static_cast<int>(m_titles.size()) < kMaxLocalTitles; ++tries) {
            const std::string path = ExchangeBulletinPath(source.path, date);
            const std::vector<std::string> lines = FirstNewsLines(path, 1);
            // The file is opened again only to learn whether it exists: FirstNewsLines returns
            // nothing for an empty bulletin as well, and that one still ends the search, with an
            // empty title.
            std::FILE* probe = std::fopen(path.c_str(), "rb");
            if (probe) {
                std::fclose(probe);
                // The item is the last 12 characters of the path, the length of a full 8.3 name
                // such as "abcd0315.txt". std::min keeps the start from wrapping below zero on a
                // shorter path.
                AddTitle(lines.empty() ? std::string() : lines[0],
                         path.substr(path.size() - std::min<size_t>(12, path.size())), 0);
                break;
            }
            date = GetPrevWeekday(date);
        }
        return;
    }
    case kNewsExchangeFolder: {
        char stem[24];
        std::snprintf(stem, sizeof stem, "??%02d%02d%02d.*", today / 10000 % 100, month, day);
        for (const std::string& name : MatchingNewsFiles(source.path + stem)) {
            char title[128];
            std::snprintf(title, sizeof title, "%-20s 深交所%s信息", name.c_str(), ExchangeFileKind(name));
            AddTitle(title, name, 0);
        }
        std::string list;
        if (ReadFileText(source.path + "xwlist.lst", &list))
            for (const ListedTitle& title :
                 ReadNewsList(reinterpret_cast<const uint8_t*>(list.data()), list.size(), kMaxLocalTitles))
                AddTitle(title.title, title.item, 0);
        return;
    }
    case kNewsDayLists: {
        // Numbered by the source's place in the list from 1 (a configured source has no host number).
        const int n = m_source + 1;
        std::string list;
        if (ReadFileText(DayListPath(source.path, today, n), &list))
            for (const ListedTitle& title :
                 ReadDayList(reinterpret_cast<const uint8_t*>(list.data()), list.size(), kMaxLocalTitles))
                AddTitle(title.title, title.item, 0);
        return;
    }
    case kNewsTitleRow: {
        const std::string pattern = DatedPattern(source.path, today);
        const std::string folder = PatternFolder(pattern);
        for (const std::string& name : MatchingNewsFiles(pattern)) {
            // The file name stands as the title unless line titleRow exists and is not blank after
            // trimming. With titleRow 3, a two-line file yields 2 lines, not 3, and keeps its
            // name.
            std::string title = name;
            if (source.titleRow > 0) {
                const std::vector<std::string> lines =
                    FirstNewsLines(folder + name, static_cast<size_t>(source.titleRow));
                if (static_cast<int>(lines.size()) == source.titleRow) {
                    const std::string line = TrimmedText(lines.back(), " \t");
                    if (!line.empty()) title = line;
                }
            }
            AddTitle(title, name, 0);
        }
        return;
    }
    case kNewsWeekdays:
        for (const std::string& pattern : WeekdayPatterns(source.path, today))
            for (const std::string& name : MatchingNewsFiles(pattern)) AddTitle(name, name, 0);
        return;
    default: return;
    }
}

void CNewsView::ShowLocalFile(const std::string& path)
{
    std::string bytes;
    if (!ReadFileText(path, &bytes)) {
        ShowText(kNewsTitleOnly);
        return;
    }
    // A NUL inside the bytes would end the text early wherever it is taken as a C string.
    BlankNuls(bytes);
    ShowText("\r\n" + bytes);
}

// Keeps m_results and the title list in step row for row, since ShowTitle looks a chosen title up
// in m_results by its row.
void CNewsView::ListResults()
{
    m_results.clear();
    std::string bytes;
    if (!ReadFileText(m_host.UserFolder() + "NewsFind.dat", &bytes)) return;
    const FindFile file =
        ReadFindFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kNewsFindRecordBytes);
    for (FindRecord record : file.records) {
        if (static_cast<int>(m_results.size()) >= kMaxFindRecords) break;
        std::string title;
        // With 4 configured sources, a record of source 2 gets that source's name before its path;
        // one of source 4 or -1 is labelled as local cache and stored with source 0.
        if (record.source >= 0 && record.source < m_configured) {
            title = m_sources[static_cast<size_t>(record.source)].name + ": " + record.path;
        } else {
            record.source = 0;
            title = "本地缓存: " + record.path;
        }
        m_results.push_back(record);
        AddTitle(title, record.path, 1);
    }
}

void CNewsView::ListHostCache(int k)
{
    const NewsSource& source = m_sources[static_cast<size_t>(m_configured + k)];
    std::string bytes;
    // Today() / 10000 leaves the year, 2024 for 20240315, and the path counts host sources from 1
    // where k counts from 0.
    const std::string path = HostListCachePath(m_host.UserFolder(), m_host.Today() / 10000, source.path, k + 1);
    if (!ReadFileText(path, &bytes)) return;
    for (const ListedTitle& title :
         ReadHostTitleList(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), kMaxHostTitles))
        AddTitle(title.title, title.item, 1);
    if (!m_titles.empty()) m_titleList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Works on the source last given to ShowSource, so that call has to come first. A row outside the
// list changes nothing, not even the request id.
void CNewsView::ShowTitle(int row)
{
    if (row < 0 || row >= static_cast<int>(m_titles.size())) return;
    m_title = row;
    m_lastRequestId = MakeRequestId(&m_requestCounter, kNewsRequestWindow);
    const int count = static_cast<int>(m_sources.size());
    switch (ClassifyNewsRow(m_source, m_configured, count)) {
    case NewsRow::Configured: {
        const NewsSource& source = m_sources[static_cast<size_t>(m_source)];
        if (source.kind == 129 || source.kind == 131 || source.kind == 132) return;
        // The path of these two kinds is a search pattern, so only its folder may go before the
        // item; for the others the path is used as the folder itself.
        const bool pattern = source.kind == kNewsTitleRow || source.kind == kNewsWeekdays;
        const std::string item = m_titles[static_cast<size_t>(row)].item;
        // A kind-118 exchange bulletin names its whole path's last 12 characters: read it from the folder.
        ShowLocalFile((pattern ? PatternFolder(source.path) : source.path) + item);
        return;
    }
    case NewsRow::Results: {
        const FindRecord& record = m_results[static_cast<size_t>(row)];
        ShowLocalFile(record.path);
        return;
    }
    case NewsRow::FileService: {
        const int line = std::atoi(m_titles[static_cast<size_t>(row)].item.c_str());
        if (line < 0 || line >= static_cast<int>(m_harbourLines.size())) return;
        const std::string& text = m_harbourLines[static_cast<size_t>(line)];
        const std::vector<std::string> fields = HarbourFields(text);
        // Field 1 is the file to ask for: "a|b.txt|c" requests "b.txt". A line without it cannot
        // be opened.
        if (fields.size() < 2) return;
        // Texts are kept by the whole line, so a line that differs in any field misses the cache
        // and is requested again.
        const auto cached = m_harbourTexts.find(text);
        if (cached != m_harbourTexts.end()) {
            ShowText(cached->second);
            return;
        }
        if (m_host.Online() && m_host.Codec())
            m_host.Codec()->RequestInfoHarbourList(NextTag(kNewsAnswerHarbourFile), fields[1].c_str(), 0);
        return;
    }
    case NewsRow::Host: {
        const int k = m_source - m_configured;
        ShowText("");
        RequestHostText(k, row);
        return;
    }
    default: return;
    }
}

void CNewsView::ShowResult(int record)
{
    // The results row lies past the sources: with 6 of them in rows 0 to 5, it is row 7.
    const int resultsRow = static_cast<int>(m_sources.size()) + 1;
    // SetItemState sends its notification before it returns, and m_selecting is above zero during
    // it; ShowSource is then called directly.
    ++m_selecting;
    m_sourceList.SetItemState(resultsRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    --m_selecting;
    ShowSource(resultsRow);
    // Checked only after ShowSource has refilled the list. A record outside it leaves the results
    // listed with no title opened.
    if (record < 0 || record >= static_cast<int>(m_titles.size())) return;
    ++m_selecting;
    m_titleList.SetItemState(record, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_titleList.EnsureVisible(record, FALSE);
    --m_selecting;
    ShowTitle(record);
    m_text.SetFocus();
}

}  // namespace info
