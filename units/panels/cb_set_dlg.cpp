/*
 * Edits a working copy of the cost distribution settings held in m_record. OnInitDialog loads and
 * mends the copy, then FillList shows the day counts of the selected tab. OnAdd and OnDelete
 * change the list box and the array behind it together, reaching that array through TabDays. Each
 * list row carries its day count as item data, so the handlers compare numbers and never parse the
 * text. OnOK is the one place that writes the file.
 */
#include "units/panels/cb_set_dlg.h"

#include <commctrl.h>

#include <cstdio>

#include "core/message_box.h"
#include "framework/ddx.h"
#include "res/units_res.h"

namespace units::panels {

namespace {

const char* const kCbAgoLine = "%d天前成本";
const char* const kCbWithinLine = "%d天内成本";

}  // namespace

FW_BEGIN_MESSAGE_MAP(CCbSetDlg, CDialog)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_CB_TABS, OnTabChange)
    FW_ON_BN_CLICKED(IDC_CB_ADD, OnAdd)
    FW_ON_BN_CLICKED(IDC_CB_DELETE, OnDelete)
FW_END_MESSAGE_MAP()

CCbSetDlg::CCbSetDlg(std::string path, CWnd* parent) : CDialog(IDD_CB_SET, parent), m_path(std::move(path)) {}

// The day count is range checked on each transfer from the controls, so an out-of-range value
// stops OK as well as Add, although only Add uses the number.
void CCbSetDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CB_TABS, m_tabs);
    DDX_Text(dx, IDC_CB_DECAY, m_decay);
    DDX_Text(dx, IDC_CB_DAYS, m_days);
    DDV_MinMaxInt(dx, m_days, kCbMinDays, kCbMaxDays);
    DDX_Radio(dx, IDC_CB_EVEN, m_algorithm);
}

int CCbSetDlg::Tab() const { return m_tabs.GetCurSel(); }

// Returns a pointer into m_record and hands out the matching count, so callers edit the record
// itself. A tab index other than 1, also -1 for no selection, means the first list.
int16_t* CCbSetDlg::TabDays(int tab, int16_t** count)
{
    *count = tab == 1 ? &m_record.withinCount : &m_record.agoCount;
    return tab == 1 ? m_record.withinDays : m_record.agoDays;
}

BOOL CCbSetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_CB_LIST, LB_SETITEMHEIGHT, 0, 16);
    CbSettings read;
    // A failed read falls back to the defaults, and either result is mended before the controls
    // see it.
    m_record = LoadCbSettingsFile(m_path, &read) ? read : CbSettings::DialogDefaults();
    MendCbSettings(&m_record);
    m_decay = m_record.decay;
    m_algorithm = m_record.algorithm == 0 ? 0 : 1;
    m_tabs.InsertItem(0, "远期成本分布");
    m_tabs.InsertItem(1, "近期成本分布");
    // Selecting a tab from code sends no TCN_SELCHANGE, so FillList has to be called by hand,
    // after the selection it reads.
    m_tabs.SetCurSel(0);

    FillList();
    UpdateData(FALSE);
    return TRUE;
}

void CCbSetDlg::FillList()
{
    const int tab = Tab();
    int16_t* count = nullptr;
    const int16_t* days = TabDays(tab, &count);
    SendDlgItemMessage(IDC_CB_LIST, LB_RESETCONTENT);
    // Bounded by the array size too, so a wrong count cannot read past the six entries.
    for (int i = 0; i < *count && i < kCbLayerCount; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, tab == 1 ? kCbWithinLine : kCbAgoLine, days[i]);
        const LRESULT at = SendDlgItemMessage(IDC_CB_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        SendDlgItemMessage(IDC_CB_LIST, LB_SETITEMDATA, static_cast<WPARAM>(at), days[i]);
    }
    if (SendDlgItemMessage(IDC_CB_LIST, LB_GETCOUNT) > 0) SendDlgItemMessage(IDC_CB_LIST, LB_SETCURSEL, 0);
}

void CCbSetDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    FillList();
    if (result != nullptr) *result = 0;
}

