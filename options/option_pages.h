// The pages of the system settings sheet (系统设置): 外观 (CColorPage), 设置1 to 设置4 (COtherPage,
// COther2Page, COther3Page, COther4Page) and 外挂 (CExternPage) with its two edit dialogs.
// COtherPage and COther4Page hold their values in public members taken at construction: the frame
// stores them back after the sheet's OK. COther2Page, COther3Page and CExternPage store theirs in their
// own OnOK. The keys a page writes at once go through the host.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "options/logic/extern_settings.h"
#include "options/option_pages_host.h"
#include "options/logic/option_values.h"
#include "options/logic/scheme_editing.h"

class COtherPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COtherPage(OptionPagesContext& context);

    OtherOptions m_values;  // stored back by the frame after OK

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // The three buttons; each asks first. True when the work was done.
    bool RestoreColumnOrder();
    bool ResetIndicatorParams();
    bool RestoreColumnWidths();

protected:
    void OnPeriodLeft(UINT id);
    void OnAutoHide();
    void OnVolumeAdjust();
    void OnOrder() { RestoreColumnOrder(); }
    void OnParams() { ResetIndicatorParams(); }
    void OnWidths() { RestoreColumnWidths(); }
    void EnableBarPositions();
    bool Ask(const char* question);

    OptionPagesContext& m_context;
};

class COther2Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COther2Page(OptionPagesContext& context);

    int m_simpleMode = 1;  // 0 传统风格, 1 超强风格 as radio index (key SimpleMode: 1 for 传统风格)
    int m_netCondition = 1;
    std::vector<std::string> m_often;  // the common-indicator list being edited
    bool m_oftenChanged = false;       // for the frame: the list differs from the one at opening

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // "=>", "<=", 上移, 下移 on the selected rows.
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(bool up);
    void SelectRow(int listId, int row);
    int SelectedRow(int listId) const;

protected:
    void OnAdd() { AddSelected(); }
    void OnRemove() { RemoveSelected(); }
    void OnUp() { MoveSelected(true); }
    void OnDown() { MoveSelected(false); }
    void OnAllDoubleClick(NMHDR*, LRESULT* result);
    void OnOftenDoubleClick(NMHDR*, LRESULT* result);
    void FillOften(int select);

    OptionPagesContext& m_context;
    std::vector<IndicatorRow> m_formulas;
    std::vector<std::string> m_opened;
    int m_openedNet = 1;
};

class COther3Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COther3Page(OptionPagesContext& context);

    int m_bossKey = 0, m_hotInfo = 0;
    int m_virtKey = 0x58, m_comboKey = 4;
    int m_menuMode = 0, m_extendXp = 0, m_classXp = 1;
    CString m_dollarRate, m_hongKongRate;
    int m_autoConnect = 1, m_infoDlg = 1, m_showTab = 0, m_transparentTab = 0, m_min2Tray = 0;
    int m_diffVol = 0, m_actTogether = 1, m_f10Segment = 1;
    int m_bigVolTick = 500;
    double m_perScale = 10, m_perSect = 4;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // A key typed into the boss-key field (the typing rules); true when the page took it.
    bool TypeIntoHotKey(int virtualKey);

protected:
    void OnBossKey();
    void OnMenuMode();
    void EnableControls();
    static LRESULT CALLBACK HotKeyProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    OptionPagesContext& m_context;
};

class COther4Page : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit COther4Page(OptionPagesContext& context);

    Other4Options m_values;  // stored back by the frame after OK

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // "设置股票1" ... "设置股票4" (n 0-3) and "恢复缺省".
    void SetStatusStock(int n);
    void RestoreStatusStocks();

protected:
    void OnSetStock(UINT id) { SetStatusStock(static_cast<int>(id) - 2317); }
    void OnRestore() { RestoreStatusStocks(); }
    void OnBoxes();
    void EnableControls();
    void ShowLabels();

    OptionPagesContext& m_context;
};

class CColorPage : public CPropertyPage {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CColorPage(OptionPagesContext& context);

    // Read by the frame after OK.
    int m_chosen = 0;
    SchemeColors m_colors{};
    bool m_changed = false;
    int m_entry = 0;

    BOOL OnInitDialog() override;

    void ChooseScheme(int n);  // as the chooser does
    void SelectEntry(int entry);
    void SetColor(uint32_t color);  // a palette click or 其它颜色
    void ClickPalette(int cell);
    bool SaveAs();              // "另存为..."
    bool DeleteChosen();        // "删除方案"
    void ChooseFont(int slot);  // 0 报表字 ... 3 信息字 (font key 1-4)
    void RestoreFonts();
    // The palette cell's rectangle in page coordinates.
    RECT PaletteCell(int cell) const;

protected:
    void OnSchemeChange();
    void OnEntryChange();
    void OnOtherColor();
    void OnSaveAs() { SaveAs(); }
    void OnDelete() { DeleteChosen(); }
    void OnFont(UINT id);
    void OnRestoreFonts() { RestoreFonts(); }
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void FillSchemes();
    void ApplyButtonRules();
    void PaintPalette(HDC dc);
    void PaintPreview(HDC dc);

    OptionPagesContext& m_context;
    RECT m_preview{};
    RECT m_palette{};
    int m_clickedCell = -1;
};

class CTradeProgramDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CTradeProgramDlg(CWnd* parent = nullptr);
    CString m_caption, m_name, m_path;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

protected:
    void OnBrowse();
};

class CLinkEditDlg : public CDialog {
public:
    explicit CLinkEditDlg(CWnd* parent = nullptr);
    CString m_caption, m_name, m_address;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
};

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
