// The control wrappers, GDI wrappers and image lists, and the replaceable choosers.
#include <windows.h>

#include <gtest/gtest.h>

#include "all_controls_dialog.h"
#include "test_support.h"

namespace {

// The tests set a value through a wrapper and read it back from the control, the pixels or the
// drag state behind it. The first ones work on a dialog that holds one control of each kind, the
// next ones on plain windows and a memory bitmap. The last one replaces the choosers, shell, sound
// and message box with functions set in FwHooks(), which is shared state and is reset at its end.
// The title given to the application here is the caption that test expects.
CWinApp theApp("框架测试");

TEST(Controls, EveryWrapperBindsToTheDialogAndReadsBackChineseTexts)
{
    CAllControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_ALL_CONTROLS));

    EXPECT_EQ(dlg.m_static.GetWindowText(), "静态文本: 上证综指 深证成指");
    EXPECT_EQ(dlg.m_button.GetWindowText(), "刷新行情");
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.m_edit.GetWindowText(), "600000 岚峪科技");

    CString text;
    EXPECT_EQ(dlg.m_list.GetCount(), 4);
    EXPECT_EQ(dlg.m_list.GetCurSel(), 1);
    dlg.m_list.GetText(1, text);
    EXPECT_EQ(text, "深证A股");
    // Starting at -1 searches from the first item; the result is a zero-based index.
    EXPECT_EQ(dlg.m_list.FindStringExact(-1, "创业板"), 2);

    dlg.m_combo.GetLBText(2, text);
    EXPECT_EQ(text, "月线");
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 0);

    EXPECT_EQ(dlg.m_listCtrl.GetItemCount(), 3);
    // Row first, then column, both from zero: the second column of the second row.
    EXPECT_EQ(dlg.m_listCtrl.GetItemText(1, 1), "青禾电力");
    EXPECT_EQ(dlg.m_listCtrl.GetItemText(2, 2), "188.00");
    dlg.m_listCtrl.SetItemData(2, 0xBEEF);
    EXPECT_EQ(dlg.m_listCtrl.GetItemData(2), 0xBEEFu);
    // The second flag is the mask, so only the selected bit of the item changes.
    dlg.m_listCtrl.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(dlg.m_listCtrl.GetNextItem(-1, LVNI_SELECTED), 0);
    // Compares the handles, so it holds even if the list control hands back a different wrapper
    // object.
    EXPECT_EQ(dlg.m_listCtrl.GetImageList(LVSIL_SMALL)->m_hImageList, dlg.m_images.m_hImageList);

    EXPECT_EQ(dlg.m_tree.GetCount(), 4u);
    EXPECT_EQ(dlg.m_tree.GetItemText(dlg.m_shanghai), "上海证券");
    EXPECT_EQ(dlg.m_tree.GetItemText(dlg.m_tree.GetParentItem(dlg.m_shanghai)), "沪深市场");
    dlg.m_tree.SetItemData(dlg.m_shanghai, 42);
    EXPECT_EQ(dlg.m_tree.GetItemData(dlg.m_shanghai), 42u);
    // Starting from -1 keeps an output that was never filled in from passing as image 1.
    int image = -1, selected = -1;
    dlg.m_tree.GetItemImage(dlg.m_shanghai, image, selected);
    EXPECT_EQ(image, 1);

    EXPECT_EQ(dlg.m_tab.GetItemCount(), 2);
    EXPECT_EQ(dlg.m_tab.GetItemText(1), "资讯");
    dlg.m_tab.SetCurSel(1);
    EXPECT_EQ(dlg.m_tab.GetCurSel(), 1);

    EXPECT_EQ(dlg.m_spin.GetPos(), 5);
    int low = 0, high = 0;
    dlg.m_spin.GetRange32(low, high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 60);
    EXPECT_EQ(dlg.GetDlgItemInt(IDC_SPIN_EDIT), 5u);  // the buddy shows the position

    EXPECT_EQ(dlg.m_progress.GetPos(), 60);
    dlg.m_progress.SetStep(15);
    // One step moves the bar from 60 to 60 + 15 = 75.
    dlg.m_progress.StepIt();
    EXPECT_EQ(dlg.m_progress.GetPos(), 75);

    CTime day;
    // GDT_VALID is 0, so success has to be compared for and cannot be tested as a truth value.
    ASSERT_EQ(dlg.m_date.GetTime(day), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(day.GetYear(), 2024);
    EXPECT_EQ(day.GetMonth(), 3);
    EXPECT_EQ(day.GetDay(), 15);

    WORD vk = 0, mods = 0;
    dlg.m_hotKey.GetHotKey(vk, mods);
    EXPECT_EQ(vk, 'Q');
    EXPECT_EQ(mods, HOTKEYF_CONTROL);

    EXPECT_EQ(dlg.m_rich.GetWindowText(), "富文本控件：个股资料与公告信息");
    // Positions count characters, not bytes: 0 to 5 covers the five Chinese characters checked
    // below.
    dlg.m_rich.SetSel(0, 5);
    EXPECT_EQ(dlg.m_rich.GetSelText(), "富文本控件");

    EXPECT_EQ(dlg.m_tip.GetToolCount(), 1);
    EXPECT_EQ(dlg.m_tip.GetText(&dlg.m_button), "从主站刷新全部行情");
    dlg.m_tip.UpdateTipText("刷新", &dlg.m_button);
    EXPECT_EQ(dlg.m_tip.GetText(&dlg.m_button), "刷新");

    // A control can be bound only once; a second binding is refused without harm.
    CButton again;
    EXPECT_FALSE(again.SubclassDlgItem(IDC_BUTTON, &dlg));
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.m_button.m_hWnd, nullptr);  // the wrappers let go with the dialog
}

