// CDataWindowDlg (452): the small tool window the K-line chart keeps beside itself, filled with the values
// of the bar under the cursor, each price coloured against the previous close. The chart opens it through
// its chart tools (units/kline/kline_tools.h, chart_openers.h) and tells it when the bar texts change;
// the window is dragged by its body and passes the keys of the keyboard wizard to the main window.
//   WM_USER+4110 (to the window): wParam 0 shows the chart's shared bar texts, 1 clears the window.
//   WM_USER+4112 (posted to the owner chart view, wParam 1): Cancel or Escape; the view's chart units then
//   close their data window (the view's own "leave" message, which closes it).
#pragma once

#include <windows.h>

#include <array>

#include "analysis/logic/chart_tool_rules.h"
#include "framework/dialog.h"
#include "framework/gdi.h"
#include "ui/lists.h"
#include "units/kline/fxt_unit.h"

namespace chart_tools {

constexpr UINT kDataWindowShowMessage = WM_USER + 4110;
constexpr UINT kDataWindowCloseMessage = WM_USER + 4112;

// The colours the window draws in: the chart background and text, the scheme's rise, level and fall
// colours and the volume's fixed colour.
struct DataWindowColours {
    COLORREF back = RGB(0, 0, 0);
    COLORREF text = RGB(192, 192, 192);
    COLORREF rise = RGB(255, 84, 84);
    COLORREF level = RGB(192, 192, 192);
    COLORREF fall = RGB(84, 255, 84);
    COLORREF volume = RGB(255, 255, 0);
};
// The colours of the current scheme.
DataWindowColours SchemeDataWindowColours();

class CDataWindowDlg : public CDialog, public units::IDataWindow {
    FW_DECLARE_MESSAGE_MAP()
public:
    // owner: the chart's host view; the window belongs to the view's top-level window.
    CDataWindowDlg(HWND owner, const DataWindowColours& colours);
    ~CDataWindowDlg() override;

    // Makes the modeless window at the screen place (minimised when asked); false when it could not be made.
    bool Open(POINT place, bool minimised);

    // units::IDataWindow
    void BarTextsChanged() override;
    POINT Place() const override;
    bool Minimised() const override;

    // Shows these texts, or empties the caption and every value.
    void ShowTexts(const DataWindowTexts& texts);
    void Clear();
    // The chart's shared texts as the window reads them.
    static DataWindowTexts SharedTexts();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override {}
    BOOL PreTranslateMessage(MSG* msg) override;

    // What the tests read: the text colour of a value field, and the keys passed to the main window.
    COLORREF FieldColour(int id) const;
    int KeysPassed() const { return m_keysPassed; }

protected:
    LRESULT OnShowMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    void OnSysCommand(UINT id, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* dc);
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT type);

private:
    CColorLabel& Label(int id);

    HWND m_owner;
    DataWindowColours m_colours;
    HBRUSH m_backBrush = nullptr;
    // The coloured fields: open, high, low, close, volume and change.
    std::array<CColorLabel, 6> m_labels;
    int m_keysPassed = 0;
};

}  // namespace chart_tools
