// The K-line unit's user-drawn lines over the fixture market in a custom-layout view: a segment drawn by
// press-drag-release, a price channel that waits for its third press, a line selected, moved and deleted,
// every line of the stock deleted after the question, and the refusals (a regression tool on an indicator
// pane, a full table); and the context menus of menu 475 that a right-button release opens over each area.
// Picture: screens\fxt_lines.bmp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/caches.h"
#include "tests/app/window_capture.h"
#include "res/units_res.h"
#include "tests/units/fxt_unit_harness.h"
#include "units/com_view.h"

namespace {

using namespace units;
using namespace kline_test;

constexpr int kLineTestBars = 320;
constexpr int kLineTestWidth = 800, kLineTestHeight = 500;

LPARAM LineAt(int x, int y) { return MAKELPARAM(x, y); }

class KLineDrawnLines : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        saved = DrawnLines;
        DrawnLines.records.assign(kDrawnLineRoom, DrawnLineRecord{});
        DrawnLines.count = 0;
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        for (int i = 0; i < kFavUseZbCount; ++i)
            std::snprintf(user.favUseZb[i], sizeof user.favUseZb[i], "%s", kFavUseZbNames[i]);
        for (int i = 0; i < kOftenUseZbCount; ++i)
            std::snprintf(user.oftenUseZb[i], sizeof user.oftenUseZb[i], "%s", kOftenUseZbNames[i]);
        user.zbWinNum = 3;
        view = new CComView2(UnitViewContext{market.Session(), answers, user, viewShell},
                             ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "K线");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
        CFxtUnit::SetRememberedVisibleCount(130);
        SetChartValueAxisWidth(kValueAxisWidth);
        TheTestShell.message = [this](HWND, const char* text, const char*, unsigned) {
            messages.push_back(text);
            return answer;
        };
        stock = market.FirstStock(0);
        UNITINIT init{view, 0, &table, 9, FXT_UNIT, FXT_BIG, 1};
        unit = std::make_unique<CFxtUnit>(&init);
        unit->ProcessMsg(WM_SIZE, 0, kLineTestWidth | kLineTestHeight << 16);
        unit->SetStock(stock);
        unit->RequestData();
        unit->ProcessMsg(WM_PAINT, 0, 0);
    }
    void TearDown() override
    {
        unit.reset();
        TheTestShell.message = nullptr;
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        DispatchPending();
        DrawnLines = saved;
        ForgetRememberedSignals();  // the trading system the menu test attached
    }
    int X(int visible) const { return unit->BarXView()[visible]; }
    int Row(double value) { return unit->GetYPos(0, value, 0); }
    int DateOf(int visible) const { return unit->Bars()[unit->m_firstVisible + visible].date; }
    double CloseOf(int visible) const { return unit->Bars()[unit->m_firstVisible + visible].close; }
    void Press(int x, int y) { unit->ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, LineAt(x, y)); }
    void Move(int x, int y) { unit->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, LineAt(x, y)); }
    void Release(int x, int y) { unit->ProcessMsg(WM_LBUTTONUP, 0, LineAt(x, y)); }
    void Stroke(int x1, int y1, int x2, int y2)
    {
        Press(x1, y1);
        Move((x1 + x2) / 2, (y1 + y2) / 2);
        Move(x2, y2);
        Release(x2, y2);
    }
    SelfLineRecord Line(int index) const { return ReadSelfLine(DrawnLines, index); }

    KLineMarket market{kLineTestBars};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    UnitTable table;
    CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    std::unique_ptr<CFxtUnit> unit;
    DrawnLineTable saved;
    std::vector<std::string> messages;
    int answer = IDYES;
    int stock = 0;
};

