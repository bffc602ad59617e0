// The drawing helper and the drawing pools, checked on the pixels of DIB sections.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib_canvas.h"
#include "ui/draw_helper.h"
#include "ui/draw_tools.h"

namespace {

int R(COLORREF c) { return GetRValue(c); }
int G(COLORREF c) { return GetGValue(c); }
int B(COLORREF c) { return GetBValue(c); }

// The tolerance applies to each channel on its own, not to a sum: with 6, a red of 250 accepts 244
// to 255 whatever green and blue do.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(R(a) - R(b)) <= tolerance && std::abs(G(a) - G(b)) <= tolerance &&
           std::abs(B(a) - B(b)) <= tolerance;
}

// Red falls and blue rises along the line of pixels; with `bands` the colour is constant within each band.
void ExpectMonotone(const DibCanvas& canvas, bool horizontal, int length)
{
    // Takes the line at offset 5 of the other dimension as its sample and compares it with the
    // line at offset 0, so the canvas must be more than 5 pixels across. The first pixel only
    // seeds the comparison, which is why the loop starts at 1.
    COLORREF previous = horizontal ? canvas.At(0, 5) : canvas.At(5, 0);
    for (int i = 1; i < length; ++i) {
        COLORREF c = horizontal ? canvas.At(i, 5) : canvas.At(5, i);
        // Equal neighbours pass. That lets the same check serve both the smooth gradient and the
        // fallback, whose colour stands still for four pixels at a time. Green isn't checked.
        EXPECT_LE(R(c), R(previous)) << "at " << i;
        EXPECT_GE(B(c), B(previous)) << "at " << i;
        // Across the other dimension the colour is the same.
        EXPECT_EQ(c, horizontal ? canvas.At(i, 0) : canvas.At(0, i)) << "at " << i;
        previous = c;
    }
}

// ExpectMonotone relies on this pair: red must be higher in Start and blue higher in End. Both
// channels span 240, which also keeps the band arithmetic below in whole numbers.
const COLORREF Start = RGB(250, 10, 0);
const COLORREF End = RGB(10, 40, 240);

TEST(DrawHelper, GradientThroughTheSystemRoutineRunsSmoothlyFromStartToEnd)
{
    // An assertion that ends the test, because without the system routine the pixel checks below
    // would say nothing about it.
    ASSERT_TRUE(g_DrawHelper.HasGradientRoutine());
    for (bool horizontal : {true, false}) {
        DibCanvas canvas(64, 64);
        g_DrawHelper.GradientFillRect(&canvas.dc, RECT{0, 0, 64, 64}, Start, End, horizontal);
        const COLORREF first = horizontal ? canvas.At(0, 5) : canvas.At(5, 0);
        const COLORREF last = horizontal ? canvas.At(63, 5) : canvas.At(5, 63);
        // The ends are compared with a tolerance because a gradient over 64 pixels moves red and
        // blue by 240 / 64 = 3.75 per pixel, so an end pixel may be about one step away from the
        // nominal colour.
        EXPECT_TRUE(Near(first, Start, 6)) << std::hex << first;
        EXPECT_TRUE(Near(last, End, 6)) << std::hex << last;
        ExpectMonotone(canvas, horizontal, 64);
        // Smooth: no step of the system's gradient is as wide as a band of the fallback.
        const COLORREF middle = horizontal ? canvas.At(33, 5) : canvas.At(5, 33);
        EXPECT_NE(middle, horizontal ? canvas.At(29, 5) : canvas.At(5, 29));
    }
}

