// CZstReplayDlg ("分时重播"): drives the intraday replay of the composite view's intraday page. It owns
// no data: "最前", "向前" (ten minutes back), "向后" (ten minutes on) and "最后" send the view UM_REPLAYSTEP
// 0-3, and while "播放" is down a 100 ms timer sends a one-minute step (4) every 600 / speed ticks, so the
// speed is the steps per minute of real time (1-600). OK and "关闭" send the view its replay command once
// more while a replay runs (the toggle: the replay stops); "关闭" also keeps the speed for the next dialog.
#pragma once

#include <windows.h>

#include "framework/dialog.h"

namespace units {

class CZstReplayDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // view: the view that gets the steps and the replay command.
    explicit CZstReplayDlg(HWND view, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;

    UINT Speed() const { return m_speed; }
    bool Playing() const { return m_playing != 0; }
    // The speed kept between dialogs (0 until a dialog was closed).
    static UINT RememberedSpeed();
    static void SetRememberedSpeed(UINT speed);

    static constexpr UINT_PTR kPlayTimer = 8756;
    static constexpr UINT kDefaultSpeed = 120;

private:
    void OnPlay();
    void OnStep(UINT id);
    void OnTimer(UINT_PTR id);
    void Step(WPARAM kind);
    void StopReplay();

    HWND m_view;
    UINT m_speed;
    int m_playing = 0;
    bool m_timerRunning = false;
    UINT m_ticks = 0;
};

}  // namespace units
