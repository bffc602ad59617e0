// CDrawTools: the pools of pens, brushes and fonts with which the client paints its charts, panels and tables,
// and the small drawing routines every painter uses with them. Painters name pool objects by slot, select
// them into their own device context and put the previous object back within the same paint; nothing is
// created per cell. Pens 0-20, brushes 0-11 and the fonts follow the colour scheme and the user's fonts and
// are rebuilt when those change; pens 21-37 and brushes 12-28 come from a fixed table of 17 colours.
//
// DrawValueRows paints a column of labelled values (statistics and quote panels) from ValueRowEntry records.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/gdi.h"
#include "libs/ZCalc/calc_records.h"

// The colours of the current colour scheme: 0 background, 1 axes and frames, 2 axis text, 3 rising, 4 falling
// candles, 5 level, 6 falling text, 8 other lines, 9 chart text, 10 highlight background, 12-14 indicator
// outputs, 18 volume, 22 quote-table grid lines, 23 quote-table selection line, 33 information background.
constexpr int SCHEME_COLOR_COUNT = 36;
struct ColorScheme {
    COLORREF colors[SCHEME_COLOR_COUNT];
};

// One of the user's four fonts (report, chart, news, info).
struct UserFontSetting {
    char face[40];
    int height;
    int weight;
};

// Everything the scheme slots are built from: the scheme, the user's fonts, "BoldZSTLine" and the platform.
struct DrawToolsSettings {
    ColorScheme scheme;
    UserFontSetting fonts[4];
    bool boldZstLine;
    bool platformIsNT;
};

// The shipped defaults of the user fonts, the platform of this machine and a dark scheme (for programs and
// tests that have no settings of their own yet).
DrawToolsSettings DefaultDrawToolsSettings();

// Values whose bits are the engine's no-value marker (CALC_NODATA_BITS) are left blank.

// One row half of DrawValueRows.
#pragma pack(push, 1)
struct ValueRowEntry {
    char label[13];    // +0  zero-terminated GBK text
    uint8_t kind;      // +13 0 separator line, 1-11 value kinds
    uint8_t rowEnd;    // +14 0: left half, the row continues; else right half, the next entry starts a row
    int32_t intValue;  // +15 kinds 4, 7, 11; the count of kind 9
    float value;       // +19 kinds 1, 2, 3, 5, 6, 9, 10
    const char* text;  // +23 kind 8 (a pointer-size field)
};
#pragma pack(pop)
static_assert(offsetof(ValueRowEntry, kind) == 13 && offsetof(ValueRowEntry, intValue) == 15 &&
                  offsetof(ValueRowEntry, value) == 19 && offsetof(ValueRowEntry, text) == 23,
              "ValueRowEntry keeps its field offsets");
static_assert(sizeof(ValueRowEntry) == 23 + sizeof(void*), "ValueRowEntry: 27 bytes with a 32-bit pointer");

// The line of DrawLine: moves to (x1, y1) and draws to (x2, y2) with the current pen.
BOOL DrawLine(CDC* dc, int x1, int y1, int x2, int y2);

// The text DrawNumber draws: the value in the format its decimals code chooses, "%" after it in percent mode
// 1 or more, trimmed with a '+' in front of positive values in mode 2. `out` holds at least 100 bytes.
void FormatDrawNumber(float value, int decimalsCode, int percentMode, char* out, size_t outSize);

// A text as it was drawn: the place of its left end and top in the device context, and the text.
struct DrawnText {
    int x = 0;
    int y = 0;
    std::string text;
};

class CDrawTools {
public:
    static constexpr int PEN_COUNT = 38;
    static constexpr int BRUSH_COUNT = 29;
    static constexpr int FONT_COUNT = 10;
    static constexpr int FIXED_COLOR_COUNT = 17;
    static const COLORREF FixedColors[FIXED_COLOR_COUNT];

    CDrawTools();
    ~CDrawTools();
    CDrawTools(const CDrawTools&) = delete;
    CDrawTools& operator=(const CDrawTools&) = delete;

    // Fills the scheme slots from the settings (it does not delete what they held: once at start-up).
    void CreateSchemeObjects(const DrawToolsSettings& settings);
    void DeleteSchemeObjects();
    void RebuildSchemeObjects(const DrawToolsSettings& settings);

    // The scheme colour i as last built (0 before CreateSchemeObjects).
    COLORREF SchemeColor(int index) const;
    CPen* GetPen(int slot) { return &m_pens[slot]; }
    CBrush* GetBrush(int slot) { return &m_brushes[slot]; }
    CFont* GetFont(int slot) { return &m_fonts[slot]; }
    // The colour of brush `slot`: the cached scheme colour for 0-11, the fixed table for 12-28.
    COLORREF BrushColor(int slot) const;

