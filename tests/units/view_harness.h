// A synthetic market loaded through a market session, and a test frame of the class library holding one
// host view of a fixed client size, for the view tests and the demo.
#pragma once

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/logic/app_state.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "framework/frame.h"
#include "framework/view.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"
#include "settings/user_settings.h"
#include "units/com_view2.h"
#include "units/kline/kline_tools.h"
#include "units/panels/alert_list_source.h"
#include "units/unit_view.h"
#include "tests/harness/pump_until.h"

class LoadedMarket {
public:
    LoadedMarket() : m_home(fixture::MakeTempFolder("units")), m_session(TheTestShell)
    {
        // The old folder has to be saved before the copy below overwrites it, because the
        // destructor restores from this buffer.
        std::memcpy(m_savedUser, LiveState().userFolder, sizeof LiveState().userFolder);
        fixture::WriteMarketFixture(m_home, fixture::Options());
        const std::string user = fixture::UserFolderOf(m_home);
        std::strncpy(LiveState().userFolder, user.c_str(), sizeof(LiveState().userFolder) - 1);
        // A failed load does not throw; it is kept in the flag, so callers must ask Loaded()
        // before they use the session.
        m_loaded = m_session.Load(false) == 1;
    }
    ~LoadedMarket()
    {
        std::memcpy(LiveState().userFolder, m_savedUser, sizeof LiveState().userFolder);
        fixture::RemoveFolder(m_home);
    }
    LoadedMarket(const LoadedMarket&) = delete;
    LoadedMarket& operator=(const LoadedMarket&) = delete;

    bool Loaded() const { return m_loaded; }
    CMarketSession& Session() { return m_session; }
    std::string UserPath() const { return fixture::UserFolderOf(m_home); }
    int Index(const char* code, int market)
    {
        // The session's index is unsigned and marks an unknown code with NO_STOCK. Turning that
        // into -1 lets callers test for index >= 0.
        const uint16_t i = m_session.StockData().GetStockIndex(code, market);
        return i == NO_STOCK ? -1 : i;
    }

private:
    std::string m_home;
    // Sized from the global buffer itself, so saving and restoring copy it whole, whatever its
    // length.
    char m_savedUser[sizeof LiveState().userFolder];
    CMarketSession m_session;
    bool m_loaded = false;
};

// The main frame's side of the layout list, recorded.
class TestLayoutShell : public units::ILayoutShell {
public:
    void PadListChanged() override { ++listChanges; }
    std::string StartLayoutName() override { return startLayout; }
    void StartLayoutRenamed(const std::string& name) override { startLayout = name; }
    // While keptFrame is null, no real frame counts as kept.
    bool KeepsFrame(HWND frame) override { return frame == keptFrame; }

    int listChanges = 0;
    std::string startLayout;
    HWND keptFrame = nullptr;
};

// The alert engine's side as a test fills it: radar hits, server alerts, the formula table of the server
// alerts (id -> signal) and the formula engine's condition descriptions.
class TestAlertLists : public units::IAlertListSource {
public:
    std::vector<AlertHitRecord> RadarHits() const override { return hits; }
    std::vector<ServerAlertRecord> ServerAlerts() const override { return serverAlerts; }
    units::ServerAlertSignal ServerSignal(int32_t formulaId) const override
    {
        // The first entry with the id wins, so a second entry with the same id is not reached. An
        // unknown id falls through to a default signal.
        for (const auto& f : formulas)
            if (f.first == formulaId) return f.second;
        return units::ServerAlertSignal();
    }
    std::string ConditionText(int number) const override
    {
        // The range is checked on the signed number before the cast, since -1 would otherwise
        // become a huge index. With two conditions set, 0 and 1 are found and 2 is not.
        return number >= 0 && number < static_cast<int>(conditions.size()) ? conditions[static_cast<size_t>(number)]
                                                                           : "";
    }

    std::vector<AlertHitRecord> hits;
    std::vector<ServerAlertRecord> serverAlerts;
    std::vector<std::pair<int32_t, units::ServerAlertSignal>> formulas;
    std::vector<std::string> conditions;
};

