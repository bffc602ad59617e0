// CNewsView's host traffic: a host source's titles in chunks of 18 (702) cached as its day's ".LST",
// a title's text length (710) and pieces (706) cached under "Ycinfo\", and the file service's list and
// files (1721).
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "base/file_reader.h"
#include "base/text_helpers.h"
#include "info/logic/info_rules.h"
#include "info/news_view.h"
#include "net/logic/request_id.h"

namespace info {

namespace {

constexpr const char* kNewsCannotSave = "不能将远程公告新闻存盘!";
// Upper limit in bytes for the file service's list, applied before it is split into lines.
constexpr size_t kHarbourTextRoom = 30000;
constexpr int kHarbourLines = 100;

}  // namespace

// Every request of the view goes through here and replaces m_lastRequestId, so sending a new one
// makes the answer to the one before stale. The tag is built as an argument, so the id is stored
// before the request is sent.
RequestTag CNewsView::NextTag(uint16_t answerType)
{
    m_lastRequestId = MakeRequestId(&m_requestCounter, kNewsRequestWindow);
    return RequestTag{m_lastRequestId, answerType, 1};
}

void CNewsView::TakeAnswer(const HostAnswer& answer)
{
    // Late answers to replaced requests end here. The handlers below rely on the codec check and
    // use Codec() without testing it again.
    if (!m_hWnd || answer.header.requestId != m_lastRequestId || !m_host.Codec()) return;
    switch (answer.header.answerType) {
    case kNewsAnswerTitles: AnswerTitles(answer); break;
    case kNewsAnswerLength: AnswerLength(answer); break;
    case kNewsAnswerPiece: AnswerPiece(answer); break;
    case kNewsAnswerHarbourList: AnswerHarbourList(answer); break;
    case kNewsAnswerHarbourFile: AnswerHarbourFile(answer); break;
    default: break;
    }
}

// The index k counts host sources from 0, after the m_configured local ones. It is kept for the
// follow-up chunks, and the caller must make sure there is a codec.
void CNewsView::RequestHostTitles(int k)
{
    m_hostSource = k;
    m_hostTitles.Start();
    m_host.Codec()->RequestBulletinList(NextTag(kNewsAnswerTitles), k, 0);
}

void CNewsView::AnswerTitles(const HostAnswer& answer)
{
    const bool more = m_hostTitles.TakeChunk(answer.body, answer.length);
    const std::vector<std::string> titles = m_hostTitles.Titles();
    // The host list accumulates, so only titles not yet shown are added: with 18 rows listed and
    // 36 received, entries 18 to 35 follow.
    for (size_t i = m_titles.size(); i < titles.size(); ++i) AddTitle(titles[i], std::string(), 1);
    if (more) {
        m_host.Codec()->RequestBulletinList(NextTag(kNewsAnswerTitles), m_hostSource, m_hostTitles.NextOffset());
        return;
    }
    // Not guarded by m_selecting, so OnTitleChanged opens the first title. This waits for the last
    // chunk, because a request sent from there would make the remaining title answers stale.
    if (!m_titles.empty()) m_titleList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The day's list replaces what an earlier fetch of the day wrote.
    const NewsSource& source = m_sources[static_cast<size_t>(m_configured + m_hostSource)];
    const int today = m_host.Today();
    const std::string folder = m_host.UserFolder() + "Ycinfo";
    CreateDirectoryA(folder.c_str(), nullptr);
    // For 20240315 the division gives the year 2024; month and day come from the source's login
    // day, and the source number counts from 1.
    const std::string path = HostListCachePath(m_host.UserFolder(), today / 10000, source.path, m_hostSource + 1);
    // "0315" gives month 3 and day 15. The path needs at least two characters, since substr throws
    // when it starts past the end.
    const int month = std::atoi(source.path.substr(0, 2).c_str()), day = std::atoi(source.path.substr(2, 2).c_str());
    const std::string list = WriteHostTitleList(month, day, m_hostSource + 1, titles);
    // Written beside the target and moved over it only when complete, so a failed write leaves the
    // earlier list intact.
    std::FILE* file = std::fopen((path + ".part").c_str(), "wb");
    if (!file) {
        m_host.ShowWarning(kNewsCannotSave);
        return;
    }
    const bool written = std::fwrite(list.data(), 1, list.size(), file) == list.size();
    std::fclose(file);
    if (!written || !MoveFileExA((path + ".part").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        m_host.ShowWarning(kNewsCannotSave);
}

void CNewsView::RequestHostText(int k, int title)
{
    // An unfinished download is given up here; its file must be closed before m_cachePath names
    // another text.
    if (m_cache) {
        std::fclose(m_cache);
        m_cache = nullptr;
    }
    m_download = CTextDownload();
    m_hostSource = k;
    m_title = title;
    const NewsSource& source = m_sources[static_cast<size_t>(m_configured + k)];
    m_cachePath = HostTextCachePath(m_host.UserFolder(), source.path, k + 1, title);
    // Online, the length is asked for even if a cached text exists, so AnswerLength can tell
    // whether the copy still fits. Offline, the cached copy is shown as it is, and without one the
    // pane is left alone.
    if (m_host.Online() && m_host.Codec()) {
        m_host.Codec()->RequestBulletinPage(NextTag(kNewsAnswerLength), k, title);
        return;
    }
    std::string bytes;
    if (ReadFileText(m_cachePath, &bytes)) {
        BlankNuls(bytes);
        ShowText("\r\n" + bytes);
    }
}

void CNewsView::AnswerLength(const HostAnswer& answer)
{
    const int32_t length = m_host.Codec()->ParseFileInfo(answer, nullptr, nullptr);
    if (!AnnouncedLengthValid(length)) return;
    std::string cached;
    // A cached text that agrees with the announced length saves the download.
    if (ReadFileText(m_cachePath, &cached) && CacheMatchesAnnounced(static_cast<int64_t>(cached.size()), length)) {
        BlankNuls(cached);
        ShowText("\r\n" + cached);
        return;
    }
    CreateDirectoryA((m_host.UserFolder() + "Ycinfo").c_str(), nullptr);
    // Pieces collect in the ".part" file, which takes the real name only after the last one. If it
    // cannot be opened, the download does not start.
    m_cache = std::fopen((m_cachePath + ".part").c_str(), "wb");
    if (!m_cache) {
        m_host.ShowWarning(kNewsCannotSave);
        return;
    }
    m_download.Start(length, kNewsPiece);
    m_host.Codec()->RequestBulletinText(NextTag(kNewsAnswerPiece), m_hostSource, m_title, 0);
}

void CNewsView::AnswerPiece(const HostAnswer& answer)
{
    if (!m_download.Active()) return;
    std::vector<uint8_t> piece(kAnswerBodyRoom + 1, 0);
    // A negative result counts as an empty piece, so the cast to size_t below cannot turn it into
    // a huge length.
    const int length = std::max(0, m_host.Codec()->GetAnswerText2(answer, piece.data(), piece.size()));
    const size_t before = m_download.Cache().size();
    const bool more = m_download.TakePiece(reinterpret_cast<const char*>(piece.data()), static_cast<size_t>(length));
    // Only what this piece added is written: if the cache grew from 1000 to 1500 bytes, the 500
    // from offset 1000 on are appended.
    if (m_cache && m_download.Cache().size() > before)
        std::fwrite(m_download.Cache().data() + before, 1, m_download.Cache().size() - before, m_cache);
    ShowText("\r\n" + m_download.Shown());
    if (more) {
        // The next piece starts at the number of bytes received so far.
        m_host.Codec()->RequestBulletinText(NextTag(kNewsAnswerPiece), m_hostSource, m_title,
                                            static_cast<int32_t>(m_download.Received()));
        return;
    }
    m_text.SetSel(0, 0);
    if (m_cache) {
        std::fclose(m_cache);
        m_cache = nullptr;
        // The file is closed first because Windows does not rename a file that is open this way.
        MoveFileExA((m_cachePath + ".part").c_str(), m_cachePath.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

void CNewsView::AnswerHarbourList(const HostAnswer& answer)
{
    std::vector<uint8_t> text(kAnswerBodyRoom + 1, 0);
    const int announced = m_host.Codec()->GetAnswerText4(answer, text.data(), text.size());
    if (announced < 1) return;
    // The announced length is not taken at face value: with 40000 announced in an answer of 1004
    // bytes, 1000 are used. An answer shorter than 4 bytes gives 0 instead of wrapping around.
    const size_t length =
        std::min({static_cast<size_t>(announced), kHarbourTextRoom, answer.length >= 4 ? answer.length - 4 : 0});
    const std::string whole(reinterpret_cast<const char*>(text.data()), length);
    m_harbourLines.clear();
    ClearTitles();
    size_t start = 0;
    // After the last line start is one past the end, which stops the loop. Blank lines do not
    // count towards the limit.
    while (start <= whole.size() && static_cast<int>(m_harbourLines.size()) < kHarbourLines) {
        size_t end = whole.find('\r', start);
        if (end == std::string::npos) end = whole.size();
        const std::string line = TrimmedText(whole.substr(start, end - start), " \t\n").substr(0, 255);
        start = end + 1;
        if (line.empty()) continue;
        m_harbourLines.push_back(line);
        const size_t bar = line.find('|');
        // A line without a bar is kept but not listed, so rows and lines can differ; the item
        // stores the line number. Lines "a|1", "x", "b|2" give rows 0 and 1 with items "0" and
        // "2".
        if (bar != std::string::npos) AddTitle(line.substr(0, bar), std::to_string(m_harbourLines.size() - 1), 1);
    }
    if (!m_titles.empty()) m_titleList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CNewsView::AnswerHarbourFile(const HostAnswer& answer)
{
    std::vector<uint8_t> text(kAnswerBodyRoom + 1, 0);
    const int announced = m_host.Codec()->GetAnswerText4(answer, text.data(), text.size());
    // An empty file is a valid answer and clears the text, unlike an empty list, which is ignored
    // above.
    if (announced < 0) return;
    const size_t length = std::min(static_cast<size_t>(announced), answer.length >= 4 ? answer.length - 4 : 0);
    std::string shown(reinterpret_cast<const char*>(text.data()), length);
    BlankNuls(shown);
    ShowText(shown);
    m_text.SetSel(0, 0);
    if (m_title >= 0 && m_title < static_cast<int>(m_titles.size())) {
        // The title's item leads back to its line. The text is stored under the whole line, not
        // its number, so it still fits after a new list has renumbered the lines.
        const int line = std::atoi(m_titles[static_cast<size_t>(m_title)].item.c_str());
        if (line >= 0 && line < static_cast<int>(m_harbourLines.size()))
            m_harbourTexts[m_harbourLines[static_cast<size_t>(line)]] = shown;
    }
}

}  // namespace info
