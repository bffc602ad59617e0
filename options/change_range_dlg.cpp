/*
 * Lets the user pick stock ranges from one list of regions, industries, system blocks and user
 * blocks. The dialog fills itself through a message it posts at start; from then on m_choices,
 * m_chosen and the list rows share the same positions. Clicks and the space bar change the flag
 * and the row's image together. m_entries serves as input while the list is filled and is replaced
 * only when OK is accepted, so a cancelled dialog leaves it as it was.
 */
#include "options/change_range_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "options/block_list_ctrl.h"
#include "res/block_dialogs_res.h"

namespace {

// These are positions in the image list, so they depend on the order of the icon ids given in
// OnInitDialog: 0 is icon 265, 1 is icon 266.
constexpr int kImageNotChosen = 0;
constexpr int kImageChosen = 1;

}  // namespace

std::vector<RangeEntry> CurrentRangeChoices()
{
    std::vector<std::string> regions, industries, system, user;
    for (const NamedCategory& region : kRegions) regions.push_back(region.name);
    for (const NamedCategory& industry : kIndustries) industries.push_back(industry.name);
    // The count is checked against the table's size too, and strnlen copes with a name that fills
    // its field without a closing zero.
    for (int b = 0; b < SystemBlockCount && b < kMaxSystemBlocks; ++b)
        system.emplace_back(SystemBlocks[b].name, strnlen(SystemBlocks[b].name, sizeof SystemBlocks[b].name));
    // User blocks start at list number 2, so three directory records are read as 2, 3 and 4.
    for (int n = 2; n < 2 + static_cast<int>(LiveState().blockCfg.size()); ++n) user.push_back(GetBlockName(n));
    return BuildRangeChoices(regions, industries, system, {}, user);
}

FW_BEGIN_MESSAGE_MAP(CChangeRangeDlg, CDialog)
    FW_ON_MESSAGE(CChangeRangeDlg::kFillMessage, OnFill)
    FW_ON_NOTIFY(NM_CLICK, IDC_BLK_RANGE_LIST, OnClick)
    FW_ON_NOTIFY(NM_DBLCLK, IDC_BLK_RANGE_LIST, OnDoubleClick)
    FW_ON_NOTIFY(LVN_KEYDOWN, IDC_BLK_RANGE_LIST, OnKeyDown)
FW_END_MESSAGE_MAP()

CChangeRangeDlg::CChangeRangeDlg(CWnd* parent) : CDialog(IDD_BLK_RANGE, parent) {}

BOOL CChangeRangeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_singleChoice) ::SetWindowTextA(m_hWnd, "选择分类或板块");
    m_list.SubclassDlgItem(IDC_BLK_RANGE_LIST, this);
    MakeIconImages(m_images, {265, 266});
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    m_list.InsertColumn(0, "", LVCFMT_LEFT, 200);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    PostMessage(kFillMessage, 0, 0);
    return TRUE;
}

LRESULT CChangeRangeDlg::OnFill(WPARAM, LPARAM)
{
    m_list.DeleteAllItems();
    m_choices = CurrentRangeChoices();
    m_chosen.assign(m_choices.size(), false);
    for (size_t p = 0; p < m_choices.size(); ++p) {
        const RangeEntry& choice = m_choices[p];
        // Ranges are matched by kind and number, not by name. An entry of m_entries that matches
        // no choice gets no row, and so is not among the results of OK.
        const bool chosen = std::any_of(m_entries.begin(), m_entries.end(), [&](const RangeEntry& e) {
            return e.kind == choice.kind && e.number == choice.number;
        });
        m_chosen[p] = chosen;
        m_list.InsertItem(static_cast<int>(p), choice.name, chosen ? kImageChosen : kImageNotChosen);
    }
    return 0;
}

bool CChangeRangeDlg::Chosen(int position) const
{
    return position >= 0 && position < static_cast<int>(m_chosen.size()) && m_chosen[static_cast<size_t>(position)];
}

void CChangeRangeDlg::SetChosen(int position, bool chosen)
{
    // The position must be valid, which the callers check. The flag and the image change together
    // because OnOK reads only the flag.
    m_chosen[static_cast<size_t>(position)] = chosen;
    LVITEMA item = {};
    // With only the image in the mask, the row's text and state stay as they are.
    item.mask = LVIF_IMAGE;
    item.iItem = position;
    item.iImage = chosen ? kImageChosen : kImageNotChosen;
    m_list.SetItem(&item);
}

void CChangeRangeDlg::ToggleSelected()
{
    const int row = SelectedRow(m_list);
    // In single-choice mode the marks have no say in the result, so the space bar leaves them
    // alone.
    if (m_singleChoice || row < 0 || row >= static_cast<int>(m_chosen.size())) return;
    SetChosen(row, !m_chosen[static_cast<size_t>(row)]);
}

void CChangeRangeDlg::OnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // A click beside the rows keeps the old selection: only a click on a row toggles.
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    if (!m_singleChoice && row >= 0 && row < static_cast<int>(m_chosen.size()))
        SetChosen(row, !m_chosen[static_cast<size_t>(row)]);
}

void CChangeRangeDlg::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_singleChoice) OnOK();
}

void CChangeRangeDlg::OnKeyDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_SPACE) ToggleSelected();
}

void CChangeRangeDlg::OnOK()
{
    std::vector<RangeEntry> entries;
    if (m_singleChoice) {
        const int row = SelectedRow(m_list);
        // Without a selected row OK does nothing and the dialog stays open.
        if (row < 0 || row >= static_cast<int>(m_choices.size())) return;
        entries.push_back(m_choices[static_cast<size_t>(row)]);
    } else {
        // The result comes in list order, not in the order of the clicks. With no row marked it is
        // empty and the dialog still closes with IDOK.
        for (size_t p = 0; p < m_choices.size(); ++p)
            if (m_chosen[p]) entries.push_back(m_choices[p]);
    }
    m_entries = entries;
    EndDialog(IDOK);
}
