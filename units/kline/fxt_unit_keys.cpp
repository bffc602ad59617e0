// The K-line unit's keys beyond the period and cursor ones: Tab, Enter, the keypad's "*" and "/" (and Home and
// End without a cursor), and the messages that ride on them: the interval statistics of a range of bars, the
// history recall of a day and the day step of a side unit. The cursor keys are its CFxtCursor's
// (fxt_cursor.cpp); the unit's side of that cursor is at the end.
#include "units/kline/fxt_unit.h"

#include <algorithm>

#include "units/panels/his_k_unit.h"
#include "units/unit_messages.h"

namespace units {

namespace {

constexpr int kEnterTickChartCommand = 4331;
// Compared with m_object.kind in OnEnterKey; for an object of this kind m_object.formula is what
// ShowInfoMine receives.
constexpr int kMineMarkerKind = 32;

// Process-wide: the position in the common indicator list of the keypad keys.
int g_oftenUsePosition = 0;

// The host view's DC for the cursor drawn straight on the screen.
class KeysViewDc {
public:
    // GetDC(nullptr) would hand out the DC of the whole screen, so a null window leaves the DC
    // null instead.
    explicit KeysViewDc(HWND window) : m_window(window), m_dc(window != nullptr ? ::GetDC(window) : nullptr) {}
    ~KeysViewDc()
    {
        if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    }
    // A copy would release the same DC a second time.
    KeysViewDc(const KeysViewDc&) = delete;
    KeysViewDc& operator=(const KeysViewDc&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

}  // namespace

// Takes the two bars in either order: (80, 20) becomes 20 to 80. The counter and the last range
// are recorded even when Tools() gives nothing to open the dialog with.
void CFxtUnit::OpenIntervalStats(int first, int last)
{
    const int from = std::min(first, last), to = std::max(first, last);
    ++m_intervalStatsOpened;
    m_lastIntervalStats[0] = from;
    m_lastIntervalStats[1] = to;
    if (OptionalRef<IKLineTools> tools = Tools())
        tools->OpenIntervalStats(DialogParent(), record, MainBars(), m_barCount, from, to, m_period);
}

// With visibleBars 1 the range is the bars in view; with another value it is the bars between the
// press point and the zoom box's corner. Returns 1 once the range is passed on, -1 when there is
// no range.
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
        // The box may reach past the bars, so both ends are held to 0..m_barCount - 1: with 100
        // bars a BarAt of 120 becomes 99.
        first = std::max(0, std::min(first, m_barCount - 1));
        last = std::max(0, std::min(last, m_barCount - 1));
    }
    if (first == last) return -1;
    OpenIntervalStats(first, last);
    Paint();
    return 1;
}

// Works on the cursor's bar; with how 1 and no cursor or selected point, the bar under the mouse
// is made the selected one first. Returns 1 only when a day was published and its detail asked
// for.
int CFxtUnit::OnHistoryRecall(WPARAM how)
{
    int bar = m_cursor.BarUnderCursor();
    if (bar < 0 && !m_crossCursor && !m_selectedPointFlag && how == 1 && m_lastMouse.x >= 0) {
        const int under = BarAt(m_lastMouse.x);
        // GetBarPoint below takes an offset from m_firstVisible, so a bar left of the view would
        // give a negative one.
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
    // Needs a dated day bar: 19900101 and 20500101 still pass, 19900100 and 20500102 do not.
    if (m_period != CHART_DAY || IsExtended() || date <= 19900100 || date > 20500101) return -1;
    panels::SelectedDayBarRecord& selected = panels::SelectedDayBar();
    selected.bar = day;
    // The first held bar has no bar before it, so its previous close is 0.
    selected.prevClose = bar > 0 ? MainBars()[bar - 1].close : 0.0f;
    ++m_dayDetailsOpened;
    if (OptionalRef<IKLineTools> tools = Tools()) tools->OpenDayDetail(DialogParent(), stock, day.close);
    return 1;
}

// Moves the cursor by a simulated arrow key, so the step follows the keyboard's own rules, then
// publishes the bar it landed on and returns that bar's date. Any value but 1 steps left.
int CFxtUnit::OnStepDayBar(WPARAM right)
{
    if (m_period != CHART_DAY || m_barCount <= 0) return -1;
    OnKeyDown(right == 1 ? VK_RIGHT : VK_LEFT, CFxtCursor::kStepDayRepeat);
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
    // With the cross shown and no point selected, the object under the cross is looked up first,
    // so that m_object describes that spot and not an earlier click.
    if (m_crossCursor && !m_selectedPointFlag) HitTestObject(m_crossPoint.x, m_crossPoint.y);
    const bool mine = m_object.selected && m_object.kind == kMineMarkerKind;
    ShowInfoMine(mine ? m_object.formula : 0);
    return 1;
}

int CFxtUnit::OnKeypadIndex(bool forward)
{
    // Pane 0 is not a target here: when it or a pane out of range is current, the last pane
    // becomes current.
    if (m_currentPane < 1 || m_currentPane > m_paneCount - 1) m_currentPane = m_paneCount - 1;
    // At least 1, so the modulo below cannot divide by zero. With 8 entries, forward from 7 wraps
    // to 0 and backward from 0 wraps to 7.
    const int count = std::max(1, std::min(m_user.oftenUseCount, kOftenUseZbCount));
    if (forward)
        g_oftenUsePosition = (g_oftenUsePosition + 1) % count;
    else
        g_oftenUsePosition = g_oftenUsePosition > 0 ? g_oftenUsePosition - 1 : count - 1;
    const tag_INDEXINFO* info = Formulas().GetIndexInfo(KIND_INDICATOR, m_user.oftenUseZb[g_oftenUsePosition]);
    if (info == nullptr || host == nullptr) return 1;
    // The number is posted, not sent, so the indicator changes after this key has been handled.
    const int number = info->number;
    ::PostMessageA(host->HostWindow(), UM_SELECTINDEX, static_cast<WPARAM>(number), 0);
    return 1;
}

// ----- the keyboard cursor's side of the unit (IFxtCursorHost) -----

HWND CFxtUnit::CursorView() const { return host != nullptr ? host->HostWindow() : nullptr; }

ChartPoint CFxtUnit::CursorViewOrigin() const { return ChartPoint{area.left, area.top}; }

void CFxtUnit::RepaintChart() { Paint(); }

void CFxtUnit::DrawCursorCross(HDC dc) { DrawCrossCursor(dc); }

void CFxtUnit::EraseCursorCross(HDC dc) { EraseCross(dc); }

void CFxtUnit::EraseCursorCrossOnView() { EraseCrossOnView(); }

void CFxtUnit::CursorCrossPaintedOver() { m_crossDrawn = false; }

bool CFxtUnit::CursorDataWindowShown() const { return m_dataWindow != nullptr; }

void CFxtUnit::ShowCursorDataWindow() { OpenDataWindow(); }

void CFxtUnit::FormatCursorBar(int bar) { FormatBarValues(bar); }

void CFxtUnit::NotifyCursorDataWindow() { NotifyDataWindow(); }

void CFxtUnit::PublishCursor(int viewY, int bar)
{
    // Published before the notice: Notify sends its message synchronously, so a receiver must
    // already find the new state.
    PublishCursorState(viewY, bar);
    Notify(6, 0);
}

// Keeps m_lastMouse in step with a pointer moved by the keys; OnHistoryRecall looks for its bar
// there.
void CFxtUnit::CursorPointerMoved(ChartPoint point) { m_lastMouse = point; }

void CFxtUnit::OpenCursorInterval(int first, int last) { OpenIntervalStats(first, last); }

bool CFxtUnit::CursorHostOnline() const { return Online(); }

bool CFxtUnit::CursorOlderBarsAwaited() const { return m_waiting; }

bool CFxtUnit::CursorHistoryComplete() const { return m_exhausted; }

// RequestOlderBars itself refuses while offline, waiting, not loaded or out of older bars, and its
// result is dropped here.
void CFxtUnit::AskOlderCursorBars() { RequestOlderBars(); }

}  // namespace units
