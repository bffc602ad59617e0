// CFxtCursor: the K-line chart's keyboard cursor. The cursor bar and the selection (the selected bar and
// point, the cross) are the chart model's (CFxtChart: the painter and the pointer read them too); this
// object moves them by the keys: Left and Right step the selected point, Shift with them scrolls, Ctrl with
// them jumps; Home and End go to the window's ends and, with Ctrl, to the history's; Up and Down zoom, and
// with Shift move the cross's row; Page Up and Page Down show the cursor bar's values again; Space marks the
// two ends of an interval; Escape takes the cursor away. It keeps what only the keys need: the counters of
// the presses at the two edges and the interval's first mark.
//
// The unit (CFxtUnit) owns one and hands it these keys; what needs the view, the paint, the data window or
// the host goes back to the unit through IFxtCursorHost.
#pragma once

#include <windows.h>

#include "units/kline/logic/fxt_chart.h"

namespace units {

// What the keyboard cursor needs of the unit that owns it.
class IFxtCursorHost {
public:
    // The host view's window, where the cross is drawn straight on the screen; null without one.
    virtual HWND CursorView() const = 0;
    // The unit's top-left corner in the view's coordinates.
    virtual ChartPoint CursorViewOrigin() const = 0;
    // The chart painted again (the bars' layout, and so the window's ends, known after it).
    virtual void RepaintChart() = 0;
    // The cross (or the selected point) XOR-drawn into the view's DC; a second call takes it away.
    virtual void DrawCursorCross(HDC dc) = 0;
    // The cross taken off the screen when it is on it.
    virtual void EraseCursorCross(HDC dc) = 0;
    virtual void EraseCursorCrossOnView() = 0;
    // A paint drew over the cross: it is not on the screen any more.
    virtual void CursorCrossPaintedOver() = 0;
    virtual bool CursorDataWindowShown() const = 0;
    virtual void ShowCursorDataWindow() = 0;
    // The shared texts of a bar's values, and the data window told of them.
    virtual void FormatCursorBar(int bar) = 0;
    virtual void NotifyCursorDataWindow() = 0;
    // The cursor's row (view coordinates) and bar published for the other units, which are told.
    virtual void PublishCursor(int viewY, int bar) = 0;
    // The pointer's last point in the unit (the keys moved it aside).
    virtual void CursorPointerMoved(ChartPoint point) = 0;
    // The interval statistics of the bars first..last (either order).
    virtual void OpenCursorInterval(int first, int last) = 0;
    // The quote host is online; older bars are asked and awaited; the history is complete.
    virtual bool CursorHostOnline() const = 0;
    virtual bool CursorOlderBarsAwaited() const = 0;
    virtual bool CursorHistoryComplete() const = 0;
    // Zooming out reached the oldest held bar: the next older batch is asked when there is one.
    virtual void AskOlderCursorBars() = 0;

protected:
    ~IFxtCursorHost() = default;
};

class CFxtCursor {
public:
    // The repeat count of a Left or Right that a side unit's day step sends: the data window stays closed.
    static constexpr LPARAM kStepDayRepeat = 8;

    CFxtCursor(CFxtChart& chart, IFxtCursorHost& host) : m_chart(chart), m_host(host) {}
    CFxtCursor(const CFxtCursor&) = delete;
    CFxtCursor& operator=(const CFxtCursor&) = delete;

    // The keys; each answers what the unit's key message answers (0 Escape with no cursor to take away).
    int OnEscape();
    int OnSpace();
    int OnHomeEnd(bool home);
    int OnLeftRight(bool right, LPARAM repeat);
    int OnPageKey();
    int OnZoomKey(bool zoomIn);
    int OnShiftArrow(bool up);

    // The bar under the cross or the selected point; -1 none.
    int BarUnderCursor();

private:
    int BarAt(int x);
    void ClearIntervalMarks();
    // The selected point placed on a bar: the cursor bar, the selected bar and its copy follow; drawn at once.
    void PlaceSelectedPoint(int bar);
    // The cursor bar's row and values published, its texts and the data window brought up to date.
    void FollowCursorBar();
    void NudgePointer();

    CFxtChart& m_chart;
    IFxtCursorHost& m_host;
    // The interval marks of Space (-1 none); the Home and End edge counters (presses up to 10, 0x10000 the
    // jump flag).
    int m_intervalMarks[2] = {-1, -1};
    int m_leftEdge = 0;
    int m_rightEdge = 0;
};

}  // namespace units
