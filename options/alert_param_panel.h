// The parameter panel of the condition dialog: one row (name, edit, spin) per parameter of the shown
// formula, written into the engine's record for one period slot. A plain stand-in for the indicator
// parameter panel of the analysis windows, which the condition dialog can take over once it exists.
#pragma once

#include <windows.h>

#include <string>

#include "framework/framework.h"

class CalcInterface;
struct tag_INDEXINFO;

class CAlertParamPanel : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CAlertParamPanel() = default;

    // Creates the panel as a child with id 0x5800 over the rectangle (client coordinates of host).
    bool CreateIn(CWnd* host, const RECT& area);
    void HideParams();
    // Shows the formula (kind, number) of the engine with its values for the period slot; an unknown
    // number shows nothing.
    void SetIndicator(CalcInterface* calc, int kind, int number, int periodSlot);
    // Takes each edit into the record (clamped into the parameter's range, shown again) and copies the
    // six values to `out` when given. False without a record.
    bool ApplyParams(float* out);

    const tag_INDEXINFO* Record() const { return m_record; }
    int ShownParams() const;

protected:
    void OnSpin(UINT id, NMHDR* header, LRESULT* result);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnOK() override {}
    void OnCancel() override {}

    tag_INDEXINFO* m_record = nullptr;
    int m_slot = 5;
};

// The usage text of a formula, in a read-only box: caption "[name]指标用法".
class CAlertUsageDlg : public CDialog {
public:
    CAlertUsageDlg(CWnd* parent, const char* name, const char* usage);
    BOOL OnInitDialog() override;
    std::string m_caption;
    std::string m_text;
};
