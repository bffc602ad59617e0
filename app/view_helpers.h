// Stock and command hand-offs to the open views, through the application shell (core/shell_host.h).
#pragma once

struct GridSortRequest;

int GetCurrentStockIndex();
int ShowCodeInActiveView(const char* code);
bool GetGridSortRequest(GridSortRequest* out);
// Opens or activates the composite chart view and hands it a stock, a command or both.
void OpenComView(int kind, const char* code, int market, int command, const short* stocks, int stockCount, int position,
                 const char* caption);
void OpenComViewForward(int kind, const char* code, int market, int command, const short* stocks, int stockCount,
                        int position, const char* caption);
// flag: the composite chart with command 501; otherwise the active custom layout view when it takes the
// stock, else the composite chart.
void ShowStockInView(const char* code, int market, bool flag);
void ShowStock(const char* code, int market, const short* stocks, int count, int position, const char* caption);
// The block dialogs for a stock of the table; with markFlag, an OK sets BlocksChangedFlag.
void ShowStockBlocksDlg(int stockIndex, int markFlag);
void AddStockToBlockDlg(int stockIndex, int markFlag);
