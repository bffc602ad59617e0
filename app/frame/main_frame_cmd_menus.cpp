// The inputs of the menu completion (app/frame/menu_completion.h) and the main toolbar's button groups and
// drop-down menus.
#include <cstring>
#include <optional>
#include <string>

#include "app/frame/logic/frame_command_rules.h"
#include "app/frame/frame_commands.h"
#include "app/login_dlg.h"
#include "app/frame/menu_completion.h"
#include "app/frame/main_frame.h"
#include "app/frame/view_templates.h"
#include "app/zexw_app.h"
#include "base/win/step_trace.h"
#include "core/ext_market.h"
#include "options/module_host.h"
#include "framework/dockbar.h"
#include "net/connect_cfg.h"
#include "net/logic/host_codec.h"
#include "res/grid_menus_res.h"

namespace {

int F10SourceCount()
{
    CHostCodec* codec = TheApp().Codec();
    if (!codec) return 1;
    const int n = codec->GetServerInfo().extraEntryCount;
    return n < 1 ? 1 : n > 3 ? 3 : n;
}

}  // namespace

void FrameCommands::CompleteMenu(HMENU popup, UINT, bool systemMenu)
{
    if (!popup || systemMenu) return;
    const ShellState& state = TheApp().State();
    MenuCompletionInputs in;
    in.simpleMode = state.user.simpleMode;
    in.hasCustomPad = state.switches.hasCustomPad;
    // WebPageNum and WebPageNum2 are read from connect.cfg with the web-link lists themselves.
    in.webLinks1 = !state.webLinks[0].links.empty();
    in.webLinks2 = !state.webLinks[1].links.empty();
    in.layoutNames = [this] { return LayoutNames(); };
    if (const CModuleHost* modules = TheApp().Modules()) {
        in.modulesFound = modules->Count() > 0;
        for (int m = 0; m < modules->Count(); ++m) in.moduleNames.push_back(modules->Module(m).info.name);
    }
    in.hasUserHost = ConnectCfg.hasUserHost != 0;
    in.guest = CurrentLogin.guest;
    in.onlyWebUser = ConnectCfg.onlyWebUser != 0;
    in.dialogRegister = ConnectCfg.dialogRegister != 0;
    in.canDelMySelf = ConnectCfg.canDelMySelf != 0;
    in.hasAreaType3 = ConnectCfg.hasAreaType3;
    in.hasAreaType8 = ConnectCfg.hasAreaType8;
    in.lastLoginType = state.user.lastLoginType;
    in.useLocalData = ConnectCfg.useLocalData != 0;
    in.hasDS = state.switches.hasDS;
    if (LiveExtSide().listed.count == -1) {
        for (int k = 0; k < LiveExtSide().marketCount && k < kExtMarketSlots; ++k)
            in.extMarkets.emplace_back(k, LiveExtSide().markets[k].name);
    } else {
        for (int i = 0; i < LiveExtSide().listed.count && i < kExtMarketSlots; ++i) {
            const int k = FindExtMarket(LiveExtSide().listed.ids[i]);
            if (k >= 0) in.extMarkets.emplace_back(k, LiveExtSide().listed.names[i]);
        }
    }
    in.emailStr = ConnectCfg.emailStr;
    for (const WebPageLink& page : ConnectCfg.webPages) in.stockWebPages.push_back(page.name);
    ::CompleteMenu(::GetMenu(m_frame.m_hWnd), popup, in, &m_dsPopupRemoved);
    // The stock web pages' items come after the popup's update pass: they take their state here, as
    // OnUpdateSettingsCommand gives it.
    const bool webPages = !ConnectCfg.webPages.empty() && RunState().quoteHostOnline;
    for (UINT id = 2301; id <= 2310; ++id)
        ::EnableMenuItem(popup, id, MF_BYCOMMAND | (webPages ? MF_ENABLED : MF_GRAYED));
}

