// CFixedTqDlg ("定点复权设置"): the start date and the direction of the fixed-date adjustment. The dialog
// reads both settings when it opens and writes them only on OK, after checking the date; the caller then
// switches its charts to the fixed-date adjustment. Cancel changes nothing.
#pragma once

#include "framework/dialog.h"

namespace units {

class CFixedTqDlg : public CDialog {
public:
    // startDate: the start date as yyyymmdd (user.ini [Other] TqStart); backward: the direction (PartTQ,
    // false forward "前复权", true backward "后复权").
    CFixedTqDlg(int& startDate, bool& backward, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int& m_startDate;
    bool& m_backward;
};

}  // namespace units
