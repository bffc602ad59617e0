// The two refresh periods of the quote views, from the settings.
#pragma once

// From the settings; the caller gives what other parts of the client own: the quote table's
// fast-refresh flag and the deep-quote right test.
int GetQuoteRefreshMs(bool fastRefresh);
int GetShortRefreshMs(bool anyMarketFlag);

// The same from explicit inputs; hqRefreshTime is user.ini's HQRefreshTime in seconds.
int ComputeQuoteRefreshMs(bool fastRefresh, bool shortRefreshHq, int hqRefreshTime);
int ComputeShortRefreshMs(bool anyMarketFlag, bool shortRefreshHq, int hqRefreshTime);