TEST(DrawHelper, GradientFallbackPaintsFourPixelBandsAndEndsInTheEndColour)
{
    // A separate helper built without the system routine, so that the band painting runs even
    // where the routine exists. The shared g_DrawHelper isn't used here.
    CDrawHelper bands(false);
    ASSERT_FALSE(bands.HasGradientRoutine());
    for (bool horizontal : {true, false}) {
        DibCanvas canvas(64, 64);
        bands.GradientFillRect(&canvas.dc, RECT{0, 0, 64, 64}, Start, End, horizontal);
        const COLORREF first = horizontal ? canvas.At(0, 5) : canvas.At(5, 0);
        const COLORREF last = horizontal ? canvas.At(63, 5) : canvas.At(5, 63);
        // Both ends are exact here, unlike the system gradient. By the fraction used for the
        // ten-pixel case below, a band's offset over the length less 4, the last band of 64 pixels
        // starts at 60 and gets 60/60 of the way, which is End itself.
        EXPECT_EQ(first, Start);
        EXPECT_EQ(last, End);
        ExpectMonotone(canvas, horizontal, 64);
        // Compares pixels 1 to 3 of each of the 16 bands with the band's first pixel, so a band
        // that starts a pixel early or late fails.
        for (int band = 0; band < 64; band += 4)
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(horizontal ? canvas.At(band + i, 5) : canvas.At(5, band + i),
                          horizontal ? canvas.At(band, 5) : canvas.At(5, band));
    }

    // Narrow rectangles: 3 pixels show the end colour only, 4 pixels one band in the start colour, 10 pixels
    // bands at 0 and 4 (the colour 4/6 of the way) and 2 pixels of the end colour.
    DibCanvas canvas(16, 4, RGB(1, 2, 3));
    // The three calls paint over each other from the narrowest to the widest, so each covers what
    // the one before left and the canvas needs no refill. The 3 x 4 rectangle gives 12 pixels, the
    // 4 x 4 one 16.
    bands.GradientFillRect(&canvas.dc, RECT{0, 0, 3, 4}, Start, End, true);
    EXPECT_EQ(canvas.Count(End, 0, 0, 3, 4), 12);
    bands.GradientFillRect(&canvas.dc, RECT{0, 0, 4, 4}, Start, End, true);
    EXPECT_EQ(canvas.Count(Start, 0, 0, 4, 4), 16);
    bands.GradientFillRect(&canvas.dc, RECT{0, 0, 10, 4}, Start, End, true);
    EXPECT_EQ(canvas.At(3, 1), Start);
    // The 4/6 step works out as red 250 - 160 = 90, green 10 + 20 = 30 and blue 160. MulDiv takes
    // the negative red difference as well, so falling and rising channels share one formula.
    EXPECT_EQ(canvas.At(4, 1), RGB(250 + MulDiv(-240, 4, 6), 10 + MulDiv(30, 4, 6), MulDiv(240, 4, 6)));
    EXPECT_EQ(canvas.At(8, 1), End);
    EXPECT_EQ(canvas.At(9, 1), End);
    // The right edge of the rectangle is exclusive: column 10 keeps the background given to the
    // canvas.
    EXPECT_EQ(canvas.At(10, 1), RGB(1, 2, 3));
}

