// CBigMenuView, the view named "BigMenu" (大字菜单): a full-window menu in large type for the keyboard. Two
// drawn panels share the view's window: the menu panel (17 pages of items that open pages or run functions)
// and the block picker (a paged grid of block names). The view forwards its messages to the current panel,
// keeps the back stack of pages for Esc and turns chosen items into view requests and frame commands.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "info/logic/big_menu.h"
#include "ui/draw_tools.h"

class CSkinScrollBar;

namespace info {

// Messages between the view and its panels (wParam, lParam as below).
constexpr UINT kUmPanelLayout = WM_USER + 5010;  // view to panel: lay out from the client area, redraw
constexpr UINT kUmPanelLeave = WM_USER + 5011;   // view to panel: the panel is being left
constexpr UINT kUmMenuChosen = WM_USER + 5012;   // panel to view: item chosen (type, code)
constexpr UINT kUmPanelRedraw = WM_USER + 5013;  // view to panel: redraw from scratch
constexpr UINT kUmBlockChosen = WM_USER + 5014;  // picker to view: block chosen (mode, block code)
constexpr UINT kUmMenuHome = WM_USER + 5015;     // to the view: the root page, empty back stack

// A block of the picker: 100 + k user block, 200 + k region, 300 + k industry, 400 + k concept, 500 + k
// combination.
struct BigMenuBlock {
    std::string name;
    int code = 0;
};

// What the view needs of the application.
class IBigMenuHost {
public:
    virtual ~IBigMenuHost() = default;
    virtual void ViewOpened(CView& view, const char* title) = 0;
    virtual void ViewClosing(CView& view) = 0;
    virtual void ViewActivated(CView& view, BOOL activate, bool destroying) = 0;
    virtual void RunKeyWizard(CWnd& view, char first) = 0;
    // The root page's title: the program title or [Other] TitleName.
    virtual std::string ProgramTitle() = 0;
    virtual BigMenuInfoSources InfoSources() = 0;
    // The length of the user's common indicator list (at most 22): the technical-analysis page's items.
    virtual int IndicatorCount() = 0;
    // The formula engine's name and description of the user's n-th common indicator; false when it has none.
    virtual bool IndicatorText(int n, std::string* title, std::string* description) = 0;
    virtual std::vector<BigMenuBlock> Blocks() = 0;
    // The title of the latest host notice (empty: none).
    virtual std::string NoticeTitle() = 0;
    virtual const DrawToolsSettings& Look() = 0;
    virtual bool SmoothFonts() = 0;
    // The process-wide back stack of pages.
    virtual CBigMenuBackStack& BackStack() = 0;
    // A period code 0-11 for the next analysis.
    virtual void SetAnalysisPeriod(int period) = 0;
    virtual void ShowViewByType(int type, int function) = 0;
    virtual void SendCommand(UINT id) = 0;
    virtual void PostCommand(UINT id) = 0;
    virtual void CloseMainWindow() = 0;
    // The multi-stock view's category and block (-1 none).
    virtual void SetMultiStock(int category, int block) = 0;
    // A message to the open "Grid" view; false when there is none.
    virtual bool SendToGrid(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class CDrawPanel;
class CBigMenuPanel;
class CBlockPickPanel;

class CBigMenuView : public CView {
    FW_DECLARE_DYNAMIC(CBigMenuView)
public:
    explicit CBigMenuView(IBigMenuHost& host);
    ~CBigMenuView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // After the system settings changed: the current panel draws again.
    void ReloadPanel();

    IBigMenuHost& Host() { return m_host; }
    // The menu's state.
    int Page() const;
    int Selected() const;
    int Columns() const;
    const std::vector<BigMenuItem>& PageItems() const;
    std::vector<RECT> ItemRects() const;
    // 0 the menu, 1 the block picker.
    int PanelKind() const { return m_currentKind; }
    int PickerMode() const;
    PickerPosition PickerAt() const;
    const PickerLayout& PickerLayoutNow() const;
    const std::vector<BigMenuBlock>& PickerBlocks() const;
    // The picker's skinned scroll bar (child 112).
    CSkinScrollBar& PickerScrollBar();
    // Whether the menu panel has its selection mark (icon 132) to draw.
    bool SelectionMarkLoaded() const;
    int Ranking() const { return m_ranking; }

    std::vector<BigMenuPage>& Pages() { return m_pages; }
    const std::vector<int>& InfoCommands() const { return m_infoCommands; }

protected:
    void ShowPage(int page, int selected);
    void OnChosen(int type, int code);
    void RunCode(int code);
    void OnBlockChosen(int mode, int code);

private:
    void FillEngineItems();

    IBigMenuHost& m_host;
    bool m_wizardOpen = false;
    bool m_destroying = false;
    bool m_initialised = false;
    std::unique_ptr<CBigMenuPanel> m_menu;
    std::unique_ptr<CBlockPickPanel> m_picker;
    CDrawPanel* m_current = nullptr;
    CDrawPanel* m_previous = nullptr;
    int m_currentKind = 0;
    int m_previousKind = 0;
    std::vector<BigMenuPage> m_pages;
    std::vector<int> m_infoCommands;
    int m_sourceCount = 0;
    int m_ranking = 0;
};

}  // namespace info
