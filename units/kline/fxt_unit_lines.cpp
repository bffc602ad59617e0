// The K-line unit's user-drawn lines: the tool choice (4105-4127), placing a line with the mouse, selecting
// and moving one, deleting, and drawing the table's lines of this chart into the unit's picture. The
// records, their points, shapes and hits are windows-free (fxt_self_lines.cpp).
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/caches.h"
#include "core/market_helpers.h"
#include "core/market_session.h"
#include "ui/chart_draw.h"
#include "ui/draw_tools.h"
#include "units/kline/fxt_unit.h"
#include "units/kline/logic/fxt_self_lines.h"

namespace units {

namespace {

constexpr int kLineToolColour = 11;    // scheme colour "画线工具画线"
constexpr int kLineMovingColour = 16;  // the outline of a line being moved
constexpr int kLineLabelColour = 9;
constexpr int kLineHandleBrush = 3;
constexpr int kLineNoteFrameColour = 10;
// The program's cursors (res/shared_images.rc).
constexpr int kPlacingLineCursor = 407;
constexpr int kMovingLineCursor = 476;
constexpr int kMovingPointCursor = 478;

// Clips the stroke to the pane while the ends are still floating point and rounds afterwards, so a
// steep line cut at the edge keeps its slope. Nothing is drawn when no part lies inside.
void DrawLineStroke(CDC* dc, const SelfLineStroke& s, const ChartRect& clip, COLORREF colour, bool xorMode)
{
    PointF a{s.x1, s.y1}, b{s.x2, s.y2};
    if (!ClipSegment(a, b, clip.left, clip.top, clip.right, clip.bottom)) return;
    int oldRop = 0;
    if (xorMode) {
        oldRop = ::SetROP2(dc->m_hDC, R2_XORPEN);
        // The pen is XORed with SchemeColor(0) so that over pixels of that colour the wanted one
        // appears: 0x0000FF with 0x202020 gives a pen of 0x2020DF, and that XOR 0x202020 is
        // 0x0000FF again.
        colour ^= g_DrawTools.SchemeColor(0);
    }
    g_DrawTools.DrawLineEx(dc, static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                           static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)), colour,
                           s.dotted ? PS_DOT : PS_SOLID, 1);
    // Left in XOR mode, the DC would garble whatever is drawn next.
    if (xorMode) ::SetROP2(dc->m_hDC, oldRop);
}

}  // namespace

// ----- the tools -----

void CFxtUnit::ClearDrawState()
{
    // Drops the tool together with the half-placed line, and lets the pointer go. OnLineMouse
    // reads m_drawTool as "placing", so after this the mouse selects and moves lines again.
    m_drawTool = 0;
    m_lineCursor = 0;
    m_linePointsTaken = 0;
    m_linePoints = SelfLinePoints();
    FreeLinePointer();
}

void CFxtUnit::FreeLinePointer()
{
    // The clip rectangle belongs to the whole desktop, so it is lifted only when this unit set it.
    // That also makes repeated calls harmless.
    if (!m_lineCursorLock) return;
    ::ClipCursor(nullptr);
    m_lineCursorLock = false;
    m_cursorLock = 0;
}

// TOOL_NONE leaves drawing, TOOL_DELETE removes the selected line or, after a question, all of
// this stock's lines, and a command up to TOOL_GOLDEN_TARGET arms that tool. Any other command
// just repaints.
void CFxtUnit::OnDrawTool(int command)
{
    if (command == TOOL_NONE) {
        ClearDrawState();
    } else if (command == TOOL_DELETE) {
        ClearDrawState();
        DrawnLineTable& table = DrawnLines;
        if (m_object.selected && m_object.kind == kUserLineKind) {
            RemoveSelfLine(table, m_object.formula);
            // The selection holds a table index, which no longer names the same line after the
            // removal, so it is reset together with the painted selection.
            m_object = ChartObject();
            m_paint.selection = ChartSelection{};
        } else if (record != nullptr && CountStockSelfLines(table, record->code, record->market) > 0 &&
                   host != nullptr &&
                   host->Session().Shell().ShowMessage(host->HostWindow(), "您要删除所有的画线吗 ?", "提示",
                                                       MB_YESNO | MB_ICONQUESTION) == IDYES) {
            RemoveStockSelfLines(table, record->code, record->market);
        }
    } else if (command > TOOL_NONE && command <= TOOL_GOLDEN_TARGET) {
        // Must come before the tool is stored, since it sets m_drawTool to 0.
        ClearDrawState();
        m_drawTool = command;
    }
    Paint();
}

