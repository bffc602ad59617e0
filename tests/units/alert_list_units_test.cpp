// The radar list and the server-alert list in a custom layout over the synthetic market: the pages of the
// arrow keys, the row clicked and the stock opened, the settings icon, the rows of switched-off formulas,
// the open-unit counts, and a hit the radar raises from the stand-in host's quotes as its clock moves.
#include "tests/tables/grid_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alerts/radar.h"
#include "core/stock_class.h"
#include "settings/column_files.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/units/view_harness.h"
#include "units/com_view2.h"
#include "units/logic/layout_tree.h"
#include "units/panels/alert_list_units.h"
#include "units/unit_messages.h"

using units::panels::CAlertListUnit;
using namespace units::panels;

namespace {

std::vector<UINT> g_frameCommands;
WNDPROC g_frameProc = nullptr;

LRESULT CALLBACK RecordingFrameProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) g_frameCommands.push_back(LOWORD(wParam));
    return ::CallWindowProcA(g_frameProc, wnd, message, wParam, lParam);
}

class AlertListUnitsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        g_frameCommands.clear();
        radarBefore = units::OpenRadarUnits();
        serverBefore = units::OpenServerAlertUnits();
    }
    void TearDown() override { Close(); }

    // A layout of the two lists side by side, `height` pixels high: room for (height - 51) / 19 rows.
    void Open(int height)
    {
        view = new units::CComView2(units::UnitViewContext{*world.session, answers, user, viewShell},
                                    units::ComView2Options{world.session->State().userFolder}, layoutShell);
        frame = MakeTestFrame(view, 1000, height, "定制版面");
        ASSERT_NE(frame, nullptr);
        g_frameProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingFrameProc)));
        view->CreateRoot(units::RADAR_UNIT, 0, 1, 0, 0);
        view->SplitUnit(0, units::RMWARN_UNIT, 0, units::kSplitLeftRight, 50, 1, 0, 0);
        view->LayoutAll(2);
        DispatchPending();
    }
    void Close()
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        frame = nullptr;
        DispatchPending();
    }
    CAlertListUnit* List(int slot) const { return dynamic_cast<CAlertListUnit*>(view->Units().slots[slot].unit); }
    // A message at a point of the unit (x, y from its top-left corner).
    int At(CAlertListUnit& unit, UINT message, int x, int y)
    {
        const RECT a = unit.Area();
        return unit.ProcessMsg(message, 0, MAKELPARAM(a.left + x, a.top + y));
    }
    int RowY(int row) const { return kAlertFirstRowY + row * kAlertRowStep + 5; }
    int Index(const STOCKRECORD& s) { return world.session->StockData().GetStockIndex(s.code, s.market); }
    std::string WizardText(int stock)
    {
        const STOCKRECORD* s = world.session->StockData().GetStockByIndex(stock);
        char text[16];
        std::snprintf(text, sizeof text, "%d%s", s->market, s->code);
        return text;
    }
    // The shares of market 0 that are no index: the hits' stocks.
    std::vector<int> Shares()
    {
        std::vector<int> out;
        CStockDataMgr& stocks = world.session->StockData();
        for (int i = 0; i < stocks.GetMarketStockCount(0); ++i)
            if (!IsIndexStock(stocks.GetStockByIndex(i))) out.push_back(i);
        return out;
    }
    static AlertHitRecord Hit(int stock, int type, int minute)
    {
        AlertHitRecord h = {};
        h.time.hour = static_cast<uint16_t>(9 + minute / 60);
        h.time.minute = static_cast<uint16_t>(minute % 60);
        h.stockIndex = static_cast<int16_t>(stock);
        h.price = 10.5f;
        h.type = static_cast<int16_t>(type);
        return h;
    }

    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    units::CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
    int radarBefore = 0, serverBefore = 0;
};

}  // namespace

