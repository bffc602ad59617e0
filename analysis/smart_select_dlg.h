// Smart selection in the client: CSmartSelectCalc fills the engine (analysis/logic/smart_select.h) from the
// cache or by a run on all cores under a progress window, and CSmartSelectDlg (dialog 426, "智能选股") shows its
// conditions on six tabs with the stocks of the chosen one, live quote columns (timer 17), the notes of
// "cleinfo.dat", the chart of a stock and the save of the list into a block.
//
// Modeless, one at a time, owned by the main frame: the frame starts CSmartSelectCalc and opens the dialog
// over the engine once it is filled; closing tells the host (which saves the place and destroys the dialog and the engine).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/logic/smart_select.h"
#include "framework/framework.h"
#include "ui/progress_wnd.h"

class CMarketSession;
class CStockDataMgr;

class CalcInterface;

class ISmartSelectHost {
public:
    // The local data check before a calculation (day data): false when the user declined.
    virtual bool LocalDataReady(CWnd* parent) = 0;
    // When the quote host is connected, the periodic refresh of all quotes if ten minutes have passed.
    virtual void RefreshQuotesIfDue() = 0;
    // The block dialog in choose mode: the list number minus 2 (-1 the condition stocks, 0-99 a user
    // block), -3 when nothing was chosen.
    virtual int ChooseBlock(CWnd* parent) = 0;
    // The quote table, when open, shows the block (list number).
    virtual void ShowBlock(int listNumber) = 0;
    // The stock in the composite chart view.
    virtual void ShowStock(int stock) = 0;
    // The dialog closes at this place of the screen: the frame keeps it and destroys the dialog later.
    virtual void Closed(CWnd* dialog, int top, int left) = 0;

protected:
    ~ISmartSelectHost() = default;
};

// Where the engine's cache lives and what the calculation reads.
struct SmartSelectSetup {
    std::string cachePath;  // the per-user folder's "CleCache.Tmp"
    int dataDate = 0;
    bool recalculate = false;  // asked by the after-hours download
    int threads = 0;           // 0: one per core
    int64_t now = 0;           // seconds since 1970; 0: the clock
};

// Fills the engine for every A share (type masks 0x81, then 0x02): from a fresh cache, else by calculating
// the rest on worker threads under a progress window ("正在计算，请稍等...", the stock reached): the window's
// timer watches the workers while the program's own loop goes on. Cancel (or Esc in the window) stops the run
// and keeps the stocks done; the end writes the cache. One run an object; destroying it stops and joins a run
// under way without telling anyone. The engine outlives the object.
class CLocalSchemeMarket;
class CSmartSelectCalc {
public:
    enum class Start {
        Filled,    // the cache held every stock: nothing to calculate
        Running,   // `finished` comes when the run has ended
        Declined,  // the user declined the local data check, or there is nothing to calculate with
    };

    CSmartSelectCalc(CMarketSession& session, CSmartSelect& engine, ISmartSelectHost& host, CalcInterface& calc);
    ~CSmartSelectCalc();
    CSmartSelectCalc(const CSmartSelectCalc&) = delete;
    CSmartSelectCalc& operator=(const CSmartSelectCalc&) = delete;

    // Running: finished(filled) is called once the workers were joined, the cache written and the progress
    // window gone; filled when the engine holds stocks (after a stop, those done). It runs inside the window's last
    // message and must not destroy this object.
    Start Begin(CWnd* parent, const SmartSelectSetup& setup, std::function<void(bool filled)> finished);
    bool Running() const { return m_running; }
    // The run's progress window (no window before the run or after it).
    CProgressWnd& Window() { return m_window; }

private:
    bool Step();
    void End(bool cancelled);

    CMarketSession& m_session;
    CSmartSelect& m_engine;
    ISmartSelectHost& m_host;
    CalcInterface& m_calc;
    SmartSelectSetup m_setup;
    int64_t m_now = 0;
    int m_known = 0;
    int m_shown = -1;
    bool m_running = false;
    std::function<void(bool)> m_finished;
    std::unique_ptr<CLocalSchemeMarket> m_market;
    CProgressWnd m_window;
};
// The A-share list of the stock table.
std::vector<int> SmartSelectStockList(CStockDataMgr& stocks);

class CSmartSelectDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CSmartSelectDlg(CSmartSelect& engine, ISmartSelectHost& host, CMarketSession& session, CWnd* parent = nullptr);
    ~CSmartSelectDlg() override;

    // The place saved last time (ZNTOP, ZNLEFT); applied when inside the screen.
    int m_savedTop = 0;
    int m_savedLeft = 0;
    std::string m_notesPath;  // the home folder's "cleinfo.dat"

    bool Open(CWnd* parent);
    void SelectTab(int tab);
    void SelectCondition(int row);
    void ToggleNotes();
    void Analyse();
    void SaveToBlock();
    // Writes the listed stocks into a block's file: false when it could not be written.
    bool WriteBlockFile(const std::string& path) const;
    void RefreshQuotes();

    int Tab() const { return m_tab; }
    int Condition() const { return m_condition; }
    bool NotesMode() const { return m_notesMode; }
    const std::vector<int>& Stocks() const { return m_stocks; }
    // The condition rows of a tab: pattern numbers (tabs 0-3) or condition ids (4, 5), with their names.
    static std::vector<std::pair<int, std::string>> TabRows(int tab);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnTabChanged(NMHDR* header, LRESULT* result);
    void OnConditionChanged(NMHDR* header, LRESULT* result);
    void OnStockDoubleClick(NMHDR* header, LRESULT* result);
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);

    int CountOf(int tab, int row, std::vector<int>* stocks) const;
    void FillConditions();
    void ShowCondition();
    void FillStocks(bool keepRows);

    CSmartSelect& m_engine;
    ISmartSelectHost& m_host;
    CMarketSession& m_session;
    int m_tab = 0;
    int m_condition = -1;
    bool m_notesMode = false;
    std::vector<int> m_stocks;
    HIMAGELIST m_images = nullptr;
    HBRUSH m_white = nullptr;
    CTabCtrl m_tabs;
    CListCtrl m_conditions;
};
