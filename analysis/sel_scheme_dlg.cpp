// The screening scheme dialog (see sel_scheme_dlg.h).
#include "analysis/sel_scheme_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "analysis/formula_bridge.h"
#include "analysis/index_param_dlg.h"
#include "analysis/logic/kline_pattern.h"
#include "analysis/logic/period_list.h"
#include "analysis/logic/scheme_run.h"
#include "analysis/scheme_market.h"
#include "base/text_helpers.h"
#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/outside_data.h"
#include "core/outside_libraries.h"
#include "framework/dialog.h"
#include "res/analysis_scheme_res.h"

namespace {

// The position here is the root number: BuildTree switches on it and stores it in the root's item
// data, so the order must match its cases.
const char* const kSchemeRoots[] = {"指标选股", "财务选股", "行情选股", "条件选股", "K线选股"};
// The position is the tab number that BuildTree and AddFormulaBranch filter by: 0 and 1 show
// everything, 2 the system's formulas, 3 the user's.
const char* const kSchemeTabs[] = {" 条件组 ", "全部条件 ", "系统条件 ", "用户条件 "};
// Positions 0 to 3 become the operand's sub number in AddCondition, so changing the order changes
// what a condition refers to.
const char* const kSchemePrices[] = {"最高价", "开盘价", "最低价", "收盘价"};

std::string SchemeItemText(HWND dialog, int id)
{
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Tells whether the line box starts with the four prices. ShowBoxes fills the box by this answer
// and AddCondition decodes positions by it, so both have to ask here.
bool SchemeShowsPrices(const tag_INDEXINFO* r)
{
    const uint32_t flags = r->displayFlags;
    return flags == 1 || flags == 4;
}

// "(5,10)" of the parameter values, nothing without parameters.
std::string SchemeParamText(const float* values, int count)
{
    if (count <= 0) return std::string();
    std::string out = "(";
    for (int i = 0; i < count; ++i) {
        char v[32];
        // Prints no decimals, padded to five characters: 2.6 gives "    3", which the trim below
        // cuts to "3".
        std::snprintf(v, sizeof v, "%5.f", static_cast<double>(values[i]));
        if (i) out += ",";
        out += TrimmedText(v, kLineBlanks);
    }
    return out + ")";
}

}  // namespace

// A condition is put together in steps. A choice in the tree sets m_kind and m_index, ShowBoxes
// fits the boxes to that kind, and AddCondition turns the boxes into a CSelCondition for m_scheme.
// The list box and the radio buttons are only a view of m_scheme and are refreshed after each
// change to it. Run hands the scheme to the workers and takes the result back through Watch.
FW_BEGIN_MESSAGE_MAP(CSelSchemeDlg, CConditionScreeningDlg)
    FW_ON_NOTIFY(TCN_SELCHANGE, IDC_SCH_TABS, OnTabChange)
    FW_ON_NOTIFY(TVN_SELCHANGEDA, IDC_SCH_TREE, OnTreeSelect)
    FW_ON_BN_CLICKED(IDC_SCH_ADD, AddCondition)
    FW_ON_BN_CLICKED(IDC_SCH_DELETE, DeleteCondition)
    FW_ON_BN_CLICKED(IDC_SCH_LOAD, LoadScheme)
    FW_ON_BN_CLICKED(IDC_SCH_SAVE, SaveScheme)
    FW_ON_BN_CLICKED(IDC_SCH_RANGE, ChangeRange)
    FW_ON_BN_CLICKED(IDC_SCH_RUN, RunToTJG)
    FW_ON_BN_CLICKED(IDC_SCH_TO_BLOCK, RunToBlock)
    FW_ON_BN_CLICKED(IDC_SCH_USAGE, ShowUsage)
    FW_ON_BN_CLICKED(IDC_SCH_AND, OnRadio)
    FW_ON_BN_CLICKED(IDC_SCH_OR, OnRadio)
    FW_ON_CBN_SELCHANGE(IDC_SCH_PERIOD, OnPeriodChanged)
    FW_ON_CBN_SELCHANGE(IDC_SCH_LINE, OnLineChanged)
    FW_ON_CBN_SELCHANGE(IDC_SCH_OPERATOR, OnOperatorChanged)
FW_END_MESSAGE_MAP()

CSelSchemeDlg::CSelSchemeDlg(IConditionSelectHost& host, CMarketSession& session, CWnd* parent)
    : CConditionScreeningDlg(IDD_ANL_SEL_SCHEME, host, session, parent,
                             {IDC_SCH_RANGE_TEXT, IDC_SCH_STOCKS, IDC_SCH_SELECTED, IDC_SCH_PROGRESS, IDC_SCH_STATUS})
{}

CSelSchemeDlg::~CSelSchemeDlg() = default;

int CSelSchemeDlg::Tab() const
{
    const int t = m_tabs.GetCurSel();
    // No selected tab counts as the first one, which shows the full tree.
    return t < 0 ? 0 : t;
}

void CSelSchemeDlg::DoDataExchange(CDataExchange* dx)
{
    // The base binds the progress bar, which its OnInitDialog sets up straight afterwards.
    CScreeningDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_SCH_TABS, m_tabs);
    DDX_Control(dx, IDC_SCH_TREE, m_tree);
    DDX_Control(dx, IDC_SCH_DATE, m_date);
    DDX_Control(dx, IDC_SCH_PERIOD, m_periodBox);
    DDX_Control(dx, IDC_SCH_OPERATOR, m_operatorBox);
    DDX_Control(dx, IDC_SCH_LINE, m_lineBox);
    DDX_Control(dx, IDC_SCH_VALUE, m_valueBox);
    DDX_Control(dx, IDC_SCH_LIST, m_list);
}

