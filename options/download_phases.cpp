// The download dialog's chain: one request per stock, its answer stored, then the next request; the
// phases in their order, the day windows, the composite index last once per window, today's bars from
// the live quotes and the information texts.
#include "options/download_dlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/bar_files.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/prices.h"
#include "core/stock_class.h"
#include "info/logic/info_rules.h"
#include "net/logic/host_codec.h"
#include "net/window_ids.h"
#include "res/options_tools_res.h"

namespace {

// Passed to RequestBarHistory as the period in the extended day pass, where the other passes use
// PERIOD_DAY or PERIOD_MIN5.
constexpr int kDlExtendedDayPeriod = 20;
// The status and progress bar of a running step are drawn again at most this often.
constexpr uint64_t kDlProgressRefreshMs = 100;
// The text of one information category, as the dialog holds it.
constexpr size_t kDlCategoryTextRoom = 32968;

// The Shanghai composite index: "999999" in the stock table ("000001" where a table names it so).
bool IsCompositeIndex(const STOCKRECORD* s)
{
    // Seven characters are compared so that the terminating zero counts as well: a longer code
    // that merely begins with these six digits does not match. A null stock gives false, so
    // results of StockAt can be passed in unchecked.
    return s && s->market == 1 && (std::strncmp(s->code, "999999", 7) == 0 || std::strncmp(s->code, "000001", 7) == 0);
}

// The length is bounded by the field itself, so a code that fills its array without a terminating
// zero is still read correctly.
std::string StockCode(const STOCKRECORD& s) { return std::string(s.code, strnlen(s.code, sizeof s.code)); }

}  // namespace

// Each call replaces m_lastId, and TakeAnswer accepts that id alone. Taking a tag therefore makes
// the answer of any earlier request void; call it only when a request really goes out.
RequestTag CDownloadDlg::Tag(uint16_t answerType)
{
    m_lastId = MakeRequestId(&m_requestSeq, WID_DOWNLOAD_DIALOG);
    return RequestTag{m_lastId, answerType, 1};
}

// The request is kept as a closure so that OnTimer can repeat it with a fresh tag. It must capture
// by value whatever it needs: by the time of a repeat the locals of the sender are gone, and
// RequestDayQuotes has already moved m_run.position past its batch.
void CDownloadDlg::Ask(uint16_t answerType, std::function<void(const RequestTag&)> send)
{
    m_asked = std::move(send);
    m_askedType = answerType;
    m_askedAgain = false;
    m_asked(Tag(answerType));
    SetTimer(kAnswerDeadlineTimer, answerDeadlineMs, nullptr);
}

// The answer did not come in time: the request goes once more under a new id (a late answer of the first
// is then ignored); a second miss ends the download, which else would wait until Cancel.
void CDownloadDlg::OnTimer(UINT_PTR id)
{
    if (id == kConvertTimer) {
        // A window timer keeps firing until it is killed, so a run that was stopped between two
        // slices ends its conversion timer here.
        if (m_run.running)
            ConvertSlice();
        else
            KillTimer(kConvertTimer);
        return;
    }
    if (id != kAnswerDeadlineTimer) return;
    KillTimer(kAnswerDeadlineTimer);
    // KillTimer does not remove a WM_TIMER already in the queue, so a tick can still arrive after
    // the answer. TakeAnswer empties m_asked for this case, and nothing is repeated.
    if (!m_run.running || !m_asked) return;
    // With the default deadline of 30,000 ms a request that is never answered goes out again after
    // about 30 seconds and fails the run after about 60.
    if (m_askedAgain) {
        Stop(DL_FAILED, kDownloadNoAnswer);
        return;
    }
    m_askedAgain = true;
    m_asked(Tag(m_askedType));
    SetTimer(kAnswerDeadlineTimer, answerDeadlineMs, nullptr);
}

STOCKRECORD* CDownloadDlg::StockAt(int list, int position) const
{
    const std::vector<int>& stocks = m_lists[list];
    // Null stands for a place outside the list as well as for an index without a record; the
    // request methods pass over such places instead of asking for them.
    if (position < 0 || position >= static_cast<int>(stocks.size())) return nullptr;
    return m_session.StockData().GetStockByIndex(stocks[static_cast<size_t>(position)]);
}

