// CZstUnit, the intraday chart unit (units/intraday/zst_unit.h): its construction and destruction and its one
// entry (the host view's unit messages, its timers and pushes, the answers, the keys and the mouse) here; its
// other members live in
//   zst_load.cpp    the data: today, a past date, the overlays' and the multi-day slots' minutes, the
//                   host's answers, the live minute and the minute rollover
//   zst_paint.cpp   the picture: frame, grid, title line, curves and bars, the interval marks
//   zst_cursor.cpp  the axis labels, the cross cursor and its information box, the cursor's key steps
//   zst_marks.cpp   the overlaid instruments, the information markers and the assist area's pages
#include "units/intraday/zst_unit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/market_session.h"
#include "core/stock_class.h"
#include "core/shell_host.h"
#include "net/host_answer.h"
#include "libs/Infodesk/infodesk.h"
#include "net/logic/host_codec.h"
#include "settings/user_settings.h"
#include "units/intraday/zst_stat_dlg.h"
#include "units/unit_messages.h"

namespace units {

using namespace intraday;

namespace {

// GetKeyState answers for the moment of the message being handled, with the top bit set while the
// key is down.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The main frame's "进入分析图\tF5".
constexpr WPARAM kAnalysisCommand = 4330;
// The pop-up menus: menu 455's intraday context menu (place 7) and layout menus (22 today, 23 a past date),
// menu 475's interval menu (place 3).
constexpr int kChartMenus = 455, kIntervalMenus = 475;
// Places are zero-based positions as GetSubMenu takes them, not command ids: a pop-up inserted
// ahead of one of these in the menu resource shifts its number.
constexpr int kContextPlace = 7, kLayoutPlace = 22, kPastLayoutPlace = 23, kIntervalPlace = 3;
// A right drag wider than this marks an interval.
constexpr int kDragSlack = 10;

// Windows hands out these numbers at run time, the same for everyone who registers the same
// string. They are therefore no compile-time constants, and ProcessMsg has to compare them with
// ifs instead of case labels.
const UINT kSendMine = ::RegisterWindowMessageA("SendMineMessage");
const UINT kReqFlzl = ::RegisterWindowMessageA("ReqFLZLMessage");
const UINT kReReadDiary = ::RegisterWindowMessageA("ReReadGGBWMessage");

}  // namespace

CZstUnit::CZstUnit(const UNITINIT* init) : CUnitBase(init), m_data(new Arrays())
{
    // A zero minute stands for a record not filled yet: RecordMinute and MarkToDayMinute then work
    // the minute out from the sessions.
    std::memset(m_data.get(), 0, sizeof(Arrays));
    m_sessionLength = SessionLength(sessions);
    if (IsFullStyle(style)) {
        const UserIniSettings* user = Settings();
        // Either of the two low bits turns automatic overlays on. The remembered list is then
        // neither taken here nor overwritten in the destructor, so automatic picks do not mix with
        // the user's own. Without settings the chart counts as not automatic.
        const bool automatic = user != nullptr && (user->autoOverlay[1].switches & 3) != 0;
        if (!automatic) {
            m_overlayCount = Remembered().count;
            std::copy(Remembered().stocks, Remembered().stocks + kMaxOverlays, m_overlayStock);
        }
    }
}

CZstUnit::~CZstUnit()
{
    if (m_tip != nullptr) ::DestroyWindow(m_tip);
    // Only a full-size chart of the current day hands its overlays on; one showing a past date or
    // running on automatic overlays leaves the remembered list as it was.
    if (IsFullStyle(style) && hisDate == 0) {
        const UserIniSettings* user = Settings();
        const bool automatic = user != nullptr && (user->autoOverlay[1].switches & 3) != 0;
        if (!automatic) {
            Remembered().count = m_overlayCount;
            std::copy(m_overlayStock, m_overlayStock + kMaxOverlays, Remembered().stocks);
        }
    }
}

// Builds the plot anew from the current size, style and axis state, so a caller that keeps one
// across a change of these works with old coordinates. An extended instrument's axis goes first;
// the half-day axis needs both the session axis and multi-day off; all else gets the whole day,
// where 0 days means a single one.
intraday::Plot CZstUnit::MakePlot() const
{
    Plot plot;
    plot.layout = ComputeLayout(style, local.right, local.bottom, flag == 1, isExtended != 0);
    if (isExtended) {
        plot.axis = ExtendedAxis(sessions);
    } else if (!m_sessionAxis && !m_multiDay) {
        plot.axis = HalfDayAxis(sessions, GetCurrentSessionIndex(sessions));
    } else {
        plot.axis = WholeDayAxis(sessions, m_multiDay ? m_days : 0);
    }
    plot.base = m_base;
    plot.half = m_ranges.half;
    plot.pastDate = hisDate != 0;
    return plot;
}

int CZstUnit::MessageCount(UINT message) const
{
    // A lookup by find leaves the map unchanged, so asking for a message that never came adds no
    // entry.
    const auto found = m_messages.find(message);
    return found == m_messages.end() ? 0 : found->second;
}

void CZstUnit::NotifyHost(WPARAM code, LPARAM value) const
{
    // Sent, not posted: the host window has dealt with the value before the chart goes on. Code 1
    // goes out for Enter on the cross, code 2 when a following cursor moves or a replay step names
    // a minute.
    if (host != nullptr && host->HostWindow() != nullptr)
        ::SendMessageA(host->HostWindow(), UM_UNITNOTIFY, code, value);
}

void CZstUnit::OnStockPushed(int pushed)
{
    ++m_messages[UM_STOCKPUSHED];
    if (stock < 0 || pushed != stock || hisDate != 0) return;
    // CheckRollover shows through m_lastElapsed whether it moved on to another minute. The quote
    // is re-read here only when it did not.
    const int before = m_lastElapsed;
    CheckRollover();
    if (m_lastElapsed == before) ReReadQuote();
}

// Counted under UM_REQUESTDATA, as the messages are.
int CZstUnit::RequestData(bool askHost)
{
    ++m_messages[UM_REQUESTDATA];
    if (stock < 0) return 0;
    // Until a load sets this again, AwaitsItsData reports true and NextDisplayStyle refuses to
    // switch while online.
    m_loaded = false;
    LoadData(false, askHost, nullptr);
    return 1;
}

// A chart that had a stock drops what belonged to it: its markers, titles and the session length.
int CZstUnit::SetStock(int newStock)
{
    ++m_messages[UM_SETSTOCK];
    if (stock < 0) return CUnitBase::SetStock(newStock);
    const int result = CUnitBase::SetStock(newStock);
    // Computed after the base class has taken the new stock, since it reads the sessions member.
    m_sessionLength = SessionLength(sessions);
    // Switching follow on again puts the cross back to x 0, so no position from the previous stock
    // is reported to the host.
    if (m_follow) SetFollow(true);
    HideMarkerTip();
    m_markers.clear();
    m_currentMarker = -1;
    m_titleCount = 0;
    m_titleAsked = false;
    return result;
}

void CZstUnit::RereadQuote()
{
    if (stock >= 0) ReReadQuote();
}

bool CZstUnit::SetSelectedCell(bool selected)
{
    m_selected = selected ? 1 : 0;
    return true;
}

void CZstUnit::RunOverlayCommand(OverlayCommand command)
{
    // Indexed by the command's numeric value, so the order here has to match the enumerators. The
    // count goes up even when the chart has no stock.
    static const UINT kNumbers[] = {UM_ADDOVERLAY, UM_AUTOOVERLAY, UM_OVERLAYOFF};
    ++m_messages[kNumbers[static_cast<int>(command)]];
    if (stock < 0) return;
    switch (command) {
    case OverlayCommand::kAdd: OnAddOverlay(); break;
    case OverlayCommand::kAuto:
        // The slots are filled before the request, because overlays take effect only with the load
        // that follows.
        ApplyAutoOverlays();
        RequestData();
        Paint();
        break;
    case OverlayCommand::kOff: OnOverlayOff(); break;
    }
}

void CZstUnit::ShowInfoMine(int firstTitle)
{
    ++m_messages[UM_SHOWINFOMINE];
    if (stock < 0) return;
    ShowInfo(true, false, firstTitle);
    Paint();
}

int CZstUnit::ShowIntervalStats(int range)
{
    ++m_messages[UM_INTERVALSTAT];
    // A range of 1 means the whole chart, any other value the last right drag.
    return stock >= 0 ? OnIntervalStat(range) : 0;
}

void CZstUnit::MultiDayChanged()
{
    ++m_messages[UM_MULTIDAY];
    if (stock < 0) return;
    RequestData();
    Paint();
}

void CZstUnit::IntradayAxisChanged()
{
    ++m_messages[UM_ZSTAXISCHANGED];
    if (stock < 0) return;
    // A changed axis needs no new data, only new ranges ahead of the picture; a change of the
    // multi-day setting goes through RequestData instead.
    CalcRanges();
    Paint();
}

void CZstUnit::NextDisplayStyle(bool back)
{
    ++m_messages[UM_CYCLESTYLE];
    if (stock < 0 || hisDate != 0 || (Online() && !m_loaded) || !IsFullStyle(style)) return;
    style = CycleStyle(style, back);
    // The unit table keeps its own copy of the style, which has to follow the unit's.
    if (unitTable != nullptr && index >= 0 && index < kMaxUnitSlots) unitTable->slots[index].style = style;
    // These two styles draw on data from the host beyond the day's minutes. Tag kinds 1 and 2 are
    // the series and the pairs that RequestsSent counts.
    if (Online() && !isExtended) {
        if (style == ZST_LB)
            Codec()->RequestTrendSeries(NewTag(1), record);
        else if (style == ZST_MMLD)
            Codec()->RequestTrendPairs(NewTag(2), record);
    }
    CalcRanges();
    Paint();
}

int CZstUnit::LeaveView(bool)
{
    ++m_messages[UM_CLOSEDATAWINDOW];
    return 0;
}

int CZstUnit::MouseLeft()
{
    ++m_messages[UM_MOUSELEFT];
    if (stock < 0) return 0;
    // A drag ends when the pointer leaves. The rubber flag is cleared along with it, since the
    // repaint wipes the frame and a later XOR of the old rectangle would draw it instead of
    // erasing it.
    if (m_dragging) {
        m_dragging = false;
        m_rubberDrawn = false;
        Paint();
    }
    EraseCursor(nullptr);
    return 1;
}

void CZstUnit::Repaint(bool askFirst)
{
    if (askFirst && stock >= 0) RequestData(true);
    // Goes through ProcessMsg so that the paint is counted like one that came as a message.
    ProcessMsg(WM_PAINT, 0, 0);
}

int CZstUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    ++m_messages[message];
    // Handled ahead of the stock test, so an empty chart is painted too; everything else for a
    // chart without a stock goes to the base class.
    if (message == WM_PAINT) {
        Paint();
        return 1;
    }
    if (stock < 0) {
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    if (message == kSendMine) {
        if (!isExtended) OnMineTitles(wParam);
        return 1;
    }
    if (message == kReqFlzl) {
        OnReqFlzl(wParam);
        return 1;
    }
    if (message == kReReadDiary) {
        OnReReadDiary(wParam);
        return 1;
    }
    switch (message) {
    case WM_KEYDOWN:
        if (!IsFullStyle(style)) return CUnitBase::ProcessMsg(message, wParam, lParam);
        // An Escape that OnKey did not use returns 0 here and is not passed to the base class,
        // unlike the other keys.
        if (wParam == VK_ESCAPE) return OnKey(wParam) ? 1 : 0;
        return OnKey(wParam) ? 1 : CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_CHAR:
        if (IsFullStyle(style)) {
            if (wParam == '*')
                NextDisplayStyle(true);
            else if (wParam == '/')
                NextDisplayStyle(false);
        }
        return 1;
    case WM_TIMER:
        // Every timer but the news timer checks for a new minute. Titles are asked for only by a
        // full-size chart of the current day that has minutes, and only while the information
        // library is connected.
        if (wParam != kNewsTimer)
            CheckRollover();
        else if (IsFullStyle(style) && hisDate == 0 && m_count > 0 && INFO_IsConnect() != 0)
            AskMineTitles();
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return OnMouse(message, wParam, lParam);
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

// Compares the pointer's screen position with the one stored by OnKey. Once it differs or cannot
// be read, the hold is dropped until the next cursor key, so returning to the same spot does not
// bring it back.
bool CZstUnit::KeysHoldCursor()
{
    if (!m_keysHold) return false;
    POINT pointer;
    if (::GetCursorPos(&pointer) && pointer.x == m_keysPointer.x && pointer.y == m_keysPointer.y) return true;
    m_keysHold = false;
    return false;
}

bool CZstUnit::OnKey(WPARAM key)
{
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    switch (key) {
    case VK_TAB:
        // The half-day axis exists for neither a multi-day chart nor an extended instrument, so
        // Tab is swallowed without touching the setting.
        if (m_multiDay || isExtended) return true;
        m_sessionAxis = !m_sessionAxis;
        Paint();
        return true;
    case VK_ESCAPE:
        HideMarkerTip();
        m_markStart = m_markEnd = -1;
        // Escape counts as used only when it takes the cross away. With no cross, or with the
        // cross of a following chart, it clears the tip and the marks but returns false.
        if (CursorShown() && !m_follow) {
            m_cursorOn = m_cursorVisible = false;
            m_cursorX = m_cursorY = 0;
            Paint();
            return true;
        }
        return false;
    case VK_RETURN:
        if (shift) {
            // Set only for the length of the call, so it must be cleared again before returning.
            m_keyboardOpen = true;
            ShowInfoMine(0);
            m_keyboardOpen = false;
            return true;
        }
        if (!CursorShown() && flag != 1) {
            // Posted, so the command runs after this key has been dealt with.
            if (host != nullptr) ::PostMessageA(host->MainWindow(), WM_COMMAND, kAnalysisCommand, 0);
            return true;
        }
        if (!CursorShown() || m_cursorX == 0 || m_follow) return true;
        // On a multi-day chart Enter works in the current day only: DayAtX is negative there and 0
        // or more over an earlier day.
        if (m_multiDay && MakePlot().DayAtX(m_cursorX) >= 0) return true;
        NotifyHost(1, MakePlot().XToMinute(m_cursorX));
        return true;
    case VK_SPACE: MarkInterval(); return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
        if (shift && (key == VK_LEFT || key == VK_RIGHT)) {
            // The markers lie on the whole day's axis only.
            if (m_markers.empty() || !m_sessionAxis) return true;
            m_currentMarker = StepMarker(m_currentMarker, static_cast<int>(m_markers.size()), key == VK_LEFT);
            ShowMarkerTip();
            return true;
        }
        // Directions are 0 left, 1 right, 2 home and 3 end; Ctrl makes the step 5 instead of 1.
        const int direction = key == VK_LEFT ? 0 : key == VK_RIGHT ? 1 : key == VK_HOME ? 2 : 3;
        MoveCursor(direction, ctrl ? 5 : 1);
        // Remembers where the pointer rests now, for KeysHoldCursor. If the position cannot be
        // read there is no hold, and the next mouse move takes the cross.
        m_keysHold = ::GetCursorPos(&m_keysPointer) != FALSE;
        if (m_follow && CursorShown() && m_cursorX != 0) NotifyHost(2, MakePlot().XToMinute(m_cursorX));
        return true;
    }
    default: return false;
    }
}

void CZstUnit::ShowPopup(int menu, int place, POINT client, HWND owner)
{
    // Noted before the window test, so LastPopup names the menu even when there is no window to
    // show it in.
    m_lastPopup = PopupShown{menu, place};
    if (host == nullptr || host->HostWindow() == nullptr) return;
    HMENU bar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menu));
    if (bar == nullptr) return;
    ::ClientToScreen(host->HostWindow(), &client);
    // The menu's commands go to the owner window as WM_COMMAND. The sub-menu belongs to the loaded
    // bar and goes with it when that is destroyed.
    if (HMENU sub = ::GetSubMenu(bar, place))
        ::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, client.x, client.y, 0, owner, nullptr);
    ::DestroyMenu(bar);
}

