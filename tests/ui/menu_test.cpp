// Owner-drawn menus on a resource with nested pop-ups and a toolbar: records, parents, shared icon sets,
// editing by command and by position, measuring, mnemonics, themes, the pop-up hook, frames and templates.
#include <windows.h>

#include <gtest/gtest.h>

#include "../framework/test_support.h"
#include "dib_canvas.h"
#include "framework/framework.h"
#include "ui/menu_theme.h"
#include "ui/new_doctemplate.h"
#include "ui/new_frame.h"
#include "ui/new_menu.h"
#include "ui_menu_res.h"

namespace {

// Loads menu resources and checks that the Win32 menu and the record list of its CNewMenu stay in
// step. ExpectConverted is the common check: tests run it after a load or an edit and it walks
// down into the pop-ups. The icon registry, the current theme and the menu hook are shared by the
// whole process, so tests assert or restore their state, and menus live in scopes whose end must
// release the icon sets. The pop-up test runs a real menu loop, which a timer callback observes
// and then ends.
CWinApp theApp("菜单测试");

// The position counts separators too. Callers use the result without a null check, so it must name
// an item that has a pop-up.
CNewMenu* Sub(CNewMenu& menu, int position) { return CNewMenu::FromHandleNew(::GetSubMenu(menu.m_hMenu, position)); }

// Every item of the tree is owner-drawn with its record as item data, records in menu order.
void ExpectConverted(CNewMenu* menu)
{
    // An ASSERT here leaves only this call: the caller, or the outer level of the recursion, goes
    // on with its own checks.
    ASSERT_NE(menu, nullptr);
    const int count = ::GetMenuItemCount(menu->m_hMenu);
    // Checked before the loop because the record list is indexed by menu position below; a shorter
    // list would be read past its end.
    ASSERT_EQ(static_cast<int>(menu->Records().size()), count);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU | MIIM_ID;
        ASSERT_TRUE(::GetMenuItemInfoA(menu->m_hMenu, static_cast<UINT>(i), TRUE, &info));
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
        // Owner-draw messages identify an item by its item data, so a pointer to another record
        // would draw or measure the wrong item.
        EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(menu->Records()[static_cast<size_t>(i)])) << i;
        if (info.hSubMenu) {
            CNewMenu* child = CNewMenu::FromHandleNew(info.hSubMenu);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->GetParentMenu(), menu->m_hMenu);
            EXPECT_EQ(child->GetPopupFlag(), 1);
            // A pop-up item has no command of its own; its record holds the submenu's handle as
            // the id, as Win32 does for MF_POPUP items.
            EXPECT_EQ(menu->Records()[static_cast<size_t>(i)]->m_id, reinterpret_cast<UINT_PTR>(info.hSubMenu));
            ExpectConverted(child);
        } else {
            EXPECT_EQ(menu->Records()[static_cast<size_t>(i)]->m_id, info.wID);
        }
    }
}

TEST(NewMenu, LoadingMakesARecordForEveryItemWithTheRightParents)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MENU_MAIN));
    EXPECT_EQ(menu.GetPopupFlag(), 0);
    EXPECT_EQ(menu.GetParentMenu(), nullptr);
    EXPECT_EQ(menu.SubMenuHandles().size(), 3u);
    ExpectConverted(&menu);

    CNewMenu* file = Sub(menu, 0);
    // The stored text keeps the mnemonic's ampersand and the tab before the accelerator; the
    // mnemonic and measuring tests rely on both.
    EXPECT_EQ(file->Records()[0]->m_text, "新建(&N)\tCtrl+N");
    EXPECT_TRUE(file->Records()[2]->m_flags & MF_SEPARATOR);
    // The file menu holds New at 0, Open at 1, a separator at 2, the recent pop-up at 3 and Exit
    // at 5. Later tests use these positions directly.
    CNewMenu* recent = CNewMenu::FromHandleNew(::GetSubMenu(file->m_hMenu, 3));
    EXPECT_EQ(recent->GetParentMenu(), file->m_hMenu);
    EXPECT_EQ(menu.Records()[1]->m_text, "视图(&V)");
    CNewMenu* view = Sub(menu, 1);
    CNewMenu* indicators = CNewMenu::FromHandleNew(::GetSubMenu(view->m_hMenu, 6));
    CNewMenu* averages = CNewMenu::FromHandleNew(::GetSubMenu(indicators->m_hMenu, 1));
    ASSERT_NE(averages, nullptr);
    EXPECT_EQ(averages->GetParentMenu(), indicators->m_hMenu);
    EXPECT_TRUE(::GetMenuState(averages->m_hMenu, 0, MF_BYPOSITION) & MF_GRAYED);

    // A failed load must leave the object without a menu handle, not just return false.
    CNewMenu missing;
    EXPECT_FALSE(missing.LoadMenu(999));
    EXPECT_EQ(missing.m_hMenu, nullptr);
}