namespace {

// A docked toolbar that changed its buttons: when its dock bar stays as deep as it is, nothing else in the
// frame moves; the dock bar's own layout query places its bars then, and it repaints itself alone (the
// frame's whole layout and repaint cost more than the view switch that asked for the group). False when the
// frame must lay out.
bool ToolbarDockKeepsDepth(CControlBar& bar)
{
    CDockBar* dock = bar.m_pDockBar;
    if (!dock || dock->m_bFloating || !dock->m_hWnd || !dock->IsWindowVisible()) return false;
    CRect client;
    dock->GetClientRect(&client);
    const bool horizontal = dock->IsHorizontal() != FALSE;
    const CSize wanted = dock->CalcFixedLayout(FALSE, horizontal);
    if ((horizontal ? wanted.cy : wanted.cx) != (horizontal ? client.Height() : client.Width())) return false;
    dock->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return true;
}

}  // namespace

const UINT FrameCommands::UM_APPLY_TOOLBAR_GROUP = ::RegisterWindowMessageA("ZexW_ApplyToolbarGroup");

void FrameCommands::SetToolbarGroup(int group, bool noLayout)
{
    if (group == -1) return;
    // A group asked for while one waits for its message (a new view asks again once its frame is shown) waits
    // with it: the last one asked for is set, once.
    if ((ChildFrameActivating() || m_deferredPosted) && m_frame.m_hWnd) {
        m_deferredGroup = group;
        m_deferredNoLayout = noLayout;
        if (!m_deferredPosted) m_deferredPosted = m_frame.PostMessage(UM_APPLY_TOOLBAR_GROUP, 0, 0) != FALSE;
        if (m_deferredPosted) return;
    }
    // Asked for now, it outdates a group left for later.
    m_deferredGroup = -1;
    ShowToolbarGroup(group, noLayout);
}

void FrameCommands::ApplyDeferredToolbarGroup()
{
    m_deferredPosted = false;
    const int group = m_deferredGroup;
    m_deferredGroup = -1;
    if (group != -1) ShowToolbarGroup(group, m_deferredNoLayout);
}

void FrameCommands::ShowToolbarGroup(int group, bool noLayout)
{
    if (group == m_toolbarGroup) return;
    const std::vector<ToolbarButton> buttons = ToolbarButtons(group, F10SourceCount());
    if (buttons.empty()) return;
    m_toolbarGroup = group;
    CMyToolBar& bar = m_frame.MainToolBar();
    if (!bar.m_hWnd) return;
    std::optional<steptrace::Span> step(std::in_place, "toolbar group: buttons set", 0, group);
    std::vector<CToolBar::ButtonInfo> infos;
    for (const ToolbarButton& b : buttons) {
        if (b.id == 0)
            infos.push_back({0, TBBS_SEPARATOR, 6});
        else
            infos.push_back({b.id, b.dropDown ? static_cast<UINT>(TBSTYLE_DROPDOWN) : TBBS_BUTTON, b.image});
    }
    bar.SetButtons(infos.data(), static_cast<int>(infos.size()));
    step.emplace("toolbar group: dock bar", 0, group);
    if (!noLayout && !ToolbarDockKeepsDepth(bar)) {
        step.emplace("toolbar group: frame layout", 0, group);
        m_frame.SetRedraw(FALSE);
        m_frame.RecalcLayout();
        m_frame.SetRedraw(TRUE);
        m_frame.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

void FrameCommands::OnToolbarDropDown(UINT buttonId, const RECT& rect)
{
    const int index = ToolbarDropDownPopup(buttonId);
    if (index < 0) return;
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRID_CATEGORY_MENUS));
    HMENU popup = menu ? ::GetSubMenu(menu, index) : nullptr;
    if (popup && buttonId == 31700) {
        CHostCodec* codec = TheApp().Codec();
        const int sources = F10SourceCount();
        for (int i = 0; i < sources && codec; ++i) {
            const char* name = codec->GetServerInfo().extraEntryNames[i];
            char text[11] = {};
            std::memcpy(text, name, 10);
            if (i == 0 && ::GetMenuItemCount(popup) > 0)
                ::ModifyMenuA(popup, 0, MF_BYPOSITION | MF_STRING, 33688, text);
            else
                ::AppendMenuA(popup, MF_STRING, 33688 + i, text);
        }
    }
    if (popup) ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, rect.right + 1, rect.top, 0, m_frame.m_hWnd, nullptr);
    if (menu) ::DestroyMenu(menu);
}
