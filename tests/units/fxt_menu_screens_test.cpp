// The eight popups of the K-line chart's context menu (475) as the themed menu draws them, each painted by
// the theme's painters into a window of its own for a picture (screens\fxt_menu_475_<n>.bmp): under Wine on a
// virtual display the system's pop-up windows come out black in screen captures.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "res/units_res.h"
#include "tests/app/window_capture.h"
#include "tests/harness/pump_until.h"
#include "ui/menu_theme.h"
#include "ui/new_menu.h"

namespace {

CWinApp theApp("K线菜单图");

// The test asserts that the loaded menu bar has exactly this many items before it uses the number
// as its loop bound for GetSubMenu.
constexpr int kKLinePopups = 8;

// The items of a themed popup laid out and painted as the system lays out the popup.
class CKLineMenuPicture : public CWnd {
public:
    // Borrowed from the caller. It must be set before Layout and before the window is created,
    // because both measuring and painting walk its records.
    CNewMenu* m_menu = nullptr;
    CFont m_font;
    // Counts the records the theme gave a height above zero in the last Layout, so a caller can
    // compare it with the number of menu items.
    int m_measuredItems = 0;
    // The popup is as wide as its widest item and as high as all items together, plus 3 pixels of
    // border on each side: items 20, 20 and 8 high give 48 + 6 = 54.
    CSize Layout()
    {
        int width = 0, height = 0;
        m_measuredItems = 0;
        for (CNewMenuItemData* record : m_menu->Records()) {
            // Width and height start at zero, so an item the theme leaves unmeasured adds no
            // height and is not counted.
            MEASUREITEMSTRUCT measure = {ODT_MENU, 0, static_cast<UINT>(record->m_id),
                                         0,        0, reinterpret_cast<ULONG_PTR>(record)};
            CurrentMenuTheme()->Measure(m_menu, &measure, false);
            // The system widens owner-drawn menu items by the check mark's width, so the same
            // amount is added here.
            width = std::max(width, static_cast<int>(measure.itemWidth) + ::GetSystemMetrics(SM_CXMENUCHECK));
            height += static_cast<int>(measure.itemHeight);
            m_measuredItems += measure.itemHeight > 0;
        }
        return CSize(width + 6, height + 6);
    }
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, ::GetSysColor(COLOR_MENU));
        dc.DrawEdge(&client, EDGE_RAISED, BF_RECT);
        CFont* old = dc.SelectObject(&m_font);
        int y = 3;
        int position = 0;
        for (CNewMenuItemData* record : m_menu->Records()) {
            // Measured again with the same input as in Layout, so that the rows fill the height
            // the window was given.
            MEASUREITEMSTRUCT measure = {ODT_MENU, 0, static_cast<UINT>(record->m_id),
                                         0,        0, reinterpret_cast<ULONG_PTR>(record)};
            CurrentMenuTheme()->Measure(m_menu, &measure, false);
            // The state is looked up by position, so position must advance once for each record,
            // and the records must stand in the menu's own order.
            const UINT state = ::GetMenuState(m_menu->m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
            DRAWITEMSTRUCT draw = {};
            draw.CtlType = ODT_MENU;
            draw.itemID = static_cast<UINT>(record->m_id);
            draw.itemAction = ODA_DRAWENTIRE;
            if (state & MF_CHECKED) draw.itemState |= ODS_CHECKED;
            if (state & MF_GRAYED) draw.itemState |= ODS_GRAYED | ODS_DISABLED;
            if (position == 1) draw.itemState |= ODS_SELECTED;  // one item hot, as under the pointer
            // For menus, the owner-draw protocol carries the menu handle in this window field.
            draw.hwndItem = reinterpret_cast<HWND>(m_menu->m_hMenu);
            draw.hDC = dc.m_hDC;
            // Rows are stacked inside the 3 pixel border: a first item 20 high covers y 3 to 23,
            // and the next starts at 23.
            draw.rcItem = CRect(3, y, client.right - 3, y + static_cast<int>(measure.itemHeight));
            draw.itemData = reinterpret_cast<ULONG_PTR>(record);
            CurrentMenuTheme()->Draw(m_menu, &draw, false);
            y += static_cast<int>(measure.itemHeight);
            ++position;
        }
        dc.SelectObject(old);
        ++m_paints;
    }
    // Raised at the end of OnPaint, so a value above zero means that a whole pass over the items
    // has finished.
    int m_paints = 0;
    FW_DECLARE_MESSAGE_MAP()
};

