// The small dialogs and the stock picker over the small fixture market.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "core/logic/app_state.h"
#include "core/categories.h"
#include "core/key_wizard_sources.h"
#include "modal_script.h"
#include "tests/core/market_test_util.h"
#include "ui/key_wizard_dlg.h"
#include "ui/select_stock_dlg.h"
#include "ui/small_dialogs.h"
#include "res/ui_dialogs_res.h"

namespace {

// Drives modal dialogs without a user. Each test sets up a dialog, declares a ModalScript that
// recognises it by one of its controls, and only then calls DoModal, because the script must
// already exist when the modal loop starts. The script's callback reads what is shown, changes
// controls and triggers the closing command; after DoModal returns, the test compares the captured
// locals and the dialog's members. The picker tests add a loaded stock table that is also
// published through g_StockData, and a subclass that answers the nested wizard with prepared
// values.
CWinApp theApp("小对话框测试");

// Tests the control's own WS_VISIBLE bit. IsWindowVisible would also require the dialog around it
// to be visible, so its answer could depend on how far the dialog had got when the script ran.
bool Visible(HWND dialog, int id) { return (GetWindowLongPtrA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

class SmallDialogsTest : public ::testing::Test {
protected:
    // Also runs for PickerTest, which derives from this fixture without overriding SetUp. There
    // the world member is built first, since gtest constructs the whole fixture object before it
    // calls SetUp.
    void SetUp() override { FwInitControls(); }
};

// The caption's length decides: an empty or one-byte caption hides the box, while a single Chinese
// character, which takes more than one byte in a char string, is enough to show it.
TEST_F(SmallDialogsTest, PromptCheckBoxShownByItsCaption)
{
    struct Case {
        const char* caption;
        bool shown;
    } cases[] = {{"x", false}, {"", false}, {"记", true}, {"总是进行提示", true}};
    for (const Case& c : cases) {
        CPromptDlg dlg;
        dlg.m_message = "连接已断开,是否重新连接?";
        dlg.m_checkCaption = c.caption;
        dlg.m_check = 1;
        // Starts as the opposite of the expected answer, so a script that never ran makes the
        // comparison fail instead of passing by chance.
        bool shown = !c.shown;
        std::string message;
        ModalScript script(ModalScript::DialogWithControl(IDC_PROMPT_CHECK), [&](HWND h) {
            shown = Visible(h, IDC_PROMPT_CHECK);
            message = WindowTextOf(GetDlgItem(h, IDC_PROMPT_TEXT));
            // The box is unchecked even where it is hidden. m_check went in as 1, so the 0
            // expected after DoModal shows that OK copies the control's state back in both
            // situations.
            CheckDlgButton(h, IDC_PROMPT_CHECK, BST_UNCHECKED);
            // Posted rather than sent: the callback returns first, and the dialog's own message
            // loop then handles the command and ends DoModal.
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, c.shown) << c.caption;
        EXPECT_EQ(message, "连接已断开,是否重新连接?");
        EXPECT_EQ(dlg.m_check, 0);
    }
    CPromptDlg cancelled;
    ModalScript script(ModalScript::DialogWithControl(IDC_PROMPT_CHECK),
                       [](HWND h) { PostMessageA(h, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(SmallDialogsTest, PromptOkHidesTheCheckBoxButKeepsItsState)
{
    for (int show : {0, 1}) {
        CPromptOkDlg dlg;
        dlg.m_message = "数据已更新";
        dlg.m_checkCaption = "总是进行提示";
        dlg.m_showCheck = show;
        dlg.m_check = 0;
        bool shown = false;
        ModalScript script(ModalScript::DialogWithControl(IDC_PROMPT_OK_CHECK), [&](HWND h) {
            shown = Visible(h, IDC_PROMPT_OK_CHECK);
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown, show == 1);
        EXPECT_EQ(dlg.m_check, 0);
    }
    // A fresh dialog starts with 1. The 0 found after both runs above is therefore the value the
    // test put in, carried through DoModal, and not a default.
    EXPECT_EQ(CPromptOkDlg().m_check, 1);
}

TEST_F(SmallDialogsTest, InputAndChoice)
{
    CInputDlg input;
    input.m_caption = "方案名称";
    input.m_prompt = "请输入方案名:";
    input.m_text = "旧方案";
    std::string caption, prompt, initial;
    ModalScript script(ModalScript::DialogWithControl(IDC_INPUT_EDIT), [&](HWND h) {
        caption = WindowTextOf(h);
        prompt = WindowTextOf(GetDlgItem(h, IDC_INPUT_PROMPT));
        initial = WindowTextOf(GetDlgItem(h, IDC_INPUT_EDIT));
        // The old text has been captured by now. Replacing it before OK shows both directions of
        // the exchange: m_text into the edit control at the start, and the edit control back into
        // m_text at the end.
        SetDlgItemTextA(h, IDC_INPUT_EDIT, "新方案");
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(input.DoModal(), IDOK);
    EXPECT_EQ(caption, "方案名称");
    EXPECT_EQ(prompt, "请输入方案名:");
    EXPECT_EQ(initial, "旧方案");
    EXPECT_STREQ(input.m_text, "新方案");

    CChooseEntryDlg choose;
    choose.m_prompt = "提示:请选择资料";
    choose.AddString("基本资料");
    choose.AddString(std::string(300, 'a').c_str());
    choose.AddString("财务数据");
    ASSERT_EQ(choose.Entries().size(), 3u);
    // An over-long entry is shortened, not refused: 300 characters go in, 250 are kept, and the
    // entry still counts as one of the three.
    EXPECT_EQ(std::string(choose.Entries()[1].text), std::string(250, 'a'));
    int firstSelected = -1;
    std::string shownPrompt;
    ModalScript pick(ModalScript::DialogWithControl(IDC_CHOOSE_LIST), [&](HWND h) {
        firstSelected = static_cast<int>(SendDlgItemMessageA(h, IDC_CHOOSE_LIST, LB_GETCURSEL, 0, 0));
        shownPrompt = WindowTextOf(GetDlgItem(h, IDC_PROMPT_TEXT));
        // LB_SETCURSEL does not notify the parent of a change, so the dialog first hears of row 2
        // through the double click below. The result must be 2 although row 0 was selected at the
        // start.
        SendDlgItemMessageA(h, IDC_CHOOSE_LIST, LB_SETCURSEL, 2, 0);
        // A double click chooses.
        PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_CHOOSE_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(h, IDC_CHOOSE_LIST)));
    });
    EXPECT_EQ(choose.DoModal(), IDOK);
    EXPECT_EQ(firstSelected, 0);
    EXPECT_EQ(shownPrompt, "提示:请选择资料");
    EXPECT_EQ(choose.m_chosen, 2);

    // No entries: OK keeps it open, Cancel closes.
    CChooseEntryDlg empty;
    bool openAfterOk = false;
    ModalScript none(ModalScript::DialogWithControl(IDC_CHOOSE_LIST), [&](HWND h) {
        // Sent, not posted, so that the OK handler has finished when the next line looks at the
        // window. A posted command would still be waiting in the queue and the check would prove
        // nothing.
        SendMessageA(h, WM_COMMAND, IDOK, 0);
        openAfterOk = IsWindowVisible(h) != 0;
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterOk);
}

// ----- the stock picker -----

struct PickerWorld {
    // Declared first, so the market folder is ready before the constructor loads the table and is
    // torn down after the table and the sources are gone.
    MarketFolder market;
    std::unique_ptr<CStockDataMgr> table = std::make_unique<CStockDataMgr>();
    KeyWizardSources sources;
    PickerWorld()
    {
        g_StockData = table.get();
        // gtest's ASSERT_ macros return from the function and cannot be used in a constructor, so
        // a failed load is recorded here and construction carries on.
        EXPECT_EQ(table->LoadStockTables(false), 1);
        BuildKeyWizardSources(*table, KeyWizardInputs(), &sources);
    }
    // The global only borrows the table, which the unique_ptr owns. A destructor's body runs
    // before its members are destroyed, so g_StockData is null by the time the table is deleted.
    ~PickerWorld() { g_StockData = nullptr; }
};

// Reads column 0 of each row through the ANSI message into a 64-byte buffer, so a text longer than
// 63 bytes comes back cut. The buffer is cleared for every row, which keeps one row's text from
// showing up in the next.
std::vector<std::string> ItemTexts(CListCtrl& list)
{
    std::vector<std::string> texts;
    for (int k = 0; k < list.GetItemCount(); ++k) {
        char text[64] = "";
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        list.SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

void ChooseCategory(CSelectGPDlg& dlg, int n)
{
    // Changing the item state makes the list control notify its parent before the call returns.
    // Callers rely on this and read the stock list straight afterwards. n counts rows from 0.
    dlg.CategoryList().SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

class PickerTest : public SmallDialogsTest {
protected:
    PickerWorld world;
};

TEST_F(PickerTest, CategoryFillsTheStocksAndOkReturnsTheSelection)
{
    CSelectGPDlg dlg(*world.table, LiveState(), world.sources);
    std::vector<std::string> categories, stocks, afterSameTab;
    std::vector<int16_t> expected(kMaxBlockStocks);
    // The buffer has its full size while GetCategoryStocks writes into it; the argument is
    // evaluated before resize runs, and the vector then shrinks to the number of stocks returned.
    expected.resize(static_cast<size_t>(GetCategoryStocks(-1, 0, expected.data())));
    bool allShown = false;
    ModalScript script(ModalScript::DialogWithControl(IDC_SELECT_STOCKS), [&](HWND h) {
        categories = ItemTexts(dlg.CategoryList());
        allShown = Visible(h, IDC_SELECT_ALL);
        ChooseCategory(dlg, 0);
        stocks = ItemTexts(dlg.StockList());
        // Choosing the tab that is already current keeps the stocks.
        NMHDR header = {dlg.Tabs().m_hWnd, IDC_SELECT_TABS, TCN_SELCHANGE};
        SendMessageA(h, WM_NOTIFY, IDC_SELECT_TABS, reinterpret_cast<LPARAM>(&header));
        afterSameTab = ItemTexts(dlg.StockList());
        dlg.StockList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        dlg.StockList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_GE(categories.size(), 18u);
    EXPECT_EQ(categories[0], "上证Ａ股");
    EXPECT_EQ(categories[17], "特色品种");
    EXPECT_TRUE(allShown);
    ASSERT_EQ(stocks.size(), expected.size());
    ASSERT_GE(stocks.size(), 4u);
    EXPECT_EQ(stocks[0], std::string(world.table->GetStockByIndex(expected[0])->name));
    EXPECT_EQ(afterSameTab, stocks);
    EXPECT_EQ(dlg.m_resultCount, 2);
    // Rows 1 and 3 were selected, and the results hold the table indices of those rows in list
    // order, not the row numbers.
    EXPECT_EQ(dlg.m_results, (std::vector<int>{expected[1], expected[3]}));
}

TEST_F(PickerTest, TabChangeEmptiesTheStocksAndNothingSelectedKeepsItOpen)
{
    CSelectGPDlg dlg(*world.table, LiveState(), world.sources);
    size_t before = 0, after = 0;
    std::vector<std::string> regions;
    bool openAfterOk = false;
    ModalScript script(ModalScript::DialogWithControl(IDC_SELECT_STOCKS), [&](HWND h) {
        ChooseCategory(dlg, 2);
        before = static_cast<size_t>(dlg.StockList().GetItemCount());
        // Setting the tab from code raises no TCN_SELCHANGE, so the notification is built by hand
        // and sent below. Category 2 was chosen first so that there are stocks to empty.
        dlg.Tabs().SetCurSel(1);
        NMHDR header = {dlg.Tabs().m_hWnd, IDC_SELECT_TABS, TCN_SELCHANGE};
        SendMessageA(h, WM_NOTIFY, IDC_SELECT_TABS, reinterpret_cast<LPARAM>(&header));
        after = static_cast<size_t>(dlg.StockList().GetItemCount());
        regions = ItemTexts(dlg.CategoryList());
        SendMessageA(h, WM_COMMAND, IDOK, 0);
        openAfterOk = IsWindowVisible(h) != 0;
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_GT(before, 0u);
    EXPECT_EQ(after, 0u);
    EXPECT_EQ(dlg.CurrentCategory(), -1);
    ASSERT_EQ(regions.size(), static_cast<size_t>(kRegionCount));
    EXPECT_EQ(regions[0], "黑龙江");
    EXPECT_TRUE(openAfterOk);
}

TEST_F(PickerTest, SingleSelectionAndDoubleClick)
{
    CSelectGPDlg dlg(*world.table, LiveState(), world.sources);
    dlg.m_singleSelection = 1;
    bool allShown = true, single = false;
    std::string hint;
    int picked = -1;
    ModalScript script(ModalScript::DialogWithControl(IDC_SELECT_STOCKS), [&](HWND h) {
        allShown = Visible(h, IDC_SELECT_ALL);
        hint = WindowTextOf(GetDlgItem(h, IDC_SELECT_HINT));
        single = (dlg.StockList().GetStyle() & LVS_SINGLESEL) != 0;
        ChooseCategory(dlg, 2);
        dlg.StockList().SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
        // The row's item data is the stock's table index. It is read before the double click is
        // sent, because that click accepts the selection and ends the dialog.
        picked = static_cast<int>(dlg.StockList().GetItemData(4));
        NMHDR header = {dlg.StockList().m_hWnd, IDC_SELECT_STOCKS, static_cast<UINT>(NM_DBLCLK)};
        SendMessageA(h, WM_NOTIFY, IDC_SELECT_STOCKS, reinterpret_cast<LPARAM>(&header));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(allShown);
    EXPECT_TRUE(single);
    EXPECT_EQ(hint, "仅单选，可用键盘精灵选择");
    EXPECT_EQ(dlg.m_results, std::vector<int>{picked});
}

// In overlay mode the picker opens on its own tab with a ready list derived from m_baseStock. OK
// without any click must return the preselected row.
TEST_F(PickerTest, OverlayListOfAnEtfAndOfAnIndex)
{
    struct Case {
        const char* base;
        int market;
        int preselect;
        std::vector<const char*> codes;
    } cases[] = {
        {"510050", 1, 1, {"999999", "399001", "000016"}},  // the fund's tracked index third
        {"000016", 1, 2, {"999999", "399001"}},            // an index: no related stocks
    };
    for (const Case& c : cases) {
        CSelectGPDlg dlg(*world.table, LiveState(), world.sources);
        dlg.m_captionMode = 1;
        dlg.m_preselect = c.preselect;
        dlg.m_baseStock = world.table->GetStockByCode(c.base, c.market);
        ASSERT_NE(dlg.m_baseStock, nullptr);
        std::string caption;
        std::vector<int> items;
        int tab = -1, selected = -1;
        std::vector<std::string> categories;
        ModalScript script(ModalScript::DialogWithControl(IDC_SELECT_STOCKS), [&](HWND h) {
            caption = WindowTextOf(h);
            tab = dlg.Tabs().GetCurSel();
            categories = ItemTexts(dlg.CategoryList());
            for (int k = 0; k < dlg.StockList().GetItemCount(); ++k)
                items.push_back(static_cast<int>(dlg.StockList().GetItemData(k)));
            selected = dlg.StockList().GetNextItem(-1, LVNI_SELECTED);
            PostMessageA(h, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(caption, "选择叠加的股票");
        EXPECT_EQ(tab, 6);
        EXPECT_EQ(categories, std::vector<std::string>{"叠加股票"});
        ASSERT_EQ(items.size(), c.codes.size()) << c.base;
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_STREQ(world.table->GetStockByIndex(items[k])->code, c.codes[k]);
        // The preselection counts from 1: a value of 1 selects row 0, "999999", and a value of 2
        // selects row 1, "399001".
        EXPECT_EQ(selected, c.preselect == 1 ? 0 : 1);
        EXPECT_EQ(dlg.m_results, std::vector<int>{items[static_cast<size_t>(selected)]});
    }
}

// The wizard of the picker answers without a user.
class ScriptedPicker : public CSelectGPDlg {
public:
    using CSelectGPDlg::CSelectGPDlg;
    std::string wizardText;
    bool wizardCommands = true;
    int answerKind = KWK_NONE;
    std::string answerText;
    // Takes the place of the wizard's modal loop. It records what the picker prepared, then fills
    // in the result members as a finished wizard would; KWK_NONE stands for a cancelled one.
    INT_PTR RunWizard(CKeyWizardDlg& wizard) override
    {
        wizardText = wizard.m_initialText;
        wizardCommands = wizard.m_includeCommands;
        wizard.m_resultKind = answerKind;
        wizard.m_resultText = answerText;
        return answerKind == KWK_NONE ? IDCANCEL : IDOK;
    }
};

TEST_F(PickerTest, TypingOpensTheWizardAndAStockClosesThePicker)
{
    // The table numbers the stocks of market 0 before those of market 1, so this index lies ten
    // places into market 1. That is why the answer text below is "1" followed by the code.
    const STOCKRECORD* chosen = world.table->GetStockByIndex(world.table->GetStockCount(0) + 10);
    ASSERT_NE(chosen, nullptr);
    ScriptedPicker dlg(*world.table, LiveState(), world.sources);
    dlg.answerKind = KWK_STOCK;
    dlg.answerText = std::string("1") + chosen->code;
    bool plusHandled = true;
    ModalScript script(ModalScript::DialogWithControl(IDC_SELECT_STOCKS), [&](HWND h) {
        ChooseCategory(dlg, 0);
        // A row is already selected when the wizard answers. The single result checked below shows
        // that the wizard's stock replaces this selection and does not join it.
        dlg.StockList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        MSG plus = {h, WM_CHAR, '+', 1, 0, {}};
        plusHandled = dlg.PreTranslateMessage(&plus);
        // Addressed to the stock list and not to the dialog: a key typed while a child has the
        // focus must open the wizard too. The '+' before it is passed on unhandled.
        MSG six = {dlg.StockList().m_hWnd, WM_CHAR, '6', 1, 0, {}};
        EXPECT_TRUE(dlg.PreTranslateMessage(&six));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(plusHandled);
    EXPECT_EQ(dlg.wizardText, "6");
    EXPECT_FALSE(dlg.wizardCommands);
    EXPECT_EQ(dlg.m_resultCount, 1);
    EXPECT_EQ(dlg.m_results, std::vector<int>{world.table->GetStockCount(0) + 10});

    // A choice that is no stock, or an unknown stock, keeps the picker open.
    ScriptedPicker other(*world.table, LiveState(), world.sources);
    bool busyAfter = true, open = false;
    ModalScript second(ModalScript::DialogWithControl(IDC_SELECT_STOCKS), [&](HWND h) {
        other.answerKind = KWK_COMMAND;
        other.answerText = "61";
        MSG key = {h, WM_CHAR, 'a', 1, 0, {}};
        EXPECT_TRUE(other.PreTranslateMessage(&key));
        other.answerKind = KWK_STOCK;
        // Market 1 and code 999990, a stock the table does not hold. That this second key is
        // handled as well shows that the refused command before it did not leave the picker
        // blocked.
        other.answerText = "1999990";
        EXPECT_TRUE(other.PreTranslateMessage(&key));
        busyAfter = other.IsWizardBusy();
        open = IsWindowVisible(h) != 0;
        PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_FALSE(busyAfter);
    EXPECT_TRUE(open);
}

}  // namespace
