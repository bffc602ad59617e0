// The price-alert and condition list page (see abs_warn_page.h).
#include <windows.h>

#include <commctrl.h>

#include "options/abs_warn_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/text_helpers.h"
#include "alerts/cond_alert.h"
#include "libs/ZCalc/calc_interface.h"
#include "options/alert_page_controls.h"
#include "options/logic/alert_page_rules.h"
#include "options/alert_pages_host.h"
#include "options/price_warn_dlg.h"
#include "options/tj_warn_set_dlg.h"
#include "res/alert_pages_res.h"

namespace {

// The values index the image list, so their order must match the icons array in OnInitDialog.
enum { IMAGE_STOCK, IMAGE_CONDITION, IMAGE_HINT_STOCK };
const char* const kClearQuestion = "你确定清除所有预警条件吗？";
const char* const kUnknownAlertStock = "(代码表中无此股)";

void SetRowChecked(HWND list, int row, bool on)
{
    // The check box is the row's state image, held in bits 12-15 of the item state: image 1 is
    // unchecked and image 2 checked, so a checked row carries 0x2000.
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool RowChecked(HWND list, int row)
{
    const UINT state =
        static_cast<UINT>(::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CAbsWarnPage, CPropertyPage)
    FW_ON_BN_CLICKED(IDC_APAGE_ADD, AddItems)
    FW_ON_BN_CLICKED(IDC_APAGE_MODIFY, ModifySelected)
    FW_ON_BN_CLICKED(IDC_APAGE_DELETE, DeleteSelected)
    FW_ON_BN_CLICKED(IDC_APAGE_CLEAR, ClearList)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_APAGE_LIST, OnListDoubleClick)
    FW_ON_NOTIFY(LVN_KEYDOWN, IDC_APAGE_LIST, OnListKey)
FW_END_MESSAGE_MAP()

CAbsWarnPage::CAbsWarnPage(IAlertPagesHost& host, Mode mode, const char* title)
    : CPropertyPage(IDD_APAGE_ABSWARN, title), m_host(host), m_mode(mode)
{
    for (int& c : m_pendingChecks) c = -1;
}

CAbsWarnPage::~CAbsWarnPage()
{
    if (m_images) ImageList_Destroy(m_images);
}

BOOL CAbsWarnPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    HWND list = List();
    const int icons[] = {IDI_APAGE_STOCK, IDI_APAGE_CONDITION, IDI_APAGE_HINT_STOCK};
    const COLORREF colours[] = {RGB(0, 128, 192), RGB(0, 160, 0), RGB(224, 64, 0)};
    m_images = MakeIconImageList(icons, colours, 3);
    ::SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    DWORD extended = LVS_EX_FULLROWSELECT;
    if (m_mode == STOCK_MODE) {
        AddListColumn(list, 0, "股票代码", 80);
        AddListColumn(list, 1, "股票名称", 90);
        AddListColumn(list, 2, "昨收价", 70);
        AddListColumn(list, 3, "上破价", 70);
        AddListColumn(list, 4, "下破价", 70);
        ::SetDlgItemTextA(m_hWnd, IDC_APAGE_HINT, "可修改上破下破价");
    } else {
        extended |= LVS_EX_CHECKBOXES;
        AddListColumn(list, 0, "预警条件", 250);
        AddListColumn(list, 1, "条件参数", 135);
        ::SetDlgItemTextA(m_hWnd, IDC_APAGE_ADD, "添加条件");
        ::SetDlgItemTextA(m_hWnd, IDC_APAGE_DELETE, "删除条件");
        ::SetDlgItemTextA(m_hWnd, IDC_APAGE_HINT, "在条件前打勾启用");
    }
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // The rows go in only after the extended style is set, because the check box style supplies
    // the state images that SetRowChecked chooses from.
    Refill();
    if (m_mode == STOCK_MODE && ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0) SelectAndFocusRow(list, 0);
    return TRUE;
}

void CAbsWarnPage::Refill()
{
    if (m_mode == STOCK_MODE)
        FillStocks();
    else
        FillConditions();
}

void CAbsWarnPage::FillStocks()
{
    HWND list = List();
    // Up to 2,000 rows: drawn once, when they are all in.
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    ColumnTables& columns = m_host.Columns();
    // Clamps the stored count to what the array can hold, so a count of -1 lists nothing and one
    // above the capacity stops at the capacity instead of reading past the end.
    const int count = std::max(0, std::min(columns.priceAlertCount, PriceAlertCapacity(columns.priceAlerts)));
    ::SendMessageA(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    for (int i = 0; i < count; ++i) {
        const PriceAlert alert = NamedPriceAlert(columns.priceAlerts[static_cast<size_t>(i)]);
        AlertStockInfo stock;
        // Row n is record n, for every record: a stock the table no longer knows (a delisted code) is still
        // polled, so its row says so and can be removed; the records after it stay reachable.
        const bool known = m_host.FindStock(alert.code, alert.market, stock);
        // The row's data is the record index and its icon tells whether the alert has a hint.
        // ModifySelected and DeleteSelected use the row number itself as the record index, so this
        // list must keep the order of the records.
        const int row = InsertListRow(list, i, alert.code, AlertRowHasHint(alert) ? IMAGE_HINT_STOCK : IMAGE_STOCK, i);
        SetListCell(list, row, 1, known ? stock.name.c_str() : kUnknownAlertStock);
        SetListCell(list, row, 2, known ? AlertPriceColumn(stock.prevClose).c_str() : "-");
        SetListCell(list, row, 3, AlertPriceColumn(alert.upBreak).c_str());
        SetListCell(list, row, 4, AlertPriceColumn(alert.downBreak).c_str());
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

// Copies the check boxes on screen into m_pendingChecks by slot. It must run before
// FillConditions, which deletes the rows and with them the only copy of clicks not yet taken by
// OK. Slots without a row keep the value they had.
void CAbsWarnPage::RememberCheckStates()
{
    HWND list = List();
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        const int slot = SlotOfRow(row);
        if (slot >= 0 && slot < kAlertCondSlots) m_pendingChecks[slot] = RowChecked(list, row) ? 1 : 0;
    }
}

void CAbsWarnPage::FillConditions()
{
    HWND list = List();
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    CalcInterface* calc = m_host.Calc();
    // Without the engine no formula can be looked up: the slots stay as they are rather than being freed.
    if (!calc) return;
    ColumnTables& columns = m_host.Columns();
    // The engine's lookup by name is handed in, so the formula numbers used below come from the
    // engine now loaded.
    const std::vector<int> slots =
        ListedCondSlots(columns.condSlots, [calc](const char* name) { return calc->GetIndexNo(1, name); });
    for (size_t k = 0; k < slots.size(); ++k) {
        const int i = slots[k];
        const CondFormulaSlot slot = NamedCondSlot(columns.condSlots[i]);
        const tag_INDEXINFO* record = calc->GetIndexInfo(1, slot.number);
        // A slot whose formula record cannot be fetched gets no row; the slot itself is left alone
        // here.
        if (!record) continue;
        char text[80];
        std::snprintf(text, sizeof text, "%s %s", FieldText(record->name, sizeof record->name).c_str(),
                      FieldText(record->description, sizeof record->description).c_str());
        // The row's data is the slot, since rows and slots are numbered differently: if slots 2
        // and 5 are listed, row 0 carries 2 and row 1 carries 5. After a skipped slot k runs ahead
        // of the rows present, so the cells below use the returned row and not k.
        const int row = InsertListRow(list, static_cast<int>(k), text, IMAGE_CONDITION, i);
        float params[6];
        std::memcpy(params, slot.params, sizeof params);  // out of the packed record before use by pointer
        SetListCell(list, row, 1, CondParamsText(params, record->paramCount).c_str());
        // A remembered check box wins over the stored flag: with 0 pending and enabled 1 the row
        // shows unchecked, while with -1 pending it shows the stored flag.
        SetRowChecked(list, row, m_pendingChecks[i] >= 0 ? m_pendingChecks[i] != 0 : slot.enabled != 0);
    }
}

HWND CAbsWarnPage::List() const { return ::GetDlgItem(m_hWnd, IDC_APAGE_LIST); }

// In condition mode this is the slot index; callers check its range before they index the slots
// with it.
int CAbsWarnPage::SlotOfRow(int row) const { return static_cast<int>(ListRowData(List(), row)); }

void CAbsWarnPage::AddItems()
{
    HWND list = List();
    ColumnTables& columns = m_host.Columns();
    if (m_mode == STOCK_MODE) {
        // A full list is refused before the picker opens, so the user does not choose stocks in
        // vain.
        if (columns.priceAlertCount >= PriceAlertCapacity(columns.priceAlerts)) {
            m_host.Message(this, "预警股票数太多，不能再添加!", MB_OK | MB_ICONINFORMATION);
            return;
        }
        std::vector<AlertStockInfo> chosen;
        if (!m_host.PickStocks(this, chosen)) return;
        std::vector<AlertPick> picks;
        for (const AlertStockInfo& s : chosen) picks.push_back(AlertPick{s.code, s.market});
        // Works on the records and their count directly; a pick that reaches the limit is
        // reported, and the list is then refilled from whatever was taken in.
        const PickResult result = AddPickedStocks(columns.priceAlerts, columns.priceAlertCount, picks);
        if (result.stoppedAtLimit) {
            char text[64];
            std::snprintf(text, sizeof text, "仅加入了前面%d只股票.", kMaxPriceAlerts);
            m_host.Message(this, text, MB_OK | MB_ICONINFORMATION);
        }
        FillStocks();
        const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        if (rows > 0) SelectAndFocusRow(list, rows - 1);
        return;
    }
    const int free = HighestFreeCondSlot(columns.condSlots);
    if (free < 0) {
        m_host.Message(this, "预警条件数太多，不能再添加!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CTjWarnSetDlg dialog(m_host, this);
    // The dialog starts from a freed slot of its own. The shell's slot is written only after OK,
    // so cancelling changes nothing.
    FreeCondSlot(dialog.m_slot);
    dialog.m_modify = false;
    if (m_host.RunDialog(dialog) != IDOK) return;
    CondFormulaSlot slot = NamedCondSlot(dialog.m_slot);
    // A new condition starts enabled.
    slot.enabled = 1;
    columns.condSlots[free] = StoredCondSlot(slot);
    RememberCheckStates();
    // Forgets any check state left from an earlier condition in this slot, so that FillConditions
    // shows the enabled flag just set.
    m_pendingChecks[free] = -1;
    FillConditions();
    const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    // The new row is found by its slot, because the position in the list does not follow from the
    // slot number.
    for (int row = 0; row < rows; ++row)
        if (SlotOfRow(row) == free) SelectAndFocusRow(list, row);
}

void CAbsWarnPage::ModifySelected()
{
    HWND list = List();
    // Only the first selected row is edited, even when several are selected.
    const int row = static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row < 0) return;
    ColumnTables& columns = m_host.Columns();
    if (m_mode == STOCK_MODE) {
        if (row >= columns.priceAlertCount) return;
        PriceAlertRecord& stored = columns.priceAlerts[static_cast<size_t>(row)];
        // The dialog edits a named copy, and the stored record is replaced only on OK.
        PriceAlert alert = NamedPriceAlert(stored);
        AlertStockInfo stock;
        const bool known = m_host.FindStock(alert.code, alert.market, stock);
        // Only a stock the table knows can be shown in the view; an unknown one can still have its
        // prices edited.
        if (known) m_host.ShowStockInView(alert.code, alert.market);
        CPriceWarnDlg dialog(this, &m_host);
        dialog.m_up = alert.upBreak;
        dialog.m_down = alert.downBreak;
        dialog.m_upHint = alert.upHint;
        dialog.m_downHint = alert.downHint;
        dialog.m_code = alert.code;
        dialog.m_name = known ? stock.name : kUnknownAlertStock;
        if (m_host.RunDialog(dialog) == IDOK) {
            alert.upBreak = dialog.m_up;
            alert.downBreak = dialog.m_down;
            alert.upHint = static_cast<uint8_t>(dialog.m_upHint);
            alert.downHint = static_cast<uint8_t>(dialog.m_downHint);
            stored = RecordAs<PriceAlertRecord>(alert);
        }
        // Reads the record back, so the two price cells show what is stored after OK and after
        // cancel alike.
        const PriceAlert now = NamedPriceAlert(stored);
        SetListCell(list, row, 3, AlertPriceColumn(now.upBreak).c_str());
        SetListCell(list, row, 4, AlertPriceColumn(now.downBreak).c_str());
        return;
    }
    const int slotIndex = SlotOfRow(row);
    if (slotIndex < 0 || slotIndex >= kAlertCondSlots) return;
    CTjWarnSetDlg dialog(m_host, this);
    dialog.m_slot = columns.condSlots[slotIndex];
    dialog.m_modify = true;
    if (m_host.RunDialog(dialog) != IDOK) return;
    columns.condSlots[slotIndex] = dialog.m_slot;
    // The refill rebuilds every row, so the boxes are saved first; the edited condition keeps the
    // check state it has on screen.
    RememberCheckStates();
    FillConditions();
}

void CAbsWarnPage::DeleteSelected()
{
    HWND list = List();
    const std::vector<int> rows = SelectedListRows(list);
    if (rows.empty()) return;
    ColumnTables& columns = m_host.Columns();
    if (m_mode == STOCK_MODE) {
        // Row numbers serve as record indexes here, which holds because FillStocks gives each
        // record its own row, in order.
        RemovePriceAlerts(columns.priceAlerts, columns.priceAlertCount, rows);
        FillStocks();
        return;
    }
    // This comes before the loop because the deleted conditions still have rows until
    // FillConditions. Run later, it would write 0 or 1 over the -1 set for their slots, and the
    // old check state would outlive the condition.
    RememberCheckStates();
    for (int row : rows) {
        // The row numbers stay valid throughout the loop, since only slots are freed in it and no
        // row is removed.
        const int slot = SlotOfRow(row);
        if (slot >= 0 && slot < kAlertCondSlots) {
            FreeCondSlot(columns.condSlots[slot]);
            m_pendingChecks[slot] = -1;
        }
    }
    FillConditions();
}

void CAbsWarnPage::ClearList()
{
    HWND list = List();
    ColumnTables& columns = m_host.Columns();
    // Stock mode goes by the record count, condition mode by the rows shown; with nothing to clear
    // the question is not asked.
    const bool empty =
        m_mode == STOCK_MODE ? columns.priceAlertCount <= 0 : ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 0;
    if (empty) return;
    if (m_host.Message(this, kClearQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    if (m_mode == STOCK_MODE) {
        // Only the records in use are blanked, and never beyond the array, even if the stored
        // count is larger than its capacity.
        const int count = std::min(columns.priceAlertCount, PriceAlertCapacity(columns.priceAlerts));
        for (int i = 0; i < count; ++i) columns.priceAlerts[static_cast<size_t>(i)] = PriceAlertRecord{};
        columns.priceAlertCount = 0;
        return;
    }
    // Frees all slots, including those that had no row in the list.
    for (AlertCondSlot& slot : columns.condSlots) FreeCondSlot(slot);
    for (int& c : m_pendingChecks) c = -1;
}

void CAbsWarnPage::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    // A double click that leaves no row selected does nothing, because ModifySelected returns when
    // it finds no selection.
    ModifySelected();
    *result = 0;
}

void CAbsWarnPage::OnListKey(NMHDR* header, LRESULT* result)
{
    if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) DeleteSelected();
    *result = 0;
}

void CAbsWarnPage::OnOK()
{
    // A property page has no window until it is first shown; in that case there are no boxes to
    // read and the enabled flags stay as they are.
    if (m_mode == CONDITION_MODE && m_hWnd) {
        HWND list = List();
        ColumnTables& columns = m_host.Columns();
        const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row) {
            const int slotIndex = SlotOfRow(row);
            if (slotIndex < 0 || slotIndex >= kAlertCondSlots) continue;
            // The slot goes through its named form and back so that only the enabled flag changes.
            // The boxes are read straight from the list rather than from m_pendingChecks, which
            // may be older than the last click. Slots without a row keep their flag.
            CondFormulaSlot slot = NamedCondSlot(columns.condSlots[slotIndex]);
            slot.enabled = RowChecked(list, row) ? 1 : 0;
            columns.condSlots[slotIndex] = StoredCondSlot(slot);
        }
    }
    CPropertyPage::OnOK();
}
