// CTabControlBar: a control bar with caption buttons (ui/control_bar.h) that holds pages: windows made from
// run-time classes, one shown at a time, chosen on a tab strip along the bar's bottom. The main frame builds
// two: the function-tree bar and the assist-area bar, whose pages take the navigation commands.
//
// Page windows are children of the bar and go with it; a page class deletes its object when its window is
// destroyed (PostNcDestroy), as views do. A bar told to make its pages later (MakePagesLater) only records
// them: a page is made when it is first shown, asked for or sent a message, and the rest one at a timer
// tick each once the window's thread has nothing else to do (timers come after painting), so a start shows
// its frame before it has made the pages nobody sees yet. A notice to every page (UM_PAGES_NOTIFY_*) makes
// no page: a page not made yet gets it the moment it is made.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/control_bar.h"
#include "ui/tab_strip.h"

// Messages of the tab bar and its pages.
// UM_TABSTRIP_CLICK: sent by the strip to the bar when a tab is clicked; wParam the tab index. The bar shows
// the strip's selected page.
constexpr UINT UM_TABSTRIP_CLICK = WM_USER + 1553;
// UM_PAGE_ACTIVATED: sent to a page when it becomes the active one; wParam 0, lParam 0.
constexpr UINT UM_PAGE_ACTIVATED = WM_USER + 1554;
// UM_PAGE_FORWARD: sent to the bar; wParam a page index. The message goes to that page (wParam 0, lParam 0)
// and its result is returned; an index at or beyond the page count returns the page count.
constexpr UINT UM_PAGE_FORWARD = WM_USER + 5377;
// Sent to the bar and passed to every page in order with wParam 0 and lParam 0; the bar returns the count. A
// page not made yet gets the notices sent before, in their order, right after it is made.
constexpr UINT UM_PAGES_NOTIFY_1 = WM_USER + 5408;
constexpr UINT UM_PAGES_NOTIFY_2 = WM_USER + 5409;
constexpr UINT UM_PAGES_NOTIFY_3 = WM_USER + 5449;
// Sent to the bar and passed to every page with the same wParam and lParam; the bar returns the count.
constexpr UINT UM_PAGES_RELAY_1 = WM_USER + 5447;
constexpr UINT UM_PAGES_RELAY_2 = WM_USER + 5448;
// The navigation commands reach the active page as these messages (wParam 0, lParam 0).
constexpr UINT UM_PAGE_BACK = WM_USER + 5440;
constexpr UINT UM_PAGE_FORWARD_NAV = WM_USER + 5441;
constexpr UINT UM_PAGE_HOME = WM_USER + 5442;

constexpr UINT IDC_TAB_STRIP = 616;

class CTabControlBar : public CMyControlBar {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kNavigationSlots = 30;
    static constexpr int kTitleRoom = 32;

    CTabControlBar();
    ~CTabControlBar() override;

    // Makes a page of `pageClass` (a class made by name) with the tab `title`; 1 on success, 0 when the object
    // or its window could not be made. Every page but the first starts disabled and hidden. With
    // `navigation`, a page among the first 30 takes the navigation commands.
    int AddPage(const char* title, const CRuntimeClass* pageClass, BOOL navigation);
    // From now on AddPage records its page and makes it later (above), its window named after its tab. With
    // `inOrder`, making a page makes every page before it first: pages that number themselves as they are
    // made keep the numbers of their tabs' order.
    void MakePagesLater(bool inOrder);
    // Makes every page not made yet.
    void MakeAllPages();
    // Shows page n (enabled, focused, its tab selected, UM_PAGE_ACTIVATED sent); nothing for an index out of
    // range or the active one.
    void SetActivePage(int n);
    // The strip's selected index, -1 for none.
    int GetActivePage() const;
    // Page n, made now if it was not yet; nullptr out of range or when it could not be made.
    CWnd* GetPage(int n) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const char* GetPageTitle(int n) const;
    CTabStrip& Strip() { return m_strip; }

    int OnCreate(LPCREATESTRUCTA cs);
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnTimer(UINT_PTR id);
    void OnUpdateNavigate(CCmdUI* ui);

protected:
    // The navigation commands go to the active page.
    void OnNavigate(UINT id);
    LRESULT OnStripClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageForward(WPARAM wParam, LPARAM lParam);
    LRESULT OnPagesNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnPagesRelay(WPARAM wParam, LPARAM lParam);
    void PlacePages(int cx, int cy);

    // Makes page n (and with m_inOrder those before it) when only recorded; whether it has its window.
    bool MakePage(int n);

    struct PageRecord {
        CWnd* window;
        char title[kTitleRoom];
        const CRuntimeClass* later;  // the class of a page recorded and not made yet
        std::vector<UINT> notices;   // UM_PAGES_NOTIFY_* sent while the page was not made yet
    };
    CTabStrip m_strip;
    std::vector<PageRecord> m_pages;
    int m_active = 0;
    bool m_later = false;
    bool m_inOrder = false;
    CRect m_pageRect;
    uint16_t m_navigation[kNavigationSlots] = {};
};