void CCbSetDlg::OnAdd()
{
    if (!UpdateData(TRUE)) return;
    const int lines = static_cast<int>(SendDlgItemMessage(IDC_CB_LIST, LB_GETCOUNT));
    // Five lines still let a sixth in; six refuse.
    if (lines > 5) {
        ShowMessageBox(m_hWnd, "每种类型最多只能有6个!", MBX_OK);
        return;
    }
    if (m_days < kCbMinDays || m_days > kCbMaxDays) return;
    // Only the visible tab is searched, so the same day count may stand once in each list.
    for (int i = 0; i < lines; ++i)
        if (static_cast<int>(SendDlgItemMessage(IDC_CB_LIST, LB_GETITEMDATA, i)) == m_days) {
            ShowMessageBox(m_hWnd, "不要重复用一个参数!", MBX_OK);
            return;
        }
    const int tab = Tab();
    int16_t* count = nullptr;
    int16_t* days = TabDays(tab, &count);
    if (*count < 0 || *count >= kCbLayerCount) return;
    // The array grows at its end while the list row goes in below the selection, so row number and
    // array index can differ until the next FillList.
    days[*count] = static_cast<int16_t>(m_days);
    ++*count;
    char line[32];
    std::snprintf(line, sizeof line, tab == 1 ? kCbWithinLine : kCbAgoLine, m_days);
    const int selected = static_cast<int>(SendDlgItemMessage(IDC_CB_LIST, LB_GETCURSEL));
    const int at = static_cast<int>(SendDlgItemMessage(IDC_CB_LIST, LB_INSERTSTRING,
                                                       static_cast<WPARAM>(selected < 0 ? 0 : selected + 1),
                                                       reinterpret_cast<LPARAM>(line)));
    SendDlgItemMessage(IDC_CB_LIST, LB_SETITEMDATA, static_cast<WPARAM>(at), m_days);
    SendDlgItemMessage(IDC_CB_LIST, LB_SETCURSEL, static_cast<WPARAM>(at));
}

void CCbSetDlg::OnDelete()
{
    if (SendDlgItemMessage(IDC_CB_LIST, LB_GETCOUNT) <= 0) return;
    const int selected = static_cast<int>(SendDlgItemMessage(IDC_CB_LIST, LB_GETCURSEL));
    if (selected < 0) return;
    const int value = static_cast<int>(SendDlgItemMessage(IDC_CB_LIST, LB_GETITEMDATA, static_cast<WPARAM>(selected)));
    int16_t* count = nullptr;
    int16_t* days = TabDays(Tab(), &count);
    // Removes by value, since row and index can differ. After a shift i stays put, because the
    // next entry has moved into its place: {5, 10, 20} without 10 becomes {5, 20} and the count
    // drops from 3 to 2.
    for (int i = 0; i < *count && i < kCbLayerCount;) {
        if (days[i] != value) {
            ++i;
            continue;
        }
        for (int j = i; j + 1 < kCbLayerCount; ++j) days[j] = days[j + 1];
        days[kCbLayerCount - 1] = 0;
        --*count;
    }
    SendDlgItemMessage(IDC_CB_LIST, LB_DELETESTRING, static_cast<WPARAM>(selected));
    if (selected > 0) SendDlgItemMessage(IDC_CB_LIST, LB_SETCURSEL, static_cast<WPARAM>(selected - 1));
}

void CCbSetDlg::OnOK()
{
    // Both edits are checked before anything is written: a day count outside 5-500 keeps the dialog open
    // with the range message and the file as it was.
    if (!UpdateData(TRUE)) return;
    if (!CbDecayAccepted(m_decay)) {
        ShowMessageBox(m_hWnd, "衰减系数不能超出0.1～10之间!", MBX_STOP);
        return;
    }
    m_record.decay = m_decay;
    m_record.algorithm = m_algorithm;
    // These three have no control in the dialog and are set to fixed values on every OK.
    m_record.marker = 1;
    m_record.lowShare = 0.1f;
    m_record.highShare = 0.9f;
    // Clears the entries behind the count so no stale days reach the file; the inner test keeps a
    // negative count from indexing before the array.
    for (int i = m_record.agoCount; i < kCbLayerCount; ++i)
        if (i >= 0) m_record.agoDays[i] = 0;
    for (int i = m_record.withinCount; i < kCbLayerCount; ++i)
        if (i >= 0) m_record.withinDays[i] = 0;
    SaveCbSettingsFile(m_path, m_record);
    EndDialog(IDOK);
}

}  // namespace units::panels
