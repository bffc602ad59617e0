// The shared image table filled from this test program's own resources (res/shared_images.rc): every
// cursor and icon in the listed order, 32 x 32, cursors with their hot spots; a module without the
// images fills nothing in order after the first missing one and says so.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <set>

#include "app/image_table.h"

TEST(SharedImageTable, FillsEveryImageInOrderFromTheProgramsResources)
{
    SharedImageTable table;
    ASSERT_TRUE(table.Fill(GetModuleHandleA(nullptr)));
    EXPECT_EQ(table.Count(), kSharedImageCount);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(table.List(), &cx, &cy));
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 32);
    // Cursors first, then icons, each at its place in the list; no id twice.
    std::set<int> seen;
    for (int i = 0; i < kSharedCursorCount; ++i) {
        EXPECT_EQ(table.IndexOf(kSharedCursorIds[i]), i) << kSharedCursorIds[i];
        EXPECT_NE(table.Cursor(kSharedCursorIds[i]), nullptr) << kSharedCursorIds[i];
        EXPECT_TRUE(seen.insert(kSharedCursorIds[i]).second);
    }
    for (int i = 0; i < kSharedIconCount; ++i) {
        EXPECT_EQ(table.IndexOf(kSharedIconIds[i]), kSharedCursorCount + i) << kSharedIconIds[i];
        EXPECT_NE(table.Icon(kSharedIconIds[i]), nullptr) << kSharedIconIds[i];
        EXPECT_TRUE(seen.insert(kSharedIconIds[i]).second);
    }
    EXPECT_EQ(table.IndexOf(349), 0);
    EXPECT_EQ(table.IndexOf(9117), kSharedImageCount - 1);
    // Not in the table, or asked for as the other kind.
    EXPECT_EQ(table.IndexOf(128), -1);
    EXPECT_EQ(table.Icon(kCursorLink), nullptr);
    EXPECT_EQ(table.Cursor(481), nullptr);

    // The hand points with its finger tip; the splitter cursors act at their middle.
    const struct {
        int id;
        DWORD x, y;
    } hotSpots[] = {
        {kCursorLink, 9, 1}, {kCursorSplitLeftRight, 15, 15}, {kCursorSplitTopBottom, 15, 15}, {407, 1, 30}};
    for (const auto& c : hotSpots) {
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(table.Cursor(c.id), &info)) << c.id;
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x) << c.id;
        EXPECT_EQ(info.yHotspot, c.y) << c.id;
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }

    // An icon drawn from the list shows its colours over a background (the mask leaves the corners).
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 32, 32};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    ASSERT_TRUE(ImageList_Draw(table.List(), table.IndexOf(481), dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));  // transparent corner
    EXPECT_EQ(GetPixel(dc, 16, 20), RGB(255, 0, 0));    // the red rise mark
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // Filling again replaces the list; clearing leaves nothing.
    ASSERT_TRUE(table.Fill(GetModuleHandleA(nullptr)));
    EXPECT_EQ(table.Count(), kSharedImageCount);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Cursor(kCursorLink), nullptr);
}

TEST(SharedImageTable, MissingImagesAreReportedAndKeepTheOthersInPlace)
{
    // A module without the images: every place is a transparent stand-in, no handle is loaded.
    SharedImageTable table;
    EXPECT_FALSE(table.Fill(GetModuleHandleA("kernel32.dll")));
    EXPECT_EQ(table.Count(), kSharedImageCount);
    EXPECT_EQ(table.IndexOf(349), 0);
    EXPECT_EQ(table.IndexOf(9117), kSharedImageCount - 1);
    EXPECT_EQ(table.Cursor(349), nullptr);
    EXPECT_EQ(table.Icon(9117), nullptr);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, 32, 32};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    ImageList_Draw(table.List(), table.IndexOf(481), dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(GetPixel(dc, 16, 20), RGB(255, 255, 255));  // nothing drawn
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
