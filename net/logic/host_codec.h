// The one request codec of the client: for each request code a builder that writes the request body
// into the codec's request buffer and sends it on its connection, and for each answer a parser that
// reads the answer body through the bounds-checked reader and stores what it holds.
//
// Conventions of every request body: little-endian and packed; the first u16 is the request code; a
// stock key is u16 market then the six code characters (8 bytes) unless a builder says otherwise;
// counts and lengths are 16-bit; texts are NUL-terminated inside fixed widths. A text that does not
// fit its field (with its NUL) is refused, never cut.
//
// Conventions of every answer parser: it takes the answer it reads (header and body) as its first
// parameter and runs on the GUI thread while that answer is delivered, so the body is stable. Every
// count an answer carries is clamped to 0 from below, to the caller's room and to what the body
// holds. A parser that writes a file reports a failed write as a failure (0) with LastError set.
//
// Every builder takes the tag its request goes out with (request id and answer type: the caller, a
// view or a dialog, names itself there so the answer comes back to it, and the priority). Builders
// return 1 when the connection took the request (sent, kept or queued), 0 when it refused it or the
// builder's own precondition failed.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/logic/capital_file.h"
#include "core/records.h"
#include "core/sessions.h"
#include "core/small_settings.h"
#include "net/codec_records.h"
#include "net/counted_list.h"
#include "net/logic/ext_codec.h"
#include "net/logic/framing.h"
#include "net/host_answer.h"
#include "net/server_info.h"
#include "base/wire_reader.h"
#include "net/wire_records.h"

class BarFileErrors;
class CSendQueue;
class CStockCodeIndex;

// The connections the codec talks through. The application implements it over its two host
// connections (CHostLinks, net/host_links.h); tests implement it with a fake or a loopback.
class IHostLink {
public:
    // The request queue of a connection (its page slot, the parked page answer, the waiting requests):
    // null when the link has none of that kind.
    virtual CSendQueue* Queue(int kind) = 0;
    // The extended-market host is logged in to (the quote host's is the session's quoteHostOnline).
    virtual bool ExtMarketOnline() = 0;
    virtual bool HasConnection(int kind) = 0;
    // A request body with its tag (request id and answer type): 0 sent, kept or queued; -1 refused.
    virtual int SendRequest(int kind, const RequestTag& tag, const void* body, size_t length) = 0;
    // How many more direct requests (answer types 40-255) the link takes before it refuses one for too
    // many unanswered; a link without such a limit takes any number.
    virtual int RoomForRequests(int kind)
    {
        (void)kind;
        return INT_MAX;
    }

protected:
    ~IHostLink() = default;
};

// What the codec's parsers need of the application shell.
class IHostCodecShell {
public:
    // "needhoist.dat": false when it could not be written.
    virtual bool WritePendingUpgrade(const PendingUpgradeRecord& record) = 0;
    // The server information asks the client to show a page: the shell shows the host's text as
    // text (an http or https address in it may be offered as a link the user clicks). Nothing the
    // host sends is ever opened or started by the client itself.
    virtual void ShowHostPage(const char* text) = 0;
    // The user setting that lets the host's information-length byte through.
    virtual bool InfoLengthSettingOn() = 0;
    // The report refresh period setting (user.ini ZFPeriod), in seconds.
    virtual void SetReportPeriod(int seconds) = 0;

protected:
    ~IHostCodecShell() = default;
};

// The first http:// or https:// address in a text the host sent (up to the first blank, quote or
// control character), for the shell to offer as a link; empty when there is none. Nothing else in
// such a text is ever treated as something to open.
std::string FindWebLink(const char* text);

// Capability bits of the quote host, from the server information answer.
enum HostCodecCapability : uint8_t {
    HOSTCAP_MAIN_FRAME = 0x01,      // stored for the main frame
    HOSTCAP_CLASSIFIER = 0x02,      // read by the stock classifier
    HOSTCAP_SORTED_PAGES = 0x04,    // host-sorted report pages use request 1316 instead of 1314
    HOSTCAP_QUOTE_TRAILER = 0x08,   // quotes by 1328/1329, quarter and year bars, the quote trailer
    HOSTCAP_SERVER_ALERTS = 0x20,   // the host offers server-side alerts
    HOSTCAP_PERIOD_REPORTS = 0x40,  // report pages and rankings by 1341/1342/1343 with the period
};

// The outside trading window's link to one stock: a fresh quote of the linked stock is pushed to it.
// The shell implements it once the window exists; without one nothing is pushed.
class IQuotePush {
public:
    virtual bool IsLinkedStock(int market, const char* code) = 0;
    // Marks the link fresh and hands the quote to the window.
    virtual void PushQuoteToTrader(const QUOTERECORD& quote) = 0;
    // A quote of another stock arrived by the snapshot request: the link is dropped.
    virtual void DropLink() = 0;

protected:
    ~IQuotePush() = default;
};

