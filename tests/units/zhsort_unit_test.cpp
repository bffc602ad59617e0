// The composite ranking unit in a custom layout against the in-process stand-in quote host: the nine
// boards equal the host's for its minute and follow its clock on the refresh timer; offline the local
// ranking of a category; keys, clicks and the selected stock; the settings kept with the layout.
#include "tests/tables/grid_world.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/categories.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "tests/ui/modal_script.h"
#include "tests/units/view_harness.h"
#include "units/com_view2.h"
#include "units/logic/layout_tree.h"
#include "units/panels/zhsort_unit.h"
#include "units/unit_messages.h"
#include "res/units_res.h"

using units::panels::CZhsortUnit;
using namespace units::panels;

namespace {

class ZhsortUnitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        view = new units::CComView2(units::UnitViewContext{*world.session, answers, user, viewShell},
                                    units::ComView2Options{world.session->State().userFolder}, layoutShell);
        view->SetCodec(world.codec.get());
        frame = MakeTestFrame(view, 1100, 700, "定制版面");
        ASSERT_NE(frame, nullptr);
        // A 3 x 3 ranking on the left, a 2 x 2 one on the right.
        view->CreateRoot(units::ZHSORT_UNIT, 0, 1, 0, 0);
        view->SplitUnit(0, units::ZHSORT_UNIT, 0, units::kSplitLeftRight, 40, 1, 0, 0);
        // Slot 1 is left at its default size, so the tests also cover a unit nobody configured.
        // The size is set before the layout pass that follows.
        Ranking(0)->SetGridSize(3);
        view->LayoutAll(1);
        Pump();
    }
    void TearDown() override
    {
        // SetUp may have stopped before the frame existed, or a test may have closed it already.
        if (frame != nullptr && ::IsWindow(frame->m_hWnd)) {
            view->SetEditMode(true);
            frame->DestroyWindow();
        }
        // Runs what the destruction left in the message queue while the world, the shells and the
        // settings still exist; they go after TearDown.
        DispatchPending();
    }
    // Gives null when the slot holds no ranking unit. A pointer from before a layout is loaded
    // must not be used afterwards; ask again by slot.
    CZhsortUnit* Ranking(int slot) const { return dynamic_cast<CZhsortUnit*>(view->Units().slots[slot].unit); }
    void Pump()
    {
        // Messages go first because painting can send a request, which the delivery below can then
        // answer in the same round.
        DispatchPending();
        world.link->Deliver(*view);
    }
    bool Until(const std::function<bool()>& done)
    {
        return PumpUntil(
            [&] {
                // Each round pumps before it tests the condition, so an answer delivered in this
                // round counts at once.
                Pump();
                return done();
            },
            20000);
    }
    // Worked out at each call from the host's switches, so comparisons follow the host when a test
    // moves its clock.
    int Elapsed() const { return quotehost::ElapsedMinutes(world.host->GetSwitches()); }
    // The rows the last ranking request asked for.
    int RowsAsked() const
    {
        // Searches from the newest request back and passes over other codes. The result tells
        // which unit asked last, since the two units may show different numbers of rows.
        for (auto it = world.link->sent.rbegin(); it != world.link->sent.rend(); ++it) {
            // The two request codes carry the row count at different places: byte 11 here, byte 3
            // below. A body too short to hold it gives -1, as does finding no ranking request at
            // all.
            if (it->code == 1343) return it->body.size() > 11 ? it->body[11] : -1;
            if (it->code == 1205) return it->body.size() > 3 ? it->body[3] : -1;
        }
        return -1;
    }
    // The unit's host boards equal the host's boards now for the rows asked.
    testing::AssertionResult SameAsHost(const CZhsortUnit& unit, int rows) const
    {
        // The host's boards are computed now, not when the unit asked. The comparison therefore
        // needs an answer taken after the last change of the host's minute.
        const auto boards = quotehost::RankingBoardsAt(*world.host, unit.Category(), rows, user.zfPeriod, Elapsed());
        // The shortest host board sets the expected length of every unit board. If 8 rows were
        // asked and one host board has 5 entries, n is 5 and each unit board must hold exactly 5.
        size_t n = static_cast<size_t>(rows);
        for (const auto& b : boards) n = std::min(n, b.size());
        for (int board = 0; board < kRankBoardCount; ++board) {
            const RankingBoard& got = unit.HostBoard(board);
            const int count = got.count;
            if (static_cast<size_t>(count) != n)
                return testing::AssertionFailure()
                       << "board " << board << " has " << count << " entries, the host " << n;
            for (size_t i = 0; i < n; ++i) {
                // Codes are compared over six characters, without relying on a terminating zero.
                // Prices and values must be equal with no tolerance, so a unit that recomputed or
                // rounded them would fail here.
                const auto& want = boards[static_cast<size_t>(board)][i];
                const float price = got.price[i], value = got.value[i];
                if (got.market[i] != want.market || std::strncmp(got.code[i], want.code, 6) != 0 ||
                    price != want.price || value != want.value)
                    return testing::AssertionFailure()
                           << "board " << board << " entry " << i << ": " << got.code[i] << " " << price << " " << value
                           << " against " << want.code << " " << want.price << " " << want.value;
            }
        }
        return testing::AssertionSuccess();
    }

    // The host's clock starts at minute 630, that is 10:30. Declared first, the world is built
    // before the other members and destroyed after them.
    GridWorld world{630};
    CAnswerSinks answers;
    UserIniSettings user;
    TestUnitViewShell viewShell;
    TestLayoutShell layoutShell;
    units::CComView2* view = nullptr;
    CFrameWnd* frame = nullptr;
};

}  // namespace