int CDownloadDlg::IndexStock() const
{
    // Searches the whole stock table, not the picked lists, so the index can be fetched without
    // being listed. NO_STOCK becomes -1, which lets callers test for >= 0.
    CStockDataMgr& table = m_session.StockData();
    uint16_t index = table.GetStockIndex("999999", 1);
    if (index == NO_STOCK) index = table.GetStockIndex("000001", 1);
    return index == NO_STOCK ? -1 : index;
}

const std::vector<int>& CDownloadDlg::PhaseList() const
{
    // Day quotes, day bars and extended day bars share list 0 through the default case.
    switch (m_phase) {
    case PHASE_FIVE_MINUTE: return m_lists[1];
    case PHASE_INTRADAY: return m_lists[2];
    case PHASE_INFO: return m_lists[3];
    default: return m_lists[0];
    }
}

void CDownloadDlg::ShowProgress(const char* format)
{
    const int count = static_cast<int>(PhaseList().size());
    const DateWindow window = m_phase == PHASE_FIVE_MINUTE ? m_run.fiveWindow : m_run.dayWindow;
    // A new phase, step or window and the list's last entry show at once; in between the status and the
    // bar are drawn again at most every kDlProgressRefreshMs (drawing them took longer than storing an
    // answer's bars).
    const uint64_t now = ::GetTickCount64();
    const bool sameStage = m_shownFormat && std::strcmp(format, m_shownFormat) == 0 &&
                           window.from == m_shownWindow.from && window.to == m_shownWindow.to;
    // Example: at position 5 of 3000, 40 ms after the last drawing and with step and window
    // unchanged, nothing is drawn. At position 2999 the first test fails and the last entry shows
    // at once.
    if (sameStage && m_run.position + 1 < count && now - m_shownAt < kDlProgressRefreshMs) return;
    // Only the pointer is kept, so the format has to outlive the run; the callers pass string
    // literals.
    m_shownFormat = format;
    m_shownWindow = window;
    m_shownAt = now;
    char text[160];
    // The format must fit the phase: four %ld values for the bar phases, two %d values for the
    // others. The day quotes text has no placeholders, and the surplus arguments are ignored.
    if (m_phase == PHASE_DAY_BARS || m_phase == PHASE_EXT_DAY_BARS || m_phase == PHASE_FIVE_MINUTE)
        std::snprintf(text, sizeof text, format, static_cast<long>(window.from), static_cast<long>(window.to),
                      static_cast<long>(m_run.position), static_cast<long>(count));
    else
        std::snprintf(text, sizeof text, format, m_run.position, count);
    SetStatus(text);
    m_progress.SetRange32(0, std::max(count, 1));
    m_progress.SetPos(m_run.position);
}

// Common entry of the phases: it clears the place and index state left by the previous one, then
// sends the first request. A phase with nothing to ask for calls NextPhase from within its request
// method, so several phases can be entered in one call, down to Finish.
void CDownloadDlg::BeginPhase(DownloadPhase phase)
{
    m_phase = phase;
    m_run.position = 0;
    m_run.indexPending = false;
    m_run.indexSkipped = false;
    // Forgetting the last format makes the first ShowProgress of the phase draw without waiting
    // for the refresh interval.
    m_shownFormat = nullptr;
    switch (phase) {
    case PHASE_END: return Finish();
    case PHASE_DAY_QUOTES: return RequestDayQuotes();
    case PHASE_DAY_BARS:
        TheDownloadFlags().dayBarsFetched = true;
        m_run.dayPassRan = true;
        m_run.dayWindow = FirstDayWindow(m_dayRange.from, m_dayRange.to);
        // For such a window no bar request is sent at all; the bars come from the quotes in the
        // stock table.
        if (IsTodayOnlyWindow(m_run.dayWindow, m_session.State().todayDate)) return ConvertToday();
        return RequestBarsAt();
    case PHASE_EXT_DAY_BARS:
        // A window set by this run's day-bar pass is kept as that pass left it; only a run without
        // that pass works out its first window here.
        if (!m_run.dayPassRan) m_run.dayWindow = FirstDayWindow(m_dayRange.from, m_dayRange.to);
        return RequestBarsAt();
    case PHASE_FIVE_MINUTE:
        // The five-minute tab with its own controls and list: the strip alone would show the tab the user
        // left (the information tick, say) beneath "5分钟数据".
        ShowTab(1);
        EnableForRun(true);
        return RequestBarsAt();
    case PHASE_INTRADAY: return RequestTrend();
    case PHASE_INFO:
        m_infoSearching = true;
        m_categoryIndex = 0;
        m_categoryCount = 0;
        return RequestInfo();
    }
}