TEST(NewMenu, ToolbarIconsAreOneSharedSetCountedByReference)
{
    // The size and index checks below count from an empty registry, so a set left over from an
    // earlier test would upset them.
    ASSERT_TRUE(MenuIconRegistry().empty());
    {
        // The inner scope destroys both menus before the registry is checked for the last time.
        CNewMenu first, second;
        ASSERT_TRUE(first.LoadMenu(IDR_MENU_MAIN));
        ASSERT_TRUE(second.LoadMenu(IDR_MENU_MAIN));
        ASSERT_TRUE(first.LoadToolBar(IDR_MENU_MAIN));
        ASSERT_TRUE(second.LoadToolBar(IDR_MENU_MAIN));
        // The second load of the same toolbar finds the existing set instead of building another.
        ASSERT_EQ(MenuIconRegistry().size(), 1u);
        CNewMenuIcons* set = MenuIconRegistry()[0];
        EXPECT_EQ(set->Commands().size(), 5u);
        EXPECT_EQ(set->m_images.GetImageCount(), 15);  // normal, shaded and disabled per icon
        // The index is that of the normal image, and each icon takes three places: Open is the
        // second icon, so 1 * 3 = 3. The shaded and disabled images follow at 4 and 5.
        EXPECT_EQ(set->FindImage(ID_MENU_OPEN), 3);
        EXPECT_EQ(set->FindImage(ID_MENU_EXIT), -1);
        EXPECT_EQ(set->RefCount(), 10);  // five items with icons in each menu

        CNewMenu* file = Sub(first, 0);
        EXPECT_EQ(file->Records()[1]->m_icons, set);
        EXPECT_EQ(file->Records()[1]->m_iconIndex, 3);
        EXPECT_EQ(file->Records()[5]->m_icons, nullptr);
        EXPECT_EQ(file->IconWidth(), 16);
        EXPECT_EQ(file->IconHeight(), 15);
        ExpectConverted(&first);  // the icon mapping leaves every item owner-drawn

        // Drops the five references of the first menu, 10 - 5 = 5. The set stays alive through the
        // second menu, which is why the pointer may still be used below.
        first.DestroyMenu();
        ASSERT_EQ(MenuIconRegistry().size(), 1u);
        EXPECT_EQ(set->RefCount(), 5);
    }
    EXPECT_TRUE(MenuIconRegistry().empty());

    CNewMenu plain;
    ASSERT_TRUE(plain.LoadMenu(IDR_MENU_CHILD));
    EXPECT_FALSE(plain.LoadToolBar(IDR_MENU_CHILD));  // no toolbar resource: no icons
    EXPECT_TRUE(MenuIconRegistry().empty());
}

TEST(NewMenu, AnIconSetKeepsTheVariantsOfTheMappedPicturesOnly)
{
    ASSERT_TRUE(MenuIconRegistry().empty());
    CNewMenu all, few;
    ASSERT_TRUE(all.LoadMenu(IDR_MENU_MAIN));
    ASSERT_TRUE(few.LoadMenu(IDR_MENU_MAIN));
    ASSERT_TRUE(all.LoadToolBar(IDR_MENU_MAIN));
    ASSERT_TRUE(few.LoadToolBar(IDR_MENU_FEW_ICONS));
    // Two different toolbar resources give two sets, listed in the order they were loaded.
    ASSERT_EQ(MenuIconRegistry().size(), 2u);
    CNewMenuIcons* allSet = MenuIconRegistry()[0];
    CNewMenuIcons* fewSet = MenuIconRegistry()[1];
    EXPECT_EQ(allSet->m_images.GetImageCount(), 15);
    EXPECT_EQ(fewSet->m_images.GetImageCount(), 6);  // five pictures in the strip, two of them mapped
    EXPECT_EQ(fewSet->FindImage(ID_MENU_OPEN), 0);
    // Kept pictures are packed without gaps: two mapped pictures of three images each make 6, the
    // first at 0 and the second at 3.
    EXPECT_EQ(fewSet->FindImage(ID_SHOW_TOOLBAR), 3);
    EXPECT_EQ(fewSet->FindImage(ID_MENU_NEW), -1);
    EXPECT_EQ(Sub(few, 0)->Records()[1]->m_iconIndex, 0);

    // Each kept picture and its shaded and disabled variants are those of the set that maps the whole strip.
    for (int image = 0; image < 6; ++image) {
        // Images are compared by place in the list, not by command: image 0 is Open's in the small
        // set, while Open is at 3 in the full one. Both canvases start white, so transparent
        // pixels compare equal.
        DibCanvas expected(16, 15, RGB(255, 255, 255)), actual(16, 15, RGB(255, 255, 255));
        ASSERT_TRUE(ImageList_Draw(allSet->m_images.m_hImageList, image, expected.dc.m_hDC, 0, 0, ILD_NORMAL));
        ASSERT_TRUE(ImageList_Draw(fewSet->m_images.m_hImageList, image, actual.dc.m_hDC, 0, 0, ILD_NORMAL));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << image << " " << x << "," << y;
    }
}

