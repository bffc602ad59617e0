/*
 * Forwards view and dialog requests to the hooks in g_ViewHelperSeams, checking each hook before
 * calling it, so a request made while its hook is unset is dropped or gets a neutral answer. Stock
 * requests end in OpenComView unless a layout view takes them first. The block dialogs share one
 * runner, which turns a stock index into code and market through g_StockData and records changes
 * in BlocksChangedFlag.
 */
#include "core/view_helpers.h"

#include "core/stock_table.h"

ViewHelperSeams g_ViewHelperSeams;
bool BlocksChangedFlag = false;

int GetCurrentStockIndex()
{
    return g_ViewHelperSeams.GetCurrentStockIndex ? g_ViewHelperSeams.GetCurrentStockIndex() : -1;
}

int ShowCodeInActiveView(const char* code)
{
    return (code && g_ViewHelperSeams.ShowCodeInActiveView) ? g_ViewHelperSeams.ShowCodeInActiveView(code) : 0;
}

bool GetGridSortRequest(GridSortRequest* out)
{
    return out && g_ViewHelperSeams.GetGridSortRequest && g_ViewHelperSeams.GetGridSortRequest(out);
}

void OpenComView(int kind, const char* code, int market, int command, int unused, const short* stocks,
                 int stockCount, int position, const char* caption)
{
    if (g_ViewHelperSeams.OpenComView)
        g_ViewHelperSeams.OpenComView(kind, code, market, command, unused, stocks, stockCount, position, caption);
}

void OpenComViewForward(int kind, const char* code, int market, int command, int unused, const short* stocks,
                        int stockCount, int position, const char* caption)
{
    OpenComView(kind, code, market, command, unused, stocks, stockCount, position, caption);
}

void ShowStockInView(const char* code, int market, bool flag)
{
    if (flag) {
        OpenComView(2, code, market, 501, 0, nullptr, 0, 0, nullptr);
        return;
    }
    // The layout view gets the first chance. Without its hook or the stock table, for an unknown
    // stock, or when it answers false, control falls through to the composite chart, which
    // receives code and market unresolved.
    if (g_ViewHelperSeams.ChangeStockInLayoutView && g_StockData) {
        // The unsigned 16-bit result widens to 65535, not -1, so it must be compared with
        // NO_STOCK.
        int index = g_StockData->GetStockIndex(code, market);
        if (index != NO_STOCK && g_ViewHelperSeams.ChangeStockInLayoutView(index))
            return;
    }
    OpenComView(0, code, market, 0, 0, nullptr, 0, 0, nullptr);
}

void ShowStock(const char* code, int market, const short* stocks, int count, int position, const char* caption)
{
    OpenComView(0, code, market, 0, 0, stocks, count, position, caption);
}

namespace {

void RunBlockDialog(int (*run)(const char*, int), int stockIndex, int markFlag)
{
    // A negative index, such as the -1 of GetCurrentStockIndex, ends here quietly.
    if (stockIndex < 0 || !run || !g_StockData)
        return;
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(stockIndex);
    if (!stock)
        return;
    // The flag is only raised, never lowered, so cancelling a later dialog keeps an earlier change
    // marked.
    if (run(stock->code, stock->market) == 1 && markFlag)
        BlocksChangedFlag = true;
}

}  // namespace

void ShowStockBlocksDlg(int stockIndex, int markFlag)
{
    RunBlockDialog(g_ViewHelperSeams.RunStockBlocksDialog, stockIndex, markFlag);
}

void AddStockToBlockDlg(int stockIndex, int markFlag)
{
    RunBlockDialog(g_ViewHelperSeams.RunAddToBlockDialog, stockIndex, markFlag);
}

bool IsListCategory(int category)
{
    // Both ranges include their ends: 13 and 50 pass, 14 and 49 do not.
    return (category >= 0 && category <= 13) || (category >= 50 && category <= 99);
}