void CDownloadDlg::NextPhase() { BeginPhase(NextDownloadPhase(m_run.choice, m_phase)); }

// Drives the chain: an accepted answer stops the deadline, is stored by its type, and leads to the
// next request or phase. The stock is taken from the dialog's own position, not from the answer,
// so the position must not move between a bar, trend or information request and its answer.
void CDownloadDlg::TakeAnswer(const HostAnswer& answer)
{
    // Copies: the header is packed.
    const uint16_t requestId = answer.header.requestId;
    const uint16_t type = answer.header.answerType;
    if (!m_run.running || answer.kind != kQuoteHost || requestId != m_lastId) return;
    KillTimer(kAnswerDeadlineTimer);
    // Must come before the handlers below: they call Ask, which stores the next request here, and
    // clearing it afterwards would leave that one without its repeat.
    m_asked = nullptr;
    if (!m_host.DownloadRunning()) {
        Stop(DL_CANCELLED, "下载被取消.");
        return;
    }
    switch (type) {
    case kDlDayQuotesAnswer:
        if (m_phase != PHASE_DAY_QUOTES) return;
        m_codec.ParseDayQuotes(answer, nullptr, 0);
        // RequestDayQuotes has already moved the position past the batch just answered, so it is
        // compared with the list size without a further step.
        if (m_run.position < static_cast<int>(m_lists[0].size())) return RequestDayQuotes();
        return NextPhase();
    case kDlDayBarsAnswer:
    case kDlExtDayBarsAnswer:
    case kDlFiveMinuteAnswer: {
        const int list = m_phase == PHASE_FIVE_MINUTE ? 1 : 0;
        // Must choose the stock exactly as RequestBarsAt did, or the bars would be saved under
        // another stock. The position is advanced afterwards, in AfterBarAnswer.
        STOCKRECORD* stock =
            m_run.indexPending ? m_session.StockData().GetStockByIndex(IndexStock()) : StockAt(list, m_run.position);
        // A false result ends the whole run instead of passing over this one stock.
        if (!m_codec.SaveBarHistory(answer, stock, &m_run.barErrors)) {
            Stop(DL_FAILED, "下载失败.");
            return;
        }
        return AfterBarAnswer();
    }
    case kDlMinuteTrendAnswer: {
        if (STOCKRECORD* stock = StockAt(2, m_run.position)) {
            // Points and quote live only for this block; whatever is to outlast the answer has to
            // be kept by the codec call itself.
            std::vector<MinutePoint> points(CHostCodec::kSessionMinutes);
            QUOTERECORD quote{};
            m_codec.ParseMinuteTrend(answer, stock, points.data(), CHostCodec::kSessionMinutes, &quote);
        }
        ++m_run.position;
        return RequestTrend();
    }
    case kDlInfoSizeAnswer:
    case kDlInfoTextAnswer:
    case kDlInfoCategoriesAnswer:
    case kDlCategoryTextAnswer: return OnInfoAnswer(answer, type);
    default: return;
    }
}

// Packs as many stocks into one request as kMaxDayQuoteKeys allows, moving the position over each
// one taken or passed over. Example: if all stocks have records and the list is two longer than
// that limit, the first request is full and the second carries two keys.
void CDownloadDlg::RequestDayQuotes()
{
    ShowProgress("正在下载当天行情数据..");
    QuoteKey keys[CHostCodec::kMaxDayQuoteKeys] = {};
    int count = 0;
    const int size = static_cast<int>(m_lists[0].size());
    while (m_run.position < size && count < CHostCodec::kMaxDayQuoteKeys) {
        if (const STOCKRECORD* s = StockAt(0, m_run.position)) {
            keys[count].market = static_cast<uint8_t>(s->market);
            // Exactly six characters are copied without a terminator; the rest of the key stays
            // zero from the initialisation above.
            std::memcpy(keys[count].code, s->code, 6);
            ++count;
        }
        ++m_run.position;
    }
    // Reached for an empty list or when the remaining stocks have no record. An empty request is
    // not sent; the chain goes on directly.
    if (count == 0) return NextPhase();
    // The closure needs its own copy, because keys is a local array and the repeat is sent long
    // after this method has returned.
    std::vector<QuoteKey> batch(keys, keys + count);
    Ask(kDlDayQuotesAnswer, [this, batch](const RequestTag& tag) {
        m_codec.RequestDayQuotes(tag, batch.data(), static_cast<int>(batch.size()));
    });
}