bool CFxtUnit::IsLineComplete() const
{
    // Counts the first press too: two points finish a line, three for the three-point tools.
    return IsThreePointTool(m_drawTool) ? m_linePointsTaken >= 3 : m_linePointsTaken >= 2;
}

// Works out whose lines a pane carries: stock code, market and the name of the pane's first
// instance, or kMainBarsObject when that is a bar series. Lines are stored and looked up by these.
// On false the owner may be partly filled and must not be used.
bool CFxtUnit::LineOwner(int pane, SelfLineOwner* owner)
{
    if (pane < 0 || pane >= m_paneCount || record == nullptr) return false;
    const INDEXINSTANCE* first = m_panes[pane].slots[0];
    if (first == nullptr) return false;
    // The length is bounded by the field, as a code that fills it has no terminating zero.
    owner->code.assign(record->code, strnlen(record->code, sizeof record->code));
    owner->market = record->market;
    owner->pane = SelfLinePane{pane, MainBars(), m_barCount};
    if (first->kind != KIND_BARS) {
        owner->object = first->name;
        return true;
    }
    owner->object = kMainBarsObject;
    // A lower pane may show another stock's bars; its lines then belong to that stock and are
    // measured against those bars.
    if (pane != 0 && first->stock >= 0 && first->stock != m_stock) {
        const STOCKRECORD* other = StockRecordOf(first->stock);
        if (other == nullptr || first->bars == nullptr) return false;
        owner->code.assign(other->code, strnlen(other->code, sizeof other->code));
        owner->market = other->market;
        owner->pane.bars = first->bars;
    }
    return true;
}

// Checks whether a line may start at this press and, if so, begins it. The refusals come before
// m_line or m_linePane is touched, so a 0 leaves no half-begun line; the caller then clears the
// tool.
int CFxtUnit::CheckSelfLine(int x, int y)
{
    IShellHost* shell = host != nullptr ? &host->Session().Shell() : nullptr;
    if (m_overlayPresent) {
        if (shell) shell->ShowMessage(nullptr, "在叠加股票时不能画线!", "提示", MB_ICONEXCLAMATION);
        return 0;
    }
    if (!SelfLineRoom(DrawnLines)) {
        if (shell)
            shell->ShowMessage(host->HostWindow(), "画线空间已满,不能再画新的自画线!\n请删除其它画线再画新线.", "提示",
                               MB_ICONEXCLAMATION);
        return 0;
    }
    const int pane = InChart(x, y) ? PaneAt(y) : -1;
    if (pane < 0) return 0;
    SelfLineOwner owner;
    if (!LineOwner(pane, &owner)) return 0;
    // The regression tools need a bar series, so a pane whose first instance is an indicator
    // refuses them.
    if (IsRegressionTool(m_drawTool) && m_panes[pane].slots[0]->kind != KIND_BARS) {
        if (shell)
            shell->ShowMessage(host->HostWindow(), "一般指标线上不允许画线性回归等画线!", "提示", MB_ICONEXCLAMATION);
        return 0;
    }
    m_linePane = pane;
    m_lineOwner = owner;
    SelfLineRecord line = ClearedSelfLine();
    SetSelfLineCode(line, owner.code.c_str(), owner.market);
    SetSelfLineObject(line, owner.object.c_str());
    line.tool = m_drawTool;
    line.period = m_period;
    m_linePoints = SelfLinePoints();
    m_linePoints.at[0] = ChartPoint{x, y};
    m_linePoints.set[0] = true;
    // Stores the pixel point in the record by means of the pane's bars; m_linePoints keeps the
    // pixels for the outline.
    SetSelfLinePoint(*this, owner.pane, line, 0, m_linePoints);
    m_line = line;
    if (host != nullptr) {
        const ChartRect& r = m_panes[pane].rect;
        // ClipCursor wants screen coordinates: the pane's rectangle is shifted by the unit's area
        // and then by the window. With area.left 200, r.left 50 and a client area starting at
        // screen x 100, the left edge is 350.
        POINT corners[2] = {{area.left + r.left, area.top + r.top}, {area.left + r.right, area.top + r.bottom}};
        ::ClientToScreen(host->HostWindow(), &corners[0]);
        ::ClientToScreen(host->HostWindow(), &corners[1]);
        const RECT confine = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        ::ClipCursor(&confine);
        // Tells FreeLinePointer that there is a confinement to lift. Each way out of placing must
        // reach it, or the pointer stays shut in the pane.
        m_lineCursorLock = true;
        m_cursorLock = 1;
    }
    return 1;
}

