#include "core/core_loaders.h"

#include "core/bar_files.h"
#include "core/base_data.h"
#include "core/blocks.h"
#include "core/caches.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "core/ext_market.h"
#include "core/stock_table.h"

namespace {

void MergeCachedBarsIntoDayFile(const STOCKRECORD& stock, int, const BARRECORD* bars, int count)
{
    SaveDayBars(&stock, bars, count, kPeriodDay);
}

// The host's first page of day bars, kept in the day cache while the local files lag behind.
int ReadHostDayPage(const STOCKRECORD* stock, BARRECORD* out, int capacity)
{
    return stock ? ReadCacheBars(stock, stock->market, out, capacity, kPeriodDay, 1) : 0;
}

}  // namespace

void InstallCoreLoaders()
{
    InstallExtMarketSeams();
    InstallBaseDataSeams();
    InstallBlockTableSeams();
    InstallCapitalTableSeams();
    g_CacheSeams.SaveDayBars = MergeCachedBarsIntoDayFile;
    g_BarSeams.ReadCachedDayBars = ReadHostDayPage;
}