// Asks for the bars of one stock in the current window: the one at the position or, while
// indexPending is set, the composite index. AfterBarAnswer decides what follows, and also takes
// over when no stock is left to ask for.
void CDownloadDlg::RequestBarsAt()
{
    const int list = m_phase == PHASE_FIVE_MINUTE ? 1 : 0;
    const int size = static_cast<int>(m_lists[list].size());
    // Stocks without a record are passed over; an index that leads the list waits for its end as well.
    while (!m_run.indexPending && m_run.position < size && !StockAt(list, m_run.position)) ++m_run.position;
    // Example: for the list {index, A, B} the position moves to 1, A and B are fetched, and
    // indexSkipped brings the index after them. A list holding nothing but the index fails size >
    // 1 and is fetched in place. The repeated call cannot come back here, since the position is no
    // longer 0.
    if (!m_run.indexPending && m_run.position == 0 && m_phase != PHASE_EXT_DAY_BARS && size > 1 &&
        IsCompositeIndex(StockAt(list, 0))) {
        m_run.position = 1;
        m_run.indexSkipped = true;
        return RequestBarsAt();
    }
    // With the position at the end AfterBarAnswer skips its step to the next stock and goes
    // straight to the index and the next window.
    if (!m_run.indexPending && m_run.position >= size) return AfterBarAnswer();
    STOCKRECORD* stock =
        m_run.indexPending ? m_session.StockData().GetStockByIndex(IndexStock()) : StockAt(list, m_run.position);
    const char* format = m_phase == PHASE_DAY_BARS       ? "正在下载日线数据..[%ld-%ld] %ld/%ld"
                         : m_phase == PHASE_EXT_DAY_BARS ? "正在下载扩展日线数据..[%ld-%ld] %ld/%ld"
                                                         : "正在下载5分钟数据..[%ld-%ld] %ld/%ld";
    ShowProgress(format);
    const DateWindow window = m_phase == PHASE_FIVE_MINUTE ? m_run.fiveWindow : m_run.dayWindow;
    // Period, answer type, window and list are all derived from the phase; a new bar phase has to
    // be added to each of these choices.
    const int period = m_phase == PHASE_FIVE_MINUTE    ? PERIOD_MIN5
                       : m_phase == PHASE_EXT_DAY_BARS ? kDlExtendedDayPeriod
                                                       : PERIOD_DAY;
    const uint16_t type = m_phase == PHASE_FIVE_MINUTE    ? kDlFiveMinuteAnswer
                          : m_phase == PHASE_EXT_DAY_BARS ? kDlExtDayBarsAnswer
                                                          : kDlDayBarsAnswer;
    // Stock and window are captured as they are now, so a repeat asks for the same bars even if
    // the run state has changed.
    Ask(type, [this, stock, window, period](const RequestTag& tag) {
        m_codec.RequestBarHistory(tag, stock, window.from, window.to, period);
    });
}

