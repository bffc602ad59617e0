// What the option pages need of the application: the quote table's columns, the formula engine, the
// stock picker, the files they write at once. The application fills it (the frame's settings command);
// tests implement it with a small host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "settings/color_schemes.h"
#include "base/ini_document.h"
#include "settings/user_settings.h"
#include "core/logic/app_state.h"
#include "options/logic/extern_settings.h"

struct IndicatorRow {
    std::string name;
    std::string description;
    int specialLine = 0;  // 1-8: position in the special-line table; 0 for an indicator formula
};

struct PickedStock {
    std::string name;
    std::string code;
    int market = 0;
    float previousClose = 0.0f;
};

class IOptionPagesHost {
public:
    virtual ~IOptionPagesHost() = default;

    // 设置1's three buttons: whether there is anything to restore, and the restoring.
    virtual bool ColumnOrderIsDefault() = 0;
    virtual void RestoreColumnOrder() = 0;  // hands it to the open "Grid" view (message 2132)
    virtual bool ColumnWidthsAreDefault() = 0;
    virtual void RestoreColumnWidths() = 0;  // posts 2139 to the active view
    virtual bool IndicatorParamsAreDefault() = 0;
    virtual void ResetIndicatorParams() = 0;
    // 设置2: every indicator formula (kind 0), then the special-line formulas.
    virtual std::vector<IndicatorRow> IndicatorFormulas() = 0;
    // 设置4: the stock picker in single-choice mode; false when nothing was chosen.
    virtual bool PickStock(HWND owner, PickedStock& out) = 0;
    // The one-line input dialog; false after Cancel.
    virtual bool AskText(HWND owner, const char* title, const char* prompt, std::string& text) = 0;

    // user.ini as the shell holds it (written back at exit) and connect.cfg as read from the home folder.
    virtual CIniDocument& UserIni() = 0;
    virtual void SaveUserIni() = 0;  // the keys a page writes at once
    virtual CIniDocument ReadConnectCfg() = 0;
    virtual void WriteConnectCfg(const CIniDocument& connect) = 0;
    // connect.cfg [Other] NelkStyle and EnableClassXP.
    virtual bool NelkStyle() = 0;
    virtual bool EnableClassXP() = 0;
    // The client's stock link table, rewritten by the 外挂 page's OK.
    virtual std::vector<NamedPath> StockLinks() = 0;
    virtual void SetStockLinks(const std::vector<NamedPath>& links) = 0;
};

// What every page works on: the shell's settings, the run's state, the schemes and the host.
struct OptionPagesContext {
    UserIniSettings& user;
    AppState& state;
    SchemeTable& schemes;
    IOptionPagesHost& host;
};
