/*
 * Serves quote clients from market data built once in the constructor. The loopback server hands
 * each connection to ServeClient, which collects bytes, splits them into requests and passes each
 * to Answer; that finds the handler, frames its body and queues the result with a due time.
 * SendDue then sends what is due, in request order. The switches are read afresh for each request
 * and each sending pass, so a change acts on links already open. Connections share the switches,
 * the handler table and the code logs under m_lock, which is not held while a handler runs.
 */
#include "tools/quote_host/quote_host.h"

#include <algorithm>
#include <cstring>

#include "core/stock_class.h"

namespace quotehost {

namespace {

// The longest a quiet link waits before it looks again at the stop flags and the periodic close.
const long kPollMicroseconds = 100 * 1000;

bool SleepUnlessStopping(DWORD ms, const std::atomic<bool>& stopping, const std::atomic<bool>& closing)
{
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round to 0.
    while (GetTickCount() - start < ms) {
        if (stopping || closing) return false;
        Sleep(5);
    }
    return !stopping && !closing;
}

// Microseconds of the performance counter: the held answers' clock (the tick count moves in steps of
// several milliseconds under some systems, a fair part of a short round trip).
ULONGLONG NowMicros()
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Whole seconds and the remainder are converted apart, so the raw count is never multiplied by
    // a million. At a frequency of 10,000,000 a count of 25,000,000 gives 2,000,000 + 500,000.
    return static_cast<ULONGLONG>(now.QuadPart / frequency.QuadPart * 1000000 +
                                  now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
}

bool ProbeAnswer(CQuoteHost& host, const Request&, std::vector<uint8_t>* body)
{
    const Switches switches = host.GetSwitches();
    body->assign(kProbeAnswerBytes, 0);
    std::memcpy(body->data(), &switches.loadCount, 4);
    std::memcpy(body->data() + 4, &switches.capacity, 4);
    return true;
}

}  // namespace

CQuoteHost::CQuoteHost(const fixture::Options& options)
    : m_options(options), m_market(fixture::BuildMarketData(options))
{
    for (int market = 0; market < 2; ++market) {
        const std::vector<STOCKRECORD>& stocks = m_market.market[market].stocks;
        // The index yields positions in this stocks vector, so the vector must keep its order for
        // as long as the index is used.
        m_codes.Build(market, stocks.data(), static_cast<int>(stocks.size()));
    }
    RegisterDefaultHandlers(*this);
}

StockFacts CQuoteHost::TableFacts::Facts(uint8_t market, const char* code) const
{
    // A code the market lacks gets two decimals. The code needs no NUL here: a found one is copied
    // and ended before IsIndexCode reads it.
    const STOCKRECORD* stock = m_host.FindStock(market, code, 6);
    if (stock == nullptr) return StockFacts{false, 2, false};
    char text[7];
    std::memcpy(text, code, 6);
    text[6] = '\0';
    return StockFacts{true, stock->hostDecimals, IsIndexCode(text, market) != 0};
}

const STOCKRECORD* CQuoteHost::FindStock(int market, const char* code, size_t length) const
{
    // The market is an array index below, so other values are turned away first. The pointer
    // returned points into m_market and lives no longer than the host.
    if (market != 0 && market != 1) return nullptr;
    const int at = m_codes.First(market, code, length < 6 ? length : 6);
    const std::vector<STOCKRECORD>& stocks = m_market.market[market].stocks;
    return at >= 0 && static_cast<size_t>(at) < stocks.size() ? &stocks[static_cast<size_t>(at)] : nullptr;
}

// The server is stopped before any member goes, because its connections run ServeClient on this
// object.
CQuoteHost::~CQuoteHost() { Stop(); }

bool CQuoteHost::Start(int port, std::string* error)
{
    return m_server.Start(
        port, 64, kPollMicroseconds, [this](Connection& client) { ServeClient(client); }, error);
}

void CQuoteHost::Stop() { m_server.Stop(); }

namespace {

// A replay starts with the day's first minute traded.
constexpr int kReplayStartElapsed = 1;

// Minute and seconds come from one reading of the clock, so they belong together: 10:30:15 gives
// 630 and 15.
int LocalMinute(int* seconds = nullptr)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    if (seconds) *seconds = now.wSecond;
    return now.wHour * 60 + now.wMinute;
}

}  // namespace

