// The function-tree bar ("功能树") and the assist-area bar ("辅助区") beside the MDI client. Their
// pages are the frame's page windows: each shows its tab's name until the page's own content is there.
#include <cstring>
#include <string>

#include "app/login_dlg.h"
#include "app/frame/main_frame.h"
#include "app/zexw_app.h"
#include "net/connect_cfg.h"
#include "res/ui_bars_res.h"

// A page of the frame's tab bars: a quiet pane with the page's name.
class CFrameBarPage : public CWnd {
    FW_DECLARE_DYNCREATE(CFrameBarPage)
    FW_DECLARE_MESSAGE_MAP()
public:
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        ::FillRect(dc.m_hDC, &r, ::GetSysColorBrush(COLOR_WINDOW));
        char title[64] = "";
        ::GetWindowTextA(m_hWnd, title, sizeof title);
        HFONT font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
        HGDIOBJ old = ::SelectObject(dc.m_hDC, font);
        ::SetBkMode(dc.m_hDC, TRANSPARENT);
        ::SetTextColor(dc.m_hDC, ::GetSysColor(COLOR_GRAYTEXT));
        ::DrawTextA(dc.m_hDC, title, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(font);
    }
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void PostNcDestroy() override { delete this; }
};

FW_IMPLEMENT_DYNCREATE(CFrameBarPage, CWnd)
FW_BEGIN_MESSAGE_MAP(CFrameBarPage, CWnd)
    FW_ON_WM_PAINT()
    FW_ON_WM_ERASEBKGND()
FW_END_MESSAGE_MAP()

namespace {

// Adds a page and names its window after its tab; the tab index, -1 when it could not be made.
int AddNamedPage(CTabControlBar& bar, const char* title)
{
    if (!bar.AddPage(title, FW_RUNTIME_CLASS(CFrameBarPage), TRUE))
        return -1;
    const int index = bar.GetPageCount() - 1;
    if (CWnd* page = bar.GetPage(index))
        page->SetWindowText(title);
    return index;
}

}  // namespace

bool CMainFrame::CreateTabBars()
{
    const UserIniSettings& user = TheApp().State().user;
    for (int& page : m_treePages)
        page = -1;
    for (int& page : m_assistPages)
        page = -1;
    m_tabImages.Create(IDB_CAPTION_ICONS, 13, 0, RGB(0, 255, 0));

    // The function tree: "网站" only with HasWebInfo, then "功能", "资讯", "股票", "指标".
    const DWORD treeStyle = WS_CHILD | WS_VISIBLE | (user.treePosition == 1 ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_LEFT);
    m_treeBar.SetImageList(&m_tabImages);
    m_treeBar.SetButtonFlags(TRUE, FALSE);
    if (!m_treeBar.Create(this, kTreeBarId, "功能树", 217, 217, treeStyle))
        return false;
    const struct {
        int logical;
        const char* title;
    } treePages[] = {{5, "网站"}, {0, "功能"}, {4, "资讯"}, {1, "股票"}, {2, "指标"}};
    for (const auto& page : treePages) {
        if (page.logical == 5 && !ConnectCfg.hasWebInfo)
            continue;
        m_treePages[page.logical] = AddNamedPage(m_treeBar, page.title);
    }
    m_treeBar.RestrictAlignment(TRUE);
    m_treeBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_treeBar, user.treePosition == 1 ? FW_IDW_DOCKBAR_RIGHT : FW_IDW_DOCKBAR_LEFT);
    if (user.lastTreeSel >= 0 && user.lastTreeSel < m_treeBar.GetPageCount())
        m_treeBar.SetActivePage(user.lastTreeSel);
    if (!user.treeShow)
        ShowControlBar(&m_treeBar, FALSE, FALSE);

    // The assist area: one tab per configured area; per area type the tab of its last area.
    const DWORD assistStyle = WS_CHILD | WS_VISIBLE | (user.restPosition == 1 ? CBRS_ALIGN_TOP : CBRS_ALIGN_BOTTOM);
    m_assistBar.SetImageList(&m_tabImages);
    m_assistBar.SetButtonFlags(TRUE, TRUE);
    m_assistBar.SetRestRightBtn(ConnectCfg.restRightBtn ? TRUE : FALSE);
    if (!m_assistBar.Create(this, kAssistBarId, "辅助区", 220, 250, assistStyle))
        return false;
    for (const InfoArea& area : ConnectCfg.infoAreas) {
        const bool registration = area.type == 8 && CurrentLogin.guest && ConnectCfg.hasUserHost;
        const int tab = AddNamedPage(m_assistBar, registration ? "注册用户" : area.name.c_str());
        if (tab >= 0 && area.type < kAssistPageSlots)
            m_assistPages[area.type] = tab;
    }
    m_assistBar.RestrictAlignment(FALSE);
    m_assistBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockControlBar(&m_assistBar, user.restPosition == 1 ? FW_IDW_DOCKBAR_TOP : FW_IDW_DOCKBAR_BOTTOM);
    if (user.lastRestSel >= 0 && user.lastRestSel < m_assistBar.GetPageCount())
        m_assistBar.SetActivePage(user.lastRestSel);
    if (!user.restShow)
        ShowControlBar(&m_assistBar, FALSE, FALSE);
    return true;
}

void CMainFrame::SaveBarStates()
{
    UserIniSettings& user = TheApp().State().user;
    if (m_treeBar.m_hWnd) {
        user.treeShow = (m_treeBar.GetStyle() & WS_VISIBLE) != 0;
        user.lastTreeSel = std::max(m_treeBar.GetActivePage(), 0);
    }
    if (m_assistBar.m_hWnd) {
        user.restShow = (m_assistBar.GetStyle() & WS_VISIBLE) != 0;
        user.lastRestSel = std::max(m_assistBar.GetActivePage(), 0);
    }
    if (!user.autoHideBar)
        user.toolBarShow = (m_toolbar.GetStyle() & WS_VISIBLE) != 0;
    user.statusBarShow = m_status && (m_status->GetStyle() & WS_VISIBLE) != 0;
}