TEST(DrawHelper, ColourArithmetic)
{
    // The middle argument is the share of the first colour in percent: 100 returns the first
    // colour, 0 the second.
    EXPECT_EQ(CDrawHelper::BlendColor(RGB(200, 100, 0), 100, RGB(0, 50, 255)), RGB(200, 100, 0));
    EXPECT_EQ(CDrawHelper::BlendColor(RGB(200, 100, 0), 0, RGB(0, 50, 255)), RGB(0, 50, 255));
    // Half of each: blue is 255 / 2 = 127.5 and has to round up to 128, so a version that
    // truncates fails here.
    EXPECT_EQ(CDrawHelper::BlendColor(RGB(200, 100, 0), 50, RGB(0, 50, 255)), RGB(100, 75, 128));
    // The channels add up to 61, and a third of that, 20.33, comes down to 20.
    EXPECT_EQ(CDrawHelper::GreyColor(RGB(10, 20, 31)), RGB(20, 20, 20));
    EXPECT_EQ(CDrawHelper::LightenColor(255, RGB(10, 20, 30)), RGB(255, 255, 255));
    EXPECT_EQ(CDrawHelper::LightenColor(0, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(CDrawHelper::DarkenColor(255, RGB(10, 20, 30)), RGB(0, 0, 0));
    // The amount is out of 255, so 51 takes away one fifth: 255 becomes 204 and 100 becomes 80.
    // The lines above hold the limits, where 255 gives plain white or black and 0 changes nothing.
    EXPECT_EQ(CDrawHelper::DarkenColor(51, RGB(255, 100, 0)), RGB(204, 80, 0));
}

TEST(DrawHelper, PlatformCodes)
{
    struct Case {
        DWORD major, minor;
        bool windows9x;
        int code;
    };
    // Version 4.0 stands here twice on purpose of the flag: it gives 5 on the NT side and 2 on the
    // 9x side, so the number alone can't decide the code. On the NT side 5.2, 6.1 and 10.0 all
    // share code 1, and 3.10 with the flag set gives 0.
    const Case cases[] = {{5, 1, false, 7},  {5, 2, false, 1}, {5, 0, false, 6}, {4, 0, false, 5}, {6, 1, false, 1},
                          {10, 0, false, 1}, {4, 10, true, 3}, {4, 90, true, 4}, {4, 0, true, 2},  {3, 10, true, 0}};
    for (const Case& c : cases) {
        OSVERSIONINFOA info = {};
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        // The second argument has the form of a GetVersion result, whose high bit is set on the
        // Windows 9x family and clear on NT.
        EXPECT_EQ(CDrawHelper::WindowsVersionCode(info, c.windows9x ? 0x80000000u : 0), c.code)
            << c.major << "." << c.minor;
    }
    // Whatever Wine reports, it is a member of the NT family here.
    const int here = CDrawHelper::GetWindowsVersion();
    // The NT rows of the table give 1, 5, 6 and 7, so this condition rules out 0 and the 9x codes
    // 2 to 4 without tying the test to one system version.
    EXPECT_TRUE(here == 1 || here >= 5) << here;
}

// A 24-bit DIB section of `width` x `height` with the given pixels (row by row, top first).
HBITMAP MakeBitmap24(int width, int height, const std::vector<COLORREF>& pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 in memory is the top row and the pixel
    // list can be written as it looks.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // DIB rows are padded to a multiple of four bytes. A width of 4 needs 12 bytes and gets no
    // padding; a width of 5 needs 15 and takes 16.
    const int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* p = static_cast<unsigned char*>(bits) + y * stride + x * 3;
            // The list must hold width * height colours, since the index isn't checked.
            COLORREF c = pixels[static_cast<size_t>(y * width + x)];
            // 24-bit DIBs store blue first, the reverse of the byte order in a COLORREF.
            p[0] = static_cast<unsigned char>(B(c));
            p[1] = static_cast<unsigned char>(G(c));
            p[2] = static_cast<unsigned char>(R(c));
        }
    // The caller owns the handle; the tests below attach it to a CBitmap.
    return bitmap;
}

std::vector<RECT> RegionRects(HRGN region)
{
    // The first call, without a buffer, only returns the size needed; the second fills the buffer.
    const DWORD size = ::GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> data(size);
    ::GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data()));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    std::vector<RECT> rects(header->nCount);
    // The rectangles follow the header, whose own size is in dwSize. An empty region has a count
    // of 0 and skips the copy, as the vector then has no storage to copy into.
    if (header->nCount) std::memcpy(rects.data(), data.data() + header->dwSize, header->nCount * sizeof(RECT));
    return rects;
}

TEST(DrawHelper, RegionFromABitmapCoversItsOpaqueRuns)
{
    const COLORREF T = RGB(255, 0, 255), O = RGB(20, 120, 60);
    CBitmap bitmap;
    // Reads as two rows of four: T O O T above T T O O. The first row has its run in the middle,
    // the second has one that ends only with the row.
    bitmap.Attach(MakeBitmap24(4, 2, {T, O, O, T, T, T, O, O}));
    CRgn region;
    region.CreateRectRgn(0, 0, 50, 50);  // replaced
    const CSize size = CDrawHelper::CreateRegionFromBitmap(&region, &bitmap, T);
    EXPECT_EQ(size, CSize(4, 2));
    const std::vector<RECT> rects = RegionRects(region);
    // Has to stop the test on a mismatch, because the next lines index the vector.
    ASSERT_EQ(rects.size(), 2u);
    // Right and bottom are exclusive: the opaque pixels 1 and 2 of row 0 give left 1, right 3, top
    // 0 and bottom 1.
    EXPECT_EQ(CRect(rects[0]), CRect(1, 0, 3, 1));
    EXPECT_EQ(CRect(rects[1]), CRect(2, 1, 4, 2));  // a run that is opaque to the row's end

    // Without a bitmap the region from the call above must not survive: it becomes empty but stays
    // a valid region that can still be queried.
    CDrawHelper::CreateRegionFromBitmap(&region, nullptr, T);
    CRect box;
    EXPECT_EQ(region.GetRgnBox(&box), NULLREGION);
    EXPECT_EQ(CDrawHelper::CreateRegionFromBitmapId(&region, 0, T), CSize(0, 0));
}