BOOL CSelSchemeDlg::OnInitDialog()
{
    CScreeningDlg::OnInitDialog();
    for (int t = 0; t < 4; ++t) m_tabs.InsertItem(t, kSchemeTabs[t]);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const int data = m_session.State().dataDate;
    // The picker starts on the day of the data when one is known, otherwise on today. 20240315
    // splits into 2024, 3 and 15.
    if (data > 19000101) {
        now.wYear = static_cast<WORD>(data / 10000);
        now.wMonth = static_cast<WORD>(data / 100 % 100);
        now.wDay = static_cast<WORD>(data % 100);
    }
    m_date.SetTime(&now);
    for (int op = 0; op < kSelOperators; ++op) m_operatorBox.AddString(SelOperatorName(op));
    FillPeriods(m_periodBox);
    m_panel.CreateInFrame(this, IDC_SCH_PARAM_GROUP, this);
    m_panel.HideParams();
    ::CheckRadioButton(m_hWnd, IDC_SCH_AND, IDC_SCH_OR, IDC_SCH_AND);
    UpdateRadios();
    // BuildTree resets the chosen kind, so ShowBoxes after it starts the dialog with the boxes of
    // no condition.
    BuildTree();
    ShowBoxes();
    return TRUE;
}

// ----- The tree -----

HTREEITEM CSelSchemeDlg::Insert(HTREEITEM parent, const std::string& text, LPARAM data)
{
    TVINSERTSTRUCTA in{};
    in.hParent = parent;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    // The tree copies the text while inserting; the cast is needed only because the same structure
    // also serves for reading text back.
    in.item.pszText = const_cast<char*>(text.c_str());
    in.item.lParam = data;
    return m_tree.InsertItem(&in);
}

