// CCjzxView, the view named "Cjzx" (财经资讯): the canvas on which the information library draws its
// pages. The view tells the library which page to show (WM_USER+5378), passes its size and destruction
// on, sends the bulletin entries of the information tree to the news view and offers the keyboard wizard.
#pragma once

#include <windows.h>

#include "framework/framework.h"
#include "libs/Infodesk/info_records.h"

namespace info {

// WM_USER+5378, sent by the main frame and the information tree: wParam the page code. 960-969 open the
// news view on source wParam - 960, codes below 100,000,000 are library pages, 100,000,000 + slot shows
// the article of that slot of the financial-news title table; larger codes do nothing. Result 0.
constexpr UINT kUmCjzxPage = WM_USER + 5378;

// The financial-news titles the information tree takes from the library; a page code names a slot.
constexpr int kCjzxTitleSlots = 350;
ext_info_title* CjzxTitleTable();

// What the view needs of the application.
class ICjzxViewHost {
public:
    virtual ~ICjzxViewHost() = default;
    // Joins the open-view list under the title (and refreshes what every new view refreshes).
    virtual void ViewOpened(CView& view, const char* title) = 0;
    virtual void ViewClosing(CView& view) = 0;
    // The open-view list's activation protocol; while not being destroyed, toolbar set 13 and active kind 5.
    virtual void ViewActivated(CView& view, BOOL activate, bool destroying) = 0;
    // The news view (dispatch kind 4) with the function code.
    virtual void ShowNewsView(int functionCode) = 0;
    virtual void RunKeyWizard(CWnd& view, char first) = 0;
    // The stock the main frame set for the information views (-1 none).
    virtual int InfoStockIndex() = 0;
};

class CCjzxView : public CView {
    FW_DECLARE_DYNAMIC(CCjzxView)
public:
    explicit CCjzxView(ICjzxViewHost& host);
    ~CCjzxView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    int GetCurStock() { return m_host.InfoStockIndex(); }

protected:
    LRESULT OnPageMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnViewCommand(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    BOOL OnEraseBkgnd(CDC* dc);
    FW_DECLARE_MESSAGE_MAP()

private:
    ICjzxViewHost& m_host;
    bool m_wizardOpen = false;
    bool m_destroying = false;
};

}  // namespace info
