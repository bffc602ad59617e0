// CSavePadDlg ("保存版面"): the name, file title and shortcut of a custom layout. The caller sets the
// layout's name and title and the layout list, runs the dialog, and after OK reads the chosen name, title
// and shortcut number. The rules are CheckSavePad's (units/logic/pad_list.h).
#pragma once

#include <string>
#include <vector>

#include "framework/dialog.h"
#include "units/logic/pad_list.h"

namespace units {

class CSavePadDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CSavePadDlg(const std::vector<PadRecord>& list, CWnd* parent = nullptr);

    std::string m_name;   // in: the layout's name; out: the chosen name (the title when left empty)
    std::string m_title;  // in and out: the file title
    int m_number = 0;     // out: the shortcut number 1-99

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChanged();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);
    std::string ItemText(int id) const;

    std::vector<PadRecord> m_list;
    int m_editing = -1;
    bool m_ready = false;  // the fields are filled: a name typed from now on renews the title
};

}  // namespace units
