// The information search's dialogs: the keyword dialog (资料检索), the results (检索结果) and the recent
// searches (最近检索设置). Each is a data-exchange object: the caller sets the public fields, runs it and
// reads them after OK; none reads or writes a settings file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "ui/rich_edit.h"
#include "info/logic/info_files.h"

namespace info {

class CTxtFindDlg : public CDialog {
public:
    explicit CTxtFindDlg(CWnd* parent = nullptr);

    // In: the last scope (0 or 1), the captions and enable flags of the two scopes, the history.
    // Out after OK: the scope, the search text, its keywords and the history with the text first.
    int scope = 0;
    std::string captions[2] = {"范围1", "范围2"};
    bool enabled[2] = {true, true};
    std::vector<std::string> history;
    std::string text;
    std::vector<std::string> keywords;

    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CSearchResultDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CSearchResultDlg(CWnd* parent = nullptr);

    // In: mode 0 (TxtFind.dat) or 1 (NewsFind.dat), the result file's path, the names of the configured
    // news sources (mode 1), the row chosen last time (-1 none). Out after OK: the chosen row and its record.
    int mode = 0;
    std::string fileName;
    std::vector<std::string> sourceNames;
    int chosen = -1;
    FindFile file;

    BOOL OnInitDialog() override;
    void OnOK() override;
    int Rows() const { return static_cast<int>(std::min<size_t>(file.records.size(), kMaxFindRecords)); }

protected:
    void OnDoubleClick(NMHDR* header, LRESULT* result);

private:
    CListCtrl m_list;
};

class CRecentSearchDlg : public CDialog {
public:
    explicit CRecentSearchDlg(CWnd* parent = nullptr);

    // In: the path of "recentsearch.dat". Out after OK: 989 + the chosen row.
    std::string fileName;
    int resultCode = 989;

    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Whoever keeps a text window: told when the window is closed, it destroys and deletes the window.
class IInfoTextOwner {
public:
    virtual ~IInfoTextOwner() = default;
    virtual void CloseTextDlg() = 0;
};

// The text window (资讯) the news-title unit pops up: modeless, sizeable, one read-only rich edit over its
// whole client area in the scheme's text colours.
class CInfoTextDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CInfoTextDlg(IInfoTextOwner* owner, CWnd* parent = nullptr);

    // Makes the window (not yet shown); the text control follows in OnInitDialog.
    BOOL CreateModeless();
    void SetText(const char* text);
    CSkinRichEdit& TextControl() { return m_edit; }

    std::string text;
    // The look the text control takes (font and colours); none: the control's defaults.
    const DrawToolsSettings* look = nullptr;

    BOOL OnInitDialog() override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    // Enter and Esc do not end a text window.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void FitText();

    IInfoTextOwner* m_owner;
    CSkinRichEdit m_edit;
};

}  // namespace info