void CQuoteHost::SetSwitches(const Switches& switches)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The clock starts again only when the pace changes or it has never run, so setting another
    // switch in the middle of a replay leaves the market's minute alone.
    if (switches.livePace > 0 && (m_switches.livePace != switches.livePace || !m_liveStartMs)) {
        const int local = LocalMinute();
        m_liveStartMs = GetTickCount64();
        m_liveFollowsLocal = switches.livePace == 1 && local >= 570 && local < 900;
    }
    m_switches = switches;
}

// Returns a copy. With a live pace its minute and time are worked out at the call, while the
// stored values stay as they were set.
Switches CQuoteHost::GetSwitches() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    Switches s = m_switches;
    if (s.livePace > 0) {
        int seconds = 0;
        const int local = LocalMinute(&seconds);
        s.marketMinute = LiveMarketMinute(m_liveFollowsLocal, local, kReplayStartElapsed, s.livePace,
                                          GetTickCount64() - m_liveStartMs);
        // Packs the time as hhmmss: minute 630 with 15 seconds gives 100000 + 3000 + 15 = 103015.
        s.hostTime = s.marketMinute / 60 * 10000 + s.marketMinute % 60 * 100 + seconds;
    }
    return s;
}

void CQuoteHost::SetHandler(uint16_t code, RequestHandler handler)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_handlers[code] = std::move(handler);
}

RequestHandler CQuoteHost::HandlerOf(uint16_t code)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto found = m_handlers.find(code);
    // A copy is handed out, so a caller can wrap the old handler and set the wrapper without
    // holding the lock.
    return found == m_handlers.end() ? RequestHandler() : found->second;
}

std::vector<uint16_t> CQuoteHost::SeenCodes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_seen;
}

std::vector<uint16_t> CQuoteHost::AnsweredCodes()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_answered;
}

void CQuoteHost::CloseConnections() { m_server.CloseConnections(); }

bool CQuoteHost::PeriodicCloseDue(DWORD openSince)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Switches& s = m_switches;
    // The limit is tested and counted under one lock, so two links cannot both take the last
    // close. With closeLinks 2, a third link that is due stays open.
    if (s.closeEveryMs == 0 || GetTickCount() - openSince < s.closeEveryMs ||
        (s.closeLinks > 0 && m_periodicCloses >= s.closeLinks))
        return false;
    ++m_periodicCloses;
    return true;
}