TEST_F(KLineDrawnLines, ASegmentIsCompleteAfterTheReleaseAndAChannelAfterTheThirdPress)
{
    ASSERT_TRUE(unit->Loaded());
    unit->SetDrawTool(TOOL_SEGMENT);
    EXPECT_EQ(unit->GetDrawTool(), TOOL_SEGMENT);
    EXPECT_EQ(unit->ChartState().drawTool, TOOL_SEGMENT);  // the drawing toolbar's check state
    const int y1 = Row(CloseOf(20)), y2 = Row(CloseOf(60));
    Stroke(X(20), y1, X(60), y2);
    ASSERT_EQ(DrawnLines.count, 1);
    EXPECT_EQ(unit->GetDrawTool(), 0);
    EXPECT_EQ(unit->ChartState().drawTool, 0);
    SelfLineRecord segment = Line(0);
    const int d1 = segment.date1, d2 = segment.date2, tool = segment.tool, period = segment.period;
    EXPECT_EQ(d1, DateOf(20));
    EXPECT_EQ(d2, DateOf(60));
    EXPECT_EQ(tool, TOOL_SEGMENT);
    EXPECT_EQ(period, CHART_DAY);
    EXPECT_TRUE(SelfLineObjectIs(segment, kMainBarsObject));
    EXPECT_TRUE(SelfLineOfStock(segment, unit->m_record->code, unit->m_record->market));
    const float p1 = segment.price1;
    EXPECT_NEAR(p1, CloseOf(20), (unit->m_panes[0].linearMax - unit->m_panes[0].linearMin) / 50);

    unit->SetDrawTool(TOOL_CHANNEL);
    Stroke(X(80), Row(CloseOf(80)), X(100), Row(CloseOf(100)));
    EXPECT_EQ(DrawnLines.count, 1);
    EXPECT_EQ(unit->LinePointsTaken(), 2);
    EXPECT_FALSE(unit->IsLineComplete());
    Move(X(90), Row(CloseOf(80)) + 20);
    Press(X(90), Row(CloseOf(80)) + 20);
    Release(X(90), Row(CloseOf(80)) + 20);
    ASSERT_EQ(DrawnLines.count, 2);
    const int d3 = Line(1).date3;
    EXPECT_EQ(d3, DateOf(90));
    EXPECT_EQ(unit->GetDrawTool(), 0);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    ::GdiFlush();
    DispatchPending();
    CaptureWindow(frame->m_hWnd, "fxt_lines");
}

