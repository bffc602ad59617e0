// The information pages behind a chart's marks (see chart_info_pages.h).
#include "units/chart_info_pages.h"

namespace units {

// With both flags the mine tab is shown first and the diary tab after it, so the diary's is the
// last one asked for. With neither, no tab is touched and the answer is just whether the assist
// area shows.
bool RaiseInfoTabs(IUnitShell& shell, bool mine, bool diary)
{
    if (mine) {
        shell.ShowAssistPage(kMineAssistTab);
        if (diary) shell.ShowAssistPage(kDiaryAssistTab);
        return true;
    }
    if (diary) {
        shell.ShowAssistPage(kDiaryAssistTab);
        return true;
    }
    return shell.AssistShown();
}

bool RaiseInfoTab(IUnitShell& shell, int tab, bool raise)
{
    // Without raise the answer only reports the area's state, so a chart that merely follows it
    // opens nothing.
    if (!raise) return shell.AssistShown();
    shell.ShowAssistPage(tab);
    return true;
}

void FillMinePage(IUnitShell& shell, const InfoPagesStock& stock, bool history, int count, ext_info_title* titles,
                  int selected)
{
    // A page without a window is skipped. The page number is given twice and must agree: here 1
    // picks both the window and the library's page.
    if (HWND page = shell.AssistPageWindow(1))
        INFO_ShowFunc(page, 1, history ? 1 : 0, 0, stock.market, stock.code, count, titles, nullptr, selected);
}

void FillClassifiedPage(IUnitShell& shell, const InfoPagesStock& stock, int selected)
{
    if (HWND page = shell.AssistPageWindow(2))
        INFO_ShowFunc(page, 2, 0, 0, stock.market, stock.code, 0, nullptr, nullptr, selected);
}

void FillDiaryPage(IUnitShell& shell, const InfoPagesStock& stock, int count, ext_ggbw_title* diary, int selected)
{
    if (HWND page = shell.AssistPageWindow(3))
        INFO_ShowFunc(page, 3, 0, 0, stock.market, stock.code, count, nullptr, diary, selected);
}

}  // namespace units
