// GridCanvas: a quote grid's paint kept as a list of drawing operations beside the picture they made.
//
// A paint records its operations (texts, lines, boxes, polygons) in the order a plain paint would draw them,
// each under the group of the cell it belongs to (kFrameGroup for what lies outside the cells: captions,
// grid lines, row numbers). Show then brings the kept off-screen picture up to date and copies it to the
// screen:
//   - everything is drawn again when the picture is new or its size, background or fonts changed, when
//     anything outside the cells changed, or when the paint drew other cells than the last one;
//   - otherwise only where cells changed: the union of the changed cells' old and new operations is
//     cleared, and every operation that reaches into it is drawn again, in order, clipped to it. The
//     picture is then what a whole repaint would have made, pixel for pixel, while the cells that did not
//     change cost a comparison.
// Bounds of texts are taken generously (bytes times the font's widest character, plus a margin), so a
// neighbour's overhanging text or a grid line under a changed cell is drawn again with it.
//
// The picture is a 32-bit DIB section. Its texts are copied from glyph atlases, one a font and colour drawn
// by TextOut on the picture's background (ui/glyph_atlas.h), wherever that gives TextOut's own pixels;
// the others are drawn by TextOut.
//
// Replay draws the recorded operations into another context (a printer page) without the picture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/glyph_atlas.h"

class GridCanvas {
public:
    static constexpr int kFrameGroup = 0;
    // The fonts an operation may name: the grid font, and the mark font of the name column.
    static constexpr int kFonts = 2;

    GridCanvas() = default;
    ~GridCanvas();
    GridCanvas(const GridCanvas&) = delete;
    GridCanvas& operator=(const GridCanvas&) = delete;

    // Starts the paint of a width x height picture on background for the screen context; the fonts are
    // the handles of font slots 0 and 1 (null: slot 0 falls back to the default GUI font). Dc() is then
    // the picture's context with font 0 selected, for measuring.
    void Begin(HDC screen, int width, int height, COLORREF background, HFONT grid, HFONT mark);
    // Starts a recording that measures with dc and is only replayed (printing); no picture is kept.
    void BeginRecording(HDC dc, HFONT grid, HFONT mark);
    HDC Dc() const { return m_measureDc; }

    // The group of the operations that follow (kFrameGroup, or any other number naming one cell).
    void Group(int key) { m_group = key; }
    // TextOutA at (x, y) with the alignment flags (TA_LEFT or TA_RIGHT, with TA_TOP) in font slot `font`.
    void Text(int x, int y, UINT align, COLORREF colour, int font, const char* text, int length);
    // A one-pixel line from (x1, y1) to (x2, y2), the end point left out as LineTo does.
    void Line(int x1, int y1, int x2, int y2, COLORREF colour);
    // FrameRect of the rectangle with a brush of the colour.
    void Box(const RECT& box, COLORREF colour);
    // A polygon filled with `fill`, outlined with a pen of `rim` or without an outline (kNoRim).
    static constexpr COLORREF kNoRim = 0xFFFFFFFF;
    void Polygon(const POINT* points, int count, COLORREF fill, COLORREF rim);

    // Brings the picture up to date (see above) and copies it to the screen at (x, y).
    void Show(HDC screen, int x, int y);
    // Draws the recording into dc as a plain paint would, without clearing.
    void Replay(HDC dc) const;
    // The next Show draws everything.
    void Forget() { m_valid = false; }