void CQuoteHost::ServeClient(Connection& client)
{
    std::vector<uint8_t> pending;
    std::deque<Outgoing> queue;
    uint8_t chunk[4096];
    bool open = true;
    const DWORD openSince = GetTickCount();
    while (open && !m_server.Stopping() && !client.closing) {
        if (PeriodicCloseDue(openSince)) break;
        // Held answers are sent on time: the wait for requests ends when the first of them is due.
        long wait = kPollMicroseconds;
        if (!queue.empty()) {
            const ULONGLONG now = NowMicros();
            const ULONGLONG left = queue.front().due > now ? queue.front().due - now : 0;
            // With 30 ms left until the first answer is due, the wait is 30,000 microseconds
            // instead of 100,000.
            wait = left < static_cast<ULONGLONG>(wait) ? static_cast<long>(left) : wait;
        }
        const int ready = WaitReadable(client.socket, wait);
        if (ready < 0) break;
        if (ready > 0) {
            const int got = recv(client.socket, reinterpret_cast<char*>(chunk), sizeof chunk, 0);
            if (got <= 0) break;
            // Taken once per read, so requests that arrive together fall due together under the
            // same latency.
            const ULONGLONG arrived = NowMicros();
            pending.insert(pending.end(), chunk, chunk + got);
            // One read may bring part of a frame or several; what is incomplete stays in pending
            // for the next read.
            for (;;) {
                RequestHeader header;
                const uint8_t* body;
                size_t frameLength;
                const RequestFrameStatus status =
                    SplitRequestFrame(pending.data(), pending.size(), &header, &body, &frameLength);
                if (status == RequestFrameStatus::NeedMore) break;
                if (status == RequestFrameStatus::Bad) {
                    open = false;
                    break;
                }
                Request request;
                request.header = header;
                // The body pointer looks into pending, so the bytes are copied before the frame is
                // erased below.
                request.body.assign(body, body + header.bodyLength);
                request.code = 0;
                if (request.body.size() >= 2) std::memcpy(&request.code, request.body.data(), 2);
                request.number = ++m_requests;
                request.oversized = false;
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(frameLength));
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    // Logged before Answer decides, so dropped requests appear here too.
                    m_seen.push_back(request.code);
                }
                if (!Answer(client, request, arrived, &queue) || !SendDue(client, &queue)) {
                    open = false;
                    break;
                }
            }
        }
        if (open && !SendDue(client, &queue)) break;
    }
}

bool CQuoteHost::Answer(Connection& client, const Request& received, ULONGLONG arrived, std::deque<Outgoing>* queue)
{
    Request request = received;
    const Switches switches = GetSwitches();
    // True keeps the link open although nothing is queued. A dropped request takes no answer
    // number either: if request 2 is dropped, request 3 becomes answer 2.
    if (switches.dropRequest == request.number) return true;
    auto dropsCode = [&](const Switches& s) {
        return s.dropNextOfCode != 0 && (s.dropNextOfCode == request.code || s.dropNextOfCodeToo == request.code);
    };
    if (dropsCode(switches)) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Asked again under the lock, since another link may have used the drop after the copy was
        // taken. Either code uses it up for both.
        if (dropsCode(m_switches)) {
            m_switches.dropNextOfCode = 0;
            m_switches.dropNextOfCodeToo = 0;
            return true;
        }
    }
    const int answerNumber = ++m_answers;
    request.oversized = switches.oversizedAnswer == answerNumber;

    RequestHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_handlers.find(request.code);
        // The handler is copied and called after the lock is released: handlers such as
        // ProbeAnswer call GetSwitches, which takes the same lock and would deadlock.
        if (it != m_handlers.end()) handler = it->second;
    }
    std::vector<uint8_t> body;
    // The prices go out with the decimals the host's code tables gave the client, not the ones of the
    // stock table the process around the host has loaded (none in a test program or the launcher).
    const ThreadStockFacts facts(m_facts);
    if (!handler || !handler(*this, request, &body)) {
        // Anything a failing handler had written is discarded here.
        body.assign(kNothingAnswerBytes, 0);
        if (request.oversized) std::memcpy(body.data(), &kOversizedCount, 2);
    }

    ReplyHeader tags = {};
    tags.kindFlags = static_cast<uint8_t>(request.header.kind & 0x0F);
    tags.requestId = request.header.requestId;
    tags.answerType = request.header.answerType;
    tags.priority = request.header.priority;
    tags.requestCode = request.code;
    Outgoing out;
    // A body that cannot be framed is replaced by the zero-filled one, so the client still gets a
    // reply with its request's tags.
    if (!EncodeAnswerFrame(tags, body.data(), body.size(), switches.compress, &out.frame)) {
        body.assign(kNothingAnswerBytes, 0);
        EncodeAnswerFrame(tags, body.data(), body.size(), switches.compress, &out.frame);
    }
    // This wait holds up the link's own thread, so delays add up: with 100 ms, the third of three
    // requests sent together is queued after about 300 ms.
    if (switches.delayMs && !SleepUnlessStopping(switches.delayMs, m_server.Stopping(), client.closing)) return false;
    // Counted from the arrival, so time spent in the handler is not added. Widened first, as
    // milliseconds times 1000 can pass 32 bits.
    out.due = arrived + static_cast<ULONGLONG>(switches.latencyMs) * 1000;
    out.code = request.code;
    out.cut = switches.closeMidAnswer == answerNumber;
    queue->push_back(std::move(out));
    return true;
}

