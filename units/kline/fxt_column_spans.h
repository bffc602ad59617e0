#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace units {

// Upright lines one pixel wide in a few pens (and single pixels of given colours), gathered in the order they
// would be drawn and drawn at Flush with what shows of each: in a column a pixel shows the last line over it,
// so each pen's visible pieces go out with one PolyPolyline and no pixel is set twice. The pixels are those
// of drawing every line in turn with MoveTo and LineTo (SetPixel for the pixels) as long as the DC copies the
// pen (R2_COPYPEN), maps one unit to one pixel and each pen is solid and one pixel wide; otherwise Flush draws
// the lines in turn. The vectors keep their room from one flush to the next.
class FxtColumnSpans {
public:
    // The line of MoveTo (x, yFrom) and LineTo (x, yTo) in `pen`: from yFrom towards yTo, yTo left out.
    void Line(int x, int yFrom, int yTo, HPEN pen)
    {
        // From a point to itself no pixel of a thin pen (a wider one draws its end there).
        if (yFrom == yTo)
            Add(Span{x, yFrom, yFrom - 1, InkOf(pen, 0), yFrom, yTo});
        else
            Add(Span{x, yFrom < yTo ? yFrom : yTo + 1, yFrom < yTo ? yTo - 1 : yFrom, InkOf(pen, 0), yFrom, yTo});
    }
    // The pixel of SetPixel.
    void Pixel(int x, int y, COLORREF colour) { Add(Span{x, y, y, InkOf(nullptr, colour), y, y}); }
    void Flush(HDC dc);
    // The DC of a 32-bit top-down DIB section of width x height whose pixels are `bits`: the spans flushed
    // into it are set straight into its pixels. Null: none.
    void SetPicture(HDC dc, uint32_t* bits, int width, int height)
    {
        m_pictureDc = dc;
        m_pictureBits = bits;
        m_pictureWidth = width;
        m_pictureHeight = height;
    }

private:
    struct Span {
        int x;
        int top;  // both rows drawn (none when bottom < top)
        int bottom;
        int ink;
        int from;  // the line's ends as given (a wider pen's line is drawn between them)
        int to;
    };
    struct Ink {
        HPEN pen;  // null: pixels of `colour`
        COLORREF colour;
    };
    struct Piece {
        int top;
        int bottom;
        int ink;
    };
    int InkOf(HPEN pen, COLORREF colour)
    {
        if (m_lastInk >= 0 && m_inks[m_lastInk].pen == pen && (pen || m_inks[m_lastInk].colour == colour))
            return m_lastInk;
        for (size_t i = 0; i < m_inks.size(); ++i)
            if (m_inks[i].pen == pen && (pen || m_inks[i].colour == colour)) return m_lastInk = static_cast<int>(i);
        m_inks.push_back(Ink{pen, colour});
        return m_lastInk = static_cast<int>(m_inks.size()) - 1;
    }
    void Add(const Span& span)
    {
        if (m_spans.empty()) m_minX = m_maxX = span.x;
        m_minX = span.x < m_minX ? span.x : m_minX;
        m_maxX = span.x > m_maxX ? span.x : m_maxX;
        m_spans.push_back(span);
    }
    bool Resolvable(HDC dc) const;
    void DrawInTurn(HDC dc);
    // The resolved pieces set straight into the picture's pixels when `dc` is its DC and GDI would set
    // exactly those; false when GDI must draw them.
    bool WriteIntoPicture(HDC dc);
    void Resolve();
    void Emit(int x, const Piece& piece);

    std::vector<Span> m_spans;
    std::vector<Ink> m_inks;
    int m_lastInk = -1;
    int m_minX = 0;
    int m_maxX = 0;
    // Flush's room: spans by column, a column's visible pieces and rows taken, each ink's lines.
    std::vector<int> m_columnStart;
    std::vector<int> m_byColumn;
    std::vector<int> m_fill;
    std::vector<Piece> m_pieces;
    std::vector<std::pair<int, int>> m_taken;
    std::vector<std::vector<POINT>> m_points;
    std::vector<DWORD> m_counts;
    std::vector<uint32_t> m_inkPixels;
    HDC m_pictureDc = nullptr;
    uint32_t* m_pictureBits = nullptr;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
};

}  // namespace units