// Walks the whole list for one window before moving to the next: stocks A and B over two windows
// give A1, B1, A2, B2, with the index after B in each window where it is due.
void CDownloadDlg::AfterBarAnswer()
{
    const int list = m_phase == PHASE_FIVE_MINUTE ? 1 : 0;
    const int size = static_cast<int>(m_lists[list].size());
    // Day and five-minute bars fetch the composite index last in each window (extended day bars keep the
    // list's order).
    const bool indexLastPhase = m_phase != PHASE_EXT_DAY_BARS;
    // Remembers that the answer just stored was the index itself, so that the end of the window
    // does not ask for it a second time.
    bool indexJustFetched = false;
    if (m_run.indexPending) {
        // The position is already at the end of the list here, so clearing the flag leads on to
        // the end of the window.
        m_run.indexPending = false;
        indexJustFetched = true;
    } else if (m_run.position < size) {
        indexJustFetched = IsCompositeIndex(StockAt(list, m_run.position));
        ++m_run.position;
        // The composite index waits for the end of the list, unless it is the list's last stock.
        if (indexLastPhase && m_run.position < size - 1 && IsCompositeIndex(StockAt(list, m_run.position))) {
            ++m_run.position;
            m_run.indexSkipped = true;
        }
        if (m_run.position < size) return RequestBarsAt();
    }
    // With "all stocks" the index comes at the end of every window; a picked list's index that waited
    // comes there too.
    const bool indexLast =
        indexLastPhase && (::IsDlgButtonChecked(m_hWnd, IDC_DL_ALL_STOCKS) == BST_CHECKED || m_run.indexSkipped);
    // Without a composite index in the stock table the window closes without one.
    if (indexLast && !indexJustFetched && IndexStock() >= 0) {
        m_run.indexPending = true;
        return RequestBarsAt();
    }
    // Cleared for each window, since the next walk through the list passes over the index anew.
    m_run.indexSkipped = false;
    const bool moreWindows = m_phase == PHASE_DAY_BARS || (m_phase == PHASE_EXT_DAY_BARS && m_run.choice.day);
    // NextDayWindow moves the window forward in place and its result says whether there is one
    // more to fetch. Five-minute bars have a single window and skip this test.
    if (moreWindows && NextDayWindow(m_run.dayWindow, m_dayRange.to)) {
        m_run.position = 0;
        return RequestBarsAt();
    }
    NextPhase();
}

// Today's bars are written from the quotes a slice at a time (convertSliceMs), the rest on the conversion
// timer: between slices the dialog answers, Cancel among its messages. A bar that cannot be written ends
// the conversion; the download goes on.
void CDownloadDlg::ConvertToday()
{
    // Shares m_run.position with the request phases: it is the only record of how far the
    // conversion has come between slices.
    SetStatus("正在转档盘后数据...");
    TheDownloadFlags().converting = true;
    m_progress.SetRange32(0, std::max(static_cast<int>(m_lists[0].size()), 1));
    m_run.position = 0;
    ConvertSlice();
}

// Runs first from ConvertToday and then from the conversion timer until list 0 is through,
// continuing at m_run.position each time.
void CDownloadDlg::ConvertSlice()
{
    const int size = static_cast<int>(m_lists[0].size());
    const uint64_t sliceEnd = ::GetTickCount64() + convertSliceMs;
    for (; m_run.position < size; ++m_run.position) {
        // False means the user chose not to go on after a file could not be opened; the loop is
        // left and the conversion closes as if the list were done.
        if (STOCKRECORD* stock = StockAt(0, m_run.position))
            if (!WriteTodayBar(*stock)) break;
        m_progress.SetPos(m_run.position);
        // The time is checked after a bar, so a slice makes progress even with convertSliceMs at
        // 0. The last entry does not yield, which lets the closing steps below run in the same
        // call.
        if (m_run.position + 1 < size && ::GetTickCount64() >= sliceEnd) {
            // The return bypasses the loop's own increment; without this step the next slice would
            // write the same bar again.
            ++m_run.position;
            // WM_TIMER is delivered only when no other message is waiting, so input and painting
            // come before the next slice.
            SetTimer(kConvertTimer, 0, nullptr);
            return;
        }
    }
    // The timer would otherwise go on firing and start the conversion again in the middle of the
    // next phase.
    KillTimer(kConvertTimer);
    TheDownloadFlags().converting = false;
    m_run.position = 0;
    // Extended day and five-minute bars are not fetched after a conversion.
    BeginPhase(NextDownloadPhase(m_run.choice, PHASE_FIVE_MINUTE));
}