// Draws in XOR mode, where the same rectangle drawn twice restores the pixels. The pen is
// background XOR text colour: on a white background (FFFFFF) with black text (000000) it is
// FFFFFF, which turns white into black and, the second time, back into white.
void CZstUnit::DrawRubber(int x, int y)
{
    HWND wnd = host != nullptr ? host->HostWindow() : nullptr;
    if (wnd == nullptr) return;
    HDC dc = ::GetDC(wnd);
    const int old = ::SetROP2(dc, R2_XORPEN);
    HPEN pen = ::CreatePen(PS_SOLID, 1, host->BackColor() ^ host->TextColor());
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    // The points are relative to the unit, hence the area offset. Rectangle leaves out its right
    // and bottom edge, hence the + 1; min and max allow a drag in any direction.
    auto rect = [&](POINT a, POINT b) {
        ::Rectangle(dc, area.left + std::min(a.x, b.x), area.top + std::min(a.y, b.y),
                    area.left + std::max(a.x, b.x) + 1, area.top + std::max(a.y, b.y) + 1);
    };
    // Erases the previous frame, which works only while it is still on the screen. MouseLeft and
    // the button-up branch therefore clear m_rubberDrawn before they repaint.
    if (m_rubberDrawn) rect(m_dragStart, m_rubberEnd);
    m_rubberEnd = POINT{x, y};
    rect(m_dragStart, m_rubberEnd);
    m_rubberDrawn = true;
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    ::SetROP2(dc, old);
    ::ReleaseDC(wnd, dc);
}

