/*
 * Runs the page where the user edits the quote tab list and the dialog that sets the statistics
 * weighting. The tree offers the built-in tabs and, below the folder tabs, blocks, markets,
 * regions or industries; the list mirrors the global QuoteTabs. Each action changes QuoteTabs at
 * once and then refills the list, so the edits are live before OK. OnInitDialog therefore has to
 * copy QuoteTabs first: OnCancel puts that copy back, while OnOK saves what is there. The
 * weighting dialog works on its own member, and the option is written only after OK.
 */
#include <windows.h>

#include <commctrl.h>

#include "tables/grid_dialogs.h"

#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/message_box.h"
#include "framework/ddx.h"
#include "res/tables_dialogs_res.h"
#include "tables/grid_options.h"
#include "tables/logic/grid_tab_list.h"
#include "ui/list_view_rows.h"

namespace {

constexpr LPARAM kChildFlag = 0x40000000;  // tree data of a leaf under a folder: the flag and its command

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM parent, const std::string& text, LPARAM data)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The zeroed item means that a failed query, for instance on a null item, answers 0, which is also
// the data of the first default tab.
LPARAM TreeData(HWND tree, HTREEITEM item)
{
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return tv.lParam;
}

// The control copies at most 64 bytes including the terminator, so a longer label comes back cut.
std::string TreeText(HWND tree, HTREEITEM item)
{
    char text[64] = {};
    TVITEMA tv = {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

// The record's name field may be filled to its last byte without a terminator, so the length is
// bounded by the field size.
std::string RecordName(const QUOTETABRECORD& record)
{
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CGridTabSetDlg, CPropertyPage)
    FW_ON_BN_CLICKED(IDC_GRIDTAB_ADD, OnAdd)
    FW_ON_BN_CLICKED(IDC_GRIDTAB_REMOVE, OnRemove)
    FW_ON_BN_CLICKED(IDC_GRIDTAB_UP, OnUp)
    FW_ON_BN_CLICKED(IDC_GRIDTAB_DOWN, OnDown)
    FW_ON_BN_CLICKED(IDC_GRIDTAB_RESTORE, OnRestore)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_GRIDTAB_TREE, OnTreeDoubleClick)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_GRIDTAB_LIST, OnListDoubleClick)
FW_END_MESSAGE_MAP()

CGridTabSetDlg::CGridTabSetDlg(const AppState& state) : CPropertyPage(IDD_GRID_TAB_SET), m_state(state) {}

BOOL CGridTabSetDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Taken before any button can act, since the page edits QuoteTabs in place and OnCancel has
    // nothing else to go back to.
    m_original = QuoteTabs;
    HWND list = ::GetDlgItem(m_hWnd, IDC_GRIDTAB_LIST);
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = 150;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // Has to precede FillTree: top-level tree items store indices into m_defaults, and AddSelected
    // looks them up there later.
    m_defaults = BuildDefaultQuoteTabs();
    FillTree();
    FillList(-1);
    return TRUE;
}

// Rebuilds the tree from m_defaults. A top-level item carries its index as data; a child carries
// kChildFlag plus the command its tab will send. popupSelector decides what a folder lists: -1
// system blocks, -3 user blocks, -4 and below a group of extended markets, 16 regions, 17
// industries. A folder with another selector stays empty.
void CGridTabSetDlg::FillTree()
{
    HWND tree = ::GetDlgItem(m_hWnd, IDC_GRIDTAB_TREE);
    ::SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (size_t i = 0; i < m_defaults.size(); ++i) {
        const QUOTETABRECORD& record = m_defaults[i];
        HTREEITEM item = InsertTreeItem(tree, TVI_ROOT, RecordName(record), static_cast<LPARAM>(i));
        if (!record.popupFlag) continue;
        const int p = record.popupSelector;
        if (p == -1) {
            // The cap of 100 keeps the command ranges apart: system blocks end at 33796 + 99 =
            // 33895, and user blocks begin at 33896.
            for (int b = 0; b < SystemBlockCount && b < 100; ++b)
                InsertTreeItem(tree, item, std::string(SystemBlocks[b].name, strnlen(SystemBlocks[b].name, 9)),
                               kChildFlag | (33796 + b));
        } else if (p == -3) {
            for (size_t b = 0; b < m_state.blockCfg.size() && b < 100; ++b)
                InsertTreeItem(tree, item, std::string(m_state.blockCfg[b].name, strnlen(m_state.blockCfg[b].name, 14)),
                               kChildFlag | static_cast<LPARAM>(33896 + b));
        } else if (p < -3) {
            // Selectors count downwards from -4: -4 gives group 0, -6 gives group 2. A group past
            // the end adds no children.
            const size_t group = static_cast<size_t>(-p - 4);
            if (group < ExtMarketMenuGroups.size())
                for (int id : ExtMarketMenuGroups[group].marketIds) {
                    const int slot = FindExtMarket(id);
                    // Markets that are not found or have no name are left out. The command is
                    // built from the slot in the live table, not from the market id, so slot 3
                    // gives 9303.
                    if (slot >= 0 && LiveExtSide().markets[slot].name[0])
                        InsertTreeItem(tree, item, LiveExtSide().markets[slot].name, kChildFlag | (9300 + slot));
                }
        } else if (p == 16) {
            for (int r = 0; r < kRegionCount; ++r)
                InsertTreeItem(tree, item, kRegions[r].name, kChildFlag | (9123 + r));
        } else if (p == 17) {
            for (int n = 0; n < kIndustryCount; ++n)
                InsertTreeItem(tree, item, kIndustries[n].name, kChildFlag | (9201 + n));
        }
    }
}

