/*
 * Lists from the host become tree items here, and what the user picks goes back as a tree choice.
 * Each pane asks its source for raw data, has a builder turn it into an item list and passes that
 * to ShowItems, so a refill simply repeats the fill. The information tree also keeps its last
 * build, because a chosen leaf's web address is looked up there.
 */
#include "info/tree_bar_panes.h"

#include <set>

namespace info {

namespace {

// The tree ids must stay within 600 to 610, the range whose clicks and selection changes CTreePane
// handles.
constexpr TreePaneLook kFunctionPaneLook = {601, 801, 0, 2};
constexpr TreePaneLook kBlockPaneLook = {602, 804, 1, 2};
constexpr TreePaneLook kFormulaPaneLook = {603, 803, 2, 2};
constexpr TreePaneLook kInfoPaneLook = {605, 805, 4, 3};

}  // namespace

// ----- functions -----

CGnTree::CGnTree(ITreePaneHost& host, IFunctionTreeSource& source)
    : CTreePane(host, kFunctionPaneLook), m_source(source)
{}

void CGnTree::Fill()
{
    ShowItems(FunctionTreeItems(m_source.HasCustomPad(), m_source.CustomLayouts(), m_source.StartLayout(),
                                m_source.AnalysisIndicators()),
              false);
}

CGnTreeMega::CGnTreeMega(ITreePaneHost& host, IFunctionTreeSource& source) : CGnTree(host, source)
{
    // Without this the base class drops a selected node that has children, and OnLeafChosen could
    // not open it.
    m_nodesChosen = true;
}

void CGnTreeMega::Fill()
{
    // Open top-level nodes are remembered by item data, because ShowItems deletes the items and
    // their handles with them.
    std::set<DWORD_PTR> expanded;
    for (HTREEITEM item = m_tree.m_hWnd ? m_tree.GetRootItem() : nullptr; item; item = m_tree.GetNextSiblingItem(item))
        if (m_tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) expanded.insert(m_tree.GetItemData(item));
    ShowItems(CompactFunctionTreeItems(m_source.SelfSelectedNames()), false);
    m_tree.SetRedraw(FALSE);
    for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item))
        if (expanded.count(m_tree.GetItemData(item)) || item == m_tree.GetRootItem()) m_tree.Expand(item, TVE_EXPAND);
    if (HTREEITEM first = m_tree.GetRootItem()) m_tree.EnsureVisible(first);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
    m_scroll.SetPos(0, TRUE);
}

void CGnTreeMega::OnLeafChosen(HTREEITEM item, int32_t data)
{
    // A node only opens, and choosing it again does not close it.
    if (m_tree.ItemHasChildren(item))
        m_tree.Expand(item, TVE_EXPAND);
    else
        m_paneHost.SendTreeChoice(m_look.source, data);
    // Opening a node changes the scroll range, so the skinned bar is brought up to date at once.
    OnTreePainted(0, 0);
}

// ----- categories and blocks -----

CGpTree::CGpTree(ITreePaneHost& host, IBlockTreeSource& source) : CTreePane(host, kBlockPaneLook), m_source(source) {}

void CGpTree::Fill() { ShowItems(CategoryTreeItems(m_source.Blocks()), false); }

// ----- formulas -----

CZbTree::CZbTree(ITreePaneHost& host, IFormulaTreeSource& source) : CTreePane(host, kFormulaPaneLook), m_source(source)
{}

void CZbTree::Fill() { ShowItems(FormulaTreeItems(m_source.FormulaCategories(), m_source.Formulas()), true); }

// ----- the information trees -----

FW_BEGIN_MESSAGE_MAP(CZxTree, CTreePane)
    FW_ON_MESSAGE(UM_INFO_TREE_REFILL, OnRefill)
FW_END_MESSAGE_MAP()

CZxTree::CZxTree(ITreePaneHost& host, IInfoPaneSource& source, bool offline)
    : CTreePane(host, kInfoPaneLook), m_source(source), m_offline(offline)
{}

void CZxTree::Fill()
{
    if (m_offline) OnRefill(0, 0);
}

LRESULT CZxTree::OnRefill(WPARAM, LPARAM)
{
    if (!m_tree.m_hWnd) return 0;
    m_built = InformationTreeItems(m_source.InfoPaneInput());
    ShowItems(m_built.items, false);
    if (m_source.ExpandAllTrees()) {
        m_tree.SetRedraw(FALSE);
        for (size_t i = 0; i < m_built.items.size(); ++i)
            if (m_built.items[i].parent < 0 && m_tree.ItemHasChildren(ItemAt(i))) m_tree.Expand(ItemAt(i), TVE_EXPAND);
        if (!m_built.items.empty()) m_tree.EnsureVisible(ItemAt(0));
        m_tree.SetRedraw(TRUE);
        m_tree.Invalidate();
    }
    return 0;
}

void CZxTree::OnLeafChosen(HTREEITEM, int32_t data)
{
    // On OK the dialog may replace data, and the new value then passes through the same tests
    // below as a directly chosen leaf.
    if (data == kRecentSearchToolData && !m_source.RunRecentSearches(this, &data)) return;
    if (data >= 100000) {
        const auto found = m_built.addresses.find(data);
        if (found == m_built.addresses.end()) return;
        m_source.SetWebAddress(found->second);
        // The address is already set, so -1 stands in for the item data.
        m_paneHost.SendTreeChoice(5, -1);
        return;
    }
    m_paneHost.SendTreeChoice(4, data);
}

}  // namespace info
