// Three small controls other windows embed: a tooltip that can draw a coloured title band over its body
// (CTitleTip), a static text that opens its address (CHyperLink) and a progress bar painted as a colour
// gradient with an optional percentage (CGradientProgress), which draws without flicker through CMemoryDC.
#pragma once

#include <windows.h>

#include "framework/controls.h"

// Draws into a memory bitmap the size of the target's clip box and copies it back when it goes; straight into
// the target while printing.
class CMemoryDC : public CDC {
public:
    explicit CMemoryDC(CDC* target, const RECT* clip = nullptr);
    ~CMemoryDC() override;
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

private:
    CDC* m_target;
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
    CRect m_rect;
    bool m_memory = false;
};

class CTitleTip : public CToolTipCtrl {
    FW_DECLARE_DYNAMIC(CTitleTip)
    FW_DECLARE_MESSAGE_MAP()
public:
    CTitleTip();
    // kind 1-3 (TTDT_RESHOW, TTDT_AUTOPOP, TTDT_INITIAL): sets the delay and returns the old one; else -1.
    int SetDelayTime(int kind, int milliseconds);
    int SetMaxTipWidth(int pixels) { return CToolTipCtrl::SetMaxTipWidth(pixels); }
    void Activate(BOOL active);
    // 0 the standard tooltip, 1 the title band and body drawn here; above 1 counts as 0.
    void SetOwnerDraw(int mode) { m_mode = mode == 1 ? 1 : 0; }
    BOOL AddTool(CWnd* wnd, const char* text, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    void UpdateTipText(const char* text, CWnd* wnd, UINT_PTR toolId = 0);
    virtual void DrawTip();

    // Splits a tip text into title and body as the drawing mode wants.
    void SplitTipText(const char* text);
    const CString& GetTitle() const { return m_title; }
    const CString& GetBody() const { return m_body; }
    bool IsActive() const { return m_active; }

    COLORREF m_titleBkColor = 0xCB8536;
    COLORREF m_titleTextColor = 0xFFFFFF;
    COLORREF m_bodyBkColor = 0xE1FFFF;
    COLORREF m_bodyTextColor = 0x000000;

protected:
    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    CString m_title;
    CString m_body;
    bool m_active = false;
    int m_mode = 0;
};

class CHyperLink : public CStatic {
    FW_DECLARE_DYNAMIC(CHyperLink)
    FW_DECLARE_MESSAGE_MAP()
public:
    CHyperLink() = default;
    ~CHyperLink() override;

    void SetURL(const char* address) { m_url = address ? address : ""; }
    const CString& GetURL() const { return m_url; }
    // A click posts this message (wParam 0, lParam 0) to the window instead of opening the address.
    void SetClickMessage(CWnd* wnd, UINT message)
    {
        m_clickWnd = wnd ? wnd->m_hWnd : nullptr;
        m_clickMessage = message;
    }
    void SetVisited(bool visited);
    void SetUnderline(bool underline);
    bool GetVisited() const { return m_visited; }
    void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }

    // Opens the address with the shell, else with the registered browser; success above 32.
    static INT_PTR GotoURL(const char* address, int showCommand);
    // Whether an address may be handed to a program: not empty, no quote or control character, no leading
    // '-' or '/' that a browser would read as a switch.
    static bool IsSafeAddress(const char* address);
    // The browser's program from a registered command line ("...%1..."), empty when it names no existing file.
    static CString BrowserFromCommand(const char* command);
    static CString ErrorReason(INT_PTR code);

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    COLORREF m_linkColor = 0x008000;
    COLORREF m_visitedColor = 0x408080;

protected:
    HBRUSH CtlColor(CDC* dc, UINT ctlType);
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);
    void OnClicked();
    void PositionWindow();
    void ReportError(INT_PTR code);
    void MakeTip();

    bool m_visited = false;
    bool m_underline = true;
    bool m_autoSize = true;
    CString m_url;
    CFont m_underlineFont;
    HCURSOR m_cursor = nullptr;
    // The address's tip, made when the mouse first moves over the link (a tip is a top-level window, which the
    // dialog need not make before it shows); it tells the address the link had when it was subclassed.
    CToolTipCtrl m_tip;
    CString m_tipText;
    HWND m_clickWnd = nullptr;
    UINT m_clickMessage = 0;
};

class CGradientProgress : public CProgressCtrl {
    FW_DECLARE_DYNAMIC(CGradientProgress)
    FW_DECLARE_MESSAGE_MAP()
public:
    CGradientProgress();
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    int SetPos(int position);
    int SetStep(int step);
    int StepIt();
    int GetPosition() const { return m_pos; }
    void SetStartColor(COLORREF c) { m_startColor = c; }
    void SetEndColor(COLORREF c) { m_endColor = c; }
    void SetBkColor(COLORREF c) { m_bkColor = c; }
    void SetTextColor(COLORREF c) { m_textColor = c; }
    void ShowPercent(bool show) { m_showPercent = show; }

    // The gradient over a client area `width` x `height`, cut after the first band edge past `filled`.
    void DrawGradient(CDC* dc, const RECT& client, int filled);
    // The number of colour steps between the two colours.
    static int ColorSteps(COLORREF start, COLORREF end);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }

    int m_lower = 0;
    int m_upper = 100;
    int m_step = 10;
    int m_pos = 0;
    COLORREF m_startColor = 0xFF4080;
    COLORREF m_endColor = 0x8000FF;
    COLORREF m_bkColor;
    COLORREF m_textColor = 0xFFFFFF;
    bool m_showPercent = false;
};
