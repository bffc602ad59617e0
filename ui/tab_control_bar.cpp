/*
 * Keeps a list of page records beside a tab strip and shows the page whose index is active.
 * AddPage either makes a page's window at once or stores its class; MakePage turns such a record
 * into a window, called from the timer, from SetActivePage and GetPage, or from a relayed message.
 * PlacePages works out the rectangles of the strip and the pages and stores the page rectangle, so
 * that a page made afterwards starts in the right place. A record's index is also its tab index
 * and its navigation slot, so records and tabs have to be added together and in the same order.
 */
#include "ui/tab_control_bar.h"

#include <algorithm>
#include <cstring>

#include "framework/frame.h"

FW_BEGIN_MESSAGE_MAP(CTabControlBar, CMyControlBar)
    FW_ON_WM_CREATE()
    FW_ON_WM_WINDOWPOSCHANGED()
    FW_ON_WM_TIMER()
    FW_ON_MESSAGE(UM_TABSTRIP_CLICK, OnStripClick)
    FW_ON_MESSAGE(UM_PAGE_FORWARD, OnPageForward)
    FW_ON_MESSAGE(UM_PAGES_NOTIFY_1, OnPagesNotify)
    FW_ON_MESSAGE(UM_PAGES_NOTIFY_2, OnPagesNotify)
    FW_ON_MESSAGE(UM_PAGES_NOTIFY_3, OnPagesNotify)
    FW_ON_MESSAGE(UM_PAGES_RELAY_1, OnPagesRelay)
    FW_ON_MESSAGE(UM_PAGES_RELAY_2, OnPagesRelay)
    FW_ON_COMMAND_RANGE(ID_BAR_BACK, ID_BAR_HOME, OnNavigate)
    FW_ON_UPDATE_COMMAND_UI_RANGE(ID_BAR_BACK, ID_BAR_HOME, OnUpdateNavigate)
FW_END_MESSAGE_MAP()

namespace {

// Makes the next page recorded for later.
constexpr UINT_PTR kMakePageTimer = 0x7A41;

}  // namespace

CTabControlBar::CTabControlBar() = default;

CTabControlBar::~CTabControlBar() = default;

int CTabControlBar::OnCreate(LPCREATESTRUCTA cs)
{
    // The base class goes first because the strip is created as a child of this bar. A result of
    // -1 makes Windows give up creating the bar.
    if (CMyControlBar::OnCreate(cs) == -1) return -1;
    if (!m_strip.Create("SysHeader32", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_TAB_STRIP)) return -1;
    m_strip.SetNotify(m_hWnd, UM_TABSTRIP_CLICK);
    m_strip.SetMinTabWidth(18);
    return 0;
}

int CTabControlBar::AddPage(const char* title, const CRuntimeClass* pageClass, BOOL navigation)
{
    // Pages are children of the bar and the timer belongs to its window, so nothing can be added
    // before the bar has been created.
    if (!pageClass || !m_hWnd) return 0;
    PageRecord record = {nullptr, {}, m_later ? pageClass : nullptr, {}};
    // The record starts zeroed and at most 31 bytes are copied, so a longer title still ends in a
    // zero.
    strncpy(record.title, title ? title : "", kTitleRoom - 1);
    if (!m_later) {
        CObject* object = pageClass->CreateObject();
        auto* page = dynamic_cast<CWnd*>(object);
        if (!page) {
            delete object;
            return 0;
        }
        // A window that was made and failed has deleted its object already; one never made has not.
        if (!page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, 0)) return 0;
        record.window = page;
    }
    m_pages.push_back(record);
    int index = GetPageCount() - 1;
    // Page 0 stays shown and enabled because m_active starts at 0. A recorded page has no window
    // yet, and MakePage gives it the matching state later.
    if (index > 0 && record.window) {
        record.window->EnableWindow(FALSE);
        record.window->ShowWindow(SW_HIDE);
    }
    m_strip.AddTab(record.title);
    if (navigation && index < kNavigationSlots) m_navigation[index] = 1;
    if (m_later) {
        // Window and id are the same at each call, so adding several pages restarts one timer
        // instead of starting several.
        SetTimer(kMakePageTimer, 1, nullptr);
    } else {
        CRect window;
        GetWindowRect(&window);
        PlacePages(window.Width(), window.Height());
    }
    return 1;
}

void CTabControlBar::MakePagesLater(bool inOrder)
{
    m_later = true;
    m_inOrder = inOrder;
}

