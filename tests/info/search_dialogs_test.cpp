// The information search's dialogs run modeless: the keyword dialog's scopes, keywords and history, the
// result dialog's rows (at most 500), its title and the row chosen again, the recent searches' codes, and
// the text window: its text control over the client area and closing through its owner.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "info/logic/info_files.h"
#include "info/search_dialogs.h"
#include "res/info_views_res.h"
#include "tests/harness/test_files.h"
#include "ui/draw_tools.h"

// Each test fills a dialog's public fields, creates the real window from its resource, then drives
// it through control messages or direct OnOK calls and reads back both the controls and the
// fields. The fields come first because the checks right after creation expect the controls to
// show them already. The result and recent-search tests also write their data files into a scratch
// folder beforehand. The text window works differently: it is heap-allocated and handed to an
// owner object, which ends its life when it closes.
TEST(TxtFindDialog, DisabledScopeKeywordsAndHistory)
{
    info::CTxtFindDlg dlg;
    // Asks for the second scope, which is disabled below, so the dialog has to fall back to the
    // first: scope 0, shown by the control numbered 1.
    dlg.scope = 1;
    dlg.enabled[1] = false;
    dlg.captions[0] = "当前文本资料";
    dlg.history = {"旧检索", "甲 + 乙"};
    ASSERT_TRUE(dlg.Create(IDD_TXT_FIND));
    EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, IDC_TXTFIND_SCOPE1), BST_CHECKED);
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_TXTFIND_SCOPE2)));
    char caption[64] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, IDC_TXTFIND_SCOPE1, caption, sizeof caption);
    EXPECT_STREQ(caption, "当前文本资料");
    char shown[64] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, IDC_TXTFIND_TEXT, shown, sizeof shown);
    EXPECT_STREQ(shown, "旧检索");

    ::SetDlgItemTextA(dlg.m_hWnd, IDC_TXTFIND_TEXT, "   ");
    // Blanks count as empty: text stays unset, and the same dialog takes a second OnOK below.
    dlg.OnOK();
    EXPECT_TRUE(dlg.text.empty()) << "an empty text leaves the dialog open";
    ::SetDlgItemTextA(dlg.m_hWnd, IDC_TXTFIND_TEXT, " 甲 + 乙 ");
    dlg.OnOK();
    EXPECT_EQ(dlg.text, "甲 + 乙");
    // The text is trimmed and split at the plus sign, and the blanks around each keyword go too.
    EXPECT_EQ(dlg.keywords, (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(dlg.scope, 0);
    // The repeated search moves from second place to the front instead of being added again, so
    // the history still has two entries.
    EXPECT_EQ(dlg.history, (std::vector<std::string>{"甲 + 乙", "旧检索"}));
    // OnOK may already have destroyed the window, hence the check.
    if (::IsWindow(dlg.m_hWnd)) dlg.DestroyWindow();
}

TEST(SearchResultDialog, FiveHundredRowsTheTitleAndTheRowChosenLastTime)
{
    const std::string folder = ScratchFolder("search_dialogs", "results");
    std::string bytes = info::FindFileHeader("甲 + 乙");
    // One record more than the list shows. Records 0, 3, 6 and so on get source 1, the rest source
    // 9, which has no entry among the two source names.
    for (int i = 0; i < 501; ++i)
        bytes +=
            info::FindFileRecord(i % 3 == 0 ? 1 : 9, folder + std::to_string(i) + ".txt", info::kNewsFindRecordBytes);
    WriteBytes(folder + "NewsFind.dat", bytes.data(), bytes.size());

    info::CSearchResultDlg dlg;
    dlg.mode = 1;
    dlg.fileName = folder + "NewsFind.dat";
    dlg.sourceNames = {"公告", "要闻"};
    dlg.chosen = 7;
    ASSERT_TRUE(dlg.Create(IDD_SEARCH_RESULT));
    HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_RESULT_LIST);
    EXPECT_EQ(ListView_GetItemCount(list), 500);
    char title[64] = {};
    ::GetDlgItemTextA(dlg.m_hWnd, IDC_RESULT_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "\"甲 + 乙\" 检索结果");
    char source[32] = {};
    // Row 0 has source 1, so it shows sourceNames[1].
    ListView_GetItemText(list, 0, 0, source, sizeof source);
    EXPECT_STREQ(source, "要闻");
    ListView_GetItemText(list, 1, 0, source, sizeof source);
    EXPECT_STREQ(source, "本地缓存");
    // Record 1 was written with source 9, but once loaded it holds 0, matching the fallback name
    // its row shows.
    EXPECT_EQ(dlg.file.records[1].source, 0);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 7);
    // Row 7 is still selected from the start, so OnOK must report the new row, not the preset one.
    ListView_SetItemState(list, 12, LVIS_SELECTED, LVIS_SELECTED);
    dlg.OnOK();
    EXPECT_EQ(dlg.chosen, 12);
    if (::IsWindow(dlg.m_hWnd)) dlg.DestroyWindow();

    info::CSearchResultDlg empty;
    // Nothing in this test writes this file, so the dialog opens without rows and OnOK leaves
    // chosen at -1.
    empty.fileName = folder + "TxtFind.dat";
    ASSERT_TRUE(empty.Create(IDD_SEARCH_RESULT));
    ::GetDlgItemTextA(empty.m_hWnd, IDC_RESULT_TITLE, title, sizeof title);
    EXPECT_STREQ(title, "无检索结果");
    empty.OnOK();
    EXPECT_EQ(empty.chosen, -1);
    if (::IsWindow(empty.m_hWnd)) empty.DestroyWindow();
}

