/*
 * Shared tree pane behaviour, followed by the web-link and financial-news panes built on it.
 * Creation makes the tree and its scroll bar and then calls the virtual Fill, which passes an item
 * list to ShowItems. A selection change runs through OnTreeSelChanged to OnLeafChosen, where a
 * pane sets a web address if it needs one and then notifies the main window. The news pane loads
 * its titles one column at a time: each ready message stores one answer and may ask for the next.
 * Its item positions, column position and title count belong to a single build and are reset
 * together.
 */
#include "info/tree_pane_wnd.h"

#include <algorithm>
#include <cstring>

#include "base/ini_document.h"
#include "info/cjzx_view.h"
#include "libs/Infodesk/infodesk.h"

namespace info {

namespace {

constexpr int kPaneScrollWidth = 15;

// The pane's pictures: a folder (image 0) and small marks of their own colour for the others.
void MakePaneImages(CImageList& images, int count)
{
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, count, 0);
    static const COLORREF kMarks[] = {RGB(0xD8, 0xA8, 0x30), RGB(0x30, 0x80, 0xD0), RGB(0x30, 0xA0, 0x50),
                                      RGB(0xC0, 0x40, 0x40)};
    HDC screen = ::GetDC(nullptr);
    for (int i = 0; i < count; ++i) {
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP picture = ::CreateCompatibleBitmap(screen, 16, 16);
        HGDIOBJ old = ::SelectObject(dc, picture);
        RECT all = {0, 0, 16, 16};
        // The magenta ground is the mask colour given to Add below, so everything outside the mark
        // is transparent.
        HBRUSH mask = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(dc, &all, mask);
        ::DeleteObject(mask);
        HBRUSH mark = ::CreateSolidBrush(kMarks[i % 4]);
        RECT box = i == 0 ? RECT{1, 4, 15, 14} : RECT{4, 4, 12, 12};
        ::FillRect(dc, &box, mark);
        ::DeleteObject(mark);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        CBitmap bitmap;
        // By now the picture is out of its dc, as a bitmap still selected into one should not be
        // handed to an image list.
        bitmap.Attach(picture);
        images.Add(&bitmap, RGB(255, 0, 255));
    }
    ::ReleaseDC(nullptr, screen);
}

}  // namespace

FW_BEGIN_MESSAGE_MAP(CTreePane, CTreeBaseWnd)
    FW_ON_WM_CREATE()
    FW_ON_WM_SIZE()
    FW_ON_WM_ERASEBKGND()
    FW_ON_MESSAGE(UM_SKIN_VSCROLL, OnScrollBarMoved)
    FW_ON_MESSAGE(UM_TREEPAINTED, OnTreePainted)
    FW_ON_NOTIFY_RANGE(NM_CLICK, 600, 610, OnTreeClick)
    FW_ON_NOTIFY_RANGE(TVN_SELCHANGEDA, 600, 610, OnTreeSelChanged)
FW_END_MESSAGE_MAP()

CTreePane::CTreePane(ITreePaneHost& host, const TreePaneLook& look)
    : CTreeBaseWnd(host), m_paneHost(host), m_look(look), m_tree(false)
{}

BOOL CTreePane::CreatePane(CWnd* parent, UINT id, const RECT& rect)
{
    return Create(FwRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), "",
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

int CTreePane::OnCreate(LPCREATESTRUCTA)
{
    if (Default() == -1) return -1;
    const CRect none(0, 0, 0, 0);
    // Both children start with an empty rectangle, and OnSize places them. Returning -1 makes the
    // creation of the pane fail.
    if (!m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS | TVS_HASBUTTONS | TVS_LINESATROOT, none, this,
                       m_look.treeId) ||
        !m_scroll.Create("SysHeader32", "", WS_CHILD | WS_VISIBLE, none, this, m_look.scrollId))
        return -1;
    m_scroll.SetOwner(CSkinScrollBar::kVertical, m_hWnd, UM_SKIN_VSCROLL, 0);
    MakePaneImages(m_images, m_look.imageCount);
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    m_font.CreateFont(-14, 0, 0, 0, 500, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    m_tree.SetFont(&m_font);
    // The height is read after the font is set, because it follows the font; each row then gets 4
    // pixels more, for example 16 becomes 20.
    const int height = static_cast<int>(m_tree.SendMessage(TVM_GETITEMHEIGHT));
    m_tree.SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height + 4));
    m_tree.SetBkColor(m_paneHost.SchemeColor(35));
    m_tree.SetTextColor(m_paneHost.SchemeColor(34));
    m_scroll.SetColors(m_paneHost.SchemeColor(35), 1, m_paneHost.SchemeColor(35), m_paneHost.SchemeColor(35));
    // Fill comes last because it inserts items into the finished tree, with its pictures, font and
    // colours in place.
    Fill();
    return 0;
}

