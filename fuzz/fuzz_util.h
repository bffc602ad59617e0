// Helpers shared by the fuzz targets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/logic/stock_facts.h"
#include "tests/net/stock_fixture.h"

namespace fuzzing {

// The facts every decoder sees for the input being run: the targets take them from the input's
// first bytes, so price decimals and the index flag are fuzzed too.
inline StockFacts& CurrentFacts()
{
    static StockFacts facts{true, 2, false};
    return facts;
}

inline StockFacts LookupCurrent(uint8_t, const char*) { return CurrentFacts(); }

inline void InstallCurrentFacts()
{
    SetStockFactsLookup(LookupCurrent);
    SetInitialsMaker(fixture::FixtureInitials);
}

// A folder for the files of this process: in memory (/dev/shm) where there is one; ZEXW_FUZZ_TMP
// chooses another. Ends with a slash.
inline const std::string& TempFolder()
{
    static std::string folder;
    if (folder.empty()) {
        const char* chosen = std::getenv("ZEXW_FUZZ_TMP");
        if (!chosen || !*chosen) chosen = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder = std::string(chosen) + "/";
    }
    return folder;
}

// For readers that take a path: the input written to one file of this process, rewritten per run,
// and removed when the process ends.
inline const std::string& WriteInputFile(const uint8_t* data, size_t size, const char* extension)
{
    static std::string path;
    if (path.empty()) {
        path = TempFolder() + "zexw_fuzz_" + std::to_string(getpid()) + extension;
        std::atexit([] { std::remove(path.c_str()); });
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

// A decoder's room of count records (zeroed) that ends where a block ends, so a write past the room
// meets the sanitizer's guard after the block. One block for every run: a fresh one per input would
// spend the run in the allocator.
template <typename Record>
Record* Room(int count)
{
    alignas(16) static uint8_t block[1 << 20];
    static_assert(sizeof(Record) % alignof(Record) == 0 && alignof(Record) <= 16, "aligned end");
    const size_t bytes = static_cast<size_t>(count < 0 ? 0 : count) * sizeof(Record);
    if (bytes > sizeof block) std::abort();
    uint8_t* start = block + sizeof block - bytes;
    std::memset(start, 0, bytes);
    return reinterpret_cast<Record*>(start);
}

}  // namespace fuzzing
