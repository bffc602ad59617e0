// CScreeningDlg: what the screening dialogs (condition screening, custom screening, the screening scheme and
// the plug-in screening) share: the range of stocks and its choice, the run into the condition stocks (TJG)
// or a chosen block, the progress with its stop, the save of the hits, the scheme files of the user folder
// with their chooser (CSelectSchemeFileDlg), and the modeless life under the main frame. Each dialog keeps
// its own resources and texts and names the controls the shared part fills.
//
// A run goes on worker threads (the plug-in screening in slices on this thread) while the dialog's timer
// watches it and this thread goes back to its message loop: "停止选股" (the cancel button while running) or
// AppState::calcStopAsked stop it, and AppState::calcBusy is set meanwhile. Closing posts the frame's close
// notice through the host; a dialog destroyed during a run stops it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/run_watch.h"
#include "framework/framework.h"

class CMarketSession;

// A range of stocks as the range dialog edits it: 14 bytes, a 16-bit kind, a 16-bit number and a name.
#pragma pack(push, 1)
struct ScreenRange {
    int16_t kind = 0;
    int16_t number = 0;
    char name[10] = {};
};
#pragma pack(pop)
static_assert(sizeof(ScreenRange) == 14, "range entries are 14 bytes");

// What the dialogs need of the windows above them.
class IConditionSelectHost {
public:
    // The range dialog over a copy of the entries; true on OK (the entries then hold the choice).
    virtual bool ChangeRange(CWnd* parent, std::vector<ScreenRange>& entries) = 0;
    // The block dialog in choose mode: the list number minus 2 (-1 the condition stocks, 0-99 a user
    // block), -3 when nothing was chosen.
    virtual int ChooseBlock(CWnd* parent) = 0;
    // The local data check before a run (kind 1 the 5-minute data, 0 the day data): false when the user
    // declined.
    virtual bool LocalDataReady(CWnd* parent, int kind) = 0;
    // The dialog closes: the frame destroys it later.
    virtual void Closed(CWnd* dialog) = 0;
    // As a scheme run starts: when the quote host is connected, the periodic refresh of all quotes, if ten
    // minutes have passed since the last one.
    virtual void RefreshQuotesIfDue() = 0;

protected:
    ~IConditionSelectHost() = default;
};

// The controls of a dialog that the shared part fills.
struct ScreeningControls {
    int rangeText;  // the names of the range
    int stocks;     // the number of stocks in the range
    int selected;   // the hits and their share, "12/3.4%"
    int progress;   // the progress bar
    int status;     // the status line
};

class CScreeningDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    ~CScreeningDlg() override;

    // Makes the modeless dialog and shows it.
    bool Open(CWnd* parent);
    void ChangeRange();
    void RunToTJG();
    // Asks for the block, empties it, runs into it.
    void RunToBlock();
    // Starts the screening into block (-1 TJG, 0-99 a user block); false when a check refused it. The run
    // goes on after the call (Running()); the hits are saved as it ends without a stop.
    virtual bool Run(int block) = 0;

    bool Running() const { return m_running; }
    // Whether the last run that ended went to its end (false after a stop, and before the first run).
    bool LastRunFinished() const { return m_lastRunFinished; }
    const std::vector<int>& LastResult() const { return m_result; }
    // 上证Ａ股 and 深证Ａ股 until the range dialog changes them; at most 100.
    std::vector<ScreenRange> m_ranges;

