// The multiple-document frame and its child frames.
//
// CMDIFrameWnd keeps the system's MDI client as its pane (id FW_IDW_PANE_FIRST): bars take their edges and
// the client gets the rest. Messages it leaves go to DefFrameProc. While a child is active the frame's menu
// bar is that child's shared menu (its template's); when no child is left, the frame's own menu returns.
// Commands go to the active child first (which passes them to its view and document), then the frame.
//
// CMDIChildWnd is made by a document template (LoadFrame with a creation context) inside the MDI client;
// messages it leaves go to DefMDIChildProc, and its activation reaches its active view.
#pragma once

#include <windows.h>

#include "framework/frame.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    FW_DECLARE_DYNCREATE(CMDIFrameWnd)
    FW_DECLARE_MESSAGE_MAP()
public:
    CMDIFrameWnd() = default;

    // Makes the MDI client, whose window list goes into the menu's window pop-up.
    BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override;
    virtual BOOL CreateClient(LPCREATESTRUCTA cs, HMENU windowMenu);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CFrameWnd* GetActiveFrame() override;
    CCmdTarget* GetCommandRouteFirst() const override;
    HACCEL GetDefaultAccelerator() override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    // The active child, or null; `maximized` tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child)
    {
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    }
    void MDIMaximize(CWnd* child)
    {
        ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    }
    void MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
    void MDICascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
    void MDITile(UINT how = MDITILE_HORIZONTAL) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, how, 0); }
    void MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
    // Shows `frameMenu` as the menu bar with `windowMenu` as the pop-up listing the children; returns the old bar.
    HMENU MDISetMenu(HMENU frameMenu, HMENU windowMenu);
    // The pop-up of `menuBar` that holds the window commands (ID_WINDOW_*), or null.
    static HMENU FindWindowMenuPopup(HMENU menuBar);
    // Puts the menu of the active child (or the frame's own when none is active) on the bar.
    virtual void OnUpdateFrameMenu(HMENU menuAlt);

    void OnWindowCommand(UINT id);
    void OnUpdateMDIWindowCmd(CCmdUI* ui);
    void OnWindowNew();

    HWND m_hWndMDIClient = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    FW_DECLARE_DYNCREATE(CMDIChildWnd)
    FW_DECLARE_MESSAGE_MAP()
public:
    CMDIChildWnd() = default;

    // Makes the child inside `parent`'s MDI client (the main window when null).
    BOOL Create(const char* className, const char* title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr, CCreateContext* context = nullptr);
    // Takes the shared menu and accelerators of the context's template.
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void ActivateFrame(int cmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    // Puts this child's menu on the MDI frame when it becomes active, the frame's own menu when the last
    // child goes inactive.
    virtual void OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU menuAlt);

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void MDIDestroy();

    LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnDestroy();

    // The menu bar of the MDI frame while this child is active (usually its template's; not owned here).
    HMENU m_hMenuShared = nullptr;
};