bool CTabControlBar::MakePage(int n)
{
    if (n < 0 || n >= GetPageCount()) return false;
    // With pages 0 to 3 recorded, MakePage(3) first calls MakePage(0), whose own loop is empty,
    // then 1 and 2, and only then makes 3. An earlier page that fails does not stop the later
    // ones.
    if (m_inOrder)
        for (int i = 0; i < n; ++i)
            if (m_pages[static_cast<size_t>(i)].later) MakePage(i);
    PageRecord& record = m_pages[static_cast<size_t>(n)];
    if (!record.later) return record.window != nullptr;
    const CRuntimeClass* pageClass = record.later;
    // Cleared before anything is created: if creation sends the bar a message that leads back here
    // for the same page, the test above returns instead of making it twice. It also means that a
    // page that failed is not tried again.
    record.later = nullptr;
    CObject* object = pageClass->CreateObject();
    auto* page = dynamic_cast<CWnd*>(object);
    if (!page) {
        delete object;
        return false;
    }
    // The active page is made shown and enabled, any other hidden and disabled, where the bar placed its pages.
    const bool active = n == m_active;
    const CRect& r = m_pageRect;
    if (!page->Create(nullptr, record.title, WS_CHILD | (active ? WS_VISIBLE : 0) | (active ? 0 : WS_DISABLED),
                      CRect(r.left, r.top, r.left + std::max(0, r.Width()), r.top + std::max(0, r.Height())), this, 0))
        return false;
    // Creating may have sent the bar messages that made pages: the record is looked up again.
    m_pages[static_cast<size_t>(n)].window = page;
    // The notices are moved out before sending, since a page's handler may add pages and so move
    // the records in memory.
    const std::vector<UINT> notices = std::move(m_pages[static_cast<size_t>(n)].notices);
    m_pages[static_cast<size_t>(n)].notices.clear();
    for (UINT message : notices)
        if (::IsWindow(page->m_hWnd)) page->SendMessage(message, 0, 0);
    return true;
}

void CTabControlBar::MakeAllPages()
{
    for (int i = 0; i < GetPageCount(); ++i) MakePage(i);
}

void CTabControlBar::OnTimer(UINT_PTR id)
{
    if (id != kMakePageTimer) {
        Default();
        return;
    }
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)].later) {
            // One page per tick, so that waiting input and painting get their turn between two
            // pages. The next tick searches again from the start, and the timer ends once no
            // recorded page is found.
            MakePage(i);
            return;
        }
    KillTimer(kMakePageTimer);
}

void CTabControlBar::SetActivePage(int n)
{
    if (n < 0 || n >= GetPageCount()) return;
    if (n == m_active) {
        // The active page recorded for later is made now, shown.
        MakePage(n);
        return;
    }
    // The new page must exist before the old one is hidden; if it cannot be made, the old page
    // stays in view and m_active keeps its value.
    if (!MakePage(n)) return;
    if (m_active >= 0 && m_active < GetPageCount()) {
        if (CWnd* old = m_pages[static_cast<size_t>(m_active)].window) {
            old->EnableWindow(FALSE);
            old->ShowWindow(SW_HIDE);
        }
    }
    CWnd* page = m_pages[static_cast<size_t>(n)].window;
    page->EnableWindow(TRUE);
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
    m_active = n;
    m_strip.SetCurSel(n);
    page->SendMessage(UM_PAGE_ACTIVATED, 0, 0);
}

// Reads the strip's selection, not m_active. A click changes the strip first, and OnStripClick
// then brings m_active into line through SetActivePage.
int CTabControlBar::GetActivePage() const { return m_strip.m_hWnd ? m_strip.GetCurSel() : -1; }

CWnd* CTabControlBar::GetPage(int n) const
{
    if (n < 0 || n >= GetPageCount()) return nullptr;
    // Making a page recorded for later does not change which page the caller gets.
    const_cast<CTabControlBar*>(this)->MakePage(n);
    return m_pages[static_cast<size_t>(n)].window;
}

const char* CTabControlBar::GetPageTitle(int n) const
{
    return n >= 0 && n < GetPageCount() ? m_pages[static_cast<size_t>(n)].title : nullptr;
}

// ----- layout -----

void CTabControlBar::OnWindowPosChanged(WINDOWPOS* pos)
{
    CRect window;
    GetWindowRect(&window);
    PlacePages(window.Width(), window.Height());
    CMyControlBar::OnWindowPosChanged(pos);
}