TEST(DrawHelper, BitmapsPlainStretchedAndTransparent)
{
    const COLORREF T = RGB(255, 0, 255), O = RGB(20, 120, 60);
    CBitmap bitmap;
    // The rows are T O O T above O O O O, so key pixels occur in the upper row only.
    bitmap.Attach(MakeBitmap24(4, 2, {T, O, O, T, O, O, O, O}));
    EXPECT_EQ(CDrawHelper::GetBitmapSize(&bitmap), CSize(4, 2));
    EXPECT_EQ(CDrawHelper::GetBitmapSize(nullptr), CSize(0, 0));
    EXPECT_EQ(CDrawHelper::GetBitmapSizeById(0), CSize(0, 0));

    DibCanvas canvas(40, 40, RGB(0, 0, 0));
    // A width of 0 stands for the bitmap's own width, 4, while the height is stretched from 2 to
    // 30. The returned size is the one drawn, and the next two lines check that row 29 is painted
    // and row 30 isn't.
    EXPECT_EQ(CDrawHelper::DrawBitmap(&canvas.dc, &bitmap, 0, 0, 0, 30), CSize(4, 30));
    EXPECT_EQ(canvas.At(1, 29), O);
    EXPECT_EQ(canvas.At(1, 30), RGB(0, 0, 0));
    EXPECT_EQ(CDrawHelper::DrawBitmap(&canvas.dc, nullptr, 0, 0), CSize(0, 0));

    // Transparent: the background stays where the bitmap has the key colour.
    canvas.Fill(RGB(9, 9, 9));
    // The 4 x 2 source goes to 8 x 4 pixels at (10, 10), so each source pixel covers a 2 x 2
    // block. The key pixels land on columns 10-11 and 16-17 of rows 10-11, and the opaque second
    // source row on rows 12-13.
    CDrawHelper::DrawTransparent(&canvas.dc, 10, 10, 8, 4, 4, 2, T, &bitmap);
    EXPECT_EQ(canvas.At(10, 10), RGB(9, 9, 9));  // stretched key pixel
    EXPECT_EQ(canvas.At(12, 10), O);
    EXPECT_EQ(canvas.At(17, 11), RGB(9, 9, 9));
    EXPECT_EQ(canvas.At(10, 13), O);
    // No trace of the key colour may remain anywhere, including the borders between stretched
    // blocks.
    EXPECT_EQ(canvas.Count(T), 0);
}

// Rebuilds the shared g_DrawTools from the default settings before each test, so a test that
// changes the scheme can't influence the next. Tests compare pixels with the colours in
// `settings`, the same object the pools were built from.
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = DefaultDrawToolsSettings();
        g_DrawTools.RebuildSchemeObjects(settings);
        // Without antialiasing each glyph pixel has exactly the text colour. The tests depend on
        // this when they count pixels of one colour; blended edges would match no scheme colour.
        font.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
    }
    DrawToolsSettings settings;
    CFont font;
};