// The lines' own cursor; the host's pointer shapes come back with the next move after the release. Where the
// program carries no such cursor (a test program) only the choice is kept.
void CFxtUnit::ShowLineCursor(int cursor)
{
    m_lineCursor = cursor;
    if (HCURSOR shape = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(cursor))) ::SetCursor(shape);
}

// A text note's text, colour, font size and measured width from the text dialog; after Cancel or an empty
// text the note stays without text.
void CFxtUnit::TakeNoteText()
{
    std::string text;
    COLORREF colour = g_DrawTools.SchemeColor(kLineLabelColour);
    const HWND parent = host != nullptr ? host->HostWindow() : nullptr;
    int size = m_user.txtFontSize;
    OptionalRef<IKLineTools> tools = Tools();
    if (!tools || !tools->AskNoteText(parent, &text, &colour, &size) || text.empty()) return;
    SetSelfLineNote(m_line, text.c_str());
    m_line.noteColourChosen = 1;
    // Held to 1..50, the sizes DrawSelfLineShape accepts: 72 is stored as 50.
    m_line.noteFontSize = std::max(1, std::min(size, 50));
    m_line.noteColour = colour;
    // The width is measured on the text read back from the record, which is the text that will be
    // drawn. Without a DC it stays 0.
    const std::string stored = SelfLineNote(m_line);
    SIZE extent = {};
    if (HDC dc = ::GetDC(parent)) {
        ::GetTextExtentPoint32A(dc, stored.c_str(), static_cast<int>(stored.size()), &extent);
        ::ReleaseDC(parent, dc);
    }
    m_line.noteWidth = extent.cx;
}

// The current point (where the pointer is) stored as the next point of the line being drawn.
void CFxtUnit::TakeLinePoint(int x, int y)
{
    // CheckSelfLine took point 0, so the count is 1 on the first call here and the point goes to
    // index 1. A three-point tool comes back with 2 for index 2, the last slot there is.
    const int point = std::min(m_linePointsTaken, 2);
    m_linePoints.at[point] = ChartPoint{x, y};
    m_linePoints.set[point] = true;
    SetSelfLinePoint(*this, m_lineOwner.pane, m_line, point, m_linePoints);
    ++m_linePointsTaken;
    if (!IsLineComplete()) return;
    // The text dialog's buttons may lie outside the pane the pointer was kept in.
    FreeLinePointer();
    if (m_line.tool == TOOL_NOTE) TakeNoteText();
    DrawnLineTable& table = DrawnLines;
    // The record goes into the slot just past the counted lines, which drawing does not reach;
    // CommitSelfLine then decides whether it joins the table.
    WriteSelfLine(table, table.count, m_line);
    if (!CommitSelfLine(table) && host != nullptr)
        host->Session().Shell().ShowMessage(host->HostWindow(), "不能再画新的线了!", "提示", MB_ICONEXCLAMATION);
    // The tool is good for one line: it is dropped whether or not the table took the line.
    ClearDrawState();
}

