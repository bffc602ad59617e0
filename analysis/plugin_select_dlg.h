// CPluginSelectDlg (dialog 458, "插件选股"): outside selection plug-ins ("plugin\*.dll" in the home folder)
// screen the stocks of a range, one stock at a time on this thread (foreign code: no promise that it can be
// called from several threads). A plug-in describes itself through GetCopyRightInfo (PluginInfo), takes
// the client's data provider through RegisterDataInterface and answers InputInfoThenCalc1 (all local data)
// or InputInfoThenCalc2 (a date window). Plug-ins load only by full path, their own dependencies from
// their folder, and only while they are described or run.
//
// Modeless, one at a time, owned by the main frame like the condition screening (IConditionSelectHost,
// analysis/screening_dlg.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "analysis/logic/plugin_select_rules.h"
#include "analysis/screening_dlg.h"
#include "framework/framework.h"

struct PluginEntry {
    std::string file;  // the file name
    std::string path;  // the full path, at most 259 characters
    PluginDescription info;
};

class CPluginSelectDlg : public CScreeningDlg {
    FW_DECLARE_MESSAGE_MAP()
public:
    CPluginSelectDlg(IConditionSelectHost& host, CMarketSession& session, CWnd* parent = nullptr);
    ~CPluginSelectDlg() override;

    // The folder the plug-ins are looked for in ("plugin\" of the home folder by default).
    std::string m_pluginFolder;
    // How long one turn of the run calls the plug-in (on this thread) before the dialog's messages have
    // their turn; one stock a turn at least.
    unsigned sliceMs = 20;

    void RefreshList();
    void SelectPlugin(int index);
    void ShowNotes();
    bool Run(int block) override;

    const std::vector<PluginEntry>& Plugins() const { return m_plugins; }
    int Selected() const { return m_selected; }
    // The values the last run passed to the plug-in.
    const int32_t* LastValues() const { return m_lastValues; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void EnableForRun(bool running) override;
    void OnListChanged(NMHDR* header, LRESULT* result);
    void OnEditLeft(UINT id);
    void OnSpin(UINT id, NMHDR* header, LRESULT* result);
    void OnPeriodChanged();
    void OnWindowMode();
    // 插件注释: the plug-in's notes under the caption; the shell shows them in its usage-note dialog, a plain
    // message box by default.
    virtual void ShowUsageNote(const std::string& caption, const std::string& text);

    int PeriodPosition() const;
    void ShowParams();

    std::vector<PluginEntry> m_plugins;
    int m_selected = -1;
    int32_t m_lastValues[kPluginMaxParams] = {};
    CComboBox m_periodBox;
    CDateTimeCtrl m_dateFrom;
    CDateTimeCtrl m_dateTo;
    CSpinButtonCtrl m_spins[kPluginMaxParams];
};
