/*
 * Fills a list control with the block names, reads and sets its selection, and builds the small
 * icon lists behind its rows. The functions keep no state of their own: the control, the names and
 * the images belong to the caller.
 */
#include "options/block_list_ctrl.h"

#include <commctrl.h>

#include "options/block_directory.h"

void FillBlockListCtrl(CListCtrl& list, std::vector<std::string>& names)
{
    list.DeleteAllItems();
    names = BlockListNames();
    for (size_t n = 0; n < names.size(); ++n) {
        const int row = list.InsertItem(static_cast<int>(n), names[n].c_str(), 0);
        list.SetItemData(row, n);
    }
}

// The answer is also -1 while the control has no window yet.
int SelectedRow(const CListCtrl& list) { return list.m_hWnd ? list.GetNextItem(-1, LVNI_SELECTED) : -1; }

void SelectOnlyRow(CListCtrl& list, int row)
{
    // Row -1 addresses every row, so a row number out of range just clears the selection.
    list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row < 0 || row >= list.GetItemCount()) return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
}

void MakeIconImages(CImageList& images, const std::vector<UINT>& iconIds)
{
    images.DeleteImageList();
    images.Create(16, 16, ILC_COLOR8 | ILC_MASK, static_cast<int>(iconIds.size()), 1);
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    for (UINT id : iconIds) {
        HICON icon = static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
        if (!icon) {
            // Keeps the image numbers: a blank stands in for a missing icon.
            icon = ::CreateIcon(instance, 16, 16, 1, 1, std::vector<BYTE>(32, 0xFF).data(),
                                std::vector<BYTE>(32, 0).data());
        }
        images.Add(icon);
        ::DestroyIcon(icon);
    }
}