// Gives the table index of the line under the point, or -1. part comes back 0 for the whole line,
// or 1 to 3 for one of its points, as OnLineMouse uses it. Nothing is hit under an overlaid stock,
// when the lines are not drawn either.
int CFxtUnit::HitTestSelfLine(int pane, int x, int y, int* part)
{
    if (m_drawTool != 0 || m_overlayPresent) return -1;
    SelfLineOwner owner;
    if (!LineOwner(pane, &owner)) return -1;
    return FindSelfLineAt(*this, owner.pane, DrawnLines, owner.code.c_str(), owner.market, owner.object.c_str(), x, y,
                          part);
}

// A press, move or release that the drawing tools or a user line take; false when the usual handling goes on.
bool CFxtUnit::OnLineMouse(UINT message, int x, int y)
{
    // With a tool armed, the button messages belong to placing: the first press starts the line, a
    // release after it sets the second point, and a further press sets the third where the tool
    // needs one. Without a tool, the second switch selects and drags existing lines.
    if (m_drawTool != 0) {
        switch (message) {
        case WM_LBUTTONDOWN:
            m_leftButton = true;
            if (m_linePointsTaken == 0) {
                if (!CheckSelfLine(x, y)) {
                    // A refused start also drops the tool, so the user has to choose it again.
                    ClearDrawState();
                    return true;
                }
                m_linePointsTaken = 1;
                ShowLineCursor(kPlacingLineCursor);
            } else {
                TakeLinePoint(x, y);
            }
            Paint();
            return true;
        case WM_MOUSEMOVE:
            // Before the first point the pointer moves as usual, so the chart's normal handling
            // goes on.
            if (m_linePointsTaken == 0) return false;
            ShowLineCursor(kPlacingLineCursor);
            m_lastMouse = ChartPoint{x, y};
            // The moving point is the one not yet taken: index 1 after the first press, index 2
            // once two are set. It is a preview until TakeLinePoint stores it.
            m_linePoints.at[m_linePointsTaken >= 2 ? 2 : 1] = ChartPoint{x, y};
            m_linePoints.set[m_linePointsTaken >= 2 ? 2 : 1] = true;
            if (m_linePointsTaken == 1)
                m_line.slope = SelfLineSlope(*this, m_linePane, m_linePoints.at[0], m_linePoints.at[1]);
            Paint();
            return true;
        case WM_LBUTTONUP:
            m_leftButton = false;
            // Ends the first drag: the release sets the second point where the last move left it,
            // or at the release itself if the pointer did not move. With two points taken a
            // release changes nothing, as the third waits for a press.
            if (m_linePointsTaken == 1) {
                const ChartPoint current = m_linePoints.set[1] ? m_linePoints.at[1] : ChartPoint{x, y};
                TakeLinePoint(current.x, current.y);
                Paint();
            }
            return true;
        default: return false;
        }
    }
    switch (message) {
    case WM_LBUTTONDOWN: {
        const int pane = InChart(x, y) ? PaneAt(y) : -1;
        int part = 0;
        const int index = pane >= 0 ? HitTestSelfLine(pane, x, y, &part) : -1;
        if (index < 0) return false;
        SelfLineOwner owner;
        // The result needs no check: HitTestSelfLine has just found the owner of this same pane.
        LineOwner(pane, &owner);
        m_lineOwner = owner;
        m_linePane = pane;
        m_object = ChartObject();
        m_object.selected = true;
        m_object.moving = true;
        m_object.pane = pane;
        m_object.kind = kUserLineKind;
        // For a user line, formula holds the index in the table and line holds the part that was
        // gripped.
        m_object.formula = index;
        m_object.line = part;
        m_paint.selection = ChartSelection{true, pane, kUserLineKind, 0, 0};
        // The drag works on this copy and on m_linePoints; the table keeps the old line until the
        // button is released.
        m_line = ReadSelfLine(DrawnLines, index);
        m_linePoints = GetSelfLinePoints(*this, owner.pane, m_line);
        m_lineMoveFrom = ChartPoint{x, y};
        m_leftButton = true;
        Paint();
        return true;
    }
    case WM_MOUSEMOVE: {
        if (!m_object.moving || m_object.kind != kUserLineKind || !m_leftButton) return false;
        const int dx = x - m_lineMoveFrom.x, dy = y - m_lineMoveFrom.y;
        const int part = m_object.line;
        ShowLineCursor(part == 0 ? kMovingLineCursor : kMovingPointCursor);
        // The pointer shape is still refreshed, but without movement there is nothing to repaint.
        if (dx == 0 && dy == 0) return true;
        for (int i = 0; i < 3; ++i) {
            // Part 0 shifts all three points; part 2 shifts only index 1, so the other ends stay
            // put.
            if (part != 0 && part != i + 1) continue;
            m_linePoints.at[i].x += dx;
            m_linePoints.at[i].y += dy;
        }
        // Each move adds just its own step: going from x 10 to 14 and then to 17 adds 4 and 3, 7
        // in all. Kept at the press point, the second move would add 7 on top of the 4.
        m_lineMoveFrom = ChartPoint{x, y};
        m_object.moved = true;
        Paint();
        return true;
    }
    case WM_LBUTTONUP: {
        if (!m_object.moving || m_object.kind != kUserLineKind) return false;
        m_leftButton = false;
        m_object.moving = false;
        m_lineCursor = 0;
        // A press and release in place merely selects the line, and the stored record is left as
        // it was.
        if (m_object.moved) {
            SelfLineRecord moved = m_line;
            // All three points are turned back from pixels into the record, whichever part was
            // dragged.
            for (int i = 0; i < 3; ++i) SetSelfLinePoint(*this, m_lineOwner.pane, moved, i, m_linePoints);
            WriteSelfLine(DrawnLines, m_object.formula, moved);
            m_object.moved = false;
        }
        m_linePoints = SelfLinePoints();
        Paint();
        return true;
    }
    default: return false;
    }
}

