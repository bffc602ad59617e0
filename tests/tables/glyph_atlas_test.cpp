// Texts copied from a glyph atlas must be the pixels TextOut draws: a table of texts in the grid's fonts and
// colours, on the grid's background and on the selected row's, in the three alignments, cut by the
// picture's edges and by clip rectangles, is drawn both ways and compared pixel for pixel. The grid canvas
// copies from the atlases only where that holds, and draws the rest with TextOut.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/glyph_atlas.h"
#include "ui/glyph_texts.h"
#include "tables/grid_canvas.h"
#include "tables/logic/grid_columns.h"
#include "tests/app/window_capture.h"
#include "ui/draw_tools.h"

namespace {

// A 32-bit top-down picture filled with one colour.
class Dib {
public:
    Dib(int w, int h, COLORREF background) : width(w), height(h)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        bitmap = CreateTopDownDib(dc, w, h, &bits);
        old = SelectObject(dc, bitmap);
        RECT all = {0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        GdiFlush();
    }
    ~Dib()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    std::vector<uint32_t> Pixels() const
    {
        GdiFlush();
        return {bits, bits + static_cast<size_t>(width) * static_cast<size_t>(height)};
    }

    int width, height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
};

struct Placed {
    int x, y;
    UINT align;
    std::string text;
    bool copied;  // must be copied: the grid's values in the grid font, or characters the atlas keeps
};

constexpr int kWidth = 560;
constexpr int kHeight = 400;

// Rows of texts: the grid's kinds of values (with Chinese units), names, an empty text, every kept ASCII
// character; each left, right and centre aligned on its own row, then texts cut by the four edges of the
// picture.
std::vector<Placed> Table(GlyphAtlas& atlas, bool gridFont, int line)
{
    struct Text {
        std::string text;
        bool copied;
    };
    std::vector<Text> texts = {{"12.34", gridFont},
                               {"-0.56%", gridFont},
                               {"+1,234", gridFont},
                               {"600519", gridFont},
                               {"0.00", gridFont},
                               {"--", gridFont},
                               {" 8 ", gridFont},
                               {"", true},
                               {"82.2\xCD\xF2", gridFont},
                               {"1.23\xD2\xDA", gridFont},
                               {"\xD6\xD0\xB9\xFA\xC6\xBD\xB0\xB2", gridFont},
                               {"*ST\xB1\xFB\xE1\xB0", false},
                               {"\xD2\xD2\xF1\xB4\xCA\xB5\xD2\xB5 XD", false}};
    std::string kept;
    for (int c = GlyphAtlas::kFirst; c <= GlyphAtlas::kLast; ++c)
        if (atlas.Keeps(static_cast<char>(c))) kept.push_back(static_cast<char>(c));
    for (size_t at = 0; at < kept.size(); at += 12) texts.push_back({kept.substr(at, 12), true});
    std::vector<Placed> table;
    int y = 2;
    for (const Text& t : texts) {
        table.push_back({4, y, TA_LEFT | TA_TOP, t.text, t.copied});
        table.push_back({kWidth / 2, y, TA_RIGHT | TA_TOP, t.text, t.copied});
        table.push_back({kWidth * 3 / 4 + 1, y, TA_CENTER | TA_TOP, t.text, t.copied});
        y += line;
    }
    const std::string value = (kept.size() > 20 ? kept.substr(8, 8) : kept) + "\xCA\xD6";
    table.push_back({-5, y, TA_LEFT | TA_TOP, value, gridFont});
    table.push_back({kWidth + 7, y, TA_RIGHT | TA_TOP, value, gridFont});
    table.push_back({kWidth / 2 + 10, -line / 2, TA_LEFT | TA_TOP, value, gridFont});
    table.push_back({kWidth / 2, kHeight - line / 2, TA_CENTER | TA_TOP, value, gridFont});
    return table;
}

// Selects the font, colour and clip rectangles for TextOut.
void Prepare(HDC dc, HFONT font, COLORREF colour, const RECT* clips, size_t count)
{
    SelectObject(dc, font);
    SetTextColor(dc, colour);
    if (count == 0) return;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (size_t k = 0; k < count; ++k) {
        HRGN piece = CreateRectRgnIndirect(&clips[k]);
        CombineRgn(region, region, piece, RGN_OR);
        DeleteObject(piece);
    }
    SelectClipRgn(dc, region);
    DeleteObject(region);
}

// How many pixels differ, and where the first one is.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int* x, int* y)
{
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k] && n++ == 0) {
            *x = static_cast<int>(k % kWidth);
            *y = static_cast<int>(k / kWidth);
        }
    return n;
}