// The result tells whether to continue, not whether a bar was written: a stock without a quote or
// without a bar for today also gives true. Only a refusal in the message box gives false.
bool CDownloadDlg::WriteTodayBar(const STOCKRECORD& stock)
{
    QUOTERECORD quote{};
    if (!m_session.StockData().GetStockQuote(const_cast<STOCKRECORD*>(&stock), &quote)) return true;
    TodayBarStock facts;
    facts.market = stock.market;
    facts.code = StockCode(stock);
    facts.priceDecimals = GetPriceDecimals(&stock);
    facts.stockType = GetStockType(stock.market, stock.code);
    facts.isIndex = IsIndexStock(&stock) != 0;
    facts.isNonBond = IsNonBondStock(stock.market, stock.code) != 0;
    facts.lotSize = stock.unit;
    facts.inEtfTable = IsEtfStock(&stock) != 0;
    const int today = m_session.State().todayDate;
    DayFileBar bar{};
    if (!BuildTodayBar(facts, quote, today, &bar)) return true;
    const std::string path = GetDayBarPath(&stock);
    // An empty path is treated like a failed open and leads to the same question. Other programs
    // may read the file meanwhile but not write to it.
    HANDLE file = path.empty() ? INVALID_HANDLE_VALUE
                               : ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ShowMessageBox(m_hWnd, "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!\n是否继续?",
                              MBX_OKCANCEL | MBX_EXCLAMATION) == IDOK;
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    int32_t lastDate = 0;
    // Records are 32 bytes long; a shorter file holds no whole one, and lastDate stays 0.
    if (size.QuadPart >= 32) {
        LARGE_INTEGER at;
        // Rounds down to whole records and steps back one: a file of 100 bytes has three, ending
        // at 96, so the last one starts at 64. Its first four bytes are the date.
        at.QuadPart = size.QuadPart / 32 * 32 - 32;
        DWORD read = 0;
        ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
        if (!::ReadFile(file, &lastDate, sizeof lastDate, &read, nullptr) || read != sizeof lastDate) lastDate = 0;
    }
    LARGE_INTEGER offset;
    // The file is cut right behind the new bar further down, so records beyond this offset plus
    // one bar are lost; a change to the offset rule must take that into account.
    offset.QuadPart = TodayBarOffset(size.QuadPart, lastDate, today);
    ::SetFilePointerEx(file, offset, nullptr, FILE_BEGIN);
    DWORD written = 0;
    ::WriteFile(file, &bar, sizeof bar, &written, nullptr);
    // Whatever lay behind the new bar (a partial record) is cut.
    ::SetEndOfFile(file);
    ::CloseHandle(file);
    return true;
}

// The trend counterpart of RequestBarsAt: one stock of list 2 per request, with the position moved
// on by TakeAnswer. An empty list ends the phase at once.
void CDownloadDlg::RequestTrend()
{
    const int size = static_cast<int>(m_lists[2].size());
    while (m_run.position < size && !StockAt(2, m_run.position)) ++m_run.position;
    if (m_run.position >= size) return NextPhase();
    ShowProgress("正在下载分时图数据.. %d/%d");
    STOCKRECORD* stock = StockAt(2, m_run.position);
    Ask(kDlMinuteTrendAnswer, [this, stock](const RequestTag& tag) {
        // The codec wants a place for the minute count; the value is not used here.
        int minutes = 0;
        m_codec.RequestMinuteTrend(tag, stock, &minutes, nullptr, nullptr, false);
    });
}

// Without append the old text is replaced, with it the next category is added behind the earlier
// ones. A false result leaves m_infoFile null, and the callers then skip writing but carry on with
// the chain.
bool CDownloadDlg::OpenInfoFile(const STOCKRECORD& stock, bool append)
{
    // Closes a file still open from an earlier text, whose handle would otherwise be overwritten
    // and lost.
    CloseInfoFile();
    const std::string home = m_session.State().homeFolder;
    const std::string path = info::StockTextCachePath(home, StockCode(stock), stock.market, m_run.infoSource);
    m_infoFile = std::fopen(path.c_str(), append ? "ab" : "wb");
    // The legacy copy is removed only after the new file has been opened, so a failed open does
    // not cost the user the old text.
    if (m_infoFile && !append)
        ::DeleteFileA(info::LegacyStockTextCachePath(home, StockCode(stock), stock.market).c_str());
    return m_infoFile != nullptr;
}

// May be called with no file open, as Finish does. Resetting the pointer prevents a second fclose
// on the same file.
void CDownloadDlg::CloseInfoFile()
{
    if (m_infoFile) std::fclose(m_infoFile);
    m_infoFile = nullptr;
}

