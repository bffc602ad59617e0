// Three small modal dialogs other windows ask their parameters with; each only remembers its last
// answers. Data-exchange objects: the caller sets the public fields, runs DoModal, reads them on IDOK.
//   CExportDlg (464 "数据导出"): format, scope and file name of an export; the exporting view writes the file.
//   CTextToolDlg (469 "文字工具"): text, colour and size of a chart's text annotation.
//   CCustomCondDlg (429 "定制条件"): one condition of the custom screening, a figure compared with a value.
#pragma once

#include <string>

#include "framework/framework.h"
#include "options/logic/outside_tools_rules.h"
#include "ui/buttons.h"
#include "ui/lists.h"

class CExportDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CExportDlg(CWnd* parent = nullptr);

    // In: the base name of the default file name and whether "all the report's data" is offered.
    std::string baseName = "T1";
    bool offerAllData = false;
    // Out on IDOK: the trimmed file name, the format (ExportFormat) and the scope (0 screen, 1 all data).
    std::string fileName;
    int format = kExportAsText;
    int scope = 0;

    // Outlive every dialog: the folder of the last export ("" at start) and the last format.
    static std::string s_lastFolder;
    static int s_lastFormat;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The format the tab strip shows (for tests and the tab notification alike).
    void SelectFormat(int newFormat);

protected:
    void Refresh();
    void OnTabChange(NMHDR* header, LRESULT* result);
    void OnBrowse();

    CColorLabel m_description;
    CTabCtrl m_tabs;
    CEdit m_name;
};

class CTextToolDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    explicit CTextToolDlg(CWnd* parent = nullptr);

    // Out on IDOK: the trimmed text and the colour; the size is s_lastSize.
    std::string text;
    COLORREF color;

    // The shell loads them from user.ini [Other] TxtColor and TxtFontSize (the size kept within 1..50).
    static COLORREF s_lastColor;
    static int s_lastSize;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnColor();

    CColorButton m_colorButton;
    CSpinButtonCtrl m_spin;
    CEdit m_text;
};

class CCustomCondDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    // The figure's row and the entry to fill (holding the old values when modifying), both the caller's.
    CCustomCondDlg(const CustomFigure& figure, CustomCondEntry* entry, CWnd* parent = nullptr);

    bool addMode = true;  // false: modify the entry

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    const CustomFigure& m_figure;
    CustomCondEntry* m_entry;
    CColorLabel m_name;
    CComboBox m_comparison;
};
