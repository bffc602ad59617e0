// CHisView: the report view ("报表分析"). It holds the report grids side by side and shows one page at a
// time: 0 hot blocks, 1 history quotes, 2 strength, 3 period analysis. It routes paint, size, keys, mouse and scroll messages to the shown grid, keeps the category
// or block that the stock pages list, and runs the report commands.
//
// Messages it takes besides the framework's:
//   WM_USER+1204 (kHisChooseList): wParam high word 0 category, 1 user block, 2 region, other industry; low
//     word the number. Sets the listed category or block and, on the stock pages, loads it.
//   WM_USER+1205 (kHisViewCommand): wParam 400-406 runs command 33081 + (wParam - 400).
// It sends the main frame WM_USER+4113 with the shown page + 5 when it is activated or a page changes.
#pragma once

#include <memory>

#include "framework/view.h"
#include "tables/his_quote_report.h"
#include "tables/hot_block_report.h"
#include "tables/period_report.h"
#include "tables/strength_report.h"

constexpr UINT kHisChooseList = WM_USER + 1204;
constexpr UINT kHisViewCommand = WM_USER + 1205;
constexpr UINT kHisToolbarSet = WM_USER + 4113;
// The report commands: pages (33081-33087), the hot-block categories (33167-33172), the categories of the
// stock pages (32845-32862) and the category step (33066).
enum HisCommand {
    HC_HOT_BLOCKS = 33081, HC_HISTORY = 33082, HC_STRENGTH = 33083, HC_PERIOD_FIRST = 33084, HC_PERIOD_LAST = 33087,
    HC_CHOOSE_DAY = 33069, HC_NEXT_DAY = 33070, HC_PREVIOUS_DAY = 33071, HC_CHANGE_INDICATOR = 33078,
    HC_ADD_INDICATOR = 33080, HC_DELETE_INDICATOR = 33650,
    HC_NEXT_CATEGORY = 33066, HC_PERIOD_RANGE = 33072, HC_HOT_RANGE = 33073, HC_TODAY_HOT = 33074,
    HC_STRENGTH_PARAMS = 33075, HC_SET_BENCHMARK = 33076, HC_FIRST_CATEGORY = 32845,
    HC_LAST_CATEGORY = 32862, HC_AUTO_PAGE = 115,
};

// What a report view starts with and remembers after it closes (the settings keep the remembered list in
// "FirstHisGPType" / "FirstHisBlockFlag", the hot-block category in "CurBlockFlag").
struct HisViewMemory {
    int startPage = 0;
    int startKind = 0;
    int reportType = 6;
    int reportSubIndex = 0;
    int hotCategory = 0;
};
extern HisViewMemory TheHisViewMemory;

class CHisView : public CView {
    FW_DECLARE_DYNCREATE(CHisView)
public:
    CHisView();
    ~CHisView() override;

    void ShowPage(int page, int kind);
    int CurrentPage() const { return currentPage; }
    int ReportType() const { return reportType; }
    int ReportSubIndex() const { return reportSubIndex; }
    int GetCurrentStock() const;
    // The grid of a page (0 hot blocks, 1 history quotes, 2 strength, 3 period), null outside 0-3.
    CReportGridUnit* Page(int page) const;
    CHotBlockReportUnit& HotBlocks() { return *hot; }
    CHisQuoteReportUnit& History() { return *history; }
    CStrongReportUnit& Strength() { return *strength; }
    CPeriodReportUnit& Period() { return *period; }
    // Reports compute without their progress windows (tests).
    void SetQuiet(bool on);

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ChooseList(int subIndex, int type);
    void StepCategory(bool forward);
    bool HandleChar(UINT ch);
    void TellToolbar();

    std::unique_ptr<CHotBlockReportUnit> hot;
    std::unique_ptr<CHisQuoteReportUnit> history;
    std::unique_ptr<CStrongReportUnit> strength;
    std::unique_ptr<CPeriodReportUnit> period;
    int previousPage = -1;
    int currentPage = 0;
    int pageFilled[4] = {};
    int listedType[4] = {-2, -2, -2, -2};   // the list each stock page shows
    int listedSub[4] = {-2, -2, -2, -2};
    int reportType = 6;
    int reportSubIndex = -1;
    int autoPage = 0;
    int destroyed = 0;
};