    // Selection; each returns the object it replaced (null when the slot is empty).
    CPen* SelectPen(CDC* dc, int slot);
    CPen* SelectPenObject(CDC* dc, CPen* pen);
    CBrush* SelectBrush(CDC* dc, int slot);
    CBrush* SelectBrushObject(CDC* dc, CBrush* brush);
    CFont* SelectFont(CDC* dc, int slot);
    CFont* SelectFontObject(CDC* dc, CFont* font);

    // Lines and shapes with the caller's current pen and brush, except the ...Ex variants (a temporary pen).
    BOOL DrawLineEx(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int penStyle, int penWidth);
    void DrawDotLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int step);
    void DrawFrame(CDC* dc, int x1, int y1, int x2, int y2);
    void DrawFrameEx(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color, int penStyle, int penWidth);
    void DrawFrameRect(CDC* dc, const RECT& rect);
    void DrawFrameRectEx(CDC* dc, const RECT& rect, COLORREF color, int penStyle, int penWidth);
    // A bar including column x2; bars of 2 pixels or less become a line in the slot's colour.
    void FillBar(CDC* dc, int x1, int y1, int x2, int y2, int brushSlot);
    void FillBarRect(CDC* dc, const RECT& rect, int brushSlot);
    void FillSolid(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color);
    void DrawCircle(CDC* dc, int x, int y, const COLORREF* fill, int radius);
    void DrawCross(CDC* dc, int x, int y, int halfSize);

    // Text in the device context's font and background mode; each returns the extent of the text drawn.
    // Formats follow printf; texts from users or files are passed as an argument of "%s", never as the format.
    CSize TextOutFmt(CDC* dc, int x, int y, COLORREF color, const char* format, ...)
        __attribute__((format(gnu_printf, 6, 7)));
    // Trimmed (unless it starts with '-') and, with width > 0, right-aligned to end at x + width.
    CSize TextOutRight(CDC* dc, int x, int y, COLORREF color, int width, const char* format, ...)
        __attribute__((format(gnu_printf, 7, 8)));
    // Trimmed and drawn with DrawText into the rectangle.
    CSize DrawTextFmt(CDC* dc, RECT rect, COLORREF color, UINT flags, const char* format, ...)
        __attribute__((format(gnu_printf, 6, 7)));
    // Each word starts where it would if every byte were half a Chinese character wide.
    CSize TextOutWords(CDC* dc, int x, int y, COLORREF color, const char* format, ...)
        __attribute__((format(gnu_printf, 6, 7)));

    // Numbers: percent mode 0 plain, 1 a percentage, 2 a percentage with '+' on positive values.
    CSize DrawNumber(CDC* dc, int x, int y, COLORREF color, float value, int decimalsCode, int width, int percentMode);
    // Rising, level or falling colour of the scheme by comparing the value with the reference.
    CSize DrawPrice(CDC* dc, int x, int y, float value, float reference, int decimalsCode, int width, int percentMode);
    COLORREF PriceColor(float value, float reference) const;

    // The right-aligned drawing of an already formatted text (no format pass).
    CSize DrawRightText(CDC* dc, int x, int y, COLORREF color, int width, const char* text);
    // TextOutA in the device context's colour and alignment, the text also added to the journal attached (at
    // its left end as the alignment places it): the report grids draw their texts so.
    BOOL PlainTextOut(HDC dc, int x, int y, const char* text, int length);

    // While a journal is attached (not null), every text drawn above is added to it: what a unit shows can
    // be read as texts (the unit host views' ui::UM_SHOWN_TEXTS). Returns the journal attached before.
    std::vector<DrawnText>* AttachJournal(std::vector<DrawnText>* journal);
    // The texts a window's painting draws, painted into a picture of the window's size off screen (the window
    // itself is left as it is): paint gets the picture's context and the window's client rectangle.
    std::vector<DrawnText> TextsPaintedOffScreen(HWND window, const std::function<void(HDC, const RECT&)>& paint);
    // A journal is attached: a painter that keeps pictures of its texts draws them all again.
    bool Journaling() const { return m_journal != nullptr; }

private:
    CSize DrawPlainText(CDC* dc, int x, int y, COLORREF color, const char* text);
    void Journal(int x, int y, const char* text, int length);

    std::vector<DrawnText>* m_journal = nullptr;

    CPen m_pens[PEN_COUNT];
    CBrush m_brushes[BRUSH_COUNT];
    CFont m_fonts[FONT_COUNT];
    COLORREF m_cachedColors[12] = {};
    COLORREF m_scheme[SCHEME_COLOR_COUNT] = {};
};

// The one pool of the program, built during static initialisation.
extern CDrawTools g_DrawTools;

// Paints `count` entries downwards from `top` in a panel `width` wide, stopping before a row would cross
// `bottom`; returns the y below the last row drawn. Uses g_DrawTools.
int DrawValueRows(CDC* dc, int width, int bottom, int top, int count, const ValueRowEntry* rows, int16_t decimalsCode,
                  float referencePrice, int rowHeight, int separatorHeight);
