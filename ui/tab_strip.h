// CTabStrip: up to 20 text tabs of equal width side by side, painted completely by the strip (no bitmaps);
// the selected tab is shaded and lettered in red. A click on another tab is reported to one target window
// with SendMessage(target, message, tab index, 0); the strip does not select the tab itself, the receiver
// calls SetCurSel. Users create it on the system header class "SysHeader32" (child and visible).
#pragma once

#include <windows.h>

#include "framework/wnd.h"

class CTabStrip : public CWnd {
    FW_DECLARE_DYNAMIC(CTabStrip)
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kMaxTabs = 20;
    static constexpr int kTextRoom = 50;  // 48 characters and the terminating zero fit
    static constexpr int kMaxTextLength = 48;

    CTabStrip();

    void SetNotify(HWND target, UINT message);
    void SetMinTabWidth(int pixels) { m_minTabWidth = pixels; }
    // Appends a tab, its text cut to 48 characters; FALSE when 20 tabs are there. Does not repaint.
    BOOL AddTab(const char* text);
    // An index outside the tabs selects none (-1). Repaints.
    void SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    int GetTabCount() const { return m_count; }
    const char* GetTabText(int index) const { return m_texts[index]; }
    // The width of every tab for a client `clientWidth` pixels wide (0 without tabs).
    int TabWidth(int clientWidth) const;
    static int TabWidthFor(int clientWidth, int count, int minWidth, int maxWidth);

    virtual void Redraw() { Draw(); }
    // Paints the strip into a window device context through a memory bitmap.
    void Draw();
    // Paints the picture of the strip into `dc` (client coordinates).
    void DrawInto(CDC* dc);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    void OnMouseDown(CPoint point);
    void HitTab(int x);

    HWND m_target = nullptr;
    UINT m_message = 0;
    int m_minTabWidth = 10;
    int m_maxTabWidth = 100;
    int m_count = 0;
    int m_selected = 0;
    char m_texts[kMaxTabs][kTextRoom] = {};
};
