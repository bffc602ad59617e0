// Frame windows with owner-drawn menus: the MDI frame (CNewMDIFrameWnd, base of the main frame) and the MDI
// child (CNewMDIChildWnd, base of the child frame), plus the plain frame (CNewFrameWnd). Each keeps a CNewMenu
// for its menu resource and one for its system menu, routes the menus' owner-draw messages to CNewMenu, tells
// the pop-up machinery when a pop-up is initialised, and, where the system does not hot-track owner-drawn
// menu bars itself, paints the bar item under the mouse as hot.
//
// A derived frame that handles WM_CREATE, WM_NCHITTEST, WM_TIMER or WM_INITMENUPOPUP itself calls the
// handler of this class first.
#pragma once

#include <windows.h>

#include "framework/frame.h"
#include "framework/mdi.h"
#include "ui/new_menu.h"

// The state and the handling shared by every frame kind.
class CNewMenuFrameState {
public:
    CNewMenu m_defaultMenu;
    CNewMenu m_systemMenu;
    int m_menuLoop = 0;
    UINT_PTR m_hotTimer = 0;
    int m_hotItem = -1;

    void AfterCreate(CWnd* frame);
    void OnDestroy(CWnd* frame);
    void OnEnterMenuLoop(CWnd* frame);
    void OnTimer(CWnd* frame, UINT_PTR id);
    LRESULT HotTrack(CWnd* frame, CPoint point, LRESULT baseResult);
};

// Repaints one owner-drawn menu-bar item outside the system's painting; 1 when painted.
BOOL DrawMenuBarItem(CWnd* frame, CMenu* menu, int position, UINT state);
// SetTimer with the first free id from 31 to 99; 0 when the window is gone or none is free.
UINT_PTR SetFreeTimer(HWND window, UINT elapse);

#define ZEXW_NEW_MENU_FRAME_HANDLERS()                                                                                 \
public:                                                                                                                \
    CNewMenu& DefaultMenu() { return m_menuState.m_defaultMenu; }                                                      \
    CNewMenu& SystemMenu() { return m_menuState.m_systemMenu; }                                                        \
    int HotBarItem() const { return m_menuState.m_hotItem; }                                                           \
    UINT_PTR HotTrackTimer() const { return m_menuState.m_hotTimer; }                                                  \
    int OnCreate(LPCREATESTRUCTA cs);                                                                                  \
    void OnDestroy();                                                                                                  \
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure);                                                           \
    LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);                                                              \
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);                                                      \
    void OnEnterMenuLoop(BOOL trackPopup);                                                                             \
    void OnExitMenuLoop(BOOL trackPopup);                                                                              \
    void OnTimer(UINT_PTR id);                                                                                         \
    LRESULT OnNcHitTest(CPoint point);                                                                                 \
    void OnSysColorChange();                                                                                           \
                                                                                                                       \
protected:                                                                                                             \
    CNewMenuFrameState m_menuState;

class CNewFrameWnd : public CFrameWnd {
    FW_DECLARE_DYNAMIC(CNewFrameWnd)
    FW_DECLARE_MESSAGE_MAP()
    ZEXW_NEW_MENU_FRAME_HANDLERS()
public:
    HMENU LoadFrameMenu(UINT resourceId) override;
};

class CNewMDIFrameWnd : public CMDIFrameWnd {
    FW_DECLARE_DYNAMIC(CNewMDIFrameWnd)
    FW_DECLARE_MESSAGE_MAP()
    ZEXW_NEW_MENU_FRAME_HANDLERS()
public:
    // The frame's menu resource goes through the default menu: every item owner-drawn. Without the resource
    // the load fails and no window is made.
    HMENU LoadFrameMenu(UINT resourceId) override;
};

class CNewMDIChildWnd : public CMDIChildWnd {
    FW_DECLARE_DYNCREATE(CNewMDIChildWnd)
    FW_DECLARE_MESSAGE_MAP()
    ZEXW_NEW_MENU_FRAME_HANDLERS()
};
