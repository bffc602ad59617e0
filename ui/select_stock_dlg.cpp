/*
 * Leads the user from a tab to a category to its stocks and hands back the indices of the stocks
 * picked. The number of the selected tab decides both how categories are listed and how a chosen
 * row becomes stocks, so FillCategories and CategoryStocks must agree on rows and list numbers.
 * The input fields have to be set before the dialog opens, because OnInitDialog builds the tabs
 * from them; later a change of tab or category refills the list below it. Results leave by two
 * ways, the selection in OnOK or a code typed into the wizard, and both fill m_results before
 * closing with IDOK.
 */
#include "ui/select_stock_dlg.h"

#include <cstring>
#include <string>

#include "core/blocks.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"
#include "ui/key_wizard_dlg.h"
#include "res/ui_dialogs_res.h"

// The place of a name is the list number passed to GetCategoryStocks, so the order must not
// change. Places 14 and 15 are also fetched by number for the first two rows of the user tab.
const char* const CSelectGPDlg::kClassNames[kClassCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "深沪基金", "所有商品", "所有指数", "中小企业", "深沪权证", "自选股",   "条件股",   "三板证券", "特色品种"};

namespace {

// In the order of the first six TabKind values, because the index of the selected tab is used
// directly as the kind.
const char* const kTabCaptions[6] = {"分类", "地区板块", "行业板块", "概念板块", "组合板块", "用户板块"};
constexpr int kExtListBase = 50;  // category list number of extended-market slot n: 50 + n

// A name of a fixed field, without its trailing blanks.
std::string TrimmedName(const char* name, size_t size)
{
    // strnlen stops at the field size: a name that fills its field has no terminating zero.
    return TrimmedRight(std::string(name, strnlen(name, size)), kSpaces);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CSelectGPDlg, CDialog)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_SELECT_TABS, OnTabChange)
    FW_ON_NOTIFY(LVN_ITEMCHANGED, IDC_SELECT_CATEGORIES, OnCategoryChange)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_SELECT_STOCKS, OnStockDoubleClick)
    FW_ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
FW_END_MESSAGE_MAP()

CSelectGPDlg::CSelectGPDlg(CStockDataMgr& table, const AppState& state, const KeyWizardSources& wizardSources,
                           CWnd* parent)
    : CDialog(IDD_SELECT_STOCK, parent), m_table(table), m_state(state), m_wizardSources(wizardSources)
{
    memset(m_relations, 0, sizeof m_relations);
}

BOOL CSelectGPDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tabs.SubclassDlgItem(IDC_SELECT_TABS, this);
    m_categories.SubclassDlgItem(IDC_SELECT_CATEGORIES, this);
    m_stocks.SubclassDlgItem(IDC_SELECT_STOCKS, this);
    m_categories.InsertColumn(0, "", LVCFMT_LEFT, 92);

    if (m_captionMode == 1)
        SetWindowText("选择叠加的股票");
    else if (m_captionMode == 2)
        SetWindowText("选择基准股票");
    if (m_singleSelection) {
        m_stocks.ModifyStyle(0, LVS_SINGLESEL);
        SetDlgItemText(IDC_SELECT_HINT, "仅单选，可用键盘精灵选择");
        GetDlgItem(IDC_SELECT_ALL)->ShowWindow(SW_HIDE);
    }

    m_tabs.SetMinTabWidth(30);
    for (int k = 0; k < 6; ++k) m_tabs.InsertItem(k, kTabCaptions[k]);
    if (m_captionMode == 1) {
        m_relationCount = 0;
        if (m_baseStock) {
            // The count is forced into 0..kMaxRelations, since BuildOverlayList later uses it as
            // the bound for reading m_relations.
            const int n = m_table.GetRelatedStocks(m_baseStock, m_relations, kMaxRelations);
            m_relationCount = n < 0 ? 0 : (n > kMaxRelations ? kMaxRelations : n);
        }
        // A tab's index is its kind, so the overlay tab has two possible numbers: 7 (TAB_OTHER)
        // behind the extended-market tab, or 6 (TAB_EXT) when that tab is absent. FillCategories
        // and FillStocks allow for both.
        if (ExtTabShown()) {
            m_tabs.InsertItem(6, "三方行情");
            m_tabs.InsertItem(7, "其它");
            m_tabKind = TAB_OTHER;
        } else {
            m_tabs.InsertItem(6, "其它");
            m_tabKind = TAB_EXT;
        }
    } else {
        if (ExtTabShown()) m_tabs.InsertItem(6, "三方行情");
        m_tabKind = TAB_CLASSES;
    }
    // Selecting a tab by code sends no TCN_SELCHANGE, so OnTabChange does not run and the
    // categories are filled by hand below.
    m_tabs.SetCurSel(m_tabKind);

    m_categoryImages.Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 1);
    m_stockImages.Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 1);
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    // Each image list gets a single icon, which is why the items of both lists use image 0.
    m_categoryImages.Add(
        static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(IDI_CATEGORY), IMAGE_ICON, 16, 16, 0)));
    m_stockImages.Add(static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(IDI_STOCK), IMAGE_ICON, 16, 16, 0)));
    m_categories.SetImageList(&m_categoryImages, LVSIL_SMALL);
    m_stocks.SetImageList(&m_stockImages, LVSIL_SMALL);

    FillCategories();
    if (m_captionMode == 1) {
        m_category = 0;
        FillStocks();
        m_stocks.SetFocus();
        // The first two rows are the entries for 999999 and 399001, in that order, when both are
        // found in the table.
        const int entry = m_preselect == 1 ? 0 : 1;
        m_stocks.SetItemState(entry, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // FALSE keeps the focus just given to the stock list; TRUE would let Windows set it to the
        // default control.
        return FALSE;
    }
    m_category = -1;
    return TRUE;
}