// The date picker takes both ends of its range in one call, and the list box the width its items scroll through:
// the control reports what was set (neither was set before).
TEST(Controls, DatePickerRangeAndListBoxExtentReachTheControls)
{
    CAllControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_ALL_CONTROLS));

    SYSTEMTIME read[2] = {};
    // The result tells which limits are set; 0 means none, so what is read later must come from
    // SetRange.
    ASSERT_EQ(dlg.m_date.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(read)), 0);
    SYSTEMTIME range[2] = {};
    range[0].wYear = 2023;
    range[0].wMonth = 11;
    range[0].wDay = 2;
    range[1].wYear = 2024;
    range[1].wMonth = 2;
    // 2024 is a leap year, so this is a real date; both ends must be valid dates for the control
    // to take them.
    range[1].wDay = 29;
    EXPECT_TRUE(dlg.m_date.SetRange(range));
    EXPECT_EQ(dlg.m_date.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(read)), GDTR_MIN | GDTR_MAX);
    // Packs a date into one number to compare three fields at once: 2023 * 10000 + 11 * 100 + 2 =
    // 20231102.
    EXPECT_EQ(read[0].wYear * 10000 + read[0].wMonth * 100 + read[0].wDay, 20231102);
    EXPECT_EQ(read[1].wYear * 10000 + read[1].wMonth * 100 + read[1].wDay, 20240229);

    // A list with a horizontal scroll bar, as the lists whose lines outgrow them are.
    CListBox wide;
    ASSERT_TRUE(
        wide.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, CRect(8, 8, 88, 68), &dlg, 4242));
    ASSERT_EQ(wide.SendMessage(LB_GETHORIZONTALEXTENT), 0);
    // The extent is in pixels and wider than the box, which is 88 - 8 = 80 across.
    wide.SetHorizontalExtent(312);
    EXPECT_EQ(wide.SendMessage(LB_GETHORIZONTALEXTENT), 312);
    dlg.DestroyWindow();
}

