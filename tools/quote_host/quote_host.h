// The stand-in quote host: listens on a loopback port and answers the client's requests over the
// real framing, from the synthetic market fixture. It answers every request exactly once, in the
// order the requests arrived on that connection. Codes it has no handler for get the "nothing"
// answer: a zero-filled body, so every count read from its start is 0.
//
// Each codec teaches it its requests with RegisterHandler. Switches let tests misbehave on purpose:
// delay answers, drop one, close the connection in the middle of one, or announce a count far above
// what any caller has room for.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/logic/framing.h"
#include "net/logic/stock_code_index.h"
#include "net/logic/stock_facts.h"
#include "net/wire_records.h"
#include "tools/fixture/market_fixture.h"
#include "tools/quote_host/loopback_server.h"

namespace quotehost {

// The request code of the speed probe and the length of its answer.
constexpr uint16_t kProbeRequestCode = 21;
constexpr size_t kProbeAnswerBytes = 427;
// Length of the "nothing" answer's zero-filled body.
constexpr size_t kNothingAnswerBytes = 64;
// The leading u16 count an oversized answer announces.
constexpr uint16_t kOversizedCount = 0xFFF0;

struct Switches {
    DWORD delayMs = 0;  // every answer waits this long before it is sent
    // A link of that round trip: each answer goes out this long after its request arrived, in the order
    // of the requests, however many a client has asked ahead (delayMs holds one answer after another).
    DWORD latencyMs = 0;
    int dropRequest = 0;      // the n-th request of the host (from 1) gets no answer; 0 none
    int closeMidAnswer = 0;   // the n-th answer is cut after half its bytes and the link closed
    int oversizedAnswer = 0;  // the n-th answer announces kOversizedCount records it does not carry
    bool compress = false;    // answers are zlib-compressed
    // A hostile host, from the next answer on: Silent answers nothing and keeps the link open; Garbage sends,
    // for each answer, as many bytes of noise without a frame marker; Trickle sends each answer one byte every
    // trickleMs; Overlong sends each answer's header and half its body, then nothing more with the link open.
    enum class Hostile { None, Silent, Garbage, Trickle, Overlong } hostile = Hostile::None;
    DWORD trickleMs = 1000;
    // A host that keeps dropping its clients: every link is closed from the host's side once it has
    // been open this long (0 never), until the host has closed closeLinks links that way (0 no end).
    DWORD closeEveryMs = 0;
    int closeLinks = 0;
    // The next request with this code, or with the second one, gets no answer (the switch then clears
    // itself); 0 none.
    uint16_t dropNextOfCode = 0;
    uint16_t dropNextOfCodeToo = 0;
    int32_t loadCount = 100;  // the probe answer's load count and capacity
    int32_t capacity = 1000;

    // The login and reference answers (login_answers.cpp).
    int hostTime = 150000;        // hhmmss the server information announces (the date is the data date)
    uint8_t capabilities = 0;     // the server information's capability bits
    uint8_t deepQuoteRights = 0;  // the server information's byte 59: the deep-quote grant (tick-by-tick trades)
    bool perUserNotices = false;  // the server information asks for notices by user name
    int noticeNumber = 1;         // the newest notice number
    std::string noticeText;       // the urgent notice ("" none)
    float upgradeVersion = 0;     // above 0: the login record announces an upgrade to this version
    std::string fileFolder;       // the file service serves the plain file names of this folder ("" none)
    // The upgrade address the login record announces ("" the built-in one): the update server's.
    std::string upgradeAddress;
    // Request 1721 for "update/...": whole chunks of 30,000 bytes for ever, whatever the file.
    bool endlessUpdates = false;
    // Hostile answers: counts and lengths above the room they fill; file information that announces
    // half the length its pieces then carry (or, short pieces, 1,000 bytes more); a page the server
    // information asks the client to open.
    bool hostileCounts = false;
    bool longPieces = false;
    // File information that announces more than the pieces then carry (the transfer ends short).
    bool shortPieces = false;
    std::string hostPage;
    // The pass information (4062): its message and its second text, the link beside the message and the
    // address of the company-information page ("xxxxxx" stands for the stock code). The client shows
    // that page under the text only while the message is empty.
    std::string passMessage = "模拟通行证有效";
    std::string passLink = "客服热线 000-0000";
    // The information service of the server information: the titles flag (byte 60), the big-piece flag
    // (byte 63), the number of information sources (byte 64) and their names (from byte 159, ten bytes
    // each behind a "#"). A stream of information text pieces that never ends (every piece full).
    bool infoTitles = false;
    bool infoBigPieces = false;
    int infoSourceCount = 2;
    std::vector<std::string> infoSourceNames = {"资讯中心", "公告栏"};
    bool endlessInfoPieces = false;
    // The login's remote-message list (request 2) offers the bulletin categories of request 702.
    bool infoBulletins = false;
    // A whole login: the code tables carry these base-data and capital-change versions for every
    // stock that is not an index (0: none); the stock counts announce this many stocks fewer than
    // the code tables then carry; the server information offers this per-host backup list as
    // "hostbak.ini" ("" none).
    int16_t baseVersion = 0;
    int16_t capitalVersion = 0;
    int stockCountShortfall = 0;
    std::string backupList;
    // Code-table entries in each answer of request 1104 (0: 1,000; at most the 1,130 a frame carries).
    int codeTableChunk = 0;
    // The remote alert query (4103) gets the same full page of 50 alerts (ids 1-50) whatever id it asks
    // from: a host after which a query that only stops at a short page would ask for ever.
    bool repeatAlertPage = false;