FW_BEGIN_MESSAGE_MAP(CKLineMenuPicture, CWnd)
    FW_ON_WM_PAINT()
FW_END_MESSAGE_MAP()

// Pixels of the window's screen picture that are not the menu's background: its texts and pictures.
int InkOf(HWND window)
{
    RECT r = {};
    ::GetWindowRect(window, &r);
    // Reads the screen itself, so the window must be visible and uncovered when this is called.
    HDC screen = ::GetDC(nullptr);
    const COLORREF background = ::GetSysColor(COLOR_MENU);
    int ink = 0;
    // Skips 4 pixels on each side to leave out the raised edge, and samples every second column: a
    // 100 by 60 window gives 52 rows of 46 samples.
    for (int y = r.top + 4; y < r.bottom - 4; y += 1)
        for (int x = r.left + 4; x < r.right - 4; x += 2) {
            const COLORREF c = ::GetPixel(screen, x, y);
            // GetPixel returns CLR_INVALID for points outside the screen, which must not count as
            // ink.
            ink += c != background && c != CLR_INVALID;
        }
    ::ReleaseDC(nullptr, screen);
    return ink;
}

TEST(KLineMenuPictures, EveryPopupOfTheChartMenuIsDrawnByTheTheme)
{
    HMENU bar = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_KLINE_MENUS));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), kKLinePopups);
    // Taken from the plain menu before the themed one is loaded, as the reference for the record
    // and measured counts below.
    std::vector<int> rawCounts;
    for (int i = 0; i < kKLinePopups; ++i) rawCounts.push_back(::GetMenuItemCount(::GetSubMenu(bar, i)));
    CNewMenu themed;
    ASSERT_TRUE(themed.LoadMenu(bar));
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    int left = 10;
    for (int i = 0; i < kKLinePopups; ++i) {
        SCOPED_TRACE(i);
        CNewMenu* popup = CNewMenu::FromHandleNew(::GetSubMenu(themed.m_hMenu, i));
        ASSERT_NE(popup, nullptr);
        // No popup is tracked here, so the test makes this call itself before it reads the records
        // and item types.
        popup->OnPopupOpen();
        EXPECT_EQ(static_cast<int>(popup->Records().size()), rawCounts[static_cast<size_t>(i)]);
        // Every item is owner-drawn by the theme.
        for (int item = 0; item < rawCounts[static_cast<size_t>(i)]; ++item) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            ASSERT_TRUE(::GetMenuItemInfoA(popup->m_hMenu, static_cast<UINT>(item), TRUE, &info));
            EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << item;
        }
        auto* picture = new CKLineMenuPicture;
        picture->m_menu = popup;
        picture->m_font.CreateFontIndirect(&metrics.lfMenuFont);
        // Needs the font and menu set above, and must come before CreateEx, which takes its size
        // from here.
        const CSize size = picture->Layout();
        EXPECT_EQ(picture->m_measuredItems, rawCounts[static_cast<size_t>(i)]) << "an item measured empty";
        ASSERT_TRUE(picture->CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE, left, 10, size.cx, size.cy,
                                      nullptr, nullptr));
        ::UpdateWindow(picture->m_hWnd);
        EXPECT_TRUE(PumpUntil([&] { return picture->m_paints > 0; }, 10000));
        EXPECT_GT(InkOf(picture->m_hWnd), 200) << "the popup's items left no text on the picture";
        CaptureWindow(picture->m_hWnd, "fxt_menu_475_" + std::to_string(i));
        // The window is destroyed before its object is deleted and before the next picture opens
        // at the same place on the screen.
        picture->DestroyWindow();
        delete picture;
    }
    themed.DestroyMenu();
}

}  // namespace
