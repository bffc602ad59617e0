// The trading command's dialogs: the program chooser "委托程序选择" and the program-path prompt, and
// the client's side of the trading command (CShellTradeHost: dialogs, message boxes, starting
// programs).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "app/trading_modules.h"
#include "framework/framework.h"

class CSelWtDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CSelWtDlg(CWnd* parent, std::vector<std::pair<std::string, std::string>> programs, int choice);
    ~CSelWtDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    int choice;  // in: the remembered row; out after OK: the chosen row

protected:
    void OnDoubleClick(NMHDR* header, LRESULT* result);

private:
    std::vector<std::pair<std::string, std::string>> m_programs;
    HIMAGELIST m_images = nullptr;
};

class CProgramPathDlg : public CDialog {
public:
    CProgramPathDlg(CWnd* parent, std::string prompt, std::string path);
    BOOL OnInitDialog() override;
    void OnOK() override;
    std::string prompt;
    std::string path;
};

// Starts an outside program in its own folder (".\" for a bare name): the quoted path, then with the
// trading flag " onlyone" for a "winwt" program or the window in hexadecimal for a "dorore" one, else
// the arguments (ProgramStartFor). True when it started.
bool RunProgram(const std::string& path, HWND window, const char* arguments, bool tradeFlag = false);

class CShellTradeHost : public ITradeHost {
public:
    bool RunChooser(HWND owner, const std::vector<std::pair<std::string, std::string>>& programs, int* choice) override;
    bool RunProgram(const std::string& path, HWND window, const char* arguments, bool tradeConventions) override;
    bool AskProgramPath(HWND owner, std::string* path) override;
    void ShowStop(HWND owner, const char* text) override;
};
