// CStatusBar: a control bar made on the system status bar control. Its panes come from indicator ids (each
// pane's text, and from it the pane's width, is the string resource of its id; id 0 is an empty pane that
// stretches over the room the others leave). Panes may be owner-drawn (SBPS_OWNERDRAW): the control then asks
// for them through WM_DRAWITEM, which reaches the bar's DrawItem. At idle time each pane with an id takes its
// text and enabled state from the frame's routing.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "framework/controlbar.h"

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = SBT_NOBORDERS;  // no sunken frame around the pane
constexpr UINT SBPS_POPOUT = SBT_POPOUT;        // a raised frame
constexpr UINT SBPS_OWNERDRAW = SBT_OWNERDRAW;  // drawn by DrawItem
constexpr UINT SBPS_DISABLED = 0x04000000;      // the text is not shown
constexpr UINT SBPS_STRETCH = 0x08000000;       // takes the width the other panes leave (one pane at most)

class CStatusBar : public CControlBar {
    FW_DECLARE_DYNAMIC(CStatusBar)
    FW_DECLARE_MESSAGE_MAP()
public:
    CStatusBar();

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = FW_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = 0, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT id = FW_IDW_STATUS_BAR);

    // One pane per id; FALSE when an id other than 0 has no string resource (the pane is made empty).
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const override { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    // The pane's rectangle in the bar's client coordinates (empty for an index out of range).
    void GetItemRect(int index, LPRECT rect) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    // `width`: the width of the pane's text; the pane is 6 pixels wider.
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    CString GetPaneText(int index) const;
    BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
    // The bar is never lower than this (the text's height plus borders otherwise).
    void SetMinHeight(int height);
    int GetMinHeight() const { return m_nMinHeight; }

    // Draws an owner-drawn pane; `drawItem->itemID` is the pane's index, rcItem its rectangle.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnSize(UINT type, int cx, int cy);
    LRESULT OnSetTextMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLengthMsg(WPARAM wParam, LPARAM lParam);

protected:
    struct Pane {
        UINT id = 0;
        UINT style = SBPS_NORMAL;
        int width = 0;
        CString text;
    };
    // Hands the pane widths (right edges) and every pane's text and kind to the control.
    void UpdateParts();
    void UpdatePane(int index);
    int TextWidth(const char* text) const;
    std::vector<Pane> m_panes;
    int m_nMinHeight = 0;
};

// The command state of one status-bar pane while it is updated.
class FwStatusCmdUI : public FwBarCmdUI {
public:
    void Enable(BOOL on) override;
    void SetCheck(int check) override;
    void SetText(const char* text) override;
};
