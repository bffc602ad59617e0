// The files the stand-in host serves for a whole login: the system blocks, the information package and
// a broker package, written into the host's file folder.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/fixture/blocks_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace quotehost {

// Lays out a zip archive whose entries are stored, not compressed: a local header, name and bytes
// for each entry, then the central directory, then the end record. The first pass keeps each
// entry's offset and checksum, which the directory repeats in the same order. No entries give just
// the 22-byte end record.
std::vector<uint8_t> BuildStoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<uint8_t> out;
    auto put16 = [&out](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Zip numbers are little-endian, so the low half goes first: 0x04034B50 is written as 50 4B 03
    // 04.
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto putText = [&out](const std::string& s) { out.insert(out.end(), s.begin(), s.end()); };
    std::vector<uint32_t> offsets, crcs;
    // The high half is the date and the low half the time; put32 thus writes the time ahead of the
    // date, the order a zip header has.
    const uint32_t dosTime = 0x58A36000;  // 2024-05-03 12:00
    for (const auto& e : entries) {
        // Must be taken before the header is written: a first entry with a 1-byte name and 3 bytes
        // of content puts the second at 30 + 1 + 3 = 34.
        offsets.push_back(static_cast<uint32_t>(out.size()));
        crcs.push_back(static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.second.data()), static_cast<uInt>(e.second.size()))));
        put32(0x04034B50);
        put16(10);
        put16(0);
        put16(0);
        put32(dosTime);
        put32(crcs.back());
        put32(static_cast<uint32_t>(e.second.size()));
        put32(static_cast<uint32_t>(e.second.size()));
        put16(static_cast<uint32_t>(e.first.size()));
        put16(0);
        putText(e.first);
        putText(e.second);
    }
    const uint32_t directory = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        put32(0x02014B50);
        put16(20);
        put16(10);
        put16(0);
        put16(0);
        put32(dosTime);
        put32(crcs[i]);
        put32(static_cast<uint32_t>(e.second.size()));
        put32(static_cast<uint32_t>(e.second.size()));
        put16(static_cast<uint32_t>(e.first.size()));
        put16(0);
        put16(0);
        put16(0);
        put16(0);
        put32(0x20);
        put32(offsets[i]);
        putText(e.first);
    }
    const uint32_t end = static_cast<uint32_t>(out.size());
    put32(0x06054B50);
    put16(0);
    put16(0);
    put16(static_cast<uint32_t>(entries.size()));
    put16(static_cast<uint32_t>(entries.size()));
    put32(end - directory);
    put32(directory);
    put16(0);
    return out;
}

// Writes into the folder given but does not point the host at it; ServedFile finds these files
// only when the fileFolder switch names the same folder. A failed write skips those after it and
// leaves earlier files in place. An empty broker name writes no broker package.
bool WriteLoginFiles(const CQuoteHost& host, const std::string& folder, const std::string& brokerFile,
                     const std::string& newHostList, bool hostileEntry)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    bool ok =
        fixture::WriteBytes(dir + "block.dat", fixture::BuildBlockDat(fixture::FixtureSystemBlocks(host.Market())));
    const std::vector<uint8_t> package = BuildStoredZip({
        {"zhb/readme.txt", "信息文件包 (模拟主站)\r\n"},
        {"zhb/industry.txt", "01 农业\r\n02 采掘\r\n03 制造\r\n"},
    });
    ok = ok && fixture::WriteBytes(dir + "zhb.zip", package);
    if (!brokerFile.empty()) {
        std::vector<std::pair<std::string, std::string>> entries = {
            {"newhost.lst", newHostList},
            {"embwt.cfg", "[EMBWT]\r\nName=模拟券商\r\n"},
        };
        // A name that climbs out of the folder the package is unpacked into.
        if (hostileEntry) entries.push_back({"..\\escape.txt", "outside"});
        ok = ok && fixture::WriteBytes(dir + brokerFile, BuildStoredZip(entries));
    }
    return ok;
}

}  // namespace quotehost
