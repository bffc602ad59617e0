// Helpers shared by the fuzz targets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/stock_facts.h"
#include "tests/net/stock_fixture.h"

namespace fuzzing {

// The facts every decoder sees for the input being run: the targets take them from the input's
// first bytes, so price decimals and the index flag are fuzzed too.
inline StockFacts& CurrentFacts()
{
    static StockFacts facts{true, 2, false};
    return facts;
}

inline StockFacts LookupCurrent(uint8_t, const char*)
{
    return CurrentFacts();
}

inline void InstallCurrentFacts()
{
    SetStockFactsLookup(LookupCurrent);
    SetInitialsMaker(fixture::FixtureInitials);
}

// For readers that take a path: the input written to one file of this process, rewritten per run,
// in memory (/dev/shm) where there is one, and removed when the process ends.
inline const std::string& WriteInputFile(const uint8_t* data, size_t size, const char* extension)
{
    static std::string path;
    if (path.empty()) {
        const char* folder = std::getenv("ZEXW_FUZZ_TMP");
        if (!folder || !*folder)
            folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(folder) + "/zexw_fuzz_" + std::to_string(getpid()) + extension;
        std::atexit([] { std::remove(path.c_str()); });
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

}  // namespace fuzzing