int CZstUnit::OnMouse(UINT message, WPARAM, LPARAM lParam)
{
    // The cast to short keeps the sign of a pointer left of or above the window: a low word of
    // FFFB is -5, not 65531. Subtracting the area's corner makes the position relative to the
    // unit.
    const int x = static_cast<short>(LOWORD(lParam)) - area.left;
    const int y = static_cast<short>(HIWORD(lParam)) - area.top;
    const Plot plot = MakePlot();
    const Layout& l = plot.layout;
    if (message == WM_LBUTTONDOWN) {
        // The corner below the price strip acts as a button. It is tested ahead of the full-style
        // check, so small charts answer it too.
        const bool buttonShown = (HasMarketFlag(record) && flag != 1) || hisDate != 0;
        if (buttonShown && x > l.right && y > l.bottom) {
            Paint();
            ShowPopup(kChartMenus, hisDate != 0 ? kPastLayoutPlace : kLayoutPlace,
                      POINT{area.left + l.right, area.bottom}, host != nullptr ? host->HostWindow() : nullptr);
        }
        return 1;
    }
    if (!IsFullStyle(style)) return 1;
    const bool inside = x > l.left && x < l.right && y > l.top && y < l.bottom;
    switch (message) {
    case WM_LBUTTONDBLCLK: {
        if (m_follow) return 1;
        // Order matters: a marker under the pointer wins, then the strip to the right opens the
        // analysis chart, and only a double click inside the plot toggles the cross.
        const int marker = MarkerAt(x, y);
        if (marker >= 0) {
            m_keyboardOpen = true;
            ShowInfoMine(m_markers[marker].firstTitle);
            m_keyboardOpen = false;
            return 1;
        }
        if (x > l.right && y < l.bottom && flag != 1) {
            if (host != nullptr) ::PostMessageA(host->MainWindow(), WM_COMMAND, kAnalysisCommand, 0);
            return 1;
        }
        if (!(x > l.left && x < l.right && y > l.top && y < l.bottom)) return 1;
        m_cursorOn = !m_cursorOn;
        m_cursorVisible = m_cursorOn;
        // An x of 0 means no position; OnKey and the move branch test for it before they report a
        // minute.
        m_cursorX = m_cursorOn ? x : 0;
        m_cursorY = m_cursorOn ? y : 0;
        Paint();
        return 1;
    }
    case WM_MOUSEMOVE: {
        const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Windows also sends WM_MOUSEMOVE when the pointer has not moved; such repeats must not
        // act. A last position of 0, 0 means none was seen yet, and the first report is only
        // stored.
        if (p.x == m_lastMouse.x && p.y == m_lastMouse.y) return 1;
        const bool first = m_lastMouse.x == 0 && m_lastMouse.y == 0;
        m_lastMouse = p;
        if (first) return 1;
        if (KeysHoldCursor()) {
            // A report of a pointer that stood still since the keys: a window opened under it, or a move
            // from before the keys that is delivered after them.
        } else if (inside) {
            DrawCursor(nullptr, x, y, true);
        } else {
            // Leaving the plot cancels the drag, as leaving the window does in MouseLeft.
            if (m_dragging) {
                m_dragging = false;
                m_rubberDrawn = false;
                Paint();
            }
            EraseCursor(nullptr);
        }
        if (m_follow && CursorShown() && m_cursorX != 0) NotifyHost(2, plot.XToMinute(m_cursorX));
        const int marker = MarkerAt(x, y);
        if (marker >= 0) {
            m_currentMarker = marker;
            ShowMarkerTip();
            return 1;
        }
        // With a start at x 100 a pointer at 110 draws nothing and one at 111 draws the frame.
        // Until then m_dragPoint stays 0, 0, which tells the button-up branch that there was no
        // drag.
        if (m_dragging && std::abs(x - m_dragStart.x) > kDragSlack) {
            DrawRubber(x, y);
            m_dragPoint = POINT{x, y};
        }
        return 1;
    }
    case WM_RBUTTONDOWN:
        m_dragging = true;
        m_rubberDrawn = false;
        m_dragStart = POINT{x, y};
        m_dragPoint = POINT{0, 0};
        return 1;
    case WM_RBUTTONUP: {
        const bool wide = m_dragging && (m_dragPoint.x != 0 || m_dragPoint.y != 0) &&
                          std::abs(m_dragPoint.x - m_dragStart.x) > kDragSlack;
        // Only the flags are cleared. m_dragStart and m_dragPoint stay, because OnIntervalStat
        // reads them when the interval menu's command arrives.
        m_dragging = false;
        m_rubberDrawn = false;
        // Back to window coordinates, which ShowPopup expects.
        POINT at = {x + area.left, y + area.top};
        if (wide) {
            Paint();
            ShowPopup(kIntervalMenus, kIntervalPlace, at, host != nullptr ? host->HostWindow() : nullptr);
        } else if (hisDate == 0) {
            Paint();
            ShowPopup(kChartMenus, kContextPlace, at, host != nullptr ? host->MainWindow() : nullptr);
        }
        return 1;
    }
    default: return 1;
    }
}

