/*
 * Runs a news panel with a 69-pixel strip of five category labels on the left and a list box with
 * its own scroll bar on the right. The list and the bar are child windows of the host window,
 * placed by LayOut on WM_SIZE; the strip and the top border have no window and are drawn by Paint.
 * A click on the strip changes m_category and repaints, and a scroll notice moves the list's
 * selection. The category outlives the unit in g_lastNewsCategory, which the constructor reads and
 * the destructor writes.
 */
#include "units/panels/news_unit.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "framework/gdi.h"
#include "settings/user_settings.h"
#include "ui/draw_tools.h"
#include "ui/scroll_bar.h"
#include "units/panels/panel_unit.h"
#include "units/unit_host.h"
#include "units/unit_messages.h"

namespace units::panels {

namespace {

// Written only when a unit is destroyed, so with several open the last one destroyed decides what
// the next one starts with. Until then it is 2, the third label.
int g_lastNewsCategory = 2;

const char* const kNewsLabels[5] = {"最近新闻", "个股新闻", "历史资讯", "大盘资讯", "其它信息"};

// The strip's labels need the unit this high.
constexpr int kNewsLabelsHeight = 116;

}  // namespace

const char* NewsCategoryLabel(int category) { return category >= 0 && category < 5 ? kNewsLabels[category] : ""; }

int CNewsUnit::LastCategory() { return g_lastNewsCategory; }

CNewsUnit::CNewsUnit(const UNITINIT* init) : CUnitBase(init), m_category(g_lastNewsCategory)
{
    // The list font: the application's second font setting.
    const UserFontSlot& f = host->User().fonts[1];
    // GetVersion leaves the high bit clear on the NT family of Windows.
    const bool ntFamily = (::GetVersion() & 0x80000000u) == 0;
    LOGFONTA lf = {};
    lf.lfHeight = f.size;
    lf.lfWeight = f.weight;
    lf.lfQuality = ntFamily ? ANTIALIASED_QUALITY : DEFAULT_QUALITY;
    lf.lfCharSet = ntFamily && lstrcmpiA(f.name, "System") == 0 ? ANSI_CHARSET : DEFAULT_CHARSET;
    // Cuts a long font name to the size of lfFaceName and still terminates it.
    lstrcpynA(lf.lfFaceName, f.name, sizeof lf.lfFaceName);
    m_font = ::CreateFontIndirectA(&lf);

    CWnd* parent = CWnd::FromHandle(host->HostWindow());
    const CRect none(0, 0, 0, 0);
    m_scroll = std::make_unique<CSkinScrollBar>();
    // Created with an empty rectangle; LayOut supplies the real one. If creation fails the object
    // remains with a null m_hWnd, which is why the other methods test the handle as well as the
    // pointer.
    if (m_scroll->Create(WC_HEADERA, "", WS_CHILD | WS_VISIBLE, none, parent, kScrollBarId)) {
        m_scroll->SetOwner(CSkinScrollBar::kVertical, host->HostWindow(), kScrollNotice, index);
        m_scroll->SetRange(0, 0, FALSE);
        m_scroll->SetPos(0, FALSE);
    }
    m_list = std::make_unique<CIconListBox>();
    if (m_list->Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                       none, parent, kListBoxId)) {
        m_list->m_unit = &m_target;
        m_list->AddForwardedMessage(WM_LBUTTONDBLCLK);
        m_list->ResetContent();
        m_list->AddString("");
    }
    // Comes last because it needs the font and both windows.
    ApplyLook();
}

// The windows go before their wrapper objects, and the font after the list box that draws with it:
// WM_SETFONT does not pass ownership, so the unit must delete the font itself.
CNewsUnit::~CNewsUnit()
{
    if (m_scroll && m_scroll->m_hWnd) m_scroll->DestroyWindow();
    if (m_list && m_list->m_hWnd) m_list->DestroyWindow();
    m_scroll.reset();
    m_list.reset();
    g_lastNewsCategory = m_category;
    if (m_font != nullptr) ::DeleteObject(m_font);
}

HWND CNewsUnit::ListWindow() const { return m_list ? m_list->m_hWnd : nullptr; }
HWND CNewsUnit::ScrollWindow() const { return m_scroll ? m_scroll->m_hWnd : nullptr; }

void CNewsUnit::ApplyLook()
{
    const CDrawTools& t = g_DrawTools;
    const COLORREF back = t.SchemeColor(0);
    if (m_scroll && m_scroll->m_hWnd) m_scroll->SetColors(t.SchemeColor(1), 1, back, t.SchemeColor(1));
    if (!m_list || !m_list->m_hWnd) return;
    m_list->SetTextColor(t.SchemeColor(kRoleText));
    m_list->SetBkColor(back);
    m_list->SetSelBkColor(t.SchemeColor(10));
    m_list->SetMarkTextColor(t.SchemeColor(kRoleLevel));
    if (m_font != nullptr) {
        m_list->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        LOGFONTA lf = {};
        ::GetObjectA(m_font, sizeof lf, &lf);
        // A font change does not resize the rows of an owner-drawn list, so the height is set
        // here. lfHeight may be negative, hence the absolute value: -14 gives rows of 18 pixels.
        m_list->SetItemHeight(std::abs(static_cast<int>(lf.lfHeight)) + 4);
    }
}