// Follows both units through two refreshes: the reload that asks for the rows really shown, and
// one after the host's clock has moved. It then checks that a selected cell leads to the right
// stock.
TEST_F(ZhsortUnitTest, NineBoardsFromTheHostFollowItsClock)
{
    CZhsortUnit* nine = Ranking(0);
    CZhsortUnit* four = Ranking(1);
    ASSERT_NE(nine, nullptr);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(nine->GridSize(), 3);
    EXPECT_EQ(four->GridSize(), 2);
    ASSERT_TRUE(nine->Grid().drawn) << nine->Area().right - nine->Area().left << " x "
                                    << nine->Area().bottom - nine->Area().top;
    ASSERT_TRUE(four->Grid().drawn);
    // The first paint asked before it knew its rows; the timer's reload asks for the rows shown.
    ASSERT_TRUE(Until([&] { return nine->AnswersTaken() > 0 && four->AnswersTaken() > 0; }));
    const int rows = nine->Grid().rows;
    // The counter is read before the tick, so the wait below ends with a new answer and not with
    // the one already taken.
    const int answers = nine->AnswersTaken();
    // Sent directly, so the test need not wait for the real timer to run out.
    view->SendMessage(WM_TIMER, units::kRankTimer, 0);
    ASSERT_TRUE(Until([&] { return nine->AnswersTaken() > answers; }));
    EXPECT_TRUE(SameAsHost(*nine, rows));
    EXPECT_TRUE(SameAsHost(*four, four->Grid().rows));
    // SameAsHost also succeeds when both sides are empty, so one board is checked to hold entries.
    EXPECT_GT(nine->HostBoard(kBoardRise).count, 0);
    // Falling boards start from the lowest value.
    const RankingBoard& fall = nine->HostBoard(kBoardFall);
    for (int i = 1; i < fall.count; ++i) {
        const float a = fall.value[i - 1], b = fall.value[i];
        // Equal neighbours are allowed, since two stocks can have the same change.
        EXPECT_LE(a, b);
    }
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    view->LayoutAll(3);
    Pump();
    CaptureWindow(frame->m_hWnd, "zhsort_layout");

    // 10:50: the next tick of the timer brings the boards of the host's new minute.
    world.SetMinute(650);
    const int before = nine->AnswersTaken();
    view->SendMessage(WM_TIMER, units::kRankTimer, 0);
    ASSERT_TRUE(Until([&] { return nine->AnswersTaken() > before; }));
    // The earlier row count still applies because the layout has not been resized since.
    EXPECT_TRUE(SameAsHost(*nine, rows));
    // The newest request is that of slot 1, so a tick makes the 2 x 2 unit ask after the 3 x 3
    // one.
    EXPECT_EQ(RowsAsked(), four->Grid().rows);

    // The selected row's stock is the host entry's.
    nine->Select(kBoardAmount * rows + 2);
    // Cells are numbered board * rows + row, so the selection above is the third row of the amount
    // board, entry 2 here.
    const RankingBoard& amount = nine->HostBoard(kBoardAmount);
    // Seven zeroed bytes hold the six characters of the code and the zero that GetStockIndex
    // needs. The market goes along because a code alone does not name a stock.
    char code[7] = {};
    std::memcpy(code, amount.code[2], 6);
    const int expected = world.session->StockData().GetStockIndex(code, amount.market[2]);
    EXPECT_EQ(nine->CurrentStock(), expected);
    EXPECT_EQ(nine->GetSelectedStock(), expected);
}