class GlyphAtlasTest : public testing::Test {
protected:
    void SetUp() override { g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings()); }
    static HFONT Font(int slot) { return static_cast<HFONT>(g_DrawTools.GetFont(slot)->GetSafeHandle()); }
    static COLORREF Colour(int slot) { return g_DrawTools.SchemeColor(slot); }
};

}  // namespace

TEST_F(GlyphAtlasTest, CopiedTextsAreTheTextOutPixelsInEveryFontColourBackgroundAlignmentAndClip)
{
    const int colours[] = {CS_LEVEL, CS_UP, CS_DOWN, CS_CODE, CS_CAPTION, CS_VOLUME, CS_OTHER, CS_ARROW};
    const int backgrounds[] = {CS_GRID_BACK, CS_HIGHLIGHT};  // a row, the selected row
    // Two clip rectangles that overlap and cut through texts, as two changed cells of a grid.
    const RECT clips[] = {{30, 10, 200, 150}, {150, 60, 470, 260}};
    int tables = 0;
    for (int font = 0; font < GridCanvas::kFonts; ++font)
        for (int background : backgrounds)
            for (int colour : colours)
                for (bool clipped : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "font " << font << ", colour slot " << colour << ", background slot " << background
                                 << (clipped ? ", clipped" : ""));
                    Dib drawn(kWidth, kHeight, Colour(background));
                    Dib copied(kWidth, kHeight, Colour(background));
                    GlyphAtlas atlas;
                    if (!atlas.Build(drawn.dc, Font(font), Colour(colour), Colour(background))) {
                        // The grid's own font must give an atlas; one that fails its check refuses every
                        // text.
                        ASSERT_NE(font, 0) << "the grid font gives no atlas";
                        EXPECT_FALSE(
                            atlas.Compose(copied.bits, kWidth, kHeight, nullptr, 0, 4, 4, TA_LEFT | TA_TOP, "12", 2));
                        EXPECT_EQ(atlas.KeptCount(), 0);
                        continue;
                    }
                    // The characters of the grid's values at least.
                    for (char c : std::string("0123456789.-+%, "))
                        EXPECT_TRUE(font != 0 || atlas.Keeps(c)) << "'" << c << "' is not kept";
                    for (Dib* d : {&drawn, &copied}) Prepare(d->dc, Font(font), Colour(colour), clips, clipped ? 2 : 0);
                    TEXTMETRICA tm = {};
                    GetTextMetricsA(drawn.dc, &tm);
                    for (const Placed& p : Table(atlas, font == 0, tm.tmHeight + 2)) {
                        SetTextAlign(drawn.dc, p.align);
                        TextOutA(drawn.dc, p.x, p.y, p.text.data(), static_cast<int>(p.text.size()));
                        // What the atlas refuses, TextOut draws, as on the grid.
                        if (atlas.Compose(copied.bits, kWidth, kHeight, clipped ? clips : nullptr, clipped ? 2 : 0, p.x,
                                          p.y, p.align, p.text.data(), static_cast<int>(p.text.size())))
                            continue;
                        EXPECT_FALSE(p.copied) << "\"" << p.text << "\" at " << p.x << ", " << p.y << " was not copied";
                        SetTextAlign(copied.dc, p.align);
                        TextOutA(copied.dc, p.x, p.y, p.text.data(), static_cast<int>(p.text.size()));
                        GdiFlush();
                    }
                    const std::vector<uint32_t> a = drawn.Pixels(), b = copied.Pixels();
                    EXPECT_NE(a, Dib(kWidth, kHeight, Colour(background)).Pixels()) << "nothing was drawn";
                    int x = 0, y = 0;
                    EXPECT_EQ(Differing(a, b, &x, &y), 0u) << "the first differing pixel at " << x << ", " << y;
                    if (font == 0 && colour == CS_UP && !clipped) {
                        SavePixels(a, kWidth, kHeight,
                                   background == CS_GRID_BACK ? "glyph_atlas_textout" : "glyph_atlas_textout_selected");
                        SavePixels(b, kWidth, kHeight,
                                   background == CS_GRID_BACK ? "glyph_atlas_copied" : "glyph_atlas_copied_selected");
                    }
                    ++tables;
                }
    EXPECT_GE(tables, 2 * 8 * 2);
}