TEST_F(PoolTest, PricesComeOutInTheRisingFlatAndFallingColours)
{
    const COLORREF rising = settings.scheme.colors[3], level = settings.scheme.colors[5],
                   falling = settings.scheme.colors[6];
    struct Case {
        float value;
        COLORREF colour;
    };
    // The reference price is 10. A difference of 0.000005 still counts as level and one of 0.0001
    // as rising, although both would read 10.00 with two decimals: the colour follows the value,
    // not the text.
    const Case cases[] = {{10.5f, rising}, {10.0f, level}, {9.5f, falling}, {10.000005f, level}, {10.0001f, rising}};
    for (const Case& c : cases) {
        DibCanvas canvas(120, 24, RGB(0, 0, 0));
        canvas.dc.SelectObject(&font);
        canvas.dc.SetBkMode(TRANSPARENT);
        const CSize size = g_DrawTools.DrawPrice(&canvas.dc, 0, 2, c.value, 10.0f, 2, 100, 0);
        EXPECT_GT(size.cx, 0);
        EXPECT_GT(canvas.Count(c.colour), 10) << c.value;
        // All ink on the canvas has to be in the expected colour, so a number drawn partly in
        // another one fails.
        EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 0, 0, 120, 24), canvas.Count(c.colour)) << c.value;
        // Right-aligned: the number ends at x + width.
        EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 100, 0, 120, 24), 0);
        EXPECT_GT(canvas.Ink(RGB(0, 0, 0), 100 - size.cx / 3, 0, 100, 24), 0);
    }
}

TEST_F(PoolTest, NumberTexts)
{
    struct Case {
        float value;
        int code;
        int mode;
        const char* text;
    };
    // In mode 0 the code is the number of decimals, and -1 falls back to two. Mode 1 gives one
    // decimal and a percent sign whatever the code, and mode 2 adds a plus to gains but none to a
    // value that rounds to 0.00. 7.25 is exact in binary, so the tie goes to the even digit, 7.2.
    const Case cases[] = {
        {123.456f, 2, 1, "123.5%"}, {123.456f, 2, 0, "123.46"}, {5.0f, 2, 2, "+5.00%"},   {-5.0f, 2, 2, "-5.00%"},
        {7.0f, 0, 0, "7"},          {7.25f, 1, 0, "7.2"},       {1.5f, 3, 0, "1.500"},    {1.5f, 4, 0, "1.5000"},
        {1.5f, 5, 0, "1.50000"},    {1.5f, -1, 0, "1.50"},      {150.0f, 7, 3, "150.0%"}, {0.00001f, 2, 2, "0.00%"},
    };
    for (const Case& c : cases) {
        char text[100];
        FormatDrawNumber(c.value, c.code, c.mode, text, sizeof text);
        std::string trimmed(text);
        // Leading blanks are padding and don't count. For a text of blanks only the search returns
        // npos and everything is erased.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        EXPECT_EQ(trimmed, c.text) << c.value << " " << c.code << " " << c.mode;
    }
}

TEST_F(PoolTest, BarsDotsAndFrames)
{
    DibCanvas canvas(40, 40, RGB(0, 0, 0));
    g_DrawTools.FillBar(&canvas.dc, 5, 2, 5, 20, 0);  // one column: a line in the slot's colour
    // The line runs from row 2 up to but not including row 20, which makes 18 pixels in column 5.
    EXPECT_EQ(canvas.Count(g_DrawTools.BrushColor(0), 5, 2, 6, 20), 18);
    EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 0, 0, 5, 40) + canvas.Ink(RGB(0, 0, 0), 6, 0, 40, 40), 0);

    canvas.Fill(RGB(0, 0, 0));
    g_DrawTools.FillBar(&canvas.dc, 10, 2, 12, 8, 13);  // three columns: filled with the fixed brush
    // The right column is inclusive and the bottom row exclusive: columns 10 to 12 by rows 2 to 7
    // are 3 * 6 = 18 pixels.
    EXPECT_EQ(canvas.Count(CDrawTools::FixedColors[1], 10, 2, 13, 8), 18);
    EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 0, 0, 40, 40), 18);

    canvas.Fill(RGB(0, 0, 0));
    g_DrawTools.FillBar(&canvas.dc, 10, 5, 20, 5, 5);  // flat: one row
    // Equal top and bottom still leave one visible row, columns 10 to 20, which is 11 pixels.
    EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 0, 0, 40, 40), 11);

    canvas.Fill(RGB(0, 0, 0));
    g_DrawTools.DrawDotLine(&canvas.dc, 5, 0, 5, 10, RGB(255, 255, 255), 3);
    // With a step of 3 the dots fall on rows 0, 3, 6 and 9.
    for (int y = 0; y < 12; ++y) EXPECT_EQ(canvas.At(5, y) == RGB(255, 255, 255), y % 3 == 0 && y < 10) << y;

    canvas.Fill(RGB(0, 0, 0));
    CPen* old = g_DrawTools.SelectPen(&canvas.dc, 9);
    g_DrawTools.DrawFrame(&canvas.dc, 2, 2, 12, 12);
    // Puts back the pen that SelectPen returned, so the pool's pen doesn't stay selected in this
    // canvas.
    g_DrawTools.SelectPenObject(&canvas.dc, old);
    EXPECT_EQ(canvas.At(2, 2), settings.scheme.colors[5]);
    // The right edge given to DrawFrame is itself painted, and the inside keeps its background.
    EXPECT_EQ(canvas.At(12, 7), settings.scheme.colors[5]);
    EXPECT_EQ(canvas.At(7, 7), RGB(0, 0, 0));
}

