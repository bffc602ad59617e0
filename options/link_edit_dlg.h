// The edit dialog of a stock web link of the 外挂 page (CExternPage): its name and its address.
#pragma once

#include <windows.h>

#include "framework/framework.h"

class CLinkEditDlg : public CDialog {
public:
    explicit CLinkEditDlg(CWnd* parent = nullptr);
    CString m_caption, m_name, m_address;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};