// Sends the next information request in one of two orders. Category mode finishes one stock at a
// time: its categories, then each text. Plain mode goes through list 3 twice, first for the sizes
// of all texts and then for the texts still wanted. m_infoSearching tells the two steps apart in
// both.
void CDownloadDlg::RequestInfo()
{
    const int size = static_cast<int>(m_lists[3].size());
    if (m_run.categoryMode) {
        while (m_run.position < size && !StockAt(3, m_run.position)) ++m_run.position;
        if (m_run.position >= size) return NextPhase();
        const STOCKRECORD* stock = StockAt(3, m_run.position);
        if (m_infoSearching) {
            ShowProgress("正在搜索个股资料.. %d/%d");
            const std::string code = StockCode(*stock);
            const int source = m_run.infoSource;
            Ask(kDlInfoCategoriesAnswer, [this, code, source](const RequestTag& tag) {
                m_codec.RequestInfoCategories(tag, code.c_str(), source, 0);
            });
            return;
        }
        ShowProgress("正在下载个股资料.. %d/%d");
        // The index stays below m_categoryCount, which OnInfoAnswer limits to kMaxInfoTitles.
        const InfoCategoryEntry& entry = InfoCategoryTable[m_categoryIndex];
        // One byte more than the 80 copied, so the key is terminated even when it fills its field.
        char key[81] = {};
        std::memcpy(key, entry.bytes + 64, 80);
        int32_t first = 0, second = 0;
        // Copied bytewise because the entry is a plain byte array, which promises neither the
        // alignment nor the type of an integer.
        std::memcpy(&first, entry.bytes + 144, 4);
        std::memcpy(&second, entry.bytes + 148, 4);
        const std::string code = StockCode(*stock), keyText = key;
        const int source = m_run.infoSource;
        Ask(kDlCategoryTextAnswer, [this, code, keyText, source, first, second](const RequestTag& tag) {
            m_codec.RequestInfoSearch(tag, code.c_str(), source, 0, keyText.c_str(), first, second, 0);
        });
        return;
    }
    if (m_infoSearching) {
        while (m_run.position < size && !StockAt(3, m_run.position)) ++m_run.position;
        if (m_run.position < size) {
            ShowProgress("正在搜索个股资料.. %d/%d");
            const std::string code = StockCode(*StockAt(3, m_run.position));
            const int source = m_run.infoSource;
            Ask(kDlInfoSizeAnswer, [this, code, source](const RequestTag& tag) {
                m_codec.RequestStockInfoIndex(tag, code.c_str(), source);
            });
            return;
        }
        // All sizes are in: the second pass starts from the top of the list and falls through to
        // the text request below.
        m_infoSearching = false;
        m_run.position = 0;
    }
    // infoWanted is indexed by the place in list 3 and must be as long as that list.
    while (m_run.position < size &&
           (!m_run.infoWanted[static_cast<size_t>(m_run.position)] || !StockAt(3, m_run.position)))
        ++m_run.position;
    if (m_run.position >= size) return NextPhase();
    ShowProgress("正在下载个股资料.. %d/%d");
    const int lengthCode = m_host.InfoLengthCode();
    const std::string code = StockCode(*StockAt(3, m_run.position));
    // Greater than 0 while a text is being continued: the position then stays on the same stock
    // and only the offset grows. With pieces of 10,240 bytes the requests go out for 0, 10240,
    // 20480 and so on.
    const int32_t offset = static_cast<int32_t>(m_run.infoOffset);
    Ask(kDlInfoTextAnswer, [this, code, offset, lengthCode](const RequestTag& tag) {
        m_codec.RequestStockInfoText(tag, code.c_str(), offset, InfoPieceSize(lengthCode), lengthCode != 0);
    });
}