TEST_F(PoolTest, RebuildingFollowsTheScheme)
{
    LOGPEN pen = {};
    g_DrawTools.GetPen(5)->GetLogPen(&pen);
    EXPECT_EQ(pen.lopnColor, settings.scheme.colors[3]);
    EXPECT_EQ(g_DrawTools.GetFont(2)->m_hObject, nullptr);
    DrawToolsSettings changed = settings;
    changed.scheme.colors[3] = RGB(1, 2, 3);
    changed.boldZstLine = true;
    g_DrawTools.RebuildSchemeObjects(changed);
    // The pen is fetched again after the rebuild instead of keeping the pointer from before it,
    // since the rebuild may replace the objects.
    g_DrawTools.GetPen(5)->GetLogPen(&pen);
    EXPECT_EQ(pen.lopnColor, RGB(1, 2, 3));
    g_DrawTools.GetPen(12)->GetLogPen(&pen);
    EXPECT_EQ(pen.lopnWidth.x, 2);
    EXPECT_EQ(g_DrawTools.BrushColor(0), RGB(1, 2, 3));
    LOGFONTA logFont = {};
    g_DrawTools.GetFont(3)->GetLogFont(&logFont);
    EXPECT_STREQ(logFont.lfFaceName, "宋体");
    EXPECT_EQ(logFont.lfHeight, 14);
}

ValueRowEntry Row(const char* label, int kind, int rowEnd, float value = 0, int32_t intValue = 0)
{
    ValueRowEntry e = {};
    // Cuts a label that is too long for the entry and always leaves a terminating zero.
    lstrcpynA(e.label, label, sizeof e.label);
    e.kind = static_cast<uint8_t>(kind);
    e.rowEnd = static_cast<uint8_t>(rowEnd);
    e.value = value;
    e.intValue = intValue;
    return e;
}

