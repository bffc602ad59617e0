// The words of the status bar's quote pane (see the header).
#include "app/frame/status_pane_text.h"

#include <cstring>

#include "core/prices.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"

std::string StatusQuoteText(CStockDataMgr& table, const StatusBarState& state, int slots)
{
    std::string text;
    for (int slot = 0; slot < slots && slot < STATUS_SLOT_COUNT; ++slot) {
        const StatusBarStock& entry = state.stocks[slot];
        // The copy's last byte is forced to zero, so a code that fills its field still reaches the
        // lookup as a terminated string.
        char code[sizeof entry.code];
        std::memcpy(code, entry.code, sizeof code);
        code[sizeof code - 1] = '\0';
        STOCKRECORD* stock = table.GetStockByCode(code, entry.market);
        if (!stock) continue;
        QUOTERECORD quote = {};
        table.GetStockQuote(stock, &quote);
        const int decimals = GetPriceDecimals(stock);
        // One byte longer than the field, so a name that fills it keeps its last character and
        // still ends in zero.
        char name[sizeof entry.name + 1] = {};
        std::memcpy(name, entry.name, sizeof entry.name);
        if (!text.empty()) text += "  ";
        text += name;
        // With last 0 and prevClose 10.50 the slot shows 10.50, and the check below then leaves
        // out change and amount.
        const float shown = quote.last >= 0.0001f ? quote.last : quote.prevClose;
        text += " " + TrimmedText(FormatStatusNumber(shown, true, decimals), kSpaces);
        if (!(quote.last > 0.0001f)) continue;
        std::string change = TrimmedText(FormatStatusNumber(quote.last - quote.prevClose, true, decimals), kSpaces);
        if (quote.last > quote.prevClose) change = "+" + change;
        const float volume = static_cast<float>(quote.volume);
        // A quote without an amount shows its volume instead: amount 0 and volume 500 give 500. If
        // both are near zero the amount stands.
        const float total = quote.amount >= 0.0001f ? quote.amount : (volume > 0.0001f ? volume : quote.amount);
        text += " " + change + " " + TrimmedText(FormatStatusAmount(total), kSpaces);
    }
    return text;
}

void TakeStatusStocks(const UserIniSettings& user, StatusBarState* state)
{
    for (int i = 0; i < STATUS_SLOT_COUNT && i < kStatusIndexCount; ++i) {
        StatusBarStock& slot = state->stocks[i];
        // Clearing the slot first and copying one byte less than each field holds keeps both
        // strings terminated; longer ones are cut.
        std::memset(&slot, 0, sizeof slot);
        std::strncpy(slot.name, user.statusIndex[i].script, sizeof slot.name - 1);
        slot.market = user.statusIndex[i].setCode;
        std::strncpy(slot.code, user.statusIndex[i].code, sizeof slot.code - 1);
    }
}
