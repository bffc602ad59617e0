// The words of the status bar's quote pane. The bar draws its quote slots itself; the same figures are
// also the pane's text, so that whoever reads the bar's window text (a screen reader, another program,
// a test) reads what the slots show.
#pragma once

#include <string>

#include "settings/user_settings.h"
#include "ui/status_bar.h"

class CStockDataMgr;

// "上证 3012.45 +12.30 1234亿  深证 ..." for the first `slots` stocks of the bar: name, the last price
// (the previous close before the first trade), the change and the amount, as the slots draw them; a slot
// whose stock the table does not know is left out, one without a trade shows its name and price only.
std::string StatusQuoteText(CStockDataMgr& table, const StatusBarState& state, int slots);

// The bar shows the stocks the user configured ("StatusGPn_*" of user.ini).
void TakeStatusStocks(const UserIniSettings& user, StatusBarState* state);
