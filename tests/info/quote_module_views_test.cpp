// The advanced-quote view against the stand-in Duder.dll (its calls logged): a function request reaches
// DUDER_ShowFunc with mode 0, a stock with mode 1, and WM_DRAWITEM is seen by the module and consumed; the
// fundamental-analysis view's topic strip and the sub-topics each topic gives.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/key_wizard.h"
#include "framework/frame.h"
#include "framework/view.h"
#include "info/quote_module_views.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/harness/test_files.h"

using namespace info;

namespace {

using ShowFuncFn = int (*)(HWND, const char*, int, int, int);
using ProcessMsgFn = int (*)(HWND, UINT, WPARAM, LPARAM);

// The view's host over the stand-in library, loaded from the test program's folder.
class CStandinModuleHost final : public IQuoteModuleHost {
public:
    // If the library or an entry point is missing, its pointer stays null and the calls below
    // return 0. Bound() lets a test find that out before it relies on the log.
    CStandinModuleHost()
    {
        m_module = ::LoadLibraryA((ProgramFolder() + "standins\\Duder.dll").c_str());
        if (m_module) {
            m_show =
                reinterpret_cast<ShowFuncFn>(reinterpret_cast<void*>(::GetProcAddress(m_module, "DUDER_ShowFunc")));
            m_process =
                reinterpret_cast<ProcessMsgFn>(reinterpret_cast<void*>(::GetProcAddress(m_module, "DUDER_ProcessMsg")));
        }
    }
    ~CStandinModuleHost() override
    {
        // The module's code goes with this call, so a view that calls it must be gone first. The
        // tests declare the host before the view, which destroys them in that order.
        if (m_module) ::FreeLibrary(m_module);
    }
    bool Bound() const { return m_show && m_process; }
    void ViewOpened(CView&, const char* title) override { opened.push_back(title); }
    void ViewClosing(CView&) override {}
    void ViewActivated(CView&, BOOL, bool) override {}
    IKeyWizardShell& WizardShell() override { return frameShell; }
    // Stands for the wizard: the typed character, then the chosen row (kind and text) when one is set.
    void RunKeyWizard(CWnd&, char first, IKeyWizardShell& shell) override
    {
        wizard += first;
        // The result goes to the shell the view passed in, not straight to frameShell, so where
        // the stock ends up shows which shell the view gave.
        if (!choice.empty()) OnKeyWizardResult(sources, shell, KWK_STOCK, choice.c_str());
    }
    int ShowFunc(HWND view, const char* code, int market, int function, int mode) override
    {
        return m_show ? m_show(view, code, market, function, mode) : 0;
    }
    int ProcessMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return m_process ? m_process(window, message, wParam, lParam) : 0;
    }

    std::vector<std::string> opened;
    std::string wizard;
    std::string choice;
    KeyWizardSources sources;
    // Notes the stocks it is asked to show and turns the rest down: the bool methods answer false.
    // An empty charts list proves that a stock did not take the frame's way.
    struct FrameShell final : IKeyWizardShell {
        void CloseFloatingWindow() override {}
        bool OfferStockToActiveView(int, const char*, int) override { return false; }
        void ShowStock(int stockIndex) override { charts.push_back(stockIndex); }
        void ShowViewByType(int, int) override {}
        void ShowCategory(int) override {}
        void SetKLineStyle(int, bool) override {}
        bool RepaintStockUnitView() override { return false; }
        bool SendToStockUnitView(int) override { return false; }
        void OpenComView(int, int) override {}
        std::vector<int> charts;  // stocks the frame opened in a chart
    } frameShell;

private:
    HMODULE m_module = nullptr;
    ShowFuncFn m_show = nullptr;
    ProcessMsgFn m_process = nullptr;
};

// Returns what follows the entry's name in each log line that has it:
// "|DUDER_ShowFunc|1,600000,1,0,1" gives "1,600000,1,0,1". A log that cannot be opened gives an
// empty list.
std::vector<std::string> LogLines(const std::string& path, const char* entry)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The bars on both sides keep a name that is only part of a longer one from matching; they
        // are also the 2 added to the length below.
        const size_t at = line.find(std::string("|") + entry + "|");
        if (at != std::string::npos) lines.push_back(line.substr(at + std::strlen(entry) + 2));
    }
    return lines;
}

template <class View>
struct ViewInFrame {
    // Builds a view inside a frame and runs its initial update before showing it. Nothing is
    // checked here, so a failed creation shows up only in the test's own checks.
    explicit ViewInFrame(IQuoteModuleHost& host, const char* title)
    {
        view = new View(host);
        frame = new CFrameWnd;
        frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600));
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 560), frame, FW_IDW_PANE_FIRST);
        frame->SetActiveView(view);
        view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
        frame->ShowWindow(SW_SHOW);
    }
    ~ViewInFrame()
    {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    }
    View* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