// ----- replay -----

int CZstUnit::RecordMinute(int day, int position) const
{
    // Positions count from 1, so position 1 reads points[0]; outside the array the answer is 0. On
    // a multi-day chart a day of m_days or more means the current day's points.
    if (position < 1 || position > kMaxMinutes) return 0;
    const MinutePoint* points = m_multiDay && day < m_days ? m_data->days[day] : m_data->points;
    const int minute = points[position - 1].minute;
    return minute != 0 ? minute : MinuteOfRecord(position - 1, sessions);
}

// The typed calls count under their old message numbers, as the host tests read them.
bool CZstUnit::SetFollow(bool on)
{
    ++m_messages[UM_SETFOLLOW];
    if (stock < 0) return false;
    if (on) {
        m_cursorOn = m_cursorVisible = true;
        // The cross is on but has no position yet, so nothing is reported until the pointer or a
        // key places it.
        m_cursorX = m_cursorY = 0;
    } else {
        m_cursorOn = m_cursorVisible = false;
        m_cursorX = 0;
    }
    m_follow = on;
    Paint();
    return true;
}

bool CZstUnit::Following() const { return stock >= 0 && m_follow; }

bool CZstUnit::SetReplay(bool on)
{
    ++m_messages[UM_REPLAYMODE];
    if (stock < 0) return false;
    if (on) {
        // A replay needs at least one minute. The refusal comes before any state is changed.
        if (m_count < 1) return false;
        m_cursorOn = m_cursorVisible = false;
        m_cursorX = 0;
        m_shown = ReplayStart(ReplayDays{m_multiDay, m_sessionLength, m_days, m_count});
        m_replay = true;
    } else {
        // All minutes count as shown again before the ranges are worked out, so that they cover
        // the full day.
        m_shown = m_count;
        CalcRanges();
        m_replay = false;
    }
    Paint();
    return true;
}