// Checks the way from a click to a cell number, the moves by key, and that saving and loading a
// layout brings back the settings of each unit separately.
TEST_F(ZhsortUnitTest, ClicksKeysAndTheSettingsKeptWithTheLayout)
{
    CZhsortUnit* nine = Ranking(0);
    ASSERT_NE(nine, nullptr);
    // Cells can be selected once the boards hold stocks, so the first answer must be in.
    ASSERT_TRUE(Until([&] { return nine->AnswersTaken() > 0; }));
    const RankGrid grid = nine->Grid();
    ASSERT_TRUE(grid.drawn);
    // The rectangles are indexed by board number, not by place on the screen.
    const RankRect r = grid.boards[kBoardAmplitude];
    // Board rectangles are relative to the unit's area, while mouse messages count from the view,
    // so the area's corner is added to each coordinate.
    const RECT a = nine->Area();
    // A click on row 1 of board 2 selects it.
    nine->ProcessMsg(WM_LBUTTONDOWN, 0, MAKELPARAM(a.left + r.left + 20, a.top + r.top + 18 + 20 + 5));
    // From the board's top the click lies at 18 + 20 + 5 = 43: 18 for the title, one row of 20,
    // and 5 into row 1. With 8 rows per board the cell is 2 * 8 + 1 = 17.
    EXPECT_EQ(nine->Selected(), kBoardAmplitude * grid.rows + 1);
    // Left from board 2 (position 2, top of the first column) goes to the last column's top (board 8).
    EXPECT_EQ(nine->ProcessMsg(WM_KEYDOWN, VK_LEFT, 0), 1);
    // The move keeps the row and changes the board: with 8 rows, 17 becomes 8 * 8 + 1 = 65.
    EXPECT_EQ(nine->Selected(), 8 * grid.rows + 1);
    EXPECT_EQ(nine->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0), 1);
    // Return is handled, as the result 1 above shows, but leaves the selection where it was.
    EXPECT_EQ(nine->Selected(), 8 * grid.rows + 1);

    // Each digit of the order is the board shown at that position, so the first position shows
    // board 8 and the second board 0. The values differ from the defaults, so a load that restored
    // nothing would be noticed.
    nine->SetBoardSettings(3, "804312567", 12);
    // The title must be set before saving, because the layout is loaded again by that name.
    view->SetLayoutTitle("RANKS");
    view->SaveLayout(5);
    ASSERT_EQ(view->LoadLayout("RANKS"), 1);
    // Fetched again by slot, since the old pointer belongs to the layout that the load replaced.
    nine = Ranking(0);
    ASSERT_NE(nine, nullptr);
    int size = 0, category = 0;
    std::string order;
    nine->GetBoardSettings(&size, &order, &category);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(order, "804312567");
    EXPECT_EQ(category, 12);
    ASSERT_NE(Ranking(1), nullptr);
    // The other unit still has size 2, the plain order and category 6, which shows that the
    // settings are stored per unit and not shared.
    Ranking(1)->GetBoardSettings(&size, &order, &category);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(order, "012345678");
    EXPECT_EQ(category, 6);
}

