// The tree panes of the function-tree bar: a pane is a tree control with a skinned scroll bar beside it,
// filled from an item list (info/logic/tree_pane_contents.h). A chosen leaf goes to the main window as
// UM_TREE_CHOICE (source, item data); a click on the selected item clears the selection first, so that
// choosing it again sends it again. CTreePane shows any list; CWebTree adds the links of "webinfo.ini"
// with the current stock's code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "info/logic/info_tree_files.h"
#include "info/logic/tree_pane_contents.h"
#include "ui/scroll_bar.h"
#include "ui/tree_panes.h"

namespace info {

// WM_USER+5376 to the main window: wParam the source (0 functions, 1 categories, 2 formulas, 4 information,
// 5 web address, 6 financial-news title), lParam the item data.
constexpr UINT UM_TREE_CHOICE = WM_USER + 5376;
// WM_USER+5377 to the web-link pane (0, 0): the web stock changed.
constexpr UINT UM_WEB_STOCK_CHANGED = WM_USER + 5377;

// What a pane needs of the application.
class ITreePaneHost : public IKeyWizardHost {
public:
    // Sends UM_TREE_CHOICE to the main window (once the main frame has finished its creation).
    virtual void SendTreeChoice(int source, int32_t data) = 0;
    // Colour of the current scheme (34 text, 35 background).
    virtual COLORREF SchemeColor(int index) = 0;

protected:
    ~ITreePaneHost() = default;
};

struct TreePaneLook {
    UINT treeId;
    UINT scrollId;
    int source;  // the UM_TREE_CHOICE source of a leaf
    int imageCount;
};

class CTreePane : public CTreeBaseWnd {
    FW_DECLARE_MESSAGE_MAP()
public:
    CTreePane(ITreePaneHost& host, const TreePaneLook& look);

    BOOL CreatePane(CWnd* parent, UINT id, const RECT& rect);
    // Replaces the tree's items (redraw off while filling); expands the first top-level node with children
    // when expandFirst; shows the first item.
    void ShowItems(const PaneItems& items, bool expandFirst);

    CSkinTreeCtrl& Tree() { return m_tree; }
    CSkinScrollBar& ScrollBar() { return m_scroll; }
    // The tree item of list position i of the last ShowItems.
    HTREEITEM ItemAt(size_t i) const { return i < m_items.size() ? m_items[i] : nullptr; }

protected:
    // A leaf was chosen: by default its data goes to the main window under the pane's source.
    virtual void OnLeafChosen(HTREEITEM item, int32_t data);
    // Fills the pane at creation.
    virtual void Fill() {}

    int OnCreate(LPCREATESTRUCTA cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnScrollBarMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnTreePainted(WPARAM wParam, LPARAM lParam);
    void OnTreeClick(UINT id, NMHDR* header, LRESULT* result);
    void OnTreeSelChanged(UINT id, NMHDR* header, LRESULT* result);
    void PostNcDestroy() override;

    ITreePaneHost& m_paneHost;
    TreePaneLook m_look;
    CSkinTreeCtrl m_tree;
    CSkinScrollBar m_scroll;
    CFont m_font;
    CImageList m_images;
    std::vector<HTREEITEM> m_items;
    bool m_autoDelete = false;
    bool m_nodesChosen = false;  // a selected node is chosen like a leaf

public:
    // The pane deletes itself when its window is gone (the bars create panes with new).
    void SetAutoDelete() { m_autoDelete = true; }
};

// What the web-link pane needs of the application beyond the pane's host.
class IWebTreeHost {
public:
    // The code of the current stock of the active view; empty when there is none.
    virtual std::string ActiveStockCode(int* market) = 0;
    // The process-wide web stock and web address.
    virtual std::string WebStockCode() = 0;
    virtual void SetWebStock(const std::string& code, int market) = 0;
    virtual void SetWebAddress(const std::string& address) = 0;
    // "webinfo.ini" of the home folder.
    virtual std::string WebInfoPath() = 0;

protected:
    ~IWebTreeHost() = default;
};

class CWebTree : public CTreePane {
    FW_DECLARE_MESSAGE_MAP()
public:
    CWebTree(ITreePaneHost& host, IWebTreeHost& web);
    const WebLinkTree& Links() const { return m_links; }

protected:
    void Fill() override;
    void OnLeafChosen(HTREEITEM item, int32_t data) override;
    LRESULT OnWebStockChanged(WPARAM wParam, LPARAM lParam);

private:
    IWebTreeHost& m_web;
    WebLinkTree m_links;
    std::string m_code;
};

// What the financial-news column pane needs of the application.
class IInfoTreeHost {
public:
    // The information trees (id and name) and the nodes of tree t that the user's level may see.
    virtual std::vector<std::pair<int, std::string>> InfoTrees() = 0;
    virtual std::vector<InfoNode> InfoTreeNodes(int t) = 0;
    // A node's list file of the per-user folder.
    virtual ListFile ReadNodeListFile(const std::string& file) = 0;
    virtual int MarketDataDate() = 0;
    virtual void SetWebAddress(const std::string& address) = 0;

protected:
    ~IInfoTreeHost() = default;
};

// WM_USER+5395 (0, 0) to the information panes: the information host is connected, fill again.
constexpr UINT UM_INFO_TREE_REFILL = WM_USER + 5395;
// WM_USER+5396 (0, 0) to the column pane: the information library has the asked column's titles.
constexpr UINT UM_INFO_TITLES_READY = WM_USER + 5396;

// CZx2Tree (财经资讯树): the columns of the first information tree with their latest titles. The titles go
// to the shared title table of the financial-news view (CjzxTitleTable); a chosen title sends
// (6, 100,000,000 + its slot).
class CZx2Tree : public CTreePane {
    FW_DECLARE_MESSAGE_MAP()
public:
    CZx2Tree(ITreePaneHost& host, IInfoTreeHost& info, bool offline);
    int StoredTitles() const { return m_stored; }
    int CurrentPosition() const { return m_position; }

protected:
    void Fill() override;
    void OnLeafChosen(HTREEITEM item, int32_t data) override;
    LRESULT OnRefill(WPARAM wParam, LPARAM lParam);
    LRESULT OnTitlesReady(WPARAM wParam, LPARAM lParam);
    void AskColumn();

private:
    IInfoTreeHost& m_info;
    bool m_offline;
    InfoTreeBuild m_built;
    int m_position = 0;
    int m_stored = 0;
};

}  // namespace info