    // The market answers (market_answers.cpp). The market's clock: the minute of the day of the
    // session the quotes, minute trends and ticks have reached (630 is 10:30, 900 or later after
    // the close); on a holiday no session runs and the last trading day is served whole.
    int marketMinute = 900;
    bool holiday = false;
    // A live market: above 0 the clock moves on by itself, this many trading minutes a minute, and
    // marketMinute and hostTime follow it. Started during the session at pace 1 the clock is the local
    // clock; otherwise the day is replayed from the open, and stands at the close once it is through.
    int livePace = 0;
    // Hostile market answers: bodies cut to half their length, and an empty past-day minute trend.
    bool shortBodies = false;
    bool emptyHistoryTrend = false;
};

// One request as the host saw it.
struct Request {
    RequestHeader header;
    uint16_t code;  // the body's first u16 (0 for an empty body)
    std::vector<uint8_t> body;
    int number;      // 1 for the host's first request
    bool oversized;  // the handler is asked for a count far above the caller's room
};

// Values of a request body at an offset; 0 past its end.
inline uint16_t RequestU16(const Request& request, size_t offset)
{
    uint16_t v = 0;
    if (request.body.size() >= offset + 2) std::memcpy(&v, request.body.data() + offset, 2);
    return v;
}
inline int32_t RequestI32(const Request& request, size_t offset)
{
    int32_t v = 0;
    if (request.body.size() >= offset + 4) std::memcpy(&v, request.body.data() + offset, 4);
    return v;
}

class CQuoteHost;
// Fills the answer body of a request; false sends the "nothing" answer instead.
using RequestHandler = std::function<bool(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body)>;

class CQuoteHost {
public:
    explicit CQuoteHost(const fixture::Options& options = fixture::Options());
    ~CQuoteHost();
    CQuoteHost(const CQuoteHost&) = delete;
    CQuoteHost& operator=(const CQuoteHost&) = delete;

    // Listens on ListenAddress():port (0 chooses a free port). False with a reason when it cannot.
    bool Start(int port = 0, std::string* error = nullptr);
    // Closes the listening socket and every connection and waits for their threads.
    void Stop();
    int Port() const { return m_server.Port(); }

    void SetSwitches(const Switches& switches);
    Switches GetSwitches() const;
    void SetHandler(uint16_t code, RequestHandler handler);
    // The handler of a code (empty when none): tests wrap it to watch, hold or bend its answers.
    RequestHandler HandlerOf(uint16_t code);

    // The market the answers are built from.
    const fixture::MarketData& Market() const { return m_market; }
    const fixture::Options& Options() const { return m_options; }
    // The stock of market 0 or 1 with the code (its first 6 characters, up to a NUL), or null.
    const STOCKRECORD* FindStock(int market, const char* code, size_t length) const;

    int RequestCount() const { return m_requests; }
    int ConnectionCount() const { return m_server.Accepted(); }
    int OpenConnections() const { return m_server.Open(); }
    // Request codes in arrival order over all connections.
    std::vector<uint16_t> SeenCodes();
    // Request codes whose answers went out whole, in the order they were sent.
    std::vector<uint16_t> AnsweredCodes();
    // Closes every open connection from the host's side.
    void CloseConnections();
    // Links closed by closeEveryMs so far.
    int PeriodicCloses() const { return m_periodicCloses; }
    // The market figures of one exchange after each trading minute of the day (entries 0-240), summed
    // over its stocks' days as the quotes give them; built at the first call.
    std::shared_ptr<const std::vector<fixture::MarketFigures>> DayMarketFigures(int market) const;

private:
    // An answer ready to go on its link: due is when it may leave (microseconds of the performance
    // counter), cut sends half of it and closes the link.
    struct Outgoing {
        ULONGLONG due = 0;
        std::vector<uint8_t> frame;
        uint16_t code = 0;
        bool cut = false;
    };