TEST_F(GlyphAtlasTest, ATextItCannotCopyExactlyIsLeftUntouched)
{
    const COLORREF back = Colour(CS_GRID_BACK);
    Dib picture(kWidth, kHeight, back);
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.Build(picture.dc, Font(0), Colour(CS_UP), back));
    // A grid line under the second text: TextOut would draw over it, so a copy would lose it.
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(CS_GRID_LINE));
    HGDIOBJ oldPen = SelectObject(picture.dc, pen);
    MoveToEx(picture.dc, 0, 45, nullptr);
    LineTo(picture.dc, kWidth, 45);
    SelectObject(picture.dc, oldPen);
    DeleteObject(pen);
    const std::vector<uint32_t> before = picture.Pixels();
    struct Case {
        const char* what;
        int y;
        UINT align;
        std::string text;
    };
    const Case cases[] = {
        {"a text over a line", 40, TA_LEFT | TA_TOP, "12.34"},
        {"a lead byte at the end", 100, TA_LEFT | TA_TOP, "\xD6\xD0\xB9"},
        {"a lead byte and no character", 120, TA_RIGHT | TA_TOP, "8\xD6\x20"},
        {"a control character", 140, TA_LEFT | TA_TOP, "1\t2"},
        {"a byte above ASCII that leads no character", 150, TA_LEFT | TA_TOP, "1\x80"},
        {"aligned at the baseline", 160, TA_LEFT | TA_BASELINE, "12.34"},
        {"aligned at the bottom", 180, TA_RIGHT | TA_BOTTOM, "12.34"},
        {"moving the current position", 200, TA_LEFT | TA_TOP | TA_UPDATECP, "12.34"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(atlas.Compose(picture.bits, kWidth, kHeight, nullptr, 0, 20, c.y, c.align, c.text.data(),
                                   static_cast<int>(c.text.size())))
            << c.what;
    EXPECT_EQ(picture.Pixels(), before);
    // Beside the line it is copied.
    EXPECT_TRUE(atlas.Compose(picture.bits, kWidth, kHeight, nullptr, 0, 20, 60, TA_LEFT | TA_TOP, "12.34", 5));
    EXPECT_NE(picture.Pixels(), before);
}

// The canvas's picture against the same operations drawn one by one with TextOut: texts over boxes, lines
// and other texts, texts the atlas holds and texts it does not, then a paint where one cell changed.
TEST_F(GlyphAtlasTest, TheCanvasPictureIsTheTextOutPictureWhereverItCopies)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HDC screen = GetDC(window);
    GridCanvas canvas;
    auto paint = [&](const char* changed) {
        canvas.Begin(screen, kWidth, kHeight, Colour(CS_GRID_BACK), Font(0), Font(1));
        TEXTMETRICA tm = {};
        GetTextMetricsA(canvas.Dc(), &tm);
        const int line = tm.tmHeight + 6;
        for (int row = 0; row < 12; ++row) {
            const int y = 20 + row * line;
            canvas.Group(GridCanvas::kFrameGroup);
            canvas.Line(0, y - 3, kWidth, y - 3, Colour(CS_GRID_LINE));
            char code[16];
            std::snprintf(code, sizeof code, "6%05d", row * 37);
            canvas.Group(1000 + row * 10);
            canvas.Text(4, y, TA_LEFT | TA_TOP, Colour(CS_CODE), 0, code, 6);
            canvas.Group(1001 + row * 10);
            canvas.Text(80, y, TA_LEFT | TA_TOP, Colour(CS_TEXT), 0, "\xD6\xD0\xB9\xFA", 4);
            canvas.Text(80 + 2 * tm.tmAveCharWidth, y - 2, TA_LEFT | TA_TOP, Colour(CS_UP), 1, "R", 1);
            for (int column = 0; column < 4; ++column) {
                canvas.Group(1002 + row * 10 + column);
                const int right = 220 + column * 90;
                const char* value = row == 5 && column == 2 ? changed : row % 3 == 0 ? "-0.56%" : "1,234.5";
                const COLORREF colour = Colour(row % 3 == 0 ? CS_DOWN : column % 2 ? CS_UP : CS_LEVEL);
                if (row == 7 && column == 1) {
                    // A boxed changed value: the box runs through the text's cells.
                    const RECT box = {right - 80, y - 1, right + 2, y + tm.tmHeight - 2};
                    canvas.Box(box, Colour(CS_HIGHLIGHT));
                }
                canvas.Text(right, y, TA_RIGHT | TA_TOP, colour, 0, value, static_cast<int>(std::strlen(value)));
            }
            canvas.Group(1009 + row * 10);
            canvas.Text(kWidth - 40, y, TA_CENTER | TA_TOP, Colour(CS_VOLUME), 0, "+7", 2);
            canvas.Text(kWidth - 40, y, TA_CENTER | TA_TOP, Colour(CS_OTHER), 0, "x", 1);  // over the one before
        }
        canvas.Show(screen, 0, 0);
    };
    paint("12.34");
    EXPECT_TRUE(canvas.LastWasWhole());
    // 12 rows of a code, a name, four values and a centred text copied; the marks (in the mark font, on
    // the names' cells), the boxed value and the centred texts drawn over others go to TextOut.
    EXPECT_GE(canvas.LastTextsCopied(), 12 * 7 - 1);
    EXPECT_LT(canvas.LastTextsCopied(), 12 * 9);
    int x = 0, y = 0;
    std::vector<uint32_t> picture = canvas.Picture();
    EXPECT_EQ(Differing(picture, canvas.PlainPicture(), &x, &y), 0u) << "first at " << x << ", " << y;
    SavePixels(picture, kWidth, kHeight, "glyph_atlas_canvas");

    paint("-99.01");
    EXPECT_FALSE(canvas.LastWasWhole());
    EXPECT_EQ(canvas.LastCellsRedrawn(), 1);
    EXPECT_GE(canvas.LastTextsCopied(), 1);
    const std::vector<uint32_t> refreshed = canvas.Picture();
    EXPECT_NE(refreshed, picture);
    EXPECT_EQ(Differing(refreshed, canvas.PlainPicture(), &x, &y), 0u) << "first at " << x << ", " << y;
    canvas.Forget();
    paint("-99.01");
    EXPECT_EQ(canvas.Picture(), refreshed);

    ReleaseDC(window, screen);
    DestroyWindow(window);
}