// An owner-drawn list box paints its own items through reflection.
class ColorListBox : public CListBox {
public:
    int drawn = 0;
    int measured = 0;
    // Windows sends the draw request to the list's parent; it gets here only because the framework
    // passes it back to the control's wrapper.
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++drawn;
        // The device context is lent by the message, so it is wrapped for the call and not created
        // or released here.
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, RGB(0, 0, 200));
    }
    // With a fixed item height the list asks for it while it is being created, so the wrapper must
    // already be attached before Create returns.
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++measured;
        mis->itemHeight = 18;
    }
};

TEST(Controls, OwnerDrawnListBoxDrawsThroughReflection)
{
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr));
    ColorListBox list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(10, 10, 200, 120), &parent, IDC_LIST));
    list.AddString("红色");
    list.AddString("绿色");
    EXPECT_GE(list.measured, 1);
    EXPECT_EQ(list.GetItemHeight(0), 18);
    list.UpdateWindow();
    // One call for each of the two items; a repaint may add more, hence at least two.
    EXPECT_TRUE(PumpUntil([&] { return list.drawn >= 2; }));

    // A plain wrapper without DrawItem leaves the message to the parent's default.
    CListBox plain;
    ASSERT_TRUE(
        plain.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(210, 10, 280, 120), &parent, IDC_COMBO));
    plain.AddString("x");
    plain.UpdateWindow();
    // Pumps for the full limit so that pending draw messages are delivered before the window goes.
    PumpUntil([] { return false; }, 50);
    parent.DestroyWindow();
}

TEST(Gdi, WrappersDrawAndSelectObjects)
{
    CClientDC screen(nullptr);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bmp;
    // Made compatible with the screen, not with the memory context: a new memory context holds a
    // monochrome bitmap, and a bitmap made from it would lose the colours. The exact colour checks
    // below therefore rely on the screen's colour depth.
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 40, 40));
    // The previous object is kept so that it can be selected again. The bitmap, pen, brush and
    // font are declared after the context and so are destroyed before it, and must not still be
    // selected then.
    CBitmap* oldBitmap = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));

    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CPen* oldPen = mem.SelectObject(&red);
    CBrush* oldBrush = mem.SelectObject(&blue);
    // Right and bottom are exclusive, so the outline runs from 5 to 24; (5, 5) lies on the pen
    // line and (15, 15) inside.
    mem.Rectangle(5, 5, 25, 25);
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(255, 0, 0));    // pen outline
    EXPECT_EQ(mem.GetPixel(15, 15), RGB(0, 0, 255));  // brush inside
    EXPECT_EQ(mem.GetCurrentPen()->m_hObject, red.m_hObject);
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBrush);

    CRgn region;
    ASSERT_TRUE(region.CreateEllipticRgn(20, 20, 40, 40));
    EXPECT_TRUE(region.PtInRegion(30, 30));
    // The ellipse has its centre at (30, 30) and a radius of 10. The point (21, 21) is 9 away on
    // both axes, about 12.7 in all, so it is inside the bounding box but outside the region.
    EXPECT_FALSE(region.PtInRegion(21, 21));
    CBrush green(RGB(0, 200, 0));
    mem.FillRgn(&region, &green);
    EXPECT_EQ(mem.GetPixel(30, 30), RGB(0, 200, 0));

    // The first colour goes to the top and left edges, the second to the bottom and right. The
    // last pixel of a 40 by 40 rectangle is (39, 39).
    mem.Draw3dRect(0, 0, 40, 40, RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(mem.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(mem.GetPixel(39, 39), RGB(4, 5, 6));

    CFont font;
    // The size is in tenths of a point, so 90 asks for 9 points.
    ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
    LOGFONTA lf = {};
    font.GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    CFont* oldFont = mem.SelectObject(&font);
    CSize extent = mem.GetTextExtent("行情");
    // The exact width depends on the fonts installed, so only a positive one is expected.
    EXPECT_GT(extent.cx, 0);
    mem.SelectObject(oldFont);
    mem.SelectObject(oldBitmap);
    BITMAP info = {};
    bmp.GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, 40);
}

