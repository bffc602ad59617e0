// CKeyWizardDlg: the keyboard wizard's popup. It opens under the caller's bottom-right corner with the
// first character typed, lists every match of the text as the user types (MatchKeyWizard) and returns
// the chosen row's kind and text; the caller then hands them to OnKeyWizardResult.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/key_wizard.h"
#include "framework/framework.h"
#include "ui/lists.h"

class CKeyWizardDlg : public CDialog {
    FW_DECLARE_MESSAGE_MAP()
public:
    CKeyWizardDlg(const KeyWizardSources& sources, CWnd* parent = nullptr);

    // Inputs, set before DoModal.
    CPoint m_anchor;                // screen point: the popup's bottom-right corner lies just above-left
    std::string m_initialText;      // the first character typed
    bool m_includeCommands = true;  // also commands, indicators, blocks and categories

    // Outputs after IDOK: the chosen row's kind (KWK_NONE when nothing was chosen) and text.
    int m_resultKind = KWK_NONE;
    std::string m_resultText;

    // The rows listed for the current text, in list order.
    const std::vector<KeyWizardRow>& Rows() const { return m_rows; }
    static constexpr int kMaxTextLength = 6;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void RunSearch();
    LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnLeftButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnActivateMessage(WPARAM wParam, LPARAM lParam);
    void OnTextChanged();
    void OnListDoubleClick();

    const KeyWizardSources& m_sources;
    std::vector<KeyWizardRow> m_rows;
    std::vector<int32_t> m_ids;
    CEdit m_edit;
    CColorListBox m_list;
    CFont m_font;
    CRgn m_region;
    bool m_ready = false;
};

// A typed digit, letter, "." or "?" opens the wizard with that character at the window's bottom-right
// corner and acts on the choice made (OnKeyWizardResult). False for any other character: nothing opens.
bool RunKeyWizardOnChar(CWnd* window, UINT ch, const KeyWizardSources& sources, IKeyWizardShell& shell);
