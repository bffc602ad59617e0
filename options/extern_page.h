// 外挂 (CExternPage), a page of the system settings sheet: the outside trading, investment and information
// programs and the stock web links, edited in CTradeProgramDlg and CLinkEditDlg. It stores its values in
// its own OnOK.
#pragma once

#include <windows.h>

#include <vector>

#include "framework/framework.h"
#include "options/option_pages_host.h"
#include "options/logic/extern_settings.h"

class CExternPage : public CPropertyPage {
    // The browse buttons (res/option_pages_res.h), kept here so the header needs no resource ids.
    static constexpr int IDC_EXT_TRADE_BROWSE_ID = 1605, IDC_EXT_INVEST_BROWSE_ID = 1604, IDC_EXT_INFO_BROWSE_ID = 1616;
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CExternPage(OptionPagesContext& context);

    ExternSettings m_settings;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The list buttons; edit asks the user through the two dialogs (RunEdit, replaced by tests).
    void AddTradeProgram();
    void EditTradeProgram();
    void DeleteTradeProgram();
    void AddLink();
    void EditLink();
    void DeleteLink();
    // Runs an edit dialog: kind 0 a trading program, 1 a link; false after Cancel.
    virtual bool RunEdit(int kind, const char* caption, NamedPath& entry);

protected:
    void OnUseInvest();
    void OnUseInfo();
    void OnTradeBrowse() { Browse(IDC_EXT_TRADE_BROWSE_ID); }
    void OnInvestBrowse() { Browse(IDC_EXT_INVEST_BROWSE_ID); }
    void OnInfoBrowse() { Browse(IDC_EXT_INFO_BROWSE_ID); }
    void Browse(int buttonId);
    void OnTradeAdd() { AddTradeProgram(); }
    void OnTradeEdit() { EditTradeProgram(); }
    void OnTradeDelete() { DeleteTradeProgram(); }
    void OnLinkAdd() { AddLink(); }
    void OnLinkEdit() { EditLink(); }
    void OnLinkDelete() { DeleteLink(); }
    void FillCombo(int id, const std::vector<NamedPath>& list, int select);
    void EnablePaths();
    static void DeleteEntry(std::vector<NamedPath>& list, int& selected);

    OptionPagesContext& m_context;
    int m_trade = -1, m_link = -1;
};
