#include "net/refresh_period.h"

#include "net/connect_cfg.h"

namespace {

// A period of zero seconds would poll the host without pause, and a huge one would overflow the
// timer's milliseconds.
int SaneSeconds(int seconds) { return seconds < 1 ? 1 : seconds > 3600 ? 3600 : seconds; }

}  // namespace

int ComputeQuoteRefreshMs(bool fastRefresh, bool shortRefreshHq, int hqRefreshTime)
{
    if (fastRefresh) return 3000;
    int ms = SaneSeconds(hqRefreshTime) * 1000;
    return shortRefreshHq ? ms : ms + 2000;
}

int ComputeShortRefreshMs(bool anyMarketFlag, bool shortRefreshHq, int hqRefreshTime)
{
    if (anyMarketFlag) return 800;
    int ms = SaneSeconds(hqRefreshTime) * 500;
    int floor = shortRefreshHq ? 2000 : 2500;
    return ms < floor ? floor : ms;
}

int GetQuoteRefreshMs(bool fastRefresh)
{
    return ComputeQuoteRefreshMs(fastRefresh, ConnectCfg.shortRefreshHq != 0, UserSettings.hqRefreshTime);
}

int GetShortRefreshMs(bool anyMarketFlag)
{
    return ComputeShortRefreshMs(anyMarketFlag, ConnectCfg.shortRefreshHq != 0, UserSettings.hqRefreshTime);
}
