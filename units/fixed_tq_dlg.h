// CFixedTqDlg ("定点复权设置"): the start date and the direction of the fixed-date adjustment. The dialog
// reads both settings when it opens and writes them only on OK, after checking the date; the caller then
// switches its charts to the fixed-date adjustment. Cancel changes nothing.
#pragma once

#include "framework/datetime.h"
#include "framework/dialog.h"

namespace units {

class CFixedTqDlg : public CDialog {
public:
    // startDate: the start date as yyyymmdd (user.ini [Other] TqStart); backward: the direction (PartTQ,
    // false forward "前复权", true backward "后复权").
    CFixedTqDlg(int& startDate, bool& backward, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // A start before 1 January 1990 or after now is refused with a message; the dialog stays open.
    void OnOK() override;

private:
    int& m_startDate;
    bool& m_backward;
    CTime m_chosen;        // the picker's date (local midnight of the start when the dialog opens)
    int m_direction = -1;  // the radio group: 0 forward, 1 backward
};

}  // namespace units