void CSelectGPDlg::FillCategories()
{
    // Each row carries a list number in its lParam. Row and list number can differ on the class
    // tab, so the number is stored rather than worked out from the row.
    m_categories.DeleteAllItems();
    auto add = [this](int position, const char* name, int listNumber) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = position;
        item.pszText = const_cast<char*>(name);
        item.iImage = 0;
        item.lParam = listNumber;
        m_categories.InsertItem(&item);
    };
    const bool ext = ExtTabShown();
    switch (m_tabKind) {
    case TAB_CLASSES:
        for (int n = 0; n < kClassCount; ++n) add(n, kClassNames[n], n);
        if (!(!m_extMarketsOn && m_extTab))
            for (int j = 0; j < LiveExtSide().marketCount && j < kExtMarketSlots; ++j) {
                const EXTMARKETENTRY& e = LiveExtSide().markets[j];
                // Slots without a name or host are skipped but keep their number. If slots 0 and 2
                // are usable, slot 2 asks for position 20, is appended as row 19 and still carries
                // list number 52.
                if (e.name[0] && e.hostFields[0])
                    add(kClassCount + j, TrimmedName(e.name, sizeof e.name).c_str(), kExtListBase + j);
            }
        break;
    case TAB_REGIONS:
        for (int n = 0; n < kRegionCount; ++n) add(n, kRegions[n].name, n);
        break;
    case TAB_INDUSTRIES:
        for (int n = 0; n < kIndustryCount; ++n) add(n, kIndustries[n].name, n);
        break;
    case TAB_CONCEPTS:
        for (int n = 0; n < SystemBlockCount && n < kMaxSystemBlocks; ++n)
            add(n, TrimmedName(SystemBlocks[n].name, sizeof SystemBlocks[n].name).c_str(), n);
        break;
    case TAB_COMBINED: break;  // the second block table is always empty
    case TAB_USER:
        add(0, "自选股", 0);
        add(1, "条件股", 1);
        // The user's own blocks start at row 2, behind the two fixed rows; CategoryStocks
        // subtracts the 2 again.
        for (size_t k = 0; k < m_state.blockCfg.size(); ++k)
            add(static_cast<int>(k) + 2, TrimmedName(m_state.blockCfg[k].name, sizeof m_state.blockCfg[k].name).c_str(),
                static_cast<int>(k) + 2);
        break;
    case TAB_EXT:
        // Without the extended markets this tab number belongs to the overlay tab, so the case
        // falls through to its single row.
        if (ext) {
            for (int j = 0; j < LiveExtSide().marketCount && j < kExtMarketSlots; ++j)
                add(j, TrimmedName(LiveExtSide().markets[j].name, sizeof LiveExtSide().markets[j].name).c_str(),
                    kExtListBase + j);
            break;
        }
        [[fallthrough]];
    case TAB_OTHER:
        if (m_captionMode == 1) add(0, "叠加股票", 0);
        break;
    default: break;
    }
}