TEST_F(KLineDrawnLines, ALineIsSelectedMovedAndDeleted)
{
    ASSERT_TRUE(unit->Loaded());
    unit->SetDrawTool(TOOL_SEGMENT);
    const int y1 = Row(CloseOf(20)), y2 = Row(CloseOf(60));
    Stroke(X(20), y1, X(60), y2);
    ASSERT_EQ(DrawnLines.count, 1);
    int part = -1;
    const int midX = (X(20) + X(60)) / 2, midY = (y1 + y2) / 2;
    EXPECT_EQ(unit->HitTestSelfLine(0, midX, midY, &part), 0);
    EXPECT_EQ(part, 0);
    // No line is hit while a tool is active.
    unit->SetDrawTool(TOOL_RECTANGLE);
    EXPECT_EQ(unit->HitTestSelfLine(0, midX, midY, &part), -1);
    unit->SetDrawTool(TOOL_NONE);

    // Moved by ten bars to the right.
    Stroke(midX, midY, midX + (X(30) - X(20)), midY);
    EXPECT_TRUE(unit->SelectedObject().selected);
    EXPECT_EQ(unit->SelectedObject().kind, kUserLineKind);
    EXPECT_FALSE(unit->SelectedObject().moving);
    const int d1 = Line(0).date1, d2 = Line(0).date2;
    EXPECT_EQ(d1, DateOf(30));
    EXPECT_EQ(d2, DateOf(70));

    unit->SetDrawTool(TOOL_DELETE);
    EXPECT_EQ(DrawnLines.count, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(unit->SelectedObject().selected);
}

// The cursors of the lines: 407 while a line is placed, 476 while a whole line moves, 478 while one of its
// points does; the release gives the pointer back.
TEST_F(KLineDrawnLines, PlacingMovingAndPointDragsShowTheirCursors)
{
    ASSERT_TRUE(unit->Loaded());
    unit->SetDrawTool(TOOL_SEGMENT);
    const int y1 = Row(CloseOf(20)), y2 = Row(CloseOf(60));
    EXPECT_EQ(unit->LineCursor(), 0);
    Press(X(20), y1);
    EXPECT_EQ(unit->LineCursor(), 407);
    Move(X(40), (y1 + y2) / 2);
    EXPECT_EQ(unit->LineCursor(), 407);
    Move(X(60), y2);
    Release(X(60), y2);
    ASSERT_EQ(DrawnLines.count, 1);
    EXPECT_EQ(unit->LineCursor(), 0);

    const int midX = (X(20) + X(60)) / 2, midY = (y1 + y2) / 2;
    Press(midX, midY);
    EXPECT_EQ(unit->SelectedObject().line, 0);
    Move(midX + 12, midY);
    EXPECT_EQ(unit->LineCursor(), 476);
    Release(midX + 12, midY);
    EXPECT_EQ(unit->LineCursor(), 0);

    // Point 2 of the moved segment dragged alone.
    const SelfLineRecord moved = Line(0);
    int end = -1;
    for (int v = 0; v < unit->m_visibleCount && end < 0; ++v)
        if (DateOf(v) == moved.date2) end = v;
    ASSERT_GE(end, 0);
    const float price2 = moved.price2;
    const int endY = Row(price2);
    Press(X(end), endY);
    ASSERT_TRUE(unit->SelectedObject().selected);
    EXPECT_EQ(unit->SelectedObject().line, 2);
    Move(X(end), endY + 15);
    EXPECT_EQ(unit->LineCursor(), 478);
    Release(X(end), endY + 15);
    EXPECT_EQ(unit->LineCursor(), 0);
    const int d1 = Line(0).date1, movedD1 = moved.date1;
    EXPECT_EQ(d1, movedD1);  // point 1 stayed
}

TEST_F(KLineDrawnLines, DeletingWithoutASelectionAsksAndTakesEveryLineOfTheStock)
{
    ASSERT_TRUE(unit->Loaded());
    SelfLineRecord other = ClearedSelfLine();
    SetSelfLineCode(other, "600000", 1);
    other.tool = TOOL_SEGMENT;
    for (int i = 0; i < 3; ++i) {
        unit->SetDrawTool(TOOL_SEGMENT);
        Stroke(X(20 + i), Row(CloseOf(20)), X(60 + i), Row(CloseOf(60)));
        WriteSelfLine(DrawnLines, DrawnLines.count, other);
        ASSERT_TRUE(CommitSelfLine(DrawnLines));
    }
    SelfLineRecord weekly = Line(0);
    weekly.period = CHART_WEEK;
    WriteSelfLine(DrawnLines, 0, weekly);
    ASSERT_EQ(DrawnLines.count, 6);
    answer = IDNO;
    unit->SetDrawTool(TOOL_DELETE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "您要删除所有的画线吗 ?");
    EXPECT_EQ(DrawnLines.count, 6);
    answer = IDYES;
    unit->SetDrawTool(TOOL_DELETE);
    EXPECT_EQ(DrawnLines.count, 3);  // the other stock's lines stay, the weekly one went with the daily ones
    for (int i = 0; i < DrawnLines.count; ++i) EXPECT_TRUE(SelfLineOfStock(Line(i), "600000", 1)) << i;
}

TEST_F(KLineDrawnLines, Refusals)
{
    ASSERT_TRUE(unit->Loaded());
    ASSERT_GE(unit->PaneCount(), 2);
    const ChartPane& sub = unit->m_panes[1];
    unit->SetDrawTool(TOOL_REGRESSION);
    Stroke(X(20), (sub.rect.top + sub.rect.bottom) / 2, X(40), (sub.rect.top + sub.rect.bottom) / 2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "一般指标线上不允许画线性回归等画线!");
    EXPECT_EQ(unit->GetDrawTool(), 0);
    EXPECT_EQ(DrawnLines.count, 0);
    // Other tools are allowed on an indicator pane.
    unit->SetDrawTool(TOOL_SEGMENT);
    Stroke(X(20), sub.rect.top + 20, X(40), sub.rect.top + 30);
    ASSERT_EQ(DrawnLines.count, 1);
    EXPECT_TRUE(SelfLineObjectIs(Line(0), unit->m_panes[1].slots[0]->name));

    // 3,999 lines: nothing is started.
    DrawnLines.count = kMaxLoadedDrawnLines;
    messages.clear();
    unit->SetDrawTool(TOOL_SEGMENT);
    Stroke(X(20), Row(CloseOf(20)), X(60), Row(CloseOf(60)));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "画线空间已满,不能再画新的自画线!\n请删除其它画线再画新线.");
    EXPECT_EQ(DrawnLines.count, kMaxLoadedDrawnLines);
    EXPECT_EQ(unit->GetDrawTool(), 0);
}

