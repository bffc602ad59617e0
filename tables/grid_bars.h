// The child bars of a grid: its two scroll bars and its tab bar, as the grid uses them. They sit behind
// this small interface so the grid does not depend on how they are drawn: the scroll bars are the
// system's scroll-bar controls, the tab bar a plain tab strip of its own.
//
// Scroll bars notify the host window with their notification message (2129 horizontal, 2130 vertical)
// and wParam = the new position; the host passes that to the grid's ProcessMsg. The host forwards the
// system's WM_HSCROLL / WM_VSCROLL of a bar to CGridScrollBar::OnScroll, which makes that message.
//
// Tabs are sent to the host when clicked: a command tab as WM_COMMAND with its command id; a menu tab
// (id 455) as WM_COMMAND 455, its parameter then read with LastMenuParameter.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

constexpr int kHScrollId = 192;
constexpr int kVScrollId = 193;
constexpr int kTabBarId = 194;
constexpr UINT UM_GRID_HSCROLL = 2129;
constexpr UINT UM_GRID_VSCROLL = 2130;
constexpr int kMenuTabCommand = 455;

class CGridScrollBar {
public:
    CGridScrollBar() = default;
    ~CGridScrollBar() { Destroy(); }
    CGridScrollBar(const CGridScrollBar&) = delete;
    CGridScrollBar& operator=(const CGridScrollBar&) = delete;

    bool Create(HWND host, int id, bool horizontal, UINT notifyMessage, int notifyValue);
    void Destroy();
    HWND Window() const { return m_window; }
    void SetColors(COLORREF frame, COLORREF background);
    void SetRange(int low, int high);
    void SetPos(int pos);
    int GetPos() const;
    void Move(int x, int y, int width, int height, HWND insertAfter);
    // The system's scroll notification of this bar: the new position goes to the host as the bar's
    // notification message. Returns the position sent, or -1 when nothing moved.
    int OnScroll(int code, int thumb);

private:
    HWND m_window = nullptr;
    HWND m_host = nullptr;
    bool m_horizontal = true;
    UINT m_notify = 0;
    int m_low = 0, m_high = 0;
    COLORREF m_frame = 0, m_background = 0;
};

struct GridTab {
    std::string name;
    UINT message = WM_COMMAND;
    int command = 0;
    int parameter = 0;
    bool menu = false;
    COLORREF colour = CLR_INVALID;     // the tab's own text colour, else the bar's
};

class CGridTabBar {
public:
    CGridTabBar() = default;
    ~CGridTabBar() { Destroy(); }
    CGridTabBar(const CGridTabBar&) = delete;
    CGridTabBar& operator=(const CGridTabBar&) = delete;

    bool Create(HWND host, int id);
    void Destroy();
    HWND Window() const { return m_window; }

    // Nine colours: background, frame, inactive face, inactive text, active face, active back,
    // active text, strip, line; the tab height and the font face.
    void SetColors(const COLORREF colours[9], int height, const char* face);
    void RemoveAll();
    void AddTab(const GridTab& tab);
    int Count() const { return static_cast<int>(m_tabs.size()); }
    const GridTab& Tab(int i) const { return m_tabs[static_cast<size_t>(i)]; }
    bool HasLeadingMenuTab() const { return !m_tabs.empty() && m_tabs[0].command == kMenuTabCommand; }
    void SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    // The width all tabs need.
    int OwnWidth() const;
    void Move(int x, int y, int width, int height, HWND insertAfter);
    int LastMenuParameter() const { return m_menuParameter; }
    // The tab under a point of the bar, or -1.
    int TabAt(int x) const;
    // As a click on tab i.
    void Click(int index);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC dc);
    int TabWidth(size_t i) const;

    HWND m_window = nullptr;
    HWND m_host = nullptr;
    std::vector<GridTab> m_tabs;
    int m_selected = -1;
    int m_menuParameter = 0;
    COLORREF m_colours[9] = {RGB(0, 0, 0), RGB(110, 0, 0), RGB(150, 150, 150), RGB(45, 45, 45), RGB(0, 0, 0),
                             RGB(0, 0, 0), RGB(128, 255, 255), RGB(0, 0, 0), RGB(110, 0, 0)};
    int m_height = 15;
    HFONT m_font = nullptr;
};
