// The application's side of the main frame: the view templates and the frame it creates at start-up, the
// services the views get, the first views, and the frame's closing at an upgrade. The rest of the
// application object (app/zexw_app.cpp) knows the frame only as its main window.
#include <windows.h>

#include <cstring>
#include <memory>
#include <optional>

#include "app/app_res.h"
#include "app/frame/main_frame.h"
#include "app/frame/view_services.h"
#include "app/frame/view_templates.h"
#include "app/logic/startup_rules.h"
#include "app/zexw_app.h"
#include "base/win/step_trace.h"
#include "core/logic/app_state.h"
#include "core/key_wizard_sources.h"
#include "core/market_session.h"
#include "core/outside_libraries.h"
#include "libs/ZCalc/calc_interface.h"
#include "ui/views_by_name.h"
#include "units/com_view2.h"
#include "units/logic/pad_list.h"

namespace {

class ViewsOfTheList : public IViewList {
public:
    std::vector<CView*> GetViews() override { return ViewList().views; }
};

}  // namespace

void CZexWApp::ViewServicesDeleter::operator()(CShellViewServices* services) const { delete services; }

void CZexWApp::HoldFramePaints(bool hold)
{
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!frame) return;
    if (hold)
        frame->HoldNcPaints();
    else
        frame->ReleaseNcPaints();
}

std::vector<CView*> CZexWApp::CloseViewList()
{
    const std::vector<CView*> openViews = ViewList().views;
    ViewList().RemoveAll();
    ViewList().Lock();
    return openViews;
}

bool CZexWApp::CreateMainFrame()
{
    ChildFrames().webLinks[0] = &m_state.webLinks[0];
    ChildFrames().webLinks[1] = &m_state.webLinks[1];
    ChildFrames().simpleMode = m_state.user.simpleMode;
    {
        const steptrace::Span span("frame: view templates");
        RegisterViewTemplates(*this, m_templates);
    }
    auto* frame = new CMainFrame(
        FrameParts{*m_session, m_state, *m_codec, m_answerSinks, m_wizardSources, m_trading, *m_modules});
    DWORD style = WS_OVERLAPPEDWINDOW;
    {
        const steptrace::Span span("frame: loaded (menus, bars, its own parts)");
        if (!frame->LoadFrame(IDR_MAINFRAME, style)) {
            delete frame;
            return false;
        }
    }
    m_pMainWnd = frame;
    m_trading.StartAdvancedQuotes(frame);
    m_sharedMenu = frame->m_hMenuDefault;
    for (CDocTemplate* t : m_templates)
        if (auto* multi = dynamic_cast<CMultiDocTemplate*>(t)) multi->m_hMenuShared = m_sharedMenu;
    std::optional<steptrace::Span> step(std::in_place, "frame: shown");
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    step.emplace("frame: laid out");
    frame->RecalcLayout();  // the MDI client takes the maximised size before the first view opens
    step.emplace("frame: painted");
    frame->UpdateWindow();
    return true;
}

void CZexWApp::OpenFirstViews()
{
    // The first child frame is made and maximised inside the start, outside any message: the frame's
    // edges (menu row with the child's buttons, caption with its title) are painted once at the end, as
    // after a message, not at each change the maximising makes.
    HoldFramePaints(true);
    struct Release {
        CZexWApp* app;
        ~Release() { app->HoldFramePaints(false); }
    } release{this};
    // The MDI client is made with its scroll bars, which it hides once it has looked at its children (a
    // message it posts itself): hidden now, the first view is laid out once, at the size it keeps.
    if (auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd); main && main->m_hWndMDIClient)
        ::ShowScrollBar(main->m_hWndMDIClient, SB_BOTH, FALSE);
    ViewsOfTheList views;
    const bool layoutFound =
        m_state.user.userDefCudPad[0] &&
        units::FindPadByName(units::LoadPadList(m_session->State().userFolder), m_state.user.userDefCudPad) >= 0;
    const char* first = ChooseFirstView(m_state.switches.hasCustomPad, layoutFound);
    m_state.customStartLayout = std::strcmp(first, "Com2") == 0;
    auto rememberActive = [this]() -> HWND {
        auto* main = static_cast<CMDIFrameWnd*>(m_pMainWnd);
        CMDIChildWnd* child = main->MDIGetActive();
        if (!child) return nullptr;
        if (HMENU sys = ::GetSystemMenu(child->m_hWnd, FALSE))
            ::EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        return child->m_hWnd;
    };
    if (CView* view = OpenViewByTemplate(*this, views, first)) {
        ChildFrames().firstViewFrame = rememberActive();
        // The custom-layout view opens on the start layout.
        if (m_state.customStartLayout) {
            const int start =
                units::FindPadByName(units::LoadPadList(m_session->State().userFolder), m_state.user.userDefCudPad);
            view->SendMessage(units::UM_OPENLAYOUT, static_cast<WPARAM>(start), 1);
        }
    }
    if (m_state.user.simpleMode && !m_state.customStartLayout && OpenViewByTemplate(*this, views, "BigMenu"))
        ChildFrames().bigMenuFrame = rememberActive();
}

void CZexWApp::SetViewServices()
{
    auto* frame = static_cast<CMainFrame*>(m_pMainWnd);
    KeyWizardInputs inputs;
    if (CalcInterface* calc = GetCalcInterface())
        for (int i = 0, n = calc->GetIndexNum(0); i < n; ++i)
            if (const tag_INDEXINFO* info = calc->GetIndexInfo(0, i))
                inputs.indicators.push_back({info->name, info->description, "", false});
    inputs.oftenUsedIndicators = m_state.user.oftenUseCount;
    inputs.extMarketsOn = m_state.switches.hasDS;
    BuildKeyWizardSources(m_session->StockData(), inputs, &m_wizardSources);

    RestoreViewMemories();
    m_viewServices.reset(new CShellViewServices(*frame, *m_codec, m_wizardSources, m_state.groups));
}

void CZexWApp::CloseClientQuietly()
{
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
        frame->closeRequested = true;
        frame->PostMessage(WM_CLOSE);
    }
}
