// The profit-details window and the formula password prompt.
#include "analysis/profit_detail_dlg.h"

#include <commctrl.h>

#include <cstring>

#include "analysis/logic/backtest_texts.h"
#include "res/analysis_backtest_res.h"

// Shows a set of trade records in a self-owned window and puts a password prompt in front of the
// formula editor. Open fills the title and records before it creates the window, and creation runs
// OnInitDialog, which turns each record into one list row. EditFormulaBehindPassword copies the
// formula's password and name into a modal CFormulaPwdDlg and reaches the editor only after that
// dialog has ended with IDOK.
CProfitDetailDlg::CProfitDetailDlg(CWnd* owner) : CDialog(IDD_BT_PROFIT_DETAIL, owner), m_owner(owner) {}

CProfitDetailDlg* CProfitDetailDlg::Open(CWnd* owner, const std::string& title,
                                         const std::vector<BacktestRecord>& records)
{
    auto* dlg = new CProfitDetailDlg(owner);
    // Both members must be set before Create, because Create runs OnInitDialog before it returns
    // and the caption and rows are built there.
    dlg->m_title = title;
    dlg->m_records = records;
    if (!dlg->Create(IDD_BT_PROFIT_DETAIL, owner)) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

BOOL CProfitDetailDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    HWND list = ::GetDlgItem(m_hWnd, IDC_BT_DETAIL_LIST);
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    static const struct {
        const char* name;
        int width;
    } kDetailColumns[] = {{"时间", 120}, {"类型", 60}, {"价格(元)", 60}, {"交易量(股)", 80}, {"收益(元)", 80}};
    for (int c = 0; c < 5; ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<char*>(kDetailColumns[c].name);
        col.cx = kDetailColumns[c].width;
        ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    }
    const std::string caption = m_title + "交易明细";
    ::SetWindowTextA(m_hWnd, caption.c_str());
    for (size_t i = 0; i < m_records.size(); ++i) {
        // The loop below reads cells[0] to cells[4] unchecked, so ProfitDetailCells must give at
        // least five cells in the order of kDetailColumns.
        const std::vector<std::string> cells = ProfitDetailCells(m_records[i]);
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(cells[0].c_str());
        // The control returns the row it really used, and the other four cells are written to that
        // row.
        const int row = static_cast<int>(::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (int c = 1; c < 5; ++c) {
            LVITEMA sub{};
            sub.iSubItem = c;
            sub.pszText = const_cast<char*>(cells[static_cast<size_t>(c)].c_str());
            ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&sub));
        }
    }
    return TRUE;
}

CFormulaPwdDlg::CFormulaPwdDlg(CWnd* parent) : CDialog(IDD_BT_FORMULA_PWD, parent) {}

BOOL CFormulaPwdDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_BT_PWD_LABEL, m_label.c_str());
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_BT_PWD_EDIT));
    // FALSE tells the dialog manager to leave the focus on the edit field set above; TRUE would
    // move it to the default control.
    return FALSE;
}

void CFormulaPwdDlg::OnOK()
{
    // Takes up to 127 bytes and the terminator; the stack copy is wiped once m_typed holds the
    // text.
    char typed[128] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_BT_PWD_EDIT, typed, sizeof typed);
    m_typed = typed;
    ::SecureZeroMemory(typed, sizeof typed);
    if (m_typed == m_expected) {
        EndDialog(IDOK);
        return;
    }
    // On a mismatch the dialog stays open with the whole text selected, so the next keystroke
    // replaces it.
    HWND edit = ::GetDlgItem(m_hWnd, IDC_BT_PWD_EDIT);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

bool EditFormulaBehindPassword(CWnd* parent, CalcInterface& calc, int kind, int formula, int periodCode)
{
    const tag_INDEXINFO* record = calc.GetIndexInfo(static_cast<uint8_t>(kind), formula);
    if (!record) return false;
    // The extra zeroed byte terminates the copy even when the record's field is filled to its last
    // byte; the name below is copied the same way.
    char password[sizeof record->password + 1] = {};
    std::memcpy(password, record->password, sizeof record->password);
    // An empty password field means no prompt, and PopupDlg then gets false for guarded.
    const bool guarded = password[0] != '\0';
    if (guarded) {
        CFormulaPwdDlg prompt(parent);
        char name[sizeof record->name + 1] = {};
        std::memcpy(name, record->name, sizeof record->name);
        prompt.m_label = name;
        prompt.m_expected = password;
        if (prompt.DoModal() != IDOK) return false;
    }
    calc.PopupDlg(kind, formula, static_cast<int16_t>(periodCode), guarded);
    return true;
}