#pragma pack(push, 1)
// One board of the composite ranking as its callers read it.
struct RankingBoard {
    int32_t count;       // +0   entries taken (at most 20)
    uint8_t market[20];  // +4
    char code[20][7];    // +24
    float price[20];     // +164 the last price
    float value[20];     // +244 the board's ranking value
};
static_assert(sizeof(RankingBoard) == 324, "RankingBoard is 324 bytes");

struct PopularityEntry {
    uint16_t stockIndex;
    int32_t value;
};
struct PopularityAnswer {
    int32_t values[3];
    char text[22];
    int count[4];
    PopularityEntry entries[4][80];
};

struct BigOrderRecord {
    uint8_t bytes[18];
};
struct InfoTitleEntry {
    uint8_t bytes[24];
};
struct InfoCategoryEntry {
    uint8_t bytes[152];
};
#pragma pack(pop)

// The section titles and categories of the last stock-information answers (the information views
// read them).
constexpr int kMaxInfoTitles = 40;
extern InfoTitleEntry InfoTitleTable[kMaxInfoTitles];
extern int InfoTitleCount;
extern InfoCategoryEntry InfoCategoryTable[kMaxInfoTitles];
extern int InfoCategoryCount;

constexpr size_t kRequestBufferBytes = 2068;

// The rows of a quote page as the host sent them: the stock each quote named, in the host's order (a report
// page 1314-1316, 1341, 1342, or the extended host's quote list or sorted page). The quote store decodes a page
// once, keeps its rows with the answer they came from, and the page's reader takes them from there
// (CHostCodec::StoredPage).
struct QuotePageRows {
    static constexpr int kRoom = 80;
    int kind = -1;  // kQuoteHost or kExtMarketHost; -1 none kept
    uint16_t requestId = 0;
    uint16_t answerType = 0;
    uint16_t requestCode = 0;
    int count = 0;
    STOCKKEY keys[kRoom] = {};  // code zero-terminated
};

class CHostCodec {
public:
    CHostCodec(IHostLink& link, IHostCodecShell& shell);
    ~CHostCodec();
    // The connections the codec talks through, for their queues and state.
    IHostLink& Link() const { return m_link; }
    CHostCodec(const CHostCodec&) = delete;
    CHostCodec& operator=(const CHostCodec&) = delete;

    // Needs the quote connection (0 otherwise); allocates the request buffer (kInitNoMemory when it
    // cannot: its caller tells the user kInitNoMemoryText). 1 ready.
    int Init();
    static constexpr int kInitNoMemory = -1;
    static constexpr const char* kInitNoMemoryText = "致命错误,内存不足!";
    uint8_t* RequestBuffer() { return m_requestBuffer.get(); }

    // The first u16 of the answer's body.
    int GetAnswerCount(const HostAnswer& answer);

    uint8_t Capabilities() const { return m_capabilities; }
    bool HasCapability(uint8_t bit) const { return (m_capabilities & bit) != 0; }
    // Also publishes the bits the market-data core reads.
    void SetCapabilities(uint8_t bits);

    // The link's room for direct requests (IHostLink::RoomForRequests).
    int RoomForRequests(int kind) { return m_link.RoomForRequests(kind); }

    // What the last failing parser or builder found wrong (empty after a success).
    const std::string& LastError() const { return m_lastError; }

    // --- Login and server information ---

    // 12: byte 2, byte 2, user name char[13], second text char[21].
    int LoginGuest(const RequestTag& tag, const char* userName, const char* secondText);
    // 30: user name char[13], password char[13], int32 flag. The password goes on the wire as the
    // host expects it and nowhere else.
    int LoginUser(const RequestTag& tag, const char* userName, const char* password, int32_t flag);
    // 13: one byte.
    int RequestServerInfo(const RequestTag& tag, uint8_t value);
    // 4059: name char[11], int32 value, the connect.cfg WhichHoistInfo minus 1, 14 zero bytes.
    int RequestLoginRecord(const RequestTag& tag, const char* name, int32_t value);
    // 4062: nothing.
    int RequestPassInfo(const RequestTag& tag);
    // 1102: u16 market, int32 value.
    int RequestStockCount(const RequestTag& tag, int market, int32_t value);
    // 1104: u16 market, u16 start index.
    int RequestCodeTable(const RequestTag& tag, int market, int start);

    // Whether a user name or password fits the login fields (with their NUL): the login dialog
    // refuses longer ones before it builds a request.
    static bool FitsLoginField(const char* text);
    static constexpr size_t kLoginFieldBytes = 13;