TEST(ImageList, DragCalls)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "拖动", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 200, 150, nullptr, nullptr));
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    CClientDC dc(&wnd);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 16, 16);
    // The bitmap is exactly one image in size, so one image is added and its index, 0, is
    // returned. Magenta is the colour that becomes transparent.
    EXPECT_EQ(list.Add(&bmp, RGB(255, 0, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 1);

    // The order matters: begin the drag, enter the window, move, then leave and end. Windows keeps
    // a single drag image at a time, which is why the later calls are static and need no list.
    EXPECT_TRUE(list.BeginDrag(0, CPoint(4, 4)));
    EXPECT_TRUE(CImageList::DragEnter(&wnd, CPoint(10, 10)));
    EXPECT_TRUE(CImageList::DragMove(CPoint(30, 20)));
    CPoint position, hotSpot;
    CImageList* dragging = CImageList::GetDragImage(&position, &hotSpot);
    EXPECT_NE(dragging, nullptr);
    EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
    EXPECT_TRUE(CImageList::DragLeave(&wnd));
    CImageList::EndDrag();
    wnd.DestroyWindow();
}

TEST(Seams, ChoosersShellSoundAndMessageBoxCanBeAnswered)
{
    FwHooks().chooseFile = [](FwFileChoice& c) {
        // Checks inside the hook show that the caller's settings reach the chooser; the file name
        // travels back through the same structure.
        EXPECT_FALSE(c.open);
        EXPECT_EQ(c.filter, "文本文件(*.txt)|*.txt||");
        c.fileName = "C:\\导出\\行情.txt";
        return true;
    };
    FwFileChoice choice;
    choice.open = false;
    choice.filter = "文本文件(*.txt)|*.txt||";
    EXPECT_TRUE(FwChooseFile(choice));
    EXPECT_EQ(choice.fileName, "C:\\导出\\行情.txt");

    FwHooks().chooseColor = [](HWND, COLORREF& c, DWORD) {
        c = RGB(1, 2, 3);
        return true;
    };
    COLORREF color = 0;
    EXPECT_TRUE(FwChooseColor(nullptr, color));
    EXPECT_EQ(color, RGB(1, 2, 3));

    FwHooks().chooseFont = [](FwFontChoice& f) {
        // Answers like a cancelled dialog: the structure has been touched, yet the result must
        // still be false.
        f.font.lfHeight = -16;
        return false;
    };
    FwFontChoice font;
    EXPECT_FALSE(FwChooseFont(font));

    FwHooks().chooseFolder = [](HWND, const char*, CString& folder) {
        folder = "D:\\数据";
        return true;
    };
    CString folder;
    EXPECT_TRUE(FwChooseFolder(nullptr, "选择目录", folder));
    EXPECT_EQ(folder, "D:\\数据");

    std::string opened;
    FwHooks().shellOpen = [&](HWND, const char* verb, const char* file, const char*, const char*, int) -> INT_PTR {
        opened = std::string(verb) + " " + file;
        return 42;
    };
    // The caller gives no verb, and the check below shows that "open" is filled in. As with
    // ShellExecute, a result above 32 means success.
    EXPECT_GT(FwShellOpen(nullptr, "http://example.invalid/"), 32);
    EXPECT_EQ(opened, "open http://example.invalid/");

    std::string sound;
    FwHooks().playSound = [&](const char* name, HMODULE, DWORD) {
        sound = name;
        return TRUE;
    };
    EXPECT_TRUE(FwPlaySound("alert.wav", nullptr, 0));
    EXPECT_EQ(sound, "alert.wav");

    std::string caption;
    FwHooks().messageBox = [&](HWND, const char*, const char* c, UINT) {
        caption = c;
        return IDYES;
    };
    EXPECT_EQ(FwMessageBox(nullptr, "确定退出吗?", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(caption, "框架测试");  // the application's title by default

    // Puts back a fresh set of hooks. Some of those above hold references to locals of this test
    // and must not outlive it.
    FwHooks() = FwTestHooks();
}

}  // namespace