protected:
    CScreeningDlg(UINT templateId, IConditionSelectHost& host, CMarketSession& session, CWnd* parent,
                  const ScreeningControls& controls);

    // Binds the progress bar; a dialog binding controls of its own calls this first.
    void DoDataExchange(CDataExchange* dx) override;
    // What every screening dialog opens with: the progress bar empty and the range's names shown. A dialog
    // calls this first and goes on with its own controls.
    BOOL OnInitDialog() override;
    void OnOK() override {}
    // While a run goes on: asks it to stop. Otherwise the dialog closes: Closing(), then the host's notice.
    void OnCancel() override;
    void OnClose();
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    // What a dialog undoes or keeps as it closes.
    virtual void Closing() {}
    // Enables or disables the dialog's own controls as a run starts or ends.
    virtual void EnableForRun(bool running) = 0;

    void Status(const char* text);
    void ShowRangeText();
    // The period box with the periods of the period list, the day chosen.
    static void FillPeriods(CComboBox& box);
    // The list position of the period chosen in the box, the day when none is.
    static int ChosenPeriod(const CComboBox& box);
    // The picker's day as yyyymmdd (also in `day` when given), 0 when the picker holds none.
    static int PickerDate(const CDateTimeCtrl& picker, SYSTEMTIME* day = nullptr);
    // The stocks of the ranges, merged in range order.
    std::vector<int> RangeStocks() const;

    // Before a run: the number of stocks shown, the hits at 0, the progress bar over total and at 0.
    void ShowRunStart(int total);
    // The stop flags cleared and the controls locked for the run.
    void BeginRun();
    // The controls locked or freed, the cancel button's text, AppState::calcBusy.
    void SetRunning(bool running);
    // Watches work->run, whose workers have started (see CRunWatch): a stop asked (the stop button,
    // AppState::calcStopAsked) is passed on and show() called on every turn of the timer; once the workers
    // have ended, done(stopped) shows the outcome and the controls are freed.
    template <class Work, class Show, class Done>
    void Watch(std::unique_ptr<Work> work, Show show, Done done);
    // The same, showing the stocks done and the hits so far of total.
    template <class Work, class Done>
    void Watch(std::unique_ptr<Work> work, int total, Done done);
    void ShowProgress(int done);
    void ShowSelected(int selected, int total);
    // After a stop: the progress at 0, no hits, no status.
    void ShowStopped();
    // The hits (m_result) into block (-1 TJG, 0-99 a user block), the user told when it fails.
    void SaveResult(int block);

    // The scheme files of the user folder.
    // The name question under caption, proposing a name: the name trimmed, empty when cancelled or blank.
    std::string AskSchemeName(const char* caption, const std::string& proposed);
    // Writes the user folder's file; on failure the user is told errorLead and the system's reason.
    bool WriteUserFile(const std::string& name, const void* data, size_t size, const char* errorLead);
    // The bytes of the user folder's file; false, with the refusal shown, when it cannot be read.
    bool ReadUserFile(const std::string& fileName, std::string& bytes);
    // The refusal of a file that cannot be read or decoded.
    void ShowUnreadable();
    // The name, with its extension, of the ".Con" (type 0), ".Cus" (1) or ".Czh" (2) file of the user folder
    // the user chooses (CSelectSchemeFileDlg); empty when none was chosen.
    std::string ChooseSchemeFile(int type);

    IConditionSelectHost& m_host;
    // The stock table the runs read and the run's state (folders, the busy and stop flags).
    CMarketSession& m_session;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_lastRunFinished = false;
    std::vector<int> m_result;

private:
    static constexpr UINT_PTR kRunTimer = 0x5C7;
    CRunWatch m_watch{kRunTimer, 10};
    UINT m_templateId;
    ScreeningControls m_controls;
    CProgressCtrl m_progress;
};

template <class Work, class Show, class Done>
void CScreeningDlg::Watch(std::unique_ptr<Work> work, Show show, Done done)
{
    m_watch.Watch(m_hWnd, std::move(work), std::move(show), [this, done](bool stopped) {
        done(stopped);
        m_lastRunFinished = !stopped;
        SetRunning(false);
    });
}

template <class Work, class Done>
void CScreeningDlg::Watch(std::unique_ptr<Work> work, int total, Done done)
{
    auto& run = work->run;
    Watch(
        std::move(work),
        [this, &run, total] {
            ShowProgress(run.Done());
            ShowSelected(run.SelectedCount(), total);
        },
        std::move(done));
}

// CSelectSchemeFileDlg (dialog 301): the ".Con", ".Cus" or ".Czh" files of the user folder; deletes them too.
class CSelectSchemeFileDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The files of `folder`, the user folder ending in a backslash.
    explicit CSelectSchemeFileDlg(std::string folder, CWnd* parent = nullptr);
    int m_type = 0;          // 0 ".Con", 1 ".Cus", 2 ".Czh"
    std::string m_fileName;  // after IDOK: the chosen name with its extension

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DeleteSelectedFile();
    std::vector<std::string> Files() const { return m_files; }

private:
    void Fill(int select);
    std::string m_folder;
    std::vector<std::string> m_files;
    CListBox m_list;
};
