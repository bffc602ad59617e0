// CTxtView's host traffic: the text length (711), the pieces (707/715) into the cache, the section titles
// (714), and with the category service the categories (719) and one category's text (720).
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/file_reader.h"
#include "info/logic/info_rules.h"
#include "info/txt_view.h"
#include "net/logic/request_id.h"

namespace info {

namespace {

constexpr const char* kTxtNoTextHint = "该股票无相应的个股资料.";
constexpr const char* kTxtNoCategoryText = "尚未有相关资料!";
constexpr const char* kTxtCannotSave = "不能将个股资料存盘!";
constexpr const char* kTxtCategoryKeysHint = "提示:空格键到下一分类,退格键到上一分类,Ctrl+PageUp/PageDown到上/下股票";

// The modification time of a file as a time_t, false when it cannot be read.
bool TxtFileTime(const std::string& path, std::time_t* modified)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    ULARGE_INTEGER ticks;
    ticks.LowPart = data.ftLastWriteTime.dwLowDateTime;
    ticks.HighPart = data.ftLastWriteTime.dwHighDateTime;
    constexpr unsigned long long kEpochDifference = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
    // The subtraction below is unsigned, so a time before 1970 would wrap to a huge value instead
    // of going negative. One second after the epoch, 116444736010000000 ticks, comes out as 1.
    if (ticks.QuadPart < kEpochDifference) return false;
    *modified = static_cast<std::time_t>((ticks.QuadPart - kEpochDifference) / 10000000ULL);
    return true;
}

// The text of a fixed-size field: up to its first NUL or its end.
std::string TxtFieldText(const uint8_t* field, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

// Copies the bytes instead of casting the pointer, since a field in a byte table need not be
// aligned for an int32_t. The bytes are taken in the machine's own order.
int32_t TxtFieldInt(const uint8_t* field)
{
    int32_t value = 0;
    std::memcpy(&value, field, sizeof value);
    return value;
}

}  // namespace

std::string CTxtView::CachePath() const { return StockTextCachePath(m_host.HomeFolder(), m_code, m_market, m_mode); }

// TakeAnswer compares answers with the id stored here, so each new request makes the view ignore
// answers to the earlier ones. Requests therefore have to follow one another, not run side by
// side.
RequestTag CTxtView::NextTag(uint16_t answerType)
{
    m_lastRequestId = MakeRequestId(&m_requestCounter, kTxtRequestWindow);
    return RequestTag{m_lastRequestId, answerType, 1};
}

// Chooses one of three routes: the category list, the cached file when offline or without a codec,
// or the text length, whose answer decides between cache and download.
void CTxtView::RequestHostText()
{
    CHostCodec* codec = m_host.Codec();
    // OnButton does nothing until this is true again, so a press cannot use the tables of the
    // previous request.
    m_categoriesReceived = false;
    if (m_facts.categoryService && m_facts.titlesFlag && m_facts.online) {
        if (codec) codec->RequestInfoCategories(NextTag(kTxtAnswerCategories), m_code.c_str(), m_market, m_mode);
        return;
    }
    // A download cut short here leaves just its ".part" file behind; the finished cache keeps its
    // name and content.
    if (m_cache) {
        std::fclose(m_cache);
        m_cache = nullptr;
    }
    m_download = CTextDownload();
    if (!m_facts.online || !codec) {
        ShowCachedText();
        return;
    }
    codec->RequestStockInfoIndex(NextTag(kTxtAnswerLength), m_code.c_str(), m_market);
}

// A file that cannot be read leaves the text on display as it is. A longer text is cut to one byte
// less than kInfoTextBufferBytes.
void CTxtView::ShowCachedText()
{
    std::string bytes;
    if (!ReadFileText(CachePath(), &bytes)) return;
    BlankNuls(bytes);
    if (bytes.size() >= static_cast<size_t>(kInfoTextBufferBytes)) bytes.resize(kInfoTextBufferBytes - 1);
    ShowText(bytes);
}

void CTxtView::TakeAnswer(const HostAnswer& answer)
{
    // The handlers below call m_host.Codec() without testing it, so this check has to come before
    // the dispatch.
    if (!m_hWnd || answer.header.requestId != m_lastRequestId || !m_host.Codec()) return;
    switch (answer.header.answerType) {
    case kTxtAnswerLength: AnswerLength(answer); break;
    case kTxtAnswerPiece: AnswerPiece(answer); break;
    case kTxtAnswerTitles: AnswerTitles(answer); break;
    case kTxtAnswerCategories: AnswerCategories(answer); break;
    case kTxtAnswerCategoryText: AnswerCategoryText(answer); break;
    default: break;
    }
}

// Compares the announced length with the cached file. A match shows the cache and asks for the
// titles, or downloads again if the file is stale; a mismatch or unreadable file goes straight to
// the download.
void CTxtView::AnswerLength(const HostAnswer& answer)
{
    const int32_t announced = m_host.Codec()->ParseFileInfo(answer, nullptr, nullptr);
    if (!AnnouncedLengthValid(announced)) {
        ShowText(kTxtNoTextHint);
        return;
    }
    const std::string path = CachePath();
    std::string cached;
    // Has to precede FetchText, which takes the length back from m_download.Announced().
    m_download.Start(announced, m_facts.bigPieces ? kInfoBigPiece : kInfoSmallPiece);
    if (ReadFileText(path, &cached) && CacheMatchesAnnounced(static_cast<int64_t>(cached.size()), announced)) {
        ShowCachedText();
        std::time_t modified = 0;
        // The cached text is already on display while a stale one is fetched anew. A file whose
        // time cannot be read counts as fresh.
        if (TxtFileTime(path, &modified) && CachedTextIsStale(std::time(nullptr), modified)) {
            FetchText();
            return;
        }
        RequestTitles();
        return;
    }
    FetchText();
}

// Expects m_download to know the announced length and the codec to exist. It asks for the piece at
// offset 0; AnswerPiece asks for the rest one by one.
void CTxtView::FetchText()
{
    const std::string home = m_host.HomeFolder();
    // The result is not needed: the call also fails when the folder already exists.
    CreateDirectoryA((home + (m_market != 0 ? "RemoteSH" : "RemoteSZ")).c_str(), nullptr);
    // The pieces go to a file beside the cache, which replaces it once the text is complete: a text cut
    // off half-way never passes for the whole one.
    const std::string path = CachePath();
    m_cache = path.empty() ? nullptr : std::fopen((path + ".part").c_str(), "wb");
    if (!m_cache) {
        m_host.ShowWarning(kTxtCannotSave);
        return;
    }
    m_download.Start(m_download.Announced(), m_facts.bigPieces ? kInfoBigPiece : kInfoSmallPiece);
    const int page = m_facts.bigPieces ? kInfoBigPiece : kInfoSmallPiece;
    m_host.Codec()->RequestStockInfoText(NextTag(kTxtAnswerPiece), m_code.c_str(), 0, page, m_facts.bigPieces);
}

// Called once the text is complete or taken from the cache. Sent earlier, this request would
// replace m_lastRequestId and the remaining pieces would be dropped.
void CTxtView::RequestTitles()
{
    if (m_facts.titlesFlag && m_host.Codec())
        m_host.Codec()->RequestStockInfoTitles(NextTag(kTxtAnswerTitles), m_code.c_str(), m_market);
}

// Adds one piece, shows what has come so far, then either requests the next piece or finishes the
// file.
void CTxtView::AnswerPiece(const HostAnswer& answer)
{
    if (!m_download.Active()) return;
    std::vector<uint8_t> piece(kAnswerBodyRoom + 1, 0);
    int length = m_host.Codec()->GetAnswerText2(answer, piece.data(), piece.size());
    // A negative result must become 0 before the cast to size_t, where -1 would turn into an
    // enormous length.
    length = std::max(0, length);
    // What TakePiece accepted is measured by the growth of Cache(), not by the piece's length. If
    // it grows from 8000 to 12000 bytes, the 4000 bytes from offset 8000 go to the file.
    const size_t cachedBefore = m_download.Cache().size();
    const bool more = m_download.TakePiece(reinterpret_cast<const char*>(piece.data()), static_cast<size_t>(length));
    if (m_cache && m_download.Cache().size() > cachedBefore)
        std::fwrite(m_download.Cache().data() + cachedBefore, 1, m_download.Cache().size() - cachedBefore, m_cache);
    ShowText(m_download.Shown());
    if (more) {
        const int page = m_facts.bigPieces ? kInfoBigPiece : kInfoSmallPiece;
        m_host.Codec()->RequestStockInfoText(NextTag(kTxtAnswerPiece), m_code.c_str(),
                                             static_cast<int32_t>(m_download.Received()), page, m_facts.bigPieces);
        return;
    }
    m_text.SetSel(0, 0);
    if (m_cache) {
        // Closing writes out the buffered bytes and releases the file, which Windows would
        // otherwise refuse to rename.
        std::fclose(m_cache);
        m_cache = nullptr;
        const std::string path = CachePath();
        // The legacy file goes only after the new one is in place, so a failed move does not cost
        // the user the old copy.
        if (MoveFileExA((path + ".part").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
            DeleteFileA(LegacyStockTextCachePath(m_host.HomeFolder(), m_code, m_market).c_str());
    }
    RequestTitles();
}

void CTxtView::AnswerTitles(const HostAnswer& answer)
{
    m_host.Codec()->ParseStockInfoTitles(answer);
    m_categoriesReceived = true;
    Relayout();
    Invalidate();
}

void CTxtView::AnswerCategories(const HostAnswer& answer)
{
    m_host.Codec()->ParseInfoCategories(answer);
    // The count comes from the host's answer; the clamp keeps it within the number of buttons.
    InfoCategoryCount = std::clamp(InfoCategoryCount, 0, kInfoButtonCount);
    m_categoriesReceived = true;
    Relayout();
    Invalidate();
    // Posted, not called, so the selection runs after this handler has returned. OnButton
    // subtracts the same base id and falls back to the first entry if m_category is beyond the new
    // count.
    if (InfoCategoryCount > 0) PostMessage(WM_COMMAND, kTxtFirstButtonId + static_cast<UINT>(m_category), 0);
}

void CTxtView::AnswerCategoryText(const HostAnswer& answer)
{
    std::vector<char> text(CHostCodec::kMaxInfoText + 1, 0);
    const int length = m_host.Codec()->ParseInfoText(answer, text.data(), text.size());
    if (length <= 0) {
        ShowText(kTxtNoCategoryText);
        return;
    }
    std::string shown(text.data(), static_cast<size_t>(length));
    BlankNuls(shown);
    const std::string note1 = m_host.Note(1), note2 = m_host.Note(2);
    // The second note appears only together with the first, below the same rule.
    if (!note1.empty()) {
        shown += "\r\n";
        for (int i = 0; i < 37; ++i) shown += "─";
        shown += "\r\n" + note1;
        if (!note2.empty()) shown += "\r\n" + note2;
    }
    shown += "\r\n\r\n";
    shown += kTxtCategoryKeysHint;
    ShowText(shown);
}

// Serves both modes: with categories a button requests that category's text, otherwise it scrolls
// the loaded text to a title.
void CTxtView::OnButton(UINT id)
{
    const bool categories = m_facts.categoryService && m_facts.titlesFlag;
    const int count = categories ? InfoCategoryCount : InfoTitleCount;
    if (!m_categoriesReceived || count <= 0) return;
    int k = static_cast<int>(id) - static_cast<int>(kTxtFirstButtonId);
    // An id out of range selects the first entry: with 5 entries, the first id plus 4 gives 4,
    // plus 7 gives 0.
    if (k < 0 || k >= std::min(count, kInfoButtonCount)) k = 0;
    m_category = k;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].m_hWnd) m_buttons[i].SetChecked(static_cast<int>(i) == k);
    if (categories) {
        // In an entry the key takes up to 78 bytes from offset 64, ending at 142; the two integers
        // follow at 144 and 148.
        const uint8_t* entry = InfoCategoryTable[k].bytes;
        const std::string key = TxtFieldText(entry + 64, 78);
        if (CHostCodec* codec = m_host.Codec())
            codec->RequestInfoSearch(NextTag(kTxtAnswerCategoryText), m_code.c_str(), m_market, k, key.c_str(),
                                     TxtFieldInt(entry + 144), TxtFieldInt(entry + 148), m_mode);
    } else {
        const int32_t offset = TxtFieldInt(InfoTitleTable[k].bytes + 16);
        if (offset >= 0) {
            const long line = m_text.LineFromChar(offset);
            m_text.LineScroll(static_cast<int>(line) - m_text.GetFirstVisibleLine());
        }
    }
    m_text.SetFocus();
}

}  // namespace info
