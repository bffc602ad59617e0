// CSkinButton: a child button drawn entirely from bitmaps. For each of three drawing states (normal, hot,
// pressed) it has a left cap, a right cap and a middle piece stretched between them, with its caption on top.
// It tracks the mouse itself (a timer, no system hover tracking), shows a tooltip, can take the shape of its
// bitmaps as its window region so that neighbours may overlap, and posts its notices to its parent:
//   UM_SKINBUTTON_CLICK  (WM_USER+1001) wParam 0, lParam = command id: a click (mouse or space bar);
//   UM_SKINBUTTON_REPEAT (WM_USER+1002) wParam 0, lParam = command id: every 50 ms while checked.
// Kind 0 is a push button; kind 2 stays checked once clicked (the tabs of CTabBar).
//
// Made with one of the constructors (or the default one and Init), then created as a child window with no
// class name, empty text and the command id as control id.
#pragma once

#include <windows.h>

#include <string>

#include "framework/controls.h"
#include "framework/wnd.h"

constexpr UINT UM_SKINBUTTON_HOVER = WM_USER + 1000;
constexpr UINT UM_SKINBUTTON_CLICK = WM_USER + 1001;
constexpr UINT UM_SKINBUTTON_REPEAT = WM_USER + 1002;

class CSkinButton;
// Called during every paint after the background and before the text: (button, memory device context, button
// rectangle, drawing state, focus flag).
using SkinButtonDrawHook = void (*)(CSkinButton* button, CDC* dc, const CRect& rect, int state, int focused);

class CSkinButton : public CWnd {
    FW_DECLARE_DYNAMIC(CSkinButton)
    FW_DECLARE_MESSAGE_MAP()
public:
    enum Kind { kPush = 0, kStaysChecked = 2 };
    enum State { kNormal = 0, kHot = 1, kPressed = 2 };
    // Bitmap slots: three per drawing state, each group left cap, right cap, middle piece.
    static constexpr int kSlotCount = 9;
    static constexpr int kNormalSlots = 0;
    static constexpr int kPressedSlots = 3;
    static constexpr int kHotSlots = 6;

    CSkinButton();
    CSkinButton(UINT id, const char* text, int kind, UINT textFormat, BOOL region, COLORREF transparent);
    ~CSkinButton() override;

    void Init(UINT id, const char* text, int kind, UINT textFormat, BOOL region, COLORREF transparent);

    // Resource ids per slot; 0, or an id that does not load, leaves the slot empty.
    void SetBitmaps(const UINT ids[kSlotCount]);
    // An owned bitmap of a resource id; null for 0 or an id that does not load.
    static CBitmap* LoadOwnedBitmap(UINT id);
    // Owned copies of the given bitmaps (null leaves the slot empty).
    void CopyBitmaps(CBitmap* const bitmaps[kSlotCount]);
    void SetTipText(const char* text) { m_tipText = text ? text : ""; }
    void SetTextColors(COLORREF normal, COLORREF pressed, COLORREF hot);
    // Bit 0 semibold, bit 1 italic, bit 2 underline.
    void SetFontStyles(int normal, int pressed, int hot);
    // A pressed or hot height of -1 takes the normal height.
    void SetFontHeights(int normal, int pressed, int hot);
    void SetTextOffsets(int normalDx, int normalDy, int pressedDx, int pressedDy, int hotDx, int hotDy);
    void SetDrawHook(SkinButtonDrawHook hook) { m_drawHook = hook; }
    void SetCheck(BOOL checked);
    BOOL GetCheck() const { return m_checked; }
    // The state, except that a checked kind-2 button counts as pressed.
    int GetDrawState() const;
    int GetState() const { return m_state; }
    int GetKind() const { return m_kind; }
    UINT GetCommandId() const { return m_id; }
    const CString& GetCaption() const { return m_text; }
    const std::string& GetTipText() const { return m_tipText; }
    int GetFontHeight(int state) const;
    bool IsHoverArmed() const { return m_hoverArmed; }
    CBitmap* GetBitmap(int slot) const { return m_bitmaps[slot]; }
    CToolTipCtrl* GetToolTip() const { return m_tooltip; }

    // Fills `region` (created empty when it holds nothing) with the button's shape in its current state.
    void BuildRegion(CRgn* region);
    // Kinds other than 2 with the region flag: the shape becomes the window region. Repaints.
    void UpdateRegion();
    // The font of a drawing state, made anew.
    void CreateStateFont(CFont& font, int state) const;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    int OnCreate(LPCREATESTRUCTA create);
    void OnPaint();
    LRESULT OnMoveMessage(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* other);
    void OnKillFocus(CWnd* other);
    void OnDestroy();

    // The first slot of a drawing state's group and the index of its text offsets.
    static int SlotGroup(int state);
    static int StateIndex(int state);
    // Whether a point of the client area lies in the button (its window region with the region flag).
    bool HitTest(CPoint point) const;
    void SelectTextColor(CDC* dc, int state) const;
    void DeleteBitmaps();

    SkinButtonDrawHook m_drawHook = nullptr;
    UINT m_id = 0;
    bool m_hoverArmed = true;
    bool m_pressed = false;
    CBitmap* m_bitmaps[kSlotCount] = {};
    COLORREF m_textColors[3] = {};  // normal, pressed, hot
    int m_fontStyles[3] = {};
    int m_fontHeights[3] = {12, 12, 12};
    CBitmap m_paintBitmap;
    int m_kind = kPush;
    int m_state = kNormal;
    CRect m_rect;
    CString m_text;
    BOOL m_checked = FALSE;
    UINT m_textFormat = 0;
    BOOL m_region = FALSE;
    COLORREF m_transparent = 0x00FF00;
    std::string m_tipText;
    CToolTipCtrl* m_tooltip = nullptr;
    bool m_focused = false;
    int m_offsets[6] = {};  // dx, dy for normal, pressed, hot
};
