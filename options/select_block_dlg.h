// CSelectBlockDlg: "请选择板块" (dialog 378). Picks one block of the block list, either only to learn which
// (choose mode) or to add stocks to it (add mode, caption "加入到板块"); it also creates, deletes and
// renames user blocks. When it changed the directory, its OK writes "Block.cfg" and has the stock tree
// rebuilt.
//
// A data-exchange object: the caller sets the mode and, in add mode, the stocks (a list of stock indices,
// or one code and market), runs DoModal, and in choose mode reads m_result after IDOK.
#pragma once

#include <string>
#include <vector>

#include "framework/framework.h"
#include "options/block_windows_host.h"

class CSelectBlockDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CSelectBlockDlg(IBlockWindowsHost& host, CWnd* parent = nullptr);

    enum Mode { kAdd = 0, kChoose = 1 };
    int m_mode = kChoose;
    // Add mode: the stocks to add (at most 6000 are kept); with none, the one stock of m_code and m_market.
    void SetStocks(const short* stocks, int count);
    std::string m_code;
    short m_market = 0;

    // Choose mode's answer: the list number minus 2 (-2 the self-selected stocks, -1 the condition stocks,
    // 0..99 a user block), -3 when nothing was selected.
    int m_result = -3;
    // The directory changed while the dialog was open.
    bool m_blocksChanged = false;

    // The block chosen last in add mode, kept while the program runs.
    static int LastAddedBlock;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Blocks created or deleted stay so on disk: the directory is written after Cancel too.
    void OnCancel() override;

    // The dialog's commands, as its buttons run them.
    void CreateBlock();
    void DeleteBlock();
    void RenameBlock();
    int SelectedListNumber() const;
    void SelectListNumber(int listNumber);
    CListCtrl& List() { return m_list; }

protected:
    void OnSelectionChanged(NMHDR* header, LRESULT* result);
    void OnDoubleClick(NMHDR* header, LRESULT* result);
    void FillList();
    void UpdateButtons();
    void AddStocks(int listNumber);
    void SaveIfChanged();

    IBlockWindowsHost& m_host;
    CListCtrl m_list;
    CImageList m_images;
    std::vector<std::string> m_names;
    std::vector<short> m_stocks;
};