    // 12: 1 when the body's first byte is 0.
    int IsLoginAccepted(const HostAnswer& answer);
    // 30: status byte 0, the 48 characters from byte 1 (text has room for 49), int32 at byte 51.
    int ParseLoginAnswer(const HostAnswer& answer, int* status, char* text, int32_t* value);
    // 13: sets today's date, the host clock, the trading sessions (ZexW.Ini [TIME] and the session
    // tables), the closed-day flag, the capability bits and the server information below. 1 done;
    // 0 when the body is too short (nothing changed) or the sessions could not be written.
    int ParseServerInfo(const HostAnswer& answer, int32_t* szDate, int32_t* shDate, int32_t* szValue, int32_t* shValue,
                        int* status);
    // 4059: 1 when the host accepts (byte 0 not 0). Writes the pending-upgrade record through the
    // shell (empty on a refusal, whose text goes into text of room bytes). A failed write sets
    // UpgradeWriteFailed and LastError.
    int ParseLoginRecord(const HostAnswer& answer, char* text, size_t room);
    // 4062: the pass information below.
    int ParsePassInfo(const HostAnswer& answer);
    // 1104: copies the chunk's entries (at most room of them) and returns their number; -1 when the
    // chunk announces more entries than its body holds, or none while room is left (a download
    // would never end).
    int GetCodeTableChunk(const HostAnswer& answer, CodeTableEntry* out, int room);

    using ServerInfo = HostServerInfo;
    const ServerInfo& GetServerInfo() const { return m_serverInfo; }

    struct PassInfo {
        int32_t endDate = 0;  // the message shows while above 0
        char message[82] = {};
        char secondText[92] = {};
        // The host's information page for the company-information view: the second text's first 80
        // characters, with the message as its text (a pane shows the page only while the text is empty).
        char infoPageAddress[81] = {};
    };
    const PassInfo& GetPassInfo() const { return m_passInfo; }
    bool UpgradeWriteFailed() const { return m_upgradeWriteFailed; }

    // --- Notices, files, base data, capital changes and server alerts ---

    // 2: nothing.
    int RequestRxxmList(const RequestTag& tag);
    // 4: nothing.
    int RequestNoticeVersion(const RequestTag& tag);
    // 5, or 10 with the user name in char[54] when the server information asked for per-user notices.
    int RequestNotice(const RequestTag& tag, const char* userName);
    // 709: file name char[40].
    int RequestFileInfo(const RequestTag& tag, const char* fileName);
    // 704: int32 offset, file name char[40].
    int RequestFileChunk(const RequestTag& tag, const char* fileName, int32_t offset);
    // 16 and 15: u16 count, count 7-byte keys (market byte, six code characters).
    int RequestBaseData(const RequestTag& tag, int count, const QuoteKey* keys);
    int RequestCapitalChanges(const RequestTag& tag, int count, const QuoteKey* keys);
    // The most keys one base-data or capital-change request carries.
    static constexpr int kMaxRequestKeys = static_cast<int>((kMaxRequestBody - 4) / kWireKeyBytes);
    // 4101: u16 200, 4 zero bytes.
    int RequestServerAlertFormulas(const RequestTag& tag);
    // 4102: u16 50, int32 start index, 4 zero bytes.
    int RequestNewServerAlerts(const RequestTag& tag, int32_t start);
    // 4103: u16 50, int32 from, int32 to, int32 start, 4 zero bytes.
    int RequestServerAlerts(const RequestTag& tag, int32_t from, int32_t to, int32_t start);

