/*
 * Runs a square of numbered cells whose numbers stand for price levels, and paints it. Three
 * tables carry the state: numbers by cell, levels by number, and rectangles by cell. Switching the
 * layout rewrites the numbers alone, while a new start, unit or direction rewrites the levels
 * alone; the selected cell joins the two through its number. Clicks and Enter first take the
 * edits, then recompute the levels, then show the current value and repaint. Painting goes through
 * a memory bitmap and places the rectangles again before it draws.
 */
#include "analysis/gann_square_dlg.h"

#include <cstdio>
#include <cstring>

#include "framework/ddx.h"
#include "res/analysis_tools_res.h"

using namespace chart_tools;

namespace {

// The band of the edits above the square.
constexpr int kGannBandHeight = 22;

// Cells with no special role fall to the default and take the system menu colour, which follows
// the user's scheme.
COLORREF GannFillColour(int fill)
{
    switch (fill) {
    case kGannFillSelected: return RGB(0, 255, 255);
    case kGannFillDiagonal: return RGB(255, 0, 0);
    case kGannFillMiddle: return RGB(255, 255, 0);
    default: return ::GetSysColor(COLOR_MENU);
    }
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CGannSquareDlg, CDialog)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
    FW_ON_WM_SIZE()
    FW_ON_WM_LBUTTONDOWN()
    FW_ON_WM_RBUTTONDOWN()
    FW_ON_CBN_SELCHANGE(IDC_GANN_DIRECTION, OnDirectionChanged)
FW_END_MESSAGE_MAP()

CGannSquareDlg::CGannSquareDlg(CWnd* parent) : CDialog(IDD_GANN_SQUARE, parent) {}

void CGannSquareDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GANN_DIRECTION, m_directionBox);
    DDX_Text(dx, IDC_GANN_START, startValue);

    DDX_Text(dx, IDC_GANN_UNIT, unitValue);
    // A unit outside these limits makes UpdateData(TRUE) fail. OnOK and SelectAt test that result
    // before they recompute any level.
    DDV_MinMaxFloat(dx, unitValue, kGannUnitMin, kGannUnitMax);
}

BOOL CGannSquareDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The caller's values are put in order before anything uses them: direction feeds the levels
    // and is also the row selected in the combo box, and a unit that is not accepted becomes 0.1.
    direction = GannDirectionOf(direction);
    if (!GannUnitAccepted(unitValue)) unitValue = 0.1f;
    m_layout = kGannPlain;
    m_selectedRow = m_selectedColumn = kGannCentre;
    Renumber();
    ComputeLevels();
    // At opening the current value is the start value itself, not the level of the selected centre
    // cell; ShowCurrent replaces it after the first click, Enter or change of direction.
    m_current = startValue;
    m_directionBox.ResetContent();
    // The order of the two strings is the meaning of direction: row 0 is kGannResistance.
    // OnDirectionChanged turns the row back into a direction.
    m_directionBox.AddString("阻力位");
    m_directionBox.AddString("支撑位");
    m_directionBox.SetCurSel(direction);
    // Comes after the corrections above, so the edits show the values actually in use.
    UpdateData(FALSE);
    ::SetDlgItemTextA(m_hWnd, IDC_GANN_CURRENT, GannLevelText(startValue).c_str());
    PlaceCells();
    return TRUE;
}

void CGannSquareDlg::Renumber() { GannNumbers(m_layout, m_numbers); }

// Numbers run from 1 while the array starts at 0, so number 1 lies in m_levels[0]; LevelOf applies
// the same shift. The layout plays no part here.
void CGannSquareDlg::ComputeLevels()
{
    for (int n = 1; n <= kGannCells; ++n) m_levels[n - 1] = GannLevel(startValue, unitValue, direction, n);
}

// Needs m_numbers and m_levels up to date, so it is called after ComputeLevels. The text is made
// from the double, while m_current keeps the value rounded to float.
void CGannSquareDlg::ShowCurrent()
{
    const int number = m_numbers[m_selectedRow][m_selectedColumn];
    m_current = static_cast<float>(LevelOf(number));
    if (m_hWnd != nullptr) ::SetDlgItemTextA(m_hWnd, IDC_GANN_CURRENT, GannLevelText(LevelOf(number)).c_str());
}

void CGannSquareDlg::OnOK()
{
    // A unit outside the range is refused by the range check, which tells the user; nothing changes then.
    if (!UpdateData(TRUE)) return;
    // The base class handler is not called, and that keeps the dialog open. The selected cell
    // stays, and its level is shown for the new values.
    ComputeLevels();
    ShowCurrent();
    Invalidate(FALSE);
}

void CGannSquareDlg::OnDirectionChanged()
{
    // The edits are not read here: the levels use the start and unit last taken, and text typed
    // since then waits for Enter or a click on a cell.
    direction = GannDirectionOf(m_directionBox.GetCurSel());
    ComputeLevels();
    ShowCurrent();
    Invalidate(FALSE);
}