    void ServeClient(Connection& client);
    // The link open since then is to be closed now by closeEveryMs (and is counted as closed).
    bool PeriodicCloseDue(DWORD openSince);
    // The answer of a request that arrived then (microseconds), queued on its link (none when it is
    // dropped); false when the link is to close.
    bool Answer(Connection& client, const Request& request, ULONGLONG arrived, std::deque<Outgoing>* queue);
    // Sends the queued answers that are due; false when the link is to close.
    bool SendDue(Connection& client, std::deque<Outgoing>* queue);
    // One answer as the hostile switch sends it; false when the link ended.
    bool SendHostile(Connection& client, const Outgoing& out, Switches::Hostile hostile, DWORD trickleMs);

    // The host's own stocks' decimals for its answers' encoders: the ones its code tables announce.
    class TableFacts : public IStockFactsSource {
    public:
        explicit TableFacts(const CQuoteHost& host) : m_host(host) {}
        StockFacts Facts(uint8_t market, const char* code) const override;

    private:
        const CQuoteHost& m_host;
    };

    fixture::Options m_options;
    fixture::MarketData m_market;
    CStockCodeIndex m_codes;  // the market's stocks by code
    TableFacts m_facts{*this};
    CLoopbackServer m_server;
    std::atomic<int> m_requests{0};
    std::atomic<int> m_answers{0};
    std::atomic<int> m_periodicCloses{0};

    mutable std::mutex m_lock;  // guards everything below
    Switches m_switches;
    uint64_t m_liveStartMs = 0;  // when the live clock started
    bool m_liveFollowsLocal = false;
    std::map<uint16_t, RequestHandler> m_handlers;
    std::vector<uint16_t> m_seen;
    std::vector<uint16_t> m_answered;

    mutable std::mutex m_figuresLock;  // guards the day's market figures
    mutable std::shared_ptr<const std::vector<fixture::MarketFigures>> m_dayFigures[2];
};

// The handlers every host knows; later codecs add theirs in their own files and call them here.
void RegisterDefaultHandlers(CQuoteHost& host);
void RegisterLoginHandlers(CQuoteHost& host);
void RegisterMarketHandlers(CQuoteHost& host);
// Whether an answer goes out hostile: the request was oversized or the switch asks for hostile counts.
bool Hostile(CQuoteHost& host, const Request& request);
// The answer of a bar request (1324, 1325) as the host gives it: tests that bend one answer start from it.
bool AnswerBars(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body);
// The answer of a single quote request (1311, 1328), for tests that watch one stock's answer.
bool AnswerQuote(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body);
// The answer of a bar history request by dates (4040).
bool AnswerBarHistory(CQuoteHost& host, const Request& request, std::vector<uint8_t>* body);

// The files a whole login downloads, written into folder (the host's file folder): "block.dat" of the
// fixture's system blocks, the information package "zhb.zip" and, when brokerFile is not empty, the
// broker package of that name holding "newhost.lst" (the given quote hosts) and "embwt.cfg". With
// hostileEntry the broker package also holds an entry named "..\\escape.txt".
// Request 1721 for a path below "update/": the next chunk of that file of the file folder's "update"
// folder (uint32 n, then n bytes); false when the request is no such request.
bool UpgradeFileAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out);

bool WriteLoginFiles(const CQuoteHost& host, const std::string& folder, const std::string& brokerFile,
                     const std::string& newHostList, bool hostileEntry = false);
