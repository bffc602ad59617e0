// An MDI frame with the owner-drawn menu bar, icons from a toolbar resource and one child window.
//   ui_menu_demo [--theme 1|2|3] [--open K] [--preview K]
//   --open K: the bar's pop-up K opened by the system (0 file, 1 view, 2 help);
//   --preview K: the items of pop-up K painted by the theme in a window of the demo, for screen captures.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "framework/framework.h"
#include "ui/draw_helper.h"
#include "ui/menu_theme.h"
#include "ui/new_frame.h"
#include "ui_menu_res.h"

namespace {

constexpr UINT WM_OPEN_POPUP = WM_APP + 1;
int g_openPosition = -1;

// The pop-up opens once the frame and its child have settled: activation changes would close it at once.
void CALLBACK OpenPopupLater(HWND window, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(window, id);
    ::PostMessageA(window, WM_OPEN_POPUP, static_cast<WPARAM>(g_openPosition), 0);
}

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
        SetForegroundWindow();
        ::TrackPopupMenu(::GetSubMenu(bar.m_hMenu, static_cast<int>(position)), TPM_LEFTALIGN, item.left, item.bottom,
                         0, m_hWnd, nullptr);
        return 0;
    }
    // Every command of the menus has a handler, so none is disabled; 周线 stays grayed by its resource.
    void OnDemoCommand(UINT) {}
    void OnUpdateDemoCommand(CCmdUI* ui) { ui->Enable(ui->m_nID != ID_PERIOD_WEEK && ui->m_nID != ID_MA5); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    FW_DECLARE_MESSAGE_MAP()
};

FW_BEGIN_MESSAGE_MAP(CDemoFrame, CNewMDIFrameWnd)
    FW_ON_MESSAGE(WM_OPEN_POPUP, OnOpenPopup)
    FW_ON_COMMAND_RANGE(ID_MENU_NEW, ID_CHILD_CLOSE, OnDemoCommand)
    FW_ON_UPDATE_COMMAND_UI(ID_SHOW_TOOLBAR, OnUpdateChecked)
    FW_ON_UPDATE_COMMAND_UI(ID_SHOW_STATUS, OnUpdateChecked)
    FW_ON_UPDATE_COMMAND_UI_RANGE(ID_MENU_NEW, ID_CHILD_CLOSE, OnUpdateDemoCommand)
FW_END_MESSAGE_MAP()

// The items of a bar pop-up painted by the current theme's painters, laid out as the system lays out the
// pop-up. Under Wine on a virtual display the system's pop-up windows come out black in screen captures, so
// the demo shows the same items through the same painters in a window of its own.
class CMenuPreview : public CWnd {
public:
    CNewMenu* m_menu = nullptr;
    int m_hot = 3;
    CSize Layout()
    {
        int width = 0, height = 0;
        for (CNewMenuItemData* record : m_menu->Records()) {
            MEASUREITEMSTRUCT measure = {ODT_MENU, 0, static_cast<UINT>(record->m_id),
                                         0,        0, reinterpret_cast<ULONG_PTR>(record)};
            CurrentMenuTheme()->Measure(m_menu, &measure, false);
            width = std::max(width, static_cast<int>(measure.itemWidth) + ::GetSystemMetrics(SM_CXMENUCHECK));
            height += static_cast<int>(measure.itemHeight);
        }
        return CSize(width + 6, height + 6);
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        const bool ownBorder = CurrentMenuTheme()->HasOwnBorder();
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_MENU));
        if (ownBorder) {
            CBrush light(CDrawHelper::BlendColor(::GetSysColor(COLOR_WINDOW), 86, GetMenuColor()));
            CBrush dark(CDrawHelper::DarkenColor(128, GetMenuColor()));
            CRect inner = client;
            inner.DeflateRect(1, 1);
            dc.FrameRect(&inner, &light);
            dc.FrameRect(&client, &dark);
        } else {
            dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
        }
        CFont* old = dc.SelectObject(&m_font);
        int y = 3;
        int position = 0;
        for (CNewMenuItemData* record : m_menu->Records()) {
            MEASUREITEMSTRUCT measure = {ODT_MENU, 0, static_cast<UINT>(record->m_id),
                                         0,        0, reinterpret_cast<ULONG_PTR>(record)};
            CurrentMenuTheme()->Measure(m_menu, &measure, false);
            const UINT menuState = ::GetMenuState(m_menu->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
            DRAWITEMSTRUCT draw = {};
            draw.CtlType = ODT_MENU;
            draw.itemID = static_cast<UINT>(record->m_id);
            draw.itemAction = ODA_DRAWENTIRE;
            if (menuState & MF_CHECKED) draw.itemState |= ODS_CHECKED;
            if (menuState & MF_GRAYED) draw.itemState |= ODS_GRAYED | ODS_DISABLED;
            if (position == m_hot) draw.itemState |= ODS_SELECTED;
            draw.hwndItem = reinterpret_cast<HWND>(m_menu->m_hMenu);
            draw.hDC = dc.m_hDC;
            draw.rcItem = CRect(3, y, client.right - 3, y + static_cast<int>(measure.itemHeight));
            draw.itemData = reinterpret_cast<ULONG_PTR>(record);
            CurrentMenuTheme()->Draw(m_menu, &draw, false);
            y += static_cast<int>(measure.itemHeight);
            ++position;
        }
        dc.SelectObject(old);
    }
    CFont m_font;
    FW_DECLARE_MESSAGE_MAP()
};

