// Two document views whose content comes from elsewhere: CDudErView ("DudEr", 高级行情功能), the host window
// of the advanced-quotes module, which gets the view's functions, stocks and window messages; and CJbfxView
// ("Jbfx", 基本分析), the frame of a fundamental-analysis screen: eight topic tabs over a column of sub-topics,
// with no content source behind them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/key_wizard.h"
#include "framework/framework.h"
#include "ui/tab_bar.h"

namespace info {

// From the main frame (view kind 6): wParam the function code.
constexpr UINT kUmModuleViewCommand = WM_USER + 1205;

// What the views need of the application.
class IQuoteModuleHost {
public:
    virtual ~IQuoteModuleHost() = default;
    virtual void ViewOpened(CView& view, const char* title) = 0;
    virtual void ViewClosing(CView& view) = 0;
    virtual void ViewActivated(CView& view, BOOL activate, bool destroying) = 0;
    // The main frame's acting on the keyboard wizard's choices.
    virtual IKeyWizardShell& WizardShell() = 0;
    // Opens the keyboard wizard under the view with the typed character; the choice goes to shell.
    virtual void RunKeyWizard(CWnd& view, char first, IKeyWizardShell& shell) = 0;
    // The advanced-quotes module's entries (0 when it is not bound).
    virtual int ShowFunc(HWND view, const char* code, int market, int function, int mode) = 0;
    virtual int ProcessMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class CDudErView : public CView {
    FW_DECLARE_DYNAMIC(CDudErView)
public:
    explicit CDudErView(IQuoteModuleHost& host);
    ~CDudErView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The keyboard wizard's stock while the view is active: the module shows it.
    int ShowStock(const char* code, int market);

private:
    void RunWizard(char first);

    IQuoteModuleHost& m_host;
    bool m_wizardOpen = false;
    bool m_destroying = false;
};

// The keyboard wizard's choices made from the advanced-quote view: a chosen stock goes to the view
// (CDudErView::ShowStock, the module shows it), everything else as the frame's shell does it.
class CDudErWizardShell final : public IKeyWizardShell {
public:
    CDudErWizardShell(CDudErView& view, IKeyWizardShell& frame) : m_view(view), m_frame(frame) {}

    void CloseFloatingWindow() override { m_frame.CloseFloatingWindow(); }
    bool OfferStockToActiveView(int market, const char* code, int stockIndex) override;
    void ShowStock(int stockIndex) override { m_frame.ShowStock(stockIndex); }
    void ShowViewByType(int viewKind, int value) override { m_frame.ShowViewByType(viewKind, value); }
    void ShowCategory(int number) override { m_frame.ShowCategory(number); }
    void SetKLineStyle(int style, bool solidRising) override { m_frame.SetKLineStyle(style, solidRising); }
    bool RepaintStockUnitView() override { return m_frame.RepaintStockUnitView(); }
    bool SendToStockUnitView(int id) override { return m_frame.SendToStockUnitView(id); }
    void OpenComView(int kind, int command) override { m_frame.OpenComView(kind, command); }

private:
    CDudErView& m_view;
    IKeyWizardShell& m_frame;
};

// The strips of the fundamental-analysis view: a topic row with a line along its bottom from x = 80, a
// sub-topic column with a line along its right edge.
class CJbfxStrip : public CTabBar {
public:
    explicit CJbfxStrip(bool column) : m_column(column) {}

protected:
    void OnDrawBackground(CDC* dc) override;

private:
    bool m_column;
};

struct JbfxSubTopic {
    UINT id = 0;
    std::string text;
    bool marked = false;
};

class CJbfxView : public CView {
    FW_DECLARE_DYNAMIC(CJbfxView)
public:
    static constexpr UINT kTopicStripId = 255;
    static constexpr UINT kSubTopicStripId = 254;

    explicit CJbfxView(IQuoteModuleHost& host);
    ~CJbfxView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The sub-topic strip's entries for topic s: s + 1 entries "SubLabel%d_%d" with ids 50 (s + 1) + k, those
    // whose id leaves 3 when divided by 5 marked.
    static std::vector<JbfxSubTopic> SubTopicsOf(int topic);
    void ChooseTopic(int topic);
    std::vector<JbfxSubTopic> SubTopics() const;
    CJbfxStrip& Topics() { return m_topics; }

private:
    void FillSubTopics(const std::vector<JbfxSubTopic>& entries);
    void RunWizard(char first);

    IQuoteModuleHost& m_host;
    bool m_wizardOpen = false;
    bool m_destroying = false;
    bool m_created = false;
    CJbfxStrip m_topics{false};
    CJbfxStrip m_subTopics{true};
};

}  // namespace info
