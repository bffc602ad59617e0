// The screening scheme file (".Czh") as the scheme dialog loads it.
// Input: the file's bytes. A file that is read holds at most 30 conditions dated the data date, each
// description starting with that date when it holds a blank; written back and read again it gives the same
// bytes; a refused file leaves the scheme as it was.
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/logic/sel_scheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kDataDate = 20240102;
    CSelScheme scheme;
    CSelCondition kept;
    kept.text = "kept";
    scheme.Add(kept);
    scheme.SetText("before");
    if (!ReadSchemeFile(data, size, kDataDate, scheme)) {
        if (scheme.Count() != 1 || scheme.At(0).text != "kept" || scheme.Text() != "before") std::abort();
        return 0;
    }
    if (scheme.Count() > kSelMaxConditions) std::abort();
    const std::string prefix = SelDatePrefix(kDataDate);
    for (const CSelCondition& c : scheme.Conditions()) {
        if (c.date != kDataDate || c.right.size() > 1 || c.kind < 0 || c.kind >= kSelKinds) std::abort();
        if (c.text.find(' ') != std::string::npos && c.text.compare(0, prefix.size(), prefix) != 0) std::abort();
    }
    size_t ranking = 0;
    for (const CSelCondition& c : scheme.Conditions()) ranking += SelIsRanking(c.op) ? 1 : 0;
    if (scheme.RankingNumbers().size() != ranking) std::abort();
    const std::vector<uint8_t> bytes = WriteSchemeFile(scheme);
    CSelScheme again;
    if (!ReadSchemeFile(bytes.data(), bytes.size(), kDataDate, again)) std::abort();
    if (WriteSchemeFile(again) != bytes || again.Descriptions() != scheme.Descriptions()) std::abort();
    return 0;
}
