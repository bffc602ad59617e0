// The intraday chart unit in the composite view against the stand-in quote host in-process: the fixture of
// the intraday tests (a blocking loopback link whose answers the test hands to the view as the main frame
// does, the client's clock one minute behind the host's market minute).
#pragma once

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include "core/caches.h"
#include "core/capital_table.h"
#include "core/ext_market.h"
#include "core/host_clock.h"
#include "core/prices.h"
#include "framework/app.h"
#include "settings/user_settings.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/tables/grid_world.h"
#include "tests/units/view_harness.h"
#include "units/com_view.h"
#include "units/com_view2.h"
#include "units/intraday/zst_unit.h"
#include "units/unit_messages.h"
#include "tools/quote_host/ext_host.h"

namespace zsttest {

using namespace units;

inline int g_clockMinute = 630;

// The data date of the fixture at the client's minute: one minute behind the host's market minute, so both
// count the same elapsed trading minutes.
inline void FixtureClock(SYSTEMTIME* out)
{
    std::memset(out, 0, sizeof *out);
    out->wYear = 2024;
    out->wMonth = 6;
    out->wDay = 7;
    out->wDayOfWeek = 5;
    out->wHour = static_cast<WORD>(g_clockMinute / 60);
    out->wMinute = static_cast<WORD>(g_clockMinute % 60);
    out->wSecond = 30;
}

class ZstUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        LiveState().todayDate = LiveState().dataDate;
        LiveState().closedDayFlag = false;
        SetLocalClockHook(FixtureClock);
        SetMinute(630);
        for (const STOCKRECORD& r : world.host->Market().market[1].stocks)
            if (std::strncmp(r.code, "600", 3) == 0) {
                code = r.code;
                break;
            }
        stock = world.session->StockData().GetStockIndex(code.c_str(), 1);
        index = world.session->StockData().GetStockIndex("999999", 1);
        ASSERT_NE(stock, NO_STOCK);
        ASSERT_NE(index, NO_STOCK);
    }
    void TearDown() override
    {
        if (layout != nullptr && frame != nullptr && ::IsWindow(frame->m_hWnd))
            layout->SetEditMode(true);  // nothing saved
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        Pump();
        SetLocalClockHook(nullptr);
    }

    void SetMinute(int minute)
    {
        world.SetMinute(minute);
        g_clockMinute = minute - 1;
    }
    // Without `pump` the host's answers to the page's requests are still to be handed over.
    CComView* Open(int pageCode, int stockIndex, int width = 1000, int height = 700, CHostCodec* codec = nullptr,
                   bool pump = true)
    {
        view = new CComView(UnitViewContext{*world.session, answers, user, viewShell}, ComViewOptions(), 0);
        frame = MakeTestFrame(view, width, height, "组合图");
        if (frame == nullptr) return nullptr;
        view->SetCodec(codec != nullptr ? codec : world.codec.get());
        taker = view;
        view->SetPageCode(pageCode, stockIndex);
        if (pump) Pump();
        return view;
    }
    // Dispatches what waits and hands the host's answers to the view until none is left.
    void Pump()
    {
        for (int round = 0; round < 4; ++round) {
            DispatchPending();
            if (taker != nullptr && ::IsWindow(taker->m_hWnd)) world.link->Deliver(*taker);
        }
    }
    CZstUnit* Chart(int slot = 0) const { return dynamic_cast<CZstUnit*>(view->Units().slots[slot].unit); }
    quotehost::StockDay HostDay(const char* code, int market)
    {
        quotehost::StockDay day;
        quotehost::BuildStockDay(*world.host, market, code, &day);
        return day;
    }
    size_t SentOf(uint16_t code) const
    {
        size_t n = 0;
        for (const auto& r : world.link->sent) n += r.code == code ? 1 : 0;
        return n;
    }
    // The window's picture once what was drawn on it has reached the screen.
    void Capture(const std::string& name)
    {
        ::GdiFlush();
        Pump();
        CaptureWindow(frame->m_hWnd, "zst_" + name);
    }
    void Picture(const char* name)
    {
        if (view == nullptr) return;
        view->SendMessage(UM_REPAINTUNITS, 0, 0);
        Capture(name);
    }

    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    CComView* view = nullptr;
    CComView2* layout = nullptr;
    CUnitView* taker = nullptr;  // the view the host's answers go to
    TestLayoutShell layoutShell;
    CFrameWnd* frame = nullptr;
    int stock = -1, index = -1;
    std::string code;  // a Shanghai share of the fixture
};

}  // namespace zsttest