// Without a host the unit fills its local boards from the quotes in memory. The test checks their
// order first, then switches to a category too small to fill the rows.
TEST_F(ZhsortUnitTest, OfflineTheUnitRanksTheCategoryItself)
{
    LiveState().quoteHostOnline = false;
    CZhsortUnit* nine = Ranking(0);
    ASSERT_NE(nine, nullptr);
    // SetUp painted the unit while the host was online, so it has to build its boards again under
    // the new state.
    nine->Repaint(true);
    const int rows = nine->Grid().rows;
    // The checks below read every row of the rise and fall boards, so the category needs at least
    // that many stocks.
    ASSERT_GE(static_cast<int>(nine->CategoryStocks().size()), rows);
    // Every local board but the speed boards is full; the change board runs down, the fall board up.
    CStockDataMgr& stocks = world.session->StockData();
    // The change as a fraction of the previous close: 11 after 10 gives 0.1. It is computed here
    // from the quotes, independently of the unit's own sorting.
    auto change = [&](int stock) {
        QUOTERECORD q = {};
        stocks.GetStockQuote(stocks.GetStockByIndex(stock), &q);
        return (q.last - q.prevClose) / q.prevClose;
    };
    for (int board = 0; board < kRankBoardCount; ++board) {
        const auto& b = nine->LocalBoard(board);
        // The two speed boards have no local value, so their first cell stays negative, the mark
        // of an empty cell.
        const bool speed = board == kBoardSpeedUp || board == kBoardSpeedDown;
        EXPECT_EQ(b[0] >= 0, !speed) << board;
    }
    for (int i = 1; i < rows; ++i) {
        EXPECT_GE(change(nine->LocalBoard(kBoardRise)[i - 1]), change(nine->LocalBoard(kBoardRise)[i]));
        EXPECT_LE(change(nine->LocalBoard(kBoardFall)[i - 1]), change(nine->LocalBoard(kBoardFall)[i]));
    }
    // A category of fewer stocks than rows (the market's smallest, five): no board shows more, and nothing of
    // the earlier category stays.
    int small = -1, smallCount = 0;
    std::string counts;
    // Stops at the first category that has at least one stock but fewer than the rows shown. Empty
    // categories are passed over, as they would prove nothing about the filled rows.
    for (int c = 0; c < 14 && small < 0; ++c) {
        std::vector<int16_t> list(12000);
        const int n = GetCategoryStocks(-1, c, list.data(), 12000);
        // Collected for the failure message, to show what sizes the categories had.
        counts += " " + std::to_string(n);
        if (n >= 1 && n < rows) small = c, smallCount = n;
    }
    ASSERT_GE(small, 0) << "the market has no category of fewer stocks than rows:" << counts;
    // Setting the category is followed by the message that makes the unit rebuild its list and
    // boards, as the size check after it shows.
    nine->SetCategory(small);
    nine->ProcessMsg(units::panels::kZhsortCategoryChanged, 0, 0);
    EXPECT_EQ(static_cast<int>(nine->CategoryStocks().size()), smallCount);
    for (int board = 0; board < kRankBoardCount; ++board) {
        const auto& b = nine->LocalBoard(board);
        const int shown = static_cast<int>(std::count_if(b.begin(), b.end(), [](int s) { return s >= 0; }));
        const bool speed = board == kBoardSpeedUp || board == kBoardSpeedDown;
        EXPECT_EQ(shown, speed ? 0 : smallCount) << board;
        const auto& listed = nine->CategoryStocks();
        for (int s : b) {
            // The count alone would not notice a stock left from the earlier category in place of
            // a right one, so each filled cell is looked up in the new list.
            const bool inCategory = s < 0 || std::find(listed.begin(), listed.end(), s) != listed.end();
            EXPECT_TRUE(inCategory) << "board " << board << " keeps stock " << s;
        }
    }
    // No cell beyond the category's stocks can be hit.
    const RankRect r = nine->Grid().boards[kBoardRise];
    const RECT a = nine->Area();
    const int before = nine->Selected();
    // Row smallCount is the first empty one. With five stocks the click lies 18 + 100 + 5 = 123
    // below the board's top, in row 5, while the last stock is in row 4.
    nine->ProcessMsg(WM_LBUTTONDOWN, 0, MAKELPARAM(a.left + r.left + 20, a.top + r.top + 18 + 20 * smallCount + 5));
    EXPECT_EQ(nine->Selected(), before);
    view->LayoutAll(3);
    Pump();
    CaptureWindow(frame->m_hWnd, "zhsort_offline");
}

