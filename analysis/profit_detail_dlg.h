// CProfitDetailDlg (dialog 9027, "收益明细"): the trade records of one stock or one trade, modeless, each
// window with its own copy; it deletes itself when its window is gone. CFormulaPwdDlg (dialog 504): the
// formula password prompt; OK only when the typed text equals the expected password byte for byte.
// EditFormulaBehindPassword: "修改公式" of the test windows, the prompt in front of the engine's editor.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "analysis/logic/backtest_core.h"
#include "framework/framework.h"
#include "libs/ZCalc/calc_interface.h"

class CProfitDetailDlg : public CDialog {
public:
    explicit CProfitDetailDlg(CWnd* owner);
    // Makes a details window owned by `owner` with the title and a copy of the records, and shows it.
    // The window deletes itself; the pointer stays valid until the user closes it.
    static CProfitDetailDlg* Open(CWnd* owner, const std::string& title, const std::vector<BacktestRecord>& records);

    std::string m_title;
    std::vector<BacktestRecord> m_records;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { DestroyWindow(); }
    void PostNcDestroy() override { delete this; }

    CWnd* m_owner;
};

class CFormulaPwdDlg : public CDialog {
public:
    explicit CFormulaPwdDlg(CWnd* parent);
    std::string m_expected;
    std::string m_label;
    std::string m_typed;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The prompt (when the formula has a password) and then the engine's editor; false when the prompt was
// cancelled or there is no such formula. The editor does not ask a second time.
bool EditFormulaBehindPassword(CWnd* parent, CalcInterface& calc, int kind, int formula, int periodCode);