TEST(DudErView, FunctionsStocksAndMessagesReachTheModule)
{
    // The old log is removed and the variable set before the library is loaded, so the log holds
    // this run's calls and no earlier ones.
    const std::string log = ScratchFolder("quote_module_views", "duder") + "standin.log";
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA("ZEXW_STANDIN_LOG", log.c_str());
    {
        // The inner block destroys the view and frees the library before the log is read.
        CStandinModuleHost host;
        ASSERT_TRUE(host.Bound());
        ViewInFrame<CDudErView> shown(host, "高级行情功能");
        EXPECT_EQ(host.opened, std::vector<std::string>{"高级行情功能"});
        shown.view->SendMessage(kUmModuleViewCommand, 4711, 0);
        EXPECT_EQ(shown.view->ShowStock("600000", 1), 1);
        DRAWITEMSTRUCT item = {};
        // The 1 says that the message was consumed; 77 is the value looked for in the log at the
        // end.
        EXPECT_EQ(shown.view->SendMessage(WM_DRAWITEM, 77, reinterpret_cast<LPARAM>(&item)), 1);
        // No message loop runs here, so the key is handed to PreTranslateMessage directly. The
        // host's choice is still empty, so this first key reaches the wizard but sends no stock.
        MSG typed = {shown.view->m_hWnd, WM_CHAR, 'a', 0, 0, {0, 0}};
        EXPECT_TRUE(shown.view->PreTranslateMessage(&typed));
        EXPECT_EQ(host.wizard, "a");
        // A stock chosen in the wizard typed here goes to the module (CDudErView::ShowStock), not to a chart.
        KeyWizardStock stock = {};
        std::strcpy(stock.code, "000002");
        stock.market = 0;
        host.sources.stocks = {stock};
        // The market digit 0 stands in front of the code 000002. The same stock is put into the
        // sources, which the wizard's result handler is given.
        host.choice = "0000002";
        typed.wParam = '0';
        EXPECT_TRUE(shown.view->PreTranslateMessage(&typed));
        EXPECT_EQ(host.wizard, "a0");
        EXPECT_TRUE(host.frameShell.charts.empty());
    }
    ::SetEnvironmentVariableA("ZEXW_STANDIN_LOG", nullptr);
    const std::vector<std::string> shows = LogLines(log, "DUDER_ShowFunc");
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_EQ(shows[0], "1,,0,4711,0");     // a function: mode 0, code unchanged
    EXPECT_EQ(shows[1], "1,600000,1,0,1");  // a stock: mode 1
    EXPECT_EQ(shows[2], "1,000002,0,0,1");  // the wizard's stock
    const std::vector<std::string> seen = LogLines(log, "DUDER_ProcessMsg");
    bool drawItem = false;
    // Other messages may be logged as well, so the whole list is searched for "1,43,77", 43 being
    // WM_DRAWITEM.
    for (const std::string& line : seen) drawItem |= line == "1," + std::to_string(WM_DRAWITEM) + ",77";
    EXPECT_TRUE(drawItem);
}

TEST(JbfxView, TopicsAndTheirSubTopics)
{
    const std::vector<JbfxSubTopic> bonds = CJbfxView::SubTopicsOf(2);
    ASSERT_EQ(bonds.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bonds[k].id, static_cast<UINT>(150 + k));
        EXPECT_EQ(bonds[k].text, "SubLabel2_" + std::to_string(k));
        EXPECT_FALSE(bonds[k].marked);
    }
    const std::vector<JbfxSubTopic> macro = CJbfxView::SubTopicsOf(4);
    ASSERT_EQ(macro.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(macro[k].id, static_cast<UINT>(250 + k));
        // Topic 4 has the ids 250 to 254, and only the fourth, 253, is marked.
        EXPECT_EQ(macro[k].marked, k == 3);
    }

    CStandinModuleHost host;
    ViewInFrame<CJbfxView> shown(host, "基本分析");
    EXPECT_EQ(host.opened, std::vector<std::string>{"基本分析"});
    ASSERT_EQ(shown.view->Topics().GetTabCount(), 8);
    // A new view starts on topic 0, whose single sub-topic has the id 0.
    std::vector<JbfxSubTopic> first = shown.view->SubTopics();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, "SubLabel0_0");
    EXPECT_EQ(first[0].id, 0u);
    // The strip tells the view of a switch with WM_USER+1003.
    TabSwitchInfo info = {static_cast<int32_t>(CJbfxView::kTopicStripId), 0, 9700, 4, 9704};
    shown.view->SendMessage(UM_TABBAR_SWITCH, 0, reinterpret_cast<LPARAM>(&info));
    const std::vector<JbfxSubTopic> now = shown.view->SubTopics();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(now[3].id, 253u);
    EXPECT_TRUE(now[3].marked);
    EXPECT_FALSE(now[2].marked);
    // Only the owner id now tells the two strips apart. Were it ignored, the new index 1 would be
    // taken as a switch to topic 1 and the list of topic 4 would be lost.
    info.ownerId = static_cast<int32_t>(CJbfxView::kSubTopicStripId);
    info.newIndex = 1;
    shown.view->SendMessage(UM_TABBAR_SWITCH, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(shown.view->SubTopics().size(), 5u);  // a sub-topic switch changes nothing
    // The picture is taken after the first paint, or after five seconds at most, with 300 ms more
    // for late drawing; nothing compares it here.
    PumpUntil([&] { return Painted(shown.view->m_hWnd); }, 5000);
    PumpFor(300);
    CaptureWindow(shown.frame->m_hWnd, "jbfx_view");
}