TEST(NewMenu, EditingKeepsRecordsAndItemsInStep)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MENU_MAIN));
    CNewMenu* file = Sub(menu, 0);

    // Insert by command: before "打开" in the file menu.
    ASSERT_TRUE(menu.InsertODMenu(ID_MENU_OPEN, MF_STRING, ID_MENU_SAVE, "保存(&S)"));
    CString text;
    EXPECT_TRUE(menu.GetMenuText(ID_MENU_SAVE, text, MF_BYCOMMAND));
    EXPECT_EQ(text, "保存(&S)");
    EXPECT_TRUE(file->GetMenuText(1, text, MF_BYPOSITION));
    EXPECT_EQ(text, "保存(&S)");
    EXPECT_EQ(::GetMenuItemID(file->m_hMenu, 1), static_cast<UINT>(ID_MENU_SAVE));
    ExpectConverted(&menu);

    // Modify by command: a plain item until the menu next opens, then owner-drawn with the same record.
    CNewMenuItemData* record = file->Records()[2];
    ASSERT_EQ(record->m_id, static_cast<UINT_PTR>(ID_MENU_OPEN));
    ASSERT_TRUE(menu.ModifyODMenu("打开文件(&O)", ID_MENU_OPEN));
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoA(file->m_hMenu, ID_MENU_OPEN, FALSE, &info);
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
    // Stands in for the menu being opened, the moment when plain items become owner-drawn again.
    file->OnPopupOpen();
    ExpectConverted(file);
    EXPECT_EQ(file->Records()[2], record);
    EXPECT_EQ(record->m_text, "打开文件(&O)");

    // Append a separator and an item; delete and remove by command and by position.
    ASSERT_TRUE(file->AppendODMenu(MF_STRING, 0, nullptr));
    ASSERT_TRUE(file->AppendODMenu(MF_STRING, ID_HELP_ABOUT + 100, "末项"));
    ExpectConverted(file);
    // Two items were just appended, so the separator is the last but one.
    EXPECT_TRUE(file->Records()[file->Records().size() - 2]->m_flags & MF_SEPARATOR);
    CNewMenu* recent = CNewMenu::FromHandleNew(::GetSubMenu(file->m_hMenu, 4));
    ASSERT_NE(recent, nullptr);
    // Found two levels below the menu it is called on; one recent item remains.
    EXPECT_TRUE(menu.DeleteMenu(ID_RECENT2, MF_BYCOMMAND));
    EXPECT_EQ(::GetMenuItemCount(recent->m_hMenu), 1);
    EXPECT_EQ(recent->Records().size(), 1u);
    EXPECT_FALSE(menu.DeleteMenu(ID_RECENT2, MF_BYCOMMAND));  // gone: nothing removed
    const size_t before = file->Records().size();
    // The object behind recent goes with the pop-up, so that pointer must not be used from here
    // on.
    EXPECT_TRUE(file->DeleteMenu(4, MF_BYPOSITION));  // the pop-up with its object
    EXPECT_EQ(file->Records().size(), before - 1);
    EXPECT_EQ(file->SubMenuHandles().size(), 0u);
    ExpectConverted(&menu);
    EXPECT_TRUE(menu.GetMenuText(ID_MENU_EXIT, text, MF_BYCOMMAND));
    EXPECT_EQ(text, "退出(&X)\tAlt+F4");
    EXPECT_FALSE(file->GetMenuText(99, text, MF_BYPOSITION));

    // Records of items removed behind the menu's back go with the next pass.
    ::DeleteMenu(file->m_hMenu, 0, MF_BYPOSITION);
    // The direct Win32 call above removed New from the menu only; its record stays in the list
    // until this pass drops it. Save, inserted earlier at position 1, then comes first.
    file->ConvertAllItems();
    ExpectConverted(file);
    EXPECT_EQ(file->Records()[0]->m_id, static_cast<UINT_PTR>(ID_MENU_SAVE));
}