// Fills one root with the engine's formulas of a kind, filtered by tab. Each formula's item data
// holds its index in the high word and its kind in the low word, which OnTreeSelect takes apart
// and SelectItem searches for.
void CSelSchemeDlg::AddFormulaBranch(HTREEITEM root, int kind, int tab)
{
    CalcInterface* calc = Engine();
    // Without an engine the root stays in the tree but has no formulas.
    if (!calc) return;
    const int count = calc->GetIndexNum(static_cast<uint8_t>(kind));
    auto text = [](const tag_INDEXINFO* r) {
        return FieldText(r->name, sizeof r->name) + " " + FieldText(r->description, sizeof r->description);
    };
    auto wanted = [tab](const tag_INDEXINFO* r) {
        const uint32_t state = r->stateFlags;
        // Bit 0 of the state separates tab 2, which wants it set, from tab 3, which wants it
        // clear.
        return tab == 0 || tab == 1 || (tab == 2 ? (state & 0x01) != 0 : (state & 0x01) == 0);
    };
    // The tab of all conditions and kind 3 get a flat list directly under the root.
    if (tab == 1 || kind == 3) {
        for (int i = 0; i < count; ++i) {
            const tag_INDEXINFO* r = calc->GetIndexInfo(static_cast<uint8_t>(kind), i);
            // Formula 5 of kind 1 is stored as 5 * 65536 + 1 = 327681.
            if (r && wanted(r)) Insert(root, text(r), (static_cast<LPARAM>(i) << 16) | kind);
        }
        return;
    }
    // The engine's formula tree: a node under its parent, the top ones under the root.
    const int nodes = calc->GetTreeInfo(nullptr, kind, 0);
    // The first call, without a buffer, only gives the number of nodes; a negative answer becomes
    // an empty tree.
    std::vector<FormulaTreeNode> tree(static_cast<size_t>(std::max(nodes, 0)));
    if (nodes > 0) calc->GetTreeInfo(tree.data(), kind, 0);
    std::map<int, HTREEITEM> placed;
    for (const FormulaTreeNode& node : tree) {
        const int parent = node.parent;
        // A parent is found only if it was placed before its child; a node whose parent is unknown
        // or comes later goes under the root.
        const auto up = placed.find(parent);
        const HTREEITEM at = up != placed.end() ? up->second : root;
        // Adding 10000 to the kind keeps a folder's data distinct from that of a formula of the
        // same kind.
        placed[node.id] =
            Insert(at, FieldText(node.name, sizeof node.name), (static_cast<LPARAM>(node.id) << 16) | (10000 + kind));
    }
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* r = calc->GetIndexInfo(static_cast<uint8_t>(kind), i);
        if (!r || !wanted(r)) continue;
        // A formula whose category has no node is still shown, directly under the root.
        const auto node = placed.find(r->category);
        Insert(node != placed.end() ? node->second : root, text(r), (static_cast<LPARAM>(i) << 16) | kind);
    }
}

void CSelSchemeDlg::BuildTree()
{
    m_tree.DeleteAllItems();
    // The selection went with the items, and an old kind and index must not be added as a
    // condition.
    m_kind = m_index = -1;
    const int tab = Tab();
    for (int root = 0; root < 5; ++root) {
        // The user tab keeps only roots 0 and 3; the others hold figures and patterns that do not
        // come from the user.
        if (tab == 3 && (root == 1 || root == 2 || root == 4)) continue;
        const HTREEITEM item =
            Insert(TVI_ROOT, kSchemeRoots[root], (static_cast<LPARAM>(root) << 16) | kSchemeTreeRoot);
        switch (root) {
        case 0: AddFormulaBranch(item, 0, tab); break;
        case 1:
        case 2:
            // The figures are split by id: up to 34 under root 1 and 40 to 51 under root 2. An id
            // outside both ranges is not shown.
            for (const SelFigureInfo& f : SelFigures())
                if ((root == 1 && f.id <= 34) || (root == 2 && f.id >= 40 && f.id <= 51))
                    Insert(item, f.name, (static_cast<LPARAM>(f.id) << 16) | kSelFigure);
            break;
        case 3: AddFormulaBranch(item, 1, tab); break;
        case 4:
            AddFormulaBranch(item, 3, tab);
            // The candlestick patterns in their four groups: without them no pattern condition can be made.
            for (int g = 0; g < kKLinePatternGroups; ++g) {
                const HTREEITEM group = Insert(item, KLinePatternGroupName(g), (static_cast<LPARAM>(g) << 16) | 10004);
                int rows = 0;
                const KLinePatternRow* r = KLinePatternGroup(g, &rows);
                // The index joins group and entry: entry 7 of group 2 becomes 207, the code
                // Description looks up again. A group must stay below 100 entries or its codes run
                // into the next group.
                for (int e = 0; e < rows; ++e)
                    Insert(group, r[e].name, (static_cast<LPARAM>(g * 100 + e) << 16) | kSelPattern);
            }
            break;
        default: break;
        }
    }
}