    // 2: takes the entries into the list below (at most 12 in all) and writes "RXXM.CFG" in the
    // user folder. 1 done; 0 for a count the body does not hold or a failed write (file unchanged).
    int SaveRxxmList(const HostAnswer& answer);
    // 4: the notice number (u16 at 0) and the int32 at 2 into value; 1 when the number is newer
    // than the last one seen (which the server information also sets).
    int ParseNoticeVersion(const HostAnswer& answer, int32_t* value);
    // 5 and 10: rewrites "urgent.dat" in the user folder, empty when no notice is present. 1 done;
    // 0 when a text length passes its field or the body (file unchanged) or the write failed.
    int ParseNotice(const HostAnswer& answer);
    // 709: the file length (int32 at 0); the digest flag and, when it is 1, the 32-character digest
    // (digest has room for 33).
    int32_t ParseFileInfo(const HostAnswer& answer, int* digestFlag, char* digest);
    // 704: copies the piece (u16 n at byte 0, n bytes from byte 2) and a NUL behind it into out of
    // room bytes; returns n, or -1 when the body does not hold n bytes or out has no room for them.
    int GetAnswerText2(const HostAnswer& answer, uint8_t* out, size_t room);
    // The same with the bytes from byte 4 (the information texts); n is the u16 at byte 2.
    int GetAnswerText4(const HostAnswer& answer, uint8_t* out, size_t room);
    // 16: the base data of the stocks found in the two markets' records (market 0 in the first
    // table, the others in the second). Returns the entries read, -1 when the body does not hold
    // the count (nothing stored). With an index of the two tables the stocks are found through it,
    // else by walking the tables.
    int ParseBaseData(const HostAnswer& answer, int szCount, int shCount, STOCKRECORD* szRecords,
                      STOCKRECORD* shRecords, const CStockCodeIndex* index = nullptr);
    // 15: merges each stock's capital changes into "gbbq" of the user folder in place of its old
    // ones. 1 when gbbq was rewritten; 0 for a malformed answer or a failed write (gbbq unchanged).
    int MergeCapitalChanges(const HostAnswer& answer, int* stockCount);
    // 15 in two steps, for a download of many answers that writes gbbq once: the answer's stocks with
    // their records appended to stocks (1), or 0 for a malformed answer (stocks unchanged); then every
    // stock gathered merged into gbbq (1 when it was rewritten, 0 with gbbq unchanged).
    int ParseCapitalChanges(const HostAnswer& answer, std::vector<StockEvents>* stocks, int* stockCount);
    int StoreCapitalChanges(const std::vector<StockEvents>& stocks);
    // 4101: at most maximum 100-byte formulas.
    int ParseServerAlertFormulas(const HostAnswer& answer, ServerAlertFormula* out, int maximum);
    // 4102 and 4103: at most maximum 27-byte alerts.
    int ParseServerAlerts(const HostAnswer& answer, ServerAlertRecord* out, int maximum);

    // The information list of "RXXM.CFG" as the client keeps it.
    struct RxxmEntry {
        char name[18];
        uint16_t kind;
        char date[5];
    };
    static constexpr int kMaxRxxmEntries = 12;
    int GetRxxmCount() const { return m_rxxmCount; }
    const RxxmEntry* GetRxxmList() const { return m_rxxm; }
    // The title of the last notice (for the main frame) and the last notice number seen.
    const char* GetNoticeTitle() const { return m_noticeTitle; }
    int GetLastNoticeNumber() const { return m_lastNoticeNumber; }

    // --- Quotes, report pages and rankings (net/host_codec_quotes.cpp) ---

    // Settings the quote requests carry: the report refresh period (ZFPeriod, seconds) and whether
    // the maintenance switch refuses bar requests (connect.cfg DebugMode and the dialog's switch).
    void SetReportPeriodSetting(int seconds) { m_reportPeriod = seconds; }
    void SetBarRequestsBlocked(bool blocked) { m_barRequestsBlocked = blocked; }
    void SetQuotePush(IQuotePush* push) { m_quotePush = push; }

    // 1311, 1328 (capability 0x08) or, with the deep quote grant of the stock's market, 1318.
    int RequestQuote(const RequestTag& tag, const STOCKRECORD* stock);
    // 1313, 1329 or 1318; at most kMaxQuoteKeys keys.
    int RequestQuoteList(const RequestTag& tag, const QuoteKey* keys, int count);
    int RequestStampedQuotes(const RequestTag& tag, const QuoteKey* keys, int count);
    // 1341 (capability 0x40), 1316 (0x04) or 1314: category, sort column, first row, rows (at most
    // 80), sort direction.
    int RequestSortedPage(const RequestTag& tag, int category, int column, int first, int rows, int direction);
    // 1342 (0x40) or 1315.
    int RequestPageQuotes(const RequestTag& tag, const QuoteKey* keys, int count);
    // 4029.
    int RequestDayQuotes(const RequestTag& tag, const QuoteKey* keys, int count);
    // 1322.
    int RequestStockStats(const RequestTag& tag, const STOCKRECORD* stock);
    // 1343 (0x40) or 1205.
    int RequestRanking(const RequestTag& tag, int category, int count);
    // 4051.
    int RequestPopularity(const RequestTag& tag);
    // 1370-1372: only with the deep quote grant of either market.
    int RequestOrderRank(const RequestTag& tag, int a, int b);
    int RequestCancelRank(const RequestTag& tag, int a, int b);
    int RequestTotalCancelRank(const RequestTag& tag, int a, int b);
    // 1373.
    int RequestIndustryTurnover(const RequestTag& tag, int a);
    // 4055: the start record and the big-order volume setting.
    int RequestBigOrders(const RequestTag& tag, int32_t start);
    static constexpr int kMaxQuoteKeys = 80;
    static constexpr int kMaxPageRows = 80;
    static constexpr int kMaxDayQuoteKeys = 120;