TEST(NewMenu, MnemonicsIgnoreCase)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MENU_MAIN));
    CNewMenu* file = Sub(menu, 0);
    // The result has the form of a WM_MENUCHAR reply: the item's position in the low word and the
    // action in the high word. Lower-case o matches the &O of Open at position 1.
    EXPECT_EQ(CNewMenu::FindKeyboardAccel('o', 0, file), MAKELRESULT(1, MNC_EXECUTE));
    EXPECT_EQ(CNewMenu::FindKeyboardAccel('X', 0, file), MAKELRESULT(5, MNC_EXECUTE));
    // Zero means that no item has the letter, which leaves the key to the system's default
    // handling.
    EXPECT_EQ(CNewMenu::FindKeyboardAccel('q', 0, file), 0);
    EXPECT_EQ(CNewMenu::FindKeyboardAccel('v', 0, &menu), MAKELRESULT(1, MNC_EXECUTE));
    CMenu plain;
    plain.CreatePopupMenu();
    // An empty CMenu that is not a CNewMenu must also give zero.
    EXPECT_EQ(CNewMenu::FindKeyboardAccel('o', 0, &plain), 0);
}

TEST(NewMenu, MeasuringByTheme)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MENU_MAIN));
    CNewMenu* file = Sub(menu, 0);
    MEASUREITEMSTRUCT plain = {};
    plain.CtlType = ODT_MENU;
    plain.itemID = ID_MENU_NEW;
    // Measuring reaches the item's text through this record pointer, as in a real WM_MEASUREITEM.
    plain.itemData = reinterpret_cast<ULONG_PTR>(file->Records()[0]);
    MEASUREITEMSTRUCT separator = plain;
    separator.itemData = reinterpret_cast<ULONG_PTR>(file->Records()[2]);
    // A height no separator should have, so that the 3 expected below can only come from the
    // measuring call.
    separator.itemHeight = 99;

    MeasureItemClassic(file, &plain, false);
    // The height is at least the system's menu height and never below 19 here, or 20 in the XP
    // measure; a larger menu font may raise it.
    EXPECT_GE(static_cast<int>(plain.itemHeight), std::max(::GetSystemMetrics(SM_CYMENU), 19));
    const UINT classicWidth = plain.itemWidth;
    MeasureItemXP(file, &plain, false);
    EXPECT_GE(static_cast<int>(plain.itemHeight), std::max(::GetSystemMetrics(SM_CYMENU), 20));
    EXPECT_EQ(plain.itemWidth, classicWidth);
    MeasureItemClassic(file, &separator, false);
    EXPECT_EQ(separator.itemHeight, 3u);

    // The tab and its accelerator add 15 pixels to the text's own width.
    HDC screen = ::GetDC(nullptr);
    // The expected width is computed independently with the system's menu font, so the check holds
    // at whatever font size the machine uses.
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = ::CreateFontIndirectA(&metrics.lfMenuFont);
    // The old font is put back before the new one is deleted, since GDI does not delete an object
    // still selected into a device context.
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE size = {};
    const CString& text = file->Records()[0]->m_text;
    ::GetTextExtentPoint32A(screen, text, text.GetLength(), &size);
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    // With a text 100 pixels wide and 16-pixel icons, for example, the width is 100 + 32 + 2 + 15
    // = 149.
    EXPECT_EQ(static_cast<int>(classicWidth), size.cx + 2 * file->IconWidth() + 2 + 15);
}