// Selects the item of a condition kind and index, as if the user had clicked it; false when the
// current tab's tree does not hold it.
bool CSelSchemeDlg::SelectItem(int kind, int index)
{
    // Must be packed just as the items are when they are inserted, since the whole value is
    // compared.
    const LPARAM want = (static_cast<LPARAM>(index) << 16) | kind;
    HWND tree = ::GetDlgItem(m_hWnd, IDC_SCH_TREE);
    // Depth-first over the tree.
    std::vector<HTREEITEM> stack;
    HTREEITEM item = TreeView_GetRoot(tree);
    while (item || !stack.empty()) {
        // This branch is exhausted: go back to the last item entered and on to its next sibling.
        // The walk ends when the stack is empty too.
        if (!item) {
            item = TreeView_GetNextSibling(tree, stack.back());
            stack.pop_back();
            continue;
        }
        TVITEMA data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        if (data.lParam == want) {
            // A changed selection makes the tree send its notice, so m_kind, m_index and the boxes
            // follow through OnTreeSelect.
            TreeView_SelectItem(tree, item);
            return true;
        }
        // The item is remembered before going down to its children, because its siblings come
        // after them.
        stack.push_back(item);
        item = TreeView_GetChild(tree, item);
    }
    return false;
}

void CSelSchemeDlg::OnTabChange(NMHDR*, LRESULT* result)
{
    // Rebuilding drops the selection, so the boxes have to be shown anew for no condition.
    BuildTree();
    ShowBoxes();
    if (result) *result = 0;
}

void CSelSchemeDlg::OnTreeSelect(NMHDR* header, LRESULT* result)
{
    const auto* view = reinterpret_cast<const NMTREEVIEWA*>(header);
    const LPARAM data = view->itemNew.lParam;
    const int kind = static_cast<int>(data & 0xFFFF);
    // Roots and folders carry a low word that is no condition kind; they become -1, which
    // AddCondition ignores.
    m_kind = kind < kSelKinds ? kind : -1;
    // The high word is the index: 327681 gives 5.
    m_index = m_kind >= 0 ? static_cast<int>(data >> 16) : -1;
    ShowBoxes();
    if (result) *result = 0;
}

// ----- The boxes -----

void CSelSchemeDlg::ShowBoxes()
{
    const bool condition = m_kind >= 0;
    // These three kinds are formulas of the engine, so they alone have a usage text and
    // parameters.
    const bool formula = m_kind == kSelIndicator || m_kind == kSelConditionFormula || m_kind == kSelColourKLine;
    EnableItem(m_hWnd, IDC_SCH_DATE, condition);
    EnableItem(m_hWnd, IDC_SCH_USAGE, formula);
    ShowItem(m_hWnd, IDC_SCH_LINE, m_kind == kSelIndicator);
    ShowItem(m_hWnd, IDC_SCH_OPERATOR, m_kind == kSelIndicator || m_kind == kSelFigure);
    ShowItem(m_hWnd, IDC_SCH_VALUE, m_kind == kSelIndicator || m_kind == kSelFigure);
    const SelFigureInfo* figure = m_kind == kSelFigure ? SelFigure(m_index) : nullptr;
    ::SetDlgItemTextA(m_hWnd, IDC_SCH_UNIT, figure ? figure->unit : "");
    m_panel.HideParams();
    // The parameters are shown for the chosen period, which is why OnPeriodChanged goes through
    // ShowBoxes again.
    if (formula) m_panel.SetIndicator(m_kind, m_index, PeriodCodeOfPosition(PeriodPosition()), false);

    // Operators: all twelve for an indicator, the first six for a figure.
    m_operatorBox.ResetContent();
    const int ops = m_kind == kSelIndicator ? kSelOperators : 6;
    for (int op = 0; op < ops; ++op) m_operatorBox.AddString(SelOperatorName(op));
    m_operatorBox.SetCurSel(1);

    m_lineBox.ResetContent();
    CalcInterface* calc = Engine();
    const tag_INDEXINFO* r = m_kind == kSelIndicator && calc ? calc->GetIndexInfo(0, m_index) : nullptr;
    if (r) {
        // The prices must come before the formula's own lines: AddCondition takes positions 0 to 3
        // as prices when they are present.
        if (SchemeShowsPrices(r))
            for (const char* p : kSchemePrices) m_lineBox.AddString(p);
        // Both limits are needed, as lineCount comes from the record while the array of lines has
        // a fixed size.
        for (int l = 0; l < r->lineCount && l < CALC_MAX_LINES; ++l)
            m_lineBox.AddString(FieldText(r->lines[l].name, sizeof r->lines[l].name).c_str());
        m_lineBox.SetCurSel(0);
    }
    // Comes last because the value box is filled from the entries of the line box.
    FillValueBox();
}

