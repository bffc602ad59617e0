// The stand-in information host: titles (8003) and texts (8004) of synthetic, neutral news items in
// Chinese over the real framing. Every stock has the same number of items, dated back from the
// request's last date; the identifiers of a title lead back to its text.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/logic/info_request.h"
#include "tools/quote_host/quote_host.h"

namespace quotehost {

constexpr int kInfoItemsPerStock = 12;

class CInfoHost {
public:
    CInfoHost();
    CInfoHost(const CInfoHost&) = delete;
    CInfoHost& operator=(const CInfoHost&) = delete;

    bool Start(int port = 0, std::string* error = nullptr) { return m_host.Start(port, error); }
    void Stop() { m_host.Stop(); }
    int Port() const { return m_host.Port(); }
    CQuoteHost& Host() { return m_host; }

    // What the host answers: the titles of a stock up to the last date (at most asked), and the
    // text of a title ("" for identifiers it never gave out).
    static std::vector<InfoTitleRecord> Titles(uint8_t market, const std::string& code, int32_t lastDate, int asked);
    static std::string Text(uint16_t id1, uint16_t id2, int32_t id3, int32_t id4);

    // The last title request's body as the host read it.
    std::vector<uint8_t> LastTitlesRequest();

private:
    CQuoteHost m_host;
    std::mutex m_lock;
    std::vector<uint8_t> m_lastTitlesRequest;
};

}  // namespace quotehost