TEST(RecentSearchDialog, TheChosenRowGivesItsCode)
{
    const std::string folder = ScratchFolder("search_dialogs", "recent");
    std::string bytes(3 * info::kRecentSearchBytes, '\0');
    // At two bytes per Chinese character a name takes 4 + 1 + 1 = 6 bytes with its digit and
    // terminator. Replacing exactly 6 keeps the string's length, so record i still starts at i *
    // kRecentSearchBytes.
    for (int i = 0; i < 3; ++i)
        bytes.replace(static_cast<size_t>(i) * info::kRecentSearchBytes, 6,
                      "检索" + std::to_string(i + 1) + std::string(1, '\0'));
    WriteBytes(folder + "recentsearch.dat", bytes.data(), bytes.size());
    info::CRecentSearchDlg dlg;
    dlg.fileName = folder + "recentsearch.dat";
    ASSERT_TRUE(dlg.Create(IDD_RECENT_SEARCH));
    HWND list = ::GetDlgItem(dlg.m_hWnd, IDC_RECENT_LIST);
    EXPECT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    ::SendMessageA(list, LB_SETCURSEL, 2, 0);
    // LB_SETCURSEL sends the dialog no selection notification, so OnOK has to find the current row
    // itself.
    dlg.OnOK();
    EXPECT_EQ(dlg.resultCode, 991);
    if (::IsWindow(dlg.m_hWnd)) dlg.DestroyWindow();
}

namespace {

// The news-title unit's part: it destroys and deletes the window it is told about.
class TestTextOwner final : public info::IInfoTextOwner {
public:
    // Runs while the dialog is still handling its own close, so the dialog must not touch its
    // members after this call returns. Clearing the pointer makes a further call only count.
    void CloseTextDlg() override
    {
        ++closed;
        if (dlg) {
            dlg->DestroyWindow();
            delete dlg;
            dlg = nullptr;
        }
    }
    // Owned here once the test sets it; null again after the close.
    info::CInfoTextDlg* dlg = nullptr;
    int closed = 0;
};

std::string ControlText(HWND control)
{
    char text[256] = {};
    ::GetWindowTextA(control, text, sizeof text);
    return text;
}

}  // namespace

TEST(InfoTextDialog, TextOverTheWholeClientAreaKeptOnSizeAndClosedThroughItsOwner)
{
    TestTextOwner owner;
    DrawToolsSettings look = DefaultDrawToolsSettings();
    // The checks below tie entry 32 to the text colour and entry 33 to the background.
    look.scheme.colors[32] = RGB(10, 20, 30);
    look.scheme.colors[33] = RGB(200, 210, 220);
    owner.dlg = new info::CInfoTextDlg(&owner);
    owner.dlg->text = "第一条资讯";
    // The dialog is given the address of a local, which must outlive it.
    owner.dlg->look = &look;
    ASSERT_TRUE(owner.dlg->CreateModeless());
    // Kept separately because owner.dlg is null after the close, when the handle is still checked.
    HWND window = owner.dlg->m_hWnd;
    owner.dlg->ShowWindow(SW_SHOW);
    char caption[32] = {};
    ::GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "资讯");
    EXPECT_NE(::GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME, 0) << "the window is sizeable";

    HWND control = ::GetDlgItem(window, IDC_INFO_TEXT_EDIT);
    ASSERT_NE(control, nullptr);
    EXPECT_NE(::GetWindowLongA(control, GWL_STYLE) & ES_READONLY, 0);
    EXPECT_NE(::GetWindowLongA(control, GWL_STYLE) & ES_MULTILINE, 0);
    EXPECT_EQ(ControlText(control), "第一条资讯");
    EXPECT_EQ(owner.dlg->TextControl().GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(owner.dlg->TextControl().GetBackgroundColor(), RGB(200, 210, 220));

    // Over the whole client area, before and after sizing.
    for (const SIZE size : {SIZE{0, 0}, SIZE{640, 480}, SIZE{260, 150}}) {
        if (size.cx > 0) ::SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // SetWindowPos sets the outer size, so the control is compared with the client rectangle,
        // after its screen corners are mapped into client coordinates.
        RECT client = {}, placed = {};
        ::GetClientRect(window, &client);
        ::GetWindowRect(control, &placed);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
        EXPECT_EQ(placed.left, client.left) << size.cx;
        EXPECT_EQ(placed.top, client.top) << size.cx;
        EXPECT_EQ(placed.right, client.right) << size.cx;
        EXPECT_EQ(placed.bottom, client.bottom) << size.cx;
    }

    // New texts replace the shown one; Enter and Esc leave the window open; one control only.
    owner.dlg->SetText("第二条资讯");
    EXPECT_EQ(ControlText(control), "第二条资讯");
    ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    // The dialog manager turns Enter and Esc into IDOK and IDCANCEL, whose default handling would
    // end the dialog.
    EXPECT_TRUE(::IsWindow(window) && ::IsWindowVisible(window));
    EXPECT_EQ(owner.closed, 0);
    EXPECT_EQ(::GetDlgItem(window, IDC_INFO_TEXT_EDIT), control);

    // Closing tells the owner once, which destroys and deletes it.
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    // SendMessage returns only after the close is handled, so the results can be checked at once.
    EXPECT_EQ(owner.closed, 1);
    EXPECT_EQ(owner.dlg, nullptr);
    EXPECT_FALSE(::IsWindow(window));
}