int CSelectGPDlg::CategoryStocks(int16_t* out, int capacity)
{
    // Needs a valid row in m_category; FillStocks checks that before the call. The class and
    // extended tabs go by the stored list number, the others by the row itself.
    const int n = m_category;
    const int listNumber = static_cast<int>(m_categories.GetItemData(n));
    switch (m_tabKind) {
    case TAB_CLASSES: return GetCategoryStocks(-1, listNumber, out, capacity);
    case TAB_REGIONS: return GetRegionIndustryStocks(false, n, out, capacity);
    case TAB_INDUSTRIES: return GetRegionIndustryStocks(true, n, out, capacity);
    case TAB_CONCEPTS: return GetSystemBlockStocks(n, out, capacity);
    case TAB_COMBINED: return GetExtraBlockStocks(n, out, capacity);
    case TAB_USER:
        // Rows 0 and 1 are the built-in lists 14 and 15; row 2 is block 0, row 3 block 1 and so
        // on.
        if (n == 0) return GetCategoryStocks(-1, 14, out, capacity);
        if (n == 1) return GetCategoryStocks(-1, 15, out, capacity);
        return GetCategoryStocks(n - 2, -1, out, capacity);
    case TAB_EXT: return GetCategoryStocks(-1, listNumber, out, capacity);
    default: return 0;
    }
}

void CSelectGPDlg::AddStockItem(const char* name, int stockIndex)
{
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = m_stocks.GetItemCount();
    item.pszText = const_cast<char*>(name);
    item.iImage = 0;
    item.lParam = stockIndex;
    m_stocks.InsertItem(&item);
}

void CSelectGPDlg::FillStocks()
{
    // Drawing is off while the rows go in, as a category can bring up to kMaxResults of them. It
    // must be turned on again on leaving, so the code between has no early return.
    m_stocks.SetRedraw(FALSE);
    m_stocks.DeleteAllItems();
    const bool overlay = m_tabKind == TAB_OTHER || (m_tabKind == TAB_EXT && !ExtTabShown());
    if (overlay) {
        if (m_captionMode == 1) BuildOverlayList();
    } else if (m_category >= 0 && m_category < m_categories.GetItemCount()) {
        std::vector<int16_t> indices(kMaxResults, 0);
        int count = CategoryStocks(indices.data(), kMaxResults);
        count = count < 0 ? 0 : (count > kMaxResults ? kMaxResults : count);
        for (int k = 0; k < count; ++k) {
            // Indices are stored as signed 16-bit values but mean 0..65535: a stored -25536 is
            // stock 40000.
            const int index = static_cast<uint16_t>(indices[static_cast<size_t>(k)]);
            if (m_tabKind == TAB_EXT) {
                const STOCKRECORD* stock = GetExtStockByIndex(m_table, index);
                if (!stock) break;  // the first index without a record ends the list
                AddStockItem(TrimmedName(stock->name, sizeof stock->name).c_str(), index);
                continue;
            }
            // Here an index without a record is skipped and the list goes on, unlike on the
            // extended tab.
            if (const STOCKRECORD* stock = m_table.GetStockByIndex(index))
                AddStockItem(TrimmedName(stock->name, sizeof stock->name).c_str(), index);
        }
    }
    m_stocks.SetRedraw(TRUE);
    m_stocks.Invalidate();
}

void CSelectGPDlg::BuildOverlayList()
{
    // Returns false, adding nothing, for an index that is NO_STOCK or has no record; the callers
    // use that to stop.
    auto addIndex = [this](uint16_t index) {
        const STOCKRECORD* stock = index == NO_STOCK ? nullptr : m_table.GetStockByIndex(index);
        if (!stock) return false;
        AddStockItem(TrimmedName(stock->name, sizeof stock->name).c_str(), index);
        return true;
    };
    if (!addIndex(m_table.FindStockIndex("999999"))) return;
    if (!addIndex(m_table.FindStockIndex("399001"))) return;
    if (!m_baseStock) return;
    const int market = m_baseStock->market;
    const std::string code(m_baseStock->code, strnlen(m_baseStock->code, sizeof m_baseStock->code));
    int etfCount = 0;
    const EtfTableEntry* etf = GetEtfTable(&etfCount);
    for (int k = 0; etf && k < etfCount; ++k) {
        if (etf[k].market != market || strncmp(etf[k].code, code.c_str(), sizeof etf[k].code) != 0) continue;
        // The copy is one byte longer than the field and zeroed, so a code that fills the field is
        // still terminated.
        char indexCode[sizeof etf[k].indexCode + 1] = {};
        memcpy(indexCode, etf[k].indexCode, sizeof etf[k].indexCode);
        if (!addIndex(m_table.GetStockIndex(indexCode, market))) break;
    }
    if (IsIndexStock(m_baseStock) || m_relationCount <= 0) return;
    for (int k = 0; k < m_relationCount; ++k) {
        const RELATIONRECORD& r = m_relations[k];
        char relCode[sizeof r.code + 1] = {};
        memcpy(relCode, r.code, sizeof r.code);
        // Leaves out empty entries and the base stock itself; the same code on another market is
        // kept.
        if (!relCode[0] || (r.market == market && code == relCode)) continue;
        const STOCKRECORD* stock = nullptr;
        // A four-character code is looked up in extended market 31, then in 32, then in 31 with a
        // prefix: 1234 is tried last as HK1234. Other lengths go to the ordinary table with the
        // record's market.
        if (strlen(relCode) == 4) {
            stock = FindExtStock(m_table, 31, relCode);
            if (!stock) stock = FindExtStock(m_table, 32, relCode);
            if (!stock) stock = FindExtStock(m_table, 31, (std::string("HK") + relCode).c_str());
        } else {
            stock = m_table.GetStockByCode(relCode, r.market);
        }
        // The record carries its own stock index (extended stocks too), which a lookup by code alone
        // would miss for an extended stock or confuse between the two exchanges.
        if (stock)
            AddStockItem(TrimmedName(stock->name, sizeof stock->name).c_str(), static_cast<uint16_t>(stock->index));
    }
}

