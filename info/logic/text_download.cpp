/*
 * Tracks one chain of text pieces: Start resets the counters and both buffers, and TakePiece feeds
 * them until TextChainWantsMore, given the piece length and the running total, ends the chain;
 * later pieces are refused until the next Start.
 */
#include "info/logic/text_download.h"

#include "info/logic/info_rules.h"

namespace info {

void CTextDownload::Start(int64_t announced, int pageSize)
{
    m_active = true;
    m_announced = announced;
    m_received = 0;
    m_pageSize = pageSize;
    m_cache.clear();
    m_shown.clear();
}

bool CTextDownload::TakePiece(const char* bytes, size_t length)
{
    if (!m_active) return false;
    if (!bytes) length = 0;
    // The cache keeps everything up to the announced length and one page beyond it at most.
    if (static_cast<int64_t>(m_cache.size()) <= m_announced) m_cache.append(bytes ? bytes : "", length);
    std::string piece(bytes ? bytes : "", length);
    BlankNuls(piece);
    // A piece that does not fit is left out whole, yet still counts as received.
    if (TextFitsShown(m_shown.size(), piece.size())) m_shown += piece;
    m_received += static_cast<int64_t>(length);
    const bool more = TextChainWantsMore(static_cast<int>(length), m_pageSize, m_received, m_announced);
    if (!more) m_active = false;
    return more;
}

bool CacheMatchesAnnounced(int64_t cacheLength, int64_t announced)
{
    return AnnouncedLengthValid(announced) && cacheLength == announced;
}

bool AnnouncedLengthValid(int64_t announced) { return announced > 0 && announced <= kMaxAnnouncedText; }

}  // namespace info
