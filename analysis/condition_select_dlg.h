// CConditionSelectDlg (dialog 299, "条件选股"): screens the stocks of a range with a combination of condition
// formulas, each with its parameter values and period, joined by AND or OR, on the latest bar or within a
// date window. Hits go to the condition-stock list (TJG) or a user block. The combination is saved to and
// loaded from ".Con" files in the user folder (CSelectSchemeFileDlg, dialog 301, "选择选股方案文件").
//
// Modeless, one at a time, owned by the main frame: closing posts the frame's close notice (0xA7, wParam
// the dialog's window) through the host. A run screens on all cores (analysis/screen_run.h) while this
// thread pumps its messages: "停止选股" (the close button) or AppState::calcStopAsked stop it, and
// AppState::calcBusy is set meanwhile.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/condition_file.h"
#include "analysis/desc_form_dlg.h"
#include "analysis/screen_run.h"
#include "framework/framework.h"

// A range of stocks as the range dialog edits it: 14 bytes, a 16-bit kind, a 16-bit number and a name.
#pragma pack(push, 1)
struct ScreenRange {
    int16_t kind = 0;
    int16_t number = 0;
    char name[10] = {};
};
#pragma pack(pop)
static_assert(sizeof(ScreenRange) == 14, "range entries are 14 bytes");

// What the dialog needs of the windows above it.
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

class CConditionSelectDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CConditionSelectDlg(IConditionSelectHost& host, CWnd* parent = nullptr);
    ~CConditionSelectDlg() override;

    bool Open(CWnd* parent);
    void SetEngine(CalcInterface* calc) { m_calc = calc; m_panel.SetEngine(calc); }
    // Worker threads of a run (0: one per core).
    void SetThreads(int threads) { m_threads = threads; }

    // The commands, as the buttons run them.
    void AddCondition();
    void DeleteCondition();
    void SaveScheme();
    void LoadScheme();
    bool SaveSchemeAs(const std::string& name);   // the save without its question
    bool LoadSchemeFile(const std::string& fileName);
    void ChangeRange();
    void RunToTJG();
    void RunToBlock();
    void ShowUsage();
    // Runs the screening into block (-1 TJG, 0-99 a user block); false when a check refused it or it was stopped.
    bool Run(int block);

    const ConditionTable& Table() const { return m_table; }
    bool Running() const { return m_running; }
    bool RunFinished() const { return m_finishedRun; }
    const std::vector<int>& LastResult() const { return m_result; }
    CDescFormDlg& Panel() { return m_panel; }
    int ChosenFormula() const { return m_formula; }
    std::vector<ScreenRange> m_ranges;

    // The formula chosen when the dialog was closed, for the next opening.
    static int RememberedFormula;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void OnClose();
    void OnFormulaChanged();
    void OnPeriodChanged();
    void OnHistoryClicked();
    void OnRadio();

    CalcInterface* Engine() const;
    int PeriodPosition() const;
    void ShowPanel();
    void RefillList();
    void UpdateRadios();
    void ShowRangeText();
    void SetRunning(bool running);
    void Status(const char* text);

    IConditionSelectHost& m_host;
    CalcInterface* m_calc = nullptr;
    CDescFormDlg m_panel;
    ConditionTable m_table;
    int m_formula = -1;
    int m_threads = 0;
    bool m_running = false;
    bool m_stopAsked = false;
    bool m_finishedRun = false;
    bool m_radiosWereEnabled = false;
    std::vector<int> m_result;
    HBRUSH m_statusBrush = nullptr;
};

// CSelectSchemeFileDlg (dialog 301): the ".Con", ".Cus" or ".Czh" files of the user folder; deletes them too.
class CSelectSchemeFileDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CSelectSchemeFileDlg(CWnd* parent = nullptr);
    int m_type = 0;            // 0 ".Con", 1 ".Cus", 2 ".Czh"
    std::string m_folder;      // the user folder; empty: the live one
    std::string m_fileName;    // after IDOK: the chosen name with its extension

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DeleteSelectedFile();
    std::vector<std::string> Files() const { return m_files; }

private:
    void Fill(int select);
    std::string Folder() const;
    std::vector<std::string> m_files;
};
