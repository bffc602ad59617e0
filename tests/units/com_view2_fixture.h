// A custom-layout view of 900 x 600 in a test frame over a synthetic market, with the message boxes and
// the main frame's side of the layout list recorded. A test that closes the frame sets `frame` to null.
#pragma once

#include <gtest/gtest.h>

#include "tests/units/view_harness.h"
#include "units/com_view2.h"

class ComView2Fixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(market.Loaded());
        view = new units::CComView2(units::UnitViewContext{market.Session(), answers, user, viewShell},
                                    units::ComView2Options{market.UserPath()}, layoutShell);
        frame = MakeTestFrame(view, 900, 600, "定制版面");
        ASSERT_NE(frame, nullptr);
        DispatchPending();
    }
    void TearDown() override
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);  // nothing is saved on the way out
            frame->DestroyWindow();
        }
        DispatchPending();
    }
    int StockOf(int slot) const { return view->Units().slots[slot].unit->Stock(); }

    LoadedMarket market;
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    MessageRecorder messages;
    TestLayoutShell layoutShell;
    units::CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
};
