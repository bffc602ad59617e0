// The indicator chooser (dialog 488) as a window: tree mode holds the common indicators, every indicator
// that is not a main-chart one under the group its formula file names (the user's own as well) and the
// special-line formulas; flat mode the coloured K-lines; choosing an item and OK give its number.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <fstream>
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

std::string ItemText(HWND tree, HTREEITEM item)
{
    char text[256] = {};
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    data.cchTextMax = sizeof text;
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    return text;
}

// The user's formula file as the engine writes it: an indicator new in the editor keeps 9 (其他类型), one the
// user filed elsewhere its own number (3, 能量型).
constexpr char kUserFormulas[] =
    "#FORMULA\r\nKIND=0\r\nNAME=YHXZ\r\nDESC=用户新指标\r\nCATEGORY=9\r\nSOURCE:\r\nX:MA(C,5);\r\n#END\r\n"
    "#FORMULA\r\nKIND=0\r\nNAME=YHNL\r\nDESC=用户能量\r\nCATEGORY=3\r\nSOURCE:\r\nX:SUM(V,5);\r\n#END\r\n";

class IndexChooser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = new std::string(fixture::MakeTempFolder("index_select"));
        fixture::Options options;
        ASSERT_TRUE(fixture::WriteMarketFixture(*home, options));
        std::ofstream user(fixture::UserFolderOf(*home) + "UserFormula.txt", std::ios::binary);
        ASSERT_TRUE(user << kUserFormulas);
        user.close();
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
    // Every indicator that is not drawn on the main chart is in the tree.
    const int count = calc->GetIndexNum(0);
    int listed = 0;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* r = calc->GetIndexInfo(0, i);
        const uint32_t flags = r->displayFlags;
        if ((flags & 1) == 0) {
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

// The group an indicator is listed under is the one its formula file names, the user's indicators alike.
TEST_F(IndexChooser, EachIndicatorIsListedUnderTheGroupItsFormulaNames)
{
    std::unique_ptr<CIndexSelectDlg> dialog = Open(0, 0);
    ASSERT_TRUE(dialog->m_hWnd);
    HWND tree = dialog->Tree();
    struct Filed {
        const char* item;
        const char* group;
    };
    const Filed cases[] = {
        {"RSI 相对强弱指标", "超买超卖型"}, {"MACD 平滑异同平均线", "趋向型"}, {"BRAR 情绪指标", "能量型"},
        {"VOL 成交量", "成交量型"},         {"ZXNH 走势转折点", "其他类型"},   {"YHXZ 用户新指标", "其他类型"},
        {"YHNL 用户能量", "能量型"},
    };
    std::vector<std::pair<std::string, std::string>> shown;  // (item, its top-level group), "常用指标" left out
    for (HTREEITEM group = TreeView_GetRoot(tree); group; group = TreeView_GetNextSibling(tree, group)) {
        const std::string name = ItemText(tree, group);
        if (name == "常用指标") continue;
        for (HTREEITEM item = TreeView_GetChild(tree, group); item; item = TreeView_GetNextSibling(tree, item))
            shown.push_back({ItemText(tree, item), name});
    }
    for (const Filed& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<std::string> groups;
        for (const auto& entry : shown)
            if (entry.first == c.item) groups.push_back(entry.second);
        EXPECT_EQ(groups, std::vector<std::string>{c.group});
    }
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