namespace {

// The fixture market with its smallest category cut down to three stocks (the others of that category are
// left out of the stock and quote files), loaded before the layout opens.
class ZhsortThreeStockTest : public ZhsortUnitTest {
protected:
    // Rewrites the fixture files with fewer stocks, loads them in a new session and then runs the
    // base SetUp. The order matters: categories can be read while a session is loaded, and the
    // view must be opened on the new one.
    void SetUp() override
    {
        ASSERT_TRUE(world.loaded);
        // Copied because both folders live in the state of the session that is dropped below.
        const std::string home = world.session->State().homeFolder;
        const std::string user = world.session->State().userFolder;
        std::vector<int16_t> list(12000);
        int smallest = 1 << 30;
        for (int c = 0; c < 14; ++c) {
            const int n = GetCategoryStocks(-1, c, list.data(), 12000);
            // A category must have more than three stocks to be cut down. Of sizes 40, 5 and 3 the
            // one with 5 is taken.
            if (n > kKept && n < smallest) smallest = n, category = c;
        }
        ASSERT_GE(category, 0);
        // Read again because the loop has overwritten the buffer with the lists of later
        // categories.
        const int n = GetCategoryStocks(-1, category, list.data(), 12000);
        std::vector<std::pair<int, std::string>> dropped;
        CStockDataMgr& stocks = world.session->StockData();
        // The first three stay. With five stocks, entries 3 and 4 are dropped.
        for (int i = kKept; i < n; ++i) {
            const STOCKRECORD* s = stocks.GetStockByIndex(list[static_cast<size_t>(i)]);
            ASSERT_NE(s, nullptr);
            // Market and code are kept as a pair, in a string of its own, so the list does not
            // depend on the old session's records.
            dropped.emplace_back(s->market, std::string(s->code, strnlen(s->code, sizeof s->code)));
        }
        fixture::MarketData data = fixture::BuildMarketData(fixture::Options());
        for (int m = 0; m < 2; ++m) {
            fixture::Market& market = data.market[m];
            // The three arrays run in parallel, entry i of each belonging to the same stock, so
            // the erasing below is right only while their sizes agree.
            ASSERT_EQ(market.quotes.size(), market.stocks.size());
            ASSERT_EQ(market.quoteExt.size(), market.stocks.size());
            // Goes from the end so that erasing an entry does not shift those still to be visited.
            // The test comes before the decrement, which ends the loop at 0 without wrapping and
            // skips an empty market.
            for (size_t i = market.stocks.size(); i-- > 0;) {
                const std::string code(market.stocks[i].code,
                                       strnlen(market.stocks[i].code, sizeof market.stocks[i].code));
                if (std::find(dropped.begin(), dropped.end(), std::make_pair(m, code)) == dropped.end()) continue;
                market.stocks.erase(market.stocks.begin() + static_cast<std::ptrdiff_t>(i));
                market.quotes.erase(market.quotes.begin() + static_cast<std::ptrdiff_t>(i));
                market.quoteExt.erase(market.quoteExt.begin() + static_cast<std::ptrdiff_t>(i));
            }
            // The header carries the number of stocks, which must match the shortened list.
            market.header.hostValue = static_cast<int32_t>(market.stocks.size());
            ASSERT_TRUE(fixture::WriteStockFile(user, m, market));
            ASSERT_TRUE(fixture::WriteQuoteFiles(user, m, market));
        }
        // Dropped in a step of its own, since assigning the new session directly would construct
        // it before the old one is destroyed.
        world.session.reset();  // one market session lives at a time
        world.session = std::make_unique<CMarketSession>(TheTestShell);
        // The new session gets both folders before Load, so it reads the files just written.
        std::snprintf(world.session->State().userFolder, sizeof world.session->State().userFolder, "%s", user.c_str());
        std::snprintf(world.session->State().homeFolder, sizeof world.session->State().homeFolder, "%s", home.c_str());
        const MarketLoad load = world.session->Load(false);
        ASSERT_TRUE(load.loaded) << (load.messages.empty() ? std::string() : load.messages[0].text);
        // Switched off before the view opens, so its first paint already ranks locally.
        LiveState().quoteHostOnline = false;
        // Proves that the cut reached the loaded market before any test relies on it.
        ASSERT_EQ(GetCategoryStocks(-1, category, list.data(), 12000), kKept);
        ZhsortUnitTest::SetUp();
    }
    static constexpr int kKept = 3;
    // Stays -1 until a category is found, which SetUp asserts.
    int category = -1;
};

}  // namespace

