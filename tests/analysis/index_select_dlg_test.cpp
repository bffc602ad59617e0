// The indicator chooser (dialog 488) as a window: tree mode holds the common indicators, every indicator
// that is not a main-chart one under its category and the special-line formulas; flat mode the coloured
// K-lines; choosing an item and OK give its number.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/index_select_dlg.h"
#include "res/analysis_dialogs_res.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Every item of the tree with its data, depth first.
std::vector<std::pair<HTREEITEM, DWORD_PTR>> ChooserItems(HWND tree)
{
    std::vector<std::pair<HTREEITEM, DWORD_PTR>> out;
    std::vector<HTREEITEM> stack;
    HTREEITEM item = TreeView_GetRoot(tree);
    while (item || !stack.empty()) {
        if (!item) {
            item = TreeView_GetNextSibling(tree, stack.back());
            stack.pop_back();
            continue;
        }
        TVITEMA data{};
        data.mask = TVIF_PARAM;
        data.hItem = item;
        ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        out.push_back({item, static_cast<DWORD_PTR>(data.lParam)});
        stack.push_back(item);
        item = TreeView_GetChild(tree, item);
    }
    return out;
}

class IndexChooser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("index_select"));
        fixture::Options options;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        ASSERT_GE(calc->Init(home->c_str(), fixture::UserFolderOf(*home).c_str(), "", ""), 1);
    }
    static void TearDownTestSuite()
    {
        fixture::RemoveFolder(*home);
        delete home;
    }
    std::unique_ptr<CIndexSelectDlg> Open(int kind, int mode)
    {
        auto dialog = std::make_unique<CIndexSelectDlg>();
        dialog->SetEngine(calc.get());
        dialog->SetInitial(kind, 5, "", mode);
        EXPECT_TRUE(dialog->Create(IDD_ANL_INDEX_SELECT, nullptr));
        return dialog;
    }
    static std::string* home;
    static std::unique_ptr<CalcInterface> calc;
};

std::string* IndexChooser::home = nullptr;
std::unique_ptr<CalcInterface> IndexChooser::calc = std::make_unique<CalcInterface>();

TEST_F(IndexChooser, TreeModeListsIndicatorsAndSpecialLinesAndChoosingGivesTheNumber)
{
    std::unique_ptr<CIndexSelectDlg> dialog = Open(0, 0);
    ASSERT_TRUE(dialog->m_hWnd);
    const auto items = ChooserItems(dialog->Tree());
    std::set<int> indicators, special;
    for (const auto& item : items) {
        const int code = static_cast<int>(item.second >> 16), number = static_cast<int>(item.second & 0xFFFF);
        if (code == 3) indicators.insert(number);
        if (code == 4) special.insert(number);
    }
    EXPECT_EQ(special.size(), static_cast<size_t>(kSpecialLineCount));
    // Every indicator that is not drawn on the main chart is in the tree, under its category.
    const int count = calc->GetIndexNum(0), types = calc->GetTypeNum();
    int listed = 0;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* r = calc->GetIndexInfo(0, i);
        const uint32_t flags = r->displayFlags;
        if ((flags & 1) == 0 && r->category < types) {
            ++listed;
            EXPECT_EQ(indicators.count(i), 1u) << i;
        }
    }
    EXPECT_GT(listed, 10);
    const int macd = calc->GetIndexNo(0, "MACD");
    ASSERT_GE(macd, 0);
    HTREEITEM chosen = nullptr;
    for (const auto& item : items)
        if (item.second == CIndexSelectDlg::ItemData(3, macd)) chosen = item.first;
    ASSERT_TRUE(chosen);
    TreeView_SelectItem(dialog->Tree(), chosen);
    dialog->OnOK();
    EXPECT_EQ(dialog->m_number, macd);
    EXPECT_FALSE(dialog->m_special);
    if (dialog->m_hWnd) dialog->DestroyWindow();
}

TEST_F(IndexChooser, FlatModeListsTheColouredKLines)
{
    std::unique_ptr<CIndexSelectDlg> dialog = Open(3, 1);
    ASSERT_TRUE(dialog->m_hWnd);
    int coloured = 0;
    for (const auto& item : ChooserItems(dialog->Tree()))
        if ((item.second >> 16) == 2) ++coloured;
    EXPECT_EQ(coloured, calc->GetIndexNum(3));
    char caption[64] = {};
    ::GetWindowTextA(dialog->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "五彩K线指示");
    if (dialog->m_hWnd) dialog->DestroyWindow();
}

}  // namespace
