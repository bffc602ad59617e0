/*
 * Answers HTTP GET requests with files from a folder and, as the switches ask, distorts the
 * answers with redirects, refusals, wrong lengths, pauses or bodies without end. Serve handles one
 * connection, possibly with several requests in turn: it reads a head, copies the switches,
 * settles the status and body, then sends the header and the body in pieces through SendPiece.
 * Switches, recorded requests and the challenge count are shared between threads under m_lock.
 */
#include "tools/update_server/update_server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/base64.h"

namespace updateserver {

namespace {

std::string StatusLine(int status)
{
    const char* reason = status == 200   ? "OK"
                         : status == 302 ? "Found"
                         : status == 401 ? "Unauthorized"
                         : status == 404 ? "Not Found"
                                         : "Status";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}

// The request head up to its empty line; empty when the link ends first.
std::string ReadHead(quotehost::Connection& c, const std::atomic<bool>& stopping)
{
    std::string head;
    char ch = 0;
    while (head.size() < 8192) {
        // Single-byte reads leave a following request in the socket. A time-out, a stop or 8192
        // bytes without an empty line gives an empty head as well, which ends the connection in
        // Serve.
        if (!quotehost::ReadExactly(c.socket, &ch, 1, 10000, 20000, stopping, &c.closing)) return std::string();
        head += ch;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) return head;
    }
    return std::string();
}

bool ReadServedFile(const std::string& folder, const std::string& path, std::string* data)
{
    // Only plain names below the folder: no "..", no drive, no backslash tricks.
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos || path.find(':') != std::string::npos ||
        path.find('\\') != std::string::npos)
        return false;
    // The leading slash is dropped and the others are turned round: "/a/b.zip" below "C:\srv"
    // becomes "C:\srv\a\b.zip". An empty file is still a success.
    std::string file = folder;
    if (!file.empty() && file.back() != '\\') file += '\\';
    for (size_t i = 1; i < path.size(); ++i) file += path[i] == '/' ? '\\' : path[i];
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    data->clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data->append(buffer, n);
    std::fclose(f);
    return true;
}

// The request carries the credentials the switches want (any, when they name none).
bool Authorized(const std::string& head, const std::string& credentials)
{
    if (head.find("\r\nAuthorization:") == std::string::npos) return false;
    if (credentials.empty()) return true;
    // For "a:b" the line must read "Authorization: Basic YTpi". The line break in the search makes
    // the whole value match, not just its beginning.
    std::string encoded;
    CBase64().Encode(reinterpret_cast<const uint8_t*>(credentials.data()), credentials.size(), encoded);
    return head.find("\r\nAuthorization: Basic " + encoded + "\r\n") != std::string::npos;
}

}  // namespace

bool CUpdateServer::Start(int port, std::string* error)
{
    return m_server.Start(
        port, 16, 20000, [this](quotehost::Connection& c) { Serve(c); }, error);
}

std::string CUpdateServer::BaseAddress() const
{
    return "http://" + quotehost::ListenAddress() + ":" + std::to_string(Port()) + "/";
}

void CUpdateServer::SetSwitches(const Switches& switches)
{
    // An answer in progress keeps the copy it began with; only the hold and endless loops look at
    // the new switches.
    std::lock_guard<std::mutex> lock(m_lock);
    m_switches = switches;
}

Switches CUpdateServer::GetSwitches() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_switches;
}

std::vector<std::string> CUpdateServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

int CUpdateServer::Challenges() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_challenges;
}

// False tells the caller to drop the connection. The pause runs in steps of 10 ms so that a stop
// is noticed quickly, and is rounded up to them: 25 ms becomes 30.
bool CUpdateServer::SendPiece(quotehost::Connection& c, const Switches& s, const char* data, size_t n)
{
    if (!quotehost::SendAll(c.socket, data, n)) return false;
    m_bodyBytes += n;
    for (int waited = 0; waited < s.slowMs; waited += 10) {
        if (m_server.Stopping() || c.closing) return false;
        ::Sleep(10);
    }
    return true;
}

