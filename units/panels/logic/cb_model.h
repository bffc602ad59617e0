// The cost distribution without any drawing: which share of the shares traded in the past is still held at
// each price level on a chosen bar. Walking the bars from the oldest, every bar first turns over a part of
// the chips held (its turnover rate times the decay coefficient) and then adds its own volume, spread over
// its low-to-high levels evenly or as a triangle. The distribution also keeps the layers of chips bought
// before or within a number of days, the rows of the chart band the unit draws beside the K-line chart and
// the statistics shown under it. Also the 62-byte settings record cbset.dat, read and written here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

namespace units::panels {

constexpr int kCbLevelCount = 1000;
constexpr int kCbCheckpointCount = 50;
constexpr int kCbCheckpointStep = 100;
constexpr int kCbLayerCount = 6;
constexpr size_t kCbSetBytes = 62;

// cbset.dat: one little-endian record of 62 bytes.
struct CbSettings {
    float decay = 1.0f;                      // 0: decay coefficient of the turnover, 0.1 to 10
    int32_t algorithm = 1;                   // 4: 0 even spread, 1 triangular spread
    int32_t marker = 1;                      // 8: written as 1
    float lowShare = 0;                      // 12: written as 0.1 by the dialog
    float highShare = 0;                     // 16: written as 0.9 by the dialog
    uint8_t reserved20[2] = {};              // 20
    int16_t agoCount = 0;                    // 22: entries of the days-ago list
    int16_t withinCount = 0;                 // 24: entries of the within-days list
    int16_t agoDays[kCbLayerCount] = {};     // 26: chips bought more than N days ago
    int16_t withinDays[kCbLayerCount] = {};  // 38: chips bought in the last N days
    uint8_t reserved50[12] = {};             // 50

    // What the unit starts from without a file, and what the dialog starts from.
    static CbSettings UnitDefaults();
    static CbSettings DialogDefaults();
};
bool operator==(const CbSettings& a, const CbSettings& b);

// A short image fills the leading fields only, the rest being zero.
CbSettings DecodeCbSettings(const uint8_t* data, size_t size);
std::array<uint8_t, kCbSetBytes> EncodeCbSettings(const CbSettings& s);
// A damaged record (a count above 6 or below 0, a decay outside 0.1-10 or not a number, a day count
// outside 5-500) gets the unit's defaults for those fields; true when something was mended.
bool MendCbSettings(CbSettings* s);
// The file in the user folder: false (and *out untouched) when it cannot be opened; a short file is read
// as far as it goes. Saving creates or truncates it; false when it cannot.
bool LoadCbSettingsFile(const std::string& path, CbSettings* out);
bool SaveCbSettingsFile(const std::string& path, const CbSettings& s);
// The day-count range of the layers.
constexpr int kCbMinDays = 5;
constexpr int kCbMaxDays = 500;
inline bool CbDecayAccepted(double decay) { return decay >= 0.1 - 1e-6 && decay <= 10.0 + 1e-6; }

// Positions 0..5 of a list ordered by days, ascending (descending when !ascending), empty (0) entries last.
std::array<int, kCbLayerCount> CbLayerOrder(const int16_t (&days)[kCbLayerCount], bool ascending);

// The chart's picture of the bars the distribution follows (all pixel heights in the host's units).
struct CbGeometry {
    int cursor = 0;  // bar index of the cursor
    int maxY = 0;    // the price pane's top
    int minY = 0;    // the price pane's bottom
    int cursorY = 0;
    int closeY = 0;   // height of the cursor bar's close
    double high = 0;  // visible high and low of the pane
    double low = 0;
};

struct CbLayer {
    int days = 0;
    std::vector<double> levels = std::vector<double>(kCbLevelCount, 0.0);
    std::vector<double> rows = std::vector<double>(kCbLevelCount, 0.0);
    double share = 0;
};

struct CbStatistics {
    double profitRatio = 0;
    float averageCost = 0;
    float low90 = 0, high90 = 0;
    double concentration90 = 0;
    float low70 = 0, high70 = 0;
    double concentration70 = 0;
};

class CbDistribution {
public:
    CbDistribution();

