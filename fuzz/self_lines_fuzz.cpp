// The user-drawn lines of the K-line chart as a damaged or foreign Line.dat brings them: records of any
// bytes through the chart's points, shapes and hit tests, the table's search and a drag that stores the
// points back, on a chart of fuzzed size, zoom, axis and bars.
// Input: an 8-byte head, then entries of [control byte] [x, y: 16-bit each] [a 298-byte record, zero-padded
// when the input ends inside it]. The head: bars (1-200), zoom, width, height, flags (axis mode, minute
// period, pane, damaged pane bars), bars cut at the right, the price level, damaged bars' seed. The control
// byte chooses whether the record is stamped with the pane's stock, object and period, its tool mapped onto
// the drawing tools, its dates onto the bars', and how it is drawn (full, selected, placing).
// Every part a hit answers is -1 to 3, a shape's strokes are finite and few, and the table's search answers
// a record it holds.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/units/fxt_chart_test_util.h"
#include "units/kline/logic/fxt_self_lines.h"

using namespace fxt_test;

namespace {

constexpr size_t kHeadBytes = 8;
constexpr int kMaxEntries = 12;
constexpr size_t kMaxStrokes = 4096;  // a cycle of one bar across the widest chart is fewer

int16_t Int16At(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

struct World {
    UserIniSettings user = DefaultUser();
    CoreFormulas formulas;  // the built-in formulas, read once
    World()
    {
        std::fill(std::begin(PaneTableCache()), std::end(PaneTableCache()), 0.0f);
        SetChartValueAxisWidth(kValueAxisWidth);
    }
};

void CheckPart(int part)
{
    if (part < -1 || part > 3) __builtin_trap();
}

void CheckShape(const SelfLineShape& shape)
{
    if (shape.strokes.size() > kMaxStrokes || shape.handles.size() > kMaxStrokes || shape.labels.size() > 64)
        __builtin_trap();
    for (const SelfLineStroke& s : shape.strokes)
        if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2))
            __builtin_trap();
}

