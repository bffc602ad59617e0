// The small modal dialogs that ask one short thing: a prompt with OK and Cancel and an optional check
// box, a prompt with OK only, one line of input, and a choice from a list. The caller sets the public
// fields, runs DoModal and reads the fields after IDOK.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/framework.h"

class CPromptDlg : public CDialog {
public:
    explicit CPromptDlg(CWnd* parent = nullptr);
    int m_check = 0;  // exchanged with the check box
    CString m_message;
    CString m_checkCaption;  // shorter than 2 bytes: no check box

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CPromptOkDlg : public CDialog {
public:
    explicit CPromptOkDlg(CWnd* parent = nullptr);
    int m_check = 1;
    CString m_message;
    CString m_checkCaption;
    int m_showCheck = 1;  // 0 hides the check box (its state is still returned)

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CInputDlg : public CDialog {
public:
    explicit CInputDlg(CWnd* parent = nullptr);
    CEdit m_edit;
    CString m_text;  // exchanged with the edit both ways
    CString m_prompt;
    CString m_caption;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};

class CChooseEntryDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    static constexpr int kEntrySize = 255;
    static constexpr int kEntryTextMax = 250;
    struct Entry {
        char text[kEntrySize];
    };

    explicit CChooseEntryDlg(CWnd* parent = nullptr);
    // Keeps at most 250 bytes of the text.
    void AddString(const char* text);
    const std::vector<Entry>& Entries() const { return m_entries; }

    CListBox m_list;
    int m_chosen = 0;  // the entry's position in the order added
    CString m_prompt;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnListDoubleClick() { OnOK(); }
    std::vector<Entry> m_entries;
};