    // The one quote store: every answer that carries the quotes of named stocks (single quotes 1311
    // and 1328, quote lists 1313 and 1329, stamped quotes 1318, report pages 1314-1316, 1341 and 1342,
    // today's figures 4029; the extended host's 9210, 9211 and 9216), known by the request code it
    // echoes, is stored into the stock table here under the stock each quote names, and the trading
    // window's linked stock gets its fresh quote; a single quote (1311, 1328) of any other stock ends
    // that link. The main frame calls it once per answer before anyone parses the answer, so the link
    // follows every answer whether or not a window still wants it; the parsers below only decode.
    // Returns the quotes the answer held (0 for answers of other requests).
    int StoreQuotes(const HostAnswer& answer);
    // The rows of the page the last StoreQuotes took, when that answer was this one (its host, request id,
    // answer type and request code); null when it was no page or another answer.
    const QuotePageRows* StoredPage(const HostAnswer& answer) const;

    // The snapshot of one stock into quote (and ext for stamped answers). The snapshot names its
    // stock (its first seven bytes); StoreQuotes has stored it. 1 done; 0 for a short or malformed
    // body (quote zeroed) or a snapshot of another stock than the one asked about (a late answer of
    // the stock a window showed before: quote left as it was).
    int ParseQuote(const HostAnswer& answer, const STOCKRECORD* stock, QUOTERECORD* quote, QUOTEEXT* ext);
    // Entries (at most maximum) into out; the number decoded.
    int ParseQuoteList(const HostAnswer& answer, QuoteListEntry* out, int maximum);
    // XORs a copy of the body with 0x39 first (never past the body).
    int ParseStampedQuotes(const HostAnswer& answer, FullQuoteEntry* out, int maximum);
    int ParsePageQuotes(const HostAnswer& answer, PageQuoteEntry* out, int maximum);
    // Today's open, high, low, close, volume and amount of the stocks; out optional.
    int ParseDayQuotes(const HostAnswer& answer, DayQuoteEntry* out, int maximum);
    int ParseStockStats(const HostAnswer& answer, STOCKRECORD* stock);
    // Nine boards; the number of boards read (9), 0 for a body that does not hold them.
    static constexpr int kRankingBoards = 9;
    int ParseRanking(const HostAnswer& answer, RankingBoard* boards);
    // 1 done; 0 when a list names an unknown stock (that list emptied) or the body is short. text
    // gets a new[]-allocated copy of the trailing text (the caller deletes it) or null.
    int ParsePopularity(const HostAnswer& answer, PopularityAnswer* out, char** text);
    // The first 280, 320 or 200 bytes: 1 when the body held them, else 0 (out zeroed).
    int ParseOrderRank(const HostAnswer& answer, void* out280);
    int ParseCancelRank(const HostAnswer& answer, void* out320);
    int ParseTotalCancelRank(const HostAnswer& answer, void* out200);
    int ParseIndustryTurnover(const HostAnswer& answer, int32_t* value, void* out120, void* out500);
    int ParseBigOrders(const HostAnswer& answer, BigOrderRecord* out, int maximum, int32_t* value);

    // --- Minute trends, ticks, order books and bars (net/host_codec_series.cpp) ---

    // 1309 or 1326 (low-priced fund). With out, *minutes (the minutes elapsed) and sessions, a
    // cached day that reaches that minute is copied to out without a request; otherwise *minutes is
    // set to -1 and the request goes out. 1 served or sent, 0 refused.
    int RequestMinuteTrend(const RequestTag& tag, const STOCKRECORD* stock, int* minutes, MinutePoint* out,
                           const SessionTable* sessions, bool flag);
    int RequestHistoryTrend(const RequestTag& tag, const STOCKRECORD* stock, int32_t date);
    int RequestTrendPairs(const RequestTag& tag, const STOCKRECORD* stock);
    int RequestTrendSeries(const RequestTag& tag, const STOCKRECORD* stock);
    int RequestPriceTable(const RequestTag& tag, const STOCKRECORD* stock);
    int RequestHistoryPriceTable(const RequestTag& tag, const STOCKRECORD* stock, int32_t date);
    int RequestTicks(const RequestTag& tag, const STOCKRECORD* stock, int start, int count, bool flag);
    int RequestHistoryTicks(const RequestTag& tag, const STOCKRECORD* stock, int32_t date, int start, int count);
    int RequestOrderBookLog(const RequestTag& tag, const STOCKRECORD* stock, int start, int count);
    int RequestHistoryOrderBookLog(const RequestTag& tag, const STOCKRECORD* stock, int32_t date, int start, int count);
    int RequestTickDetailCheck(const RequestTag& tag, const STOCKRECORD* stock, int32_t value);
    int RequestTickDetail(const RequestTag& tag, const STOCKRECORD* stock, int32_t start, int count, bool flag);
    // 1324 or 1325 (fund). With out (room for count bars): offline, or online for cached day bars,
    // the bars are served locally, their number goes to *served and 1 is returned without a
    // request; otherwise *served is -1 and the request goes out. 0 refused (maintenance switch,
    // quarter and year bars without capability 0x08, no stock).
    int RequestBars(const RequestTag& tag, const STOCKRECORD* stock, int start, int count, int period, int multiplier,
                    BARRECORD* out, int* served);
    // 4040: period 4 day, 20 extended day, 0 five-minute.
    int RequestBarHistory(const RequestTag& tag, const STOCKRECORD* stock, int32_t from, int32_t to, int period);

