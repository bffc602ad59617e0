// The strip of buttons the frame paints into its menu bar (vital buttons, advert buttons, the short
// title and the active window's title, the three caption buttons), minimising to the tray, and the
// boss key that hides the client with one key.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/frame/main_frame.h"

#include <shellapi.h>

#include "app/zexw_app.h"
#include "core/logic/app_state.h"
#include "base/text_helpers.h"
#include "info/web_popup_dlg.h"
#include "net/connect_cfg.h"
#include "res/frame_strip_res.h"

namespace {

constexpr UINT kAboutCommand = 57664;
constexpr UINT kExitCommand = 57665;
constexpr int kMaxBossHidden = 1000;

// The strip's bitmaps: minimise, restore (maximised) or maximise, close; normal and pressed.
UINT CaptionBitmap(int button, bool zoomed, bool pressed)
{
    switch (button) {
    case 0: return pressed ? IDB_STRIP_MIN_DOWN : IDB_STRIP_MIN;
    case 1:
        if (zoomed) return pressed ? IDB_STRIP_RESTORE_DOWN : IDB_STRIP_RESTORE;
        return pressed ? IDB_STRIP_MAX_DOWN : IDB_STRIP_MAX;
    default: return pressed ? IDB_STRIP_CLOSE_DOWN : IDB_STRIP_CLOSE;
    }
}

void DrawBitmapAt(HDC dc, UINT id, int x, int y)
{
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (!bitmap) return;
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(dc, x, y, 16, 16, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}

RECT ToRect(const FrameBox& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The active child window's title after its first "-", trimmed on the right.
std::string ActiveTitle(CMDIFrameWnd* frame)
{
    CMDIChildWnd* child = frame->MDIGetActive();
    if (!child) return "";
    char title[256] = "";
    ::GetWindowTextA(child->m_hWnd, title, sizeof title);
    std::string text = title;
    const size_t dash = text.find('-');
    if (dash != std::string::npos) text = text.substr(dash + 1);
    return TrimmedRight(text, kBlanksAndTabs);
}

struct BossHideSearch {
    HWND frame;
    std::vector<HWND>* hidden;
};

BOOL CALLBACK HideFrameWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<BossHideSearch*>(param);
    if (window == search->frame || !::IsWindowVisible(window) ||
        static_cast<int>(search->hidden->size()) >= kMaxBossHidden)
        return TRUE;
    for (HWND up = ::GetParent(window); up; up = ::GetParent(up))
        if (up == search->frame) {
            ::ShowWindow(window, SW_HIDE);
            search->hidden->push_back(window);
            break;
        }
    return TRUE;
}

}  // namespace

bool CMainFrame::Min2Tray() const { return TheApp().State().user.min2Tray; }

std::string CMainFrame::CaptionText() const
{
    std::string text = TheApp().State().captionText;
    if (ConnectCfg.showVersoin) text += " V" + TheApp().State().clientVersion;
    return text;
}

// ----- the strip -----

void CMainFrame::OnNcPaint()
{
    if (m_holdNcPaints && m_inPaint == 0) {
        m_ncPaintHeld = true;
        return;
    }
    DefaultWithWholeCaption();
    if (TheApp().State().user.simpleMode) return;
    PaintMenuStrip();
}

void CMainFrame::OnPaint()
{
    ++m_inPaint;
    Default();
    --m_inPaint;
}

void CMainFrame::HoldNcPaints()
{
    if (m_holdNcPaints || !m_hWnd) return;
    m_holdNcPaints = true;
    ::GetWindowRect(m_hWnd, &m_heldWindowRect);
}

void CMainFrame::ReleaseNcPaints()
{
    m_holdNcPaints = false;
    if (!m_ncPaintHeld || !m_hWnd) return;
    m_ncPaintHeld = false;
    // In place, only the caption and the menu row can have changed; a frame that moved or was resized is
    // painted whole.
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    if (!::EqualRect(&window, &m_heldWindowRect)) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
        return;
    }
    InvalidateCaptionRows();
}

