// The main frame's windows-free rules for what reaches it from outside and for its own small
// decisions: the "ChangeCode" data other programs copy to it, the stock a trading program names, the
// boss key's modifiers and its one-second gate, the lines of the self-selected block file, the window of
// stocks the information library is asked about, the auto-hide toolbar, the buttons of the menu-bar
// strip and what they may start, and the bounded store of the host's server alerts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// --- WM_COPYDATA ---
// Data of more than 40 bytes whose bytes 7-24 read "Command=ChangeCode" are ours. Only the first 98 bytes
// (fewer when fewer came) are looked at; "CodeList=" followed by one skipped character and six code
// characters names the stock. *code is empty when the data hold no whole code.
bool ParseChangeCodeData(const void* data, size_t size, std::string* code);

// --- trading programs' "Stock" and "Query_Trade_Stock_Code" ---
// The number's decimal digits are a market digit ("6" Shenzhen 0, "7" Shanghai 1, any other no market,
// -1) and the code; codeValid when exactly six characters follow the first digit.
struct TraderStock {
    int market = -1;
    std::string code;
    bool codeValid = false;
};
TraderStock ParseTraderStock(uint64_t value);

// --- boss key ---
// The hot-key control's flags (1 Shift, 2 Ctrl, 4 Alt) as the registration's (Shift 4, Ctrl 2, Alt 1).
unsigned HotKeyModifiers(int comboKey);
// A press counts unless the hide question is open or less than one whole second passed since the last
// press that counted; a counted press is remembered.
class BossKeyGate {
public:
    bool Accept(int64_t nowSeconds, bool questionOpen);

private:
    int64_t m_last = -1;
};

// --- the self-selected block file "blocknew\ZXG.blk" ---
// One line, trimmed: "<market digit><code>" or "<market number>#<code>". False for an empty line.
bool ParseSelfSelectLine(const std::string& line, int* market, std::string* code);
constexpr int kMaxSelfSelect = 6000;
constexpr size_t kSelfSelectTextRoom = 16;  // at most 15 characters of the line are kept

// --- information-library marks ---
// The stocks looked at by one AskInfoMineMarks: [first, first + count). Moves the cursor by the step, or
// back to 0 with a step of 20 once the end of the table was reached.
struct InfoMineSlice {
    int first = 0;
    int count = 0;
};
constexpr int kInfoMineWindow = 80;
InfoMineSlice NextInfoMineSlice(int* cursor, int* step, int totalStocks);

// --- the auto-hide toolbar (timer 27) ---
struct FrameBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};
enum AutoHideAction { AUTOHIDE_NOTHING = 0, AUTOHIDE_SHOW, AUTOHIDE_HIDE };
// dock: the toolbar's dock bar, client: the frame's client area, (x, y): the cursor, all in client
// coordinates; shown: the toolbar is visible.
AutoHideAction AutoHideToolbar(const FrameBox& dock, const FrameBox& client, int x, int y, bool shown);

// --- the menu-bar strip ---
struct StripInput {
    int windowWidth = 0;    // the frame window's width
    int lastItemRight = 0;  // right edge of the last menu item, window coordinates
    int lastItemTop = 0;    // its top, window coordinates
    // The menu bar's top (its first item's), window coordinates: 0 for a frame whose menu bar is its top
    // edge, the caption's height and border below a caption. The strip lies in the menu bar's first row;
    // a last item on a later row (a wrapped menu bar) leaves no room for it.
    int menuTop = 0;
    int vitalCount = 0;             // vital buttons, at most 20
    std::vector<int> advertWidths;  // each advert button's text width, in configured order
    int titleWidth = 0;             // width of the short title and the bracketed window title together
};
struct StripLayout {
    bool shown = false;
    int top = 0;     // the menu bar's top: every box below is already shifted by it
    FrameBox strip;  // the whole strip
    FrameBox drag;   // the part that drags the window (left of the vital buttons)
    std::vector<FrameBox> vital;
    std::vector<FrameBox> adverts;
    bool titleFits = false;
    FrameBox title;
    FrameBox caption[3];  // minimise, restore/maximise, close
};
StripLayout LayoutMenuStrip(const StripInput& in);
// What lies under (x, y) in window coordinates: kind and index.
enum StripItemKind { STRIP_NONE = 0, STRIP_VITAL, STRIP_ADVERT, STRIP_CAPTION };
struct StripHit {
    StripItemKind kind = STRIP_NONE;
    int index = -1;
};
StripHit HitMenuStrip(const StripLayout& layout, int x, int y);