// In each of the four layouts the pages end where the strip begins. Floating at 200 by 300, the
// strip starts at y = 279 and the pages run from 1 for 278 pixels, to 279.
void CTabControlBar::PlacePages(int cx, int cy)
{
    if (HWND parent = ::GetParent(m_hWnd)) m_nDockBarID = static_cast<UINT>(::GetDlgCtrlID(parent));
    CRect strip, pages;
    if (IsFloating()) {
        strip = CRect(CPoint(1, cy - 21), CSize(cx - 1, 23));
        pages = CRect(CPoint(1, 1), CSize(cx - 1, cy - 22));
    } else if (IsHorizontal() && m_restRightBtn) {
        strip = CRect(CPoint(1, cy - 25), CSize(cx - 15, 23));
        pages = CRect(CPoint(1, -1), CSize(cx - 16, cy - 24));
    } else if (IsHorizontal()) {
        strip = CRect(CPoint(11, cy - 25), CSize(cx - 10, 23));
        pages = CRect(CPoint(12, -1), CSize(cx - 14, cy - 24));
    } else {
        strip = CRect(CPoint(2, cy - 28), CSize(cx - 7, 24));
        pages = CRect(CPoint(2, 14), CSize(cx - 7, cy - 42));
    }
    auto move = [](CWnd* wnd, const CRect& r) {
        // A bar smaller than the margins gives negative sizes, which are raised to 0 here. The
        // strip has no window during the bar's early creation messages, hence the handle test.
        if (wnd && wnd->m_hWnd)
            wnd->SetWindowPos(static_cast<HWND>(nullptr), r.left, r.top, std::max(0, r.Width()),
                              std::max(0, r.Height()), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    move(&m_strip, strip);
    // MakePage reads this for pages that have no window yet.
    m_pageRect = pages;
    for (const PageRecord& record : m_pages) move(record.window, pages);
}

// ----- messages -----

LRESULT CTabControlBar::OnStripClick(WPARAM, LPARAM)
{
    // HitTab has stored the clicked index before sending the message, so the strip already reports
    // the new tab.
    SetActivePage(m_strip.GetCurSel());
    Invalidate();
    return 0;
}

LRESULT CTabControlBar::OnPageForward(WPARAM wParam, LPARAM)
{
    // Compared unsigned and before the cast to int, so a huge wParam cannot turn into a negative
    // index.
    if (wParam >= m_pages.size()) return static_cast<LRESULT>(m_pages.size());
    const UINT message = GetCurrentMessage()->message;
    CWnd* page = GetPage(static_cast<int>(wParam));
    return page ? page->SendMessage(message, 0, 0) : 0;
}

LRESULT CTabControlBar::OnPagesNotify(WPARAM, LPARAM)
{
    // Three messages share this handler, so the number to pass on comes from the message being
    // handled.
    UINT message = GetCurrentMessage()->message;
    // A page recorded for later keeps the notice until it is made: a notice never makes a page.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].later)
            m_pages[i].notices.push_back(message);
        else if (CWnd* page = m_pages[i].window)
            page->SendMessage(message, 0, 0);
    }
    return static_cast<LRESULT>(m_pages.size());
}

LRESULT CTabControlBar::OnPagesRelay(WPARAM wParam, LPARAM lParam)
{
    UINT message = GetCurrentMessage()->message;
    // A record keeps only message numbers, not wParam and lParam, so a relayed message cannot wait
    // for a page; every recorded page is made first.
    MakeAllPages();
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (CWnd* page = m_pages[i].window) page->SendMessage(message, wParam, lParam);
    return static_cast<LRESULT>(m_pages.size());
}

void CTabControlBar::OnUpdateNavigate(CCmdUI* ui)
{
    int active = GetActivePage();
    // The range tests come before the array access: the strip may report -1, and there may be more
    // pages than navigation slots.
    ui->Enable(active >= 0 && active < GetPageCount() && active < kNavigationSlots && m_navigation[active] != 0);
}

void CTabControlBar::OnNavigate(UINT id)
{
    CWnd* page = GetPage(GetActivePage());
    if (!page) return;
    UINT message = id == ID_BAR_BACK ? UM_PAGE_BACK : id == ID_BAR_FORWARD ? UM_PAGE_FORWARD_NAV : UM_PAGE_HOME;
    page->SendMessage(message, 0, 0);
    if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
}