void CSelSchemeDlg::FillValueBox()
{
    // Read before the box is emptied, so that the user's choice can be restored below.
    const std::string previous = SchemeItemText(m_hWnd, IDC_SCH_VALUE);
    m_valueBox.ResetContent();
    if (m_kind == kSelIndicator) {
        const int chosen = m_lineBox.GetCurSel();
        const int lines = m_lineBox.GetCount();
        for (int l = 0; l < lines; ++l) {
            // The chosen line is left out, as comparing a line with itself says nothing.
            if (l == chosen) continue;
            CString text;
            m_lineBox.GetLBText(l, text);
            m_valueBox.AddString(text.GetString());
        }
        // The earlier choice is kept if it is still offered; otherwise the first entry is taken.
        // For a figure the box stays empty, since its value is a typed number.
        const int again = m_valueBox.FindStringExact(-1, previous.c_str());
        m_valueBox.SetCurSel(again >= 0 ? again : 0);
    }
}

void CSelSchemeDlg::OnLineChanged() { FillValueBox(); }

void CSelSchemeDlg::OnOperatorChanged()
{
    const int op = m_operatorBox.GetCurSel();
    // Ranking is tested first, so such an operator gets an empty box for its number whatever its
    // place among the operators.
    if (SelIsRanking(op)) {
        ShowItem(m_hWnd, IDC_SCH_VALUE, true);
        m_valueBox.ResetContent();
        ::SetDlgItemTextA(m_hWnd, IDC_SCH_VALUE, "");
    } else if (op >= kSelRise) {
        // These operators need no value. Hiding the box has an effect beyond its looks:
        // AddCondition asks for a value only while the box is visible.
        ShowItem(m_hWnd, IDC_SCH_VALUE, false);
    } else {
        ShowItem(m_hWnd, IDC_SCH_VALUE, true);
        FillValueBox();
    }
}

void CSelSchemeDlg::SetOperator(int op)
{
    m_operatorBox.SetCurSel(op);
    // Setting the selection from code sends no change notice, so the handler is called directly to
    // fit the value box.
    OnOperatorChanged();
}

void CSelSchemeDlg::SetValueText(const char* text) { ::SetDlgItemTextA(m_hWnd, IDC_SCH_VALUE, text); }

void CSelSchemeDlg::OnPeriodChanged() { ShowBoxes(); }

void CSelSchemeDlg::OnRadio() { m_scheme.SetOr(::IsDlgButtonChecked(m_hWnd, IDC_SCH_OR) == BST_CHECKED); }

void CSelSchemeDlg::UpdateRadios()
{
    // With fewer than two conditions "and" and "or" give the same result, so the choice is locked.
    const bool several = m_scheme.Count() > 1;
    EnableItem(m_hWnd, IDC_SCH_AND, several);
    EnableItem(m_hWnd, IDC_SCH_OR, several);
    ::CheckRadioButton(m_hWnd, IDC_SCH_AND, IDC_SCH_OR, m_scheme.Or() ? IDC_SCH_OR : IDC_SCH_AND);
}