// Stores one information answer and sets the state from which RequestInfo picks the next request;
// the cases change only position, category, offset and the searching flag before calling it.
void CDownloadDlg::OnInfoAnswer(const HostAnswer& answer, uint16_t type)
{
    if (m_phase != PHASE_INFO) return;
    const STOCKRECORD* stock = StockAt(3, m_run.position);
    if (!stock) return;
    switch (type) {
    case kDlInfoCategoriesAnswer:
        // A negative count becomes 0 and is handled like a stock without categories: the search
        // moves to the next stock.
        m_categoryCount = std::max(0, std::min(m_codec.ParseInfoCategories(answer), kMaxInfoTitles));
        m_categoryIndex = 0;
        if (m_categoryCount == 0) {
            ++m_run.position;
            return RequestInfo();
        }
        m_infoSearching = false;
        return RequestInfo();
    case kDlCategoryTextAnswer: {
        std::unique_ptr<char[]> text(new char[kDlCategoryTextRoom]);
        const int n = m_codec.ParseInfoText(answer, text.get(), kDlCategoryTextRoom);
        // The first category starts the file anew and later ones are appended. The file is closed
        // after each, so none stays open while waiting in category mode.
        if (OpenInfoFile(*stock, m_categoryIndex > 0)) {
            const std::string out = CategoryTextForFile(text.get(), static_cast<size_t>(std::max(n, 0)));
            std::fwrite(out.data(), 1, out.size(), m_infoFile);
            CloseInfoFile();
        }
        // With three categories the index goes to 1 and 2 and stays on this stock; at 3 the next
        // stock is due, beginning with its search.
        if (++m_categoryIndex >= m_categoryCount) {
            ++m_run.position;
            m_infoSearching = true;
        }
        return RequestInfo();
    }
    case kDlInfoSizeAnswer: {
        int digestFlag = 0;
        char digest[33] = {};
        const int32_t size = m_codec.ParseFileInfo(answer, &digestFlag, digest);
        const std::string path =
            info::StockTextCachePath(m_session.State().homeFolder, StockCode(*stock), stock->market, m_run.infoSource);
        // Keeps a missing file (-1) distinct from an existing empty one (0) for InfoTextWanted.
        int64_t local = -1;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
            local = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (!InfoTextWanted(size, local))
            m_run.infoWanted[static_cast<size_t>(m_run.position)] = 0;
        else if (m_run.infoAnnouncedSizes.size() == m_lists[3].size())
            m_run.infoAnnouncedSizes[static_cast<size_t>(m_run.position)] = size;
        ++m_run.position;
        return RequestInfo();
    }
    case kDlInfoTextAnswer: {
        // Must be the same piece size as in the request, because InfoChainContinues compares the
        // received length with it.
        const int pieceSize = InfoPieceSize(m_host.InfoLengthCode());
        std::unique_ptr<uint8_t[]> piece(new uint8_t[static_cast<size_t>(pieceSize) + 16]);
        const int n = m_codec.GetAnswerText2(answer, piece.get(), static_cast<size_t>(pieceSize) + 16);
        // Only the first piece opens the file; it then stays open across the following answers
        // until the text ends.
        if (m_run.infoOffset == 0) OpenInfoFile(*stock, false);
        if (n > 0 && m_infoFile) std::fwrite(piece.get(), 1, static_cast<size_t>(n), m_infoFile);
        // Counts what was received, not what was written, so the offsets stay right even if the
        // file could not be opened.
        m_run.infoOffset += std::max(n, 0);
        const int32_t announced = m_run.infoAnnouncedSizes.size() == m_lists[3].size()
                                      ? m_run.infoAnnouncedSizes[static_cast<size_t>(m_run.position)]
                                      : 0;
        // An answer without data ends the text whatever size was announced, which keeps the chain
        // from asking for the same offset forever.
        if (n > 0 && InfoChainContinues(n, pieceSize, m_run.infoOffset, announced)) return RequestInfo();
        CloseInfoFile();
        // Has to be 0 before the next stock, whose first piece is recognised by it.
        m_run.infoOffset = 0;
        ++m_run.position;
        return RequestInfo();
    }
    default: return;
    }
}

// The normal end of a run, reached through BeginPhase with PHASE_END. The running flag falls
// before the host is told, so late answers and timer ticks are ignored from then on. Bar errors
// are reported before an automatic dialog closes, so the user still gets to see them.
void CDownloadDlg::Finish()
{
    CloseInfoFile();
    m_run.running = false;
    m_phase = PHASE_END;
    m_run.outcome = DL_DONE;
    m_host.SetDownloadRunning(false);
    SetStatus("下载完毕.");
    EnableForRun(false);
    m_host.DownloadFinished(m_run.endIsToday);
    m_progress.SetPos(0);
    ReportBarErrors();
    ::MessageBeep(0xFFFFFFFF);
    ::MessageBeep(MB_ICONASTERISK);
    if (automatic) EndDialog(IDOK);
}