// The system's MDI code restores and maximises children with the frame's menu row and title changed on the way
// (the child's buttons in the menu bar, "title - [child]"), each title change a paint of the frame's whole edge
// straight from DefWindowProc, which WM_NCPAINT never sees. It paints only a window whose style has the whole of
// WS_CAPTION: meanwhile the frame lacks WS_DLGFRAME, except while it is moved or sized (the non-client size and
// the window system's view of the frame take the whole style) or activated, and its edge is painted once after.
LRESULT CMainFrame::OnChildRetitlesFrame(WPARAM begins, LPARAM)
{
    if (begins) {
        if (m_retitles++ == 0) {
            m_retitlesHeldNcPaints = !m_holdNcPaints;
            m_edgeBeforeRetitles = EdgeShown();
            HoldNcPaints();
            StripCaptionStyle(true);
        }
        return 1;
    }
    if (m_retitles == 0 || --m_retitles > 0) return 1;
    StripCaptionStyle(false);
    m_captionBackForMove = false;
    // A paint kept back is owed when the title or the menu row changed (a child maximised again at a new size
    // changes neither, and the system paints nothing then).
    if (EdgeShown() != m_edgeBeforeRetitles) m_ncPaintHeld = true;
    if (m_retitlesHeldNcPaints) ReleaseNcPaints();
    return 1;
}

CMainFrame::EdgeContent CMainFrame::EdgeShown() const
{
    EdgeContent edge;
    char title[512] = "";
    ::GetWindowTextA(m_hWnd, title, sizeof title);
    edge.title = title;
    edge.menu = ::GetMenu(m_hWnd);
    edge.menuItems = edge.menu ? ::GetMenuItemCount(edge.menu) : 0;
    return edge;
}

void CMainFrame::StripCaptionStyle(bool strip)
{
    if (!m_hWnd) return;
    const LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    if (strip) {
        if (m_strippedCaption || (style & WS_CAPTION) != WS_CAPTION) return;
        m_strippedCaption = WS_DLGFRAME;
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style & ~m_strippedCaption);
    } else if (m_strippedCaption) {
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style | m_strippedCaption);
        m_strippedCaption = 0;
    }
}

LRESULT CMainFrame::OnWindowPosChangingMsg(WPARAM, LPARAM)
{
    if (m_strippedCaption) {
        StripCaptionStyle(false);
        m_captionBackForMove = true;
    }
    return Default();
}

LRESULT CMainFrame::OnWindowPosChangedMsg(WPARAM, LPARAM lParam)
{
    const LRESULT result = Default();
    if (m_captionBackForMove && m_retitles > 0) StripCaptionStyle(true);
    m_captionBackForMove = false;
    // The tool windows and dialogs the frame owns stay in front of it when a click brings it up.
    KeepOwnedWindowsAbove(reinterpret_cast<const WINDOWPOS*>(lParam));
    return result;
}

// A move that does not announce itself (SWP_NOSENDCHANGING) still sizes the edge with the whole caption.
LRESULT CMainFrame::OnNcCalcSizeMsg(WPARAM, LPARAM) { return DefaultWithWholeCaption(); }

LRESULT CMainFrame::DefaultWithWholeCaption()
{
    const LONG_PTR stripped = m_strippedCaption;
    if (stripped) StripCaptionStyle(false);
    const LRESULT result = Default();
    if (stripped) StripCaptionStyle(true);
    return result;
}

void CMainFrame::InvalidateCaptionRows()
{
    RECT window, client;
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &client);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&window), 2);
    const RECT rows = {window.left, window.top, window.right, client.top};
    ::RedrawWindow(m_hWnd, &rows, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

namespace {

// The caption row alone, above the menu bar: a new title changes the caption, and the strip, which shows it
// too, is painted again with every paint of the frame's edges, so the menu bar's items need not be drawn.
// False when the frame has no menu bar to measure by.
bool InvalidateCaptionOnly(HWND frame)
{
    HMENU menu = ::GetMenu(frame);
    RECT window, item;
    if (!menu || !::GetWindowRect(frame, &window) || !::GetMenuItemRect(frame, menu, 0, &item) ||
        item.top <= window.top)
        return false;
    RECT row = {window.left, window.top, window.right, item.top};
    ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&row), 2);
    ::RedrawWindow(frame, &row, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
    return true;
}

}  // namespace

LRESULT CMainFrame::OnNcActivateMsg(WPARAM active, LPARAM lParam)
{
    // On a change of activation the system paints the frame's whole edge again, the menu bar's items with it
    // (each an owner-drawn item), while only the caption shows the change: the state is taken without a paint
    // and the caption row alone is painted again. The active child's caption follows as before.
    if (lParam == -1) return DefaultWithWholeCaption();
    if (m_hWndMDIClient) ::SendMessageA(m_hWndMDIClient, WM_NCACTIVATE, active, lParam);
    const LONG_PTR stripped = m_strippedCaption;
    if (stripped) StripCaptionStyle(false);
    ::DefWindowProcA(m_hWnd, WM_NCACTIVATE, active, -1);
    if (stripped) StripCaptionStyle(true);
    if (!InvalidateCaptionOnly(m_hWnd)) InvalidateCaptionRows();
    return TRUE;
}

