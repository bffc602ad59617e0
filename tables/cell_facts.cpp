#include "tables/cell_facts.h"

#include "core/app_state.h"
#include "core/blocks.h"
#include "core/ext_market.h"
#include "core/prices.h"
#include "core/sessions.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

class MarketCellFacts final : public ICellFacts {
public:
    bool IsIndex(const STOCKRECORD& stock) const override { return IsIndexStock(&stock) != 0; }
    bool IsSelfSelected(const STOCKRECORD& stock) const override { return IsSelfSelectStock(&stock); }
    bool IsBigOrder(double volume, const STOCKRECORD& stock) const override
    {
        return IsBigOrderVolume(volume, &stock) != 0;
    }
    float AveragePrice(const STOCKRECORD& stock, const QUOTERECORD& quote) const override
    {
        return GetStockAvgPrice(&stock, &quote);
    }
    int TradeMinutesNow(const STOCKRECORD& stock, const DSQUOTEEXT* ext) const override
    {
        if (stock.market <= 1) {
            SessionTable table;
            GetSessionTable(stock.market, &table);
            return GetTradeMinutesNow(table);
        }
        const SESSIONRECORD* record = g_StockData ? GetMarketSession(*g_StockData, stock.session) : nullptr;
        if (!record)
            return 0;
        const bool otherDay = ext && ext->quoteDate != TodayDate;
        return GetStockTradeMinutesNow(record, otherDay ? 1 : 0);
    }
};

}  // namespace

const ICellFacts& TheCellFacts()
{
    static const MarketCellFacts facts;
    return facts;
}