// What the K-line charts of a test open: what a test sets, nothing otherwise; the formula dialogs are the
// program's unless a test sets its own.
class TestKLineTools : public units::IKLineTools {
public:
    std::unique_ptr<units::IDataWindow> OpenDataWindow(HWND parent, POINT place, bool minimised) override
    {
        // Calling an empty std::function throws, so each hook is tested first and an unset one
        // makes the call do nothing.
        return dataWindow ? dataWindow(parent, place, minimised) : nullptr;
    }
    void OpenIntervalStats(HWND parent, const STOCKRECORD* stock, const BARRECORD* bars, int count, int first, int last,
                           int period) override
    {
        if (intervalStats) intervalStats(parent, stock, bars, count, first, last, period);
    }
    void OpenDayDetail(HWND parent, int stockIndex, float close) override
    {
        if (dayDetail) dayDetail(parent, stockIndex, close);
    }
    bool AskNoteText(HWND parent, std::string* text, COLORREF* colour, int* size) override
    {
        // With no hook set the answer is false and the three output values stay untouched.
        return noteText && noteText(parent, text, colour, size);
    }
    units::IFxtFormulaDialogs& FormulaDialogs() override
    {
        return formulaDialogs != nullptr ? *formulaDialogs : units::DefaultFormulaDialogs();
    }

    std::function<std::unique_ptr<units::IDataWindow>(HWND, POINT, bool)> dataWindow;
    std::function<void(HWND, const STOCKRECORD*, const BARRECORD*, int, int, int, int)> intervalStats;
    std::function<void(HWND, int, float)> dayDetail;
    std::function<bool(HWND, std::string*, COLORREF*, int*)> noteText;
    // Not owned: a test that sets it must keep the object alive for as long as charts may ask for
    // it.
    units::IFxtFormulaDialogs* formulaDialogs = nullptr;
};

// The program's side of the unit-host views, recorded.
class TestUnitViewShell : public units::IUnitViewShell {
public:
    bool InfoConnected() override { return infoConnected; }
    void ShowStockInView(const STOCKRECORD& stock) override
    {
        // The length is bounded by the array, as a code that fills it has no terminating zero.
        shownStocks.emplace_back(stock.code, strnlen(stock.code, sizeof stock.code));
    }
    void ShowAssistPage(int page) override { assistPages.push_back(page); }
    HWND AssistPageWindow(int) override { return nullptr; }
    bool AssistShown() override { return assistShown; }
    bool ShowShareReform(int stock) override
    {
        reformAsked.push_back(stock);
        return hasReform;
    }
    void ShowBlocksOfStock(int stock) override { blocksOf.push_back(stock); }
    void ShowRelatedStocks(int stock) override { relatedOf.push_back(stock); }
    void RunKeyWizard(CWnd& view, char first) override
    {
        // The key is recorded before the hook runs, so the hook already sees it in wizards.
        wizards.push_back(first);
        if (duringWizard) duringWizard(view);
    }
    void KeyWizardResult(int kind, const char* text) override { wizardResults.emplace_back(kind, text); }
    // Hands out the member itself, so lists a test changes later are seen at the next query.
    const units::IAlertListSource& AlertLists() override { return alerts; }
    const KeyWizardSources* WizardSources() override { return nullptr; }
    units::IKLineTools& ChartTools() override { return tools; }

    TestKLineTools tools;

    bool infoConnected = true;
    TestAlertLists alerts;
    bool hasReform = false;
    std::vector<int> assistPages, reformAsked, blocksOf, relatedOf;
    std::vector<std::string> shownStocks;
    bool assistShown = false;
    std::string wizards;
    std::function<void(CWnd&)> duringWizard;
    std::vector<std::pair<int, std::string>> wizardResults;
};

// A top-level frame whose client area the view fills at exactly width x height.
inline CFrameWnd* MakeTestFrame(CView* view, int width, int height, const char* title)
{
    auto* frame = new CFrameWnd;
    // The call below grows this client rectangle by the borders and caption, and its left and top
    // turn negative. With 8 pixel borders and a 31 pixel caption, 900 x 600 becomes (-8, -31, 908,
    // 608), so the window is created 916 x 639.
    RECT r = {0, 0, width, height};
    ::AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, r.right - r.left, r.bottom - r.top)))
        return nullptr;
    view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), frame, FW_IDW_PANE_FIRST);
    frame->SetActiveView(view);
    frame->ShowWindow(SW_SHOW);
    frame->RecalcLayout();
    // Set after RecalcLayout, so the requested size holds whatever the frame's own layout gave the
    // view.
    view->SetWindowPos(static_cast<HWND>(nullptr), 0, 0, width, height, SWP_NOZORDER);
    // Sent last, so the view's first update already works with its final size; SendMessage returns
    // when the handler is done.
    view->SendMessage(FW_WM_INITIALUPDATE, 0, 0);
    return frame;
}
