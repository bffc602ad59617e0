// 设置1 (COtherPage), a page of the system settings sheet: periods, highlight thresholds, chart counts,
// toolbar and tree positions, display switches, and the three restore buttons. It holds its values in a
// public member taken at construction: the frame stores them back after the sheet's OK. The keys it writes
// at once go through the host.
#pragma once

#include <windows.h>

#include "framework/framework.h"
#include "options/option_pages_host.h"
#include "options/logic/option_values.h"

class COtherPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COtherPage(OptionPagesContext& context);

    OtherOptions m_values;  // stored back by the frame after OK

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The three buttons; each asks first. True when the work was done.
    bool RestoreColumnOrder();
    bool ResetIndicatorParams();
    bool RestoreColumnWidths();

protected:
    void OnPeriodLeft(UINT id);
    void OnAutoHide();
    void OnVolumeAdjust();
    void OnOrder() { RestoreColumnOrder(); }
    void OnParams() { ResetIndicatorParams(); }
    void OnWidths() { RestoreColumnWidths(); }
    void EnableBarPositions();
    bool Ask(const char* question);

    OptionPagesContext& m_context;
};
