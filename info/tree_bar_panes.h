// The panes of the function-tree bar that list functions, categories and blocks, formulas and the
// information trees: CGnTree (functions, with the custom layouts), CGnTreeMega (the compact function tree
// with the self-selected stocks), CGpTree (categories and blocks), CZbTree (the formula engine's
// formulas) and CZxTree (every information tree, the information tools and the bulletin sources). Each
// fills itself from what its host gives and sends a chosen leaf to the main window (UM_TREE_CHOICE);
// Refill builds it again (the main frame's RefreshFuncTree and RefreshGpTree).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "info/logic/info_tree_items.h"
#include "info/tree_pane_wnd.h"

namespace info {

class IFunctionTreeSource {
public:
    // [Other] HasCustomPad.
    virtual bool HasCustomPad() = 0;
    virtual std::vector<CustomLayoutName> CustomLayouts() = 0;
    virtual std::string StartLayout() = 0;
    // The analysis indicator list: name and description of each, "" for one the engine does not know.
    virtual std::vector<std::string> AnalysisIndicators() = 0;
    // The names of the self-selected stocks found ("blocknew\ZXG.blk"), in order.
    virtual std::vector<std::string> SelfSelectedNames() = 0;

protected:
    ~IFunctionTreeSource() = default;
};

class CGnTree : public CTreePane {
public:
    CGnTree(ITreePaneHost& host, IFunctionTreeSource& source);
    void Refill() { Fill(); }

protected:
    void Fill() override;

    IFunctionTreeSource& m_source;
};

// The compact function tree: a chosen node opens; the nodes open before a refill are open after it.
class CGnTreeMega : public CGnTree {
public:
    CGnTreeMega(ITreePaneHost& host, IFunctionTreeSource& source);

protected:
    void Fill() override;
    void OnLeafChosen(HTREEITEM item, int32_t data) override;
};

class IBlockTreeSource {
public:
    virtual BlockNames Blocks() = 0;

protected:
    ~IBlockTreeSource() = default;
};

class CGpTree : public CTreePane {
public:
    CGpTree(ITreePaneHost& host, IBlockTreeSource& source);
    void Refill() { Fill(); }

protected:
    void Fill() override;

    IBlockTreeSource& m_source;
};

class IFormulaTreeSource {
public:
    virtual std::vector<std::string> FormulaCategories() = 0;
    // Indicators (kind 0), trading systems (kind 2) and coloured K-lines (kind 3).
    virtual std::vector<FormulaEntry> Formulas() = 0;

protected:
    ~IFormulaTreeSource() = default;
};

class CZbTree : public CTreePane {
public:
    CZbTree(ITreePaneHost& host, IFormulaTreeSource& source);
    void Refill() { Fill(); }

protected:
    void Fill() override;

    IFormulaTreeSource& m_source;
};

// What the information tree pane needs beyond the column pane's host.
class IInfoPaneSource {
public:
    virtual InfoTreePaneInput InfoPaneInput() = 0;
    // [Gn] ExpandAllTree of "vadavid.ini".
    virtual bool ExpandAllTrees() = 0;
    // The recent-searches dialog: false on Cancel; on OK the data to go on with.
    virtual bool RunRecentSearches(CWnd* parent, int32_t* data) = 0;
    virtual void SetWebAddress(const std::string& address) = 0;

protected:
    ~IInfoPaneSource() = default;
};

// CZxTree: filled at creation when offline, else on WM_USER+5395 (the information host is connected).
class CZxTree : public CTreePane {
    FW_DECLARE_MESSAGE_MAP()
public:
    CZxTree(ITreePaneHost& host, IInfoPaneSource& source, bool offline);
    const InfoTreeBuild& Built() const { return m_built; }

protected:
    void Fill() override;
    void OnLeafChosen(HTREEITEM item, int32_t data) override;
    LRESULT OnRefill(WPARAM wParam, LPARAM lParam);

private:
    IInfoPaneSource& m_source;
    bool m_offline;
    InfoTreeBuild m_built;
};

}  // namespace info