void CTreePane::ShowItems(const PaneItems& items, bool expandFirst)
{
    m_tree.SetRedraw(FALSE);
    // Clearing the selection first keeps the deletion from moving it to another item, which would
    // be reported as a choice. OnTreeSelChanged ignores the empty selection.
    m_tree.SelectItem(nullptr);
    m_tree.DeleteAllItems();
    // m_items runs parallel to the list, so ItemAt(i) finds the tree item of list position i until
    // the next call.
    m_items.assign(items.size(), nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        const PaneItem& item = items[i];
        // A parent must stand before its children in the list. Item 3 with parent 5, or with
        // itself as parent, goes to the top level instead of using a handle that does not exist
        // yet.
        HTREEITEM parent = item.parent >= 0 && static_cast<size_t>(item.parent) < i ? m_items[item.parent] : TVI_ROOT;
        m_items[i] = m_tree.InsertItem(item.text.c_str(), item.image, item.image, parent);
        // Going through uint32_t avoids sign extension: -1 is stored as 0xFFFFFFFF and becomes -1
        // again when OnTreeSelChanged casts it to int32_t.
        m_tree.SetItemData(m_items[i], static_cast<DWORD_PTR>(static_cast<uint32_t>(item.data)));
    }
    const int first = FirstParentItem(items);
    if (expandFirst && first >= 0) m_tree.Expand(m_items[first], TVE_EXPAND);
    if (!m_items.empty()) m_tree.EnsureVisible(m_items[0]);
    m_tree.SetRedraw(TRUE);
    m_tree.Invalidate();
    m_scroll.SetPos(0, TRUE);
}

void CTreePane::OnSize(UINT, int cx, int cy)
{
    // A size message can arrive before the tree exists, and then there is nothing to place.
    if (!m_tree.m_hWnd) return;
    // At a width of 200 the tree gets 185 and the bar starts at 185. Below 15 the tree has no
    // width and the bar stays at 0.
    m_tree.MoveWindow(0, 0, std::max(cx - kPaneScrollWidth, 0), cy);
    m_scroll.MoveWindow(std::max(cx - kPaneScrollWidth, 0), 0, kPaneScrollWidth, cy);
}

// The tree and the bar cover the whole client area, so erasing behind them would only add flicker.
BOOL CTreePane::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CTreePane::OnScrollBarMoved(WPARAM wParam, LPARAM)
{
    // The bar's position counts visible items, so the item with that index becomes the first one
    // shown. If there is none, the tree stays where it is.
    if (HTREEITEM item = GetVisibleItemByIndex(m_tree, static_cast<int>(wParam)))
        m_tree.SendMessage(TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(item));
    return 0;
}

LRESULT CTreePane::OnTreePainted(WPARAM, LPARAM)
{
    // Copies the tree's own scroll state to the skinned bar. The structure starts with zeros, so a
    // tree without scroll information gives the range 0 to 0.
    SCROLLINFO info = {sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_tree.m_hWnd, SB_VERT, &info);
    // The last position is the one that still fills a page: with nMax 99 and nPage 20 it is 80.
    const int bound = info.nMax == 0 ? 0 : info.nMax - static_cast<int>(info.nPage) + 1;
    m_scroll.SetRange(0, std::max(bound, 0), FALSE);
    m_scroll.SetPos(info.nPos, TRUE);
    return 0;
}

void CTreePane::OnTreeClick(UINT, NMHDR*, LRESULT* result)
{
    *result = 0;
    POINT at;
    ::GetCursorPos(&at);
    // The click notification names no item, so the cursor position is hit-tested instead.
    m_tree.ScreenToClient(&at);
    UINT flags = 0;
    // Only the label and the icons count. A click on the expand button or beside the text keeps
    // the selection.
    if (m_tree.HitTest(CPoint(at.x, at.y), &flags) &&
        (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON | TVHT_ONITEMSTATEICON)))
        m_tree.SelectItem(nullptr);
}