TEST(MenuThemes, ThreeThemesAndTheCurrentOne)
{
    ASSERT_NE(FindMenuTheme(1), nullptr);
    EXPECT_FALSE(FindMenuTheme(1)->HasOwnBorder());
    EXPECT_TRUE(FindMenuTheme(2)->HasOwnBorder());
    EXPECT_FALSE(FindMenuTheme(3)->HasOwnBorder());
    EXPECT_EQ(FindMenuTheme(4), nullptr);
    // Theme 2 is the one in force before any test changes it.
    EXPECT_EQ(CurrentMenuTheme()->m_id, 2);
    SetMenuTheme(1);
    EXPECT_EQ(CurrentMenuTheme()->m_id, 1);
    EXPECT_EQ(g_MenuImageVariants, 0);
    SetMenuTheme(7);  // unknown: kept
    EXPECT_EQ(CurrentMenuTheme()->m_id, 1);
    // The theme belongs to the whole process, so it is set back for the tests that follow.
    SetMenuTheme(2);
    // A theme that is already registered is refused.
    EXPECT_FALSE(RegisterMenuTheme(FindMenuTheme(2)));
    EXPECT_NE(MenuHook().m_hook, nullptr);
}

// Counts the top-level windows of this thread.
int ThreadWindows()
{
    int count = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND, LPARAM p) {
            // The lambda captures nothing, so that it converts to a plain callback; the counter
            // travels through the LPARAM instead.
            ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST(NewFrames, LoadFrameWithoutAMenuResourceFailsCleanly)
{
    const int before = ThreadWindows();
    // The pointer must not be used after the failed load; the window count alone shows that
    // nothing was left behind.
    auto* frame = new CNewMDIFrameWnd;  // deleted by its own clean-up when the load fails
    EXPECT_FALSE(frame->LoadFrame(999));
    EXPECT_EQ(ThreadWindows(), before);
}

// Filled in by ObservePopup while the menu is open and read once TrackPopupMenu has returned. The
// -1 tells a timer that never fired from one that found no subclassed window.
struct PopupObservation {
    int subclassed = -1;
    bool messageHookWhileShown = false;
    HMENU menuOfWindow = nullptr;
    bool ownerDrawn = false;
};
// A timer callback gets no pointer of the caller's, so the observation is handed over here; it
// must be set before the timer can fire.
PopupObservation* g_observation = nullptr;

// Runs inside the menu's own message loop. It stops its timer first, so that it fires once, takes
// its readings while the pop-up still exists, and then ends the menu, which lets TrackPopupMenu
// return.
void CALLBACK ObservePopup(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    g_observation->subclassed = static_cast<int>(MenuHook().m_windows.size());
    g_observation->messageHookWhileShown = MenuHook().m_messageHook != nullptr;
    if (!MenuHook().m_windows.empty()) g_observation->menuOfWindow = MenuHook().m_windows.begin()->second.menu;
    ::EndMenu();
}

TEST(NewFrames, MdiFrameMenusAreOwnerDrawnAndPopupsAreHooked)
{
    auto* frame = new CNewMDIFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(IDR_MENU_MAIN));
    EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->DefaultMenu().m_hMenu);
    EXPECT_EQ(frame->GetTitle(), "菜单演示 - 行情分析");
    ExpectConverted(&frame->DefaultMenu());
    ASSERT_TRUE(frame->DefaultMenu().LoadToolBar(IDR_MENU_MAIN));
    // With FALSE, GetSystemMenu returns the window's own copy of the system menu and does not
    // reset it, so the handles can be compared.
    EXPECT_EQ(frame->SystemMenu().m_hMenu, ::GetSystemMenu(frame->m_hWnd, FALSE));
    frame->ShowWindow(SW_SHOWNOACTIVATE);
    frame->UpdateWindow();

    // Open the view menu as a pop-up: the hook subclasses its window and knows the menu shown. The hook on the
    // thread's sent messages is on only while a pop-up window exists.
    EXPECT_EQ(MenuHook().m_messageHook, nullptr);
    PopupObservation seen;
    g_observation = &seen;
    CNewMenu* view = Sub(frame->DefaultMenu(), 1);
    // The two counters are added because a pop-up window may be subclassed on either path; the
    // test needs only one of them to have grown.
    const int createdBefore = MenuHook().m_subclassedOnCreate + MenuHook().m_subclassedOnSize;
    ::SetTimer(nullptr, 0, 300, ObservePopup);
    ::TrackPopupMenu(view->m_hMenu, TPM_LEFTALIGN | TPM_RETURNCMD, 100, 100, 0, frame->m_hWnd, nullptr);
    EXPECT_EQ(seen.subclassed, 1);
    EXPECT_EQ(seen.menuOfWindow, view->m_hMenu);
    EXPECT_GT(MenuHook().m_subclassedOnCreate + MenuHook().m_subclassedOnSize, createdBefore);
    // Removal of the subclassing may lag behind the menu's end, so messages are pumped for up to
    // two seconds before the check.
    PumpUntil([] { return MenuHook().m_windows.empty(); }, 2000);
    EXPECT_TRUE(MenuHook().m_windows.empty());  // unsubclassed when hidden
    EXPECT_TRUE(seen.messageHookWhileShown);
    EXPECT_EQ(MenuHook().m_messageHook, nullptr) << "the message hook stayed on after the menu closed";
    EXPECT_EQ(view->GetPopupFlag(), 1);
    ExpectConverted(view);
    std::printf("pop-up windows subclassed on WM_CREATE: %d, on 0x1E2: %d\n", MenuHook().m_subclassedOnCreate,
                MenuHook().m_subclassedOnSize);

    // Hot tracking draws the bar item under the mouse through the menu.
    RECT item;
    ASSERT_TRUE(::GetMenuItemRect(frame->m_hWnd, frame->DefaultMenu().m_hMenu, 1, &item));
    // Cleared so that the value checked below must come from this draw.
    g_LastHotBarItemData = 0;
    EXPECT_TRUE(DrawMenuBarItem(frame, &frame->DefaultMenu(), 1, ODS_HOTLIGHT));
    EXPECT_EQ(g_LastHotBarItemData, reinterpret_cast<ULONG_PTR>(frame->DefaultMenu().Records()[1]));
    // Position -1 stands for no item: nothing is drawn and the call reports false.
    EXPECT_FALSE(DrawMenuBarItem(frame, &frame->DefaultMenu(), -1, 0));
    const UINT_PTR timer = SetFreeTimer(frame->m_hWnd, 100);
    // SetFreeTimer picks the id itself, from 31 to 99, so the returned value is needed to stop the
    // timer.
    EXPECT_GE(timer, 31u);
    EXPECT_LE(timer, 99u);
    frame->KillTimer(timer);
    frame->DestroyWindow();
}