void CGannSquareDlg::SelectAt(POINT p)
{
    for (int r = 0; r < kGannSide; ++r) {
        for (int c = 0; c < kGannSide; ++c) {
            // PtInRect leaves out the right and bottom edges, so a point on a shared border
            // belongs to one cell. A click in the band above the square matches none and does not
            // take the edits either.
            if (!::PtInRect(&m_cells[r][c], p)) continue;
            // Taken before the selection moves, so a refused unit leaves the old cell selected.
            if (!UpdateData(TRUE)) return;
            ComputeLevels();
            m_selectedRow = r;
            m_selectedColumn = c;
            ShowCurrent();
            Invalidate(FALSE);
            return;
        }
    }
}

// The levels belong to numbers, not to cells, so renumbering is enough and ComputeLevels is not
// needed.
void CGannSquareDlg::SwitchLayout()
{
    m_layout = m_layout == kGannPlain ? kGannSpiral : kGannPlain;
    Renumber();
    Invalidate(FALSE);
}

void CGannSquareDlg::OnLButtonDown(UINT, CPoint point) { SelectAt(POINT{point.x, point.y}); }

void CGannSquareDlg::OnRButtonDown(UINT, CPoint) { SwitchLayout(); }

void CGannSquareDlg::OnSize(UINT, int, int)
{
    PlaceCells();
    Invalidate(FALSE);
}

void CGannSquareDlg::PlaceCells()
{
    if (m_hWnd == nullptr) return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right, height = client.bottom - kGannBandHeight;
    for (int r = 0; r < kGannSide; ++r) {
        for (int c = 0; c < kGannSide; ++c) {
            RECT& cell = m_cells[r][c];
            // Multiplying before dividing spreads the leftover pixels and makes neighbours share
            // an edge. With width 400 and nine columns the first cells span 0 to 44 and 44 to 88,
            // and the last 355 to 400; a fixed width of 44 would leave 4 pixels bare.
            cell.left = c * width / kGannSide;
            cell.right = (c + 1) * width / kGannSide;
            cell.top = kGannBandHeight + r * height / kGannSide;
            cell.bottom = kGannBandHeight + (r + 1) * height / kGannSide;
        }
    }
}

// Reports the background as done, because OnPaint covers the whole client area itself; erasing
// first would bring back the flicker.
BOOL CGannSquareDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CGannSquareDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC screen = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Drawn off screen and copied in one piece: the square does not flicker as it is painted again.
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would lose the colours.
    HBITMAP picture = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ oldPicture = ::SelectObject(mem, picture);
    DrawSquare(mem, client);
    ::BitBlt(screen, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldPicture);
    ::DeleteObject(picture);
    ::DeleteDC(mem);
    ::EndPaint(m_hWnd, &ps);
}

void CGannSquareDlg::DrawSquare(HDC dc, const RECT& client)
{
    // The cells are placed again so that the drawing and later hit tests in SelectAt use the same
    // rectangles.
    PlaceCells();
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    // Both pens serve all cells and the grid lines. They are deleted at the end, once the old pen
    // is back in the DC, since a selected pen must not be deleted.
    HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN grey = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    for (int r = 0; r < kGannSide; ++r) {
        for (int c = 0; c < kGannSide; ++c) {
            const RECT& cell = m_cells[r][c];
            HBRUSH fill = ::CreateSolidBrush(GannFillColour(GannCellFillOf(r, c, m_selectedRow, m_selectedColumn)));
            ::FillRect(dc, &cell, fill);
            ::DeleteObject(fill);
            // A raised frame: white at the top and left, grey at the bottom and right.
            HGDIOBJ oldPen = ::SelectObject(dc, white);
            ::MoveToEx(dc, cell.left + 1, cell.bottom - 2, nullptr);
            ::LineTo(dc, cell.left + 1, cell.top + 1);
            ::LineTo(dc, cell.right - 1, cell.top + 1);
            ::SelectObject(dc, grey);
            ::MoveToEx(dc, cell.right - 2, cell.top + 1, nullptr);
            ::LineTo(dc, cell.right - 2, cell.bottom - 2);
            ::LineTo(dc, cell.left + 1, cell.bottom - 2);
            ::SelectObject(dc, oldPen);
            char text[8];
            std::snprintf(text, sizeof text, "%d", m_numbers[r][c]);
            ::TextOutA(dc, cell.left + (cell.right - cell.left) / 3, cell.top + (cell.bottom - cell.top) / 3, text,
                       static_cast<int>(std::strlen(text)));
        }
    }
    // White lines between the rows and the columns.
    HGDIOBJ oldPen = ::SelectObject(dc, white);
    // One line more than there are cells. The last has no cell to start from, so it takes the far
    // edge less 1; that edge is exclusive and would fall outside the client area.
    for (int i = 0; i <= kGannSide; ++i) {
        const int x = i < kGannSide ? m_cells[0][i].left : m_cells[0][kGannSide - 1].right - 1;
        const int y = i < kGannSide ? m_cells[i][0].top : m_cells[kGannSide - 1][0].bottom - 1;
        ::MoveToEx(dc, x, kGannBandHeight, nullptr);
        ::LineTo(dc, x, client.bottom);
        ::MoveToEx(dc, 0, y, nullptr);
        ::LineTo(dc, client.right, y);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(white);
    ::DeleteObject(grey);
}
