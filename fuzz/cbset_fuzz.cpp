// The cost distribution's settings record cbset.dat. Input: the file's bytes (any length). The record
// read from them must write back to the same leading bytes (the reserved ones included), read again to the
// same record, and once mended hold only sound fields, which a distribution takes and computes with.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "units/panels/logic/cb_model.h"

using namespace units::panels;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CbSettings s = DecodeCbSettings(data, size);
    const auto image = EncodeCbSettings(s);
    const size_t kept = size < kCbSetBytes ? size : kCbSetBytes;
    if (std::memcmp(image.data(), data, kept) != 0) std::abort();
    for (size_t i = kept; i < kCbSetBytes; ++i)
        if (image[i] != 0) std::abort();
    const CbSettings again = DecodeCbSettings(image.data(), image.size());
    if (EncodeCbSettings(again) != image) std::abort();
    MendCbSettings(&s);
    if (!std::isfinite(s.decay) || !CbDecayAccepted(s.decay)) std::abort();
    if (s.agoCount < 0 || s.agoCount > kCbLayerCount || s.withinCount < 0 || s.withinCount > kCbLayerCount)
        std::abort();
    for (int i = 0; i < kCbLayerCount; ++i)
        for (int d : {s.agoDays[i], s.withinDays[i]})
            if (d != 0 && (d < kCbMinDays || d > kCbMaxDays)) std::abort();
    if (MendCbSettings(&s)) std::abort();
    // A short walk under the record's algorithm and days.
    static CbDistribution dist;  // made once: its tables are large
    dist.SetSettings(s);
    BARRECORD bars[3] = {};
    for (int i = 0; i < 3; ++i) {
        bars[i].date = 20240101 + i;
        bars[i].low = 9.5f + 0.1f * i;
        bars[i].high = 10.5f + 0.1f * i;
        bars[i].close = 10.0f;
        bars[i].volume = 100000u * (i + 1);
    }
    dist.SetBars(bars, 3, {500.0f, 500.0f, 500.0f});
    dist.SetupLevels(300);
    CbGeometry g;
    g.cursor = 2;
    g.minY = 300;
    g.closeY = 150;
    g.low = 9.0;
    g.high = 11.0;
    dist.SetGeometry(g);
    if (!dist.Compute()) std::abort();
    double held = 0;
    for (double x : dist.Levels()) held += x;
    if (!(held > 0) && s.algorithm >= 0 && s.algorithm <= 1) std::abort();
    return 0;
}