void CNewsUnit::LayOut()
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    // The 81 pixels are the strip's 69 plus the bar's 12: a width of 300 leaves the list 219, from
    // 69 to 288. It starts one pixel down so that the top border stays visible.
    if (m_list && m_list->m_hWnd)
        ::MoveWindow(m_list->m_hWnd, area.left + 69, area.top + 1, std::max(width - 81, 0), std::max(height - 1, 0),
                     TRUE);
    if (m_scroll && m_scroll->m_hWnd) {
        ::MoveWindow(m_scroll->m_hWnd, area.right - 12, area.top, 12, height, TRUE);
        m_scroll->SetPos(m_scroll->GetPos(), TRUE);
    }
}

void CNewsUnit::Repaint(bool askFirst)
{
    // With askFirst set, nothing is painted by this call.
    if (!askFirst) Paint();
}

int CNewsUnit::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // LayOut reads area, so the base class handles the new size first.
        CUnitBase::ProcessMsg(message, wParam, lParam);
        LayOut();
        return 1;
    case WM_PAINT: Paint(); return 1;
    case WM_TIMER: return 1;
    case WM_LBUTTONDOWN: {
        // The casts to short keep negative coordinates negative; subtracting the area's origin
        // turns host window coordinates into strip coordinates.
        const int slot = NewsStripSlot(static_cast<short>(LOWORD(lParam)) - area.left,
                                       static_cast<short>(HIWORD(lParam)) - area.top);
        if (slot >= 0 && slot != m_category) {
            m_category = slot;
            Paint();
        }
        return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
    case kScrollNotice:
        if (m_scroll && m_scroll->m_hWnd) m_scroll->SetPos(static_cast<int>(wParam), TRUE);
        // The scroll position doubles as the index of the selected row.
        if (m_list && m_list->m_hWnd) m_list->SetCurSel(static_cast<int>(wParam));
        return 1;
    default: return CUnitBase::ProcessMsg(message, wParam, lParam);
    }
}

void CNewsUnit::Paint()
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    // Also keeps the bitmaps below from being created with a zero width or height.
    if (host == nullptr || width <= 0 || height <= 0) return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr) return;
    CDrawTools& t = g_DrawTools;
    HDC stripDc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, since a bitmap compatible with a fresh memory DC would be
    // monochrome. Strip and border are composed off screen and copied at the end, which avoids
    // flicker.
    HBITMAP strip = ::CreateCompatibleBitmap(screen, 69, height);
    HGDIOBJ oldStrip = ::SelectObject(stripDc, strip);
    HDC lineDc = ::CreateCompatibleDC(screen);
    HBITMAP line = ::CreateCompatibleBitmap(screen, width, 1);
    HGDIOBJ oldLine = ::SelectObject(lineDc, line);
    CDC s, l;
    s.Attach(stripDc);
    l.Attach(lineDc);
    t.FillBarRect(&s, RECT{0, 0, 69, height}, 6);
    t.FillBarRect(&l, RECT{0, 0, width, 1}, 6);
    ::SetBkMode(stripDc, TRANSPARENT);
    ::SetBkMode(lineDc, TRANSPARENT);
    // Reset on each paint, so a unit too low for the labels reports none drawn and none
    // highlighted.
    m_labelsDrawn = 0;
    m_highlighted = -1;
    CPen* oldPen = t.SelectPen(&s, 0);
    if (height >= kNewsLabelsHeight) {
        t.FillBarRect(&s, RECT{0, 0, kNewsSlotWidth, 115}, 6);
        CFont* oldFont = t.SelectFont(&s, 1);
        DrawLine(&s, 0, 0, kNewsSlotWidth, 0);
        // Measures one double-byte character; only its height is used, to centre the labels in
        // their slots.
        SIZE text = {0, 0};
        ::GetTextExtentPoint32A(stripDc, "笔", 2, &text);
        for (int i = 0; i < 5; ++i) {
            const bool current = i == m_category;
            const int y = (kNewsSlotHeight - text.cy) / 2 + kNewsSlotHeight * i - 1;
            t.TextOutFmt(&s, current ? 14 : 9, y, t.SchemeColor(current ? kRoleUp : kRoleText), "%s", kNewsLabels[i]);
            if (current) m_highlighted = i;
            ++m_labelsDrawn;
            DrawLine(&s, 0, kNewsSlotHeight * (i + 1), kNewsSlotWidth, kNewsSlotHeight * (i + 1));
        }
        // The border toward the list stays open beside the current slot.
        DrawLine(&s, kNewsSlotWidth, 0, kNewsSlotWidth, m_category == 0 ? 1 : kNewsSlotHeight * m_category + 1);
        // Resumes the border below the current slot and runs it to the bottom of the unit.
        DrawLine(&s, kNewsSlotWidth, kNewsSlotHeight * (m_category + 1), kNewsSlotWidth, height);
        if (oldFont != nullptr) t.SelectFontObject(&s, oldFont);
    }
    CPen* oldLinePen = t.SelectPen(&l, 0);
    DrawLine(&l, 0, 0, width, 0);
    if (oldLinePen != nullptr) t.SelectPenObject(&l, oldLinePen);
    if (oldPen != nullptr) t.SelectPenObject(&s, oldPen);
    // A CDC deletes the handle it still holds when it is destroyed, so both are detached before
    // the handles are deleted below.
    s.Detach();
    l.Detach();
    ::BitBlt(screen, area.left, area.top, 69, height, stripDc, 0, 0, SRCCOPY);
    ::BitBlt(screen, area.left, area.top, width, 1, lineDc, 0, 0, SRCCOPY);
    ::SelectObject(stripDc, oldStrip);
    ::SelectObject(lineDc, oldLine);
    ::DeleteObject(strip);
    ::DeleteObject(line);
    ::DeleteDC(stripDc);
    ::DeleteDC(lineDc);
    ::ReleaseDC(wnd, screen);
}

}  // namespace units::panels
