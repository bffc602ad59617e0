// CBlockNameDlg (dialog 376): asks for a block's name and short name when a block is created ("新建板块")
// or renamed ("板块改名"). Typing the name proposes its pinyin initials as the short name.
//
// A data-exchange object: the caller sets the mode and both texts, runs DoModal and on IDOK reads both
// texts back, trimmed and cut to the directory's widths.
#pragma once

#include <string>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "ui/filter_edit.h"

class CBlockNameDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CBlockNameDlg(CWnd* parent = nullptr);

    enum Mode { kRename = 0, kCreate = 1 };
    int m_mode = kCreate;
    std::string m_name;       // at most 8 bytes
    std::string m_shortName;  // at most 4 bytes

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnNameChanged();
    std::string ItemText(int id) const;

    CEdit m_nameEdit;
    CFilterEdit m_shortEdit;
    bool m_ready = false;  // the name's own setting at start proposes nothing
};

// The text cut to `limit` bytes without splitting a double-byte character.
std::string CutGbkText(const std::string& text, size_t limit);