void CSelSchemeDlg::RefillList()
{
    m_list.ResetContent();
    int widest = 0;
    HDC dc = ::GetDC(::GetDlgItem(m_hWnd, IDC_SCH_LIST));
    // A list box does not work out its own scroll width, so the widest text is measured while the
    // rows are added.
    for (const std::string& text : m_scheme.Descriptions()) {
        m_list.AddString(text.c_str());
        SIZE size{};
        if (dc) ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    if (dc) ::ReleaseDC(::GetDlgItem(m_hWnd, IDC_SCH_LIST), dc);
    m_list.SetHorizontalExtent(widest + 8);
    // The last row is selected, which after an addition is the new condition.
    if (m_scheme.Count() > 0) m_list.SetCurSel(m_scheme.Count() - 1);
}

// ----- Conditions -----

std::string CSelSchemeDlg::Description(const std::string& value)
{
    // The finished text is what the list shows and also what AddCondition compares to find
    // duplicates, so whatever makes two conditions different should appear in it.
    std::string text = SelDatePrefix(PickerDate(m_date));
    CalcInterface* calc = Engine();
    const int op = m_operatorBox.GetCurSel();
    if (m_kind == kSelFigure) {
        const SelFigureInfo* f = SelFigure(m_index);
        return text + (f ? f->name : "") + SelOperatorName(op) + value + (f ? f->unit : "");
    }
    if (m_kind == kSelPattern) {
        const KLinePatternRow* row = KLinePatternByCode(m_index);
        return text + (row ? row->name : "");
    }
    const tag_INDEXINFO* r = calc ? calc->GetIndexInfo(static_cast<uint8_t>(m_kind), m_index) : nullptr;
    // If the engine or the formula is not available, only the date prefix is returned.
    if (!r) return text;
    const std::string name = FieldText(r->name, sizeof r->name);
    if (m_kind == kSelColourKLine) return text + name;
    float values[CALC_MAX_PARAMS] = {};
    m_panel.ApplyParams(values);
    // The count is capped at the size of the local array, in case the record states more
    // parameters.
    const std::string params = SchemeParamText(values, std::min<int>(r->paramCount, CALC_MAX_PARAMS));
    if (m_kind == kSelConditionFormula) return text + name + " " + params;
    // Reads as name(5,10):line, then the operator and the value; a condition formula above has
    // neither line nor operator.
    return text + name + params + ":" + SchemeItemText(m_hWnd, IDC_SCH_LINE) + SelOperatorName(op) + value;
}

void CSelSchemeDlg::AddCondition()
{
    if (m_kind < 0) return;
    // Checked before the boxes are read, so a full scheme is refused whatever they hold.
    if (m_scheme.Count() >= kSelMaxConditions) {
        ShowMessageBox(m_hWnd, "条件太多，不能再加入!", MBX_INFORMATION);
        return;
    }
    // OnOperatorChanged hides the value box for operators without a value, so visibility decides
    // whether one is required. IsWindowVisible also answers false while the dialog itself is
    // hidden.
    const bool valueShown =
        (m_kind == kSelIndicator || m_kind == kSelFigure) && ::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_SCH_VALUE));
    const std::string value = TrimmedText(SchemeItemText(m_hWnd, IDC_SCH_VALUE), kLineBlanks);
    const int op = m_operatorBox.GetCurSel();
    constexpr char kBadValue[] = "条件设置有误，请在下面的条件设置中设置正确的值！";
    if (valueShown && value.empty()) {
        ShowMessageBox(m_hWnd, kBadValue, MBX_STOP);
        return;
    }
    const bool ranking = (m_kind == kSelIndicator || m_kind == kSelFigure) && SelIsRanking(op);
    const double number = std::atof(value.c_str());
    // A ranking needs a whole number: 10 passes, while 10.5 rounds to 11, differs by 0.5 and is
    // refused.
    if (ranking && std::fabs(number - std::floor(number + 0.5)) > 0.00001) {
        ShowMessageBox(m_hWnd, kBadValue, MBX_STOP);
        return;
    }
    const std::string text = Description(value);
    // Duplicates are found by text, so the same formula with other parameters counts as a new
    // condition.
    if (m_scheme.Contains(text)) {
        ShowMessageBox(m_hWnd, "添加的条件已有重复，请重新设置！", MBX_EXCLAMATION);
        return;
    }
    CSelCondition c;
    c.kind = m_kind;
    c.index = m_index;
    c.date = PickerDate(m_date);
    c.text = text;
    if (m_kind == kSelIndicator) {
        CalcInterface* calc = Engine();
        const tag_INDEXINFO* r = calc ? calc->GetIndexInfo(0, m_index) : nullptr;
        const bool prices = r && SchemeShowsPrices(r);
        auto operandOf = [&](int position) {
            SelOperand o;
            if (prices && position < 4) {
                o.type = 0;
                o.sub = static_cast<int16_t>(position);
            } else {
                o.type = 1;
                o.sub = static_cast<int16_t>(prices ? position - 4 : position);
            }
            return o;
        };
        const int line = m_lineBox.GetCurSel();
        // No selection counts as the first entry.
        c.left = operandOf(std::max(line, 0));
        c.op = static_cast<int16_t>(op);
        if (ranking) {
            c.right.push_back(SelConstantOperand(static_cast<float>(number)));
        } else if (!valueShown || value.empty()) {
            // An operator without a value still gets a right operand, the left one again, so each
            // indicator condition has exactly one.
            c.right.push_back(c.left);
        } else {
            // A value that matches an entry of the line box means that line; other text is taken
            // as a number. A line called "50" would therefore win over the constant 50, and text
            // that is neither becomes 0.
            const int found = m_lineBox.FindStringExact(-1, value.c_str());
            c.right.push_back(found >= 0 ? operandOf(found)

                                         : SelConstantOperand(static_cast<float>(number)));
        }
    } else if (m_kind == kSelFigure) {
        // Type 2 marks a figure; which figure it is stands in c.index.
        c.left.type = 2;
        c.op = static_cast<int16_t>(op);
        c.right.push_back(SelConstantOperand(static_cast<float>(number)));
    } else {
        // Patterns (type 3) and the remaining formulas (type 1) hold or fail by themselves, so
        // they have no right operand and -1 as operator.
        c.left.type = static_cast<int16_t>(m_kind == kSelPattern ? 3 : 1);
        c.op = -1;
    }
    m_scheme.Add(c);
    RefillList();
    // The second condition makes the choice between "and" and "or" available.
    UpdateRadios();
}