    // New settings: the layers' days from the lists, the orders sorted again, the checkpoints emptied
    // (they were taken under the old decay and algorithm).
    void SetSettings(const CbSettings& settings);
    const CbSettings& Settings() const { return m_settings; }
    // New bars with the capital in force at each (one value per bar, in 万 shares); the checkpoints
    // are emptied. The bars are copied: the caller's array may go away.
    void SetBars(const BARRECORD* bars, int count, std::vector<float> capital);
    // Level set-up for the pane height minY - maxY and the highest high over all bars.
    void SetupLevels(int paneHeight);
    void SetGeometry(const CbGeometry& g) { m_geo = g; }
    const CbGeometry& Geometry() const { return m_geo; }
    // Runs the walk to the cursor bar, the layers, the rows and the statistics; false (earlier results
    // kept) on invalid input.
    bool Compute();
    void ClearLayersAndRows();

    // Results.
    int BarCount() const { return static_cast<int>(m_bars.size()); }
    const std::vector<BARRECORD>& Bars() const { return m_bars; }
    const std::vector<float>& Capital() const { return m_capital; }
    const std::vector<double>& Levels() const { return m_working; }
    const std::vector<double>& Rows() const { return m_rows; }
    int RowCount() const;
    double MaxRow() const { return m_maxRow; }
    double PriceStep() const { return m_priceStep; }
    // Pixels per price; false when undefined (then no rows are drawn).
    bool PixelsPerPrice(double* out) const
    {
        *out = m_pixelsPerPrice;
        return m_pixelsDefined;
    }
    const CbStatistics& Stats() const { return m_stats; }
    int Scale() const { return m_scale; }
    int Divisor() const { return m_divisor; }
    int MaxLevel() const { return m_maxLevel; }
    int RowStep() const { return m_rowStep; }
    const CbLayer& AgoLayer(int i) const { return m_ago[i]; }
    const CbLayer& WithinLayer(int i) const { return m_within[i]; }
    // The layers in drawing order: days-ago ascending, within-days descending, empty ones last.
    const std::array<int, kCbLayerCount>& AgoOrder() const { return m_agoOrder; }
    const std::array<int, kCbLayerCount>& WithinOrder() const { return m_withinOrder; }
    // Profit ratio at a price (the price at the chart's cursor).
    double ProfitAtPrice(double price) const;
    // Bar index of checkpoint i, 0 when empty.
    int CheckpointBar(int i) const { return m_checkpointBar[i]; }
    // The bar a computation started from (0 or the bar after the checkpoint used), and how many bars it walked.
    int LastStart() const { return m_lastStart; }
    int Computations() const { return m_computations; }

    // Level of a price; may lie outside 0..999.
    int LevelOf(double price) const;
    double PriceOfLevel(int level) const { return static_cast<double>(m_divisor) * level / m_scale; }
    double Rate(int bar) const;
    // Adds (sign +1) or removes (-1) the volume v over the bar's levels into levels; floor: removals stop at 0.
    void Spread(std::vector<double>& levels, const BARRECORD& bar, double v, double sign, bool floor) const;

private:
    void ClearCheckpoints();
    void BuildLayers();
    void BuildRows();
    void ComputeStatistics();

    CbSettings m_settings;
    std::vector<BARRECORD> m_bars;
    std::vector<float> m_capital;
    CbGeometry m_geo;
    int m_scale = 100, m_divisor = 1, m_maxLevel = 0, m_rowStep = 1;
    std::vector<double> m_working;
    std::vector<std::vector<double>> m_checkpoints;
    std::vector<int> m_checkpointBar;
    std::vector<double> m_rows;
    double m_maxRow = 0;
    double m_priceStep = 0;
    double m_pixelsPerPrice = 0;
    bool m_pixelsDefined = false;
    CbLayer m_ago[kCbLayerCount];
    CbLayer m_within[kCbLayerCount];
    std::array<int, kCbLayerCount> m_agoOrder{};
    std::array<int, kCbLayerCount> m_withinOrder{};
    CbStatistics m_stats;
    int m_lastStart = 0;
    int m_computations = 0;
};

}  // namespace units::panels