// A list's texts through GlyphTexts (the trade list's rows: times, prices, volumes, sides and counts in the
// panels' font and colours, left and right aligned, one over a line) against TextOut: the same pixels, and
// every text over the background copied.
TEST_F(GlyphAtlasTest, GlyphTextsDrawAListAsTextOutDoes)
{
    const COLORREF back = g_DrawTools.BrushColor(6);
    Dib drawn(kWidth, kHeight, back), copied(kWidth, kHeight, back);
    for (Dib* d : {&drawn, &copied}) {
        SelectObject(d->dc, Font(4));
        // A line the last row's texts lie over: those go to TextOut.
        HPEN pen = CreatePen(PS_SOLID, 1, Colour(1));
        HGDIOBJ old = SelectObject(d->dc, pen);
        MoveToEx(d->dc, 0, 385, nullptr);
        LineTo(d->dc, kWidth, 385);
        SelectObject(d->dc, old);
        DeleteObject(pen);
    }
    GlyphTexts texts;
    texts.Begin(copied.dc, copied.bits, kWidth, kHeight, back);
    const COLORREF colours[] = {Colour(9), Colour(3), Colour(6), Colour(5), Colour(18), 0xC000C0, 0x808080};
    int n = 0, overLine = 0;
    for (int y = 2; y < kHeight - 14; y += 18)
        for (int column = 0; column < 4; ++column) {
            char text[32];
            const int k = n++;
            switch (column) {
            case 0: std::snprintf(text, sizeof text, "%02d:%02d", 9 + k / 60 % 6, k % 60); break;
            case 1: std::snprintf(text, sizeof text, "%.2f", 10 + (k * 37 % 200) / 100.0); break;
            case 2: std::snprintf(text, sizeof text, "%d", 10 + k * 13 % 90000); break;
            default: std::snprintf(text, sizeof text, "%s", k % 3 == 0 ? "B" : k % 3 == 1 ? "S" : "\xB1\xCA"); break;
            }
            const int x = column == 0 ? 3 + k % 7 : 40 + column * 120 + k % 5;
            const UINT align = column == 0 ? TA_LEFT | TA_TOP : TA_RIGHT | TA_TOP;
            const COLORREF colour = colours[k % 7];
            const int length = static_cast<int>(std::strlen(text));
            SetTextColor(drawn.dc, colour);
            SetTextAlign(drawn.dc, align);
            TextOutA(drawn.dc, x, y, text, length);
            texts.Text(x, y, align, colour, text, length);
            overLine += y + 18 > 385 && y < 385;
        }
    int x = 0, y = 0;
    EXPECT_EQ(Differing(drawn.Pixels(), copied.Pixels(), &x, &y), 0u) << "first at " << x << ", " << y;
    EXPECT_GE(texts.Copied(), n - overLine - n / 4);
    EXPECT_LT(texts.Copied(), n);
}