    // The kept picture as 32-bit pixels, row by row from the top (empty before the first Show).
    std::vector<uint32_t> Picture() const;
    // The last shown paint drawn again one operation at a time as a printer page gets it, on the background,
    // as 32-bit pixels like Picture.
    std::vector<uint32_t> PlainPicture() const;
    int Width() const { return m_shown.width; }
    int Height() const { return m_shown.height; }
    // What the last Show did: true when it drew everything; the cells it drew again otherwise.
    bool LastWasWhole() const { return m_lastWhole; }
    int LastCellsRedrawn() const { return m_lastCells; }
    // How many texts the last Show copied from glyph atlases instead of drawing them.
    int LastTextsCopied() const { return m_lastCopied; }
    // The texts of the last shown paint with their places (x, y as drawn), in the order drawn.
    struct ShownText {
        int x, y;
        std::string text;
    };
    std::vector<ShownText> ShownTexts() const;

private:
    enum Kind : uint8_t { kText, kLine, kBox, kPolygon };
    struct Op {
        Kind kind;
        uint8_t font;
        uint16_t align;
        int group;
        int a, b, c, d;  // text: x, y; line: the ends; box: the rectangle; polygon: first point, count
        COLORREF colour, fill;
        uint32_t textAt;  // text: offset in the text pool (polygon: in the point pool), and length
        uint32_t textLength;
        RECT bounds;  // where the operation may touch pixels
    };
    struct State {
        int width = 0, height = 0;
        COLORREF background = 0;
        LOGFONTA fonts[kFonts] = {};
        bool operator==(const State& o) const;
    };
    struct Recording {
        std::vector<Op> ops;
        std::string text;
        std::vector<POINT> points;
        void Clear()
        {
            ops.clear();
            text.clear();
            points.clear();
        }
    };

    void Start(HDC measure, HFONT grid, HFONT mark);
    void Add(Op& op);
    bool SameOp(const Recording& x, const Op& a, const Recording& y, const Op& b) const;
    // The rectangles of the cells whose operations changed; false when the whole picture must be drawn.
    bool ChangedAreas(std::vector<RECT>& areas) const;
    // Draws the operations, all or those that reach into `only` (and clipped to it). Into the picture
    // (`picture`), texts are copied from the glyph atlases where they can be, and the texts that follow one
    // another on a line in one font and colour go out as one string with the pen moved between them.
    // Returns how many texts were copied.
    int DrawOps(HDC dc, const Recording& r, const std::vector<RECT>* only, bool picture) const;
    // The atlas of a font slot and colour on the picture's background (null when it cannot be used), and
    // whether it may hold every character of a text.
    GlyphAtlas* AtlasFor(int font, COLORREF colour) const;
    bool AtlasHolds(const Recording& r, const Op& op) const;
    // Draws the texts ops[first, end) as one string; false when they cannot be joined.
    bool DrawRun(HDC dc, const Recording& r, size_t first, size_t end) const;
    int Advance(HDC dc, int font, wchar_t c) const;
    std::vector<uint32_t> PixelsOf(HDC from) const;
    void FreePicture();

    HDC m_dc = nullptr;  // the kept picture
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;  // its pixels, rows from the top
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    HDC m_measureDc = nullptr;
    HFONT m_fonts[kFonts] = {};
    TEXTMETRICA m_metrics[kFonts] = {};
    UINT m_codePage = CP_ACP;  // of the texts' bytes, as TextOutA takes them
    // Character advances of the picture's fonts (-1 not asked yet), for the fonts of m_advanceFonts.
    mutable std::vector<int16_t> m_advances[kFonts];
    LOGFONTA m_advanceFonts[kFonts] = {};
    mutable std::vector<wchar_t> m_runText;
    mutable std::vector<INT> m_runSteps;
    State m_state, m_shown;
    bool m_valid = false;  // the picture shows m_previous under m_shown
    Recording m_current, m_previous;
    int m_group = kFrameGroup;
    bool m_lastWhole = true;
    int m_lastCells = 0;
    int m_lastCopied = 0;
    struct Atlas {
        int font;
        COLORREF colour;
        GlyphAtlas atlas;
    };
    // For the fonts and background of m_atlasState (width and height unused).
    mutable std::vector<std::unique_ptr<Atlas>> m_atlases;
    State m_atlasState;
    mutable std::vector<RECT> m_areas;
};
