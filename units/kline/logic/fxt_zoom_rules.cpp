// The K-line chart's zoom steps (see fxt_zoom_rules.h).
#include "units/kline/logic/fxt_zoom_rules.h"

#include <algorithm>

namespace units {

namespace {

struct ZoomStepRow {
    int from;
    int step;
};
// Largest first: the first row whose `from` the count reaches gives the step.
constexpr ZoomStepRow kZoomInSteps[] = {{1700, 500}, {1200, 400}, {800, 300}, {500, 200}, {300, 100},
                                        {200, 50},   {100, 40},   {60, 20},   {40, 20},   {20, 10}};
constexpr ZoomStepRow kZoomOutSteps[] = {{1700, 1000}, {1200, 500}, {800, 400}, {500, 300}, {300, 200}, {200, 100},
                                         {100, 50},    {60, 40},    {40, 20},   {20, 20},   {10, 10}};
constexpr int kZoomSmallStep = 5;
constexpr int kEmptySlotsAtNewest = 3;

template <size_t N>
int ZoomStepOf(const ZoomStepRow (&table)[N], int zoom)
{
    for (const ZoomStepRow& row : table)
        if (zoom >= row.from) return row.step;
    return kZoomSmallStep;
}

// zoom x (bars / zoom + 1): the zoom grown by the bars, counted whole (no rounding of a product).
int ScaledZoom(int zoom, int bars) { return zoom + bars; }

}  // namespace

int ZoomInCount(int zoom)
{
    if (zoom <= kZoomMinimum) return zoom;
    return std::max(zoom - ZoomStepOf(kZoomInSteps, zoom), kZoomMinimum);
}

int ZoomOutCount(int zoom, int held, double barPixels)
{
    if (zoom >= held + kEmptySlotsAtNewest && barPixels < kZoomOutMinimumPixels) return zoom;
    return zoom + ZoomStepOf(kZoomOutSteps, zoom);
}

ZoomOutAction DecideZoomOut(int zoom, int held, bool online, bool exhausted, bool waiting)
{
    const int whole = held + kEmptySlotsAtNewest;
    if (online && zoom >= whole && !exhausted) return waiting ? ZOOM_OUT_WAIT : ZOOM_OUT_ASK_OLDER;
    if (!online && zoom == whole) return ZOOM_OUT_NOTHING;
    return ZOOM_OUT_STEP;
}

ZoomBoxLayout ZoomBoxResult(int start, int end, int first, int held)
{
    ZoomBoxLayout layout;
    layout.first = first;
    const int span = end - start;
    if (span < kZoomBoxMinimumBars || held <= 0) return layout;
    layout.changed = true;
    int from = first + start;
    if (from + span >= held - 1) {
        // Dragged onto (or past) the newest bar: the bars from the press to the newest one are shown, with
        // the empty slots the view keeps right of the newest bar.
        from = std::max(std::min(from, held - 1), 0);
        layout.first = from;
        layout.last = held - 1;
        layout.zoom = held - from + kEmptySlotsAtNewest;
        return layout;
    }
    from -= 1;
    layout.zoom = span;
    layout.first = std::max(from, 0);
    layout.last = std::min(layout.first + layout.zoom - 1, held - 1);
    return layout;
}

int DateStripZoom(int zoom, int bars, int held)
{
    const int scaled = ScaledZoom(zoom, bars);
    return std::max(kStripZoomMinimum, std::min(scaled, held + kStripZoomBeyondHeld));
}

int StretchZoom(int zoom, int bars, int held)
{
    int scaled = ScaledZoom(zoom, bars);
    if (scaled > held) scaled = held + kEmptySlotsAtNewest;
    if (scaled <= kStripZoomMinimum) scaled = kStripZoomMinimum;
    return scaled;
}

bool PaneBorderMoveAccepted(const float* table, int tableSize, int paneCount, int border, double fraction)
{
    if (fraction < kPaneBorderMinimum || paneCount < 2 || border < 0 || border >= paneCount - 1) return false;
    const int d = paneCount * (paneCount - 1) / 2 + border;
    if (d + 1 >= tableSize) return false;
    if (border == 0) return fraction < table[d + 1];
    return fraction > table[d - 1] && fraction < table[d + 1];
}

}  // namespace units
