#include "units/panels/panel_unit.h"

#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/gdi.h"
#include "net/request_id.h"
#include "ui/draw_tools.h"
#include "units/unit_messages.h"

namespace units::panels {

CPanelUnit::CPanelUnit(const UNITINIT* init) : CUnitBase(init), m_options(CurrentPanelOptions()) {}

CStockDataMgr& CPanelUnit::Stocks() const { return host->Session().StockData(); }

bool CPanelUnit::Online() const { return host != nullptr && host->Session().State().quoteHostOnline; }

bool CPanelUnit::TakeRequestTag(int kind, RequestTag* tag) const
{
    if (host == nullptr || host->Codec() == nullptr)
        return false;
    const LRESULT id = ::SendMessageA(host->HostWindow(), UM_REQUESTTAG, 0, 0);
    tag->requestId = static_cast<uint16_t>(id);
    tag->answerType = MakeUnitAnswerType(index, kind);
    tag->priority = 1;
    return true;
}

int CPanelUnit::OwnStockIndex() const
{
    if (record == nullptr)
        return -1;
    if (isExtended)
        return stock;
    const uint16_t i = Stocks().GetStockIndex(record->code, record->market);
    return i == NO_STOCK ? -1 : i;
}

POINT CPanelUnit::UnitPoint(LPARAM lParam) const
{
    POINT p = {static_cast<short>(LOWORD(lParam)) - area.left, static_cast<short>(HIWORD(lParam)) - area.top};
    return p;
}

COLORREF CPanelUnit::Scheme(int i) const { return g_DrawTools.SchemeColor(i); }

CPanelUnit::~CPanelUnit()
{
    if (m_kept != nullptr)
        ::DeleteObject(m_kept);
}

void CPanelUnit::PaintPanel(const std::function<void(CDC&)>& painter) { PaintPanelKept(nullptr, painter); }

void CPanelUnit::PaintPanelKept(const uint64_t* key, const std::function<void(CDC&)>& painter)
{
    if (host == nullptr || local.right <= 0 || local.bottom <= 0)
        return;
    HWND wnd = host->HostWindow();
    HDC screen = ::GetDC(wnd);
    if (screen == nullptr)
        return;
    HDC memory = ::CreateCompatibleDC(screen);
    const bool again = key != nullptr && m_kept != nullptr && *key == m_keptKey && m_keptSize.cx == local.right &&
                       m_keptSize.cy == local.bottom;
    HBITMAP bitmap = again ? m_kept : ::CreateCompatibleBitmap(screen, local.right, local.bottom);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    if (!again) {
        CDC dc;
        dc.Attach(memory);
        g_DrawTools.FillBarRect(&dc, local, 6);
        if (record != nullptr) {
            ::SetBkMode(memory, TRANSPARENT);
            CFont* oldFont = g_DrawTools.SelectFont(&dc, 4);
            CPen* oldPen = g_DrawTools.SelectPen(&dc, 0);
            DrawLine(&dc, 0, 0, 0, local.bottom);
            if (m_options.leftHqInfo && flag == 0)
                DrawLine(&dc, local.right - 1, 0, local.right - 1, local.bottom);
            painter(dc);
            if (oldPen != nullptr)
                g_DrawTools.SelectPenObject(&dc, oldPen);
            if (oldFont != nullptr)
                g_DrawTools.SelectFontObject(&dc, oldFont);
        }
        dc.Detach();
    }
    ::BitBlt(screen, area.left, area.top, local.right, local.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, oldBitmap);
    if (key != nullptr) {
        // The picture is kept for the next repaint of the same content.
        if (!again) {
            if (m_kept != nullptr)
                ::DeleteObject(m_kept);
            m_kept = bitmap;
            m_keptKey = *key;
            m_keptSize = {local.right, local.bottom};
        }
    } else {
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(wnd, screen);
}

uint64_t CPanelUnit::PaintKey(std::initializer_list<int64_t> values) const
{
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](int64_t v) {
        for (int k = 0; k < 8; ++k) {
            h ^= static_cast<uint8_t>(v >> (8 * k));
            h *= 0x100000001B3ull;
        }
    };
    for (int64_t v : values)
        mix(v);
    // What every picture depends on: the place, the stock and day, the settings and the colours.
    for (int64_t v : {static_cast<int64_t>(local.right), static_cast<int64_t>(local.bottom), static_cast<int64_t>(stock),
                      static_cast<int64_t>(hisDate), static_cast<int64_t>(style), static_cast<int64_t>(m_options.fixedWidth),
                      static_cast<int64_t>(m_options.showBs), static_cast<int64_t>(m_options.leftHqInfo)})
        mix(v);
    for (int i = 0; i < 36; ++i)
        mix(static_cast<int64_t>(g_DrawTools.SchemeColor(i)));
    return h;
}

int CPanelUnit::OnPaintMessage(WPARAM wParam, LPARAM lParam, const std::function<void(CDC&)>& painter)
{
    if (wParam == 1)
        ProcessMsg(UM_REQUESTDATA, static_cast<WPARAM>(lParam), 0);
    PaintPanel(painter);
    return 1;
}

int CPanelUnit::WithoutStock(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintPanel([](CDC&) {});
        return 1;
    }
    return CUnitBase::ProcessMsg(message, wParam, lParam);
}

void CPanelUnit::DrawListCaption(CDC& dc, const char* format, bool compact)
{
    const int x = compact ? 16 : 18, y = compact ? 2 : 3;
    const CSize size = g_DrawTools.TextOutFmt(&dc, x, y, Scheme(kRoleTitle), format, record->code, record->name);
    g_DrawTools.TextOutFmt(&dc, x + size.cx + 42, y, Scheme(kRoleHint), "%s",
                           compact ? "Up/PageUp:上翻 Down/PageDown:下翻" : "  Up/PageUp:上翻 Down/PageDown:下翻");
}

void CPanelUnit::DrawGroupLines(CDC& dc, int groups, int groupWidth, int topLine, int titleLine)
{
    const int width = groups * groupWidth;
    DrawLine(&dc, 0, topLine, width, topLine);
    DrawLine(&dc, 0, titleLine, width, titleLine);
    for (int g = 1; g <= groups; ++g)
        DrawLine(&dc, g * groupWidth, topLine, g * groupWidth, local.bottom);
}

int CPanelUnit::ListKey(WPARAM key, PagingRecord& paging, bool bigStyle, const std::function<void()>& olderPage)
{
    switch (key) {
    case VK_ESCAPE:
        if (!bigStyle)
            return 0;
        ::PostMessageA(host->HostWindow(), WM_COMMAND, kCmdLeaveFullPage, 0);
        return 1;
    case VK_PRIOR:
    case VK_UP:
        if (key == VK_PRIOR && !bigStyle)
            return 1;
        if (PageBack(paging))
            RepaintUnit();
        else if (olderPage)
            olderPage();
        return 1;
    case VK_NEXT:
    case VK_DOWN:
        if (key == VK_NEXT && !bigStyle)
            return 1;
        if (PageForward(paging))
            RepaintUnit();
        return 1;
    default:
        return CUnitBase::ProcessMsg(WM_KEYDOWN, key, 0);
    }
}

int CPanelUnit::ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

CUnitBase* CreatePanelUnit(const UNITINIT& init)
{
    switch (init.type) {
    case PANEL_HQ_UNIT: return new CHqUnit(&init, 0);
    case PANEL_LOWHQ_UNIT: return new CHqUnit(&init, 1);
    case PANEL_CDP_UNIT: return new CCdpUnit(&init);
    default: return nullptr;
    }
}

}  // namespace units::panels
