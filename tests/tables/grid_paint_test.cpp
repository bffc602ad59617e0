// The quote grid keeps its picture between paints and draws again only the cells that changed. After each
// kind of change (quotes, sort, page, columns, statistics rows, stock marks, colour scheme, font) the
// picture a paint leaves must be the one a whole repaint makes, pixel for pixel, and must show the change.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/logic/app_state.h"
#include "core/categories.h"
#include "core/market_session.h"
#include "net/window_ids.h"
#include "tables/grid_options.h"
#include "tables/hq_grid_unit.h"
#include "tests/app/window_capture.h"
#include "tests/harness/scoped_value.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"

namespace {

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// The grid with the change marking of its paints open to the test: a paint compares the quotes with those
// of the paint before it, so the same paint can only be made twice with that state put back between.
class ProbeGrid : public CHqGridUnit {
public:
    using CHqGridUnit::CHqGridUnit;
    struct Marking {
        int compareValid;
        std::vector<float> last, bid, ask;
        std::vector<int> volume;
    };
    Marking SaveMarking() const
    {
        return {compareValid,
                {prevLast, prevLast + kMaxGridRows},
                {prevBid, prevBid + kMaxGridRows},
                {prevAsk, prevAsk + kMaxGridRows},
                {prevVolume, prevVolume + kMaxGridRows}};
    }
    void RestoreMarking(const Marking& m)
    {
        compareValid = m.compareValid;
        std::copy(m.last.begin(), m.last.end(), prevLast);
        std::copy(m.bid.begin(), m.bid.end(), prevBid);
        std::copy(m.ask.begin(), m.ask.end(), prevAsk);
        std::copy(m.volume.begin(), m.volume.end(), prevVolume);
    }
};

// How many pixels differ (all of them when the sizes differ), and where the first one is.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, size_t* first)
{
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k] && n++ == 0) *first = k;
    return n;
}

class GridPaintTest : public testing::Test {
protected:
    void SetUp() override
    {
        home = fixture::MakeTempFolder("gridpaint");
        ASSERT_TRUE(fixture::WriteMarketFixture(home, fixture::Options{}));
        session = std::make_unique<CMarketSession>(TheTestShell);
        std::snprintf(session->State().userFolder, sizeof session->State().userFolder, "%s",
                      fixture::UserFolderOf(home).c_str());
        std::snprintf(session->State().homeFolder, sizeof session->State().homeFolder, "%s", home.c_str());
        ASSERT_EQ(session->Load(false), 1);
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());

        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexGridPaintTest";
        RegisterClassA(&wc);
        host = CreateWindowExA(0, wc.lpszClassName, "grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, wc.hInstance, nullptr);
        ASSERT_NE(host, nullptr);
        grid = std::make_unique<ProbeGrid>(*session, requestIds);
        grid->Create(host, 0, 0, kWidth, kHeight, 0, 0);
        grid->ProcessMsg(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
        grid->SetGridTypeAndSort(-1, 6, 1, 14, 1);
        ASSERT_GT(grid->RowCount(), 2 * 40);
        grid->Paint(true);
        ASSERT_FALSE(grid->Canvas().Picture().empty());
    }
    void TearDown() override
    {
        grid.reset();
        if (host) DestroyWindow(host);
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        session.reset();
        fixture::RemoveFolder(home);
    }

    // Paints as a refresh does, then paints the same state whole; the two pictures must agree.
    // Returns the refreshed picture.
    std::vector<uint32_t> RefreshAgreesWithWholeRepaint(const char* what)
    {
        const ProbeGrid::Marking marking = grid->SaveMarking();
        grid->Paint(true);
        return AgreesWithWholeRepaint(what, marking);
    }
    // After a paint the grid made itself: the same state painted whole must give its picture.
    std::vector<uint32_t> AgreesWithWholeRepaint(const char* what, const ProbeGrid::Marking& before)
    {
        const std::vector<uint32_t> refreshed = grid->Canvas().Picture();
        const ProbeGrid::Marking after = grid->SaveMarking();
        grid->RestoreMarking(before);
        grid->ForgetPicture();
        grid->Paint(true);
        EXPECT_TRUE(grid->Canvas().LastWasWhole());
        // The values are copied from glyph atlases, so the comparison below checks the copies too.
        EXPECT_GT(grid->Canvas().LastTextsCopied(), grid->VisibleRows()) << what;
        const std::vector<uint32_t> whole = grid->Canvas().Picture();
        grid->RestoreMarking(after);
        const int width = grid->Canvas().Width();
        size_t first = 0;
        EXPECT_EQ(Differing(refreshed, whole, &first), 0u)
            << what << ": stale pixels, the first at x " << first % width << ", y " << first / width;
        // The picture copies texts and joins those of a line into one string; a printer page gets them one by
        // one from TextOut.
        EXPECT_EQ(Differing(grid->Canvas().PlainPicture(), whole, &first), 0u)
            << what << ": the joined texts differ from the single ones, first at x " << first % width << ", y "
            << first / width;
        return refreshed;
    }
    // Gives a shown row's stock a new last price and volume in the stock table.
    void MoveQuote(int screenRow, float step)
    {
        CStockDataMgr& stocks = session->StockData();
        STOCKRECORD* s = stocks.GetStockByIndex(grid->Item(grid->FirstRow() + screenRow));
        ASSERT_NE(s, nullptr);
        QUOTERECORD q;
        ASSERT_TRUE(stocks.GetStockQuote(s, &q));
        q.last += step;
        q.high = std::max(q.high, q.last);
        q.volume += 300;
        stocks.SetStockQuote(s->market, s->index - (s->market == 1 ? stocks.GetMarketStockCount(0) : 0), &q, nullptr);
    }

    // Painted from the stored quotes: no request goes out.
    ScopedValue<bool> offline{LiveState().quoteHostOnline, false};
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 700;
    std::string home;
    std::unique_ptr<CMarketSession> session;
    HWND host = nullptr;
    CRequestIdSource requestIds{WID_QUOTE_TABLE};
    std::unique_ptr<ProbeGrid> grid;
};

}  // namespace

