// The edit dialog of an outside trading program of the 外挂 page (CExternPage): its description and the
// program's path, with a browse button.
#pragma once

#include <windows.h>

#include "framework/framework.h"

class CTradeProgramDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CTradeProgramDlg(CWnd* parent = nullptr);
    CString m_caption, m_name, m_path;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

protected:
    void OnBrowse();
};