LRESULT CMainFrame::OnChildTitle(WPARAM, LPARAM title)
{
    if (!title) return 0;
    char current[512] = "";
    ::GetWindowTextA(m_hWnd, current, sizeof current);
    std::string text = current;
    const size_t child = text.find(" - [");
    if (child != std::string::npos) text.erase(child);
    text += std::string(" - [") + reinterpret_cast<const char*>(title) + "]";
    if (text == current) return 1;
    // The system paints the whole frame at once when a window with a caption gets a text; without the
    // caption's style bit for that moment it only takes the text, and the caption and the menu row (where
    // the strip shows the title too) are painted with the next paint of the frame.
    const LONG_PTR style = ::GetWindowLongPtrA(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_DLGFRAME));
    ::DefWindowProcA(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, style);
    if (!InvalidateCaptionOnly(m_hWnd)) InvalidateCaptionRows();
    return 1;
}

void CMainFrame::PaintMenuStrip()
{
    HMENU menu = ::GetMenu(m_hWnd);
    const int items = menu ? ::GetMenuItemCount(menu) : 0;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    RECT last = {};
    if (items <= 0 || !::GetMenuItemRect(m_hWnd, menu, static_cast<UINT>(items - 1), &last)) {
        m_strip = StripLayout{};
        return;
    }
    RECT first = last;
    ::GetMenuItemRect(m_hWnd, menu, 0, &first);
    HDC dc = ::GetWindowDC(m_hWnd);
    if (!dc) return;
    HFONT font = ::CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    const AdvertTables& adverts = TheApp().State().adverts;
    StripInput in;
    in.windowWidth = window.right - window.left;
    in.lastItemRight = last.right - window.left;
    in.lastItemTop = last.top - window.top;
    in.menuTop = first.top - window.top;
    in.vitalCount = static_cast<int>(ConnectCfg.vitalButtons.size());
    for (int i = 0; i < adverts.buttonCount && i < kMaxAdvertButtons; ++i) {
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, adverts.buttons[i].text, static_cast<int>(std::strlen(adverts.buttons[i].text)),
                                &size);
        in.advertWidths.push_back(size.cx + 4);
    }
    const std::string shortTitle = ConnectCfg.preName;
    const std::string childTitle = "[" + ActiveTitle(this) + "]";
    SIZE shortSize = {}, childSize = {};
    ::GetTextExtentPoint32A(dc, shortTitle.c_str(), static_cast<int>(shortTitle.size()), &shortSize);
    ::GetTextExtentPoint32A(dc, childTitle.c_str(), static_cast<int>(childTitle.size()), &childSize);
    in.titleWidth = shortSize.cx + childSize.cx;
    m_strip = LayoutMenuStrip(in);
    if (!m_strip.shown) {
        ::SelectObject(dc, oldFont);
        ::DeleteObject(font);
        ::ReleaseDC(m_hWnd, dc);
        return;
    }
    // Off-screen first, then one copy: the strip and the caption buttons together.
    // Within the menu bar's row: below a caption the client area starts right under it.
    const int top = m_strip.top;
    const int bottom = top > 0 ? std::min(top + 23, static_cast<int>(last.bottom - window.top)) : top + 23;
    const RECT area = {m_strip.strip.left, top, in.windowWidth - 4, bottom};
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP canvas = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldCanvas = ::SelectObject(memory, canvas);
    HGDIOBJ oldMemFont = ::SelectObject(memory, font);
    ::SetWindowOrgEx(memory, area.left, area.top, nullptr);
    RECT fill = area;
    ::FillRect(memory, &fill, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SetBkMode(memory, TRANSPARENT);
    for (size_t i = 0; i < m_strip.vital.size(); ++i) {
        RECT r = ToRect(m_strip.vital[i]);
        const bool pressed = m_pressed.kind == STRIP_VITAL && m_pressed.index == static_cast<int>(i);
        ::DrawEdge(memory, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        ::SetTextColor(memory, ::GetSysColor(COLOR_BTNTEXT));
        const std::string& caption = ConnectCfg.vitalButtons[i].caption;
        ::DrawTextA(memory, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    for (size_t i = 0; i < m_strip.adverts.size(); ++i) {
        RECT r = ToRect(m_strip.adverts[i]);
        if (m_pressed.kind == STRIP_ADVERT && m_pressed.index == static_cast<int>(i))
            ::DrawEdge(memory, &r, EDGE_SUNKEN, BF_RECT);
        ::SetTextColor(memory, adverts.buttons[i].color);
        ::DrawTextA(memory, adverts.buttons[i].text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (m_strip.titleFits) {
        ::SetTextColor(memory, RGB(255, 0, 0));
        ::TextOutA(memory, m_strip.title.left, m_strip.title.top, shortTitle.c_str(),
                   static_cast<int>(shortTitle.size()));
        ::SetTextColor(memory, RGB(0, 0, 255));
        ::TextOutA(memory, m_strip.title.left + shortSize.cx, m_strip.title.top, childTitle.c_str(),
                   static_cast<int>(childTitle.size()));
    }
    for (int i = 0; i < 3; ++i) {
        const bool pressed = m_pressed.kind == STRIP_CAPTION && m_pressed.index == i;
        DrawBitmapAt(memory, CaptionBitmap(i, IsZoomed() != FALSE, pressed), m_strip.caption[i].left,
                     m_strip.caption[i].top);
    }
    ::SetWindowOrgEx(memory, 0, 0, nullptr);
    ::BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldMemFont);
    ::SelectObject(memory, oldCanvas);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::ReleaseDC(m_hWnd, dc);
}

void CMainFrame::RedrawStripItem(const StripHit& item, bool pressed)
{
    m_pressed = pressed ? item : StripHit{};
    PaintMenuStrip();
}

LRESULT CMainFrame::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CNewMDIFrameWnd::OnNcHitTest(point);
    if (hit != HTMENU || !m_strip.shown) return hit;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const int x = point.x - window.left, y = point.y - window.top;
    const FrameBox& drag = m_strip.drag;
    if (x >= drag.left && x < drag.right && y >= drag.top && y < drag.bottom) return HTCAPTION;
    return hit;
}

namespace {

CPoint WindowPoint(HWND window, CPoint screen)
{
    RECT r;
    ::GetWindowRect(window, &r);
    return CPoint(screen.x - r.left, screen.y - r.top);
}

}  // namespace

void CMainFrame::OnNcLButtonDown(UINT, CPoint point)
{
    m_pressed = StripHit{};
    if (!m_strip.shown || TheApp().State().user.simpleMode) return;
    const CPoint at = WindowPoint(m_hWnd, point);
    const StripHit hit = HitMenuStrip(m_strip, at.x, at.y);
    if (hit.kind != STRIP_NONE) RedrawStripItem(hit, true);
}

void CMainFrame::OnNcMouseMove(UINT, CPoint point)
{
    if (m_pressed.kind == STRIP_NONE) return;
    const CPoint at = WindowPoint(m_hWnd, point);
    const StripHit hit = HitMenuStrip(m_strip, at.x, at.y);
    if (hit.kind != m_pressed.kind || hit.index != m_pressed.index) RedrawStripItem(m_pressed, false);
}

void CMainFrame::OnNcLButtonUp(UINT, CPoint point)
{
    if (m_pressed.kind == STRIP_NONE) return;
    const StripHit pressed = m_pressed;
    RedrawStripItem(pressed, false);
    const CPoint at = WindowPoint(m_hWnd, point);
    const StripHit hit = HitMenuStrip(m_strip, at.x, at.y);
    if (hit.kind == pressed.kind && hit.index == pressed.index) RunStripItem(hit);
}

void CMainFrame::RunStripItem(const StripHit& item)
{
    if (item.kind == STRIP_CAPTION) {
        if (item.index == 0)
            OnMinimize();
        else if (item.index == 1)
            OnRestore();
        else
            PostMessage(WM_CLOSE, 0, 0);
        return;
    }
    if (item.kind == STRIP_ADVERT) {
        const AdvertTables& adverts = TheApp().State().adverts;
        if (item.index < 0 || item.index >= adverts.buttonCount) return;
        const std::string address = adverts.buttons[item.index].address;
        if (address.find("http://") != std::string::npos) {
            OpenLink(address.c_str());
            return;
        }
        // A local page shows in the advert's own window.
        info::CWebPopupDlg popup;
        popup.SetPage({adverts.buttons[item.index].text, address, adverts.buttons[item.index].width,
                       adverts.buttons[item.index].height});
        popup.DoModal();
        return;
    }
    if (item.kind != STRIP_VITAL || item.index < 0 || item.index >= static_cast<int>(ConnectCfg.vitalButtons.size()))
        return;
    const VitalButton& button = ConnectCfg.vitalButtons[static_cast<size_t>(item.index)];
    if (button.type == 6) {
        ShowAssistPage(3);
        return;
    }
    if (const int command = VitalButtonCommand(button.type)) {
        PostMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
        return;
    }
    std::string program;
    switch (ClassifyVitalFile(button.execFile, LiveState().homeFolder, &program)) {
    case VITAL_OPEN_URL: OpenLink(button.execFile.c_str()); break;
    case VITAL_RUN_PROGRAM: {
        // The program alone, as its own application name: no arguments from the configuration.
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        PROCESS_INFORMATION process = {};
        if (::CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, LiveState().homeFolder,
                             &start, &process)) {
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
        break;
    }
    case VITAL_REFUSED: break;
    }
}

void CMainFrame::OnNcRButtonUp(UINT, CPoint point)
{
    if (TheApp().State().user.simpleMode) return;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    if (point.y - window.top < 20) ShowSystemPopup(point);
}

void CMainFrame::ShowSystemPopup(CPoint screen)
{
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuA(popup, MF_STRING, kMinimizeCommand, "最小化");
    ::AppendMenuA(popup, MF_STRING, kRestoreCommand, "还原/最大化");
    ::AppendMenuA(popup, MF_STRING, kExitCommand, "退出");
    ::AppendMenuA(popup, MF_STRING, kAboutCommand, "关于本系统..");
    ::TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(popup);
}

// ----- minimise, restore, tray -----

void CMainFrame::OnMinimize()
{
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    ::GetWindowPlacement(m_hWnd, &placement);
    placement.showCmd = SW_SHOWMINIMIZED;
    ::SetWindowPlacement(m_hWnd, &placement);
    if (Min2Tray()) {
        ShowWindow(SW_HIDE);
        SetTrayIcon(NIM_ADD, m_trayIcon);
    }
}

void CMainFrame::OnRestore()
{
    ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
    if (Min2Tray()) {
        ::SetForegroundWindow(m_hWnd);
        SetTrayIcon(NIM_DELETE, m_trayIcon);
    }
}

void CMainFrame::SetTrayIcon(DWORD message, HICON icon)
{
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof data;
    data.hWnd = m_hWnd;
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = UM_TRAY_NOTIFY;
    data.hIcon = icon;
    std::snprintf(data.szTip, sizeof data.szTip, "%s", TheApp().State().captionText.c_str());
    if (::Shell_NotifyIconA(message, &data)) m_trayShown = message == NIM_ADD;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM mouse)
{
    if (mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONDBLCLK) {
        SendMessage(WM_COMMAND, kRestoreCommand, 0);
    } else if (mouse == WM_RBUTTONDOWN) {
        ::SetForegroundWindow(m_hWnd);
        POINT cursor;
        ::GetCursorPos(&cursor);
        ShowSystemPopup(CPoint(cursor.x, cursor.y));
    }
    return 0;
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam)
{
    if ((id & 0xFFF0) == SC_MINIMIZE) {
        OnMinimize();
        return;
    }
    (void)lParam;
    Default();
}

// ----- boss key -----

void CMainFrame::RegisterBossKey()
{
    const UserIniSettings& user = TheApp().State().user;
    if (!user.bossKey) return;
    const int key = user.hotVirtKey > 0 ? user.hotVirtKey : 88;
    m_bossRegistered =
        ::RegisterHotKey(m_hWnd, kBossHotKeyId, HotKeyModifiers(user.hotComboKey), static_cast<UINT>(key)) != FALSE;
}

LRESULT CMainFrame::OnHotKey(WPARAM id, LPARAM)
{
    if (id != kBossHotKeyId || !m_bossGate.Accept(static_cast<int64_t>(std::time(nullptr)), m_bossQuestionOpen))
        return 0;
    ToggleBossKey();
    return 0;
}

void CMainFrame::ToggleBossKey()
{
    if (m_bossVisible) {
        if (!TheApp().State().user.hotKeyInfo) {
            char question[512];
            std::snprintf(question, sizeof question, "此操作将隐藏 [%s]  \n再按同样的键恢复\n\n确认隐藏吗?",
                          ConnectCfg.preName.c_str());
            m_bossQuestionOpen = true;
            const int answer = ShowMessage(m_hWnd, question, nullptr, MB_OKCANCEL | MB_ICONQUESTION);
            m_bossQuestionOpen = false;
            if (answer != IDOK) return;
        }
        ShowWindow(SW_HIDE);
        m_bossHidden.clear();
        BossHideSearch search{m_hWnd, &m_bossHidden};
        ::EnumWindows(HideFrameWindow, reinterpret_cast<LPARAM>(&search));
    } else {
        ShowWindow(SW_SHOW);
        for (HWND window : m_bossHidden)
            if (::IsWindow(window)) ::ShowWindow(window, SW_SHOW);
        m_bossHidden.clear();
        ::SetForegroundWindow(m_hWnd);
    }
    m_bossVisible = !m_bossVisible;
}