bool CQuoteHost::SendHostile(Connection& client, const Outgoing& out, Switches::Hostile hostile, DWORD trickleMs)
{
    switch (hostile) {
    // Reported as sent, so SendDue takes the answer off the queue and the link stays open.
    case Switches::Hostile::Silent: return true;
    case Switches::Hostile::Garbage: {
        // Noise that never holds the frame marker's first byte, so no frame ever starts.
        std::vector<uint8_t> noise(out.frame.size());
        uint32_t seed = 0x2545F491u ^ static_cast<uint32_t>(out.frame.size());
        for (uint8_t& b : noise) {
            seed = seed * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(seed >> 24);
            if (b == 0xB1) b = 0x5A;
        }
        return SendAll(client.socket, noise.data(), noise.size());
    }
    case Switches::Hostile::Trickle:
        for (uint8_t b : out.frame) {
            if (!SendAll(client.socket, &b, 1)) return false;
            // The pause ends early when the host stops or the client ends the link.
            for (DWORD waited = 0; waited < trickleMs; waited += 50) {
                if (m_server.Stopping() || client.closing) return false;
                const int ready = WaitReadable(client.socket, 50000);
                if (ready < 0) return false;
                if (ready > 0) {
                    char sink[512];
                    if (recv(client.socket, sink, sizeof sink, 0) <= 0) return false;
                }
            }
        }
        return true;
    case Switches::Hostile::Overlong: {
        // The frame must hold at least its header, or the subtraction would wrap. With 100 bytes
        // after the header, 50 of them go out.
        const size_t sent = kReplyHeaderBytes + (out.frame.size() - kReplyHeaderBytes) / 2;
        return SendAll(client.socket, out.frame.data(), std::max<size_t>(sent, kReplyHeaderBytes));
    }
    case Switches::Hostile::None: break;
    }
    return SendAll(client.socket, out.frame.data(), out.frame.size());
}

bool CQuoteHost::SendDue(Connection& client, std::deque<Outgoing>* queue)
{
    const ULONGLONG now = NowMicros();
    const Switches switches = GetSwitches();
    // Only the front is looked at, so an answer due earlier never overtakes one queued before it.
    // Answers falling due during this pass wait for the next.
    while (!queue->empty() && queue->front().due <= now) {
        const Outgoing& out = queue->front();
        // The hostile switch comes before the cut, and answers sent this way are not logged as
        // answered.
        if (switches.hostile != Switches::Hostile::None) {
            if (!SendHostile(client, out, switches.hostile, switches.trickleMs)) return false;
            queue->pop_front();
            continue;
        }
        if (out.cut) {
            SendAll(client.socket, out.frame.data(), out.frame.size() / 2);
            return false;
        }
        if (!SendAll(client.socket, out.frame.data(), out.frame.size())) return false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_answered.push_back(out.code);
        }
        // Popped last, because out refers to the front element.
        queue->pop_front();
    }
    return true;
}

void RegisterDefaultHandlers(CQuoteHost& host)
{
    // Setting a code again replaces its handler, so on a shared code the later registration wins.
    // The constructor calls this once the market and its index are ready.
    host.SetHandler(kProbeRequestCode, ProbeAnswer);
    RegisterLoginHandlers(host);
    RegisterMarketHandlers(host);
}

}  // namespace quotehost
