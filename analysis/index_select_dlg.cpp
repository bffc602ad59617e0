// The indicator chooser (see index_select_dlg.h).
#include "analysis/index_select_dlg.h"

#include <cstdio>
#include <vector>

#include "analysis/formula_bridge.h"
#include "analysis/index_param_dlg.h"
#include "base/text_helpers.h"
#include "core/outside_libraries.h"
#include "res/analysis_dialogs_res.h"

namespace {

// Lets the user pick one formula from a tree and hands it back as a number, a special-line flag
// and parameter values. The setters come before the dialog opens, because OnInitDialog reads the
// kind, mode and engine to choose the caption and fill the tree. FillTree packs a code and a
// number into each formula node; SelectedData reads that value back for the selection handler, the
// usage button and OnOK. The panel follows the selection, and the public result fields are written
// in OnOK.
constexpr int kSelectCodeTrading = 1;
constexpr int kSelectCodeColorK = 2;
constexpr int kSelectCodeIndicator = 3;
constexpr int kSelectCodeSpecial = 4;

// The control copies the text during the insert, so callers may pass a temporary string and the
// const_cast writes nothing.
HTREEITEM AddSelectItem(HWND tree, HTREEITEM parent, const std::string& text, DWORD_PTR data, int image)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.lParam = static_cast<LPARAM>(data);
    // Setting both images to the same index keeps a node's icon unchanged while it is selected.
    insert.item.iImage = insert.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::string FormulaItemText(const tag_INDEXINFO& r)
{
    return FieldText(r.name, sizeof r.name) + " " + FieldText(r.description, sizeof r.description);
}

// Two 16 x 16 images: a folder for groups, a page for formulas.
HIMAGELIST MakeSelectImages()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    HDC screen = ::GetDC(nullptr);
    for (int k = 0; k < 2; ++k) {
        HDC dc = ::CreateCompatibleDC(screen);
        // Made from the screen DC: a new memory DC holds a monochrome bitmap, so a bitmap
        // compatible with it would lose the colours.
        HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = ::SelectObject(dc, bmp);
        RECT all{0, 0, 16, 16};
        HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        ::FillRect(dc, &all, white);
        HBRUSH fill = ::CreateSolidBrush(k == 0 ? RGB(230, 190, 60) : RGB(70, 110, 200));
        RECT shape = k == 0 ? RECT{1, 4, 15, 13} : RECT{4, 2, 12, 14};
        ::FillRect(dc, &shape, fill);
        ::DeleteObject(fill);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        // The bitmap must no longer be selected into a DC here, hence the SelectObject and
        // DeleteDC before it. White pixels become transparent, so neither shape may be drawn in
        // white. The list keeps its own copy, which lets the bitmap go right after.
        ImageList_AddMasked(list, bmp, RGB(255, 255, 255));
        ::DeleteObject(bmp);
    }
    ::ReleaseDC(nullptr, screen);
    return list;
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CIndexSelectDlg, CDialog)
    FW_ON_BN_CLICKED(IDC_ANL_SELECT_USAGE, ShowUsage)
FW_END_MESSAGE_MAP()

CIndexSelectDlg::CIndexSelectDlg(CWnd* parent) : CDialog(IDD_ANL_INDEX_SELECT, parent) {}

CIndexSelectDlg::~CIndexSelectDlg()
{
    // A tree view does not destroy its normal image list, so the dialog owns it and frees it here.
    if (m_images) ImageList_Destroy(m_images);
}

// An engine set by the caller wins over the shared one. The result may still be null, and FillTree
// copes with that.
CalcInterface* CIndexSelectDlg::Engine() const { return m_calc ? m_calc : GetCalcInterface(); }

void CIndexSelectDlg::SetInitial(int kind, int periodSlot, const char* name, int mode)
{
    m_kind = kind;
    m_slot = periodSlot;
    // A std::string must not be assigned a null pointer, so null becomes an empty name.
    m_name = name ? name : "";
    m_mode = mode;
}

