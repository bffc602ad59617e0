// The title list of a host bulletin source, fetched in chunks of 18 (answer type 104): the answer's first
// 16-bit value is the source's title count, then the chunk's 74-byte titles. The chunks fill the places of
// a 256-entry list, and only with the titles an answer carries. Windows-free: the view sends the requests
// this model asks for and writes the cache it gives when the list is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace info {

class CHostTitleList {
public:
    void Start();
    // One chunk's answer body; true when the next chunk is to be asked for at NextOffset().
    bool TakeChunk(const uint8_t* body, size_t length);

    int NextOffset() const { return m_chunk * 18; }
    int Total() const { return m_total; }
    bool Complete() const { return m_complete; }
    // The titles listed so far, in their places (a place no answer filled is not listed).
    std::vector<std::string> Titles() const;

private:
    std::vector<std::string> m_places;  // 256 places
    std::vector<bool> m_filled;
    int m_chunk = 0;
    int m_total = 0;
    bool m_complete = false;
};

}  // namespace info
