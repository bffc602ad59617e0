// The custom-layout view's layout commands and input: the save dialog and its checks on screen, closing a
// new layout with Cancel and with OK, opening, deleting, renaming and exporting layouts, the design menu
// with the extended markets, and paging and choosing stocks with the keys and the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/ext_market.h"
#include "framework/app.h"
#include "res/units_res.h"
#include "tests/harness/scoped_value.h"
#include "tests/ui/modal_script.h"
#include "tests/units/com_view2_fixture.h"
#include "units/com_view2.h"
#include "units/save_pad_dlg.h"
#include "units/unit_messages.h"

using namespace units;

namespace {

CWinApp theApp("定制版面命令测试");

// Any attributes at all count as existing, so a folder passes this check as well as a file.
bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ItemText(HWND dlg, int id) { return WindowTextOf(::GetDlgItem(dlg, id)); }

class LayoutCommandsTest : public ComView2Fixture {
protected:
    void SetUp() override
    {
        ComView2Fixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before the view is used.
        if (HasFatalFailure()) return;
        // The view is told its layout was loaded five seconds ago, not just now. The subtraction
        // is unsigned, so it merely wraps when the tick count is still below 5000.
        view->SetLoadTime(::GetTickCount() - 5000);
    }
    // A three-unit layout saved under a title, name and shortcut number.
    void SaveThreeUnits(const char* title, const char* name, int number)
    {
        // The title and name have to be set between making the layout and finishing it, because
        // FinishLayout saves under them. The saved layout stays the current one, so after two
        // calls the second is the one on screen.
        view->NewThreeUnitLayout();
        view->SetLayoutTitle(title);
        view->SetLayoutName(name);
        // A failure here leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(view->FinishLayout(number));
    }
};

TEST_F(LayoutCommandsTest, SaveDialogKeepsItselfOpenUntilTheFieldsPass)
{
    // Numbers 1 and 7 are taken. That leaves 2 as the first free number for the dialog to propose,
    // and makes 7 usable below as a number that must be refused.
    const std::vector<PadRecord> list = BuildPadList({{"AB", "甲", 1}, {"CD", "乙", 7}});
    CSavePadDlg dlg(list);
    std::string caption, shortcut, title, afterRange, shortcutAfterRange, afterTaken;
    // The script has to exist before DoModal, which does not return until the dialog ends; the
    // lambda runs while the dialog is up. The refused OKs are sent, so each has been handled when
    // the next line reads the result. The last one is posted, so the lambda is finished before the
    // dialog closes.
    ModalScript script(ModalScript::DialogWithControl(IDC_PAD_SHORTCUT), [&](HWND h) {
        caption = WindowTextOf(h);
        // Read before any field is touched, so this is the number the dialog proposes by itself.
        shortcut = ItemText(h, IDC_PAD_SHORTCUT);
        ::SetDlgItemTextA(h, IDC_PAD_NAME, "定制");  // the title follows the name's initials
        title = ItemText(h, IDC_PAD_TITLE);
        ::SetDlgItemTextA(h, IDC_PAD_SHORTCUT, ".100");
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
        afterRange = ItemText(h, IDC_PAD_MESSAGE);
        // A number out of range is also wiped from its field: .100 leaves it empty.
        shortcutAfterRange = ItemText(h, IDC_PAD_SHORTCUT);
        ::SetDlgItemTextA(h, IDC_PAD_SHORTCUT, ".007");
        ::SendMessageA(h, WM_COMMAND, IDOK, 0);
        // .007 is within the range but belongs to the second record, so the other message appears
        // and the dialog still stays open.
        afterTaken = ItemText(h, IDC_PAD_MESSAGE);
        ::SetDlgItemTextA(h, IDC_PAD_SHORTCUT, ".009");
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    // IDOK can come only from the last try, .009, as the two before it were refused.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(caption, "保存版面");
    EXPECT_EQ(shortcut, ".002");
    EXPECT_EQ(title, "DZ");
    EXPECT_EQ(afterRange, "快捷命令数字范围不对!格式为.0??");
    EXPECT_EQ(shortcutAfterRange, "");
    EXPECT_EQ(afterTaken, "已有版面用此快捷命令!");
    EXPECT_EQ(dlg.m_name, "定制");
    EXPECT_EQ(dlg.m_title, "DZ");
    EXPECT_EQ(dlg.m_number, 9);
}

TEST_F(LayoutCommandsTest, ClosingANewLayoutWithCancelSavesNothingAndCloses)
{
    // The layout is made but never finished, so it has no record yet and closing the frame has to
    // ask for a name.
    view->NewThreeUnitLayout();
    view->SetEditMode(false);
    int shown = 0;
    ModalScript script(ModalScript::DialogWithControl(IDC_PAD_SHORTCUT), [&](HWND h) {
        ++shown;
        ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
    });
    // The handle is kept and the pointer cleared first, because the frame object goes with its
    // window; afterwards only the handle can still be tested.
    const HWND closed = frame->m_hWnd;
    frame = nullptr;
    ::DestroyWindow(closed);
    DispatchPending();
    // Exactly one question: cancelling must neither ask again nor keep the window open.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(::IsWindow(closed));
    EXPECT_TRUE(LoadPadList(market.UserPath()).empty());
    EXPECT_EQ(layoutShell.listChanges, 0);
}

TEST_F(LayoutCommandsTest, LeavingDesignModeNamesTheNewLayout)
{
    view->OnCommand(ID_NEW_BLANK_LAYOUT, 0);
    EXPECT_EQ(messages.Last(), "提示:新建版面时,请点击右键进行操作!");
    EXPECT_TRUE(view->EditMode());
    // A blank layout has no place in the saved list, so its position is this marker and not an
    // index.
    EXPECT_EQ(view->LayoutPos(), kBlankLayoutPos);
    // The name is written before the title because a change of name refills the title with
    // initials; a title typed afterwards stands.
    ModalScript script(ModalScript::DialogWithControl(IDC_PAD_SHORTCUT), [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_PAD_NAME, "收盘");
        ::SetDlgItemTextA(h, IDC_PAD_TITLE, "SP");
        ::SetDlgItemTextA(h, IDC_PAD_SHORTCUT, ".007");
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    // Design mode is on, so the same command now leaves it. The call returns only after the script
    // has closed the save dialog.
    view->OnCommand(ID_DESIGN_MODE, 0);
    EXPECT_TRUE(script.Ran());
    EXPECT_FALSE(view->EditMode());
    const std::vector<PadRecord> list = LoadPadList(market.UserPath());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "SP");
    EXPECT_EQ(list[0].name, "收盘");
    EXPECT_EQ(list[0].number, 7);
    // Once saved, the layout's position is its index in the list, here the first and only record.
    EXPECT_EQ(view->LayoutPos(), 0);
    EXPECT_EQ(layoutShell.listChanges, 1);
    EXPECT_EQ(WindowTextOf(frame->m_hWnd), "定制版面-收盘");
}

TEST_F(LayoutCommandsTest, OpenLayoutLoadsTheRecordOrFallsBackToABlankOne)
{
    SaveThreeUnits("AB", "甲", 1);
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    view->LayoutAll(1);
    SaveThreeUnits("CD", "乙", 2);
    // Position 0 is the first layout saved, so the title going from CD back to AB shows that the
    // file was really read.
    view->OpenLayout(0, false);
    EXPECT_EQ(view->LayoutTitle(), "AB");
    EXPECT_EQ(view->Units().count, 3);
    EXPECT_FALSE(view->EditMode());
    EXPECT_EQ(WindowTextOf(frame->m_hWnd), "定制版面-甲");

    // The same position again does nothing unless forced.
    view->SetFocus(2);
    // The last argument is the force flag. Focus on slot 2 serves as the marker: it survives when
    // nothing is reloaded, and a forced reload puts it back to slot 0.
    view->SendMessage(UM_OPENLAYOUT, 0, 0);
    EXPECT_EQ(view->FocusedSlot(), 2);
    view->SendMessage(UM_OPENLAYOUT, 0, 1);
    EXPECT_EQ(view->FocusedSlot(), 0);

    ::DeleteFileA(view->LayoutPath("CD").c_str());  // listed once, gone since
    // The record at position 1 is still listed although its file is gone, so the view falls back
    // to a blank layout in design mode.
    view->OpenLayout(1, false);
    EXPECT_TRUE(view->EditMode());
    EXPECT_EQ(view->LayoutPos(), kBlankLayoutPos);
    EXPECT_EQ(view->LayoutTitle(), "tmp");
}

TEST_F(LayoutCommandsTest, DeletingOpensTheStartLayoutAndIsDisabledForIt)
{
    SaveThreeUnits("AB", "甲", 1);
    SaveThreeUnits("CD", "乙", 2);
    // The start layout is known by its name, not by the title that names its file.
    layoutShell.startLayout = "甲";
    // The two saves above have already been counted, so the deletion is measured from here.
    const int changes = layoutShell.listChanges;
    bool enabled = false, checked = false;
    const char* text = nullptr;
    ASSERT_TRUE(view->CommandState(ID_DELETE_LAYOUT, &enabled, &checked, &text));
    EXPECT_TRUE(enabled);

    // The reply is set before the command because the confirmation is asked inside it. Cancel must
    // leave the file in place.
    messages.Answer(IDCANCEL);
    view->OnCommand(ID_DELETE_LAYOUT, 0);
    EXPECT_EQ(messages.Last(), "你确定删除当前版面吗?");
    EXPECT_TRUE(Exists(view->LayoutPath("CD")));

    messages.Answer(IDOK);
    view->OnCommand(ID_DELETE_LAYOUT, 0);
    EXPECT_FALSE(Exists(view->LayoutPath("CD")));
    // CD was current; with it gone the view opens the start layout, whose title is AB.
    EXPECT_EQ(view->LayoutTitle(), "AB");
    EXPECT_EQ(view->PadList().size(), 1u);
    EXPECT_EQ(layoutShell.listChanges, changes + 1);
    view->CommandState(ID_DELETE_LAYOUT, &enabled, &checked, &text);
    EXPECT_FALSE(enabled);  // the start layout
}

TEST_F(LayoutCommandsTest, DeletingWithoutAStartLayoutClosesTheFrameUnlessKept)
{
    const HWND window = frame->m_hWnd;
    const std::string path = view->LayoutPath("AB");
    // The kept pass has to run first, since the other one destroys the frame and the view that
    // both passes use. No start layout is set, so there is nothing to open after the deletion.
    for (bool kept : {true, false}) {
        SaveThreeUnits("AB", "甲", 1);
        layoutShell.keptFrame = kept ? window : nullptr;
        messages.Answer(IDOK);
        if (!kept) frame = nullptr;  // the frame and the view go with the close
        view->OnCommand(ID_DELETE_LAYOUT, 0);
        DispatchPending();
        EXPECT_FALSE(Exists(path)) << kept;  // closing did not write it back
        EXPECT_EQ(::IsWindow(window) != 0, kept);
    }
}

TEST_F(LayoutCommandsTest, RenameThroughTheDialogMovesTheStartLayout)
{
    SaveThreeUnits("AB", "甲", 5);
    layoutShell.startLayout = "甲";
    std::string shownName, shownShortcut;
    // The shortcut field is read but not changed, so only the name and title differ when OK
    // arrives.
    ModalScript script(ModalScript::DialogWithControl(IDC_PAD_SHORTCUT), [&](HWND h) {
        shownName = ItemText(h, IDC_PAD_NAME);
        shownShortcut = ItemText(h, IDC_PAD_SHORTCUT);
        ::SetDlgItemTextA(h, IDC_PAD_NAME, "丙");
        ::SetDlgItemTextA(h, IDC_PAD_TITLE, "EF");
        ::PostMessageA(h, WM_COMMAND, IDOK, 0);
    });
    view->OnCommand(ID_RENAME_LAYOUT, 0);
    EXPECT_EQ(shownName, "甲");
    EXPECT_EQ(shownShortcut, ".005");  // the record being edited keeps its number
    // The file is named after the title, so changing AB to EF moves it.
    EXPECT_FALSE(Exists(view->LayoutPath("AB")));
    EXPECT_TRUE(Exists(view->LayoutPath("EF")));
    // The shell's start layout is held by name and has to follow the rename, or it would point to
    // a layout that no longer exists.
    EXPECT_EQ(layoutShell.startLayout, "丙");
    EXPECT_FALSE(view->EditMode());
}

TEST_F(LayoutCommandsTest, ExportCopiesTheFileOutsideDesignMode)
{
    SaveThreeUnits("AB", "甲", 1);
    const std::string folder = fixture::MakeTempFolder("export");
    EXPECT_TRUE(view->ExportLayout(folder));
    EXPECT_TRUE(Exists(folder + "\\AB.sp"));
    // The same layout and folder are used again, so design mode alone makes the export fail.
    view->SetEditMode(true);
    EXPECT_FALSE(view->ExportLayout(folder));
    fixture::RemoveFolder(folder);
}

// Of twenty extended markets the design menu offers the sixteen whose grids have content codes, one item each
// with its market's name, each a content the focused cell takes.
TEST_F(LayoutCommandsTest, DesignMenuOffersTheMarketsWhoseGridsItMakes)
{
    ScopedValue<int16_t> count(LiveExtSide().marketCount, static_cast<int16_t>(20));
    // The holders are kept in a vector so that the twenty names outlast the loop and are still in
    // place when the menu is built.
    std::vector<std::unique_ptr<ScopedText<32>>> names;
    for (int n = 0; n < 20; ++n) {
        const std::string name = "市场" + std::to_string(n);
        names.push_back(std::make_unique<ScopedText<32>>(LiveExtSide().markets[n].name, name.c_str()));
    }
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);
    view->SetFocus(0);
    view->SetEditMode(true);
    // The test owns this menu. Destroying it at the end also destroys its popups, so the submenu
    // handles taken below need no cleanup of their own.
    HMENU menu = view->BuildDesignMenu();
    ASSERT_NE(menu, nullptr);
    HMENU markets = nullptr;
    HMENU contents = nullptr;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        ::GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        // The popup is found by its label, so items may be added around it without breaking the
        // test.
        if (std::string(text) == "单元内容") contents = ::GetSubMenu(menu, i);
    }
    ASSERT_NE(contents, nullptr);
    const int last = ::GetMenuItemCount(contents) - 1;
    char text[64] = "";
    ::GetMenuStringA(contents, last, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "三方市场");
    markets = ::GetSubMenu(contents, last);
    ASSERT_NE(markets, nullptr);
    ASSERT_EQ(::GetMenuItemCount(markets), kExtMarketContents);
    for (int n = 0; n < kExtMarketContents; ++n) {
        const UINT id = ::GetMenuItemID(markets, n);
        EXPECT_EQ(id, static_cast<UINT>(ID_EXT_MARKET_FIRST + n));
        ::GetMenuStringA(markets, n, text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(text, "市场" + std::to_string(n));
        EXPECT_FALSE(::GetMenuState(markets, n, MF_BYPOSITION) & MF_GRAYED) << n;
        // Codes run in step with the items: the first gives 8832, the sixteenth 8832 + 15 = 8847.
        EXPECT_EQ(ContentCodeOfMenuId(id), 8832 + n);
    }
    // With one unit shown it cannot be deleted; the design item says how to leave design mode.
    EXPECT_TRUE(::GetMenuState(menu, ID_DELETE_UNIT, MF_BYCOMMAND) & MF_GRAYED);
    // The items inside its popups have their states too: a content the focused chart may take, one it may
    // never (新闻信息), and the chart's group checked.
    EXPECT_FALSE(::GetMenuState(menu, 33413, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(menu, ID_NEWS_CONTENT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(menu, ID_GROUP_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    ::GetMenuStringA(menu, ID_DESIGN_MODE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "退出设置版面");
    ::DestroyMenu(menu);
}

TEST_F(LayoutCommandsTest, PagingAChartMovesItsGroupOnKeyUp)
{
    view->NewThreeUnitLayout();  // K-line, quote panel and ticks, all in group 1
    const int start = StockOf(0);
    view->SetFocus(0);
    // Key-down moves only the focused chart, so holding the key can page on without every unit of
    // the group following each step.
    view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    const int next = StockOf(0);
    EXPECT_NE(next, start);
    EXPECT_EQ(StockOf(1), start);  // the group follows on key-up
    view->SendMessage(WM_KEYUP, VK_NEXT, 0);
    EXPECT_EQ(StockOf(1), next);
    // Group indexes count from 0, so this is the group shown as 1.
    EXPECT_EQ(view->GroupStock(0), next);
    view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
    view->SendMessage(WM_KEYUP, VK_PRIOR, 0);
    EXPECT_EQ(StockOf(2), start);

    // A wrap at the table's first stock.
    EXPECT_EQ(view->NextGroupStock(0, false), market.Session().StockData().GetMarketStockCount(0) +
                                                  market.Session().StockData().GetMarketStockCount(1) - 1);
}

TEST_F(LayoutCommandsTest, EnterAndDoubleClickOnAControlListChooseItsStock)
{
    view->NewThreeUnitLayout();
    view->SetFocus(2);
    view->OnCommand(ID_CONTENT_FIRST, 0);  // the ticks become an all-markets grid, a group-control unit
    ASSERT_TRUE(view->TestUnit(2, TU_LIST | TU_CONTROL));
    const int chosen = 5;
    // This moves only the grid's own row; the group keeps its stock until Enter.
    view->Units().slots[2].unit->SetStock(chosen);
    view->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(StockOf(0), chosen);
    // Choosing a stock also makes slot 2 the control unit of the group.
    EXPECT_EQ(view->ControlOf(0), 2);

    // A different stock from the one Enter chose, so the double-click cannot pass on the earlier
    // result.
    view->Units().slots[2].unit->SetStock(chosen + 1);
    const RECT r = view->Units().slots[2].rect;
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    EXPECT_EQ(StockOf(1), chosen + 1);
}

TEST_F(LayoutCommandsTest, AutoPagingMovesEachGroupAndStopsInAnInactiveView)
{
    view->CreateRoot(ZST_UNIT, 0, 0, 0, 0);                           // slot 0, group 1
    view->SplitUnit(0, HQ_UNIT, 0, kSplitLeftRight, 50, 0, 0, 1);     // slot 1, group 1, locked
    view->SplitUnit(0, FXT_UNIT, 100, kSplitTopBottom, 50, 1, 0, 0);  // slot 2, group 2
    view->LayoutAll(1);
    view->SetFocus(0);
    // The change goes to the focused slot's group, so moving the focus between the two calls gives
    // the groups separate stocks, 3 and 7.
    view->ChangeStock(3);
    view->SetFocus(2);
    view->ChangeStock(7);
    const int g1 = view->GroupStock(0), g2 = view->GroupStock(1);
    ASSERT_EQ(g1, 3);
    ASSERT_EQ(g2, 7);
    const int locked = StockOf(1);
    HostTimerState state;
    // The timer is fired once before auto paging is switched on, to show that the tick alone moves
    // nothing.
    view->OnHostTimer(kAutoPageTimer, state);
    EXPECT_EQ(view->GroupStock(0), g1);  // auto paging is off
    view->OnCommand(ID_AUTO_PAGING, 0);
    view->OnHostTimer(kAutoPageTimer, state);
    // Each group steps on from its own stock, 3 to 4 and 7 to 8, while the locked unit of the
    // first group stays where it was.
    EXPECT_EQ(view->GroupStock(0), g1 + 1);
    EXPECT_EQ(view->GroupStock(1), g2 + 1);
    EXPECT_EQ(StockOf(0), g1 + 1);
    EXPECT_EQ(StockOf(2), g2 + 1);
    EXPECT_EQ(StockOf(1), locked);
    // A tick in an inactive view does not just skip the step: it switches auto paging off, so the
    // command is needed to start it again.
    state.active = false;
    view->OnHostTimer(kAutoPageTimer, state);
    EXPECT_FALSE(view->AutoPaging());
    EXPECT_EQ(view->GroupStock(0), g1 + 1);
}

TEST_F(LayoutCommandsTest, IndexShortcutsMakeTheFocusedUnitTheIndexChart)
{
    view->NewThreeUnitLayout();
    view->SetFocus(1);                        // the quote panel, group 1
    view->SendMessage(UM_FUNC_CODE, 105, 0);  // Shanghai composite, intraday style 2
    const int sh = market.Index("999999", 1);
    EXPECT_EQ(view->Units().slots[1].type, ZST_UNIT);
    EXPECT_EQ(view->Units().slots[1].style, 2);
    EXPECT_EQ(StockOf(1), sh);
    // The index becomes the stock of the whole group, not only of the unit that was changed.
    EXPECT_EQ(view->GroupStock(0), sh);
    // The unit is already an intraday chart, so this code shows up as a change of style from 2 to
    // 1.
    view->SendMessage(UM_FUNC_CODE, 506, 0);
    EXPECT_EQ(view->Units().slots[1].style, 1);
    view->SetFocus(2);
    view->OnCommand(ID_LOCK_UNIT, 0);
    view->SendMessage(UM_FUNC_CODE, 108, 0);  // a locked unit keeps its content
    EXPECT_EQ(view->Units().slots[2].type, TICK_UNIT);
}

}  // namespace
