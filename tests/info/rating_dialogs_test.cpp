// The rating dialog 机构评测 over a table of six ratings: the tabs and what each lists, ages, ratings with
// their images, EPS cells, sorting on column clicks, the chosen stock's tab and the buttons; the
// related-instrument dialog's lookups; the note dialog's flags.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "info/rating_dialogs.h"
#include "res/rating_dialogs_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"

using namespace info;

namespace {

constexpr int kToday = 20261214;

// The target is fixed and the EPS values follow from the first: 0.5 gives 0.5, 0.6 and 0, while a
// first value of 0 gives three zeros.
RatingRecord Rating(const char* code, int institution, int rating, int date, float eps0)
{
    RatingRecord r;
    r.code = code;
    r.institution = institution;
    r.rating = rating;
    r.date = date;
    r.target = "18.00";
    r.eps[0] = eps0;
    r.eps[1] = eps0 * 1.2;
    r.eps[2] = 0;
    return r;
}

class CTestRatingHost : public IRatingHost {
public:
    std::vector<RatingRecord> AllRatings() override
    {
        // Two of the six never reach a row: 888888 is no known stock and 20261299 is no date. The
        // other four are 1, 0, 10 and 4 days old on kToday, and two of them have the ratings 0 and
        // 6, outside 1 to 5.
        return {Rating("600000", 12, 5, 20261213, 1.25f), Rating("000001", 3, 0, 20261214, 0.5f),
                Rating("000002", 100, 6, 20261204, 0),    Rating("600000", 7, 2, 20261210, 2.0f),
                Rating("888888", 1, 3, 20261214, 1.0f),   Rating("000001", 9, 4, 20261299, 1.0f)};
    }
    bool StockByIndex(int index, RatingStock* stock) override
    {
        for (const auto& s : stocks)
            if (s.second.index == index) {
                *stock = s.second;
                return true;
            }
        return false;
    }
    bool FindStockByCode(const std::string& code, RatingStock* stock) override
    {
        const auto found = stocks.find(code);
        if (found == stocks.end()) return false;
        *stock = found->second;
        return true;
    }
    bool FindRelated(const RelatedLookup& lookup, RatingStock* stock) override
    {
        // Noted before the answer is known, so failed lookups are seen too, in the order they were
        // made.
        lookups.push_back((lookup.extended ? "ext" : "std") + std::to_string(lookup.market) + ":" + lookup.code);
        if (lookup.extended && lookup.market == 31 && lookup.code == "HK0005") {
            *stock = {20005, 31, "HK0005", "港股五"};
            return true;
        }
        // A standard lookup goes by the code alone; an extended one finds only HK0005 in market
        // 31.
        return !lookup.extended && FindStockByCode(lookup.code, stock);
    }
    std::vector<RelatedEntry> RelatedStocks(int) override
    {
        // One entry for each path: a six-digit code that is found, a four-digit code for the
        // extended markets, no code at all, and a code that is not among the stocks.
        return {{1, "600000", "甲银行", "A股"},
                {0, "0005", "港股", "H股"},
                {0, "", "空", ""},
                {0, "123456", "无此股", "债"}};
    }
    int Today() override { return kToday; }
    void ShowStock(const RatingStock& stock) override { shown.push_back(stock.code); }
    void RatingClosed(CDialog&) override { ++closed; }

    // Each stock is index, market, code and name. The dialogs are given the index, such as 5 for
    // 600000.
    std::map<std::string, RatingStock> stocks = {{"600000", {5, 1, "600000", "甲银行"}},
                                                 {"000001", {1, 0, "000001", "乙银行"}},
                                                 {"000002", {2, 0, "000002", "丙地产"}}};
    std::vector<std::string> lookups;
    std::vector<std::string> shown;
    int closed = 0;
};

}  // namespace

