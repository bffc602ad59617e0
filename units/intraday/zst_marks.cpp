// The intraday chart's reach beyond its stock: the overlaid instruments (by hand, automatic, remembered),
// the information markers of the day's titles with their icons and tip, and the information library's
// pages in the main frame's assistant area.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/key_wizard.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "libs/Infodesk/infodesk.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "ui/select_stock_dlg.h"
#include "units/chart_info_pages.h"
#include "units/intraday/zst_unit.h"
#include "units/unit_messages.h"

namespace units {

using namespace intraday;

namespace {

// The diary buffer is one block of 350 * 104 = 36400 bytes that is handed to the library as
// ext_ggbw_title records, so the record size here must agree with the library's own.
constexpr int kDiaryCapacity = 350;
constexpr int kDiaryRecordBytes = 104;
// The height covers the flag and its pin: the flag takes the upper 14 pixels and the pin the lower
// 4.
constexpr int kMarkerIconWidth = 14, kMarkerIconHeight = 18;
// A ninth title of the same minute is not written out; MarkerTipText puts a row of dots in its
// place.
constexpr int kMaxTipTitles = 8;

// Counts from local midnight, so the value falls from 86399 back to 0 when the day changes. Code
// that compares two such times has to allow for the later one being smaller.
int SecondsOfDay()
{
    SYSTEMTIME t;
    ::GetLocalTime(&t);
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

// The two low bits of switches in entry 1 turn the automatic overlays on; 0 means none, which is
// also the answer without settings.
int AutoFlags(const UserIniSettings* user) { return user != nullptr ? user->autoOverlay[1].switches & 3 : 0; }

// The colours of the marker kinds 0-5 and the two generic icons.
const COLORREF kMarkerColours[8] = {RGB(230, 60, 60), RGB(230, 150, 0),  RGB(60, 160, 230), RGB(180, 90, 220),
                                    RGB(60, 190, 90), RGB(200, 200, 60), RGB(255, 90, 255), RGB(240, 240, 240)};

}  // namespace

// The overlays every full-size intraday chart hands on: a new chart starts with those of the last one.
intraday::OverlayList& CZstUnit::Remembered()
{
    // A function static, so one list serves the whole program and is built on the first call. It
    // is returned by reference: a change made through one chart is seen by the others.
    static OverlayList list;
    return list;
}

intraday::TitleCache& CZstUnit::Titles()
{
    // Shared in the same way, so a title list fetched by one chart can serve another chart of the
    // same stock.
    static TitleCache cache;
    return cache;
}

// ----- overlays -----

OverlayList CZstUnit::GetAutoOverlays() const
{
    AutoOverlayInputs in;
    in.flags = AutoFlags(Settings());
    in.chartStock = stock;
    in.remembered = Remembered();
    // The market index and the related shares are looked up when an automatic flag is set and the
    // stock is an ordinary one. Otherwise AutoOverlays decides from the chart's stock and the
    // remembered list alone.
    if (in.flags != 0 && record != nullptr && host != nullptr && !isExtended) {
        CStockDataMgr& table = host->Session().StockData();
        const int market = GetStockMarket(record);
        // Market 1 takes its index from code 999999, any other market takes 399001 from market 0.
        const uint16_t idx = table.GetStockIndex(market == 1 ? "999999" : "399001", market == 1 ? 1 : 0);
        // NO_STOCK is turned into -1, the mark for "no stock" that the overlay slots use as well.
        in.marketIndex = idx == NO_STOCK ? -1 : idx;
        const int type = GetStockType(market, record->code);
        in.warrant = type == 1 || type == 11;
        if (in.warrant) {
            const STOCKRECORD* related[100];
            const int n = table.GetRelatedStockRecords(record, related, 100);
            for (int i = 0; i < n; ++i) {
                const int t = GetStockType(GetStockMarket(related[i]), related[i]->code);
                // Of the related records only types 0 and 10 are kept as shares; the rest, such as
                // other warrants, are passed over.
                if (t != 0 && t != 10) continue;
                const uint16_t s = table.GetStockIndex(related[i]->code, GetStockMarket(related[i]));
                if (s != NO_STOCK) in.shares.push_back(s);
            }
        }
    }
    return AutoOverlays(in);
}

void CZstUnit::ApplyAutoOverlays()
{
    // With automatic overlays on, the remembered list is emptied before GetAutoOverlays reads it.
    // OnAddOverlay relies on this: flags set and nothing remembered tells it that the overlays on
    // show are automatic ones.
    if (AutoFlags(Settings()) != 0) Remembered().count = 0;
    const OverlayList list = GetAutoOverlays();
    m_overlayCount = list.count;
    for (int k = 0; k < kMaxOverlays; ++k) {
        const int next = k < list.count ? list.stocks[k] : -1;
        // A slot whose stock stays the same keeps its quote and minutes. A changed slot is zeroed
        // so that the old stock's curve is not drawn under the new name. Going from {A, B} to {A,
        // C} keeps slot 0 and clears slot 1.
        if (next != m_overlayStock[k]) {
            std::memset(&m_overlayQuote[k], 0, sizeof m_overlayQuote[k]);
            std::memset(m_data->overlays[k], 0, sizeof m_data->overlays[k]);
        }
        m_overlayStock[k] = next;
    }
}

void CZstUnit::OnAddOverlay()
{
    if (host == nullptr || record == nullptr) return;
    IShellHost& shell = host->Session().Shell();
    UserIniSettings* user = Settings();
    // Automatic overlays have to go before one can be added by hand. Any answer but Yes leaves the
    // switches and the slots as they were.
    if (AutoFlags(user) != 0 && Remembered().count == 0) {
        if (shell.ShowMessage(host->HostWindow(), "是否删除自动叠加的股票?", "提示", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        // Clears the two automatic bits and keeps the others: 7 becomes 4.
        user->autoOverlay[1].switches &= ~3;
        m_overlayCount = 0;
        for (int k = 0; k < kMaxOverlays; ++k) {
            m_overlayStock[k] = -1;
            std::memset(&m_overlayQuote[k], 0, sizeof m_overlayQuote[k]);
            std::memset(m_data->overlays[k], 0, sizeof m_data->overlays[k]);
        }
        Remembered().count = 0;
        Paint();
    }
    // Tested after the automatic overlays were removed, so the slots they held are free again by
    // now.
    if (m_overlayCount >= kMaxOverlays) {
        shell.ShowMessage(host->HostWindow(), "最多只能叠加三只品种!", "提示", MB_ICONEXCLAMATION);
        return;
    }
    CStockDataMgr& table = host->Session().StockData();
    // Stands in when there is no frame shell or it offers no wizard sources; being static, it
    // outlives the dialog.
    static const KeyWizardSources kNoWizard;
    OptionalRef<IUnitShell> frameShell = host->Shell();
    const KeyWizardSources* wizard = frameShell ? frameShell->WizardSources() : nullptr;
    CSelectGPDlg picker(table, host->Session().State(), wizard != nullptr ? *wizard : kNoWizard,
                        CWnd::FromHandle(host->HostWindow()));
    picker.m_singleSelection = 1;
    picker.m_captionMode = 1;
    picker.m_baseStock = record;
    if (picker.DoModal() != IDOK || picker.m_resultCount < 1 || picker.m_results.empty()) return;
    const int chosen = picker.m_results[0];
    const STOCKRECORD* other = table.GetStockByIndex(chosen);
    if (other == nullptr) return;
    // AddOverlay works on a copy of the slots, and the members are overwritten only when it
    // reports Added. The shared remembered list is passed directly, so AddOverlay deals with that
    // one itself.
    OverlayList own;
    own.count = m_overlayCount;
    std::copy(m_overlayStock, m_overlayStock + kMaxOverlays, own.stocks);
    switch (AddOverlay(own, Remembered(), chosen, IsSameSessions(other, record))) {
    case OverlayAdd::DifferentSessions:
        shell.ShowMessage(host->HostWindow(), "选择的品种与当前品种的开收市时间不一致,不能叠加!", "提示", MB_ICONSTOP);
        return;
    case OverlayAdd::Added:
        m_overlayCount = own.count;
        std::copy(own.stocks, own.stocks + kMaxOverlays, m_overlayStock);
        RequestData();
        Paint();
        return;
    default: return;
    }
}

void CZstUnit::OnOverlayOff()
{
    // With no overlay on show nothing is touched, neither the automatic switches nor the
    // remembered list.
    if (m_overlayCount == 0) return;
    m_overlayCount = 0;
    if (UserIniSettings* user = Settings()) user->autoOverlay[1].switches &= ~3;
    // Both sources are emptied, the switches above and the remembered list here, so that the next
    // ApplyAutoOverlays has neither to build on.
    Remembered() = OverlayList();
    for (int k = 0; k < kMaxOverlays; ++k) {
        m_overlayStock[k] = -1;
        std::memset(&m_overlayQuote[k], 0, sizeof m_overlayQuote[k]);
        std::memset(m_data->overlays[k], 0, sizeof m_data->overlays[k]);
    }
    RequestData();
    Paint();
}

// ----- titles and markers -----

void CZstUnit::AskMineTitles()
{
    // One ask at a time: the library answers each ask once, and this unit's answer is on its way; an answer
    // that never came (it went to another window) is given up after the cache's 45 seconds.
    const int now = SecondsOfDay();
    // The test now >= m_titleAskedAt covers midnight. An ask made at 86390 and looked at again at
    // 5 gives a difference of -86385, which would otherwise count as fresh and hold back new asks
    // for almost the whole day.
    if (m_titleAsked && now >= m_titleAskedAt && now - m_titleAskedAt < TitleCache::kFreshSeconds) return;
    m_titleAsked = false;
    // The old titles and markers are dropped before the checks below, so a chart that may not ask,
    // or has no library connection, ends up without markers instead of with another stock's.
    m_titles.clear();
    m_titleCount = 0;
    m_markers.clear();
    m_currentMarker = -1;
    if (!IsFullStyle(style) || record == nullptr || INFO_IsConnect() == 0) return;
    std::vector<uint8_t> cached;
    // A fresh cached list is used at once and no ask goes out; m_titleAsked stays false.
    if (Titles().Fresh(stock, now, &cached)) {
        m_titles = std::move(cached);
        m_titleCount = static_cast<int>(m_titles.size() / kTitleRecordBytes);
        BuildTitleMarkers();
        return;
    }
    // A chart of a past day asks for that day, otherwise GetDayDate(-1) gives the day. Both
    // entries of dates get the same value, which limits the ask to one day.
    const long day = hisDate != 0 ? hisDate : GetDayDate(-1);
    long dates[2] = {day, day};
    long values[2] = {0, 0};
    char code[8] = {};
    // Copies at most six characters into a zeroed buffer of eight, so the code is terminated even
    // if record->code fills its array without a closing zero.
    std::memcpy(code, record->code, std::min<size_t>(6, strnlen(record->code, sizeof record->code)));
    // The asking state is complete before the library is called, because OnMineTitles hands
    // m_titleAsked to TakesTitleAnswer when it judges an answer.
    m_titleAsked = true;
    m_titleAskedAt = now;
    ++m_titleAsks;
    INFO_AskMineTitle(GetStockMarket(record), code, 0, dates, values);
}

void CZstUnit::OnMineTitles(WPARAM stockId)
{
    if (record == nullptr || INFO_IsConnect() == 0) return;
    char code[8] = {};
    std::memcpy(code, record->code, std::min<size_t>(6, strnlen(record->code, sizeof record->code)));
    // Answers are matched against this chart's code and its open ask; one that does not match
    // leaves the ask and the present titles alone.
    if (!TakesTitleAnswer(m_titleAsked, static_cast<unsigned>(stockId), code)) return;
    const int n = INFO_GetMineNum();
    std::vector<uint8_t> titles;
    if (n > 0) {
        titles.resize(static_cast<size_t>(n) * kTitleRecordBytes);
        INFO_GetMineTitle(n, reinterpret_cast<ext_info_title*>(titles.data()));
    }
    // A count of zero or less goes on as an empty list, which still ends the ask and clears the
    // markers.
    TakeTitles(titles.empty() ? nullptr : titles.data(), n > 0 ? n : 0);
}

void CZstUnit::TakeTitles(const void* titles, int count)
{
    m_titleAsked = false;
    const auto* bytes = static_cast<const uint8_t*>(titles);
    // A list that IsDayTitleList turns down empties the titles and is not put into the shared
    // cache, so other charts do not pick it up.
    if (count > 0 && !IsDayTitleList(bytes)) {
        m_titles.clear();
        m_titleCount = 0;
        m_markers.clear();
        m_currentMarker = -1;
        return;
    }
    // With a null pointer both ends of the range are null and the list becomes empty; no pointer
    // arithmetic is done on it.
    m_titles.assign(bytes, bytes == nullptr ? bytes : bytes + static_cast<size_t>(count) * kTitleRecordBytes);
    m_titleCount = count > 0 ? count : 0;
    Titles().Store(stock, SecondsOfDay(), m_titles.data(), m_titleCount);
    BuildTitleMarkers();
}

void CZstUnit::BuildTitleMarkers()
{
    std::vector<TitleFacts> facts;
    for (int i = 0; i < m_titleCount; ++i) facts.push_back(ReadTitleFacts(m_titles.data() + i * kTitleRecordBytes));
    m_markers = BuildMarkers(facts.data(), static_cast<int>(facts.size()), sessions);
    // The markers have just been rebuilt, so an index into the former list would point at a
    // different marker or past the end.
    m_currentMarker = -1;
    if (m_keyboardOpen) ShowInfoMine(0);
    Paint();
    const UserIniSettings* user = Settings();
    // The title -1 stands for no particular title; the pages follow the chart without one being
    // picked.
    if (user != nullptr && user->actTogether) ShowInfo(false, false, -1);
}

void CZstUnit::ShowInfo(bool mine, bool diary, int title)
{
    if (host == nullptr || record == nullptr) return;
    OptionalRef<IUnitShell> shell = host->Shell();
    // The tabs are raised before isExtended is tested, so an extended stock still brings them up
    // but leaves the pages unfilled.
    if (!shell || !RaiseInfoTabs(*shell, mine, diary) || isExtended) return;
    char code[8] = {};
    std::memcpy(code, record->code, std::min<size_t>(6, strnlen(record->code, sizeof record->code)));
    const InfoPagesStock pages{GetStockMarket(record), code};
    auto* titles = reinterpret_cast<ext_info_title*>(m_titles.empty() ? nullptr : m_titles.data());
    FillMinePage(*shell, pages, false, m_titleCount, titles, title);
    FillClassifiedPage(*shell, pages, -1);
}

void CZstUnit::OnReqFlzl(WPARAM show)
{
    if (host == nullptr || record == nullptr) return;
    OptionalRef<IUnitShell> shell = host->Shell();
    // RaiseInfoTab runs for extended stocks as well; only the filling of the page is skipped for
    // them.
    if (!shell || !RaiseInfoTab(*shell, kClassifiedAssistTab, show == 1) || isExtended) return;
    char code[8] = {};
    std::memcpy(code, record->code, std::min<size_t>(6, strnlen(record->code, sizeof record->code)));
    FillClassifiedPage(*shell, {GetStockMarket(record), code}, 0);
}

void CZstUnit::OnReReadDiary(WPARAM show)
{
    if (host == nullptr || record == nullptr) return;
    // Allocated on the first read and reused after that; each read writes over the earlier
    // records, and m_diaryCount tells how many of them count.
    if (m_diary.empty()) m_diary.assign(static_cast<size_t>(kDiaryCapacity) * kDiaryRecordBytes, 0);
    char code[8] = {};
    std::memcpy(code, record->code, std::min<size_t>(6, strnlen(record->code, sizeof record->code)));
    auto* diary = reinterpret_cast<ext_ggbw_title*>(m_diary.data());
    // Clamping keeps a negative result or one above 350 from being taken as a number of records in
    // the buffer.
    m_diaryCount =
        std::clamp(INFO_GetGGBWTitle(GetStockMarket(record), code, diary, kDiaryCapacity), 0, kDiaryCapacity);
    OptionalRef<IUnitShell> shell = host->Shell();
    if (!shell || !RaiseInfoTab(*shell, kDiaryAssistTab, show == 1) || isExtended) return;
    FillDiaryPage(*shell, {GetStockMarket(record), code}, m_diaryCount, diary, 0xFFFF);
}

int CZstUnit::MarkerAt(int x, int y) const
{
    if (m_markers.empty()) return -1;
    const Plot plot = MakePlot();
    const int top = plot.layout.top + 2;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        const int mx = plot.MinuteToX(m_markers[i].minute, -1);
        // The right and lower edges do not belong to the icon: with mx = 100 the columns 100 to
        // 113 hit. Where icons overlap, the one with the lowest index wins.
        if (x >= mx && x < mx + kMarkerIconWidth && y >= top && y < top + kMarkerIconHeight) return static_cast<int>(i);
    }
    return -1;
}

void CZstUnit::DrawMarkers(CDC& dc, const Plot& plot)
{
    if (m_markers.empty() || !IsFullStyle(style)) return;
    const Layout& l = plot.layout;
    for (const Marker& m : m_markers) {
        // Markers outside the axis are left out, since MinuteToX has no place for them there; a
        // half-day axis shows those of its first segment only.
        if (m.minute < plot.axis.firstOpen() || m.minute > plot.axis.lastClose()) continue;
        if (plot.axis.halfDay && (m.minute < plot.axis.segments[0].open || m.minute > plot.axis.segments[0].close))
            continue;
        int x = plot.MinuteToX(m.minute, -1);
        // An icon that would run over the right edge is moved left: with the edge at 600, x = 590
        // becomes 582 and the icon ends at 596.
        if (x + kMarkerIconWidth > l.right) x -= 8;
        const int top = l.top + 2;
        // MarkerIcon must stay within 0 to 7, the size of the colour table.
        const COLORREF colour = kMarkerColours[MarkerIcon(m)];
        dc.FillSolidRect(x, top, kMarkerIconWidth, kMarkerIconHeight - 4, colour);
        // The pin below the flag.
        dc.FillSolidRect(x + kMarkerIconWidth / 2 - 1, top + kMarkerIconHeight - 4, 2, 4, colour);
        char text[8];
        // Capped at 9 so that one digit fits the flag; a marker with a single title shows an "i"
        // instead.
        std::snprintf(text, sizeof text, "%d", std::min(m.count, 9));
        dc.SetTextColor(RGB(0, 0, 0));
        RECT r = {x, top, x + kMarkerIconWidth, top + kMarkerIconHeight - 4};
        ::DrawTextA(dc.m_hDC, m.count > 1 ? text : "i", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

std::string CZstUnit::MarkerTipText(int marker) const
{
    if (marker < 0 || marker >= static_cast<int>(m_markers.size())) return std::string();
    const Marker& m = m_markers[marker];
    std::string text = "实时信息地雷(双击标记或按16进入查看)\n";
    int shown = 0;
    // The loop may run once more after eight titles are written: the next match is what proves
    // there are more and brings the dots. Exactly eight titles end without dots.
    for (int i = m.firstTitle; i < m_titleCount && shown <= kMaxTipTitles; ++i) {
        const uint8_t* record = m_titles.data() + static_cast<size_t>(i) * kTitleRecordBytes;
        const TitleFacts f = ReadTitleFacts(record);
        // The time is read as HHMMSS: 93015 gives 9 * 60 + 30 = 570. It is clamped into the
        // sessions before the comparison, so a title from before the opening is listed under the
        // marker at the opening minute.
        if (ClampIntoSessions(f.time / 10000 * 60 + f.time / 100 % 100, sessions) != m.minute) continue;
        if (shown == kMaxTipTitles) {
            text += "........\n";
            break;
        }
        text += TitleText(record) + "\n";
        ++shown;
    }
    return text;
}

void CZstUnit::ShowMarkerTip()
{
    if (m_currentMarker < 0 || m_currentMarker >= static_cast<int>(m_markers.size()) || host == nullptr) return;
    const Plot plot = MakePlot();
    const Layout& l = plot.layout;
    // Puts the cross 3 pixels into the icon, but at least 5 pixels short of the plot's right edge.
    const int x = std::min(plot.MinuteToX(m_markers[m_currentMarker].minute, -1) + 3, l.right - 5);
    HWND wnd = host->HostWindow();
    if (wnd == nullptr) return;
    if (!m_cursorOn) {
        m_cursorOn = true;
        m_cursorVisible = true;
    }
    DrawCursor(nullptr, x, l.middle, true);
    // The text is kept in a member because the tool structure below points into it.
    m_tipText = MarkerTipText(m_currentMarker);
    if (m_tip == nullptr) {
        // The tip window is created on first use and kept. With the tracking flag it appears and
        // moves on command, not by hovering, and the maximum width makes the tooltip control
        // honour the line breaks in the text.
        m_tip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, wnd, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
        if (m_tip == nullptr) return;
        TOOLINFOA tool = {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        tool.hwnd = wnd;
        tool.uId = kMarkerTipTool;
        tool.lpszText = const_cast<char*>("");
        ::SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        ::SendMessageA(m_tip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    // The window and the id together name the tool; they must be the pair it was added with.
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = wnd;
    tool.uId = kMarkerTipTool;
    tool.lpszText = const_cast<char*>(m_tipText.c_str());
    ::SendMessageA(m_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    // The plot's coordinates start at the unit's corner, so area is added before the change to
    // screen coordinates. With area.left = 200 and x = 50 the tip starts at client column 262. It
    // is placed before it is activated, so it does not show up at its former point.
    POINT at = {area.left + x + 12, area.top + l.top + kMarkerIconHeight + 6};
    ::ClientToScreen(wnd, &at);
    ::SendMessageA(m_tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageA(m_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void CZstUnit::HideMarkerTip()
{
    // Nothing to hide until ShowMarkerTip has created the window; hiding only deactivates the
    // tool, so the window is ready for the next marker.
    if (m_tip == nullptr || host == nullptr) return;
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = host->HostWindow();
    tool.uId = kMarkerTipTool;
    ::SendMessageA(m_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace units