// A vital button without a command starts its file. Addresses beginning with "http" (any case) open in the
// browser; anything else must name a program inside the home folder: a relative path without "..", drive,
// root, quotes or arguments. *program receives home + file then; false refuses it.
enum VitalLaunch { VITAL_REFUSED = 0, VITAL_OPEN_URL, VITAL_RUN_PROGRAM };
VitalLaunch ClassifyVitalFile(const std::string& file, const std::string& homeFolder, std::string* program);

// A program the configuration names to start beside the client (connect.cfg [EXTERN] AlongPathFile): a path
// relative to the home folder, or a full path inside it (the drive and folders compared without regard to
// the case of Latin letters), with no "." or ".." step, empty step, quotes, arguments or shell syntax.
// *program receives the full path; false refuses it, and nothing is started.
bool ResolveHomeProgram(const std::string& path, const std::string& homeFolder, std::string* program);

// --- server alerts (answer type 44) ---
// The records of the host's server alerts, in arrival order. The store starts with room for 800 and
// doubles before a batch of 50 could fill it, up to kMaxRecords; at the limit, or when growing fails,
// the oldest 50 make room. The count never wraps.
template <typename Record>
class BoundedAlertStore {
public:
    static constexpr int kFirstCapacity = 800;
    static constexpr int kBatch = 50;
    static constexpr int kMaxRecords = 25600;

    // Room for a batch after the last record (null when there is none); the caller parses at most kBatch
    // records into it and then calls Added with the number read.
    Record* BatchRoom()
    {
        if (m_records.empty()) Grow(kFirstCapacity);
        if (Count() + kBatch >= Capacity() && !(Capacity() < kMaxRecords && Grow(Capacity() * 2))) DropOldest();
        if (Capacity() - m_count < kBatch) return nullptr;
        return m_records.data() + m_count;
    }
    void Added(int read)
    {
        if (read > 0) m_count += read < kBatch ? read : kBatch;
    }
    int Count() const { return m_count; }
    int Capacity() const { return static_cast<int>(m_records.size()); }
    const Record& At(int i) const { return m_records[static_cast<size_t>(i)]; }
    // Tests make growing fail.
    bool failGrowth = false;

private:
    bool Grow(int capacity)
    {
        if (failGrowth) return false;
        try {
            m_records.resize(static_cast<size_t>(capacity));
        } catch (...) {
            return false;
        }
        return true;
    }
    void DropOldest()
    {
        const int keep = m_count > kBatch ? m_count - kBatch : 0;
        for (int i = 0; i < keep; ++i) m_records[static_cast<size_t>(i)] = m_records[static_cast<size_t>(i + kBatch)];
        m_count = keep;
    }
    std::vector<Record> m_records;
    int m_count = 0;
};

// --- the close ---
// Whether the close offers to download the day's bars first.
struct CloseDownloadFacts {
    bool localData = false;  // connect.cfg UseLocalData
    bool shareMode = false;
    bool littleFlux = false;   // the traffic-limited edition
    bool notify = true;        // user.ini NotifyDownLoad
    int minuteOfDay = 0;       // on the host's clock
    bool earlierData = false;  // the stock table's data are from an earlier day
    int lastLocalDay = 0;      // the last local day bar, yyyymmdd
    int today = 0;
};
bool OfferDownloadAtClose(const CloseDownloadFacts& f);

// Which library an answer to a library's quote request goes to: the pending request's mark says who
// asked (2 the information library, 3 the advanced-quotes library); an answer to another request or
// with another mark goes to none.
enum class QuoteAckTarget { None, Information, AdvancedQuotes };
QuoteAckTarget LibraryQuoteAckTarget(uint16_t pendingRequestId, uint16_t pendingMark, uint16_t answerRequestId);
