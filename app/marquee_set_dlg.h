// CMovingSetDlg ("跑马灯设置"): the marquee's content, scroll style, speed, pause length and z-order.
// A data-exchange object: the caller fills `settings` from the settings file, runs it, and after OK
// writes `settings` back.
#pragma once

#include "app/logic/marquee_layout.h"
#include "framework/framework.h"

class CMovingSetDlg : public CDialog {
public:
    explicit CMovingSetDlg(CWnd* parent = nullptr);

    MovingSettings settings;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
