// Stock and command hand-offs to the open views. The views live in the application shell and the
// view subsystems; the shell fills g_ViewHelperSeams when it starts, and until then each helper
// does nothing and answers "none".
#pragma once

typedef struct HWND__* HWND;

// The sort request of a quote grid unit, as the grid defines it.
struct GridSortRequest;

struct ViewHelperSeams {
    // Stock index shown by the active view, by its class; -1 for other views.
    int (*GetCurrentStockIndex)() = nullptr;
    // A typed code for the active quote grid, composite chart or report view; its answer, else 0.
    int (*ShowCodeInActiveView)(const char* code) = nullptr;
    // The sort request of the last open quote grid view; false when there is none.
    bool (*GetGridSortRequest)(GridSortRequest* out) = nullptr;
    // Opens or activates the composite chart view and hands it a stock, a command or both.
    void (*OpenComView)(int kind, const char* code, int market, int command, int unused, const short* stocks,
                        int stockCount, int position, const char* caption) = nullptr;
    // The active custom layout view shows this stock in its single-stock unit; false when the active
    // view is no such view.
    bool (*ChangeStockInLayoutView)(int stockIndex) = nullptr;
    // The block dialogs; each returns the button that closed it (1 OK).
    int (*RunStockBlocksDialog)(const char* code, int market) = nullptr;
    int (*RunAddToBlockDialog)(const char* code, int market) = nullptr;
};
extern ViewHelperSeams g_ViewHelperSeams;

// Set when a block dialog changed the blocks; the block code saves them.
extern bool BlocksChangedFlag;

int GetCurrentStockIndex();
int ShowCodeInActiveView(const char* code);
bool GetGridSortRequest(GridSortRequest* out);
void OpenComView(int kind, const char* code, int market, int command, int unused, const short* stocks,
                 int stockCount, int position, const char* caption);
void OpenComViewForward(int kind, const char* code, int market, int command, int unused, const short* stocks,
                        int stockCount, int position, const char* caption);
void ShowStockInView(const char* code, int market, bool flag);
void ShowStock(const char* code, int market, const short* stocks, int count, int position, const char* caption);
void ShowStockBlocksDlg(int stockIndex, int markFlag);
void AddStockToBlockDlg(int stockIndex, int markFlag);
// Class lists 0-13 and extended-market lists 50-99.
bool IsListCategory(int category);