// ----- drawing -----

void CFxtUnit::DrawSelfLineShape(CDC* dc, const SelfLinePane& pane, SelfLineRecord& line, const SelfLinePoints& points,
                                 bool selected, bool outline, COLORREF colour)
{
    // Builds the shape without painting, then paints its strokes, labels, handles, icon and note
    // in that order. line is the caller's record and gets the note's colour and size written into
    // it.
    SelfLineDrawing how;
    how.full = !outline;
    how.selected = selected;
    how.placing = m_drawTool != 0;
    // Stands in as the letter size if the measuring fails.
    SIZE letter = {7, 12};
    ::GetTextExtentPoint32A(dc->m_hDC, "O", 1, &letter);
    how.letterWidth = letter.cx;
    how.letterHeight = letter.cy;
    const SelfLineShape shape = BuildSelfLineShape(*this, pane, line, points, how);
    const ChartRect& clip = m_panes[pane.pane].rect;
    // The outline of a line being placed or moved is drawn in XOR, as are the tools that always are.
    const bool xorMode = shape.alwaysXor || outline;
    for (const SelfLineStroke& s : shape.strokes) DrawLineStroke(dc, s, clip, colour, xorMode);
    const COLORREF textColour = g_DrawTools.SchemeColor(kLineLabelColour);
    if (!shape.labels.empty()) {
        const COLORREF oldText = ::SetTextColor(dc->m_hDC, textColour);
        for (const SelfLineLabel& l : shape.labels)
            ::TextOutA(dc->m_hDC, l.x, l.y, l.text.c_str(), static_cast<int>(l.text.size()));
        ::SetTextColor(dc->m_hDC, oldText);
    }
    for (const ChartRect& h : shape.handles)
        g_DrawTools.FillBar(dc, h.left, h.top, h.right, h.bottom, kLineHandleBrush);
    if (shape.icon != 0) {
        HICON icon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(shape.icon));
        if (icon != nullptr)
            ::DrawIconEx(dc->m_hDC, shape.iconAt.x, shape.iconAt.y, icon, 32, 32, 0, nullptr, DI_NORMAL);
    }
    if (shape.note) {
        const std::string text = SelfLineNote(line);
        // The stored size is the file's, any int: reckoned in 64 bits before it is bounded.
        const long long stored = -6LL - line.noteFontSize;
        // Size 12 gives -18, and CreateFontA takes a negative height as the height of the
        // characters themselves. Stored sizes 1 to 50 give -7 to -56; a size outside them, such as
        // 0 or 200, falls back to -14.
        const int height = stored < -56 || stored > -7 ? -14 : static_cast<int>(stored);
        // A note without a chosen colour is given the current label colour for good, once the
        // caller writes the record back.
        if (line.noteColourChosen == 0) {
            line.noteColour = textColour;
            line.noteColourChosen = 1;
        }
        HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
        // The former font is kept to be selected again before the deletion, because a font must
        // not be deleted while a DC holds it.
        HGDIOBJ old = ::SelectObject(dc->m_hDC, font);
        SIZE extent = {0, 0};
        ::GetTextExtentPoint32A(dc->m_hDC, text.c_str(), static_cast<int>(text.size()), &extent);
        line.noteSize[0] = extent.cx;
        line.noteSize[1] = extent.cy;
        // The box ends at the pane's right and bottom edges, and DrawTextA cuts the note off
        // there.
        RECT box = {shape.noteAt.x, shape.noteAt.y, std::min<LONG>(shape.noteAt.x + extent.cx, clip.right),
                    std::min<LONG>(shape.noteAt.y + extent.cy, clip.bottom)};
        const COLORREF noteColour = line.noteColour;
        ::SetTextColor(dc->m_hDC, noteColour);
        ::SetBkMode(dc->m_hDC, TRANSPARENT);
        ::DrawTextA(dc->m_hDC, text.c_str(), static_cast<int>(text.size()), &box, DT_LEFT | DT_TOP | DT_NOPREFIX);
        ::SelectObject(dc->m_hDC, old);
        ::DeleteObject(font);
        if (selected) {
            const RECT frame = {box.left - 2, box.top - 2, box.right + 2, box.bottom + 2};
            g_DrawTools.DrawFrameRectEx(dc, frame, g_DrawTools.SchemeColor(kLineNoteFrameColour), PS_SOLID, 1);
        }
    }
}