TEST_F(AlertListUnitsTest, FortyHitsPageByTenAndTheClickedStockOpens)
{
    const std::vector<int> shares = Shares();
    ASSERT_GE(shares.size(), 40u);
    // 40 hits: types 0-22, a formula the engine has (100), one it has not (150), a used big volume (-1).
    viewShell.alerts.conditions = {"突破年线"};
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const int type = i == 23 ? 100 : i == 24 ? 150 : i == 25 ? -1 : i % 23;
        viewShell.alerts.hits.push_back(Hit(shares[static_cast<size_t>(i)], type, i));
        expected.push_back(type == 100 ? "突破年线" : type >= 0 && type < 23 ? AlertSignalName(type) : "");
    }
    // Room for ten rows: the unit is 260 - 1 high, (259 - 49) / 19 = 11; 240 - 1: 10.
    Open(240);
    CAlertListUnit* radar = List(0);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->ListKind(), CAlertListUnit::kRadarList);
    EXPECT_EQ(units::OpenRadarUnits(), radarBefore + 1);
    EXPECT_EQ(units::OpenServerAlertUnits(), serverBefore + 1);
    radar->RequestData();
    ASSERT_EQ(radar->Paging().perPage, 10);
    auto page = [&](int first) {
        EXPECT_EQ(radar->Paging().firstVisible, first);
        EXPECT_EQ(radar->Paging().lastVisible, first + 9);
        const std::vector<std::string> shown(expected.begin() + first, expected.begin() + first + 10);
        EXPECT_EQ(radar->PaintedSignals(), shown) << "page from " << first;
    };
    page(30);  // hits 31-40
    radar->ProcessMsg(WM_KEYDOWN, VK_UP, 0);
    page(20);  // hits 21-30
    radar->ProcessMsg(WM_KEYDOWN, VK_UP, 0);
    page(10);  // hits 11-20
    radar->ProcessMsg(WM_KEYDOWN, VK_DOWN, 0);
    page(20);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    view->LayoutAll(1);
    page(30);  // the layout's paint reloads: the newest page again
    radar->ProcessMsg(WM_KEYDOWN, VK_UP, 0);
    page(20);

    // Space with no row selected opens nothing.
    radar->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(viewShell.wizardResults.empty());
    EXPECT_EQ(radar->CurrentStock(), -1);

    // A click on the third row selects hit 23's stock; a double click on the fourth opens hit 24's.
    At(*radar, WM_LBUTTONDOWN, 100, RowY(2));
    EXPECT_EQ(radar->SelectedRow(), 2);
    EXPECT_EQ(radar->CurrentStock(), shares[22]);
    EXPECT_EQ(radar->GetSelectedStock(), shares[22]);
    At(*radar, WM_LBUTTONDBLCLK, 100, RowY(3));
    ASSERT_EQ(viewShell.wizardResults.size(), 1u);
    EXPECT_EQ(viewShell.wizardResults[0].first, 0);
    EXPECT_EQ(viewShell.wizardResults[0].second, WizardText(shares[23]));
    radar->ProcessMsg(WM_KEYDOWN, VK_SPACE, 0);
    ASSERT_EQ(viewShell.wizardResults.size(), 2u);
    EXPECT_EQ(viewShell.wizardResults[1].second, WizardText(shares[23]));
    CaptureWindow(frame->m_hWnd, "alert_radar");

    // The title row reaches only the icon: no row is selected anew, the settings command goes out.
    At(*radar, WM_LBUTTONDOWN, 100, 10);
    At(*radar, WM_LBUTTONDOWN, 100, kAlertFirstRowY);
    EXPECT_TRUE(g_frameCommands.empty());
    EXPECT_EQ(radar->SelectedRow(), 3);
    At(*radar, WM_LBUTTONDOWN, radar->IconX() + 6, 10);
    ASSERT_EQ(g_frameCommands.size(), 1u);
    EXPECT_EQ(g_frameCommands[0], CAlertListUnit::kRadarSettingsCommand);
    EXPECT_EQ(radar->SelectedRow(), 3);

    // A hit whose stock is gone leaves its row blank and selects nothing.
    viewShell.alerts.hits.push_back(Hit(30000, 3, 50));
    radar->ProcessMsg(WM_TIMER, units::kAlertTimer, 0);
    EXPECT_EQ(radar->Paging().lastVisible, 40);
    EXPECT_EQ(radar->PaintedSignals().back(), "");
    At(*radar, WM_LBUTTONDOWN, 100, RowY(9));
    EXPECT_EQ(radar->SelectedRow(), -1);
    EXPECT_EQ(radar->GetSelectedStock(), -1);

    Close();
    EXPECT_EQ(units::OpenRadarUnits(), radarBefore);
    EXPECT_EQ(units::OpenServerAlertUnits(), serverBefore);
}

