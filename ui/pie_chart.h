// CPieChartCtrl: a pie chart of integer slices given in degrees, with a legend of coloured boxes, the share of
// each slice above 25 degrees in per cent and an optional title. Dragging the mouse sideways turns the pie.
// Owners create it on the window class "PIE_CHART_CTRL" (in a dialog template too), which every instance
// registers when it is constructed.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "framework/wnd.h"

constexpr const char* PIE_CHART_CLASS = "PIE_CHART_CTRL";
BOOL RegisterPieChartClass(HINSTANCE instance);

class PieSlice : public CObject {
public:
    PieSlice(COLORREF colour, COLORREF textColour, int sweep, const char* label);
    COLORREF m_color;
    COLORREF m_textColor;
    CBrush m_brush;
    int m_sweep;
    CString m_label;
};

class CPieChartCtrl : public CWnd {
    FW_DECLARE_DYNAMIC(CPieChartCtrl)
    FW_DECLARE_MESSAGE_MAP()
public:
    CPieChartCtrl();
    ~CPieChartCtrl() override;

    BOOL AddPiece(COLORREF colour, COLORREF textColour, int sweep, const char* label);
    void Reset();
    void SetTitle(const char* title);

    int GetRotation() const { return m_rotation; }
    void SetRotation(int degrees) { m_rotation = degrees; }
    int GetSliceCount() const { return static_cast<int>(m_slices.size()); }
    const CRect& GetPieRect() const { return m_pieRect; }
    void RecalcLayout();
    // The rim point at `angle` degrees clockwise from 12 o'clock (at 0.6 of the radius with `inner`).
    CPoint PointOnCircle(int angle, bool inner) const;
    // The percentage text of a slice, empty for 25 degrees and less.
    static CString PercentText(int sweep);

    COLORREF m_discColor = 0xFF0000;
    COLORREF m_lineColor;

protected:
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    int m_rotation = 0;
    std::vector<std::unique_ptr<PieSlice>> m_slices;
    int m_titleHeight = 0;
    CFont m_titleFont;
    CFont m_labelFont;
    CString m_title;
    CPoint m_lastMouse;
    bool m_dragging = false;
    CRect m_pieRect;
};
