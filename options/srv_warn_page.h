// The server-alert condition windows: CSrvWarnCheckPage (dialog 739, the first page of the sheet
// "服务器预警设置"), on which the user ticks the host's conditions, and CWarnCondSelectDlg (dialog 770),
// the remote query's condition picker.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/propsheet.h"
#include "options/logic/srv_warn.h"

struct AppState;

class CSrvWarnCheckPage : public CPropertyPage {
public:
    // The login's formula table and "srvwarn.dat" of the user folder of `state`.
    CSrvWarnCheckPage(const char* title, const AppState& state);
    // Another table and file (tests).
    CSrvWarnCheckPage(const char* title, ServerAlertFormula* table, int count, const std::string& file);
    ~CSrvWarnCheckPage() override;

    BOOL OnInitDialog() override;
    // The ticks go into the table and the file.
    void OnOK() override;
    HWND List() const;

    std::vector<WarnCondRow> rows;

private:
    ServerAlertFormula* m_table;
    int m_count;
    std::string m_file;
    HIMAGELIST m_images = nullptr;
};

class CWarnCondSelectDlg : public CDialog {
public:
    CWarnCondSelectDlg(const ServerAlertFormula* table, int count, CWnd* parent);
    ~CWarnCondSelectDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    HWND List() const;

    int flags[kMaxWarnCondRows] = {};  // one per position in the table; the owner fills and reads them

private:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void TickAll(bool checked);
    void TakeTicks();

    const ServerAlertFormula* m_table;
    int m_count;
    std::vector<WarnCondRow> m_rows;
    HIMAGELIST m_images = nullptr;
};

// GetWarnSignalText over the formula table of the last login (srv_warn.h).
const char* GetWarnSignalText(int32_t id, int* position, int* direction, int* period, int* enabled);

// "srvwarn.dat" read as an INI document (empty when missing) and written back whole through a file
// beside it; false when it could not be written.
CIniDocument ReadSrvWarnFile(const std::string& path);
bool WriteSrvWarnFile(const std::string& path, const CIniDocument& file);
