// A coloured static label (CColorLabel) and the small list controls: a list box whose items take one of six
// text colours (CColorListBox), an owner-drawn list box with icons that can hand messages to a display unit
// (CIconListBox) and a list-view control without behaviour of its own (CSimpleListCtrl).
#pragma once

#include <windows.h>

#include <vector>

#include "framework/controls.h"
#include "framework/imagelist.h"

// What a display unit offers the controls it owns: the messages it asked to receive.
class IUnitMessageTarget {
public:
    virtual LRESULT ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~IUnitMessageTarget() = default;
};

class CColorLabel : public CStatic {
    FW_DECLARE_DYNAMIC(CColorLabel)
    FW_DECLARE_MESSAGE_MAP()
public:
    CColorLabel();
    ~CColorLabel() override;

    CColorLabel& SetText(const char* text);
    CColorLabel& SetTextColor(COLORREF color);
    CColorLabel& SetBkColor(COLORREF color);
    // Shown while the mouse is over the label; null: the class cursor.
    void SetLabelCursor(HCURSOR cursor) { m_cursor = cursor; }
    COLORREF GetTextColor() const { return m_textColor; }

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlType);
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    void RedrawNow();

    COLORREF m_textColor;
    CBrush m_background;
    CFont m_font;
    HCURSOR m_cursor = nullptr;
};

class CColorListBox : public CListBox {
    FW_DECLARE_DYNAMIC(CColorListBox)
public:
    static constexpr COLORREF ItemColors[6] = {0x000000, 0x800040, 0x0000FF, 0xFF0000, 0x800000, 0x000080};
    // The text colour of an item with this data value.
    static COLORREF ItemColor(DWORD_PTR data) { return data < 6 ? ItemColors[data] : ItemColors[0]; }

    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CIconListBox : public CListBox {
    FW_DECLARE_DYNAMIC(CIconListBox)
    FW_DECLARE_MESSAGE_MAP()
public:
    // Item data: bits 0-15 the icon index; this bit draws the text in the marked colour.
    static constexpr DWORD_PTR MARKED_ITEM = 0x10000000;

    CIconListBox();
    void AddForwardedMessage(UINT message);
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    void ResetContent();
    void SetItemHeight(int height);
    void SetBkColor(COLORREF c) { m_bkColor = c; }
    void SetTextColor(COLORREF c) { m_textColor = c; }
    void SetSelBkColor(COLORREF c) { m_selBkColor = c; }
    void SetMarkTextColor(COLORREF c) { m_markTextColor = c; }
    int GetHorizontalExtentStored() const { return m_extent; }

    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // Only for the messages chosen at run time (AddForwardedMessage), which a message map cannot name.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Set by the owner directly.
    IUnitMessageTarget* m_unit = nullptr;  // not owned
    bool m_showIcons = false;
    CImageList m_images;  // 16 x 16 icons

protected:
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnKeyToParent(WPARAM wParam, LPARAM lParam);

    int m_extent = 0;
    int m_itemHeight = 16;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0x000000;
    COLORREF m_selBkColor = 0xB40000;
    COLORREF m_markTextColor = 0xFFFF00;
    std::vector<UINT> m_forwarded;
};

class CSimpleListCtrl : public CListCtrl {
    FW_DECLARE_DYNAMIC(CSimpleListCtrl)
};