TEST_F(KLineDrawnLines, TheContextMenuOfEachArea)
{
    ASSERT_TRUE(unit->Loaded());
    ASSERT_GE(unit->PaneCount(), 2);
    KLineMenuCloser menus;
    const ChartRect chart = unit->ChartArea();
    const ChartPane& main = unit->m_panes[0];
    const ChartPane& sub = unit->m_panes[1];
    auto rightClick = [&](int x, int y) {
        unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, LineAt(x, y));
        unit->ProcessMsg(WM_RBUTTONUP, 0, LineAt(x, y));
    };
    unit->SetDrawTool(TOOL_SEGMENT);
    Stroke(X(20), Row(CloseOf(20)), X(60), Row(CloseOf(60)));
    ASSERT_EQ(DrawnLines.count, 1);

    const struct {
        const char* what;
        int x, y;
        int place;
        size_t items;  // 0: not checked
    } cases[] = {
        {"the period box", chart.right + 5, unit->m_area.bottom - 5, kMenuPeriod, 15},
        {"the value strip beside pane 0", chart.right + 5, (main.rect.top + main.rect.bottom) / 2, kMenuValueStrip, 6},
        {"the strip beside a sub-pane", chart.right + 5, (sub.rect.top + sub.rect.bottom) / 2, -1, 0},
        {"a user line", (X(20) + X(60)) / 2, (Row(CloseOf(20)) + Row(CloseOf(60))) / 2, kMenuUserLine, 1},
        {"empty main pane", X(100), main.plot.top + 2, kMenuMainPane, 0},
    };
    for (const auto& c : cases) {
        const int before = unit->MenusShown();
        rightClick(c.x, c.y);
        if (c.place < 0) {
            EXPECT_EQ(unit->MenusShown(), before) << c.what;
            continue;
        }
        EXPECT_EQ(unit->MenusShown(), before + 1) << c.what;
        EXPECT_EQ(unit->LastMenu().place, c.place) << c.what;
        if (c.items) {
            EXPECT_EQ(unit->LastMenu().items.size(), c.items) << c.what;
        }
    }
    EXPECT_EQ(unit->LastMenu().items.size(), 20u);  // the main pane's menu: its items and submenus
    // A right drag wider than 10 pixels: 区间统计 alone.
    unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, LineAt(X(80), main.plot.top + 10));
    unit->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, LineAt(X(80) + 40, main.plot.top + 40));
    unit->ProcessMsg(WM_RBUTTONUP, 0, LineAt(X(80) + 40, main.plot.top + 40));
    EXPECT_EQ(unit->LastMenu().place, kMenuRightBox);
    EXPECT_EQ(unit->LastMenu().items, std::vector<std::string>{"33256 区间统计"});

    // A trading system's legend icon: the selection menu relabelled.
    ASSERT_EQ(unit->ApplySignalByName(KIND_TRADING, "KDJ交易系统"), 1);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const RECT icon = unit->PaintState().legendIcons[0];
    ASSERT_GT(icon.right, icon.left);
    EXPECT_EQ(unit->GetMenuArea((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), kMenuTradingSystem);
    rightClick((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    EXPECT_EQ(unit->LastMenu().place, kMenuSelected);
    const std::vector<std::string> relabelled = {"33064 用法注释", "33045 调整参数", "33254 删除交易系统指示",
                                                 "33255 修改交易系统公式"};
    EXPECT_EQ(unit->LastMenu().items, relabelled);

    // An information-mine marker above a bar: it is selected and no menu shows.
    INDEXINSTANCE* mine = nullptr;
    for (int s = 0; s < main.count; ++s)
        if (main.slots[s] != nullptr && main.slots[s]->kind == KIND_THUNDER) mine = main.slots[s];
    ASSERT_NE(mine, nullptr);
    const int marked = unit->m_firstVisible + 90;
    ASSERT_TRUE(mine->outputs[0] != nullptr && mine->outputs[1] != nullptr && marked < mine->room);
    mine->outputs[0][marked] = 1.0f;
    mine->outputs[1][marked] = 0.0f;
    const int shown = unit->MenusShown();
    unit->ProcessMsg(WM_RBUTTONDOWN, MK_RBUTTON, LineAt(X(90), main.plot.top - 5));
    EXPECT_EQ(unit->ProcessMsg(WM_RBUTTONUP, 0, LineAt(X(90), main.plot.top - 5)), 1);
    EXPECT_EQ(unit->MenusShown(), shown);
    EXPECT_TRUE(unit->SelectedObject().selected);
    EXPECT_EQ(unit->SelectedObject().kind, KIND_THUNDER);
}

// A tool's record placed on the main bars at visible bars and shares of pane 0's value range, as the mouse
// would place it, and committed.
struct PlacedTool {
    int tool;
    int bars[3];
    double shares[3];
};

void PlaceTools(CFxtUnit& unit, const std::vector<PlacedTool>& tools)
{
    const SelfLinePane pane{0, unit.Bars(), unit.HeldBars()};
    const double low = unit.m_panes[0].linearMin, high = unit.m_panes[0].linearMax;
    for (const PlacedTool& t : tools) {
        SelfLineRecord r = ClearedSelfLine();
        SetSelfLineCode(r, unit.m_record->code, unit.m_record->market);
        SetSelfLineObject(r, kMainBarsObject);
        r.period = CHART_DAY;
        r.tool = t.tool;
        SelfLinePoints p;
        const int count = IsThreePointTool(t.tool) ? 3 : 2;
        for (int i = 0; i < count; ++i) {
            p.at[i] = ChartPoint{unit.BarXView()[t.bars[i]], unit.GetYPos(0, low + (high - low) * t.shares[i], 0)};
            p.set[i] = true;
        }
        for (int i = 0; i < count; ++i) SetSelfLinePoint(unit, pane, r, i, p);
        if (t.tool == TOOL_NOTE) {
            SetSelfLineNote(r, "突破前高");
            r.noteFontSize = 8;
        }
        WriteSelfLine(DrawnLines, DrawnLines.count, r);
        ASSERT_TRUE(CommitSelfLine(DrawnLines)) << t.tool;
    }
}

// Every tool on the fixture chart in two pictures, the segment selected with its handles
// (screens\fxt_line_tools.bmp, fxt_line_tools_2.bmp).
TEST_F(KLineDrawnLines, EveryToolDrawsOnTheChart)
{
    ASSERT_TRUE(unit->Loaded());
    const double low = unit->m_panes[0].linearMin, high = unit->m_panes[0].linearMax;
    auto value = [&](double share) { return low + (high - low) * share; };
    PlaceTools(*unit, {
                          {TOOL_SEGMENT, {5, 25, 0}, {0.2, 0.5, 0}},
                          {TOOL_LINE, {10, 30, 0}, {0.1, 0.3, 0}},
                          {TOOL_GOLDEN, {40, 60, 0}, {0.55, 0.75, 0}},
                          {TOOL_BAND, {70, 100, 0}, {0, 0, 0}},
                          {TOOL_CYCLE, {20, 32, 0}, {0.5, 0.5, 0}},
                          {TOOL_GANN, {100, 112, 0}, {0.2, 0.35, 0}},
                          {TOOL_RECTANGLE, {60, 75, 0}, {0.85, 0.95, 0}},
                          {TOOL_ARC, {80, 90, 0}, {0.1, 0.25, 0}},
                          {TOOL_CHANNEL, {30, 50, 40}, {0.3, 0.45, 0.2}},
                          {TOOL_PARALLEL, {105, 120, 110}, {0.6, 0.7, 0.8}},
                          {TOOL_GOLDEN_TARGET, {5, 15, 22}, {0.9, 0.7, 0.8}},
                          {TOOL_SPEED, {45, 55, 0}, {0.05, 0.15, 0}},
                      });
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const int midX = (X(5) + X(25)) / 2, midY = (Row(value(0.2)) + Row(value(0.5))) / 2;
    int part = -1;
    ASSERT_EQ(unit->HitTestSelfLine(0, midX, midY, &part), 0);
    Press(midX, midY);
    Release(midX, midY);
    EXPECT_TRUE(unit->SelectedObject().selected);
    EXPECT_EQ(unit->SelectedObject().kind, kUserLineKind);
    // The band's values were stored back by the drawing.
    const float bandUpper = Line(3).band[2];
    EXPECT_GT(bandUpper, 0.0f);
    ::GdiFlush();
    DispatchPending();
    CaptureWindow(frame->m_hWnd, "fxt_line_tools");

    // The other tools, on the chart of their own.
    unit->SetDrawTool(TOOL_NONE);
    DrawnLines.count = 0;
    unit->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    PlaceTools(*unit, {
                          {TOOL_PERCENT, {5, 30, 0}, {0.6, 0.95, 0}},
                          {TOOL_WAVE, {35, 60, 0}, {0.05, 0.45, 0}},
                          {TOOL_BAND_EXTENDED, {65, 90, 0}, {0, 0, 0}},
                          {TOOL_REGRESSION, {95, 120, 0}, {0, 0, 0}},
                          {TOOL_FIBONACCI, {10, 10, 0}, {0.5, 0.5, 0}},
                          {TOOL_NOTE, {70, 0, 0}, {0.9, 0, 0}},
                          {TOOL_UP_MARK, {100, 0, 0}, {0.15, 0, 0}},
                          {TOOL_DOWN_MARK, {110, 0, 0}, {0.85, 0, 0}},
                          {TOOL_GOLDEN_PRICE, {60, 60, 0}, {0.52, 0.52, 0}},
                      });
    unit->ProcessMsg(WM_PAINT, 0, 0);
    // The note's drawn size is stored back by the drawing.
    const SelfLineRecord note = Line(5);
    const int noteWidth = note.noteSize[0], noteHeight = note.noteSize[1];
    EXPECT_GT(noteWidth, 0);
    EXPECT_GT(noteHeight, 0);
    ::GdiFlush();
    DispatchPending();
    CaptureWindow(frame->m_hWnd, "fxt_line_tools_2");
}

// The note's text dialog as a test plays it: the answer, text and colour set beforehand, the calls counted.
struct NoteAnswer {
    bool ok = true;
    std::string text;
    COLORREF colour = RGB(0, 0, 0);
    int size = 0;
    int calls = 0;
    bool pointerConfined = false;  // the pointer was kept in a part of the screen while the dialog asked
    int askedSize = 0;             // the size the chart offered
};
NoteAnswer g_noteAnswer;

// The pointer is confined to less than the whole screen.
bool PointerConfined()
{
    RECT clip = {}, screen = {};
    ::GetClipCursor(&clip);
    ::GetWindowRect(::GetDesktopWindow(), &screen);
    return clip.left > screen.left || clip.top > screen.top || clip.right < screen.right || clip.bottom < screen.bottom;
}

bool AnswerNoteText(HWND, std::string* text, COLORREF* colour, int* size)
{
    ++g_noteAnswer.calls;
    g_noteAnswer.pointerConfined = PointerConfined();
    g_noteAnswer.askedSize = *size;
    if (!g_noteAnswer.ok) return false;
    *text = g_noteAnswer.text;
    *colour = g_noteAnswer.colour;
    *size = g_noteAnswer.size;
    return true;
}

TEST_F(KLineDrawnLines, ATextNoteKeepsItsTextColourSizeAndWidth)
{
    ASSERT_TRUE(unit->Loaded());
    viewShell.tools.noteText = AnswerNoteText;
    user.txtFontSize = 12;
    const struct {
        const char* what;
        bool ok;
        const char* text;
        int size;  // chosen in the dialog
        bool kept;
        int keptSize;
    } rows[] = {
        {"OK with a text", true, "突破前高", 20, true, 20},
        {"OK with nothing typed", true, "", 20, false, 0},
        {"Cancel", false, "不要", 20, false, 0},
        {"A size above the most", true, "压力", 80, true, 50},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        g_noteAnswer = NoteAnswer{row.ok, row.text, RGB(10, 200, 30), row.size};
        unit->SetDrawTool(TOOL_NOTE);
        const int x = X(30 + 10 * index), y = Row(CloseOf(30 + 10 * index));
        Press(x, y);
        EXPECT_TRUE(PointerConfined());  // to the pane while the note is placed
        Release(x, y);
        EXPECT_EQ(g_noteAnswer.calls, 1);
        EXPECT_EQ(g_noteAnswer.askedSize, 12);  // the user's text size is offered
        // The dialog's buttons may lie outside the pane: the pointer is free while it asks.
        EXPECT_FALSE(g_noteAnswer.pointerConfined);
        EXPECT_FALSE(PointerConfined());
        ASSERT_EQ(DrawnLines.count, index + 1);
        const SelfLineRecord note = Line(index);
        const int tool = note.tool, flag = note.noteColourChosen, size = note.noteFontSize, width = note.noteWidth;
        const uint32_t colour = note.noteColour;
        EXPECT_EQ(tool, TOOL_NOTE);
        if (row.kept) {
            EXPECT_EQ(SelfLineNote(note), row.text);
            EXPECT_EQ(flag, 1);
            EXPECT_EQ(size, row.keptSize);
            EXPECT_EQ(colour, RGB(10, 200, 30));
            EXPECT_GT(width, 0);
        } else {
            EXPECT_EQ(SelfLineNote(note), "");
            EXPECT_EQ(width, 0);
        }
        ++index;
    }
    viewShell.tools.noteText = nullptr;
    // The note is drawn with its own colour and keeps its text through the paint.
    unit->ProcessMsg(WM_PAINT, 0, 0);
    EXPECT_EQ(SelfLineNote(Line(0)), "突破前高");
    const uint32_t drawnColour = Line(0).noteColour;
    EXPECT_EQ(drawnColour, RGB(10, 200, 30));
}

// Line.dat is written by other versions and copied folders: a note's font size and a cycle's period of any
// int are drawn and clicked, and a click on a parallel's second line selects it.
TEST_F(KLineDrawnLines, LinesOfAnotherVersionWithAnyValuesAreDrawnAndClicked)
{
    ASSERT_TRUE(unit->Loaded());
    PlaceTools(*unit, {
                          {TOOL_NOTE, {70, 0, 0}, {0.9, 0, 0}},
                          {TOOL_CYCLE, {20, 32, 0}, {0.5, 0.5, 0}},
                          {TOOL_PARALLEL, {40, 60, 50}, {0.3, 0.3, 0.7}},
                      });
    SelfLineRecord note = Line(0);
    note.noteFontSize = INT32_MAX;
    WriteSelfLine(DrawnLines, 0, note);
    SelfLineRecord cycle = Line(1);
    cycle.date3 = INT32_MAX;
    WriteSelfLine(DrawnLines, 1, cycle);
    int part = -1;
    // Before any paint: the stored period is the file's.
    EXPECT_EQ(unit->HitTestSelfLine(0, X(26), Row(unit->m_panes[0].linearMin), &part), -1);
    unit->ProcessMsg(WM_PAINT, 0, 0);
    const SelfLineRecord drawn = Line(0);
    const int noteWidth = drawn.noteSize[0];
    EXPECT_GT(noteWidth, 0);  // measured in the stand-in font height
    // The parallel through point 3, level like its main line, between the cycle's lines (every 12 bars from 20).
    const double low = unit->m_panes[0].linearMin, high = unit->m_panes[0].linearMax;
    const int y3 = Row(low + (high - low) * 0.7);
    ASSERT_EQ(unit->HitTestSelfLine(0, X(54), y3, &part), 2);
    EXPECT_EQ(part, 0);
    Press(X(54), y3);
    Release(X(54), y3);
    EXPECT_TRUE(unit->SelectedObject().selected);
    EXPECT_EQ(unit->SelectedObject().formula, 2);
}

TEST_F(KLineDrawnLines, WithoutAnAskerANoteStaysWithoutText)
{
    ASSERT_TRUE(unit->Loaded());
    viewShell.tools.noteText = nullptr;
    unit->SetDrawTool(TOOL_NOTE);
    const int x = X(30), y = Row(CloseOf(30));
    Press(x, y);
    Release(x, y);
    ASSERT_EQ(DrawnLines.count, 1);
    const SelfLineRecord note = Line(0);
    const int tool = note.tool, width = note.noteWidth;
    EXPECT_EQ(tool, TOOL_NOTE);
    EXPECT_EQ(SelfLineNote(note), "");
    EXPECT_EQ(width, 0);
}

}  // namespace
