// The K-line unit's keys beyond the period and zoom ones: Tab, Enter, Space and its interval marks, Home and
// End with their edge counters, Left and Right, the keypad's "*" and "/", and the messages that ride on them:
// the interval statistics of a range of bars, the history recall of a day and the day step of a side unit.
#include "units/kline/fxt_unit.h"

#include <algorithm>

#include "units/panels/his_k_unit.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kEdgeJumpFlag = 0x10000;
constexpr int kEdgeCountLimit = 10;
constexpr int kEnterTickChartCommand = 4331;
constexpr int kMineMarkerKind = 32;
constexpr int kStepDayLParam = 8;

// Process-wide: the position in the common indicator list of the keypad keys.
int g_oftenUsePosition = 0;

// The host view's DC for the cursor drawn straight on the screen.
class KeysViewDc {
public:
    explicit KeysViewDc(HWND window) : m_window(window), m_dc(window != nullptr ? ::GetDC(window) : nullptr) {}
    ~KeysViewDc()
    {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    }
    KeysViewDc(const KeysViewDc&) = delete;
    KeysViewDc& operator=(const KeysViewDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

int EdgeCount(int counter) { return counter & 0xFFFF; }

void GrowEdgeCount(int& counter)
{
    if (EdgeCount(counter) < kEdgeCountLimit) ++counter;
}

}  // namespace

int CFxtUnit::BarUnderCursor()
{
    int bar = -1;
    if (m_crossCursor)
        bar = BarAt(m_crossPoint.x);
    else if (m_selectedPointFlag)
        bar = m_selectedBar;
    return bar >= 0 && bar < m_barCount ? bar : -1;
}

void CFxtUnit::OpenIntervalStats(int first, int last)
{
    const int from = std::min(first, last), to = std::max(first, last);
    ++m_intervalStatsOpened;
    m_lastIntervalStats[0] = from;
    m_lastIntervalStats[1] = to;
    if (OptionalRef<IKLineTools> tools = Tools())
        tools->OpenIntervalStats(DialogParent(), record, MainBars(), m_barCount, from, to, m_period);
}

void CFxtUnit::ClearIntervalMarks()
{
    m_intervalMarks[0] = -1;
    m_intervalMarks[1] = -1;
}

int CFxtUnit::OnSpaceMark()
{
    const int bar = BarUnderCursor();
    if (bar < 0) return 1;
    if (m_intervalMarks[0] < 0 || m_intervalMarks[1] >= 0) {
        m_intervalMarks[0] = bar;
        m_intervalMarks[1] = -1;
    } else {
        m_intervalMarks[1] = bar;
    }
    if (m_intervalMarks[0] >= 0 && m_intervalMarks[1] >= 0) {
        OpenIntervalStats(m_intervalMarks[0], m_intervalMarks[1]);
        ClearIntervalMarks();
        Paint();
    }
    return 1;
}

int CFxtUnit::OnIntervalStats(WPARAM visibleBars)
{
    if (m_barCount <= 0) return -1;
    int first = 0, last = 0;
    if (visibleBars == 1) {
        first = m_firstVisible;
        last = std::min(m_lastVisible, m_barCount - 1);
    } else {
        first = BarAt(std::min(m_pressPoint.x, m_zoomBoxCorner.x));
        last = BarAt(std::max(m_pressPoint.x, m_zoomBoxCorner.x));
        first = std::max(0, std::min(first, m_barCount - 1));
        last = std::max(0, std::min(last, m_barCount - 1));
    }
    if (first == last) return -1;
    OpenIntervalStats(first, last);
    Paint();
    return 1;
}

int CFxtUnit::OnHistoryRecall(WPARAM how)
{
    int bar = BarUnderCursor();
    if (bar < 0 && !m_crossCursor && !m_selectedPointFlag && how == 1 && m_lastMouse.x >= 0) {
        const int under = BarAt(m_lastMouse.x);
        if (under >= 0 && under < m_barCount && under >= m_firstVisible) {
            bar = under;
            m_selectedBar = bar;
            m_cursorBar = bar;
            m_selectedBarCopy = MainBars()[bar];
            m_selectedPoint = GetBarPoint(bar - m_firstVisible);
            m_selectedPointFlag = 1;
            KeysViewDc dc(host != nullptr ? host->HostWindow() : nullptr);
            m_crossDrawn = false;
            DrawCrossCursor(dc.Get());
        }
    }
    if (bar < 0) {
        if (how == 0 && flag == 0 && host != nullptr)
            ::PostMessageA(host->MainWindow(), WM_COMMAND, kEnterTickChartCommand, 0);
        return -1;
    }
    const BARRECORD day = MainBars()[bar];
    const int date = day.date;
    if (m_period != CHART_DAY || IsExtended() || date <= 19900100 || date > 20500101) return -1;
    panels::SelectedDayBarRecord& selected = panels::SelectedDayBar();
    selected.bar = day;
    selected.prevClose = bar > 0 ? MainBars()[bar - 1].close : 0.0f;
    ++m_dayDetailsOpened;
    if (OptionalRef<IKLineTools> tools = Tools()) tools->OpenDayDetail(DialogParent(), stock, day.close);
    return 1;
}

int CFxtUnit::OnStepDayBar(WPARAM right)
{
    if (m_period != CHART_DAY || m_barCount <= 0) return -1;
    OnKeyDown(right == 1 ? VK_RIGHT : VK_LEFT, kStepDayLParam);
    const int bar = std::max(0, std::min(m_cursorBar, m_barCount - 1));
    panels::SelectedDayBarRecord& selected = panels::SelectedDayBar();
    selected.bar = MainBars()[bar];
    selected.prevClose = bar > 0 ? MainBars()[bar - 1].close : 0.0f;
    const int date = selected.bar.date;
    return date;
}

int CFxtUnit::OnTabKey()
{
    const tag_INDEXINFO* info = Formulas().GetIndexInfo(KIND_INDICATOR, m_user.firstChartZb);
    if (info == nullptr) return 1;
    const int number = info->number;
    SelectIndex(number, false);
    return 1;
}

int CFxtUnit::OnEnterKey()
{
    if (!KeyHeld(VK_SHIFT)) {
        HistoryRecall(0);
        return 1;
    }
    if (m_crossCursor && !m_selectedPointFlag) HitTestObject(m_crossPoint.x, m_crossPoint.y);
    const bool mine = m_object.selected && m_object.kind == kMineMarkerKind;
    ShowInfoMine(mine ? m_object.formula : 0);
    return 1;
}

int CFxtUnit::OnKeypadIndex(bool forward)
{
    if (m_currentPane < 1 || m_currentPane > m_paneCount - 1) m_currentPane = m_paneCount - 1;
    const int count = std::max(1, std::min(m_user.oftenUseCount, kOftenUseZbCount));
    if (forward)
        g_oftenUsePosition = (g_oftenUsePosition + 1) % count;
    else
        g_oftenUsePosition = g_oftenUsePosition > 0 ? g_oftenUsePosition - 1 : count - 1;
    const tag_INDEXINFO* info = Formulas().GetIndexInfo(KIND_INDICATOR, m_user.oftenUseZb[g_oftenUsePosition]);
    if (info == nullptr || host == nullptr) return 1;
    const int number = info->number;
    ::PostMessageA(host->HostWindow(), UM_SELECTINDEX, static_cast<WPARAM>(number), 0);
    return 1;
}

// The selected point placed on a bar: the cursor bar, the selected bar and its copy follow; drawn at once.
void CFxtUnit::PlaceSelectedPoint(int bar)
{
    if (bar < 0 || bar >= m_barCount) return;
    KeysViewDc dc(host != nullptr ? host->HostWindow() : nullptr);
    EraseCross(dc.Get());
    m_crossCursor = 0;
    m_cursorBar = bar;
    m_selectedBar = bar;
    m_selectedBarCopy = MainBars()[bar];
    m_selectedPoint = GetBarPoint(bar - m_firstVisible);
    if (m_selectedPointFlag == 0) m_selectedPoint.y = std::max(m_selectedPoint.y, 1);
    m_selectedPointFlag = 1;
    m_crossDrawn = false;
    DrawCrossCursor(dc.Get());
}

// The keys' cursor takes over from the mouse: the pointer moves aside (1 right, 20 down), and the move that
// the system reports for it, or for a window that opens under it, is the last mouse point already: it
// leaves the keys' cursor where the keys put it.
void CFxtUnit::NudgePointer()
{
    POINT pointer;
    if (!::GetCursorPos(&pointer)) return;
    pointer.x += 1;
    pointer.y += 20;
    ::SetCursorPos(pointer.x, pointer.y);
    if (!::GetCursorPos(&pointer)) return;
    HWND window = host != nullptr ? host->HostWindow() : nullptr;
    if (window != nullptr && ::ScreenToClient(window, &pointer))
        m_lastMouse = ChartPoint{pointer.x - area.left, pointer.y - area.top};
}

void CFxtUnit::FollowCursorBar()
{
    const int bar = std::max(0, std::min(m_cursorBar, m_barCount - 1));
    if (m_barCount > 0) {
        const ChartPoint at = m_crossCursor ? m_crossPoint : m_selectedPoint;
        PublishCursorState(area.top + at.y, bar);
        Notify(6, 0);
    }
    FormatBarValues(bar);
    NotifyDataWindow();
}

int CFxtUnit::OnHomeEnd(bool home)
{
    if (!m_dataWindow) {
        OpenDataWindow();
        m_leftEdge = 0;
        m_rightEdge = 0;
    }
    int& mine = home ? m_leftEdge : m_rightEdge;
    int& other = home ? m_rightEdge : m_leftEdge;
    GrowEdgeCount(mine);
    other = 0;
    if (KeyHeld(VK_CONTROL) && (mine & kEdgeJumpFlag) == 0) {
        mine |= kEdgeJumpFlag;
        const int amount = home ? -m_firstVisible : m_barCount - m_firstVisible - m_visibleCount;
        m_cursorBar = home ? 0 : m_barCount - 1;
        if (amount != 0) {
            ScrollBars(amount, 1);
            Paint();
        }
    }
    if (EdgeCount(mine) <= 4) PlaceSelectedPoint(home ? m_firstVisible : m_lastVisible);
    FollowCursorBar();
    return 1;
}

int CFxtUnit::OnLeftRight(bool right, LPARAM repeat)
{
    if (m_barCount <= 0) return 1;
    int step = right ? 1 : -1;
    if (KeyHeld(VK_CONTROL)) step *= 4 * (9 * static_cast<int>(repeat) - 8);
    if (!m_dataWindow && repeat != kStepDayLParam) OpenDataWindow();
    if (KeyHeld(VK_SHIFT)) {
        int moved = 0;
        if (!right && m_firstVisible > 0) moved = ScrollBars(-1, 1);
        if (right && m_lastVisible < m_barCount - 1) moved = ScrollBars(1, 1);
        if (moved && m_selectedPointFlag) m_cursorBar = std::max(0, std::min(m_cursorBar + step, m_barCount - 1));
        if (moved) Paint();
        if (m_selectedPointFlag) PlaceSelectedPoint(std::max(m_firstVisible, std::min(m_cursorBar, m_lastVisible)));
        FollowCursorBar();
        return 1;
    }
    if (m_crossCursor) {
        NudgePointer();
        const int bar = std::max(0, std::min(BarAt(m_crossPoint.x), m_barCount - 1));
        PlaceSelectedPoint(bar);
        FollowCursorBar();
        return 1;
    }
    if (!m_selectedPointFlag) {
        NudgePointer();
        PlaceSelectedPoint(m_lastVisible);
        FollowCursorBar();
        return 1;
    }
    const int c = m_cursorBar, f = m_firstVisible;
    const int r = c - f + step;
    if (r <= 0 && f == 0) {
        GrowEdgeCount(m_leftEdge);
        m_rightEdge = 0;
    } else if (!right && (Online() || f > 0)) {
        m_leftEdge = 0;
        m_rightEdge = 0;
    } else if (r >= m_visibleCount - 1 && m_lastVisible >= m_barCount - 1) {
        GrowEdgeCount(m_rightEdge);
        m_leftEdge = 0;
    } else if (right) {
        m_leftEdge = 0;
        m_rightEdge = 0;
    }
    const bool moves = right ? EdgeCount(m_rightEdge) <= 1 && c < m_barCount : EdgeCount(m_leftEdge) <= 1;
    if (moves) {
        int bar = 0;
        if (r > m_visibleCount - 1) {
            ScrollBars(r - m_visibleCount + 1, 1);
            Paint();  // the paint lays the bars out again: the window's ends are known after it
            bar = m_lastVisible;
        } else if (r < 0) {
            ScrollBars(r, 1);
            Paint();
            bar = m_firstVisible;
        } else {
            bar = std::min(c + step, m_lastVisible);
        }
        PlaceSelectedPoint(std::max(0, bar));
    }
    FollowCursorBar();
    return 1;
}

}  // namespace units