// The packages of the data update, written into folder (the host's file folder): "ggdata.zip" (the
// share-reform files "gqgg.dat" and "gqgg.tdt", enciphered) and "cloud.zip" ("cloud.cfg" with one group
// of one page and the page "cloud00.dat" over fixture stocks).
bool WriteUpdatePackages(const CQuoteHost& host, const std::string& folder);
std::vector<uint8_t> BuildReformPackage(const CQuoteHost& host);
std::vector<uint8_t> BuildPagePackage(const CQuoteHost& host);
// A ZIP archive of stored entries (name, content).
std::vector<uint8_t> BuildStoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The synthetic trading day of one stock: a seeded walk of 240 minutes from its previous close, the
// same for the same market options. Quotes, minute trends, ticks and order books are cut from it at
// the host's clock. Each minute trades three times: at its open, at its turn (the trade that reaches
// the minute's high or low) and at its close, the minute's price.
struct StockDay {
    STOCKRECORD stock;
    uint64_t seed = 0;  // the stock's seed of the day: order books are drawn from it
    double prevClose = 0;
    double scale = 100;         // price units per yuan
    double price[240] = {};     // each minute's close
    double open[240] = {};      // each minute's first trade
    double turn[240] = {};      // each minute's middle trade, beyond its open and close on one side
    uint32_t volume[240] = {};  // lots
    double amount[240] = {};    // what the minute's three trades were worth
    // The figure-carrying indexes of today (fixture::MarketFigureIndexRole, 0 none) put the market
    // figures of their exchange into their quotes.
    int figureRole = 0;
    std::shared_ptr<const std::vector<fixture::MarketFigures>> figures;
};
bool BuildStockDay(const CQuoteHost& host, int market, const char* code, StockDay* day);
// The trading minutes the clock has reached: 0 before the open, 240 after the close and on holidays.
int ElapsedMinutes(const Switches& switches);
// The clock minute at which that many trading minutes are through (570 none, 900 all 240).
int MinuteOfElapsed(int elapsed);
// The live clock's minute: localMinute when it follows the local clock, else the replay's minute
// after runMs milliseconds at pace trading minutes a minute from startElapsed.
int LiveMarketMinute(bool followsLocal, int localMinute, int startElapsed, int pace, uint64_t runMs);
// The stock's usual volume a minute, in lots: the reference of its volume ratio that the code table
// carries, from its tradable shares and a daily turnover of its own (0 for an index).
int32_t ReferenceVolume(const STOCKRECORD& stock);
// The stock's quote after that many minutes.
QUOTERECORD QuoteAfter(const StockDay& day, int elapsed);
// The lunch break as the clock shows it: from the minute after the morning's last trades came in
// (11:30) up to the afternoon's first trades (13:01). Nothing trades then, so no trade is the current
// one: a quote of the break carries no last trade (its volume and its change are 0).
bool InLunchBreak(const Switches& clock);
void ClearLastTrade(QUOTERECORD& quote);
// The stock's quote at the clock: QuoteAfter the minutes it has reached, without a last trade in the
// lunch break. Every answer that carries a quote serves this one.
QUOTERECORD QuoteAt(const StockDay& day, const Switches& clock);
// Its deep extension (levels 6-10, averages, totals, the order queues at the best prices), which the
// stamped quotes carry with the deep-quote grant.
QUOTEEXT DeepQuoteAfter(const StockDay& day, int elapsed);
// One entry of a composite-ranking board: the stock, its last price and the board's value.
struct RankingEntry {
    uint8_t market = 0;
    char code[7] = {};
    float price = 0;
    float value = 0;
};
// The nine composite-ranking boards of a category after that many minutes, at most `rows` entries each, each
// in its board's order: change % (highest, lowest), amplitude %, the rise over the last speedMinutes (highest,
// lowest), volume ratio, order ratio (highest, lowest), amount. Empty before the open.
std::array<std::vector<RankingEntry>, 9> RankingBoardsAt(const CQuoteHost& host, int category, int rows,
                                                         int speedMinutes, int elapsed);
// The rankings' code that no stock table holds (record 2 of each side), and the industry codes of the
// industry ranking ("" is an empty industry).
constexpr const char* kMissingRankCode = "609999";
constexpr const char* kRankIndustryCodes[10] = {"C5", "c5", "Z", "A", "", "C8", "G", "J", "I", "M"};
// A low-priced Shenzhen fund's unit value in minute `minute` of its day (its minute answers carry it); 0 for
// any other stock, whose Shanghai ETFs publish theirs under their value codes.
float FundUnitValue(const StockDay& day, int minute);
// The stock's row of a quote page after that many minutes: the quote with the host's statistics (the
// rise speed among them).
PageQuoteEntry PageEntryAfter(const StockDay& day, int elapsed);
// Today's ticks after that many minutes, oldest first (three a minute: open, turn, close).
std::vector<TickRecord> TicksAfter(const StockDay& day, int elapsed);
// Today's single trades after that many minutes, oldest first: each tick split into one to three trades
// at seconds after 06:00 (several in one second now and then), prices in ten-thousandths.
std::vector<TradeRecord> TradesAfter(const StockDay& day, int elapsed);

}  // namespace quotehost
