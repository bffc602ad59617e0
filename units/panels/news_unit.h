// CNewsUnit (NEWS_UNIT): a strip of information categories on the left and a list of titles beside it.
// The unit fetches no titles: its list keeps one empty line. Unlike the other panels it owns two child
// windows of its host view, an owner-drawn list box and a skinned scroll bar, created with the unit and
// destroyed with it. The category chosen last survives the unit: a new one starts with it.
#pragma once

#include <memory>

#include "ui/lists.h"
#include "units/unit_base.h"

class CSkinScrollBar;

namespace units::panels {

// The category strip: six slots of 66 x 23 pixels stacked from the unit's corner, five labelled.
constexpr int kNewsSlotWidth = 66;
constexpr int kNewsSlotHeight = 23;
constexpr int kNewsCategories = 6;
// The slot under a point given from the unit's corner; -1 outside the strip.
inline int NewsStripSlot(int x, int y)
{
    if (x < 0 || x >= kNewsSlotWidth || y < 0 || y >= kNewsSlotHeight * kNewsCategories) return -1;
    return y / kNewsSlotHeight;
}
// "最近新闻" .. "其它信息" for 0-4; "" for the sixth slot and any other.
const char* NewsCategoryLabel(int category);

class CNewsUnit : public CUnitBase {
public:
    explicit CNewsUnit(const UNITINIT* init);
    ~CNewsUnit() override;
    int ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
    int RequestData(bool = true) override { return 1; }
    // askFirst: the strip has nothing to load and leaves its picture as it is.
    void Repaint(bool askFirst) override;

    int Category() const { return m_category; }
    // The category every new news unit starts with: the last destroyed unit's (2 before any).
    static int LastCategory();
    HWND ListWindow() const;
    HWND ScrollWindow() const;
    // What the last paint drew: the labels (0 below 116 pixels) and the highlighted one (-1 none).
    int LabelsDrawn() const { return m_labelsDrawn; }
    int HighlightedLabel() const { return m_highlighted; }

    static constexpr UINT kScrollNotice = 2130;
    static constexpr int kScrollBarId = 6003;
    static constexpr int kListBoxId = 6004;

private:
    // The list box hands the messages it forwards (left double clicks) to the unit.
    class ListTarget : public IUnitMessageTarget {
    public:
        explicit ListTarget(CNewsUnit& unit) : m_owner(unit) {}
        LRESULT ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            return m_owner.ProcessMsg(message, wParam, lParam);
        }

    private:
        CNewsUnit& m_owner;
    };

    void ApplyLook();
    void LayOut();
    void Paint();

    int m_category = 2;
    ListTarget m_target{*this};
    std::unique_ptr<CSkinScrollBar> m_scroll;
    std::unique_ptr<CIconListBox> m_list;
    HFONT m_font = nullptr;
    int m_labelsDrawn = 0;
    int m_highlighted = -1;
};

}  // namespace units::panels