TEST(InstRating, TabsListAgesRatingsAndEps)
{
    CTestRatingHost host;
    // -1 stands for no chosen stock; the dialog then opens on the third tab under its general
    // name.
    CInstRatingDlg dlg(host, -1, nullptr);
    ASSERT_TRUE(dlg.CreateModeless());
    EXPECT_EQ(dlg.TabText(0), "最新评测");
    EXPECT_EQ(dlg.TabText(1), "所有评测");
    EXPECT_EQ(dlg.TabText(2), "个股评测");
    // The third tab without a stock lists all with a valid date and a known stock: four rows.
    ASSERT_EQ(dlg.Rows().size(), 4u);
    // The rows stand in the order of AllRatings, as no column has been clicked yet.
    EXPECT_EQ(dlg.CellText(0, 0), "甲银行");
    EXPECT_EQ(dlg.CellText(0, 1), "昨天");
    EXPECT_EQ(dlg.CellText(0, 2), "买入");
    // Rating 5 takes image 4. Ratings 0 and 6, checked below, have no image of their own and share
    // image 2.
    EXPECT_EQ(dlg.ImageOfRow(0), 4);
    EXPECT_EQ(dlg.CellText(0, 3), "1.250");
    EXPECT_EQ(dlg.CellText(0, 5), "");  // EPS 0: empty
    EXPECT_EQ(dlg.CellText(0, 6), "18.00");
    EXPECT_EQ(dlg.CellText(0, 7), "T012");
    EXPECT_EQ(dlg.CellText(1, 1), "今天");
    EXPECT_EQ(dlg.CellText(1, 2), "无");  // rating 0
    EXPECT_EQ(dlg.ImageOfRow(1), 2);      // the hold image
    EXPECT_EQ(dlg.CellText(2, 1), "10天前");
    EXPECT_EQ(dlg.CellText(2, 2), "无");  // rating 6
    EXPECT_EQ(dlg.ImageOfRow(2), 2);
    EXPECT_EQ(dlg.CellText(2, 3), "");
    // The images are the program's icons 9120, 771, 9119, 9121 and 9122, one a rating.
    HIMAGELIST images = ListView_GetImageList(::GetDlgItem(dlg.m_hWnd, 1398), LVSIL_SMALL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 5);
    for (int id : {9120, 771, 9119, 9121, 9122}) {
        HICON icon =
            static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
        EXPECT_NE(icon, nullptr) << id;
        if (icon) ::DestroyIcon(icon);
    }

    dlg.SelectTab(kRatingLatest);  // at most seven days old: not the one of 10 days
    ASSERT_EQ(dlg.Rows().size(), 3u);
    for (const RatingRow& row : dlg.Rows()) EXPECT_NE(row.cells[1], "10天前");
    dlg.SelectTab(kRatingAll);
    EXPECT_EQ(dlg.Rows().size(), 4u);

    // The chosen stock's tab.
    dlg.SendMessage(kUmRatingStock, 5, 0);
    EXPECT_EQ(dlg.TabText(2), "[甲银行]评测");
    ASSERT_EQ(dlg.Rows().size(), 2u);
    for (const RatingRow& row : dlg.Rows()) EXPECT_EQ(row.cells[0], "甲银行");
    dlg.DestroyWindow();
}

TEST(InstRating, ColumnClicksSortAndButtons)
{
    CTestRatingHost host;
    CInstRatingDlg dlg(host, -1, nullptr);
    ASSERT_TRUE(dlg.CreateModeless());
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.Sort().column, 3);
    // The first click on a column sorts it ascending; a second one on the same column turns the
    // order round.
    dlg.ClickColumn(1);
    EXPECT_TRUE(dlg.Sort().ascending);
    dlg.ClickColumn(1);  // a second click: descending
    EXPECT_FALSE(dlg.Sort().ascending);
    // The ages are compared as text here: "10天前" falls below 昨天 and 今天, since digits sort before
    // Chinese characters.
    for (size_t i = 1; i < dlg.Rows().size(); ++i)
        EXPECT_GE(dlg.CellText(static_cast<int>(i) - 1, 1), dlg.CellText(static_cast<int>(i), 1));
    dlg.ClickColumn(3);  // EPS by value
    // An EPS of 0 shows as an empty cell but still sorts as the value 0, ahead of 0.5.
    EXPECT_EQ(dlg.CellText(0, 3), "");
    EXPECT_EQ(dlg.CellText(1, 3), "0.500");
    EXPECT_EQ(dlg.CellText(3, 3), "2.000");
    dlg.ClickColumn(7);  // the institution by its number
    EXPECT_EQ(dlg.CellText(0, 7), "T003");
    EXPECT_EQ(dlg.CellText(3, 7), "T100");

    HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_RATING_LIST);
    // After the sort by institution, row 3 is T100, the rating of 000002.
    ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);  // 分析: the row's stock, the dialog stays
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], "000002");
    EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
    dlg.SendMessage(kUmRatingStock, 1, 0);
    PumpUntil([&] { return Painted(dlg.m_hWnd); }, 5000);
    PumpFor(300);
    CaptureWindow(dlg.m_hWnd, "inst_rating");
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);  // 关闭: the owner is told
    EXPECT_EQ(host.closed, 1);
    dlg.DestroyWindow();
}

