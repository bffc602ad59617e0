// CBlockPage: the page "板块" of the settings sheet (dialog 248). The block list on the left, the stocks of
// the current block on the right; creates, deletes and renames blocks (in the directory and on disk at
// once), edits the current block's stocks (written when another block is chosen, on an export, and by
// the sheet's owner after OK), exports a block as an ".EBK" file and imports one.
//
// The sheet's owner reads, after the sheet closed: StocksChanged() with CurrentBlock() and
// CurrentStocks() (to write after OK: the settings snapshot's blockStocksChanged and the frame's
// BlockStocksChange), and BlocksChanged() (blockDirChanged: "Block.cfg" written and the stock tree
// rebuilt after OK or Cancel). The application's host of the page is CShellBlockHost
// (app/hosts/block_windows.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "options/block_windows_host.h"
#include "ui/drag_sources.h"

class CBlockPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CBlockPage(IBlockWindowsHost& host);

    // --- For the sheet's owner ---
    // The current block's list number (0 the self-selected stocks, 1 the condition stocks, 2 + k user
    // block k), -1 for none.
    int CurrentBlock() const { return m_current; }
    std::vector<int16_t> CurrentStocks() const;
    bool StocksChanged() const { return m_stocksChanged; }
    bool BlocksChanged() const { return m_blocksChanged; }

    BOOL OnInitDialog() override;

    // The page's commands, as its buttons run them.
    void ChooseBlock(int listNumber);
    void CreateBlock();
    void DeleteBlock();
    void RenameBlock();
    // Opens the keyboard wizard (with the typed character, 0 for none) and adds the stock chosen.
    void AddStockWithWizard(char first);
    // What the wizard chose: kind 0 a stock of the two exchanges ("<market digit><code>"), 20 + m a
    // stock of extended market m (two characters, then the code); every other kind is ignored.
    void AddWizardChoice(int kind, const std::string& text);
    void RemoveSelectedStocks();
    void ClearStocks();
    void MoveSelectedStock(bool up);
    void ExportBlock();
    void ImportBlock();

    CListCtrl& BlockList() { return m_blockList; }
    CListCtrl& StockList() { return m_stockList; }
    const std::vector<int>& Stocks() const { return m_stocks; }

protected:
    void OnBlockChanged(NMHDR* header, LRESULT* result);
    LRESULT OnOpenWizard(WPARAM ch, LPARAM);
    void OnNew() { CreateBlock(); }
    void OnDelete() { DeleteBlock(); }
    void OnRename() { RenameBlock(); }
    void OnAdd() { AddStockWithWizard(0); }
    void OnRemove() { RemoveSelectedStocks(); }
    void OnClear() { ClearStocks(); }
    void OnUp() { MoveSelectedStock(true); }
    void OnDown() { MoveSelectedStock(false); }
    void OnExport() { ExportBlock(); }
    void OnImport() { ImportBlock(); }

    void FillBlocks();
    void FillStocks();
    void SetStockRow(int row);
    void UpdateLabel();
    void EnableStockCommands(bool on);
    // The current block's file read into the list; an empty list and a message when it cannot be opened.
    void ReadCurrentBlock();
    // Writes the current block's list when it changed, and clears the flag.
    void WriteChangedStocks();
    std::string CurrentShortName() const;

    IBlockWindowsHost& m_host;
    CDragListCtrl m_stockList;
    CListCtrl m_blockList;
    bool m_wizardOpen = false;
    CImageList m_blockImages, m_stockImages;
    std::vector<std::string> m_names;
    int m_current = -1;
    std::vector<int> m_stocks;
    bool m_stocksChanged = false;
    bool m_blocksChanged = false;
};

// Posted to the page by a typed character (wParam the character): the keyboard wizard opens.
constexpr UINT kBlockPageOpenWizard = WM_USER + 1;