    static constexpr int kSessionMinutes = 240;
    // The minutes (at most maximum, at most 240) into out and the quote into quote and the stock
    // table; a whole day of 240 is also written to today's minute cache.
    int ParseMinuteTrend(const HostAnswer& answer, const STOCKRECORD* stock, MinutePoint* out, int maximum,
                         QUOTERECORD* quote);
    // A whole day of 240 with a date above 0 is appended to the stock's past-day file unless that
    // date is there already.
    int ParseHistoryTrend(const HostAnswer& answer, const STOCKRECORD* stock, MinutePoint* out, int maximum,
                          int32_t* value, int32_t date);
    int ParseTrendPairs(const HostAnswer& answer, MinutePoint* out, int maximum);
    int ParseTrendSeries(const HostAnswer& answer, const STOCKRECORD* stock, float* out, int maximum);
    int ParsePriceTable(const HostAnswer& answer, const STOCKRECORD* stock, PriceRow* out, int maximum);
    int ParseHistoryPriceTable(const HostAnswer& answer, const STOCKRECORD* stock, PriceRow* out, int maximum,
                               int32_t* value);
    int ParseTicks(const HostAnswer& answer, const STOCKRECORD* stock, TickRecord* out, int maximum, bool cache);
    int ParseHistoryTicks(const HostAnswer& answer, const STOCKRECORD* stock, TickRecord* out, int maximum,
                          int32_t* value);
    int ParseOrderBookLog(const HostAnswer& answer, const STOCKRECORD* stock, OrderBookSnapshot* out, int maximum,
                          bool cache);
    int ParseHistoryOrderBookLog(const HostAnswer& answer, const STOCKRECORD* stock, OrderBookSnapshot* out,
                                 int maximum, int* value);
    int ParseTickDetailCheck(const HostAnswer& answer, const STOCKRECORD* stock, int32_t* value);
    int ParseTickDetail(const HostAnswer& answer, const STOCKRECORD* stock, TradeRecord* out, int maximum,
                        int32_t* value);
    // Bars (at most maximum) into out; day, week and month bars of a page (start >= 0) also go to
    // the day-bar cache.
    int ParseBars(const HostAnswer& answer, const STOCKRECORD* stock, BARRECORD* out, int maximum, int period,
                  int start);
    // Merges the whole 32-byte bars of the body with a valid date and prices into the local bar
    // file of the period. 1 done or nothing to do; 0 for a body that does not hold the length it
    // announces or a failed merge. A download of many stocks passes its batch: a failed merge is
    // noted there for one message at the end instead of a message box per stock.
    int SaveBarHistory(const HostAnswer& answer, const STOCKRECORD* stock, BarFileErrors* batch = nullptr);

    // --- Information texts and bulletins (net/logic/host_codec_info.cpp) ---

    int RequestBulletinList(const RequestTag& tag, int a, int b);
    int RequestBulletinPage(const RequestTag& tag, int a, int b);
    int RequestBulletinText(const RequestTag& tag, int a, int b, int32_t offset);
    int RequestStockInfoIndex(const RequestTag& tag, const char* code, int value);
    // 707, or 715 with the flag.
    int RequestStockInfoText(const RequestTag& tag, const char* code, int32_t offset, int length, bool flag);
    int RequestStockInfoTitles(const RequestTag& tag, const char* code, int value);
    int RequestInfoCategories(const RequestTag& tag, const char* code, int value, int b);
    int RequestInfoSearch(const RequestTag& tag, const char* code, int value, int b, const char* text, int32_t c,
                          int32_t d, int e);
    int RequestInfoHarbourList(const RequestTag& tag, const char* name, int32_t value);