// Rebuilds the list from QuoteTabs in the same order, so a list row is also an index into
// QuoteTabs. Deleting the rows loses the selection; pass the row to select again, or a negative
// value for none.
void CGridTabSetDlg::FillList(int select)
{
    HWND list = ::GetDlgItem(m_hWnd, IDC_GRIDTAB_LIST);
    ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (size_t i = 0; i < QuoteTabs.size(); ++i) {
        std::string name = RecordName(QuoteTabs[i]) + (QuoteTabs[i].popupFlag ? " ▲" : "");
        LVITEMA item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(name.c_str());
        ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (select >= 0) SelectListRow(select);
}

int CGridTabSetDlg::SelectedListRow() const { return ::SelectedListRow(::GetDlgItem(m_hWnd, IDC_GRIDTAB_LIST)); }

void CGridTabSetDlg::SelectListRow(int row) { SelectAndFocusRow(::GetDlgItem(m_hWnd, IDC_GRIDTAB_LIST), row); }

// Walks the tree without recursion: first to a child, else to the next sibling, else up through
// the parents until one has a next sibling. The walk ends when the climb passes the top level.
// Children of collapsed folders are visited too.
bool CGridTabSetDlg::SelectTreeItem(const char* name)
{
    HWND tree = ::GetDlgItem(m_hWnd, IDC_GRIDTAB_TREE);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    while (item) {
        if (TreeText(tree, item) == name) {
            ::SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            return true;
        }
        HTREEITEM next = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
        if (!next)
            next = reinterpret_cast<HTREEITEM>(
                ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
        // Only a leaf without a following sibling needs the climb. After the last child of a
        // folder this finds the item after that folder.
        HTREEITEM up = item;
        while (!next && up) {
            up = reinterpret_cast<HTREEITEM>(
                ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(up)));
            if (up)
                next = reinterpret_cast<HTREEITEM>(
                    ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(up)));
        }
        item = next;
    }
    return false;
}

// Turns the selected tree item into a tab record and hands it to AddQuoteTab together with the
// selected list row. A negative answer means that nothing was added, and the list stays as it is.
void CGridTabSetDlg::AddSelected()
{
    HWND tree = ::GetDlgItem(m_hWnd, IDC_GRIDTAB_TREE);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return;
    const LPARAM data = TreeData(tree, item);
    QUOTETABRECORD record;
    // The flag bit lies far above the command numbers, so one test tells a child from an index.
    // The child's record is built from its folder's default record, its label and the command left
    // after masking: 0x40000000 | 33801 gives 33801.
    if (data & kChildFlag) {
        HTREEITEM parent = reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
        const size_t folder = static_cast<size_t>(TreeData(tree, parent));
        if (folder >= m_defaults.size()) return;
        record = MakeChildTab(m_defaults[folder], TreeText(tree, item).c_str(), static_cast<int>(data & ~kChildFlag));
    } else {
        if (static_cast<size_t>(data) >= m_defaults.size() || m_defaults[static_cast<size_t>(data)].popupFlag)
            return;  // a folder itself is not a tab
        record = m_defaults[static_cast<size_t>(data)];
    }
    const int at = AddQuoteTab(QuoteTabs, record, SelectedListRow());
    if (at >= 0) FillList(at);
}

void CGridTabSetDlg::RemoveSelected()
{
    if (RemoveQuoteTab(QuoteTabs, SelectedListRow())) FillList(-1);
}

// MoveQuoteTab reports the tab's new row, which is selected again so that repeated clicks keep
// moving the same tab.
void CGridTabSetDlg::MoveSelected(bool up)
{
    int moved = -1;
    if (MoveQuoteTab(QuoteTabs, SelectedListRow(), up, &moved)) FillList(moved);
}

// Replaces the live list only. m_original is untouched, so Cancel still brings back the tabs from
// before the page opened.
void CGridTabSetDlg::RestoreDefaults()
{
    QuoteTabs = BuildDefaultQuoteTabs();
    FillList(-1);
}

void CGridTabSetDlg::OnTreeDoubleClick(NMHDR*, LRESULT* result)
{
    AddSelected();
    *result = 0;
}

void CGridTabSetDlg::OnListDoubleClick(NMHDR*, LRESULT* result)
{
    RemoveSelected();
    *result = 0;
}

void CGridTabSetDlg::OnOK()
{
    CPropertyPage::OnOK();
    TellUser(nullptr, SaveQuoteTabs());
}

void CGridTabSetDlg::OnCancel()
{
    QuoteTabs = m_original;
    CPropertyPage::OnCancel();
}

CGridStatSetDlg::CGridStatSetDlg(CWnd* parent) : CDialog(IDD_GRID_STAT_SET, parent) {}

// The radio group is exchanged as a zero-based index starting at IDC_GRIDSTAT_EQUAL, so the order
// of the buttons in the template fixes the meaning of m_weighting.
void CGridStatSetDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_GRIDSTAT_EQUAL, m_weighting);
}

bool EditStatisticsWeighting(CWnd* parent)
{
    CGridStatSetDlg dialog(parent);
    dialog.m_weighting = TheGridOptions.statWeighting;
    // OK with the old choice still selected also answers false, which spares the caller a needless
    // recalculation.
    if (dialog.DoModal() != IDOK || dialog.m_weighting == TheGridOptions.statWeighting) return false;
    TheGridOptions.statWeighting = static_cast<int16_t>(dialog.m_weighting);
    return true;
}
