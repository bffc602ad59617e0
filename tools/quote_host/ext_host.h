// The stand-in extended-market host: the real framing of the quote host's stand-in, answering the
// extended-market requests from a synthetic extended market (the fixture's markets and sessions,
// 50 instruments in each of its four first markets by default, a few in the four after them). It
// deciphers the login block and keeps what it found for tests; it refuses the user name "refused";
// its login answer carries the edition id it is given.
//
// The same synthetic series serve every request of a stock, so tests compare what the codec decoded
// with what the host served through the accessors below.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/logic/ext_codec.h"
#include "tools/fixture/ext_market_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace quotehost {

struct ExtHostOptions {
    uint64_t seed = 20240607;
    int perMarket = 50;
    int32_t lastBarDate = 20240607;  // date of every stock's newest day bar
    int clockShiftSeconds = 0;       // the host's time of day runs this far ahead of the local clock
    std::string refusedUser = "refused";
    std::string message = "扩展行情演示主站,数据仅供测试";
    std::string edition;  // the edition id the login answer carries ("" none; "welmora")
};

constexpr char kExtRefusalText[] = "用户名或密码错误";
constexpr int kExtDayBars = 300;
constexpr int kExtTicks = 100;
// The broker queue of every instrument: seats and separators.
constexpr int kExtBrokerSeats = 30;
// The most entries one quote-list or page answer carries.
constexpr int kExtMaxListEntries = 80;

// What the host serves for one instrument.
struct ExtInstrument {
    CODELISTRECORD row;
    ExtQuoteItem quote;
    std::vector<MinutePoint> minutes;
    std::vector<TickRecord> ticks;   // oldest first
    std::vector<BARRECORD> dayBars;  // oldest first
    std::vector<PriceRow> priceRows;
    std::vector<ExtBrokerEntry> brokers;
    int32_t openInterest = 0;  // a class-3 market's instrument: the last minute's open interest
};

// One bars request as the host saw it.
struct ExtBarAsk {
    int kind;  // the low byte of the request's answer type (the asker's sub-kind)
    uint8_t market;
    std::string code;
    uint16_t period, multiplier;
    int32_t start;
    uint16_t count;
    int served;  // bars in the answer
};

class CExtMarketHost {
public:
    explicit CExtMarketHost(const ExtHostOptions& options = ExtHostOptions());
    CExtMarketHost(const CExtMarketHost&) = delete;
    CExtMarketHost& operator=(const CExtMarketHost&) = delete;

    bool Start(int port = 0, std::string* error = nullptr) { return m_host.Start(port, error); }
    void Stop() { m_host.Stop(); }
    int Port() const { return m_host.Port(); }
    // The framing host underneath: switches, request log, extra handlers.
    CQuoteHost& Host() { return m_host; }

    const fixture::ExtMarketData& Market() const { return m_market; }
    const std::vector<ExtInstrument>& Instruments() const { return m_instruments; }
    // The instrument of (market, code), or null.
    const ExtInstrument* Find(uint8_t market, const char* code) const;

    // The last login block the host deciphered, and how many logins it saw.
    ExtLoginBlock LastLogin();
    int Logins();
    // The bars requests answered so far, in order.
    std::vector<ExtBarAsk> BarAsks();

private:
    void Register();
    bool AnswerLogin(const Request& request, std::vector<uint8_t>* body);

    ExtHostOptions m_options;
    fixture::ExtMarketData m_market;
    std::vector<ExtInstrument> m_instruments;
    CQuoteHost m_host;

    std::mutex m_lock;  // guards the login record and the bars requests
    ExtLoginBlock m_lastLogin = {};
    int m_logins = 0;
    std::vector<ExtBarAsk> m_barAsks;
};

// The series of the slice that a ticks or bars request asks for: start counts back from the newest
// record, the slice is returned oldest first.
template <typename T>
std::vector<T> NewestSlice(const std::vector<T>& all, int32_t start, int count)
{
    const long long total = static_cast<long long>(all.size());
    if (start < 0 || count <= 0 || start >= total) return {};
    const long long end = total - start;
    const long long begin = end - count > 0 ? end - count : 0;
    return std::vector<T>(all.begin() + begin, all.begin() + end);
}

}  // namespace quotehost