// Paints the table's lines pane by pane, then the line being placed or dragged on top as an
// outline. Nothing is drawn while another stock is overlaid, the state in which CheckSelfLine
// refuses new lines.
void CFxtUnit::DrawAllSelfLines(CDC* dc)
{
    if (m_overlayPresent || record == nullptr) return;
    DrawnLineTable& table = DrawnLines;
    const COLORREF colour = g_DrawTools.SchemeColor(kLineToolColour);
    const bool moving = m_object.moving && m_object.kind == kUserLineKind;
    for (int p = 0; p < m_paneCount; ++p) {
        SelfLineOwner owner;
        if (!LineOwner(p, &owner)) continue;
        for (int i = 0; i < table.count; ++i) {
            // The table still holds the dragged line at its old place, so it is left out here;
            // after the first movement it is drawn below from m_linePoints.
            if (moving && i == m_object.formula) continue;
            SelfLineRecord line = ReadSelfLine(table, i);
            if (!SelfLineShownFor(line, owner.code.c_str(), owner.market, m_period, owner.object.c_str())) continue;
            // Pixel points are worked out anew at each drawing, so the lines follow scrolling and
            // zooming of the bars.
            const SelfLinePoints points = GetSelfLinePoints(*this, owner.pane, line);
            const bool selected = m_object.selected && m_object.kind == kUserLineKind && m_object.formula == i;
            DrawSelfLineShape(dc, owner.pane, line, points, selected, false, colour);
            WriteSelfLine(table, i, line);  // the derived values it keeps
        }
    }
    if (m_drawTool != 0 && m_linePointsTaken > 0) {
        // A copy, so that what the drawing writes into the record does not reach m_line before the
        // line is finished.
        SelfLineRecord line = m_line;
        DrawSelfLineShape(dc, m_lineOwner.pane, line, m_linePoints, false, true, colour);
    } else if (moving && m_object.moved) {
        SelfLineRecord line = m_line;
        DrawSelfLineShape(dc, m_lineOwner.pane, line, m_linePoints, true, true,
                          g_DrawTools.SchemeColor(kLineMovingColour));
    }
}

}  // namespace units
