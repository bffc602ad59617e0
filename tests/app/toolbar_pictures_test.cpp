// The main toolbar's picture strip (res/app/main_tools.bmp, drawn by tools/make_toolbar_images.py) holds
// a picture for every button of every group, on the toolbar's transparent grey.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/app_res.h"
#include "app/frame/logic/frame_command_rules.h"

TEST(ToolbarPictures, EveryGroupButtonHasItsPictureInTheStrip)
{
    HBITMAP strip = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME),
                                                    IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(strip, nullptr);
    BITMAP info = {};
    ASSERT_TRUE(GetObjectA(strip, sizeof info, &info));
    EXPECT_EQ(info.bmHeight, 15);
    ASSERT_EQ(info.bmWidth % 16, 0);
    const int pictures = info.bmWidth / 16;
    EXPECT_EQ(pictures, 12 + 40);  // the fixed buttons' pictures, then the groups'
    int highest = -1;
    for (int group = 0; group < kToolbarGroupCount; ++group)
        for (int sources : {1, 3})
            for (const ToolbarButton& button : ToolbarButtons(group, sources))
                if (button.id != 0) {
                    EXPECT_LT(button.image, pictures) << "group " << group << " button " << button.id;
                    highest = button.image > highest ? button.image : highest;
                }
    // The last picture of the order (the start layout's, 641) belongs to no group: the fixed button shows it.
    EXPECT_EQ(highest, pictures - 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    for (int p = 0; p < pictures; ++p) EXPECT_EQ(GetPixel(dc, p * 16, 0), RGB(192, 192, 192)) << "picture " << p;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(strip);
}