bool CZstUnit::Replaying() const { return stock >= 0 && m_replay; }

int CZstUnit::ReplayStep(int kind)
{
    ++m_messages[UM_REPLAYSTEP];
    if (stock < 0) return 0;
    // A step outside a replay starts one first and then also takes the step; without minutes it
    // fails with 0.
    if (!m_replay && !SetReplay(true)) return 0;
    const ReplayStepResult r = StepReplay(ReplayDays{m_multiDay, m_sessionLength, m_days, m_count}, m_shown, kind);
    auto sendDate = [&](int day) {
        if (host == nullptr || host->HostWindow() == nullptr) return;
        // A slot past the earlier days is the current day, which GetDayDate names for -1.
        const int date = day >= m_days ? GetDayDate(-1) : GetDayDate(day);
        ::SendMessageA(host->HostWindow(), UM_PANELHISDATE, static_cast<WPARAM>(date), 0);
    };
    m_shown = r.shown;
    CalcRanges();
    Paint();
    // The chart has already taken the step and is painted when the host hears of it. Day changes
    // go out before the minute, and a negative notifyDay means there is no minute to report.
    for (int day : r.dayChanges) sendDate(day);
    if (r.notifyDay >= 0) NotifyHost(2, RecordMinute(r.notifyDay, r.notifyPosition));
    return 1;
}

