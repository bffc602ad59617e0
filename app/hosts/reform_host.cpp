/*
 * Supplies the share-reform dialogs with quotes and frame services, and keeps the one data store
 * they read. Both entry points look in the store first and run the data update only when what they
 * need is absent, then look again and give up quietly if it is still not there. The analysis is
 * modeless and stays in the caller's slot; the information dialog is modal and ends with its call.
 */
#include "app/hosts/reform_host.h"

#include <memory>

#include "app/hosts/frame_services.h"
#include "app/view_helpers.h"
#include "core/logic/app_state.h"
#include "core/data_update.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "info/reform_dialogs.h"

namespace {

class CShellReformHost final : public info::IReformHost {
public:
    explicit CShellReformHost(IFrameServices& frame) : m_frame(frame) {}

    info::ReformStockQuote StockQuote(const std::string& code, int market, int* stockIndex) override
    {
        // For an unknown stock the caller gets this default quote and a stock index of -1; both
        // are replaced only after a record is found.
        info::ReformStockQuote quote;
        *stockIndex = -1;
        CStockDataMgr& table = m_frame.Session().StockData();
        const uint16_t index = table.GetStockIndex(code.c_str(), market);
        STOCKRECORD* record = index == NO_STOCK ? nullptr : table.GetStockByIndex(index);
        if (!record) return quote;
        *stockIndex = index;
        quote.found = true;
        quote.name.assign(record->name, strnlen(record->name, sizeof record->name));
        QUOTERECORD now = {};
        table.GetStockQuote(record, &now);
        quote.lastPrice = now.last;
        // A quote without a positive previous close falls back on the stock record: with 0 in the
        // quote and 12.50 in the record, 12.50 is returned.
        quote.previousClose = now.prevClose > 0 ? now.prevClose : record->prevClose;
        quote.tradableShares = record->LTAG;
        return quote;
    }
    void ShowStock(int stockIndex) override
    {
        const STOCKRECORD* record = m_frame.Session().StockData().GetStockByIndex(stockIndex);
        if (record) ShowStockInView(record->code, record->market, false);
    }
    void TypeToActiveView(char typed) override
    {
        // The cast through unsigned char keeps bytes above 0x7F from being sign-extended: 0xB0 is
        // posted as 0xB0, not as 0xFFFFFFB0. Posting returns before the view handles the
        // character.
        if (CView* view = m_frame.ActiveView())
            ::PostMessageA(view->m_hWnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(typed)), 0);
    }
    void RefreshQuotesIfDue(int minutes) override
    {
        if (m_frame.Session().State().quoteHostOnline) m_frame.RequestAutoRefresh(minutes);
    }
    const DrawToolsSettings& Look() override
    {
        // Static because a reference is returned; the defaults are built once, at the first call.
        static const DrawToolsSettings look = DefaultDrawToolsSettings();
        return look;
    }
    void AnalyseClosed(CDialog& dialog) override { m_frame.CloseToolWindow(dialog.m_hWnd); }

private:
    IFrameServices& m_frame;
};

CShellReformHost& ReformHost(IFrameServices& frame)
{
    static CShellReformHost host(frame);
    return host;
}

}  // namespace

info::ReformStore& ReformData()
{
    // Dialogs are given a reference to this object, so it must stay in place for the whole run; a
    // reload fills the same store.
    static info::ReformStore store;
    return store;
}

int LoadShellReformData(const AppState& state) { return info::LoadReformData(state.userFolder, ReformData()); }

namespace {

// The data update of the share-reform package (command 33501), then the load.
void UpdateAndLoadReformData(IFrameServices& frame)
{
    // The command carries no argument, so the wanted package has to be set before it runs.
    DataUpdateKindRequested() = DATA_UPDATE_REFORM;
    frame.RunCommand(33501);
    LoadShellReformData(frame.Session().State());
}

}  // namespace

void OpenReformAnalyse(IFrameServices& frame, CWnd*& slot)
{
    // An open analysis is only restored, with no loading or update.
    if (slot) {
        if (::IsIconic(slot->m_hWnd)) slot->ShowWindow(SW_RESTORE);
        return;
    }
    if (!ReformData().Loaded()) UpdateAndLoadReformData(frame);
    // Tested again because the update may have brought nothing; slot then stays null and a later
    // call starts over.
    if (!ReformData().Loaded()) return;
    auto dialog = std::make_unique<info::CReformAnalyseDlg>(ReformHost(frame), ReformData(), &frame.Window());
    if (!dialog->CreateModeless()) return;
    dialog->ShowWindow(SW_SHOW);
    slot = dialog.release();
}

bool ShowStockReformInfo(IFrameServices& frame, const std::string& code, int market)
{
    if (ReformData().Find(code, market) < 0) UpdateAndLoadReformData(frame);
    // Searched again since the load may have added the stock. A record number from before the load
    // would be no use, as the update runs only when that search failed.
    const int record = ReformData().Find(code, market);
    if (record < 0) return false;
    info::CReformInfoDlg dialog(ReformHost(frame), ReformData(), record, &frame.Window());
    dialog.DoModal();
    return true;
}
