// Small owner-drawn buttons the client's windows embed: a toolbar icon button with a hover frame (CMyButton),
// a colour swatch (CColorButton), a text button with hover, pressed and checked looks (CHoverButton) and a
// flat icon button (CFlatButton). Each needs BS_OWNERDRAW on its control; the class library reflects
// WM_DRAWITEM to it.
#pragma once

#include <windows.h>

#include "framework/controls.h"

class CMyButton : public CButton {
    FW_DECLARE_DYNAMIC(CMyButton)
    FW_DECLARE_MESSAGE_MAP()
public:
    CMyButton() = default;
    virtual void SetIcon(HICON icon, int width, int height);
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

    // Whether some CMyButton currently shows its hover frame (shared by every instance).
    static bool HoverFrameShown() { return s_hoverDrawn; }

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    CRect CalcIconRect();
    HICON CurrentIcon() const;

    HICON m_icon = nullptr;  // not owned
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    CRect m_iconRect;
    UINT m_itemState = 0;
    bool m_pressed = false;
    bool m_hoverStyle = true;
    static bool s_hoverDrawn;
};

class CColorButton : public CButton {
    FW_DECLARE_DYNAMIC(CColorButton)
public:
    COLORREF SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    void Redraw()
    {
        if (m_hWnd) Invalidate(TRUE);
    }
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

private:
    COLORREF m_color = 0xFFFFFF;
};

// The hover tracking shared by CHoverButton and CFlatButton.
class CHotTrackButton : public CButton {
    FW_DECLARE_DYNAMIC(CHotTrackButton)
    FW_DECLARE_MESSAGE_MAP()
public:
    bool IsHot() const { return m_hot; }

protected:
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseLeave(WPARAM, LPARAM);
    BOOL OnEraseBkgnd(CDC*) { return FALSE; }
    bool m_hot = false;
};

class CHoverButton : public CHotTrackButton {
    FW_DECLARE_DYNAMIC(CHoverButton)
public:
    CHoverButton();
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetHoverBkColor(COLORREF color);
    void SetCheckedTextColor(COLORREF color);
    void SetChecked(bool checked);
    bool GetChecked() const { return m_checked; }
    // The font is not owned; without one the parent window's font is used.
    void SetFont(CFont* font) { m_font = font; }
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

private:
    void Changed()
    {
        if (m_hWnd) Invalidate(TRUE);
    }
    bool m_checked = false;
    COLORREF m_bkColor;
    COLORREF m_textColor = 0x000000;
    COLORREF m_hoverBkColor;
    COLORREF m_checkedTextColor = 0xFFFFFF;
    CFont* m_font = nullptr;
};

class CFlatButton : public CHotTrackButton {
    FW_DECLARE_DYNAMIC(CFlatButton)
    FW_DECLARE_MESSAGE_MAP()
public:
    CFlatButton();
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

    // Set by the owner directly.
    bool m_frameAlways = true;
    HICON m_icon = nullptr;  // not owned
    COLORREF m_bkColor;
    COLORREF m_hoverBkColor = 0xD6BDB5;
    COLORREF m_disabledBkColor = 0x848484;

protected:
    void OnKillFocus(CWnd* other);
};