void CSelSchemeDlg::DeleteCondition()
{
    const int sel = m_list.GetCurSel();
    if (sel < 0 || sel >= m_scheme.Count()) return;
    m_scheme.Delete(sel);
    RefillList();
    // RefillList has just selected the last row; this moves the selection next to the deleted one,
    // so deleting row 3 selects row 2.
    m_list.SetCurSel(sel > 0 ? sel - 1 : 0);
    UpdateRadios();
}

// ----- Files -----

bool CSelSchemeDlg::SaveSchemeAs(const std::string& name)
{
    // The note holds up to 8192 bytes and the terminator; longer text is cut when read from the
    // control.
    char note[8193] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_SCH_NOTE, note, sizeof note);
    m_scheme.SetText(note);
    const std::vector<uint8_t> bytes = WriteSchemeFile(m_scheme);
    // The extension is added here because the user is asked for a bare name. It must match the
    // pattern of chooser type 2, or LoadScheme would not list the file.
    return WriteUserFile(name + ".Czh", bytes.data(), bytes.size(), "文件创建错误!\n");
}

void CSelSchemeDlg::SaveScheme()
{
    if (m_scheme.Count() == 0) {
        ShowMessageBox(m_hWnd, "选股条件列表中无条件,请先加入条件", MBX_EXCLAMATION);
        return;
    }
    const std::string name = AskSchemeName("保存条件", "自编方案");
    if (!name.empty()) SaveSchemeAs(name);
}

bool CSelSchemeDlg::LoadSchemeFile(const std::string& fileName)
{
    std::string bytes;
    if (!ReadUserFile(fileName, bytes)) return false;
    // The bytes and the date of the current data go to the reader, which fills m_scheme directly.
    if (!ReadSchemeFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m_session.State().dataDate,
                        m_scheme)) {
        ShowUnreadable();
        return false;
    }
    // The list, the radio buttons and the note all come from m_scheme, so they are refreshed only
    // once the file has been decoded.
    RefillList();
    UpdateRadios();
    ::SetDlgItemTextA(m_hWnd, IDC_SCH_NOTE, m_scheme.Text().c_str());
    return true;
}

void CSelSchemeDlg::LoadScheme()
{
    const std::string fileName = ChooseSchemeFile(2);
    if (!fileName.empty()) LoadSchemeFile(fileName);
}

// ----- Usage -----

void CSelSchemeDlg::ShowUsage()
{
    CalcInterface* calc = Engine();
    // Figures and patterns are not formulas of the engine, so there is no usage to show.
    if (m_kind != kSelIndicator && m_kind != kSelConditionFormula && m_kind != kSelColourKLine) return;
    const tag_INDEXINFO* r = calc ? calc->GetIndexInfo(static_cast<uint8_t>(m_kind), m_index) : nullptr;
    if (!r) return;
    CIndexUsageDlg usage(this);
    usage.SetEngine(m_calc);
    // The usage dialog finds the formula by kind and name, not by the index used in the tree.
    usage.SetIndex(m_kind, FieldText(r->name, sizeof r->name).c_str());
    usage.DoModal();
}