TEST_F(PoolTest, ValueRowsPutEachRowAtItsPlace)
{
    const int width = 240, rowHeight = 20, separatorHeight = 6;
    const COLORREF black = RGB(0, 0, 0);
    float noData;
    const uint32_t bits = CALC_NODATA_BITS;
    // The constant is a bit pattern, not a number, so it's copied byte for byte; a conversion to
    // float would give a different value.
    std::memcpy(&noData, &bits, sizeof noData);
    // An entry with rowEnd 0 goes to the left column and the next one with rowEnd 1 to the right
    // column of the same row. A rowEnd 1 entry without a left partner leaves the left half empty,
    // and kind 0 is the separator.
    const ValueRowEntry rows[] = {
        Row("现价", 1, 0, 10.5f),
        Row("涨幅", 3, 1, -1.25f),     // row 1: left and right
        Row("", 0, 0),                 // separator
        Row("量比", 5, 1, 1.5f),       // row 2: right column
        Row("总量", 4, 1, 0, 123456),  // row 3: right column
        Row("%s%n", 5, 1, noData),     // row 4: a label that is not a format, no value
        Row("被截", 5, 1, 2.0f),       // would cross the bottom
    };
    DibCanvas canvas(width, 200, black);
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkMode(TRANSPARENT);
    CPen separatorPen(PS_SOLID, 1, RGB(255, 0, 255));
    canvas.dc.SelectObject(&separatorPen);

    const int top = 10;
    // With a count of 0 nothing is drawn and the top comes back unchanged.
    EXPECT_EQ(DrawValueRows(&canvas.dc, width, 200, top, 0, rows, 2, 10.0f, rowHeight, separatorHeight), top);
    const int bottom = top + 4 * rowHeight + separatorHeight + 10;  // room for rows 1-4 only
    const int end = DrawValueRows(&canvas.dc, width, bottom, top, 7, rows, 2, 10.0f, rowHeight, separatorHeight);
    // The result is the bottom of the last row drawn: 10 + 20 + 6 + 60 = 96. The limit is 106, and
    // a further row would reach 116, so the last entry is left out whole rather than clipped.
    EXPECT_EQ(end, top + rowHeight + separatorHeight + 3 * rowHeight);

    const int half = width / 2;
    const int row1 = top, sep = top + rowHeight, row2 = sep + separatorHeight, row3 = row2 + rowHeight,
              row4 = row3 + rowHeight;
    const COLORREF label = settings.scheme.colors[9];
    // Row 1: the label and the rising price on the left, the falling percentage on the right.
    EXPECT_GT(canvas.Count(label, 4, row1, 44, row1 + rowHeight), 0);
    EXPECT_GT(canvas.Count(settings.scheme.colors[3], 44, row1, half, row1 + rowHeight), 0);
    EXPECT_GT(canvas.Count(settings.scheme.colors[6], half + 44, row1, width, row1 + rowHeight), 0);
    // The separator is one line across the full width, one pixel below the end of row 1, drawn
    // with the pen the caller has selected.
    EXPECT_EQ(canvas.Count(RGB(255, 0, 255), 0, sep + 1, width, sep + 2), width);
    // Rows 2 and 3 in the right column only.
    EXPECT_EQ(canvas.Ink(black, 0, row2, half, row4), 0);
    EXPECT_GT(canvas.Count(label, half + 4, row2, half + 44, row2 + rowHeight), 0);
    EXPECT_GT(canvas.Count(settings.scheme.colors[18], half + 44, row3, width, row3 + rowHeight), 0);
    // Row 4 shows its label as text and no value; nothing below it.
    EXPECT_GT(canvas.Count(label, half + 4, row4, half + 44, row4 + rowHeight), 0);
    // Starts 20 pixels to the right of the label column, so a label that runs past its column
    // isn't taken for a value.
    EXPECT_EQ(canvas.Ink(black, half + 64, row4, width, row4 + rowHeight), 0);
    EXPECT_EQ(canvas.Ink(black, 0, row4 + rowHeight, width, 200), 0);
}

TEST_F(PoolTest, TextOnAFixedPitchAndAlignedRight)
{
    DibCanvas canvas(200, 24, RGB(0, 0, 0));
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkMode(TRANSPARENT);
    const CSize sample = canvas.dc.GetTextExtent("笔", 2);
    const CSize words = g_DrawTools.TextOutWords(&canvas.dc, 0, 0, RGB(255, 255, 255), "ab %s", "cd");
    // A single-byte character advances by half the width of a double-byte one. With a sample 16
    // wide, "ab" and its blank take 24 and "cd" takes 16, 40 in all.
    EXPECT_EQ(words.cx, sample.cx * 3 / 2 + sample.cx * 2 / 2);
    EXPECT_EQ(words.cy, sample.cy);

    canvas.Fill(RGB(0, 0, 0));
    const CSize right = g_DrawTools.TextOutRight(&canvas.dc, 10, 0, RGB(255, 255, 255), 0, "  %d  ", 42);
    // The blanks around the formatted number are trimmed before it's measured, so the size is that
    // of "42" alone. With a width of 0 the text starts at x itself.
    EXPECT_EQ(right, canvas.dc.GetTextExtent("42", 2));
    EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 0, 0, 10, 24), 0);
    EXPECT_EQ(canvas.Ink(RGB(0, 0, 0), 10 + right.cx + 1, 0, 200, 24), 0);
}

}  // namespace
