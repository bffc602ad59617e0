/*
 * Provides a placeholder that counts the calls and messages reaching it and paints its names and
 * stock, along with the factory that chooses between real units and this one. Direct calls are
 * counted under the UM_ number of the matching message and ProcessMsg counts under the message
 * itself, so Count answers for both routes. The factory tries the real units first and falls back
 * to the placeholder; a living StandInsOnly object makes it skip all real units but the intraday
 * chart.
 */
#include "units/stand_in_unit.h"

#include <cstdio>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "units/intraday/zst_unit.h"
#include "units/kline/fxt_unit.h"
#include "units/logic/layout_file.h"
#include "units/panels/deep_units.h"
#include "units/panels/list_units.h"
#include "units/panels/panel_unit.h"
#include "units/unit_messages.h"

namespace units {

namespace {

// The name's family, the part before its first "_" ("HQ" of "HQ_UNIT", "ZST" of "ZST_BIG").
std::string Family(const std::string& name) { return name.substr(0, name.find('_')); }

}  // namespace

// Both names are looked up by number. A style is kept only if its part before the underscore
// equals the type's: ZST_BIG stays with ZST_UNIT but is cleared for HQ_UNIT.
CStandInUnit::CStandInUnit(const UNITINIT* init, const CUnitNameMaps& names)
    : CUnitBase(init), m_typeName(names.TypeName(init->type)), m_styleName(names.StyleName(init->style))
{
    // Style 0 of a panel is no intraday style: only a style of the type's own family is shown.
    if (Family(m_styleName) != Family(m_typeName)) m_styleName.clear();
}

int CStandInUnit::Count(UINT message) const
{
    // Looked up with find, because indexing would add an empty entry for each message asked about.
    const auto found = m_counts.find(message);
    return found == m_counts.end() ? 0 : found->second;
}

void CStandInUnit::OnAnswer(int, const HostAnswer&) { ++m_counts[UM_UNITANSWER]; }

bool CStandInUnit::SetFollow(bool)
{
    ++m_counts[UM_SETFOLLOW];
    return false;
}

bool CStandInUnit::Following() const
{
    // Even this const query is counted, which is why m_counts is mutable.
    ++m_counts[UM_GETFOLLOW];
    return false;
}

bool CStandInUnit::SetReplay(bool on)
{
    ++m_counts[UM_REPLAYMODE];
    // A stand-in holds no day of data: only an intraday chart with a stock can replay.
    m_replaying = on && record != nullptr ? 1 : 0;
    // Switching replay off succeeds in every case; switching it on succeeds only with a stock
    // record present.
    return !on || m_replaying != 0;
}

bool CStandInUnit::Replaying() const
{
    ++m_counts[UM_GETREPLAYMODE];
    return m_replaying != 0;
}

int CStandInUnit::ReplayStep(int)
{
    ++m_counts[UM_REPLAYSTEP];
    return 0;
}

void CStandInUnit::ReplayToMinute(int) { ++m_counts[UM_REPLAYTOMINUTE]; }

void CStandInUnit::SyncMinute(int) { ++m_counts[UM_SYNCMINUTE]; }

void CStandInUnit::PanelTimeRelayed(int) { ++m_counts[UM_PANELTIME3]; }

void CStandInUnit::ChangePeriod(int period)
{
    ++m_counts[UM_SETPERIOD];
    m_period = period;
}

void CStandInUnit::InitPeriod(int period)
{
    ++m_counts[UM_INITPERIOD];
    m_period = period;
}

int CStandInUnit::RequestData(bool)
{
    ++m_counts[UM_REQUESTDATA];
    // Noted on every request, so it tells of the latest one only. A unit without a host counts as
    // not shown.
    m_askedWhileShown = host != nullptr && ::IsWindowVisible(host->HostWindow());
    Paint();
    return 1;
}

int CStandInUnit::SetStock(int newStock)
{
    ++m_counts[UM_SETSTOCK];
    // Counting is the only addition; the base class does the actual change of stock.
    return CUnitBase::SetStock(newStock);
}

bool CStandInUnit::SetSelectedCell(bool selected)
{
    // Not counted and not painted here: the changed frame color shows with the next paint.
    m_selected = selected ? 1 : 0;
    return true;
}

int CStandInUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counted before the switch, so messages that just pass through to the base class are recorded
    // too.
    ++m_counts[message];
    switch (message) {
    // Ends here without the base class, unlike the other messages.
    case WM_PAINT: Paint(); return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

int CStandInUnit::LeaveView(bool)
{
    ++m_counts[UM_CLOSEDATAWINDOW];
    return 0;
}

int CStandInUnit::MouseLeft()
{
    ++m_counts[UM_MOUSELEFT];
    return 0;
}

void CStandInUnit::Paint()
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0) return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);

    HBRUSH back = ::CreateSolidBrush(host->BackColor());
    ::FillRect(mem, &local, back);
    ::DeleteObject(back);
    // A selected cell gets a yellow frame in place of the host's frame color.
    HBRUSH frame = ::CreateSolidBrush(m_selected ? RGB(255, 255, 0) : host->FrameColor());
    ::FrameRect(mem, &local, frame);
    ::DeleteObject(frame);

    ::SetBkMode(mem, TRANSPARENT);
    ::SetTextColor(mem, host->TextColor());
    // A stock font belongs to the system, so it is only deselected afterwards and not deleted.
    HGDIOBJ oldFont = ::SelectObject(mem, ::GetStockObject(DEFAULT_GUI_FONT));
    std::string text = m_typeName;
    if (!m_styleName.empty()) text += "\n" + m_styleName;
    if (record != nullptr) {
        char line[64];
        // The name is cut to 16 bytes, and snprintf keeps the whole line within the buffer.
        std::snprintf(line, sizeof line, "\n%s %.16s", record->code, record->name);
        text += line;
    }
    RECT box = local;
    RECT measure = local;
    // DT_CALCRECT draws nothing and only measures, in a separate rectangle because it changes the
    // one it is given. The height then centers the lines vertically: 200 high with 48 of text
    // starts at 76.
    const int height = ::DrawTextA(mem, text.c_str(), -1, &measure, DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
    box.top = (local.bottom - height) / 2;
    ::DrawTextA(mem, text.c_str(), -1, &box, DT_CENTER | DT_NOPREFIX);
    ::SelectObject(mem, oldFont);

    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, mem, 0, 0, SRCCOPY);
    // Set only once the picture has been copied to the window; a paint that returned early leaves
    // the earlier value.
    m_paintedStock = stock;
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(wnd, screen);
}

