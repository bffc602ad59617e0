// A capital-change answer stored into the home of the fixture stocks as the session stores it: merged
// into their "gbbq", which the next start loads, and the same answer stored once more, as a repeat
// after a reconnect would. Input: the answer body.
// A finding is a crash; a refused answer that changed the file; a stored file the next start refuses;
// a stock the answer does not name whose events changed; or a repeat of the answer that changes the
// file again.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/capital_file.h"
#include "fuzz/codec_util.h"
#include "tests/net/stock_fixture.h"

namespace {

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

// Three events a fixture stock: a distribution, a split factor and a capital change.
const std::vector<CAPITALEVENT>& FixtureEvents()
{
    static std::vector<CAPITALEVENT> events;
    if (events.empty())
        for (const fixture::FixtureStock& s : fixture::kStocks)
            for (int k = 0; k < 3; ++k) {
                CAPITALEVENT e;
                std::memset(&e, 0, sizeof e);
                e.market = s.market;
                std::memcpy(e.code, s.code, 6);
                e.date = 20180315 + k * 10000;
                e.type = static_cast<uint8_t>(k == 0 ? 1 : k == 1 ? 11 : 5);
                e.value[0] = 0.25f * static_cast<float>(k + 1);
                e.value[1] = 10.0f;
                events.push_back(e);
            }
    return events;
}

std::vector<CAPITALEVENT> EventsOf(const std::vector<CAPITALEVENT>& all, uint8_t market, const char* code)
{
    std::vector<CAPITALEVENT> out;
    for (const CAPITALEVENT& e : all)
        if (e.market == market && std::memcmp(e.code, code, 6) == 0) out.push_back(e);
    return out;
}

bool SameEvents(const std::vector<CAPITALEVENT>& a, const std::vector<CAPITALEVENT>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(CAPITALEVENT)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::PrepareUserFolder("zexw_store_", {"gbbq"});
    static fuzzing::AnswerLink link;
    static fuzzing::QuietShell shell;
    static CHostCodec* codec = new CHostCodec(link, shell);
    static std::vector<uint8_t> home;
    if (home.empty() && !EncodeGbbqImage(FixtureEvents(), &home)) std::abort();
    const std::string path = std::string(LiveState().userFolder) + "gbbq";
    WriteBytes(path, home);
    link.SetBody(data, size);

    int stocks = 0;
    if (!codec->MergeCapitalChanges(link.Answer(), &stocks)) {
        if (fuzzing::FileBytes(path) != home) __builtin_trap();
        return 0;
    }
    const std::vector<uint8_t> stored = fuzzing::FileBytes(path);
    std::vector<CAPITALEVENT> loaded;
    if (ReadGbbqFile(path.c_str(), &loaded) != GbbqRead::Ok) __builtin_trap();
    // Only the stocks the answer names may change.
    const uint8_t* end = data + std::min(size, static_cast<size_t>(kAnswerBodyRoom));
    for (const fixture::FixtureStock& s : fixture::kStocks) {
        if (SameEvents(EventsOf(loaded, s.market, s.code), EventsOf(FixtureEvents(), s.market, s.code))) continue;
        if (std::search(data, end, s.code, s.code + 6) == end) __builtin_trap();
    }
    // The same answer again leaves the stored file as it is.
    if (!codec->MergeCapitalChanges(link.Answer(), &stocks) || fuzzing::FileBytes(path) != stored) __builtin_trap();
    return 0;
}
