/*
 * Estimates at which prices the volume traded up to a cursor bar is still held, letting older
 * volume fade as later bars trade. Settings and bars go in first, then SetupLevels fits the price
 * levels to them, and Compute replays the bars into m_working and derives layers, pixel rows and
 * statistics from it. Checkpoints of m_working shorten later replays, so whatever changes bars,
 * settings or scale must clear them. The settings also have a fixed byte image for storage and
 * comparison.
 */
#include "units/panels/logic/cb_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/file_replace.h"

namespace units::panels {

namespace {

// Both lists hold the same days and differ in their first two places. MendCbSettings falls back on
// this one.
const int16_t kCbUnitDefaultDays[kCbLayerCount] = {10, 5, 20, 30, 60, 100};
const int16_t kCbDialogDefaultDays[kCbLayerCount] = {5, 10, 20, 30, 60, 100};

// Truncation toward zero of a value that may be out of any sensible range: such values give -1, a level
// outside every table.
int CbTruncate(double x)
{
    // Written as a negated range so that NaN, which fails every comparison, also gives -1. Casting
    // such values to int would be undefined.
    if (!(x > -1e9 && x < 1e9)) return -1;
    return static_cast<int>(x);
}

template <typename T>
void CbPut(uint8_t* out, size_t offset, T value)
{
    // Copying bytes avoids an unaligned write, since the image is a plain byte buffer.
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // The record is little-endian, as is every machine the client runs on.
    std::memcpy(out + offset, bytes, sizeof(T));
}

template <typename T>
T CbGet(const uint8_t* image, size_t offset)
{
    T value;
    std::memcpy(&value, image + offset, sizeof(T));
    return value;
}

bool CbListDamaged(int16_t count, const int16_t (&days)[kCbLayerCount])
{
    if (count < 0 || count > kCbLayerCount) return true;
    // A day count of 0 is allowed and marks an unused entry, which CbLayerOrder puts last.
    for (int16_t d : days)
        if (d != 0 && (d < kCbMinDays || d > kCbMaxDays)) return true;
    return false;
}

}  // namespace

CbSettings CbSettings::UnitDefaults()
{
    CbSettings s;
    s.agoCount = s.withinCount = kCbLayerCount;
    std::copy(std::begin(kCbUnitDefaultDays), std::end(kCbUnitDefaultDays), s.agoDays);
    std::copy(std::begin(kCbUnitDefaultDays), std::end(kCbUnitDefaultDays), s.withinDays);
    return s;
}

CbSettings CbSettings::DialogDefaults()
{
    CbSettings s;
    s.agoCount = s.withinCount = kCbLayerCount;
    std::copy(std::begin(kCbDialogDefaultDays), std::end(kCbDialogDefaultDays), s.agoDays);
    std::copy(std::begin(kCbDialogDefaultDays), std::end(kCbDialogDefaultDays), s.withinDays);
    return s;
}

// Comparing the images makes the reserved bytes count too, and floats compare by their bits, so
// 0.0 and -0.0 differ.
bool operator==(const CbSettings& a, const CbSettings& b) { return EncodeCbSettings(a) == EncodeCbSettings(b); }

std::array<uint8_t, kCbSetBytes> EncodeCbSettings(const CbSettings& s)
{
    std::array<uint8_t, kCbSetBytes> out{};
    uint8_t* p = out.data();
    // These offsets are the stored format and must stay in step with DecodeCbSettings. The two day
    // lists take bytes 26-37 and 38-49, with two bytes for each entry.
    CbPut(p, 0, s.decay);
    CbPut(p, 4, s.algorithm);
    CbPut(p, 8, s.marker);
    CbPut(p, 12, s.lowShare);
    CbPut(p, 16, s.highShare);
    std::memcpy(p + 20, s.reserved20, sizeof s.reserved20);
    CbPut(p, 22, s.agoCount);
    CbPut(p, 24, s.withinCount);
    for (int i = 0; i < kCbLayerCount; ++i) {
        CbPut(p, 26 + 2 * i, s.agoDays[i]);
        CbPut(p, 38 + 2 * i, s.withinDays[i]);
    }
    std::memcpy(p + 50, s.reserved50, sizeof s.reserved50);
    return out;
}

CbSettings DecodeCbSettings(const uint8_t* data, size_t size)
{
    uint8_t image[kCbSetBytes] = {};
    // Short data leaves the remaining fields zero, longer data is cut off, and null gives an
    // all-zero image.
    if (data != nullptr) std::memcpy(image, data, std::min(size, kCbSetBytes));
    CbSettings s;
    s.decay = CbGet<float>(image, 0);
    s.algorithm = CbGet<int32_t>(image, 4);
    s.marker = CbGet<int32_t>(image, 8);
    s.lowShare = CbGet<float>(image, 12);
    s.highShare = CbGet<float>(image, 16);
    std::memcpy(s.reserved20, image + 20, sizeof s.reserved20);
    s.agoCount = CbGet<int16_t>(image, 22);
    s.withinCount = CbGet<int16_t>(image, 24);
    for (int i = 0; i < kCbLayerCount; ++i) {
        s.agoDays[i] = CbGet<int16_t>(image, 26 + 2 * i);
        s.withinDays[i] = CbGet<int16_t>(image, 38 + 2 * i);
    }
    std::memcpy(s.reserved50, image + 50, sizeof s.reserved50);
    return s;
}

bool MendCbSettings(CbSettings* s)
{
    const CbSettings d = CbSettings::UnitDefaults();
    bool mended = false;
    // Tests for a finite value first, so NaN and infinity are replaced whatever the accepted
    // range. Algorithm, marker and the two shares are left as they are.
    if (!std::isfinite(s->decay) || !CbDecayAccepted(s->decay)) {
        s->decay = d.decay;
        mended = true;
    }
    if (CbListDamaged(s->agoCount, s->agoDays)) {
        // Count and days are replaced together, so that a default count never stands beside
        // damaged days.
        s->agoCount = d.agoCount;
        std::copy(std::begin(d.agoDays), std::end(d.agoDays), s->agoDays);
        mended = true;
    }
    if (CbListDamaged(s->withinCount, s->withinDays)) {
        s->withinCount = d.withinCount;
        std::copy(std::begin(d.withinDays), std::end(d.withinDays), s->withinDays);
        mended = true;
    }
    return mended;
}

bool LoadCbSettingsFile(const std::string& path, CbSettings* out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t image[kCbSetBytes] = {};
    // A short file still loads, with its missing tail as zeros. Just a failed open returns false,
    // and then *out is untouched. Values arrive as stored, so mending them is a separate step.
    const size_t got = std::fread(image, 1, sizeof image, file);
    std::fclose(file);
    *out = DecodeCbSettings(image, got);
    return true;
}

bool SaveCbSettingsFile(const std::string& path, const CbSettings& s)
{
    const auto image = EncodeCbSettings(s);
    return WriteFileReplacing(path.c_str(), image.data(), image.size());
}

std::array<int, kCbLayerCount> CbLayerOrder(const int16_t (&days)[kCbLayerCount], bool ascending)
{
    // The result holds list indices, not days. Ascending, the days 10, 0, 5, 0, 0, 0 give 2, 0, 1,
    // 3, 4, 5: the unused entries go last, and they do so in descending order too.
    std::array<int, kCbLayerCount> order{};
    for (int i = 0; i < kCbLayerCount; ++i) order[i] = i;
    // Selection sort: stable enough for six entries, and equal days keep their list order.
    for (int i = 0; i < kCbLayerCount; ++i) {
        int best = i;
        for (int j = i + 1; j < kCbLayerCount; ++j) {
            const int a = days[order[j]], b = days[order[best]];
            if (b == 0 && a != 0)
                best = j;
            else if (a != 0 && b != 0 && (ascending ? a < b : a > b))
                best = j;
        }
        std::swap(order[i], order[best]);
    }
    return order;
}

CbDistribution::CbDistribution()
    : m_working(kCbLevelCount, 0.0), m_checkpoints(kCbCheckpointCount, std::vector<double>(kCbLevelCount, 0.0)),
      m_checkpointBar(kCbCheckpointCount, 0), m_rows(kCbLevelCount, 0.0)
{
    // SetSettings ends by clearing the checkpoints, so the vectors must already have their sizes
    // here.
    SetSettings(CbSettings::UnitDefaults());
}

void CbDistribution::SetSettings(const CbSettings& settings)
{
    m_settings = settings;
    for (int i = 0; i < kCbLayerCount; ++i) {
        m_ago[i].days = settings.agoDays[i];
        m_within[i].days = settings.withinDays[i];
    }
    // The layers stay at their list positions and these arrays carry the sorted sequence, shortest
    // first for the ago set and longest first for the within set.
    m_agoOrder = CbLayerOrder(settings.agoDays, true);
    m_withinOrder = CbLayerOrder(settings.withinDays, false);
    // Decay and algorithm shaped the stored checkpoints, so they no longer hold.
    ClearCheckpoints();
}

void CbDistribution::SetBars(const BARRECORD* bars, int count, std::vector<float> capital)
{
    m_bars.assign(bars, bars + std::max(0, count));
    // Bars without a capital figure get 0, which Compute later replaces when it reaches them.
    capital.resize(m_bars.size(), 0.0f);
    m_capital = std::move(capital);
    ClearCheckpoints();
}

void CbDistribution::ClearCheckpoints()
{
    for (int i = 0; i < kCbCheckpointCount; ++i) {
        // Bar 0 marks an empty slot, which works because Compute never stores a checkpoint for bar
        // 0. Empty slots are zero already and skip the fill.
        if (m_checkpointBar[i] != 0) std::fill(m_checkpoints[i].begin(), m_checkpoints[i].end(), 0.0);
        m_checkpointBar[i] = 0;
    }
}

void CbDistribution::ClearLayersAndRows()
{
    for (CbLayer* set : {m_ago, m_within})
        for (int i = 0; i < kCbLayerCount; ++i) {
            std::fill(set[i].levels.begin(), set[i].levels.end(), 0.0);
            std::fill(set[i].rows.begin(), set[i].rows.end(), 0.0);
            set[i].share = 0;
        }
    std::fill(m_rows.begin(), m_rows.end(), 0.0);
}

// Chooses how prices map to levels from the highest high, and how many pixels a row takes. It must
// run again when the bars or the pane height change, and it discards all earlier results because
// their levels would mean other prices.
void CbDistribution::SetupLevels(int paneHeight)
{
    m_divisor = 1;
    m_rowStep = 1;
    m_scale = 100;
    const int h = paneHeight;
    double top = 0;
    m_maxLevel = 0;
    for (const BARRECORD& b : m_bars) {
        const double v = 100.0 * static_cast<double>(b.high) + 0.5;
        // The cap keeps the value within the range CbTruncate accepts, or an extreme price would
        // come back as -1 and then count as 0.
        const int level = std::max(0, CbTruncate(std::min(v, 1e8)));
        if (level > m_maxLevel) {
            m_maxLevel = level;
            top = v;
        }
    }
    // With fewer levels than pixels the scale becomes ten times finer: a highest price of 3.50
    // gives level 350, and in a pane of 400 pixels it becomes 3505.
    if (m_maxLevel + 1 < h) {
        m_scale = 1000;
        m_maxLevel = std::max(0, CbTruncate(std::min(10.0 * top, 1e8)));
    }
    if (m_maxLevel + 1 > kCbLevelCount) {
        // Rounds up, so that about a thousand levels remain: level 360000 gives the divisor 361
        // and a new top level of 997.
        m_divisor = (m_maxLevel + 1 + 999) / 1000;
        m_maxLevel = m_maxLevel / m_divisor;
    }
    // Later loops run up to and including m_maxLevel, so it must stay a valid index.
    m_maxLevel = std::min(m_maxLevel, kCbLevelCount - 1);
    if (h > kCbLevelCount)
        while (h / m_rowStep > kCbLevelCount) ++m_rowStep;
    ClearCheckpoints();
    std::fill(m_working.begin(), m_working.end(), 0.0);
    ClearLayersAndRows();
}

int CbDistribution::RowCount() const
{
    // Screen y grows downward, so minY, the y of the lowest price, is the larger number.
    const int h = m_geo.minY - m_geo.maxY;
    return h > 0 ? std::min(kCbLevelCount, h / m_rowStep) : 0;
}

// Returns -1 for a value too large to convert, so callers check or clamp the result before using
// it as an index.
int CbDistribution::LevelOf(double price) const { return CbTruncate(static_cast<double>(m_scale) * price / m_divisor); }

double CbDistribution::Rate(int bar) const
{
    if (bar >= 0 && bar < BarCount() && m_capital[bar] > 0.001f) {
        // The part of the holdings that changes hands in this bar. A volume of 50000 with decay 1
        // and capital 100 gives 50000 / 1000000 = 0.05. The cap at 1 keeps the remaining part from
        // turning negative.
        const double rate = static_cast<double>(m_bars[bar].volume) * m_settings.decay /
                            (static_cast<double>(m_capital[bar]) * 10000.0);
        return std::min(rate, 1.0);
    }
    // Without a capital figure a bar is taken to turn over one percent.
    return 0.01;
}

// Adds (sign 1) or removes (sign -1) the volume v over the levels between the bar's low and high.
// A bar whose low or high falls outside the table changes nothing. With floor set, no touched
// level ends below zero.
void CbDistribution::Spread(std::vector<double>& levels, const BARRECORD& bar, double v, double sign, bool floor) const
{
    const int lo = LevelOf(bar.low), hi = LevelOf(bar.high);
    if (lo < 0 || lo >= kCbLevelCount || hi < 0 || hi >= kCbLevelCount || lo > hi) return;
    auto put = [&](int k, double amount) {
        levels[k] += sign * amount;
        if (floor && levels[k] < 0) levels[k] = 0;
    };
    if (m_settings.algorithm == 0) {
        // An even split: 1000 over levels 10 to 13 puts 250 on each.
        const double each = v / (hi - lo + 1);
        for (int k = lo; k <= hi; ++k) put(k, each);
        return;
    }
    if (m_settings.algorithm != 1) return;
    const int mid = (lo + hi) / 2;
    // A span of one or two levels has no room for a slope, and rise and fall would be zero
    // divisors.
    if (mid == hi || mid == lo) {
        put(mid, v);
        return;
    }
    // A triangle from 0 at lo up to mid and back to 0 at hi, its weights scaled to sum to 1 so that the
    // levels get exactly the bar's volume whatever the span.
    const double rise = static_cast<double>(mid - lo) * (mid - lo);
    // Sharing the factor mid - lo makes both slopes meet at the same peak weight. Levels 10 to 14
    // get the weights 0, 0.25, 0.5, 0.25 and 0, so a volume of 1000 becomes 0, 250, 500, 250 and
    // 0.
    const double fall = static_cast<double>(mid - lo) * (hi - mid);
    double sum = 0;
    for (int k = lo; k < mid; ++k) sum += (k - lo) / rise;
    for (int k = mid; k <= hi; ++k) sum += (hi - k) / fall;
    if (!(sum > 0)) return;
    for (int k = lo; k < mid; ++k) put(k, v * ((k - lo) / rise) / sum);
    for (int k = mid; k <= hi; ++k) put(k, v * ((hi - k) / fall) / sum);
}

// Rebuilds everything for the cursor bar in m_geo. It returns false before changing anything when
// the pane has no height, a price bound is negative or the cursor is outside the bars.
bool CbDistribution::Compute()
{
    const int count = BarCount();
    const int h = m_geo.minY - m_geo.maxY;
    if (h <= 0 || m_geo.low < 0 || m_geo.high < 0 || m_geo.cursor < 0 || m_geo.cursor >= count) return false;
    const int cursor = m_geo.cursor;
    std::fill(m_working.begin(), m_working.end(), 0.0);
    // The nearest checkpoint at or before the cursor bar, taken under the same bars and settings.
    int start = 0;
    // Higher slots hold later bars, so the first match from the top leaves the fewest bars to
    // replay. The checkpoint already includes its own bar, hence the + 1.
    for (int i = kCbCheckpointCount - 1; i >= 0; --i) {
        if (m_checkpointBar[i] != 0 && m_checkpointBar[i] <= cursor) {
            m_working = m_checkpoints[i];
            start = m_checkpointBar[i] + 1;
            break;
        }
    }
    m_lastStart = start;
    for (int l = start; l <= cursor; ++l) {
        // A missing capital becomes the larger of the bar's volume and the previous bar's capital.
        // It is written back because Rate reads it here and in BuildLayers, and because a run
        // resumed from a checkpoint looks one bar back. Bar 0 has no predecessor and is passed
        // over.
        if (m_capital[l] < 0.0001f) {
            if (l == 0) continue;
            m_capital[l] = std::max(static_cast<float>(m_bars[l].volume), m_capital[l - 1]);
        }
        const double keep = 1.0 - Rate(l);
        // Fading comes before the new volume is added, so a bar's own volume enters whole and
        // shrinks from the next bar on.
        for (double& x : m_working) x *= keep;
        Spread(m_working, m_bars[l], static_cast<double>(m_bars[l].volume), 1.0, false);
        if (l > 0 && l % kCbCheckpointStep == 0 && l / kCbCheckpointStep <= kCbCheckpointCount) {
            const int slot = l / kCbCheckpointStep - 1;
            m_checkpoints[slot] = m_working;
            m_checkpointBar[slot] = l;
        }
    }
    // The order matters: the rows and the layer shares are taken from the layers, and the layers
    // from the finished m_working.
    BuildLayers();
    BuildRows();
    const double close = m_bars[cursor].close;
    m_pixelsDefined = false;
    m_pixelsPerPrice = 0;
    // The close's own y gives the scale. When the close sits at the low that would divide by zero,
    // so the whole price range is used, and with a flat range the scale stays undefined.
    if (std::fabs(close - m_geo.low) >= 0.0001) {
        m_pixelsPerPrice = (m_geo.minY - m_geo.closeY) / (close - m_geo.low);
        m_pixelsDefined = true;
    } else if (m_geo.high - m_geo.low >= 0.0001) {
        m_pixelsPerPrice = h / (m_geo.high - m_geo.low);
        m_pixelsDefined = true;
    }
    m_maxRow = 0;
    for (double r : m_rows) m_maxRow = std::max(m_maxRow, r);
    ComputeStatistics();
    ++m_computations;
    return true;
}

// Splits the holdings by age. An ago layer starts as a copy of m_working and loses what remains of
// its last days, while a within layer collects just that remainder. Layers whose days reach back
// to the first bar or beyond stay empty.
void CbDistribution::BuildLayers()
{
    const int cursor = m_geo.cursor;
    for (CbLayer* set : {m_ago, m_within})
        for (int i = 0; i < kCbLayerCount; ++i) std::fill(set[i].levels.begin(), set[i].levels.end(), 0.0);
    int most = 0;
    for (int i = 0; i < kCbLayerCount; ++i) most = std::max({most, m_ago[i].days, m_within[i].days});
    for (CbLayer& layer : m_ago)
        if (layer.days < cursor) layer.levels = m_working;
    // Removing the triangle's amounts again can leave tiny negatives through rounding, so those
    // stop at 0.
    const bool floor = m_settings.algorithm == 1;
    double factor = 1;
    for (int j = 0; j < most; ++j) {
        const int i = cursor - j;
        if (i < 1) break;
        const double v = factor * static_cast<double>(m_bars[i].volume);
        for (CbLayer& layer : m_ago)
            if (layer.days < cursor && j < layer.days) Spread(layer.levels, m_bars[i], v, -1.0, floor);
        for (CbLayer& layer : m_within)
            if (layer.days < cursor && j < layer.days) Spread(layer.levels, m_bars[i], v, 1.0, false);
        // The factor is the part of an older bar's volume that survived the bars after it. At a
        // rate of 0.1 the cursor bar counts fully, the one before it 0.9 and the next 0.81.
        factor *= 1.0 - Rate(i);
    }
}

// Gives each pixel row, from the low price upward, the volume of one sampled level rather than a
// sum. Rows finer than the levels leave some at zero, because a level is shown once, and coarser
// rows pass over the levels between.
void CbDistribution::BuildRows()
{
    std::fill(m_rows.begin(), m_rows.end(), 0.0);
    for (CbLayer* set : {m_ago, m_within})
        for (int i = 0; i < kCbLayerCount; ++i) std::fill(set[i].rows.begin(), set[i].rows.end(), 0.0);
    const int rows = RowCount();
    if (rows <= 0) return;
    m_priceStep = (m_geo.high - m_geo.low) / rows;
    const double perPrice = static_cast<double>(m_scale) / m_divisor;
    double d = m_geo.low * perPrice;
    int last = -1;
    for (int r = 0; r < rows; ++r) {
        const double e = (r * m_priceStep + m_geo.low) * perPrice;
        if (d <= e && d >= 0 && d < kCbLevelCount) {
            const int k = static_cast<int>(d);
            if (k != last) {
                m_rows[r] += m_working[k];
                for (CbLayer* set : {m_ago, m_within})
                    for (int i = 0; i < kCbLayerCount; ++i) set[i].rows[r] += set[i].levels[k];
                last = k;
            }
            // The small step lifts a position that rounding left just short of a level, so
            // 1009.9999 counts as level 1010.
            d = e + 0.001;
        }
    }
}

void CbDistribution::ComputeStatistics()
{
    const double close = m_bars[m_geo.cursor].close;
    // Clamped into the loop's range, so that the sum at the close is picked up. That sum includes
    // the close's own level: volumes of 100, 300 and 100 with the close on the second give 400 /
    // 500 = 0.8.
    const int closeLevel = std::max(0, std::min(LevelOf(close), m_maxLevel));
    double below = 0, total = 0;
    for (int k = 0; k <= m_maxLevel; ++k) {
        total += m_working[k];
        if (k == closeLevel) below = total;
    }
    CbStatistics& s = m_stats;
    // The reset below would lose the last average, which must survive when no level qualifies as a
    // new one.
    const float keptAverage = s.averageCost;
    s = CbStatistics();
    s.profitRatio = total > 0 ? below / total : 0;
    s.averageCost = keptAverage;
    double agoSums[kCbLayerCount] = {}, withinSums[kCbLayerCount] = {};
    if (total > 0) {
        bool found[4] = {};
        int count90 = 0, count70 = 0;
        // A level must split the volume within ten percent of half to become the average cost. If
        // one level lifts the running share from 0.3 to 0.7, none qualifies and the kept value
        // stands.
        double best = 0.1;
        double c = 0;
        for (int k = 0; k <= m_maxLevel; ++k) {
            c += m_working[k];
            const float price = static_cast<float>(PriceOfLevel(k));
            const double share = c / total;
            // Levels after a band's high bound count before the bound is set at this level.
            if (found[1]) ++count90;
            if (found[3]) ++count70;
            if (!found[0] && share >= 0.05) {
                s.low90 = price;
                found[0] = true;
                ++count90;
            } else if (!found[0])
                ++count90;
            if (!found[1] && share >= 0.95) {
                s.high90 = price;
                found[1] = true;
            }
            if (!found[2] && share >= 0.15) {
                s.low70 = price;
                found[2] = true;
                ++count70;
            } else if (!found[2])
                ++count70;
            if (!found[3] && share >= 0.85) {
                s.high70 = price;
                found[3] = true;
            }
            const double off = std::fabs(c - total / 2) / total;
            if (off < best) {
                best = off;
                s.averageCost = price;
            }
            for (int i = 0; i < kCbLayerCount; ++i) {
                agoSums[i] += m_ago[i].levels[k];
                withinSums[i] += m_within[i].levels[k];
            }
        }
        // The count covers levels outside the band, so the result is the percentage of all levels
        // from 0 that lie inside it. Bounds at levels 1000 and 1100 with a top of 1199 leave 100
        // of 1200, about 8.3, and a smaller figure means a narrower band.
        s.concentration90 = 100.0 - 100.0 * count90 / (m_maxLevel + 1);
        s.concentration70 = 100.0 - 100.0 * count70 / (m_maxLevel + 1);
    }
    for (int i = 0; i < kCbLayerCount; ++i) {
        m_ago[i].share = total > 0 ? agoSums[i] / total : 0;
        m_within[i].share = total > 0 ? withinSums[i] / total : 0;
    }
}

double CbDistribution::ProfitAtPrice(double price) const
{
    if (m_geo.cursor < 0 || m_geo.cursor >= BarCount()) return 0;
    // Asking at the close returns the stored ratio, so both figures agree. Other prices are summed
    // from the m_working of the last Compute.
    if (std::fabs(price - m_bars[m_geo.cursor].close) < 0.0001) return m_stats.profitRatio;
    const int level = std::max(0, std::min(LevelOf(price), m_maxLevel));
    double below = 0, total = 0;
    for (int k = 0; k <= m_maxLevel; ++k) {
        total += m_working[k];
        if (k == level) below = total;
    }
    return total > 0 ? below / total : 0;
}

}  // namespace units::panels
