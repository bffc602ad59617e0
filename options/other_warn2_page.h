// COtherWarn2Page (dialog 663, 其它设置): pop-up and sound of the conditional alerts (mode 0, from the
// conditional-alert options) or of the server alerts (mode 1, section WARNOPT of "srvwarn.dat" in the
// user folder, written at OK). Everything takes effect with the sheet's OK.
#pragma once

#include <windows.h>

#include <string>

#include "framework/framework.h"

class IAlertPagesHost;

class COtherWarn2Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    enum Mode { CONDITIONAL_MODE = 0, SERVER_MODE = 1 };
    COtherWarn2Page(IAlertPagesHost& host, Mode mode);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The server options' file.
    std::string ServerOptionsPath() const;

protected:
    void OnSoundOption(UINT id);
    void OnBrowse();
    void OnTest();

    IAlertPagesHost& m_host;
    Mode m_mode;
};
