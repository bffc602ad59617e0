// CSkinScrollBar: a self-painted scroll bar that follows the colour scheme. One base colour gives its ten
// colours; it has two arrow buttons with chevrons, a track with a gradient and a thumb with a grip. A press
// on an arrow steps once (there is no auto-repeat and no page step); a press on the track moves the thumb
// there and starts a drag. Every change of position the user makes is reported with
// SendMessage(owner, message, new position, value); SetPos never reports.
//
// Users create it as a child window (child and visible) on the system header class "SysHeader32" and place
// it themselves; the owners use WM_USER+1105 for horizontal and WM_USER+1106 for vertical bars.
#pragma once

#include <windows.h>

#include "framework/wnd.h"

constexpr UINT UM_SKIN_HSCROLL = WM_USER + 1105;
constexpr UINT UM_SKIN_VSCROLL = WM_USER + 1106;

// The thumb of a track `track` pixels long for `bound` positions (the exclusive upper bound): its length is
// track / bound but at least 40 pixels, and scale the pixels per position. With fewer than two positions there
// is no thumb (length and scale 0).
struct ScrollThumb {
    double length = 0;
    double scale = 0;
};
ScrollThumb ComputeScrollThumb(int track, int bound);

class CSkinScrollBar : public CWnd {
    FW_DECLARE_DYNAMIC(CSkinScrollBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 0;
    static constexpr int kInactive = -1;
    static constexpr int kColorCount = 10;

    CSkinScrollBar();

    // kind 1 horizontal, -1 inactive (draws nothing, ignores the mouse), any other value vertical.
    void SetOwner(int kind, HWND owner, UINT message, LPARAM value);
    // Only the base colour counts (the owners pass the frame colour, 1, the scheme background and the frame
    // colour again). Does not repaint.
    void SetColors(COLORREF frame, int flag, COLORREF base, COLORREF frame2);
    // The positions minimum..maximum; an empty range (maximum + 1 = minimum) leaves one position. The
    // position is not limited again.
    void SetRange(int minimum, int maximum, BOOL redraw);
    BOOL SetPos(int position, BOOL redraw);
    int GetPos() const { return m_pos; }
    int GetMinimum() const { return m_min; }
    int GetBound() const { return m_bound; }
    int GetKind() const { return m_kind; }
    bool IsDragging() const { return !m_idle; }
    COLORREF GetColor(int index) const { return m_colors[index]; }
    // The thumb as last painted or moved (client coordinates), and its length in pixels.
    const CRect& GetThumbRect() const { return m_thumb; }
    int GetThumbLength() const { return m_thumbLength; }

    // The ten colours of a base colour: derived from it when each of its parts is below 100, else a fixed
    // light palette.
    static void DeriveColors(COLORREF base, COLORREF out[kColorCount]);

    // Paints the bar into `target` through a memory bitmap of the client size.
    void Paint(CDC* target);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    void OnButtonDown(CPoint point);
    void OnButtonUp();
    // -1 one step back, 1 one step forward, 0 follow the mouse at `along`.
    void Track(int direction, int along);
    int Limit(int position) const;
    bool Horizontal() const { return m_kind == kHorizontal; }
    // Thickness across the bar and length along it, from the client rectangle.
    void Measure(int& thickness, int& length) const;

    void DrawButton(CDC* dc, const CRect& rect);
    void DrawLeftArrow(CDC* dc, const CRect& rect);
    void DrawRightArrow(CDC* dc, const CRect& rect);
    void DrawUpArrow(CDC* dc, const CRect& rect);
    void DrawDownArrow(CDC* dc, const CRect& rect);
    void DrawGrip(CDC* dc, const CRect& thumb);
    // The chevron pointing right in a button, turned by `turn` (0 right, 1 left, 2 down, 3 up).
    void DrawChevron(CDC* dc, const CRect& rect, int turn);

    HWND m_owner = nullptr;
    UINT m_message = 0;
    LPARAM m_value = 0;
    int m_kind = kVertical;
    bool m_idle = true;
    double m_scale = 0;
    int m_thumbLength = 0;
    CRect m_thumb;
    int m_pos = 0;
    int m_min = 0;
    int m_bound = 1;
    COLORREF m_colors[kColorCount] = {};
};