// A click where a stroke lies (its ends and middle), when that place is a pixel of some screen.
void HitAlongStrokes(TestChart& chart, const SelfLinePane& pane, const SelfLineRecord& record,
                     const SelfLineShape& shape)
{
    size_t n = 0;
    for (const SelfLineStroke& s : shape.strokes) {
        if (++n > 16) break;
        const double xs[3] = {s.x1, s.x2, (s.x1 + s.x2) / 2}, ys[3] = {s.y1, s.y2, (s.y1 + s.y2) / 2};
        for (int i = 0; i < 3; ++i)
            if (std::fabs(xs[i]) < 1e5 && std::fabs(ys[i]) < 1e5)
                CheckPart(HitSelfLine(chart, pane, record, static_cast<int>(xs[i]), static_cast<int>(ys[i])));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeadBytes) return 0;
    static World world;
    const int barCount = 1 + data[0] % 200;
    const uint8_t flags = data[4];
    std::vector<BARRECORD> bars = DayBars(barCount, 0.01 + data[6] * 4.0);

    TestChart chart(world.user, world.formulas);
    chart.UseStock(0);
    chart.m_paneCount = 1;
    chart.Place(0, chart.AddIndex(KIND_BARS, -1, -1));
    chart.LoadMainBars(bars.data(), barCount);
    chart.SetChartArea(ChartRect{0, 0, 60 + data[2] * 8, 40 + data[3] * 4});
    chart.m_zoomCount = 4 + data[1];
    chart.m_lastVisible = barCount - 1 - data[5] % barCount;
    chart.m_axisMode = (flags & 7) % 6;
    if (flags & 0x08) chart.m_period = CHART_MIN30;
    chart.LayoutPanes();
    chart.LayoutBars(1, 0);

    // The pane's bars: the chart's, or a copy with dates and prices of any value (another stock's pane).
    std::vector<BARRECORD> paneBars(chart.MainBars(), chart.MainBars() + barCount);
    if (flags & 0x10) {
        uint32_t seed = data[7] * 2654435761u + static_cast<uint32_t>(size);
        for (int i = 0; i < barCount; i += 1 + data[7] % 7) {
            seed = seed * 1103515245u + 12345u;
            BARRECORD& b = paneBars[static_cast<size_t>(i)];
            std::memcpy(i % 2 ? &b.close : &b.high, &seed, 4);
            b.date = static_cast<int32_t>(seed ^ 0x5A5A5A5Au);
        }
    }
    const int paneIndex = (flags & 0x20) ? static_cast<int>(flags >> 6) - 1 : 0;  // -1 to 2 beside the main pane
    const SelfLinePane pane{paneIndex, paneBars.data(), barCount};

    // The table as Line.dat's loader leaves it; one for every run (a fresh one would spend the run in the
    // allocator), its slots of the last run zeroed.
    static DrawnLineTable table;
    if (table.records.empty()) table.records.assign(kDrawnLineRoom, DrawnLineRecord{});
    std::fill(table.records.begin(), table.records.begin() + kMaxEntries + 1, DrawnLineRecord{});
    table.count = 0;
    std::vector<ChartPoint> clicks;
    const uint8_t* p = data + kHeadBytes;
    size_t left = size - kHeadBytes;
    for (int entry = 0; entry < kMaxEntries && left >= 5; ++entry) {
        const uint8_t control = p[0];
        const ChartPoint click{Int16At(p + 1), Int16At(p + 3)};
        clicks.push_back(click);
        uint8_t bytes[sizeof(SelfLineRecord)] = {};
        const size_t taken = std::min(left - 5, sizeof bytes);
        std::memcpy(bytes, p + 5, taken);
        p += 5 + taken;
        left -= 5 + taken;
        SelfLineRecord record;
        std::memcpy(&record, bytes, sizeof record);

        if (control & 0x01) {
            SetSelfLineCode(record, "000001", 0);
            SetSelfLineObject(record, kMainBarsObject);
            record.period = chart.m_period;
            record.hidden = 0;
        }
        if (control & 0x02) record.tool = TOOL_SEGMENT + static_cast<int>(static_cast<uint32_t>(record.tool) % 22);
        if (control & 0x04) {
            const auto barDate = [&](int32_t raw) { return paneBars[static_cast<uint32_t>(raw) % barCount].date; };
            record.date1 = barDate(record.date1);
            record.date2 = barDate(record.date2);
            if (IsThreePointTool(record.tool)) record.date3 = barDate(record.date3);
        }
        SelfLineDrawing how;
        how.full = (control & 0x08) == 0;
        how.selected = (control & 0x10) != 0;
        how.placing = (control & 0x20) != 0;

        // Drawn as the unit draws the table's lines: the derived values go back into the record.
        const SelfLinePoints points = GetSelfLinePoints(chart, pane, record);
        const SelfLineShape shape = BuildSelfLineShape(chart, pane, record, points, how);
        CheckShape(shape);
        CheckPart(HitSelfLine(chart, pane, record, click.x, click.y));
        for (int i = 0; i < 3; ++i)
            if (points.set[i]) CheckPart(HitSelfLine(chart, pane, record, points.at[i].x, points.at[i].y));
        HitAlongStrokes(chart, pane, record, shape);

        // Dragged by the click's offset and stored again, as a move ends.
        if (control & 0x40) {
            SelfLinePoints moved = points;
            for (ChartPoint& at : moved.at) {
                at.x += click.x % 64;
                at.y += click.y % 64;
            }
            for (int i = 0; i < 3; ++i) SetSelfLinePoint(chart, pane, record, i, moved);
            CheckShape(BuildSelfLineShape(chart, pane, record, GetSelfLinePoints(chart, pane, record), how));
        }
        // Placed by clicks, as a drawing tool places a new line.
        if (control & 0x80) {
            SelfLineRecord placed = ClearedSelfLine();
            placed.tool = record.tool;
            SelfLinePoints at;
            for (int i = 0; i < 3; ++i) {
                at.at[i] = ChartPoint{click.x + 37 * i, click.y - 23 * i};
                at.set[i] = true;
                SetSelfLinePoint(chart, pane, placed, i, at);
                how.placing = true;
                CheckShape(BuildSelfLineShape(chart, pane, placed, at, how));
            }
        }
        WriteSelfLine(table, table.count, record);
        CommitSelfLine(table);
    }

    for (const ChartPoint& click : clicks) {
        int part = -2;
        const int found = FindSelfLineAt(chart, pane, table, "000001", 0, kMainBarsObject, click.x, click.y, &part);
        if (found >= table.count || found < -1) __builtin_trap();
        if (found >= 0) CheckPart(part);
    }
    const int mine = CountStockSelfLines(table, "000001", 0);
    if (RemoveStockSelfLines(table, "000001", 0) != mine || CountStockSelfLines(table, "000001", 0) != 0)
        __builtin_trap();
    return 0;
}