void CTreePane::OnTreeSelChanged(UINT, NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* change = reinterpret_cast<const NMTREEVIEWA*>(header);
    HTREEITEM item = change->itemNew.hItem;
    // The item is null when the selection was just cleared. A node with children counts as a
    // choice only in panes that set m_nodesChosen.
    if (!item || (m_tree.ItemHasChildren(item) && !m_nodesChosen)) return;
    OnLeafChosen(item, static_cast<int32_t>(m_tree.GetItemData(item)));
}

void CTreePane::OnLeafChosen(HTREEITEM, int32_t data) { m_paneHost.SendTreeChoice(m_look.source, data); }

void CTreePane::PostNcDestroy()
{
    // This is the last call for the window, so nothing may touch the object after it. The flag may
    // be set only for panes made with new.
    if (m_autoDelete) delete this;
}

// ----- web links -----

FW_BEGIN_MESSAGE_MAP(CWebTree, CTreePane)
    FW_ON_MESSAGE(UM_WEB_STOCK_CHANGED, OnWebStockChanged)
FW_END_MESSAGE_MAP()

CWebTree::CWebTree(ITreePaneHost& host, IWebTreeHost& web) : CTreePane(host, {606, 802, 5, 3}), m_web(web) {}

void CWebTree::Fill()
{
    // The links are kept because an item's data is an index into them.
    m_links = ReadWebLinks(CIniDocument::FromFile(m_web.WebInfoPath()));
    ShowItems(m_links.items, true);
}

void CWebTree::OnLeafChosen(HTREEITEM, int32_t data)
{
    // Data above the link range has no entry in m_links and goes on unchanged, without setting an
    // address.
    if (data > kMaxWebLinkData) {
        m_paneHost.SendTreeChoice(5, data);
        return;
    }
    // This guards the index below, and an empty link does nothing.
    if (data < 0 || static_cast<size_t>(data) >= m_links.links.size() || m_links.links[data].empty()) return;
    int market = 0;
    const std::string active = m_web.ActiveStockCode(&market);
    // Without an active stock the previous web stock stays, and the link is filled with that code.
    if (!active.empty()) m_web.SetWebStock(active, market);
    m_code = m_web.WebStockCode();
    m_web.SetWebAddress(FillStockCode(m_links.links[data], m_code));
    m_paneHost.SendTreeChoice(5, data);
}

LRESULT CWebTree::OnWebStockChanged(WPARAM, LPARAM)
{
    m_code = m_web.WebStockCode();
    HTREEITEM selected = m_tree.GetSelectedItem();
    // With no selection -1 is passed on, and a negative result leaves the current page alone.
    const int link = LinkForNewStock(m_links.links, selected ? static_cast<int>(m_tree.GetItemData(selected)) : -1);
    if (link < 0) return 0;
    m_web.SetWebAddress(FillStockCode(m_links.links[link], m_code));
    m_paneHost.SendTreeChoice(5, 0);
    return 0;
}

// ----- financial-news columns -----

FW_BEGIN_MESSAGE_MAP(CZx2Tree, CTreePane)
    FW_ON_MESSAGE(UM_INFO_TREE_REFILL, OnRefill)
    FW_ON_MESSAGE(UM_INFO_TITLES_READY, OnTitlesReady)
FW_END_MESSAGE_MAP()

CZx2Tree::CZx2Tree(ITreePaneHost& host, IInfoTreeHost& info, bool offline)
    : CTreePane(host, {605, 807, 6, 4}), m_info(info), m_offline(offline)
{
    // A column gains children once its titles arrive, and it must still reach OnLeafChosen so that
    // its address can open.
    m_nodesChosen = true;
}

void CZx2Tree::Fill()
{
    if (m_offline) OnRefill(0, 0);
}

