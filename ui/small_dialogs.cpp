/*
 * Fills and reads four modal dialogs whose questions and answers live in their public members. The
 * caller sets those members before DoModal; OnInitDialog first lets the base class run
 * DoDataExchange, then puts in the texts that are not exchanged. The choice list is the exception:
 * its rows are copied from m_entries, and its answer is taken in OnOK.
 */
#include "ui/small_dialogs.h"

#include <cstring>

#include "res/ui_dialogs_res.h"

// ----- CPromptDlg -----

CPromptDlg::CPromptDlg(CWnd* parent) : CDialog(IDD_PROMPT, parent) {}

void CPromptDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_PROMPT_CHECK, m_check);
}

BOOL CPromptDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_TEXT, m_message);
    SetDlgItemText(IDC_PROMPT_CHECK, m_checkCaption);
    // A caption of 0 or 1 byte hides the box, but m_check is still exchanged, so the caller gets
    // back the state it set.
    if (m_checkCaption.GetLength() < 2) GetDlgItem(IDC_PROMPT_CHECK)->ShowWindow(SW_HIDE);
    return TRUE;
}

// ----- CPromptOkDlg -----

CPromptOkDlg::CPromptOkDlg(CWnd* parent) : CDialog(IDD_PROMPT_OK, parent) {}

void CPromptOkDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_PROMPT_OK_CHECK, m_check);
}

BOOL CPromptOkDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PROMPT_TEXT, m_message);
    SetDlgItemText(IDC_PROMPT_OK_CHECK, m_checkCaption);
    if (m_showCheck == 0) GetDlgItem(IDC_PROMPT_OK_CHECK)->ShowWindow(SW_HIDE);
    return TRUE;
}

// ----- CInputDlg -----

CInputDlg::CInputDlg(CWnd* parent) : CDialog(IDD_INPUT, parent) {}

void CInputDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_INPUT_EDIT, m_edit);
    DDX_Text(dx, IDC_INPUT_EDIT, m_text);
}

BOOL CInputDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_caption);
    SetDlgItemText(IDC_INPUT_PROMPT, m_prompt);
    return TRUE;
}

// ----- CChooseEntryDlg -----

FW_BEGIN_MESSAGE_MAP(CChooseEntryDlg, CDialog)
    FW_ON_LBN_DBLCLK(IDC_CHOOSE_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CChooseEntryDlg::CChooseEntryDlg(CWnd* parent) : CDialog(IDD_CHOOSE_ENTRY, parent) {}

void CChooseEntryDlg::AddString(const char* text)
{
    Entry entry{};
    // A null text still adds an empty entry, so list positions match the order of calls. A
    // 300-byte text keeps bytes 0 to 249 and ends at index 250.
    if (text) memcpy(entry.text, text, strnlen(text, kEntryTextMax));
    entry.text[kEntryTextMax] = 0;
    m_entries.push_back(entry);
}

void CChooseEntryDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CHOOSE_LIST, m_list);
    DDX_Text(dx, IDC_PROMPT_TEXT, m_prompt);
}

BOOL CChooseEntryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();  // binds the list and writes the prompt
    for (const Entry& entry : m_entries) m_list.AddString(entry.text);
    // With no entries this selects nothing, and OnOK then refuses to close.
    m_list.SetCurSel(0);
    m_list.SetItemHeight(0, 18);
    UpdateData(FALSE);
    return TRUE;
}

void CChooseEntryDlg::OnOK()
{
    // Double clicks come through here too. After a refused OK m_chosen stays -1.
    m_chosen = m_list.GetCurSel();
    if (m_chosen < 0) return;  // nothing chosen: the dialog stays open
    CDialog::OnOK();
}
