// 设置3 (COther3Page), a page of the system settings sheet: the boss key, the menu style, exchange rates
// and chart switches. It stores its values in its own OnOK.
#pragma once

#include <windows.h>

#include "framework/framework.h"
#include "options/option_pages_host.h"

class COther3Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COther3Page(OptionPagesContext& context);

    int m_bossKey = 0, m_hotInfo = 0;
    int m_virtKey = 0x58, m_comboKey = 4;
    int m_menuMode = 0, m_extendXp = 0, m_classXp = 1;
    CString m_dollarRate, m_hongKongRate;
    int m_autoConnect = 1, m_infoDlg = 1, m_showTab = 0, m_transparentTab = 0, m_min2Tray = 0;
    int m_diffVol = 0, m_actTogether = 1, m_f10Segment = 1;
    int m_bigVolTick = 500;
    double m_perScale = 10, m_perSect = 4;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // A key typed into the boss-key field (the typing rules); true when the page took it.
    bool TypeIntoHotKey(int virtualKey);

protected:
    void OnBossKey();
    void OnMenuMode();
    void EnableControls();
    static LRESULT CALLBACK HotKeyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    OptionPagesContext& m_context;
};
