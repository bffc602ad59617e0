/*
 * Passes stock and command requests to the attached application shell, so callers need to know
 * neither the frame nor its views. Requests for the composite chart all go through OpenComView,
 * which packs its arguments into one ComViewRequest. The block dialogs start from a stock table
 * index instead and look up the record first, because the shell wants a code and a market.
 */
#include "app/view_helpers.h"

#include "core/blocks.h"
#include "core/shell_host.h"
#include "core/stock_table.h"

int GetCurrentStockIndex() { return Shell().GetActiveStockIndex(); }

int ShowCodeInActiveView(const char* code) { return code ? Shell().ShowCodeInActiveView(code) : 0; }

bool GetGridSortRequest(GridSortRequest* out) { return out && Shell().GetGridSortRequest(out); }

void OpenComView(int kind, const char* code, int market, int command, const short* stocks, int stockCount, int position,
                 const char* caption)
{
    ComViewRequest request;
    request.kind = kind;
    request.code = code;
    request.market = market;
    request.command = command;
    request.stocks = stocks;
    request.stockCount = stockCount;
    request.position = position;
    request.caption = caption;
    Shell().OpenComView(request);
}

void OpenComViewForward(int kind, const char* code, int market, int command, const short* stocks, int stockCount,
                        int position, const char* caption)
{
    OpenComView(kind, code, market, command, stocks, stockCount, position, caption);
}

void ShowStockInView(const char* code, int market, bool flag)
{
    if (flag) {
        OpenComView(2, code, market, 501, nullptr, 0, 0, nullptr);
        return;
    }
    // With no stock table loaded, or a code and market the table does not know, the layout view is
    // not asked and the composite chart below takes the stock.
    if (g_StockData) {
        int index = g_StockData->GetStockIndex(code, market);
        if (index != NO_STOCK && Shell().ChangeStockInLayoutView(index)) return;
    }
    OpenComView(0, code, market, 0, nullptr, 0, 0, nullptr);
}

void ShowStock(const char* code, int market, const short* stocks, int count, int position, const char* caption)
{
    OpenComView(0, code, market, 0, stocks, count, position, caption);
}

namespace {

const STOCKRECORD* TableStock(int stockIndex)
{
    // Only the lower bound is tested here, so -1 gives null; an index past the end is left to
    // GetStockByIndex.
    if (stockIndex < 0 || !g_StockData) return nullptr;
    return g_StockData->GetStockByIndex(stockIndex);
}

}  // namespace

void ShowStockBlocksDlg(int stockIndex, int markFlag)
{
    const STOCKRECORD* stock = TableStock(stockIndex);
    // markFlag is tested last, so the dialog runs even when it is 0. The flag is only set here, so
    // a later Cancel does not take back an earlier mark.
    if (stock && Shell().RunStockBlocksDialog(stock->code, stock->market) == 1 && markFlag)
        LiveState().blocksChangedFlag = true;
}

void AddStockToBlockDlg(int stockIndex, int markFlag)
{
    const STOCKRECORD* stock = TableStock(stockIndex);
    if (stock && Shell().RunAddToBlockDialog(stock->code, stock->market) == 1 && markFlag)
        LiveState().blocksChangedFlag = true;
}
