// The K-line chart's zoom steps: the Up and Down tables, Down's older batches, the zoom box and the
// date-strip and stretch drags, at their edges.
#include <gtest/gtest.h>

#include "units/kline/logic/fxt_zoom_rules.h"

using namespace units;

TEST(FxtZoomRules, UpAndDownTables)
{
    struct Row {
        int zoom;
        int up;
        int down;
    };
    // Steps grow with the zoom: 200 loses 50 and gains 100, while 1700 loses 500 and gains 1000.
    // The pairs 1699/1700, 299/300, 39/40 and 19/20 sit on either side of a change of step.
    // Zooming in stops at 8, so 12 gives 8 and not 7, yet a smaller zoom stays put: 5 gives 5.
    const Row rows[] = {
        {2000, 1500, 3000}, {1700, 1200, 2700}, {1699, 1299, 2199}, {1200, 800, 1700}, {800, 500, 1200},
        {500, 300, 800},    {300, 200, 500},    {299, 249, 399},    {200, 150, 300},   {100, 60, 150},
        {60, 40, 100},      {40, 20, 60},       {39, 29, 59},       {20, 10, 40},      {19, 14, 29},
        {12, 8, 22},        {10, 8, 20},        {9, 8, 14},         {8, 8, 13},        {5, 5, 10},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.up, ZoomInCount(r.zoom)) << r.zoom;
        // With 5000 bars held the limit at the held bars stays out of play, and the step alone
        // decides.
        EXPECT_EQ(r.down, ZoomOutCount(r.zoom, 5000, 10.0)) << r.zoom;
    }
    // Beyond the held bars only bars at least 4 pixels wide widen.
    EXPECT_EQ(300, ZoomOutCount(300, 297, 3.9));
    EXPECT_EQ(500, ZoomOutCount(300, 297, 4.0));
    // 300 is only two bars past 298, so the width of 1.0 does not matter; with 297 held it is
    // three past and the width decides.
    EXPECT_EQ(500, ZoomOutCount(300, 298, 1.0));
}

TEST(FxtZoomRules, DownAsksOlderBatchesUntilTheHistoryEnds)
{
    struct Row {
        int zoom;
        int held;
        bool online;
        bool exhausted;
        bool waiting;
        ZoomOutAction action;
    };
    // The margin is two bars here too: with 260 held, 262 still steps online and 263 asks for
    // older bars. A pending request turns the ask into a wait, and an exhausted history lets the
    // step go on. Offline, 263 does nothing while 264 steps.
    const Row rows[] = {
        {263, 260, true, false, false, ZOOM_OUT_ASK_OLDER}, {300, 260, true, false, false, ZOOM_OUT_ASK_OLDER},
        {263, 260, true, false, true, ZOOM_OUT_WAIT},       {263, 260, true, true, false, ZOOM_OUT_STEP},
        {262, 260, true, false, false, ZOOM_OUT_STEP},      {263, 260, false, false, false, ZOOM_OUT_NOTHING},
        {264, 260, false, false, false, ZOOM_OUT_STEP},     {100, 260, false, false, false, ZOOM_OUT_STEP},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.action, DecideZoomOut(r.zoom, r.held, r.online, r.exhausted, r.waiting))
            << r.zoom << ' ' << r.held << ' ' << r.online << r.exhausted << r.waiting;
}

TEST(FxtZoomRules, ZoomBox)
{
    struct Row {
        const char* what;
        int start;
        int end;
        int first;
        int held;
        bool changed;
        int newFirst;
        int zoom;
    };
    // An inner box starts one bar before the press and shows end - start bars: 100 + 10 - 1 = 109
    // and 22 - 10 = 12. A box reaching the newest bar starts on the press itself and adds 3 to the
    // count: bars 110 to 122 are 13, so the zoom is 16. A start before bar 0 is held at 0.
    const Row rows[] = {
        {"s to s+12", 10, 22, 100, 300, true, 109, 12},
        {"s to the newest", 10, 22, 100, 123, true, 110, 16},
        {"s to beyond the newest", 10, 25, 100, 123, true, 110, 16},
        {"5 bars", 3, 8, 0, 300, true, 2, 5},
        {"4 bars nothing", 3, 7, 0, 300, false, 0, 0},
        {"to the left nothing", 22, 10, 100, 300, false, 100, 0},
        {"at the oldest bar", 0, 12, 0, 300, true, 0, 12},
    };
    for (const Row& r : rows) {
        const ZoomBoxLayout layout = ZoomBoxResult(r.start, r.end, r.first, r.held);
        EXPECT_EQ(r.changed, layout.changed) << r.what;
        EXPECT_EQ(r.newFirst, layout.first) << r.what;
        if (!r.changed) continue;
        EXPECT_EQ(r.zoom, layout.zoom) << r.what;
        EXPECT_LE(layout.last, r.held - 1) << r.what;
        if (r.first + r.end >= r.held - 1) {
            // The newest bar stays in view, after the bars from the press.
            EXPECT_EQ(r.held - 1, layout.last) << r.what;
            EXPECT_EQ(layout.zoom - 3, layout.last - layout.first + 1) << r.what;
        } else {
            EXPECT_EQ(std::min(layout.first + layout.zoom - 1, r.held - 1), layout.last) << r.what;
        }
    }
}

TEST(FxtZoomRules, StripDragsAndStretches)
{
    struct Row {
        int zoom;
        int bars;
        int held;
        int strip;
        int stretch;
    };
    // Both drags add the dragged bars to the zoom with a floor of 20, so 100 - 85 = 15 gives 20.
    // Only the ceilings differ, held + 10 for the strip and held + 3 for the stretch: 550 ends as
    // 510 and 503.
    const Row rows[] = {
        {100, 10, 500, 110, 110},  {100, -10, 500, 90, 90},   {100, -85, 500, 20, 20},   {100, -78, 500, 22, 22},
        {100, 450, 500, 510, 503}, {100, 400, 500, 500, 500}, {100, 410, 500, 510, 503}, {30, -50, 500, 20, 20},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.strip, DateStripZoom(r.zoom, r.bars, r.held)) << r.zoom << ' ' << r.bars;
        EXPECT_EQ(r.stretch, StretchZoom(r.zoom, r.bars, r.held)) << r.zoom << ' ' << r.bars;
    }
}

TEST(FxtZoomRules, PaneBorderMoves)
{
    // Row 3 of the proportion table (three panes) starts at entry 3: edges 0.5, 0.75, 1.
    float table[16] = {};
    table[3] = 0.5f;
    table[4] = 0.75f;
    table[5] = 1.0f;
    struct Row {
        const char* what;
        int panes;
        int border;
        double x;
        bool accepted;
    };
    // A border must stay strictly between its neighbours: the middle one may move to 0.6 but not
    // onto 0.5 or 1.0. The first border has no upper neighbour and is held to at least 0.0001
    // instead.
    const Row rows[] = {
        {"first border up", 3, 0, 0.3, true},
        {"first border to 0.00005", 3, 0, 0.00005, false},
        {"first border at the minimum", 3, 0, 0.0001, true},
        {"first border onto the second", 3, 0, 0.75, false},
        {"first border below the second", 3, 0, 0.8, false},
        {"middle border between", 3, 1, 0.6, true},
        {"middle border onto its upper neighbour", 3, 1, 0.5, false},
        {"middle border onto its lower neighbour", 3, 1, 1.0, false},
        {"the last pane's edge is no border", 3, 2, 0.9, false},
        {"one pane has none", 1, 0, 0.5, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.accepted, PaneBorderMoveAccepted(table, 16, r.panes, r.border, r.x)) << r.what;
}