void CSelectGPDlg::OnOK()
{
    m_resultCount = 0;
    m_results.clear();
    // With nothing selected the dialog stays open, with the earlier results already cleared.
    if (m_stocks.GetSelectedCount() == 0) return;
    for (int item = m_stocks.GetNextItem(-1, LVNI_SELECTED); item >= 0 && m_resultCount < kMaxResults;
         item = m_stocks.GetNextItem(item, LVNI_SELECTED)) {
        m_results.push_back(static_cast<int>(m_stocks.GetItemData(item)));
        ++m_resultCount;
    }
    EndDialog(IDOK);
}

void CSelectGPDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    const int selected = m_tabs.GetCurSel();
    if (selected != m_tabKind) {
        m_tabKind = selected;
        FillCategories();
        // Forgetting the row makes a click on the same row number of the new tab count as a
        // change.
        m_category = -1;
        m_stocks.DeleteAllItems();
    }
    *result = 0;
}

void CSelectGPDlg::OnCategoryChange(NMHDR*, LRESULT* result)
{
    // LVN_ITEMCHANGED also comes when a row loses its selection or only its focus changes. The
    // test lets the stocks be refilled only when another row has become selected.
    const int selected = m_categories.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0 && selected != m_category) {
        m_category = selected;
        FillStocks();
    }
    *result = 0;
}

void CSelectGPDlg::OnStockDoubleClick(NMHDR*, LRESULT* result)
{
    OnOK();
    *result = 0;
}

void CSelectGPDlg::OnSelectAll()
{
    if (m_stocks.GetItemCount() == 0) return;
    m_stocks.SetFocus();
    // Item -1 applies the state to all rows at once.
    m_stocks.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
}

INT_PTR CSelectGPDlg::RunWizard(CKeyWizardDlg& wizard) { return wizard.DoModal(); }

BOOL CSelectGPDlg::PreTranslateMessage(MSG* msg)
{
    const WPARAM c = msg->wParam;
    const bool opens = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.';
    // The busy flag stops a second wizard from opening should a key pass through here while the
    // first one runs its modal loop.
    if (msg->message != WM_CHAR || !opens || m_wizardBusy || !m_hWnd) return CDialog::PreTranslateMessage(msg);
    m_wizardBusy = true;
    CKeyWizardDlg wizard(m_wizardSources, this);
    CRect window;
    GetWindowRect(&window);
    wizard.m_anchor = CPoint(window.right, window.bottom);
    // The key that opened the wizard becomes its first character; returning TRUE below keeps it
    // from also reaching the focused control.
    wizard.m_initialText = std::string(1, static_cast<char>(c));
    wizard.m_includeCommands = false;
    if (RunWizard(wizard) == IDOK) {
        const std::string& text = wizard.m_resultText;
        uint16_t index = NO_STOCK;
        // The first digit of a stock result is the market and the rest the code: "0600000" gives
        // code 600000 on market 0. For an extended stock the market comes from the result kind,
        // and two leading characters are dropped.
        if (wizard.m_resultKind == KWK_STOCK && text.size() > 1 && text[0] >= '0' && text[0] <= '9')
            index = m_table.GetStockIndex(text.c_str() + 1, text[0] - '0');
        else if (wizard.m_resultKind >= KWK_EXT_STOCK && text.size() > 2)
            index = m_table.GetStockIndex(text.c_str() + 2, wizard.m_resultKind - KWK_EXT_STOCK);
        if (index != NO_STOCK) {
            m_results.assign(1, index);
            m_resultCount = 1;
            EndDialog(IDOK);
            return TRUE;
        }
    }
    // After a cancel or a code not found in the table the dialog stays open, and the next key may
    // open the wizard again.
    m_wizardBusy = false;
    return TRUE;
}
