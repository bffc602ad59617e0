// Archives built in memory for the ZIP reader's tests and fuzz seeds: every header field at a known
// offset, so a test can break one.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/zip_reader.h"

namespace ziptest {

// Builds ZIP archives in memory and reads entries back through a CZipReader. BuildArchive packs
// every Entry, writes the local headers with their data, then the central directory and the end
// record, and notes in Archive where each one starts. A test adds a field's offset to one of those
// positions and overwrites the field with Put16 or Put32. ReadAll then collects the current file
// in requests of a chosen size, and CodeOf turns a thrown CZipException into a number to compare.
inline std::string ReadAll(CZipReader& zip, size_t step)
{
    std::string out;
    std::vector<char> buffer(step);
    size_t n;
    while ((n = zip.ReadCurrentFile(buffer.data(), buffer.size())) > 0)
        out.append(buffer.data(), n);
    return out;
}

inline int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CZipException& e) {
        return e.code;
    }
    // 0 stands for "nothing thrown"; exceptions of other types pass through to the caller.
    return 0;
}

struct Entry {
    std::string name;
    std::string data;
    // 8 deflates the data; other values store it unchanged but still go into both headers.
    uint16_t method;
    int level;  // deflate level; 0 keeps the bytes visible inside the deflate stream
};

struct Archive {
    std::vector<uint8_t> bytes;
    // Positions in bytes, prefix included, unlike the offsets written into the archive.
    std::vector<size_t> local;
    std::vector<size_t> central;
    size_t end = 0;

    // Low byte first, as ZIP stores numbers: 0x1234 becomes 34 12. The field must already exist,
    // since nothing grows here.
    void Put16(size_t at, uint16_t v)
    {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void Put32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    uint32_t Get32(size_t at) const
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
};

inline std::vector<uint8_t> RawDeflate(const std::string& data, int level)
{
    z_stream s{};
    // Negative window bits give a bare deflate stream without zlib header or checksum, which is
    // what ZIP holds.
    deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case, so the single Z_FINISH call can complete.
    std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(data.size())) + 16);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline Archive BuildArchive(const std::vector<Entry>& entries, size_t prefix = 0)
{
    Archive a;
    a.bytes.assign(prefix, 'P');
    auto add16 = [&a](uint16_t v) { a.bytes.push_back(uint8_t(v)); a.bytes.push_back(uint8_t(v >> 8)); };
    auto add32 = [&](uint32_t v) { add16(uint16_t(v)); add16(uint16_t(v >> 16)); };
    auto addText = [&a](const std::string& s) { a.bytes.insert(a.bytes.end(), s.begin(), s.end()); };
    // Packed first, because the local header states CRC and sizes ahead of the data.
    std::vector<std::vector<uint8_t>> packed;
    std::vector<uint32_t> crcs;
    for (const Entry& e : entries) {
        packed.push_back(e.method == 8 ? RawDeflate(e.data, e.level)
                                       : std::vector<uint8_t>(e.data.begin(), e.data.end()));
        crcs.push_back(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        a.local.push_back(a.bytes.size());
        // From local[i]: method at +8, CRC at +14, packed size at +18, full size at +22, name at
        // +30.
        add32(0x04034B50); add16(20); add16(0); add16(entries[i].method); add32(0x36496C8A);
        add32(crcs[i]); add32(uint32_t(packed[i].size())); add32(uint32_t(entries[i].data.size()));
        add16(uint16_t(entries[i].name.size())); add16(0);
        addText(entries[i].name);
        a.bytes.insert(a.bytes.end(), packed[i].begin(), packed[i].end());
    }
    size_t directory = a.bytes.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        a.central.push_back(a.bytes.size());
        // From central[i]: method at +10, CRC at +16, sizes at +20 and +24, local header offset at
        // +42, name at +46.
        add32(0x02014B50); add16(20); add16(20); add16(0); add16(entries[i].method); add32(0x36496C8A);
        add32(crcs[i]); add32(uint32_t(packed[i].size())); add32(uint32_t(entries[i].data.size()));
        add16(uint16_t(entries[i].name.size())); add16(0); add16(0); add16(0); add16(0); add32(0x20);
        // Counted from the end of the prefix: with a prefix of 100 the first entry starts at 100
        // but writes 0.
        add32(uint32_t(a.local[i] - prefix));
        addText(entries[i].name);
    }
    a.end = a.bytes.size();
    add32(0x06054B50); add16(0); add16(0); add16(uint16_t(entries.size())); add16(uint16_t(entries.size()));
    add32(uint32_t(a.end - directory)); add32(uint32_t(directory - prefix)); add16(0);
    return a;
}

}  // namespace ziptest
