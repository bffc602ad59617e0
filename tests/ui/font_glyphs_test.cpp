// Every font the client draws Chinese text with shows it as glyphs under the project's Wine prefix: the
// drawing pools, the tab bars, the status bar, the menus, the dialogs and the captions, bold and normal, at
// the sizes the client asks for. Each character of a GBK sample is drawn alone and compared with what the
// font draws for a character no font has (the missing-glyph box) and with its own glyph 0; a blank cell
// counts as missing too.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/ui/dib_canvas.h"

namespace {

struct FontSpec {
    const char* face;
    int height;
    int weight;
    BYTE charset;
    const char* user;  // who in the client makes this font
};

// The faces, sizes, weights and character sets the client creates.
const FontSpec kClientFonts[] = {
    {"System", 16, 400, ANSI_CHARSET, "drawing pool 0/4/5, grid, status bar"},
    {"System", 16, 400, DEFAULT_CHARSET, "drawing pool (other systems)"},
    {"Arial", 15, 400, DEFAULT_CHARSET, "drawing pool 1, advert, start text"},
    {"Arial", 15, 700, DEFAULT_CHARSET, "category tab bar, composite side tabs, shaped tabs"},
    {"Arial", 14, 600, DEFAULT_CHARSET, "status bar B"},
    {"Arial", 14, 400, DEFAULT_CHARSET, "status bar C"},
    {"Arial", 20, 700, DEFAULT_CHARSET, "drawing pool 9"},
    {"Arial", 21, 700, DEFAULT_CHARSET, "drawing pool 8"},
    {"Arial", 24, 700, DEFAULT_CHARSET, "drawing pool 7"},
    {"宋体", 14, 500, DEFAULT_CHARSET, "drawing pool 3"},
    {"宋体", 14, 400, DEFAULT_CHARSET, "drawing pool 2"},
    {"宋体", 12, 400, DEFAULT_CHARSET, "status bar D, page tabs"},
    {"宋体", 12, 700, GB2312_CHARSET, "marquee, skinned buttons"},
    {"宋体", 16, 400, GB2312_CHARSET, "marquee"},
    {"宋体", -12, 400, GB2312_CHARSET, "frame bars, dialogs (9 pt)"},
    {"宋体", -14, 400, GB2312_CHARSET, "caption strip, settings sheet, views"},
    {"楷体_GB2312", 22, 700, DEFAULT_CHARSET, "drawing pool 6"},
    {"新宋体", -12, 400, DEFAULT_CHARSET, "edit fields"},
    {"MS Shell Dlg", -11, 400, DEFAULT_CHARSET, "dialogs without a font"},
};

const char kSample[] = "上证指数深证成指板块自选股涨幅量比委比";
const char kMissing[] = "\xAA\xA1";  // GBK's user-defined area: no font has it

// One character cell, black on white.
class Cell {
public:
    // The pixels of the text drawn alone in the font; glyph: draw this glyph index instead.
    std::vector<COLORREF> Draw(HFONT font, const char* text, int bytes, int glyph = -1)
    {
        m_canvas.Fill(RGB(255, 255, 255));
        HDC dc = m_canvas.dc.GetSafeHdc();
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        if (glyph >= 0) {
            const WORD index = static_cast<WORD>(glyph);
            ExtTextOutW(dc, 4, 4, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(&index), 1, nullptr);
        } else {
            TextOutA(dc, 4, 4, text, bytes);
        }
        SelectObject(dc, old);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) pixels.push_back(m_canvas.At(x, y));
        return pixels;
    }
    static bool Blank(const std::vector<COLORREF>& pixels)
    {
        for (COLORREF p : pixels)
            if (p != RGB(255, 255, 255)) return false;
        return true;
    }

private:
    static constexpr int kSide = 64;
    DibCanvas m_canvas{kSide, kSide};
};

// The characters of the sample the font cannot show, as text ("" when it shows them all).
std::string MissingIn(Cell& cell, HFONT font)
{
    const std::vector<COLORREF> box = cell.Draw(font, kMissing, 2);
    const std::vector<COLORREF> glyph0 = cell.Draw(font, nullptr, 0, 0);
    std::string missing;
    for (size_t i = 0; i + 1 < sizeof kSample - 1; i += 2) {
        const std::vector<COLORREF> drawn = cell.Draw(font, kSample + i, 2);
        if (Cell::Blank(drawn) || drawn == box || drawn == glyph0) missing.append(kSample + i, 2);
    }
    return missing;
}

std::string Describe(const LOGFONTA& f)
{
    char text[160];
    std::snprintf(text, sizeof text, "\"%s\" height %ld weight %ld charset %d", f.lfFaceName, f.lfHeight, f.lfWeight,
                  f.lfCharSet);
    return text;
}

std::vector<LOGFONTA> FontsToCheck()
{
    std::vector<LOGFONTA> fonts;
    for (const FontSpec& spec : kClientFonts) {
        for (BYTE quality : {static_cast<BYTE>(DEFAULT_QUALITY), static_cast<BYTE>(ANTIALIASED_QUALITY)}) {
            LOGFONTA f = {};
            f.lfHeight = spec.height;
            f.lfWeight = spec.weight;
            f.lfCharSet = spec.charset;
            f.lfQuality = quality;
            lstrcpynA(f.lfFaceName, spec.face, LF_FACESIZE);
            fonts.push_back(f);
        }
    }
    // The system's own: menus (normal and bold, as the owner-drawn menus make them), captions, message
    // boxes and status texts, and the stock GUI font.
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        LOGFONTA bold = metrics.lfMenuFont;
        bold.lfWeight = FW_BOLD;
        for (const LOGFONTA& f : {metrics.lfMenuFont, bold, metrics.lfCaptionFont, metrics.lfSmCaptionFont,
                                  metrics.lfMessageFont, metrics.lfStatusFont})
            fonts.push_back(f);
    }
    LOGFONTA gui = {};
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui)) fonts.push_back(gui);
    return fonts;
}

TEST(FontGlyphs, EveryClientFontShowsChineseText)
{
    Cell cell;
    std::vector<std::string> failures;
    for (const LOGFONTA& f : FontsToCheck()) {
        HFONT font = CreateFontIndirectA(&f);
        ASSERT_NE(font, nullptr) << Describe(f);
        const std::string missing = MissingIn(cell, font);
        DeleteObject(font);
        if (!missing.empty())
            failures.push_back(Describe(f) + " shows boxes for " + std::to_string(missing.size() / 2) + " of " +
                               std::to_string((sizeof kSample - 1) / 2) + " characters");
    }
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
