// The two refresh periods of the quote views, from the settings.
#pragma once

// Inputs owned by other parts of the client, bound at start-up: the quote table's fast-refresh flag
// and the deep-quote right test. Null counts as off.
extern bool (*QuoteFastRefreshHook)();
extern bool (*AnyMarketFlagHook)();

int GetQuoteRefreshMs();
int GetShortRefreshMs();

// The same from explicit inputs; hqRefreshTime is user.ini's HQRefreshTime in seconds.
int ComputeQuoteRefreshMs(bool fastRefresh, bool shortRefreshHq, int hqRefreshTime);
int ComputeShortRefreshMs(bool anyMarketFlag, bool shortRefreshHq, int hqRefreshTime);
