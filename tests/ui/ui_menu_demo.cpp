// An MDI frame with the owner-drawn menu bar, icons from a toolbar resource and one child window.
//   ui_menu_demo [--theme 1|2|3] [--open K]   K: the bar's pop-up shown open (0 file, 1 view, 2 help)
#include <cstdlib>
#include <cstring>

#include "framework/framework.h"
#include "ui/menu_theme.h"
#include "ui/new_frame.h"
#include "ui_menu_res.h"

namespace {

constexpr UINT WM_OPEN_POPUP = WM_APP + 1;

class CDemoFrame : public CNewMDIFrameWnd {
public:
    LRESULT OnOpenPopup(WPARAM position, LPARAM)
    {
        CNewMenu& bar = DefaultMenu();
        RECT item;
        if (!::GetMenuItemRect(m_hWnd, bar.m_hMenu, static_cast<UINT>(position), &item)) return 0;
        // Paint the bar item open first, as the system does when it drops a pop-up from it.
        DrawMenuBarItem(this, &bar, static_cast<int>(position), ODS_SELECTED);
        bar.SetOpenPopupCount(0);
        ::TrackPopupMenu(::GetSubMenu(bar.m_hMenu, static_cast<int>(position)), TPM_LEFTALIGN, item.left, item.bottom, 0,
                         m_hWnd, nullptr);
        return 0;
    }
    FW_DECLARE_MESSAGE_MAP()
};

FW_BEGIN_MESSAGE_MAP(CDemoFrame, CNewMDIFrameWnd)
    FW_ON_MESSAGE(WM_OPEN_POPUP, OnOpenPopup)
FW_END_MESSAGE_MAP()

class CChildPane : public CNewMDIChildWnd {
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(0, 0, 0));
        dc.SetTextColor(RGB(255, 255, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 10, "岚峪科技 600100 日线");
    }
    FW_DECLARE_MESSAGE_MAP()
};

FW_BEGIN_MESSAGE_MAP(CChildPane, CNewMDIChildWnd)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("菜单演示") {}
    BOOL InitInstance() override
    {
        int theme = 2, open = -1;
        const char* line = m_lpCmdLine;
        if (const char* t = std::strstr(line, "--theme ")) theme = std::atoi(t + 8);
        if (const char* o = std::strstr(line, "--open ")) open = std::atoi(o + 7);
        SetMenuTheme(theme);
        auto* frame = new CDemoFrame;
        if (!frame->LoadFrame(IDR_MENU_MAIN)) return FALSE;
        frame->DefaultMenu().LoadToolBar(IDR_MENU_MAIN);
        m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 720, 480);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        auto* child = new CChildPane;
        child->Create(nullptr, "日线 - 岚峪科技", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(10, 10, 420, 260), frame);
        if (open >= 0) frame->PostMessage(WM_OPEN_POPUP, static_cast<WPARAM>(open));
        return TRUE;
    }
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