// Offline, a category of three stocks: every board that has a local value shows those three and no more,
// in both grid sizes, and no row below them can be hit.
TEST_F(ZhsortThreeStockTest, OfflineAThreeStockCategoryShowsAtMostThreeRows)
{
    // Slot 0 has the 3 x 3 grid and slot 1 the 2 x 2 one.
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        CZhsortUnit* unit = Ranking(slot);
        ASSERT_NE(unit, nullptr);
        unit->SetCategory(category);
        unit->ProcessMsg(units::panels::kZhsortCategoryChanged, 0, 0);
        ASSERT_TRUE(unit->Grid().drawn);
        // At least one row below the three stocks is needed, or there would be no empty row to
        // click.
        ASSERT_GT(unit->Grid().rows, kKept);
        const std::vector<int16_t> listed = unit->CategoryStocks();
        ASSERT_EQ(static_cast<int>(listed.size()), kKept);
        for (int board = 0; board < kRankBoardCount; ++board) {
            const auto& b = unit->LocalBoard(board);
            const bool speed = board == kBoardSpeedUp || board == kBoardSpeedDown;
            EXPECT_EQ(std::count_if(b.begin(), b.end(), [](int s) { return s >= 0; }), speed ? 0 : kKept) << board;
            // The first three cells must hold the category's stocks, so a gap at the top with a
            // stock further down fails too.
            for (int row = 0; row < kKept && !speed; ++row)
                EXPECT_NE(std::find(listed.begin(), listed.end(), b[static_cast<size_t>(row)]), listed.end()) << board;
        }
        // Row 3 of the first board is empty: a click there selects nothing; row 2 holds a stock of the category.
        const RankRect r = unit->Grid().boards[unit->GetBoardOrder()[0]];
        const RECT a = unit->Area();
        // Clears the selection, so that -1 after the click means the click selected nothing.
        unit->Select(-1);
        // 18 + 60 + 5 = 83 falls in row 3, the first empty one. The second click, at 18 + 40 + 5 =
        // 63, falls in row 2 and proves that the same arithmetic does hit filled rows.
        unit->ProcessMsg(WM_LBUTTONDOWN, 0, MAKELPARAM(a.left + r.left + 20, a.top + r.top + 18 + 20 * kKept + 5));
        EXPECT_EQ(unit->Selected(), -1);
        unit->ProcessMsg(WM_LBUTTONDOWN, 0,
                         MAKELPARAM(a.left + r.left + 20, a.top + r.top + 18 + 20 * (kKept - 1) + 5));
        // The cell number uses the board number found at the first position, not the position
        // itself.
        EXPECT_EQ(unit->Selected(), unit->GetBoardOrder()[0] * unit->Grid().rows + kKept - 1);
        EXPECT_NE(std::find(listed.begin(), listed.end(), unit->GetSelectedStock()), listed.end());
    }
    view->LayoutAll(3);
    Pump();
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    CaptureWindow(frame->m_hWnd, "zhsort_three_stocks");
}

// Gives one unit two sizes of equal height, so the width alone decides whether its grid is drawn.
TEST_F(ZhsortUnitTest, TheGridNeedsRoom)
{
    CZhsortUnit* four = Ranking(1);
    ASSERT_NE(four, nullptr);
    struct Case {
        int width, height;
        bool drawn;
    };
    for (const Case& c : {Case{350, 320, true}, Case{300, 320, false}}) {
        // Sent to the unit itself, so the frame and the other unit keep their size. The paint that
        // follows comes before the grid is read.
        four->ProcessMsg(WM_SIZE, MAKEWPARAM(10, 10), MAKELPARAM(c.width, c.height));
        four->ProcessMsg(WM_PAINT, 0, 0);
        EXPECT_EQ(four->Grid().drawn, c.drawn) << c.width << " x " << c.height;
        int shown = 0;
        // A board that is not shown has an empty rectangle. The 2 x 2 grid fills four of them, and
        // none when there is too little room.
        for (const RankRect& r : four->Grid().boards) shown += r.Empty() ? 0 : 1;
        EXPECT_EQ(shown, c.drawn ? 4 : 0);
    }
}