// ----- The run -----

void CSelSchemeDlg::EnableForRun(bool running)
{
    // Locks what could change the scheme, the range or the period under a run. The cancel button
    // is not in the list, since it stops the run.
    for (int id : {IDC_SCH_TABS, IDC_SCH_TREE, IDC_SCH_ADD, IDC_SCH_DELETE, IDC_SCH_LOAD, IDC_SCH_SAVE, IDC_SCH_RANGE,
                   IDC_SCH_PERIOD, IDC_SCH_RUN, IDC_SCH_TO_BLOCK, IDC_SCH_USAGE})
        EnableItem(m_hWnd, id, !running);
    if (running) {
        EnableItem(m_hWnd, IDC_SCH_AND, false);
        EnableItem(m_hWnd, IDC_SCH_OR, false);
    } else {
        // The end of a run does not simply enable both: UpdateRadios frees them only when there
        // are several conditions.
        UpdateRadios();
    }
}

bool CSelSchemeDlg::Run(int block)
{
    // The refusals down to the scope check return before BeginRun, so no flag or control has to be
    // set back.
    if (m_running) return false;
    if (m_scheme.Count() == 0) {
        ShowMessageBox(m_hWnd, "请设定选股条件!", MBX_INFORMATION);
        return false;
    }
    const int p = PeriodPosition();
    // Positions 0 and 8 of the period list cannot be screened.
    if (p == 0 || p == 8) {
        ShowMessageBox(m_hWnd, "暂不支持此周期,请选择其它周期!", MBX_INFORMATION);
        return false;
    }
    // Positions 1 to 4 need the 5-minute data, the others the day data. This may ask the user, so
    // it comes after the checks that need no answer.
    if (!m_host.LocalDataReady(this, p >= 1 && p <= 4 ? 1 : 0)) return false;
    m_scheme.SetOr(::IsDlgButtonChecked(m_hWnd, IDC_SCH_OR) == BST_CHECKED);

    const std::vector<int> scope = RangeStocks();
    COutsideData* data = InstalledOutsideData();
    CalcInterface* calc = Engine();
    // An empty range and an absent engine or data source end with the same message.
    if (scope.empty() || !data || !calc) {
        ShowMessageBox(m_hWnd, "请选定选股范围!或选股范围中没有股票!", MBX_EXCLAMATION);
        return false;
    }

    const int total = static_cast<int>(scope.size());
    ShowRunStart(total);
    // The stop flags must be cleared before the workers start, or an old request would stop the
    // new run.
    BeginRun();
    m_host.RefreshQuotesIfDue();
    Status("正在进行选股,请稍等... ");

    // Scheme, market and run live in one heap object, so what the workers use is kept and freed
    // together.
    auto work = std::make_unique<RunWork<CSelScheme, CLocalSchemeMarket, CSchemeRun>>(
        m_scheme, m_session.StockData(), *data, m_session.State().quoteHostOnline);
    // The market is prepared for the whole scope on this thread, before a worker reads from it.
    work->market.Prepare(scope);
    // The references to run stay valid after work is moved into Watch: the owning pointer moves,
    // the object does not.
    CSchemeRun& run = work->run;
    run.Start(
        work->spec, PeriodCodeOfPosition(p), scope, work->market,
        [calc] { return std::unique_ptr<ISchemeCalc>(new CWorkerSchemeCalc(*calc)); }, m_threads);
    // Ranking conditions are resolved at the end only: no hits to show meanwhile.
    auto show = [this, &run, total] {
        ShowProgress(run.Done());
        if (!run.Ranks()) ShowSelected(run.HitCount(), total);
    };
    Watch(std::move(work), show, [this, &run, total, block](bool stopped) {
        // A stopped run saves nothing and leaves m_result with the hits of the last finished run.
        if (stopped) {
            ShowStopped();
            ::SetDlgItemTextA(m_hWnd, IDC_SCH_STOCKS, "");
            return;
        }
        m_result = run.Result();
        // For a ranking this is the first count shown, as the hits are known only now.
        ShowSelected(static_cast<int>(m_result.size()), total);
        Status("选股完毕. ");
        SaveResult(block);
    });
    // True means that the run has started, not that it has ended; the hits are stored later by the
    // function given to Watch.
    return true;
}
