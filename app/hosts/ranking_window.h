// What the composite ranking window (units::CZhsortDlg) asks of the main frame: the session, the settings
// and the codec of the application, the showing of a stock, the pause of its refresh, the main menu's
// "综合排名" submenu and its closing through the frame (which owns it as the tool window TW_RANKING).
#pragma once

#include "units/zhsort_dlg.h"

class IFrameServices;

class CRankingWindowHost : public units::IZhsortDlgHost {
public:
    explicit CRankingWindowHost(IFrameServices& frame) : m_frame(frame) {}
    CMarketSession& Session() override;
    UserIniSettings& User() override;
    CHostCodec* Codec() override;
    HWND MainWindow() override;
    void ShowStock(const STOCKRECORD& stock) override;
    bool RefreshPaused() override;
    void ShowRankingMenu(POINT screen) override;
    void CloseRankingWindow(HWND window) override;

private:
    IFrameServices& m_frame;
};