LRESULT CZx2Tree::OnRefill(WPARAM, LPARAM)
{
    // The counters restart with the new tree, since old slots and column positions do not belong
    // to it. New titles overwrite the shared table from slot 0.
    m_stored = 0;
    m_position = 0;
    m_built = InfoTreeBuild{};
    const std::vector<std::pair<int, std::string>> trees = m_info.InfoTrees();
    std::vector<InfoNode> nodes;
    if (!trees.empty()) {
        // Only the first tree is shown, and with no trees at all the pane is left empty.
        nodes = m_info.InfoTreeNodes(0);
        BuildInfoTree(m_built, nodes, 0, trees[0].first, InfoPaneKind::kColumns, -1,
                      [this](const std::string& file) { return m_info.ReadNodeListFile(file); });
    }
    ShowItems(m_built.items, false);
    for (size_t i = 0; i < m_built.items.size(); ++i)
        if (m_built.items[i].parent < 0 && m_tree.ItemHasChildren(ItemAt(i))) m_tree.Expand(ItemAt(i), TVE_EXPAND);
    // Only the first column is asked here, and OnTitlesReady continues from there.
    if (!m_built.columnCodes.empty() && INFO_IsConnect()) AskColumn();
    return 0;
}

// m_position must be a valid index into columnCodes, which the caller has to ensure.
void CZx2Tree::AskColumn() { INFO_AskCjzxTitle(m_built.columnCodes[m_position]); }

LRESULT CZx2Tree::OnTitlesReady(WPARAM, LPARAM)
{
    const int count = static_cast<int>(m_built.columnCodes.size());
    // An answer that comes when no column is waiting, as with an empty build, is ignored.
    if (m_position >= count) return 0;
    const int ready = INFO_GetCjzxNum();
    const int column = m_built.columnItems[m_position];
    // A column without a tree item has its titles skipped, but the step to the next column below
    // still happens.
    if (ready > 0 && column >= 0) {
        ext_info_title* table = CjzxTitleTable();
        // Titles are appended behind those of earlier columns: with 30 stored and 20 copied, slots
        // 30 to 49 are filled and m_stored becomes 50.
        const int copied = INFO_GetCjzxTitle(TitlesToCopy(ready, m_stored), table + m_stored);
        const int marketDay = m_info.MarketDataDate();
        m_tree.SetRedraw(FALSE);
        for (int i = 0; i < copied; ++i) {
            const ext_info_title& title = table[m_stored + i];
            const int32_t date = title.date;
            // Titles dated before the market day get picture 1, those of that day or later picture
            // 2.
            const int image = date < marketDay ? 1 : 2;
            HTREEITEM item = m_tree.InsertItem(
                ShownTitle(std::string(title.title, strnlen(title.title, sizeof title.title))).c_str(), image, image,
                ItemAt(column));
            // The data carries the slot in the shared table, so slot 30 is stored as
            // kTitleDataBase + 30 and OnLeafChosen can tell titles from columns.
            m_tree.SetItemData(item, static_cast<DWORD_PTR>(kTitleDataBase + m_stored + i));
        }
        // A negative count adds no items and must not move the slot counter back.
        m_stored += std::max(copied, 0);
        // Only the nodes not open yet are expanded: each expansion turns the tree's drawing on again (the
        // skinned tree does so after every expansion), and with it the tree measures all its items anew.
        for (size_t i = 0; i < m_built.items.size(); ++i)
            if (m_built.items[i].parent < 0 && m_tree.ItemHasChildren(ItemAt(i)) &&
                !(m_tree.GetItemState(ItemAt(i), TVIS_EXPANDED) & TVIS_EXPANDED))
                m_tree.Expand(ItemAt(i), TVE_EXPAND);
        m_tree.SetRedraw(TRUE);
        m_tree.Invalidate();
    }
    // The position moves on even when the connection is down, but then no request goes out.
    if (AskNextColumn(m_position, count, m_stored)) {
        ++m_position;
        if (INFO_IsConnect()) AskColumn();
    }
    return 0;
}

void CZx2Tree::OnLeafChosen(HTREEITEM, int32_t data)
{
    // Titles are tested first, as their data lies above the base. Other items are looked up by
    // address, and one without an address sends nothing.
    if (data >= kTitleDataBase) {
        m_paneHost.SendTreeChoice(6, data);
        return;
    }
    const auto found = m_built.addresses.find(data);
    if (found == m_built.addresses.end() || found->second.empty()) return;
    m_info.SetWebAddress(found->second);
    m_paneHost.SendTreeChoice(5, -1);
}

}  // namespace info