// ----- interval statistics -----

void CZstUnit::MarkToDayMinute(int x, int* daysBack, int* minute) const
{
    const Plot plot = MakePlot();
    // The 1-based trading minute under x, held at 1 or more so that c - 1 is a valid record index
    // even at the left edge.
    const int c = std::max(1, GetTradeMinutesAt(plot.XToMinute(x), sessions));
    const int slot = m_multiDay ? plot.DayAtX(x) : -1;
    if (slot >= 0) {
        // Earlier days lie oldest first, so the days back run against the slot number: with 5 days
        // slot 0 is 5 back and slot 4 is 1 back. The current day is 0.
        const int s = std::min(slot, m_days - 1);
        *daysBack = m_days - s;
        const int m = m_data->days[s][std::min(c, kMaxMinutes) - 1].minute;
        *minute = m != 0 ? m : MinuteOfRecord(c - 1, sessions);
    } else {
        *daysBack = 0;
        *minute = MinuteOfRecord(c - 1, sessions);
    }
    // A mark on the first minute reaches half an hour further back, so 570 becomes 540 and an
    // interval from there takes in what came before the open.
    if (c == 1) *minute -= 30;
}

void CZstUnit::MarkInterval()
{
    // With the cross on, the mark is at the cross, otherwise at the last drag point. Either is 0
    // when there is no position.
    const int x = m_cursorOn ? m_cursorX : m_dragPoint.x;
    // The first call sets the start and the second the end; if both are still set, the next call
    // begins a new pair.
    if (m_markStart < 0 || m_markEnd >= 0) {
        m_markStart = x;
        m_markEnd = -1;
    } else {
        m_markEnd = x;
    }
    Paint();
    // An x of 0 is no position, so a pair containing one opens nothing.
    if (m_markStart <= 0 || m_markEnd <= 0) return;
    IntervalBounds bounds;
    // The right-hand mark becomes the end whichever was set first.
    MarkToDayMinute(std::max(m_markStart, m_markEnd), &bounds.end.slot, &bounds.end.minute);
    MarkToDayMinute(std::min(m_markStart, m_markEnd), &bounds.start.slot, &bounds.start.minute);
    // Both ends move back one minute, which keeps the length: marks at 600 and 630 give 599 to
    // 629. OnIntervalStat widens instead and would give 599 to 631.
    bounds.end.minute -= 1;
    bounds.start.minute -= 1;
    OpenInterval(bounds);
    // Cleared only after the modal dialog has closed, so a repaint while it is open still finds
    // both marks.
    m_markStart = m_markEnd = -1;
    Paint();
}