    // Into the process-wide tables; the count taken.
    int ParseStockInfoTitles(const HostAnswer& answer);
    int ParseInfoCategories(const HostAnswer& answer);
    // The text and a NUL into out of room bytes; its length, 0 when refused.
    static constexpr int kMaxInfoText = 30720;
    int ParseInfoText(const HostAnswer& answer, char* out, size_t room);

private:
    // Helpers shared by every builder and parser.
    // Zeroes the request buffer and writes the request code; the writer continues behind it.
    CWireWriter StartRequest(uint16_t code);
    // Sends the writer's bytes of the request buffer on the kind's connection: 1 taken, 0 refused
    // (also when the writer overflowed the buffer or the codec has no buffer).
    int Send(int kind, const RequestTag& tag, const CWireWriter& request);
    // A NUL-terminated text into a fixed field of width bytes (NUL-padded): false when it does not
    // fit with its NUL.
    static bool PutText(CWireWriter& out, const char* text, size_t width);
    // A reader over the answer's body from position.
    static CWireReader AnswerReader(const HostAnswer& answer, size_t position = 0) { return answer.Reader(position); }
    // Sets LastError and returns 0, for "return Fail(...)".
    int Fail(const std::string& text);
    // Sets LastError and returns result (the records a damaged answer still gave).
    int Partial(const std::string& text, int result)
    {
        m_lastError = text;
        return result;
    }
    // The n records a list parser took of the count it had room for: the answer is bad (LastError
    // set) when it held fewer or announced more than that.
    int Taken(int n, int count, int announced, const char* error)
    {
        if (n < count || announced > count) return Partial(error, n);
        ClearError();
        return n;
    }
    int Taken(const CountedList& list, const char* error)
    {
        return Taken(list.taken, list.count, list.announced, error);
    }
    // Taken for a live series list that fills the stock's cache: a whole list of records goes to the
    // cache through save(n) when cache is set; LastError is cacheError when that fails.
    template <typename Save>
    int TakenIntoCache(const CountedList& list, const char* error, bool cache, const char* cacheError, Save save)
    {
        if (!list.Whole()) return Partial(error, list.taken);
        if (cache && list.taken > 0 && !save(list.taken)) return Partial(cacheError, list.taken);
        ClearError();
        return list.taken;
    }
    void ClearError() { m_lastError.clear(); }

    IHostLink& m_link;
    IHostCodecShell& m_shell;
    // Copies the NUL-terminated text at offset of the answer into out of room bytes (at most
    // room - 1 characters, always terminated; empty when the body ends before offset).
    static void ReadAnswerText(const HostAnswer& answer, size_t offset, char* out, size_t room);
    int RequestKeys(const RequestTag& tag, uint16_t code, int count, const QuoteKey* keys);
    int CopyAnswerText(const HostAnswer& answer, size_t offset, uint8_t* out, size_t room);
    int CopyRecords(const HostAnswer& answer, void* out, size_t recordBytes, int maximum);

    static constexpr uint16_t kServerAlertsPerRequest = 50;

    ServerInfo m_serverInfo;
    PassInfo m_passInfo;
    bool m_upgradeWriteFailed = false;
    int m_lastNoticeNumber = 0;
    RxxmEntry m_rxxm[kMaxRxxmEntries] = {};
    int m_rxxmCount = 0;
    char m_noticeTitle[91] = {};
    std::unique_ptr<uint8_t[]> m_requestBuffer;
    uint8_t m_capabilities = 0;
    std::string m_lastError;

    // Quotes and series helpers.
    int RequestStock(const RequestTag& tag, uint16_t code, const STOCKRECORD* stock);
    int RequestKeyList(const RequestTag& tag, uint16_t code, const QuoteKey* keys, int count, int limit);
    int RequestRank(const RequestTag& tag, uint16_t code, int a, int b);
    // A copy of the answer body (at most its received bytes) XORed with key over the header's
    // unpacked length.
    std::vector<uint8_t> XoredAnswer(const HostAnswer& answer, uint8_t key);
    void StoreQuote(int market, const char* code, const QUOTERECORD& quote, const QUOTEEXT* ext);
    void PushIfLinked(int market, const char* code, const QUOTERECORD& quote, bool dropOthers);
    // A single quote's answer (1311, 1328) with the stock it names; false when the body is short.
    bool DecodeSingleQuote(const HostAnswer& answer, QuoteListEntry* entry);
    int CopyPrefix(const HostAnswer& answer, void* out, size_t n);
    // The decoding loops of the quote parsers; with store, each decoded quote also goes into the
    // stock table (only StoreQuotes stores).
    int DecodeQuoteList(const HostAnswer& answer, QuoteListEntry* out, int maximum, bool store);
    int DecodeStampedQuotes(const HostAnswer& answer, FullQuoteEntry* out, int maximum, bool store);
    int DecodePageQuotes(const HostAnswer& answer, PageQuoteEntry* out, int maximum, bool store);
    int DecodeDayQuotes(const HostAnswer& answer, DayQuoteEntry* out, int maximum, bool store);
    int StoreExtQuotes(const HostAnswer& answer);
    // Starts the kept page of this answer (no rows yet); ForgetPage keeps none.
    void KeepPageOf(const HostAnswer& answer);
    void ForgetPage() { m_page.kind = -1; }
    QuotePageRows m_page;
    int m_reportPeriod = 5;
    bool m_barRequestsBlocked = false;
    IQuotePush* m_quotePush = nullptr;