TEST_F(GridPaintTest, ARefreshDrawsOnlyTheCellsOfChangedQuotesAndMatchesAWholeRepaint)
{
    ScopedValue<bool> boxes(TheGridOptions.drawBlue, true);
    // Unsorted, so that the paints compare the quotes and box the changed ones.
    grid->SetGridTypeAndSort(-1, 6, 1, 0, 0);
    grid->Paint(true);
    // Nothing changed: nothing is drawn and the picture stays.
    const std::vector<uint32_t> start = RefreshAgreesWithWholeRepaint("unchanged");
    // The paint after the first one compares the quotes; so does every other one after it. Each round moves
    // three shown stocks, up and then down, so their cells are boxed on one paint and plain on the next.
    std::vector<uint32_t> previous = RefreshAgreesWithWholeRepaint("unchanged again");
    EXPECT_EQ(previous, start);
    int boxed = 0;
    for (int round = 0; round < 4; ++round) {
        for (int row : {0, 5, 11}) MoveQuote(row, round % 2 ? -0.07f : 0.07f);
        const ProbeGrid::Marking marking = grid->SaveMarking();
        grid->Paint(true);
        boxed += grid->ChangedCellsDrawn();
        EXPECT_FALSE(grid->Canvas().LastWasWhole()) << round;
        EXPECT_GT(grid->Canvas().LastCellsRedrawn(), 0) << round;
        EXPECT_LT(grid->Canvas().LastCellsRedrawn(), 3 * 10) << round;
        const std::vector<uint32_t> shown = AgreesWithWholeRepaint("moved quotes", marking);
        EXPECT_NE(shown, previous) << "the new quotes are not shown, round " << round;
        if (grid->ChangedCellsDrawn() > 0)
            SavePixels(shown, grid->Canvas().Width(), grid->Canvas().Height(), "grid_paint_refreshed");
        previous = shown;
    }
    EXPECT_GE(boxed, 3 * 2) << "no paint boxed the changed prices";
    grid->Paint(true);
    EXPECT_FALSE(grid->Canvas().LastWasWhole());
}

TEST_F(GridPaintTest, EveryKindOfChangeLeavesThePictureOfAWholeRepaint)
{
    // Without the change boxes, a paint's picture does not hang on the paints before it.
    ScopedValue<bool> boxes(TheGridOptions.drawBlue, false);
    DrawToolsSettings other = DefaultDrawToolsSettings();
    other.scheme.colors[CS_UP] = RGB(255, 128, 0);
    other.scheme.colors[CS_CODE] = RGB(0, 200, 255);
    DrawToolsSettings bigger = DefaultDrawToolsSettings();
    bigger.fonts[0].height += 3;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool paints;  // the change paints by itself
    };
    const Case cases[] = {
        {"a moved quote", [&] { MoveQuote(2, 0.11f); }, false},
        {"a sort by price",
         [&] {
             grid->ApplySort(1, 6, 1);
             grid->SortRows();
         },
         false},
        {"the next page", [&] { grid->SetTopRow(grid->FirstRow() + grid->VisibleRows()); }, false},
        {"columns scrolled", [&] { grid->SetFirstColumn(3); }, false},
        {"a column swapped",
         [&] {
             grid->SetClickedColumn(0);
             grid->ChangeColumn(32098 + grid->ColumnIdAt(grid->LayoutColumns() - 1));
         },
         true},
        {"statistics rows", [&] { grid->ToggleStatistics(0); }, true},
        {"a quote under statistics", [&] { MoveQuote(1, -0.05f); }, false},
        {"a stock mark",
         [&] { SetStockMark(session->StockData().GetStockByIndex(grid->Item(grid->FirstRow() + 3)), 2); }, false},
        {"another colour scheme", [&] { g_DrawTools.CreateSchemeObjects(other); }, false},
        {"a bigger font", [&] { g_DrawTools.CreateSchemeObjects(bigger); }, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> before = grid->Canvas().Picture();
        const ProbeGrid::Marking marking = grid->SaveMarking();
        c.change();
        if (!c.paints) grid->Paint(true);
        const std::vector<uint32_t> after = AgreesWithWholeRepaint(c.what, marking);
        EXPECT_NE(after, before) << c.what << " is not shown";
    }
}
