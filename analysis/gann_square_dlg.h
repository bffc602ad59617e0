// CGannSquareDlg (584, "江恩正方"): a nine-by-nine square of numbers, in plain column order or as a spiral
// from the centre, each standing for a price level counted from the start value in steps of the unit value,
// upwards (阻力位) or downwards (支撑位). A click selects a cell and shows its level; a right click switches
// the layout; Enter takes the edits (the unit checked to 0.0001-10,000,000) and stays open. The caller sets
// the start, the unit and the direction and reads the unit and the direction back after the run (the
// process keeps them; the shell saves them to user.ini).
#pragma once

#include <windows.h>

#include "analysis/logic/chart_tool_rules.h"
#include "framework/controls.h"
#include "framework/dialog.h"

class CGannSquareDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CGannSquareDlg(CWnd* parent = nullptr);

    // In: the start value; in and out: the unit value and the direction (0 阻力位, 1 支撑位).
    float startValue = 0;
    float unitValue = 0.1f;
    int direction = chart_tools::kGannResistance;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Enter: the edits taken, the levels and the current value recomputed; the dialog stays open.
    void OnOK() override;

    // What the tests read.
    int Layout() const { return m_layout; }
    int SelectedRow() const { return m_selectedRow; }
    int SelectedColumn() const { return m_selectedColumn; }
    int NumberAt(int row, int column) const { return m_numbers[row][column]; }
    double LevelOf(int number) const
    {
        return number >= 1 && number <= chart_tools::kGannCells ? m_levels[number - 1] : 0;
    }
    float CurrentValue() const { return m_current; }
    // The cell rectangle of the last paint (client coordinates).
    RECT CellRect(int row, int column) const { return m_cells[row][column]; }
    // Takes the edits, selects the cell under the point and shows its level (a left click).
    void SelectAt(POINT p);
    // Switches between the plain and the spiral layout (a right click).
    void SwitchLayout();

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnDirectionChanged();

private:
    void Renumber();
    void ComputeLevels();
    void ShowCurrent();
    // The cell rectangles for the client area below the band of the edits.
    void PlaceCells();
    void DrawSquare(HDC dc, const RECT& client);

    int m_layout = chart_tools::kGannPlain;
    int m_selectedRow = chart_tools::kGannCentre;
    int m_selectedColumn = chart_tools::kGannCentre;
    float m_current = 0;
    int m_numbers[chart_tools::kGannSide][chart_tools::kGannSide] = {};
    double m_levels[chart_tools::kGannCells] = {};
    RECT m_cells[chart_tools::kGannSide][chart_tools::kGannSide] = {};
    CComboBox m_directionBox;
};