namespace {
// A count instead of a flag, so that with nested StandInsOnly objects the inner one's end does not
// switch real units back on.
int g_standInsOnly = 0;
}

StandInsOnly::StandInsOnly() { ++g_standInsOnly; }
StandInsOnly::~StandInsOnly() { --g_standInsOnly; }
bool StandInsOnly::Active() { return g_standInsOnly > 0; }

CUnitBase* CreateDisplayUnit(const UNITINIT& init, const CUnitNameMaps& names)
{
    // Tested ahead of StandInsOnly, so the intraday chart is real in both modes.
    if (init.type == ZST_UNIT) return new CZstUnit(&init);
    if (!StandInsOnly::Active()) {
        // A K-line chart without a host is not built here; it goes on to the later choices.
        if (init.type == FXT_UNIT && init.host != nullptr) return new CFxtUnit(&init);
        // Each of these factories returns null for a type it does not build, which passes the type
        // on to the next.
        if (CUnitBase* panel = panels::CreatePanelUnit(init)) return panel;
        // The trade lists.
        if (CUnitBase* list = panels::CreateListUnit(init)) return list;
        // The deep-quote panels.
        if (CUnitBase* deep = panels::CreateDeepQuoteUnit(init)) return deep;
    }
    // Reached by named types no real unit took, and with StandInsOnly active by all named types
    // but the intraday chart. An unnamed type other than -1 yields null, so callers must test the
    // result.
    if (!names.TypeName(init.type).empty()) return new CStandInUnit(&init, names);
    if (init.type == -1) return new CUnitBase(&init);
    return nullptr;
}

}  // namespace units
