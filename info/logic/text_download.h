// The piece-wise download of a host text, shared by the company-information view (text pieces of 2,048 or
// 10,240 bytes, answer type 100) and the news view (2,048-byte pieces, type 102): the pieces go to the cache
// byte for byte, the shown text takes them with NUL bytes as blanks while it has room, and the chain asks
// for the next piece only after a full one and while no more than the announced bytes arrived.
// Windows-free: the view writes what Cache() holds and sends the requests this model asks for.
#pragma once

#include <cstdint>
#include <string>

namespace info {

class CTextDownload {
public:
    // A new chain of a text the host announced (length answer); pieces of pageSize bytes.
    void Start(int64_t announced, int pageSize);
    // One piece arrived: true when the next piece is to be asked for at Received().
    bool TakePiece(const char* bytes, size_t length);

    bool Active() const { return m_active; }
    int64_t Received() const { return m_received; }
    int64_t Announced() const { return m_announced; }
    const std::string& Cache() const { return m_cache; }  // as received, NULs kept
    const std::string& Shown() const { return m_shown; }  // NULs as blanks, bounded by the view's buffer

private:
    bool m_active = false;
    int64_t m_announced = 0;
    int64_t m_received = 0;
    int m_pageSize = 0;
    std::string m_cache;
    std::string m_shown;
};

// Whether a cached copy is shown instead of fetched: it exists with exactly the announced length.
bool CacheMatchesAnnounced(int64_t cacheLength, int64_t announced);
// Whether an announced length is a text at all (above 0, at most 10,485,760).
bool AnnouncedLengthValid(int64_t announced);

}  // namespace info
