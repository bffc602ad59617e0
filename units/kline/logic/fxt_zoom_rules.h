// The K-line chart's zoom steps without a window: the Up and Down key tables, the left-drag zoom box, the
// date-strip and right-button stretches. The unit (fxt_unit_mouse.cpp) applies them to its layout.
#pragma once

namespace units {

constexpr int kZoomMinimum = 8;           // Up never zooms in below this many bar slots
constexpr int kStripZoomMinimum = 20;     // the date strip and the stretch keep at least this many
constexpr int kStripZoomBeyondHeld = 10;  // the date strip widens to the held bars and this many more
constexpr int kZoomBoxMinimumBars = 5;    // a zoom box over fewer bars only lays the chart out again
constexpr int kZoomBoxSlack = 10;         // pixels a press moves before the zoom box shows
constexpr int kZoomOutMinimumPixels = 4;  // beyond the held bars Down widens only bars this wide

// The zoom count after Up: unchanged at kZoomMinimum or below.
int ZoomInCount(int zoom);
// The zoom count after one Down step (no older batch being asked): unchanged beyond the held bars
// (held + 3 slots) while the bars are narrower than kZoomOutMinimumPixels.
int ZoomOutCount(int zoom, int held, double barPixels);

// What Down does before a step: asks the next older batch instead (online, the whole history shown and
// more to come), waits (an ask is out), does nothing (offline with the whole history shown) or steps.
enum ZoomOutAction : int { ZOOM_OUT_STEP = 0, ZOOM_OUT_ASK_OLDER = 1, ZOOM_OUT_WAIT = 2, ZOOM_OUT_NOTHING = 3 };
ZoomOutAction DecideZoomOut(int zoom, int held, bool online, bool exhausted, bool waiting);

// The layout a left-drag zoom box asks for: a box of at least kZoomBoxMinimumBars to the right shows its
// bars from one before the press, zoom = the span; a box onto or past the newest bar shows the bars from
// the press to the newest one and the empty slots after it. start and end: the bars under the press and the release,
// counted from the first visible bar; first: the first visible bar; held: the bar count.
struct ZoomBoxLayout {
    bool changed = false;  // false: the chart is only laid out again
    int first = 0;
    int last = 0;
    int zoom = 0;
};
ZoomBoxLayout ZoomBoxResult(int start, int end, int first, int held);

// The zoom count of a date-strip drag by `bars` bars (the pointer moved away from the anchor the same way
// as from the press): between kStripZoomMinimum and held + kStripZoomBeyondHeld.
int DateStripZoom(int zoom, int bars, int held);
// The zoom count of a right-button stretch in pan mode by `bars` bars: held + 3 above the held bars,
// kStripZoomMinimum at or below it.
int StretchZoom(int zoom, int bars, int held);

// ----- pane borders -----
constexpr int kPaneBorderReach = 5;            // a border answers this many pixels above and below it
constexpr double kPaneBorderMinimum = 0.0001;  // a border dragged nearer the top than this stays

// Whether border `border` of a chart of paneCount panes moves to `fraction` (of the chart height): the
// proportion table holds row paneCount at paneCount(paneCount-1)/2, entry b the lower edge of pane b.
// The first border moves above the second's edge, the others strictly between their neighbours'.
bool PaneBorderMoveAccepted(const float* table, int tableSize, int paneCount, int border, double fraction);

}  // namespace units
