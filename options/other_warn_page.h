// COtherWarnPage (dialog 355, 雷达选项): the market radar's thresholds, signal switches, pop-up and
// sound. Everything takes effect with the sheet's OK.
#pragma once

#include <windows.h>

#include "alerts/radar.h"
#include "framework/framework.h"

class IAlertPagesHost;

class COtherWarnPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COtherWarnPage(IAlertPagesHost& host);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // 系统缺省设置.
    void OnDefaults();
    // Leaving a threshold edit raises a value below its bound to the bound.
    void OnLeaveEdit(UINT id);
    // The enabling rules after a check box or sound option changed.
    void ApplyEnabling();

protected:
    void WriteControls(const RadarSettings& s);
    void ReadControls(RadarSettings& s) const;
    void OnSwitch(UINT id);
    void OnBrowse();
    void OnTest();

    IAlertPagesHost& m_host;
};