void CUpdateServer::Serve(quotehost::Connection& c)
{
    for (;;) {
        const std::string head = ReadHead(c, m_server.Stopping());
        if (head.empty()) return;
        const Switches s = GetSwitches();
        std::string path;
        const size_t space = head.find(' ');
        const size_t end = space == std::string::npos ? space : head.find(' ', space + 1);
        // For anything but a well-formed GET the path stays empty; it is recorded like that, and
        // ReadServedFile turns it down.
        if (head.compare(0, 4, "GET ") == 0 && end != std::string::npos) path = head.substr(space + 1, end - space - 1);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back(path);
        }
        // The hop number in the query counts the redirects already followed. With redirects at 2,
        // "/a" leads to "/a?hop=1", then to "/a?hop=2", which is answered normally. A negative
        // setting sends the client back to the same path each time.
        const size_t query = path.find('?');
        const int hop = query != std::string::npos && path.compare(query, 5, "?hop=") == 0
                            ? std::atoi(path.c_str() + query + 5)
                            : 0;
        if (query != std::string::npos) path.erase(query);
        std::string data;
        int status = 200;
        std::string extra;
        if (s.redirects < 0) {
            status = 302;
            extra = "Location: " + path + "\r\n";
        } else if (hop < s.redirects) {
            status = 302;
            extra = "Location: " + path + "?hop=" + std::to_string(hop + 1) + "\r\n";
        } else if (s.status > 0) {
            status = s.status;
        } else if (s.askAuth && !Authorized(head, s.credentials)) {
            status = 401;
            extra = "WWW-Authenticate: Basic realm=\"update\"\r\n";
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_challenges;
        } else if (!ReadServedFile(s.folder, path, &data)) {
            status = 404;
        }
        // An endless path needs no file, as it overrides a 404 and most forced statuses, but
        // redirects and the demand for credentials still come first.
        const bool endless =
            !s.endlessPath.empty() && path.find(s.endlessPath) != std::string::npos && status != 302 && status != 401;
        if (endless) status = 200;
        if (status != 200) data = "<html>" + std::to_string(status) + "</html>";
        std::string answer = StatusLine(status) + "Content-Type: application/octet-stream\r\n" + extra;
        if (endless)
            answer += "Content-Length: " + std::to_string(s.endlessLength) + "\r\n";
        else if (!s.noLength)
            answer += "Content-Length: " + std::to_string(data.size()) + "\r\n";
        answer += s.noLength ? "Connection: close\r\n\r\n" : "\r\n";
        if (!quotehost::SendAll(c.socket, answer.data(), answer.size())) return;
        // The header has gone out by now, so the client waits for the body until the switches name
        // another hold path.
        if (status == 200 && !s.holdPath.empty() && path.find(s.holdPath) != std::string::npos) {
            while (GetSwitches().holdPath == s.holdPath) {
                if (m_server.Stopping() || c.closing) return;
                ::Sleep(10);
            }
        }
        if (endless) {
            // Filler for ever: the link, or switches that name another path, end it.
            ++m_endlessOpen;
            const std::string filler(static_cast<size_t>(s.pieceBytes > 0 ? s.pieceBytes : 1024), 'z');
            while (!m_server.Stopping() && !c.closing && GetSwitches().endlessPath == s.endlessPath &&
                   SendPiece(c, s, filler.data(), filler.size())) {}
            --m_endlessOpen;
            return;
        }
        size_t bodyBytes = data.size();
        // Content-Length was already sent with the full size, so the client can tell that bytes
        // are missing.
        const bool cut = status == 200 && s.shortBy > 0;
        if (cut) bodyBytes = data.size() > static_cast<size_t>(s.shortBy) ? data.size() - s.shortBy : 0;
        // The stall is measured against the shortened body. Of 10 bytes with shortBy 3, 7 remain:
        // stallAfter 5 sends 5 and goes silent, while 7 does not stall. A value of 0 stalls
        // straight after the header.
        const bool stalls = status == 200 && s.stallAfter >= 0 && static_cast<size_t>(s.stallAfter) < bodyBytes;
        if (stalls) bodyBytes = static_cast<size_t>(s.stallAfter);
        const size_t piece = s.pieceBytes > 0 ? static_cast<size_t>(s.pieceBytes) : 1024;
        for (size_t at = 0; at < bodyBytes; at += piece) {
            const size_t n = bodyBytes - at < piece ? bodyBytes - at : piece;
            if (!SendPiece(c, s, data.data() + at, n)) return;
        }
        if (stalls) {
            // Silent from here on, with the link open, until the client or the server ends it.
            while (!m_server.Stopping() && !c.closing && quotehost::WaitReadable(c.socket, 10000) == 0) {}
            return;
        }
        // In the other cases the loop goes on to the next request on the same connection.
        if (cut || s.noLength) return;  // the connection closes: the body ends here
    }
}

}  // namespace updateserver
