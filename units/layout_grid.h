// What a custom layout asks of its quote-grid units. The grid class lives above this folder (tables/
// builds on the unit base), so the layout view reaches grids through ILayoutGrids, which the program
// hands it; CLayoutGridsOf<Grid> implements it for any class with the grid unit's operations, in the
// program that links both.
#pragma once

#include <windows.h>

#include <vector>

#include "net/logic/request_id.h"
#include "ui/draw_tools.h"
#include "units/logic/wizard_target.h"
#include "units/unit_base.h"

namespace units {

// The first grid style (HQGRID_ALL); a grid's tab style is its style less this.
constexpr int kFirstGridStyle = 800;
// The host timer a grid sets to apply a held-back scroll position.
constexpr UINT_PTR kGridScrollTimer = 29;

class ILayoutGrids {
public:
    virtual ~ILayoutGrids() = default;
    // A grid for the slot of `init`, its bars and tab bar made on the host window with tab style
    // init.style - 800 and the slot as its notification value; its requests take their ids from
    // requestIds (the host view's). Null when none can be made.
    virtual CUnitBase* Create(const UNITINIT& init, HWND host, IRequestIds& requestIds) = 0;
    // True when the unit is one of these grids (a stand-in for the grid type is not).
    virtual bool IsGrid(const CUnitBase& unit) const = 0;
    virtual void KeyDown(CUnitBase& grid, UINT key, UINT repeat, UINT flags) = 0;
    virtual void KeyUp(CUnitBase& grid, UINT key, UINT repeat, UINT flags) = 0;
    // The grid keeps the category its style fixed.
    virtual bool IsTypeFixed(const CUnitBase& grid) const = 0;
    virtual void GetType(const CUnitBase& grid, int* type, int* block) const = 0;
    virtual void SetType(CUnitBase& grid, int block, int type) = 0;
    virtual void BuildTabs(CUnitBase& grid, int tabStyle) = 0;
    virtual void HideTabBar(CUnitBase& grid) = 0;
    // A scroll bar of the grid told the host its new position.
    virtual void ScrollTo(CUnitBase& grid, bool vertical, int position) = 0;
    // What the view was told for its free grid: a list (kind and number as the grid's ShowList), a category
    // ranked by a preset, a preset, a jump.
    virtual void ShowList(CUnitBase& grid, int kind, int number) = 0;
    virtual void ShowRanking(CUnitBase& grid, int type, int preset) = 0;
    virtual void Preset(CUnitBase& grid, int n) = 0;
    virtual void JumpTo(CUnitBase& grid, const WizardTarget& target) = 0;
    // The grid's rows (stock indexes) in the order shown.
    virtual std::vector<short> Rows(const CUnitBase& grid) const = 0;
    // The texts the grid drew at its last paint and the names of its tabs, with their places (the view's
    // ui::UM_SHOWN_TEXTS of its slot).
    virtual std::vector<DrawnText> ShownTexts(const CUnitBase& grid) const = 0;
};

// ILayoutGrids for a grid class with CGridUnit's operations (Create, OnKeyDown, OnKeyUp, IsTypeFixed,
// GetType, BuildTabs, HideTabBar, GetStockList, TabBar, ScrollTo) and CHqGridUnit's SetGridType, SetLayoutSlot,
// Canvas, ShowList, ShowRanking, Preset and JumpTo.
// Configure gives a new grid what the program shares with its grids (codec, main window, marks).
template <class Grid>
class CLayoutGridsOf : public ILayoutGrids {
public:
    CUnitBase* Create(const UNITINIT& init, HWND host, IRequestIds& requestIds) override
    {
        Grid* grid = new Grid(init.host->Session(), requestIds);
        grid->Create(host, 0, 0, 0, 0, init.style - kFirstGridStyle, init.index);
        grid->SetLayoutSlot(init.index);
        Configure(*grid);
        return grid;
    }
    bool IsGrid(const CUnitBase& unit) const override { return dynamic_cast<const Grid*>(&unit) != nullptr; }
    void KeyDown(CUnitBase& grid, UINT key, UINT repeat, UINT flags) override
    {
        As(grid).OnKeyDown(key, repeat, flags);
    }
    void KeyUp(CUnitBase& grid, UINT key, UINT repeat, UINT flags) override { As(grid).OnKeyUp(key, repeat, flags); }
    bool IsTypeFixed(const CUnitBase& grid) const override { return As(grid).IsTypeFixed() != 0; }
    void GetType(const CUnitBase& grid, int* type, int* block) const override { As(grid).GetType(type, block); }
    void SetType(CUnitBase& grid, int block, int type) override { As(grid).SetGridType(block, type); }
    void BuildTabs(CUnitBase& grid, int tabStyle) override { As(grid).BuildTabs(tabStyle); }
    void HideTabBar(CUnitBase& grid) override { As(grid).HideTabBar(); }
    void ScrollTo(CUnitBase& grid, bool vertical, int position) override
    {
        As(grid).ScrollTo(vertical ? Grid::ScrollBar::Vertical : Grid::ScrollBar::Horizontal, position);
    }
    void ShowList(CUnitBase& grid, int kind, int number) override { As(grid).ShowList(kind, number); }
    void ShowRanking(CUnitBase& grid, int type, int preset) override { As(grid).ShowRanking(type, preset); }
    void Preset(CUnitBase& grid, int n) override { As(grid).Preset(n); }
    void JumpTo(CUnitBase& grid, const WizardTarget& target) override { As(grid).JumpTo(target); }
    std::vector<short> Rows(const CUnitBase& grid) const override
    {
        const Grid& g = As(grid);
        std::vector<short> rows(static_cast<size_t>(g.RowCount() > 0 ? g.RowCount() : 0));
        for (size_t r = 0; r < rows.size(); ++r) rows[r] = g.Item(static_cast<int>(r));
        return rows;
    }
    std::vector<DrawnText> ShownTexts(const CUnitBase& grid) const override
    {
        std::vector<DrawnText> texts;
        for (const auto& t : As(grid).Canvas().ShownTexts()) texts.push_back(DrawnText{t.x, t.y, t.text});
        // The names of its tab bar's tabs (a child window of the host, which draws them itself): they say what
        // the grid lists.
        const auto* bar = As(grid).TabBar();
        if (bar != nullptr && bar->m_hWnd != nullptr && ::IsWindowVisible(bar->m_hWnd)) {
            POINT origin = {0, 0};
            ::MapWindowPoints(bar->m_hWnd, ::GetParent(bar->m_hWnd), &origin, 1);
            for (int i = 0; i < bar->GetTabCount(); ++i) {
                const auto& tab = bar->GetTab(i);
                texts.push_back(DrawnText{origin.x + tab.inner.left, origin.y + tab.inner.top, tab.text});
            }
        }
        return texts;
    }

protected:
    virtual void Configure(Grid&) {}

private:
    // The view asks only for units that IsGrid accepted.
    static Grid& As(CUnitBase& unit) { return static_cast<Grid&>(unit); }
    static const Grid& As(const CUnitBase& unit) { return static_cast<const Grid&>(unit); }
};

}  // namespace units