TEST_F(AlertListUnitsTest, ServerAlertsOfSwitchedOffFormulasTakeNoRow)
{
    const std::vector<int> shares = Shares();
    ASSERT_GE(shares.size(), 6u);
    units::ServerAlertSignal rising, off, falling;
    rising.text = "放量突破";
    rising.direction = 0;
    rising.period = 5;
    off.text = "";
    off.enabled = false;
    falling.text = "跌破均线";
    falling.direction = 1;
    falling.period = 0;
    viewShell.alerts.formulas = {{1, rising}, {2, off}, {3, falling}};
    const int32_t ids[] = {1, 2, 3, 2, 9, 1};  // 9 is not in the table
    CStockDataMgr& stocks = world.session->StockData();
    for (int i = 0; i < 6; ++i) {
        const STOCKRECORD* s = stocks.GetStockByIndex(shares[static_cast<size_t>(i)]);
        ServerAlertRecord r = {};
        r.sequenceId = i;
        r.formulaId = ids[i];
        r.time = 1700000000 + 60 * i;
        r.market = s->market;
        std::memcpy(r.code, s->code, 6);
        viewShell.alerts.serverAlerts.push_back(r);
    }
    Open(300);
    CAlertListUnit* server = List(1);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->ListKind(), CAlertListUnit::kServerAlertList);
    server->RequestData();
    ASSERT_EQ(server->RowCount(), 4);
    const std::vector<std::string> signals = {"放量突破", "跌破均线", "", "放量突破"};
    EXPECT_EQ(server->PaintedSignals(), signals);
    // The second row drawn is the third alert (the second one's formula is off): its stock is marked and opened.
    At(*server, WM_LBUTTONDBLCLK, 150, RowY(1));
    EXPECT_EQ(server->SelectedRow(), 1);
    EXPECT_EQ(server->GetSelectedStock(), shares[2]);
    ASSERT_EQ(viewShell.wizardResults.size(), 1u);
    EXPECT_EQ(viewShell.wizardResults[0].second, WizardText(shares[2]));
    At(*server, WM_LBUTTONDOWN, 150, RowY(3));
    EXPECT_EQ(server->GetSelectedStock(), shares[5]);
    // The custom-layout view's current stock follows the focused list.
    view->SetFocus(1);
    EXPECT_EQ(view->GetCurrentStock(), shares[5]);
    At(*server, WM_LBUTTONDOWN, server->IconX() + 6, 10);
    ASSERT_EQ(g_frameCommands.size(), 1u);
    EXPECT_EQ(g_frameCommands[0], CAlertListUnit::kServerAlertSettingsCommand);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    view->LayoutAll(1);
    CaptureWindow(frame->m_hWnd, "alert_server");
}

TEST_F(AlertListUnitsTest, AHitTheRadarRaisesAsTheHostClockMovesShowsAfterTheAlertTimer)
{
    RadarSettings settings = NamedRadarSettings(DefaultRadarOptions());
    settings.newHighOn = 1;
    settings.newLowOn = 1;
    settings.riseOn = 1;
    settings.fallOn = 1;
    RadarDetector radar(settings);
    CStockDataMgr& stocks = world.session->StockData();
    // One radar pass over the shares with the host's quotes at its clock.
    auto scan = [&](int hour, int minute) {
        const int elapsed = quotehost::ElapsedMinutes(world.host->GetSwitches());
        HitTime now = {2026, 12, 1, 14, static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), 0, 0};
        for (int index : Shares()) {
            const STOCKRECORD* s = stocks.GetStockByIndex(index);
            quotehost::StockDay day;
            if (!quotehost::BuildStockDay(*world.host, s->market, s->code, &day)) continue;
            RadarStock r;
            r.stockIndex = index;
            r.inScope = true;
            r.tradableShares = s->LTAG;
            r.volumePerMinute = s->hostValue;
            radar.ScanRadarStock(r, quotehost::QuoteAfter(day, elapsed), now);
        }
        viewShell.alerts.hits.assign(radar.Hits().begin(), radar.Hits().end());
    };
    scan(10, 30);
    Open(400);
    CAlertListUnit* list = List(0);
    ASSERT_NE(list, nullptr);
    const int before = list->RowCount();
    EXPECT_EQ(before, static_cast<int>(radar.Hits().size()));
    // The clock moves to 14:00; the radar's next pass raises new hits, which the list shows at the next
    // alert tick, newest at the bottom.
    world.SetMinute(840);
    scan(14, 0);
    ASSERT_GT(static_cast<int>(radar.Hits().size()), before);
    EXPECT_EQ(list->RowCount(), before);
    view->SendMessage(WM_TIMER, units::kAlertTimer, 0);
    ASSERT_EQ(list->RowCount(), static_cast<int>(radar.Hits().size()));
    EXPECT_EQ(list->Paging().lastVisible, list->RowCount() - 1);
    const AlertHitRecord newest = radar.Hits().back();
    const int16_t type = newest.type;
    ASSERT_FALSE(list->PaintedSignals().empty());
    EXPECT_EQ(list->PaintedSignals().back(), AlertSignalName(type));
    EXPECT_EQ(list->Hits().back().time.hour, 14);
}
