/*
 * Answers the ranking window's requests through the main frame handed over at construction; no
 * data is held here. Finding the ranking submenu is the one search done in this code, and it
 * starts again from the frame's menu at every request.
 */
#include "app/hosts/ranking_window.h"

#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "app/shell_state.h"
#include "core/market_session.h"
#include "core/shell_host.h"
#include "core/sessions.h"
#include "net/connect_cfg.h"

namespace {

// The submenu of the menu that holds the command, searched depth first; null when none does.
HMENU SubmenuHolding(HMENU menu, UINT command)
{
    // A null or invalid menu counts as -1, so the loop is skipped and null comes back.
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            // A lookup by command also searches nested submenus, so a match only says the command
            // lies somewhere below; the recursion narrows it to the innermost holder.
            if (::GetMenuState(sub, command, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
                if (HMENU deeper = SubmenuHolding(sub, command)) return deeper;
                return sub;
            }
        }
    }
    return nullptr;
}

}  // namespace

CMarketSession& CRankingWindowHost::Session() { return m_frame.Session(); }

UserIniSettings& CRankingWindowHost::User() { return m_frame.Settings().user; }

CHostCodec* CRankingWindowHost::Codec() { return &m_frame.Codec(); }

HWND CRankingWindowHost::MainWindow() { return m_frame.Window().m_hWnd; }

void CRankingWindowHost::ShowStock(const STOCKRECORD& stock) { ::ShowStockInView(stock.code, stock.market, false); }

bool CRankingWindowHost::RefreshPaused()
{
    return m_frame.Shell().DownloadRunning() || (ConnectCfg.littleFluxVersion != 0 && !IsNearTradingTime(5));
}

void CRankingWindowHost::ShowRankingMenu(POINT screen)
{
    HWND frame = m_frame.Window().m_hWnd;
    // The submenu still belongs to the frame's menu bar, so it is not destroyed after use; the
    // choice reaches the frame as WM_COMMAND.
    if (HMENU sub = SubmenuHolding(::GetMenu(frame), 33103))
        ::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, frame, nullptr);
}

void CRankingWindowHost::CloseRankingWindow(HWND window) { m_frame.CloseToolWindow(window); }