namespace {

void SelectRow(HWND dialog, int list, int row)
{
    // Only the bits named in the mask are changed. Selection and focus are set together, as a
    // click would do.
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendDlgItemMessageA(dialog, list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

int RowCount(HWND dialog, int list)
{
    return static_cast<int>(::SendDlgItemMessageA(dialog, list, LVM_GETITEMCOUNT, 0, 0));
}

std::string RowText(HWND dialog, int list, int row)
{
    char text[64] = "";
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    // The list view writes at most this many characters including the closing zero, so longer
    // titles come back cut to 63.
    item.cchTextMax = sizeof text;
    ::SendDlgItemMessageA(dialog, list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

}  // namespace

// "选项": the settings dialog swaps in the unit's order; Cancel puts the order back and keeps the grid size,
// OK applies the grid size of the radio buttons.
TEST_F(ZhsortUnitTest, TheSettingsDialogSwapsBoardsAndCancelRestores)
{
    // The dialog is opened twice on the 2 x 2 unit: first to swap two boards and cancel, then to
    // choose the nine-board grid and confirm.
    CZhsortUnit* four = Ranking(1);
    ASSERT_NE(four, nullptr);
    // The settings command goes to the view, and the focus makes it open the dialog for slot 1.
    view->SetFocus(1);
    int rows = 0;
    std::string swapped, right0;
    {
        // The script must be in place before the command is sent, because SendMessage does not
        // return while the modal dialog is open. The script acts inside the dialog and has to
        // close it, or the test would hang.
        ModalScript driver(ModalScript::DialogWithControl(IDC_ZHSORT_SWAP), [&](HWND dialog) {
            rows = RowCount(dialog, IDC_ZHSORT_SLOTS);
            SelectRow(dialog, IDC_ZHSORT_BOARDS, 8);
            SelectRow(dialog, IDC_ZHSORT_SLOTS, 0);
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ZHSORT_SWAP, BN_CLICKED), 0);
            // Read from the unit while the dialog is still open, which shows that a swap reaches
            // the unit at once and not first at OK.
            for (int p = 0; p < kRankBoardCount; ++p) swapped += static_cast<char>('0' + four->GetBoardOrder()[p]);
            right0 = RowText(dialog, IDC_ZHSORT_SLOTS, 0);
            ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        view->SendMessage(WM_COMMAND, kZhsortSettingsCommand, 0);
        // Without this check, a dialog that never opened would show up merely as wrong values
        // below.
        EXPECT_TRUE(driver.Ran());
    }
    EXPECT_EQ(rows, 4);  // "四项排名" for a 2 x 2 unit
    // Board 8 and the board in slot 0 trade places: "012345678" becomes "812345670".
    EXPECT_EQ(swapped, "812345670");
    EXPECT_EQ(right0, "今日总金额排名");
    std::string order;
    int size = 0, category = 0;
    four->GetBoardSettings(&size, &order, &category);
    // Cancel has to undo the swap in the unit, since the unit had already taken it.
    EXPECT_EQ(order, "012345678");
    EXPECT_EQ(size, 2);

    {
        // CheckRadioButton only moves the mark and sends no notification, so the click command is
        // sent as well to make the dialog react.
        ModalScript driver(ModalScript::DialogWithControl(IDC_ZHSORT_SWAP), [&](HWND dialog) {
            ::CheckRadioButton(dialog, IDC_ZHSORT_FOUR, IDC_ZHSORT_NINE, IDC_ZHSORT_NINE);
            ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_ZHSORT_NINE, BN_CLICKED), 0);
            // Nine rows are listed before OK is pressed, so the radio button refills the list at
            // once.
            rows = RowCount(dialog, IDC_ZHSORT_SLOTS);
            ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            CaptureWindow(dialog, "zhsort_settings");
            ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        view->SendMessage(WM_COMMAND, kZhsortSettingsCommand, 0);
        EXPECT_TRUE(driver.Ran());
    }
    EXPECT_EQ(rows, 9);
    // After OK the size 3 has reached the unit itself.
    EXPECT_EQ(four->GridSize(), 3);
}
