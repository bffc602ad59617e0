// The radar's scope page (see warn_info_page.h).
#include <windows.h>

#include <commctrl.h>

#include "options/warn_info_page.h"

#include "alerts/radar.h"
#include "options/alert_page_controls.h"
#include "options/logic/alert_page_rules.h"
#include "options/alert_pages_host.h"
#include "res/alert_pages_res.h"

namespace {

// Edits the radar's scope and stock list without touching the host's settings until OK. Opening
// the page copies the stored stocks into m_copy and checks the scope's radio button; the add,
// delete and clear buttons then change only m_copy. OnOK writes both back to the host's column
// tables, while OnCancel drops the copy.
const char* const kPriorityText =
    "市场雷达优先级:\r\n\r\n 1.连续大量\r\n 2.停板预警\r\n 3.涨幅突破(跌幅跌破)\r\n 4.量比突破\r\n 5.巨额成交\r\n"
    " 6.大量成交\r\n 7.单笔异涨(单笔异跌)\r\n 8.低开长阳(高开长阴)\r\n 9.出现大买盘(出现大卖盘)\r\n"
    "10.创今日新高(创今日新低)";

}  // namespace

FW_BEGIN_MESSAGE_MAP(CWarnInfoPage, CPropertyPage)
    FW_ON_CONTROL_RANGE(BN_CLICKED, IDC_APAGE_SCOPE_A, IDC_APAGE_SCOPE_OWN, OnScope)
    FW_ON_BN_CLICKED(IDC_APAGE_MON_ADD, AddStocks)
    FW_ON_BN_CLICKED(IDC_APAGE_MON_DELETE, DeleteSelected)
    FW_ON_BN_CLICKED(IDC_APAGE_MON_CLEAR, ClearStocks)
FW_END_MESSAGE_MAP()

CWarnInfoPage::CWarnInfoPage(IAlertPagesHost& host) : CPropertyPage(IDD_APAGE_SCOPE, "其它设置"), m_host(host) {}

CWarnInfoPage::~CWarnInfoPage()
{
    if (m_images) ImageList_Destroy(m_images);
}

HWND CWarnInfoPage::List() const { return ::GetDlgItem(m_hWnd, IDC_APAGE_MON_LIST); }

BOOL CWarnInfoPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    ::SetDlgItemTextA(m_hWnd, IDC_APAGE_PRIORITY, kPriorityText);
    const int icons[] = {IDI_APAGE_STOCK};
    const COLORREF colours[] = {RGB(0, 128, 192)};
    m_images = MakeIconImageList(icons, colours, 1);
    ::SendMessageA(List(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    m_copy = m_host.Columns().monitored;
    // A stored scope outside 0 to 2 falls back to the first button: 2 checks 1451 + 2 = 1453, but
    // 7 checks 1451.
    const int scope = NamedCondAlertSettings(m_host.Columns().condOptions).radarScope;
    ::CheckRadioButton(m_hWnd, IDC_APAGE_SCOPE_A, IDC_APAGE_SCOPE_OWN,
                       IDC_APAGE_SCOPE_A + (scope >= 0 && scope <= 2 ? scope : 0));
    Refill();
    ApplyEnabling();
    return TRUE;
}

int CWarnInfoPage::Scope() const
{
    for (int s = 0; s < 3; ++s)
        if (IsChecked(m_hWnd, IDC_APAGE_SCOPE_A + s)) return s;
    return 0;
}

void CWarnInfoPage::ChooseScope(int scope)
{
    ::CheckRadioButton(m_hWnd, IDC_APAGE_SCOPE_A, IDC_APAGE_SCOPE_OWN, IDC_APAGE_SCOPE_A + scope);
    // CheckRadioButton sends no BN_CLICKED, so OnScope does not run and the list controls must be
    // updated here.
    ApplyEnabling();
}

void CWarnInfoPage::OnScope(UINT) { ApplyEnabling(); }

void CWarnInfoPage::ApplyEnabling()
{
    const BOOL own = Scope() == RADAR_SCOPE_MONITORED;
    for (int id : {IDC_APAGE_MON_LIST, IDC_APAGE_MON_ADD, IDC_APAGE_MON_DELETE, IDC_APAGE_MON_CLEAR})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), own);
}

void CWarnInfoPage::Refill()
{
    HWND list = List();
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    for (size_t i = 0; i < m_copy.size(); ++i) {
        const MonitorStock m = NamedMonitorStock(m_copy[i]);
        AlertStockInfo stock;
        // Stocks the host cannot find get no row, so row numbers can lag behind indexes in m_copy.
        // The row data keeps the real index: if entry 0 is unknown, entry 1 sits in row 0 with
        // data 1.
        if (m.code[0] && m_host.FindStock(m.code, m.market, stock))
            InsertListRow(list, row++, stock.name.c_str(), 0, static_cast<LPARAM>(i));
    }
}

void CWarnInfoPage::AddStocks()
{
    std::vector<AlertStockInfo> chosen;
    if (!m_host.PickStocks(this, chosen)) return;
    for (const AlertStockInfo& s : chosen) AddMonitoredStock(m_copy, s.code.c_str(), s.market);
    Refill();
}

void CWarnInfoPage::DeleteSelected()
{
    HWND list = List();
    for (int row : SelectedListRows(list)) {
        // Goes from row to m_copy entry through the stored index, since the two numbers may
        // differ.
        const size_t i = static_cast<size_t>(ListRowData(list, row));
        if (i >= m_copy.size()) continue;
        const MonitorStock m = NamedMonitorStock(m_copy[i]);
        MarkMonitoredRemoved(m_copy, m.code, m.market);
    }
    Refill();
}

void CWarnInfoPage::ClearStocks()
{
    m_copy.clear();
    ::SendMessageA(List(), LVM_DELETEALLITEMS, 0, 0);
}

void CWarnInfoPage::OnOK()
{
    // Without a window OnInitDialog has not filled m_copy, and storing it would replace the saved
    // stocks with an empty list.
    if (m_hWnd) {
        ColumnTables& columns = m_host.Columns();
        // Starts from the host's current options and changes the scope alone, so the other fields
        // keep their values.
        CondAlertSettings s = NamedCondAlertSettings(columns.condOptions);
        s.radarScope = static_cast<uint8_t>(Scope());
        columns.condOptions = RecordAs<CondAlertOptions>(s);
        // The lambda asks the host about a code and market, the same lookup Refill uses to decide
        // which stocks get a row.
        columns.monitored = KnownMonitoredStocks(m_copy, [this](const char* code, int market) {
            AlertStockInfo stock;
            return m_host.FindStock(code, market, stock);
        });
    }
    CPropertyPage::OnOK();
}

void CWarnInfoPage::OnCancel()
{
    m_copy.clear();
    CPropertyPage::OnCancel();
}
