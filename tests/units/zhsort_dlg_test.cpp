// The composite ranking window against the in-process stand-in quote host: its boards equal the host's,
// an answer of an earlier request is left, the layouts and their key moves, a double click opens a stock.
#include "tests/tables/grid_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/units/view_harness.h"
#include "units/zhsort_dlg.h"

using namespace units;
using namespace units::panels;

namespace {

class TestRankingHost : public IZhsortDlgHost {
public:
    explicit TestRankingHost(GridWorld& world) : m_world(world) {}
    CMarketSession& Session() override { return *m_world.session; }
    UserIniSettings& User() override { return user; }
    CHostCodec* Codec() override { return m_world.codec.get(); }
    HWND MainWindow() override { return nullptr; }
    void ShowStock(const STOCKRECORD& stock) override { shown.push_back(stock.code); }
    bool RefreshPaused() override { return false; }
    void ShowRankingMenu(POINT) override { ++menus; }
    void CloseRankingWindow(HWND window) override { ::DestroyWindow(window); }

    UserIniSettings user;
    std::vector<std::string> shown;
    int menus = 0;

private:
    GridWorld& m_world;
};

class ZhsortDlgTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.loaded); }
    void TearDown() override
    {
        if (dialog.m_hWnd != nullptr) dialog.DestroyWindow();
        DispatchPending();
    }
    bool Open()
    {
        if (!dialog.CreateModeless(nullptr)) return false;
        dialog.ShowWindow(SW_SHOWNOACTIVATE);
        return true;
    }
    void Deliver()
    {
        DispatchPending();
        world.link->Deliver(dialog);
    }
    testing::AssertionResult SameAsHost(int rows) const
    {
        const auto boards = quotehost::RankingBoardsAt(*world.host, dialog.Category(), rows, host.user.zfPeriod,
                                                       quotehost::ElapsedMinutes(world.host->GetSwitches()));
        size_t n = static_cast<size_t>(rows);
        for (const auto& b : boards) n = std::min(n, b.size());
        for (int board = 0; board < kRankBoardCount; ++board) {
            const RankingBoard& got = dialog.Boards().Host(board);
            const int count = got.count;
            if (static_cast<size_t>(count) != n)
                return testing::AssertionFailure() << "board " << board << ": " << count;
            for (size_t i = 0; i < n; ++i) {
                const float value = got.value[i];
                if (std::strncmp(got.code[i], boards[static_cast<size_t>(board)][i].code, 6) != 0 ||
                    value != boards[static_cast<size_t>(board)][i].value)
                    return testing::AssertionFailure() << "board " << board << " entry " << i;
            }
        }
        return testing::AssertionSuccess();
    }

    GridWorld world{630};
    TestRankingHost host{world};
    CAnswerSinks answers;
    CZhsortDlg dialog{host, answers, 6};
};

}  // namespace

TEST_F(ZhsortDlgTest, BoardsFromTheHostAndOnlyTheLastRequestsAnswer)
{
    host.user.zhStyle = 0;
    ASSERT_TRUE(Open());
    char title[64] = "";
    ::GetWindowTextA(dialog.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "综合排名 - 深沪Ａ股");
    EXPECT_EQ(dialog.RequestsSent(), 1);
    EXPECT_FALSE(dialog.BoardsReady());  // no boards between an online refresh and its answer
    Deliver();
    EXPECT_EQ(dialog.AnswersTaken(), 1);
    EXPECT_TRUE(dialog.BoardsReady());
    EXPECT_TRUE(SameAsHost(6));

    // Two refreshes before the answers come: the first one's answer carries another request id.
    world.SetMinute(645);
    dialog.Refresh();
    dialog.Refresh();
    ASSERT_EQ(world.link->pending.size(), 2u);
    Deliver();
    EXPECT_EQ(dialog.AnswersTaken(), 2);
    EXPECT_TRUE(SameAsHost(6));
    // The timer's refresh keeps showing the boards while it waits.
    dialog.OnTimerTick();
    EXPECT_TRUE(dialog.BoardsReady());
    Deliver();
    EXPECT_EQ(dialog.AnswersTaken(), 3);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    DispatchPending();
    CaptureWindow(dialog.m_hWnd, "zhsort_dialog_nine");
}

TEST_F(ZhsortDlgTest, LayoutsKeysAndTheStockOpened)
{
    ASSERT_TRUE(Open());
    Deliver();
    dialog.SetLayout(1);
    Deliver();
    EXPECT_EQ(dialog.Layout(), 1);
    EXPECT_EQ(dialog.Selected(), 0);
    // Layout 1 shows boards 0, 1, 3 and 5 in a row.
    EXPECT_FALSE(dialog.BoardRect(0).Empty());
    EXPECT_FALSE(dialog.BoardRect(3).Empty());
    EXPECT_TRUE(dialog.BoardRect(2).Empty());
    EXPECT_EQ(dialog.BoardRect(1).left, dialog.BoardRect(0).right);
    EXPECT_TRUE(dialog.OnKey(VK_LEFT));
    EXPECT_EQ(dialog.Selected(), 5 * kRankBoardRoom);
    EXPECT_TRUE(dialog.OnKey(VK_RIGHT));
    EXPECT_EQ(dialog.Selected(), 0);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    DispatchPending();
    CaptureWindow(dialog.m_hWnd, "zhsort_dialog_four");

    // A double click on row 2 of board 1 opens its stock.
    const RankRect r = dialog.BoardRect(1);
    const LPARAM at = MAKELPARAM(r.left + 20, r.top + 21 + 2 * 20 + 5);
    dialog.SendMessage(WM_LBUTTONDBLCLK, 0, at);
    EXPECT_EQ(dialog.Selected(), 1 * kRankBoardRoom + 2);
    ASSERT_EQ(host.shown.size(), 1u);
    const RankingBoard& fall = dialog.Boards().Host(1);
    EXPECT_EQ(std::string(host.shown[0]).substr(0, 6), std::string(fall.code[2], 6));
    EXPECT_TRUE(dialog.OnKey(VK_RETURN));
    EXPECT_EQ(host.shown.size(), 2u);
    dialog.SendMessage(WM_RBUTTONDOWN, 0, at);
    EXPECT_EQ(host.menus, 1);
    // Esc asks the owner to close the window.
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(::IsWindow(dialog.m_hWnd));
}

TEST_F(ZhsortDlgTest, ASecondCommandOfTheCategoryShownSendsNothing)
{
    ASSERT_TRUE(Open());
    Deliver();
    // 上证Ａ股 from the frame's menu: the dialog asks for its boards.
    const int before = dialog.RequestsSent();
    dialog.ChooseCategory(0);
    EXPECT_EQ(dialog.Category(), 0);
    EXPECT_EQ(dialog.RequestsSent(), before + 1);
    Deliver();
    const size_t sent = world.link->sent.size();
    const int answers = dialog.AnswersTaken();
    // The same command again: nothing goes to the host and the boards stay.
    dialog.ChooseCategory(0);
    Deliver();
    EXPECT_EQ(dialog.RequestsSent(), before + 1);
    EXPECT_EQ(world.link->sent.size(), sent);
    EXPECT_EQ(dialog.AnswersTaken(), answers);
    EXPECT_TRUE(dialog.BoardsReady());
    EXPECT_TRUE(SameAsHost(6));
    // Another category asks again.
    dialog.ChooseCategory(1);
    EXPECT_EQ(dialog.RequestsSent(), before + 2);
    char title[64] = "";
    ::GetWindowTextA(dialog.m_hWnd, title, sizeof title);
    EXPECT_STREQ(title, "综合排名 - 上证Ｂ股");
}
