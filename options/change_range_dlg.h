// CChangeRangeDlg: "改变范围" (dialog 459). Picks one or several ranges of stocks: a category of the stock
// table, a region, an industry, a system block, a block of the second table or a user block. In
// single-choice mode (caption "选择分类或板块") a double click or OK takes the selected row; otherwise
// a click or the space bar toggles a row's chosen mark and OK takes every marked row.
//
// A data-exchange object: the caller sets m_entries (the ranges chosen so far) and m_singleChoice, runs
// DoModal, and on IDOK reads m_entries.
#pragma once

#include <vector>

#include "framework/framework.h"
#include "options/logic/block_lists.h"

class CChangeRangeDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CChangeRangeDlg(CWnd* parent = nullptr);

    std::vector<RangeEntry> m_entries;  // in and out, at most 320
    bool m_singleChoice = false;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The list as filled: its entries and chosen flags, by list position.
    const std::vector<RangeEntry>& Choices() const { return m_choices; }
    bool Chosen(int position) const;
    // Toggles the selected row's chosen flag (multi-choice mode only).
    void ToggleSelected();
    CListCtrl& List() { return m_list; }
    // The list is filled from a message the dialog posts itself at start.
    static constexpr UINT kFillMessage = WM_USER + 1111;

protected:
    LRESULT OnFill(WPARAM, LPARAM);
    void OnClick(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void OnKeyDown(NMHDR* header, LRESULT* result);
    void SetChosen(int position, bool chosen);

    CListCtrl m_list;
    CImageList m_images;
    std::vector<RangeEntry> m_choices;
    std::vector<bool> m_chosen;
};

// The range names of the current market data, for the choice list: regions, industries, system blocks,
// blocks of the second table (none in this client) and user blocks.
std::vector<RangeEntry> CurrentRangeChoices();