int CZstUnit::OnIntervalStat(WPARAM whole)
{
    IntervalBounds bounds;
    if (whole == 1) {
        const TimeAxis axis = MakePlot().axis;
        // The whole chart runs from the oldest day shown to the current one. With an open of 570
        // and a close of 900 the half-hour margins give 540 and 930, and the widening below makes
        // that 539 to 931.
        bounds.start.slot = m_multiDay ? m_days : 0;
        bounds.start.minute = axis.firstOpen() - 30;
        bounds.end.slot = 0;
        bounds.end.minute = axis.lastClose() + 30;
    } else {
        // Takes the drag that OnMouse left behind, in either direction.
        MarkToDayMinute(std::max(m_dragStart.x, m_dragPoint.x), &bounds.end.slot, &bounds.end.minute);
        MarkToDayMinute(std::min(m_dragStart.x, m_dragPoint.x), &bounds.start.slot, &bounds.start.minute);
    }
    bounds.end.minute += 1;
    bounds.start.minute -= 1;
    OpenInterval(bounds);
    return 1;
}

void CZstUnit::OpenInterval(IntervalBounds bounds)
{
    // Recorded before the host and connection tests, so LastInterval also tells of an interval
    // that was turned down.
    ++m_interval.count;
    m_interval.date = hisDate != 0 ? hisDate : GetDayDate(-1);
    m_interval.bounds = bounds;
    if (host == nullptr) return;
    if (!Online()) {
        host->Session().Shell().ShowMessage(host->HostWindow(), "请先连接行情主站!", "提示", MB_ICONSTOP);
        return;
    }
    // The reference members can only be bound in the initializer; the plain values get their real
    // contents by name below.
    ZstStatInput in{
        host->Session(), *Codec(), host->AnswerSinks(), host->User(), stock, 0, true, bounds, sessions, false,
        false,           {}};
    in.stock = stock;
    in.date = m_interval.date;
    in.today = hisDate == 0;
    in.bounds = bounds;
    in.sessions = sessions;
    in.extended = isExtended != 0;
    in.index = isIndex != 0;
    // Slots count days back as in MarkToDayMinute, while the chart's own slots run oldest first:
    // with 5 days k = 1 takes chart slot 4 and k = 5 takes slot 0. Days the chart does not show
    // get 0.
    for (int k = 0; k <= intraday::kMaxDays; ++k)
        in.slotDates[k] = k == 0 ? m_interval.date : (m_multiDay && k <= m_days ? GetDayDate(m_days - k) : 0);
    CZstStatDlg dialog(in);
    // Runs its own message loop until the dialog closes, so timers and pushes can reach this unit
    // before the call returns.
    dialog.DoModal();
}

}  // namespace units