FW_BEGIN_MESSAGE_MAP(CMenuPreview, CWnd)
    FW_ON_WM_PAINT()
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
        CFont font;
        font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        CFont* old = dc.SelectObject(&font);
        dc.TextOut(10, 10, "岚峪科技 600100 日线");
        dc.SelectObject(old);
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
        int theme = 2, open = -1, preview = -1;
        const char* line = m_lpCmdLine;
        if (const char* t = std::strstr(line, "--theme ")) theme = std::atoi(t + 8);
        if (const char* o = std::strstr(line, "--open ")) open = std::atoi(o + 7);
        if (const char* p = std::strstr(line, "--preview ")) preview = std::atoi(p + 10);
        SetMenuTheme(theme);
        auto* frame = new CDemoFrame;
        if (!frame->LoadFrame(IDR_MENU_MAIN)) return FALSE;
        frame->DefaultMenu().LoadToolBar(IDR_MENU_MAIN);
        m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 720, 480);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        auto* child = new CChildPane;
        child->Create(nullptr, "日线 - 岚峪科技", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(250, 20, 690, 320),
                      frame);
        if (preview >= 0) {
            CNewMenu* popup = CNewMenu::FromHandleNew(::GetSubMenu(frame->DefaultMenu().m_hMenu, preview));
            RECT item;
            if (popup &&
                ::GetMenuItemRect(frame->m_hWnd, frame->DefaultMenu().m_hMenu, static_cast<UINT>(preview), &item)) {
                popup->OnPopupOpen();
                DrawMenuBarItem(frame, &frame->DefaultMenu(), preview, ODS_SELECTED);
                auto* shown = new CMenuPreview;
                shown->m_menu = popup;
                NONCLIENTMETRICSA metrics = {};
                metrics.cbSize = sizeof metrics;
                ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
                shown->m_font.CreateFontIndirect(&metrics.lfMenuFont);
                const CSize size = shown->Layout();
                // A child of the MDI client, on top of the child frames, just below the bar item.
                POINT at = {item.left, item.bottom};
                ::ScreenToClient(frame->m_hWndMDIClient, &at);
                shown->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, at.x, at.y, size.cx, size.cy,
                                frame->m_hWndMDIClient, nullptr);
                ::SetWindowPos(shown->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            }
        }
        g_openPosition = open;
        if (open >= 0) frame->SetTimer(77, 800, OpenPopupLater);
        return TRUE;
    }
};

CDemoApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    return FwWinMain(instance, cmdLine, cmdShow);
}
