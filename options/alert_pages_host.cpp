// The running client's host of the alert settings pages (see alert_pages_host.h).
#include <windows.h>

#include <commdlg.h>
#include <mmsystem.h>

#include "options/alert_pages_host.h"

#include <algorithm>
#include <cstring>

#include "core/market_session.h"
#include "core/stock_table.h"
#include "ui/select_stock_dlg.h"

namespace {

// The record's code and name are fixed-width fields that may fill their width without a
// terminator, hence strnlen. A null record returns false and leaves `out` untouched.
bool Describe(const STOCKRECORD* record, int index, AlertStockInfo& out)
{
    if (!record) return false;
    out.index = index;
    out.code.assign(record->code, strnlen(record->code, sizeof record->code));
    out.market = record->market;
    out.name.assign(record->name, strnlen(record->name, sizeof record->name));
    out.prevClose = record->prevClose;
    return true;
}

}  // namespace

bool CClientAlertPagesHost::FindStock(const char* code, int market, AlertStockInfo& out)
{
    if (!code || !*code) return false;
    CStockDataMgr& stocks = m_services.session.StockData();
    const uint16_t index = stocks.GetStockIndex(code, market);
    // NO_STOCK is the table's "not found" answer and must not be used as an index.
    if (index == NO_STOCK) return false;
    return Describe(stocks.GetStockByIndex(index), index, out);
}

bool CClientAlertPagesHost::StockAt(int index, AlertStockInfo& out)
{
    // Negative indexes are refused before the table is asked.
    return index >= 0 && Describe(m_services.session.StockData().GetStockByIndex(index), index, out);
}

bool CClientAlertPagesHost::PickStocks(CWnd* parent, std::vector<AlertStockInfo>& picked)
{
    CSelectGPDlg picker(m_services.session.StockData(), m_services.session.State(), m_services.wizardSources, parent);
    picker.m_singleSelection = 0;
    if (picker.DoModal() != IDOK) return false;
    // The picker's count is held to the size of its result array, so the loop cannot read past the
    // end.
    const int count = std::min(picker.m_resultCount, static_cast<int>(picker.m_results.size()));
    for (int i = 0; i < count; ++i) {
        AlertStockInfo info;
        // An index without a record is skipped. Stocks are appended to what `picked` already
        // holds, and OK returns true even if none was added.
        if (StockAt(picker.m_results[static_cast<size_t>(i)], info)) picked.push_back(info);
    }
    return true;
}

int CClientAlertPagesHost::Message(CWnd* parent, const char* text, unsigned flags)
{
    return m_services.frame.Message(parent ? parent->m_hWnd : nullptr, text, flags);
}

bool CClientAlertPagesHost::ChooseSoundFile(CWnd* parent, std::string& path)
{
    // The dialog reads this buffer as the initial file name, so it has to start out empty.
    char file[MAX_PATH] = {};
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    // Pairs of label and pattern, each ended by a null; an extra null closes the list.
    ofn.lpstrFilter = "声音文件(*.wav)\0*.wav\0全部类型\0*.*\0\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // OFN_NOCHANGEDIR keeps browsing from moving the process's current directory, on which
    // relative paths elsewhere depend.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameA(&ofn)) return false;
    path = file;
    return true;
}

// Returns at once while the sound plays on. With SND_NODEFAULT a file that cannot be found stays
// silent instead of giving the system's default sound.
void CClientAlertPagesHost::PlaySoundFile(const char* path)
{
    ::PlaySoundA(path, nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
}