void CMainFrame::LoadAssistPages()
{
    if (!TheApp().State().user.restShow && m_assistBar.m_hWnd)
        m_assistBar.SendMessage(UM_PAGES_NOTIFY_1, 0, 0);
}

void CMainFrame::ShowAssistPage(int type)
{
    if (!m_assistBar.m_hWnd)
        return;
    LoadAssistPages();
    if (!AssistBarShown())
        ShowControlBar(&m_assistBar, TRUE, FALSE);
    const int tab = AssistTab(type);
    if (tab >= 0)
        m_assistBar.SetActivePage(tab);
}

void CMainFrame::ShowTreePage(int index)
{
    if (!m_treeBar.m_hWnd)
        return;
    const int tab = TreeTab(index);
    if (tab >= 0)
        m_treeBar.SetActivePage(tab);
    if (!TreeBarShown())
        ShowControlBar(&m_treeBar, TRUE, FALSE);
}

bool CMainFrame::TreeBarShown() const { return m_treeBar.m_hWnd && (m_treeBar.GetStyle() & WS_VISIBLE) != 0; }
bool CMainFrame::AssistBarShown() const { return m_assistBar.m_hWnd && (m_assistBar.GetStyle() & WS_VISIBLE) != 0; }
bool CMainFrame::TreeHasActivePage() const { return m_treeBar.m_hWnd && m_treeBar.GetActivePage() >= 0; }

bool CMainFrame::TreePageShown(int index) const
{
    const int tab = TreeTab(index);
    return tab >= 0 && TreeBarShown() && m_treeBar.GetActivePage() == tab;
}

namespace {

void FocusActiveView(CMainFrame& frame)
{
    CMDIChildWnd* child = frame.MDIGetActive();
    if (CView* view = child ? child->GetActiveView() : nullptr)
        view->SetFocus();
}

}  // namespace

void CMainFrame::HideTreeBar()
{
    if (TreeBarShown())
        ShowControlBar(&m_treeBar, FALSE, FALSE);
}

void CMainFrame::ToggleTreeBar()
{
    if (!m_treeBar.m_hWnd)
        return;
    ShowControlBar(&m_treeBar, !TreeBarShown(), FALSE);
    if (!TreeBarShown())
        FocusActiveView(*this);
}

void CMainFrame::ToggleAssistBar()
{
    if (!m_assistBar.m_hWnd)
        return;
    LoadAssistPages();
    ShowControlBar(&m_assistBar, !AssistBarShown(), FALSE);
    if (!AssistBarShown()) {
        FocusActiveView(*this);
        return;
    }
    // The views that show the assist area's information ask for it again, in this order.
    if (TheApp().State().user.actTogether)
        for (const char* name : {"SendMineMessage", "ReqFLZLMessage", "ReReadGGBWMessage"})
            SendMessage(::RegisterWindowMessageA(name), 0, 0);
}

DWORD ToolBarAlignment(const UserIniSettings& user)
{
    if (user.autoHideBar || user.toolBarPos == 2)
        return CBRS_ALIGN_TOP;
    return user.toolBarPos == 1 ? CBRS_ALIGN_RIGHT : user.toolBarPos == 3 ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_LEFT;
}

UINT DockBarOf(DWORD alignment)
{
    switch (alignment) {
    case CBRS_ALIGN_RIGHT: return FW_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_TOP: return FW_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_BOTTOM: return FW_IDW_DOCKBAR_BOTTOM;
    default: return FW_IDW_DOCKBAR_LEFT;
    }
}

void CMainFrame::DockToolBarAgain()
{
    if (!m_toolbar.m_hWnd)
        return;
    const UserIniSettings& user = TheApp().State().user;
    const DWORD edge = ToolBarAlignment(user);
    m_toolbar.SetBarStyle((m_toolbar.GetBarStyle() & ~CBRS_ALIGN_ANY) | edge);
    m_toolbar.EnableDocking(user.autoHideBar ? CBRS_ALIGN_TOP : CBRS_ALIGN_ANY);
    DockControlBar(&m_toolbar, DockBarOf(edge));
    if (!user.autoHideBar)
        ShowControlBar(&m_toolbar, TRUE, FALSE);
    RecalcLayout();
}

void CMainFrame::DockTreeBarAgain()
{
    if (!m_treeBar.m_hWnd)
        return;
    const DWORD edge = TheApp().State().user.treePosition != 0 ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_LEFT;
    m_treeBar.SetBarStyle((m_treeBar.GetBarStyle() & ~CBRS_ALIGN_ANY) | edge);
    m_treeBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_treeBar, DockBarOf(edge));
    RecalcLayout();
}

CWnd* CMainFrame::GetAssistPageWnd(int kind) const
{
    if (kind < 1 || kind > 3 || !m_assistBar.m_hWnd)
        return nullptr;
    const int tab = AssistTab(kind + 3);
    return tab >= 0 ? m_assistBar.GetPage(tab) : nullptr;
}

void CMainFrame::OpenInfoView(unsigned index, int showTree)
{
    const char* const name = index == 3 ? "Jbfx" : index == 5 ? "WebInfo" : index == 4 || index == 6 ? "Cjzx" : nullptr;
    FrameCommands& commands = Commands();
    const int stock = commands.CurrentStockIndex();
    if (name && stock >= 0)
        commands.SetInfoStock(stock);
    if (name)
        commands.FindViewByName(name);
    if (showTree)
        ShowTreePage(static_cast<int>(index));
}
