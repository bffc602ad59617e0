// The intraday chart's one entry: the host view's unit messages, its timers and pushes, the answers, the
// keys and the mouse.
#include "units/intraday/zst_unit.h"

#include <algorithm>

#include "net/host_answer.h"
#include "net/host_codec.h"
#include "units/unit_messages.h"

namespace units {

using namespace intraday;

namespace {

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

intraday::Plot CZstUnit::MakePlot() const {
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

int CZstUnit::MessageCount(UINT message) const {
    const auto found = m_messages.find(message);
    return found == m_messages.end() ? 0 : found->second;
}

int CZstUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) {
    ++m_messages[message];
    if (message == WM_PAINT) {
        if (wParam == 1 && stock >= 0) ProcessMsg(UM_REQUESTDATA, static_cast<WPARAM>(lParam), 0);
        Paint();
        return 1;
    }
    if (stock < 0) {
        if (message == UM_SETSELECTED) {
            m_selected = static_cast<int>(wParam);
            return 1;
        }
        if (message == UM_GETSELECTED) return m_selected;
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    switch (message) {
    case WM_KEYDOWN:
        if (!IsFullStyle(style)) return CUnitBase::ProcessMsg(message, wParam, lParam);
        return OnKey(wParam) ? 1 : CUnitBase::ProcessMsg(message, wParam, lParam);
    case WM_CHAR:
        if (IsFullStyle(style)) {
            if (wParam == '*') ProcessMsg(UM_CYCLESTYLE, 1, 0);
            else if (wParam == '/') ProcessMsg(UM_CYCLESTYLE, 0, 0);
        }
        return 1;
    case WM_TIMER:
        if (wParam != kNewsTimer) CheckRollover();
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return OnMouse(message, wParam, lParam);
    case UM_MULTIDAY:
        ProcessMsg(UM_REQUESTDATA, 0, 0);
        Paint();
        return 1;
    case UM_STOCKPUSHED:
        if (static_cast<int>(wParam) == stock && hisDate == 0) {
            const int before = m_lastElapsed;
            CheckRollover();
            if (m_lastElapsed == before) ReReadQuote();
        }
        return 1;
    case UM_REPLAYMODE:
        if (wParam == 1) {
            if (m_count < 1) return 0;
            m_cursorOn = m_cursorVisible = false;
            m_cursorX = 0;
            m_shown = m_multiDay ? 1 - m_sessionLength * m_days : 1;
            m_replay = true;
        } else {
            m_shown = m_count;
            CalcRanges();
            m_replay = false;
        }
        Paint();
        return 1;
    case UM_GETREPLAYMODE:
        return m_replay ? 1 : 0;
    case UM_ZSTAXISCHANGED:
        CalcRanges();
        Paint();
        return 1;
    case UM_UNITANSWER:
        if (lParam != 0) TakeAnswer(static_cast<int>(wParam), *reinterpret_cast<const HostAnswer*>(lParam));
        return 1;
    case UM_SETSTOCK: {
        const int result = CUnitBase::ProcessMsg(message, wParam, lParam);
        m_sessionLength = SessionLength(sessions);
        if (m_follow) ProcessMsg(UM_SETFOLLOW, 1, 0);
        return result;
    }
    case UM_REQUESTDATA:
        m_loaded = false;
        LoadData(false, wParam == 0, nullptr);
        return 1;
    case UM_REREADQUOTE:
        ReReadQuote();
        return 1;
    case UM_SETSELECTED:
        m_selected = static_cast<int>(wParam);
        return 1;
    case UM_GETSELECTED:
        return m_selected;
    case UM_CYCLESTYLE: {
        if (hisDate != 0 || (Online() && !m_loaded) || !IsFullStyle(style)) return 1;
        style = wParam == 0 ? (style + 1) % 3 : (style == 0 ? 2 : style - 1);
        if (unitTable != nullptr && index >= 0 && index < kMaxUnitSlots) unitTable->slots[index].style = style;
        if (Online() && !isExtended) {
            if (style == ZST_LB) Codec()->RequestTrendSeries(NewTag(1), record);
            else if (style == ZST_MMLD) Codec()->RequestTrendPairs(NewTag(2), record);
        }
        CalcRanges();
        Paint();
        return 1;
    }
    case UM_SETFOLLOW:
        if (wParam == 1) {
            m_cursorOn = m_cursorVisible = true;
            m_cursorX = m_cursorY = 0;
        } else {
            m_cursorOn = m_cursorVisible = false;
            m_cursorX = 0;
        }
        m_follow = wParam == 1;
        Paint();
        return 1;
    case UM_GETFOLLOW:
        return m_follow ? 1 : 0;
    case UM_MOUSELEFT:
        EraseCursor(nullptr);
        return 1;
    default:
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

bool CZstUnit::OnKey(WPARAM key) {
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    switch (key) {
    case VK_TAB:
        if (m_multiDay || isExtended) return true;
        m_sessionAxis = !m_sessionAxis;
        Paint();
        return true;
    case VK_ESCAPE:
        m_markStart = m_markEnd = -1;
        if (CursorShown() && !m_follow) {
            m_cursorOn = m_cursorVisible = false;
            m_cursorX = m_cursorY = 0;
            Paint();
            return true;
        }
        return false;
    case VK_RETURN:
        if (!CursorShown() || m_cursorX == 0 || m_follow) return true;
        if (m_multiDay && MakePlot().DayAtX(m_cursorX) >= 0) return true;
        if (host != nullptr && host->HostWindow() != nullptr)
            ::SendMessageA(host->HostWindow(), UM_UNITNOTIFY, 1, MakePlot().XToMinute(m_cursorX));
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
        if (shift && (key == VK_LEFT || key == VK_RIGHT)) return true;   // the markers arrive with their titles
        const int direction = key == VK_LEFT ? 0 : key == VK_RIGHT ? 1 : key == VK_HOME ? 2 : 3;
        MoveCursor(direction, ctrl ? 5 : 1);
        if (m_follow && CursorShown() && m_cursorX != 0 && host != nullptr && host->HostWindow() != nullptr)
            ::SendMessageA(host->HostWindow(), UM_UNITNOTIFY, 2, MakePlot().XToMinute(m_cursorX));
        return true;
    }
    default:
        return false;
    }
}

int CZstUnit::OnMouse(UINT message, WPARAM, LPARAM lParam) {
    if (!IsFullStyle(style)) return 1;
    const int x = static_cast<short>(LOWORD(lParam)) - area.left;
    const int y = static_cast<short>(HIWORD(lParam)) - area.top;
    const Plot plot = MakePlot();
    const Layout& l = plot.layout;
    const bool inside = x > l.left && x < l.right && y > l.top && y < l.bottom;
    switch (message) {
    case WM_LBUTTONDBLCLK:
        if (m_follow || !inside) return 1;
        m_cursorOn = !m_cursorOn;
        m_cursorVisible = m_cursorOn;
        m_cursorX = m_cursorOn ? x : 0;
        m_cursorY = m_cursorOn ? y : 0;
        Paint();
        return 1;
    case WM_MOUSEMOVE: {
        const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (p.x == m_lastMouse.x && p.y == m_lastMouse.y) return 1;
        const bool first = m_lastMouse.x == 0 && m_lastMouse.y == 0;
        m_lastMouse = p;
        if (first) return 1;
        if (inside) DrawCursor(nullptr, x, y, true);
        else EraseCursor(nullptr);
        if (m_follow && CursorShown() && m_cursorX != 0 && host != nullptr && host->HostWindow() != nullptr)
            ::SendMessageA(host->HostWindow(), UM_UNITNOTIFY, 2, plot.XToMinute(m_cursorX));
        return 1;
    }
    default:
        return 1;
    }
}

}  // namespace units