    // --- Extended-market host (net/host_codec_ext.cpp) ---
    // Builders send on the extended-market connection and parsers read its answers. The
    // parsers clamp every count to the answer's body and to the caller's room (net/logic/ext_codec.h).
public:
    int LoginExtMarket(const RequestTag& tag, const char* user, const char* password, uint8_t a, uint8_t b, uint8_t c);
    int RequestExtServerInfo(const RequestTag& tag);
    int RequestExtMarkets(const RequestTag& tag);
    int RequestExtTable9205(const RequestTag& tag, int32_t start, uint16_t count);
    int RequestExtTable9202(const RequestTag& tag, int32_t start, uint16_t count);
    int RequestExtQuote(const RequestTag& tag, const STOCKRECORD* stock);
    int RequestExtQuoteList(const RequestTag& tag, const STOCKKEY* keys, int count);
    // Column, first row, row count and order of the extended quote table.
    int RequestExtSortedPage(const RequestTag& tag, uint8_t market, uint16_t column, uint16_t first, uint16_t rows,
                             uint16_t order);
    int RequestExtTicks(const RequestTag& tag, const STOCKRECORD* stock, int32_t start, uint16_t count);
    int RequestExtMinuteTrend(const RequestTag& tag, const STOCKRECORD* stock);
    // 0 when sent, -1 when refused.
    int RequestExtBars(const RequestTag& tag, const STOCKRECORD* stock, uint16_t period, uint16_t multiplier,
                       int32_t start, uint16_t count);
    int RequestExtPriceTable(const RequestTag& tag, const STOCKRECORD* stock);
    int RequestExtBrokerQueue(const RequestTag& tag, const STOCKRECORD* stock, uint8_t side, uint8_t value);

    // 1 accepted: the extended clock offset and the host's message are stored. 0 refused: the host's
    // text goes to text (room bytes).
    int ParseExtMarketLogin(const HostAnswer& answer, char* text, size_t room);
    // 1 with the answer's 32 bytes, 0 when the answer is shorter.
    int GetExtServerInfo(const HostAnswer& answer, ExtServerInfo* out);
    // The answer's markets become the market table and "market.inf": 1; 0 when it has none (the table
    // is left as it was) or the file could not be written.
    int SaveExtMarkets(const HostAnswer& answer);
    int GetExtTable64(const HostAnswer& answer, CODELISTRECORD* out, int room);
    int GetExtTable18(const HostAnswer& answer, SESSIONRECORD* out, int room);
    // Copies the quote to the caller (any out may be null; the extension is zero when absent); the
    // stock table gets it from StoreQuotes. 1 when the answer held a whole quote.
    int ParseExtQuote(const HostAnswer& answer, QUOTERECORD* quote, DSQUOTEEXT* ext, STOCKKEY* key);
    // The first maximum keys go to keys (StoreQuotes stores the entries). Returns the keys copied.
    int ParseExtQuoteList(const HostAnswer& answer, STOCKKEY* keys, int maximum);
    int ParseExtTicks(const HostAnswer& answer, TickRecord* out, int room, STOCKKEY* key = nullptr);
    int ParseExtMinuteTrend(const HostAnswer& answer, MinutePoint* out, int room, STOCKKEY* key = nullptr);
    int ParseExtPriceTable(const HostAnswer& answer, PriceRow* out, int room, STOCKKEY* key = nullptr);
    int ParseExtBrokerQueue(const HostAnswer& answer, ExtBrokerEntry* out, int maximum, STOCKKEY* key = nullptr);
    // Bars of the stock; day bars (period 4) also go to the bar cache (unless flags has 0x8000) and,
    // with the day-bar saving switch on, into the local day file up to the last complete day.
    int ParseExtBars(const HostAnswer& answer, const STOCKRECORD* stock, BARRECORD* out, int room, int period,
                     int flags, STOCKKEY* key = nullptr);
    // The host's message for the extended-market views, from the last accepted login.
    const std::string& GetExtHostMessage() const { return m_extHostMessage; }
    // The host's edition id from the last extended-market login answer ("" before one, or when the
    // host sends none): the one place the views' edition settings are read from.
    const std::string& GetExtHostEdition() const { return m_extHostEdition; }

private:
    int SendExt(const RequestTag& tag, const uint8_t* body, size_t length);
    const uint8_t* ExtAnswerBody(const HostAnswer& answer, size_t* length);

    std::string m_extHostMessage;
    std::string m_extHostEdition;
};
