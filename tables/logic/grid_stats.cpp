/*
 * Gathers the statistics rows in two passes over the same rows. The first adds weights, sums and
 * extremes; FinishMeans then turns the weighted sums into means in place, so it must run exactly
 * once between the passes. The second pass adds squared deviations from those means, and Value
 * reads the results. Reset must precede any reuse.
 */
#include "tables/logic/grid_stats.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kMaxStart = -99999.99f;
constexpr float kMinStart = 99999.99f;
}  // namespace

const char* StatKindName(int kind)
{
    static const char* const kNames[kStatKinds] = {"平均值", "合计", "最大值", "最小值", "方差"};
    return kind >= 0 && kind < kStatKinds ? kNames[kind] : "";
}

void CGridStatistics::Reset()
{
    for (int i = 0; i < kColumnIdRoom; ++i) {
        m_weighted[i] = m_sum[i] = m_squares[i] = m_count[i] = 0;
        m_values[i] = 0;
        m_max[i] = kMaxStart;
        m_min[i] = kMinStart;
    }
    m_allWeight = m_tradedWeight = 0;
}

bool CGridStatistics::CountsTradedOnly(int id)
{
    return id < 50 && id != 2 && id != 17 && id != 37 && id != 38 && id != 39 && id != 45;
}

bool CGridStatistics::Accumulates(int id, float value, const char* text)
{
    if (IsTextColumn(id) || std::fabs(value - kNoValue) < 0.0001f) return false;
    // A blank cell may still carry a number, so its text decides; with a null text this test is
    // skipped.
    return !(text && std::strncmp(text, "----", 4) == 0);
}

void CGridStatistics::AddRow(float weight, bool traded)
{
    m_allWeight += weight;
    if (traded) m_tradedWeight += weight;
}

void CGridStatistics::AddValue(int id, float value, float weight)
{
    const int i = Slot(id);
    ++m_values[i];
    m_weighted[i] += value * weight;
    m_sum[i] += value;
    if (value > m_max[i]) m_max[i] = value;
    if (value < m_min[i]) m_min[i] = value;
}

void CGridStatistics::FinishMeans()
{
    for (int i = 0; i < kColumnIdRoom; ++i) {
        const float divisor = CountsTradedOnly(i) ? m_tradedWeight : m_allWeight;
        // Values 10 with weight 1 and 20 with weight 3 give 70 / 4 = 17.5.
        m_weighted[i] = divisor < 0.0001f ? 0.0f : m_weighted[i] / divisor;
        if (m_max[i] == kMaxStart) m_max[i] = 0;
        if (m_min[i] == kMinStart) m_min[i] = 0;
    }
}

void CGridStatistics::AddSquare(int id, float value)
{
    const int i = Slot(id);
    const float d = value - m_weighted[i];
    m_squares[i] += d * d;
    m_count[i] += 1;
}

float CGridStatistics::Value(int kind, int id) const
{
    const int i = Slot(id);
    switch (kind) {
    case 0: return m_weighted[i];
    case 1: return m_sum[i];
    case 2: return m_max[i];
    case 3: return m_min[i];
    // The deviations are unweighted although the mean is weighted: 10 and 20 around 17.5 give
    // (56.25 + 6.25) / 2 = 31.25.
    case 4: return m_count[i] < 0.0001f ? 0.0f : m_squares[i] / m_count[i];
    default: return 0;
    }
}
