// CTabStrip (a minimal stand-in of the toolkit's tab strip, to be replaced by it): up to 20 text tabs of equal
// width; a click on another tab selects it and sends SendMessage(target, message, tab index, 0).
#pragma once

#include <windows.h>

#include "framework/wnd.h"

class CTabStrip : public CWnd {
    FW_DECLARE_DYNAMIC(CTabStrip)
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kMaxTabs = 20;
    static constexpr int kMaxTextLength = 48;

    void SetNotify(HWND target, UINT message)
    {
        m_target = target;
        m_message = message;
    }
    void SetMinTabWidth(int pixels) { m_minTabWidth = pixels; }
    BOOL AddTab(const char* text);
    void SetCurSel(int index);
    int GetCurSel() const { return m_selected; }
    int GetTabCount() const { return m_count; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    int TabWidth() const;

    HWND m_target = nullptr;
    UINT m_message = 0;
    int m_minTabWidth = 10;
    int m_count = 0;
    int m_selected = 0;
    char m_texts[kMaxTabs][kMaxTextLength + 2] = {};
};
