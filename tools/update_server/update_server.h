// The stand-in update server: the files of a folder over HTTP/1.1 GET on 127.0.0.1, with switches
// for the answers an upgrade must survive (authentication asked, any status, no Content-Length, a body
// cut short, sent slowly or stopped half-way, a huge length with a body that never ends). Tests run it
// in-process; update_server runs it by hand.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/quote_host/loopback_server.h"

namespace updateserver {

struct Switches {
    std::string folder;       // served folder: "GET /a/b.txt" is folder\a\b.txt
    int status = 0;           // above 0: every answer has this status (and no file)
    bool askAuth = false;     // 401 with a Basic challenge unless the request carries "Authorization:"
    std::string credentials;  // with askAuth: the "user:password" that Authorization must carry ("" any)
    bool noLength = false;    // no Content-Length; the body ends with the connection
    int shortBy = 0;          // the body stops this many bytes early and the connection closes
    int slowMs = 0;           // a pause after every 1,024 bytes of a body
    int redirects = 0;        // above 0: a GET is sent on with "302" to its own path ("?hop=k") this many times
                              // before it is served; below 0: always, to the same address (a loop)
    std::string holdPath;     // a request whose path holds this text gets its head, and its body only
                              // once the switches name another path (or the server stops)
    int pieceBytes = 1024;    // the body goes out in pieces of this many bytes (slowMs after each)
    int stallAfter = -1;      // 0 or more: the body stops after this many bytes and the link stays open, silent
    // A request whose path holds endlessPath is answered 200 with Content-Length endlessLength (up to 4 GB and
    // beyond) and a body of filler that never ends (until the link or the server closes, or the switches name
    // another path).
    std::string endlessPath;
    uint64_t endlessLength = 0;
};

class CUpdateServer {
public:
    explicit CUpdateServer(const Switches& switches) : m_switches(switches) {}
    // Listens on 127.0.0.1:port (0 chooses one).
    bool Start(int port, std::string* error = nullptr);
    void Stop() { m_server.Stop(); }
    int Port() const { return m_server.Port(); }
    // "http://127.0.0.1:<port>/"
    std::string BaseAddress() const;

    void SetSwitches(const Switches& switches);
    Switches GetSwitches() const;
    // The paths asked for, in order.
    std::vector<std::string> Requests() const;
    // Requests refused with 401 so far.
    int Challenges() const;
    // Body bytes sent so far, over every answer; and whether an endless body is being sent right now (its
    // link still open).
    uint64_t BodyBytesSent() const { return m_bodyBytes; }
    bool SendingEndless() const { return m_endlessOpen > 0; }

private:
    void Serve(quotehost::Connection& connection);
    // One piece of a body, then the pause the switches ask for; false when the link or the server ended.
    bool SendPiece(quotehost::Connection& connection, const Switches& switches, const char* data, size_t n);

    mutable std::mutex m_lock;
    Switches m_switches;
    std::vector<std::string> m_requests;
    int m_challenges = 0;
    std::atomic<uint64_t> m_bodyBytes{0};
    std::atomic<int> m_endlessOpen{0};
    quotehost::CLoopbackServer m_server;
};

}  // namespace updateserver