// A minimal document and view, there only because the templates take runtime classes; the test
// looks at nothing but the menus.
class CMenuDoc : public CDocument {
    FW_DECLARE_DYNCREATE(CMenuDoc)
};
FW_IMPLEMENT_DYNCREATE(CMenuDoc, CDocument)
class CMenuView : public CView {
    FW_DECLARE_DYNCREATE(CMenuView)
public:
    void OnDraw(CDC*) override {}
};
FW_IMPLEMENT_DYNCREATE(CMenuView, CView)

TEST(NewTemplates, SharedMenusAreOwnerDrawnWithTheToolbarsIcons)
{
    // Declared outside the block so that the handle can still be tested after the templates are
    // gone.
    HMENU shared = nullptr;
    {
        CNewMultiDocTemplate withIcons(IDR_MENU_MAIN, FW_RUNTIME_CLASS(CMenuDoc), FW_RUNTIME_CLASS(CNewMDIChildWnd),
                                       FW_RUNTIME_CLASS(CMenuView));
        CNewMultiDocTemplate withoutIcons(IDR_MENU_CHILD, FW_RUNTIME_CLASS(CMenuDoc), FW_RUNTIME_CLASS(CNewMDIChildWnd),
                                          FW_RUNTIME_CLASS(CMenuView));
        shared = withIcons.SharedMenu().m_hMenu;
        EXPECT_EQ(withIcons.m_hMenuShared, shared);
        ExpectConverted(&withIcons.SharedMenu());
        // Two templates but one set: the second menu has no toolbar resource and so adds none, and
        // its records have no icons.
        EXPECT_EQ(MenuIconRegistry().size(), 1u);
        EXPECT_NE(Sub(withIcons.SharedMenu(), 0)->Records()[0]->m_icons, nullptr);
        ExpectConverted(&withoutIcons.SharedMenu());
        EXPECT_EQ(Sub(withoutIcons.SharedMenu(), 0)->Records()[0]->m_icons, nullptr);
    }
    EXPECT_FALSE(::IsMenu(shared));  // destroyed once, by the template's member
    // The menu's records held the last references to the icon set, so it must go with the
    // template.
    EXPECT_TRUE(MenuIconRegistry().empty());
}

}  // namespace
