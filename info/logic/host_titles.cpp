/*
 * Collects a title list from successive answers. Start must come first to create the places;
 * TakeChunk then fills them and tells the caller whether to request another chunk, and Titles
 * returns the filled places in order.
 */
#include "info/logic/host_titles.h"

#include "base/text_helpers.h"
#include "base/wire_reader.h"
#include "info/logic/info_rules.h"

namespace info {

void CHostTitleList::Start()
{
    m_places.assign(kMaxHostTitles, std::string());
    m_filled.assign(kMaxHostTitles, false);
    m_chunk = 0;
    m_total = 0;
    m_complete = false;
}

bool CHostTitleList::TakeChunk(const uint8_t* body, size_t length)
{
    // No places means Start has not run; answers after completion are ignored too.
    if (m_complete || m_places.empty()) return false;
    CWireReader in(body, body ? length : 0);
    const int total = in.U16();
    // A body too short for the count ends the list but keeps the titles already placed.
    if (in.Failed()) {
        m_complete = true;
        return false;
    }
    m_total = total;
    const TitleChunk place = PlaceTitleChunk(m_chunk, total, static_cast<int>(in.Remaining() / kHostTitleBytes));
    for (int i = 0; i < place.count; ++i) {
        char title[kHostTitleBytes];
        in.Bytes(title, sizeof title);
        m_places[static_cast<size_t>(place.first + i)] = FieldText(title, sizeof title);
        m_filled[static_cast<size_t>(place.first + i)] = true;
    }
    int listed = 0;
    // Counting places, not received titles, keeps a place filled twice from counting double.
    for (bool filled : m_filled) listed += filled ? 1 : 0;
    const bool more = place.count > 0 && WantsNextTitleChunk(m_chunk, total, listed);
    ++m_chunk;
    if (!more) m_complete = true;
    return more;
}

std::vector<std::string> CHostTitleList::Titles() const
{
    std::vector<std::string> titles;
    for (size_t i = 0; i < m_places.size(); ++i)
        if (m_filled[i]) titles.push_back(m_places[i]);
    return titles;
}

}  // namespace info