BOOL CIndexSelectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // OnSelectionChanged drives the panel, so it is created before the tree has any item to
    // select.
    m_panel.CreateInFrame(this, IDC_ANL_SELECT_FRAME, nullptr);
    m_images = MakeSelectImages();
    ::SendMessageA(Tree(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
    // Kinds 2 and 3 decide the caption whatever the mode; the mode matters for the other kinds
    // only.
    const char* caption = m_kind == 2   ? "交易系统指示"
                          : m_kind == 3 ? "五彩K线指示"
                          : m_mode == 1 ? "请选择主图的指标公式"
                                        : "请选择指标公式";
    ::SetWindowTextA(m_hWnd, caption);
    FillTree();
    EnableItem(m_hWnd, IDC_ANL_SELECT_USAGE, false);
    return TRUE;
}

// Rebuilds the whole tree with redrawing switched off, which avoids flicker while nodes are added.
// The nested branch reads formulas as kind 0 although the count comes from m_kind, so mode 0 has
// to go with kind 0.
void CIndexSelectDlg::FillTree()
{
    HWND tree = Tree();
    ::SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    CalcInterface* calc = Engine();
    const int kindCode = m_kind == 2 ? kSelectCodeTrading : m_kind == 3 ? kSelectCodeColorK : kSelectCodeIndicator;
    // Without an engine the count is 0, so the loops that use calc unchecked never run.
    const int count = calc ? calc->GetIndexNum(static_cast<uint8_t>(m_kind)) : 0;
    if (m_mode == 1) {
        const char* group = m_kind == 2 ? "交易系统指示" : m_kind == 3 ? "五彩K线指示" : "主图指标";
        HTREEITEM root = AddSelectItem(tree, TVI_ROOT, group, 0, 0);
        for (int i = 0; i < count; ++i) {
            const tag_INDEXINFO* r = calc->GetIndexInfo(static_cast<uint8_t>(m_kind), i);
            // Skipped formulas leave gaps: i stays the engine's own index, which is what the node
            // must carry, not its position in the tree.
            if (!r || (m_kind == 0 && (r->displayFlags & 1) == 0)) continue;
            AddSelectItem(tree, root, FormulaItemText(*r), ItemData(kindCode, i), 1);
        }
        ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    } else {
        HTREEITEM common = AddSelectItem(tree, TVI_ROOT, "常用指标", 0, 0);
        // The names are looked up at run time; one the engine does not know gives a negative
        // number and is left out.
        for (int i = 0; i < m_common.count && i < kCommonIndicatorCount && calc; ++i) {
            const std::string name = FieldText(m_common.names[i], sizeof m_common.names[i]);
            const int number = calc->GetIndexNo(0, name.c_str());
            const tag_INDEXINFO* r = number >= 0 ? calc->GetIndexInfo(0, number) : nullptr;
            if (r) AddSelectItem(tree, common, FormulaItemText(*r), ItemData(kSelectCodeIndicator, number), 1);
        }
        ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(common));
        const std::vector<IndicatorGroup> groups = calc ? IndicatorGroups(*calc) : std::vector<IndicatorGroup>();
        for (const IndicatorGroup& g : groups) {
            HTREEITEM group = AddSelectItem(tree, TVI_ROOT, g.name, 0, 0);
            for (int i = 0; i < count; ++i) {
                const tag_INDEXINFO* r = calc->GetIndexInfo(0, i);
                // Formulas with display bit 1 are left out here, while the flat list of kind 0
                // shows just those. The common group does not test the bit, and a formula may
                // stand both there and under its category, with equal data.
                if (r && r->category == g.category && (r->displayFlags & 1) == 0)
                    AddSelectItem(tree, group, FormulaItemText(*r), ItemData(kSelectCodeIndicator, i), 1);
            }
        }
        HTREEITEM special = AddSelectItem(tree, TVI_ROOT, "特殊画线指标", 0, 0);
        for (int row = 0; row < kSpecialLineCount; ++row)
            AddSelectItem(tree, special, FormulaItemText(SpecialLineTable()[row]), ItemData(kSelectCodeSpecial, row),
                          1);
    }
    ::SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(tree, nullptr, TRUE);
}

// Returns 0 both for no selection and for a group node. A formula can't give 0, since its code is
// at least 1: special row 0 is 0x40000.
DWORD_PTR CIndexSelectDlg::SelectedData() const
{
    HWND tree = Tree();
    HTREEITEM item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item) return 0;
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return static_cast<DWORD_PTR>(tv.lParam);
}

void CIndexSelectDlg::OnSelectionChanged()
{
    const DWORD_PTR data = SelectedData();
    m_panel.HideParams();
    if (data == 0) {
        EnableItem(m_hWnd, IDC_ANL_SELECT_USAGE, false);
        m_panel.SetIndicator(m_kind, -1, m_slot, true);
        return;
    }
    // Undoes ItemData: 0x30005 gives code 3 and number 5. Numbers must therefore fit in 16 bits,
    // or they would spill into the code.
    const int code = static_cast<int>(data >> 16), number = static_cast<int>(data & 0xFFFF);
    m_panel.SetIndicator(m_kind, number, m_slot, code == kSelectCodeSpecial);
    EnableItem(m_hWnd, IDC_ANL_SELECT_USAGE, true);
}

BOOL CIndexSelectDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == static_cast<UINT_PTR>(IDC_TREE_ID)) {
        // The control may send the ANSI or the Unicode form of the notification, so both are
        // accepted.
        if (header->code == TVN_SELCHANGEDA || header->code == TVN_SELCHANGEDW) {
            OnSelectionChanged();
            *result = 0;
            return TRUE;
        }
        // A double click on a formula acts as OK, and the non-zero result stops the control's own
        // handling. With a group selected the message goes on to the base class, so the group can
        // still expand or collapse.
        if (header->code == NM_DBLCLK && SelectedData() != 0) {
            OnOK();
            *result = 1;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CIndexSelectDlg::ShowUsage()
{
    const DWORD_PTR data = SelectedData();
    if (data == 0) return;
    CIndexUsageDlg usage(this);
    usage.SetEngine(m_calc);
    usage.SetIndex(m_kind, static_cast<int>(data & 0xFFFF), (data >> 16) == kSelectCodeSpecial);
    usage.DoModal();
}

void CIndexSelectDlg::OnOK()
{
    const DWORD_PTR data = SelectedData();
    // With no formula selected the base method is not called, so the dialog stays open.
    if (data == 0) return;
    m_number = static_cast<int>(data & 0xFFFF);
    m_special = (data >> 16) == kSelectCodeSpecial;
    // Done before the base call ends the dialog, while the panel's controls still exist.
    m_panel.ApplyParams(m_values);
    CDialog::OnOK();
}
