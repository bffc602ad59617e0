// The about box: the system title with its edition and version, the program version and build, the
// home folder's risk notice, the machine's memory and free disk space; every two minutes the
// scrolling credits take the place of the title block, and a hidden key sequence blinks a brand word.
// A data-exchange object: the caller sets the public fields and runs it.
#pragma once

#include <windows.h>

#include <string>

#include "app/credits_dlg.h"
#include "framework/framework.h"
#include "ui/lists.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg(CWnd* parent = nullptr);
    ~CAboutDlg() override;

    // Set by the caller.
    std::string title;          // the system title with its edition suffix
    bool showVersion = true;    // connect.cfg ShowVersoin
    std::string clientVersion;  // "mainver.cfg"
    bool riskPost = true;       // connect.cfg RiskPost
    std::string riskFile;       // the home folder's "risk.txt"

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnToggleCredits();

    // For tests: the state the timers and keys change.
    bool Blinking() const { return m_blink != 0; }
    bool CreditsShown() const { return m_credits != nullptr; }
    static int KeyPosition();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint();
    void OnTimer(UINT_PTR id);
    FW_DECLARE_MESSAGE_MAP()

private:
    CStatic m_title;
    CEdit m_risk;
    CColorLabel m_company;
    int m_blink = 0;
    CCreditsDlg* m_credits = nullptr;
};

// The free-space line: "%c盘上可用硬盘空间: %lu MB" with the drive letter, or "未知" when the query failed.
std::string FormatDiskLine(const char* format, int drive, bool queried, double freeBytes);
