// The marquee's settings dialog (marquee_set_dlg.h).
#include "app/marquee_set_dlg.h"

#include "res/marquee_res.h"

CMovingSetDlg::CMovingSetDlg(CWnd* parent) : CDialog(IDD_MOVING_SET, parent) {}

// Runs in both directions, to fill the controls and to read them. The flags pass through int
// locals because a radio group exchanges the index of its chosen button, 0 for the first. The
// lines after the exchange turn them back into bool.
void CMovingSetDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    int content = settings.showQuotes ? 1 : 0;
    int style = settings.pauseStyle ? 1 : 0;
    int topMost = settings.topMost ? 1 : 0;
    DDX_Radio(dx, IDC_MOVINGSET_INFO, content);
    DDX_Radio(dx, IDC_MOVINGSET_CONTINUOUS, style);
    DDX_Text(dx, IDC_MOVINGSET_SPACE, settings.space);
    DDV_MinMaxInt(dx, settings.space, 1, 500);
    DDX_Text(dx, IDC_MOVINGSET_STOP, settings.stop);
    DDV_MinMaxInt(dx, settings.stop, 5, 50000);
    DDX_Check(dx, IDC_MOVINGSET_TOPMOST, topMost);
    settings.showQuotes = content == 1;
    settings.pauseStyle = style == 1;
    settings.topMost = topMost != 0;
}