TEST(RelatedStocks, HongKongCodeLookedUpInTheExtendedMarkets)
{
    CTestRatingHost host;
    CRelatedStockDlg dlg(host, 5, nullptr);
    ASSERT_TRUE(dlg.Create(IDD_RELATED_STOCK));
    ASSERT_EQ(dlg.Rows().size(), 3u);  // the entry without a code is left out
    // The order matters. A four-digit code is tried in extended market 31, then in 32, then in 31
    // again with HK before it, and the search ends at the first hit. A six-digit code gets one
    // standard lookup in the entry's own market.
    EXPECT_EQ(host.lookups,
              (std::vector<std::string>{"std1:600000", "ext31:0005", "ext32:0005", "ext31:HK0005", "std0:123456"}));
    // The name of the stock that was found replaces the entry's own 港股.
    EXPECT_EQ(dlg.Rows()[1].name, "港股五");
    EXPECT_EQ(dlg.Rows()[2].name, "无此股");  // not found: the entry's own name
    HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_RATING_LIST);
    char text[32] = {};
    ListView_GetItemText(list, 1, 2, text, sizeof text);
    EXPECT_STREQ(text, "H股");
    ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
    dlg.OnOK();  // no stock: nothing
    EXPECT_TRUE(host.shown.empty());
    ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    dlg.OnOK();
    // The code passed on is the found stock's HK0005, not the entry's 0005.
    EXPECT_EQ(host.shown, (std::vector<std::string>{"HK0005"}));
    dlg.DestroyWindow();
}

TEST(UsageNote, ReadOnlyWithoutOk)
{
    CUsageNoteDlg dlg;
    // The fields are set before Create, since the checks below expect them in the controls as soon
    // as the dialog exists.
    dlg.caption = "插件说明";
    dlg.text = "第一行\r\n第二行";
    ASSERT_TRUE(dlg.Create(IDD_USAGE_NOTE));
    char caption[64] = {};
    ::GetWindowTextA(dlg.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "插件说明");
    char text[64] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, IDC_USAGE_NOTE_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "第一行\r\n第二行");
    EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(dlg.m_hWnd, IDC_USAGE_NOTE_TEXT), GWL_STYLE) & ES_READONLY);
    // The style bit is read because IsWindowVisible would also depend on the dialog itself being
    // visible.
    EXPECT_FALSE(::GetWindowLongA(::GetDlgItem(dlg.m_hWnd, IDOK), GWL_STYLE) & WS_VISIBLE);
    dlg.DestroyWindow();

    CUsageNoteDlg editable;
    // Both flags are turned from their defaults, which are read-only text and no OK button.
    editable.readOnly = false;
    editable.showOk = true;
    ASSERT_TRUE(editable.Create(IDD_USAGE_NOTE));
    EXPECT_FALSE(::GetWindowLongA(::GetDlgItem(editable.m_hWnd, IDC_USAGE_NOTE_TEXT), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(editable.m_hWnd, IDOK), GWL_STYLE) & WS_VISIBLE);
    editable.DestroyWindow();
}
