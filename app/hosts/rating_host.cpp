/*
 * Feeds the rating and related-stock dialogs from the session's stock table and opens both. The
 * dialogs ask one shared host, which copies table records into plain structures of strings and
 * numbers, so they never hold pointers into the table. The rating dialog is modeless and lives on
 * in the caller's slot, while the related-stock dialog lasts only for its modal call. A closing
 * rating dialog reports back to the host, which passes its window to the frame.
 */
#include "app/hosts/rating_host.h"

#include <cstring>
#include <memory>

#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "base/text_helpers.h"
#include "core/logic/app_state.h"
#include "core/capital_table.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "info/rating_dialogs.h"

namespace {

constexpr int kMaxRelatedShown = 100;

// Copies a table record into the dialog's form. A null record gives false and leaves the target
// untouched, so callers can pass a lookup's result straight in. The lengths are bounded by the
// field sizes because a full field may have no terminating zero.
bool RatingStockOf(const STOCKRECORD* record, int index, info::RatingStock* stock)
{
    if (!record) return false;
    stock->index = index;
    stock->market = record->market;
    stock->code.assign(record->code, strnlen(record->code, sizeof record->code));
    stock->name.assign(record->name, strnlen(record->name, sizeof record->name));
    return true;
}

class CShellRatingHost final : public info::IRatingHost {
public:
    explicit CShellRatingHost(IFrameServices& frame) : m_frame(frame) {}

    std::vector<info::RatingRecord> AllRatings() override
    {
        std::vector<info::RatingRecord> ratings;
        CStockDataMgr* table = RatingStockTable();
        const STOCKGRADERECORD* grades = nullptr;
        // The count and the array come from the same call; the loop tests both, so a missing table
        // or array gives an empty list.
        const int count = table ? table->GetAllStockGrades(&grades) : 0;
        for (int i = 0; i < count && grades; ++i)
            ratings.push_back(info::ReadRatingRecord(reinterpret_cast<const uint8_t*>(&grades[i])));
        return ratings;
    }
    bool StockByIndex(int index, info::RatingStock* stock) override
    {
        CStockDataMgr* table = RatingStockTable();
        return table && index >= 0 && RatingStockOf(table->GetStockByIndex(index), index, stock);
    }
    bool FindStockByCode(const std::string& code, info::RatingStock* stock) override
    {
        CStockDataMgr* table = RatingStockTable();
        if (!table) return false;
        // The lookup reports a miss as NO_STOCK, which has to be ruled out before the value is
        // used as an index.
        const uint16_t index = table->FindStockIndex(code.c_str());
        return index != NO_STOCK && RatingStockOf(table->GetStockByIndex(index), index, stock);
    }
    bool FindRelated(const info::RelatedLookup& lookup, info::RatingStock* stock) override
    {
        CStockDataMgr* table = RatingStockTable();
        if (!table) return false;
        if (lookup.extended) {
            // This lookup yields a record instead of an index, so the index is read from the
            // record itself.
            const STOCKRECORD* record = FindExtStock(*table, lookup.market, lookup.code.c_str());
            return record && RatingStockOf(record, record->index, stock);
        }
        const uint16_t index = table->GetStockIndex(lookup.code.c_str(), lookup.market);
        return index != NO_STOCK && RatingStockOf(table->GetStockByIndex(index), index, stock);
    }
    // A relation's name and type are the first 20 and the next 14 bytes of the record's rest.
    std::vector<info::RelatedEntry> RelatedStocks(int index) override
    {
        std::vector<info::RelatedEntry> entries;
        CStockDataMgr* table = RatingStockTable();
        const STOCKRECORD* record = table ? table->GetStockByIndex(index) : nullptr;
        if (!record) return entries;
        // The buffer has room for 100 relations, and that same limit is passed to the table. The
        // loop is capped by it too, so a larger returned count cannot run past the buffer.
        std::vector<RELATIONRECORD> related(kMaxRelatedShown);
        const int count = table->GetRelatedStocks(record, related.data(), kMaxRelatedShown);
        for (int i = 0; i < count && i < kMaxRelatedShown; ++i) {
            const RELATIONRECORD& r = related[static_cast<size_t>(i)];
            info::RelatedEntry entry;
            entry.market = r.market;
            entry.code = FieldText(r.code, sizeof r.code);
            entry.name = FieldText(reinterpret_cast<const char*>(r.rest), 20);
            entry.type = FieldText(reinterpret_cast<const char*>(r.rest) + 20, 14);
            entries.push_back(entry);
        }
        return entries;
    }
    int Today() override { return m_frame.Session().State().todayDate; }
    void ShowStock(const info::RatingStock& stock) override
    {
        ShowStockInView(stock.code.c_str(), stock.market, false);
    }
    void RatingClosed(CDialog& dialog) override { m_frame.CloseToolWindow(dialog.m_hWnd); }

private:
    // Asked of the session at each call, so no table pointer is kept between requests.
    CStockDataMgr* RatingStockTable() { return &m_frame.Session().StockData(); }

    IFrameServices& m_frame;
};

CShellRatingHost& RatingHost(IFrameServices& frame)
{
    // Built on the first call with that call's frame; later calls get the same host whatever frame
    // they pass. Being static, it outlives the modeless dialog that refers to it.
    static CShellRatingHost host(frame);
    return host;
}

}  // namespace

void OpenInstRating(IFrameServices& frame, CWnd*& slot, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!slot) {
        auto dialog =
            std::make_unique<info::CInstRatingDlg>(RatingHost(frame), static_cast<int>(wParam), &frame.Window());
        // On failure the unique_ptr deletes the dialog, slot stays null and the message is not
        // sent, so the next call tries again.
        if (!dialog->CreateModeless()) return;
        dialog->ShowWindow(SW_SHOW);
        // Ownership leaves the unique_ptr only once the window exists; from here slot holds the
        // dialog.
        slot = dialog.release();
    } else if (::IsIconic(slot->m_hWnd)) {
        slot->ShowWindow(SW_RESTORE);
    }
    // Reached by a new dialog as well as an open one, so a new one gets the stock index twice: in
    // its constructor and in this message.
    slot->SendMessage(message, wParam, lParam);
}

void ShowRelatedStocks(IFrameServices& frame, int stockIndex)
{
    info::CRelatedStockDlg dialog(RatingHost(frame), stockIndex, &frame.Window());
    dialog.DoModal();
}
