// The K-line painter's narrow shapes gathered by pixel column (FxtColumnSpans): with more bars than pixel
// columns, the wicks, thin bodies and sticks of several bars fall in one column and mostly over each other.
#include "units/kline/fxt_column_spans.h"

#include <algorithm>
#include <cstdint>

namespace units {

void FxtColumnSpans::Flush(HDC dc)
{
    if (m_spans.empty()) return;
    const HGDIOBJ oldPen = ::GetCurrentObject(dc, OBJ_PEN);
    if (Resolvable(dc)) {
        Resolve();
        if (WriteIntoPicture(dc)) {
            for (std::vector<POINT>& points : m_points) points.clear();
        }
        for (size_t i = 0; i < m_inks.size(); ++i) {
            std::vector<POINT>& points = m_points[i];
            if (points.empty()) continue;
            if (m_inks[i].pen) {
                m_counts.assign(points.size() / 2, 2);
                ::SelectObject(dc, m_inks[i].pen);
                ::PolyPolyline(dc, points.data(), m_counts.data(), static_cast<DWORD>(m_counts.size()));
            } else {
                for (const POINT& p : points) ::SetPixel(dc, p.x, p.y, m_inks[i].colour);
            }
            points.clear();
        }
    } else {
        DrawInTurn(dc);
    }
    ::SelectObject(dc, oldPen);
    m_spans.clear();
    m_inks.clear();
    m_lastInk = -1;
}

bool FxtColumnSpans::Resolvable(HDC dc) const
{
    if (::GetROP2(dc) != R2_COPYPEN || ::GetMapMode(dc) != MM_TEXT || ::GetGraphicsMode(dc) != GM_COMPATIBLE)
        return false;
    // Columns far apart for the spans there are (no chart draws so) are drawn in turn rather than bucketed.
    if (static_cast<size_t>(m_maxX - m_minX) > 4 * m_spans.size() + 4096) return false;
    for (const Ink& ink : m_inks) {
        if (!ink.pen) continue;
        LOGPEN pen = {};
        if (::GetObjectA(ink.pen, sizeof pen, &pen) != sizeof pen || pen.lopnStyle != PS_SOLID || pen.lopnWidth.x > 1)
            return false;
    }
    return true;
}

// GDI's pixel of a colour in a 32-bit DIB: 0x00RRGGBB.
static bool DibPixel(COLORREF colour, uint32_t* pixel)
{
    if (colour >> 24) return false;  // a palette colour
    *pixel = (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
             GetBValue(colour);
    return true;
}

bool FxtColumnSpans::WriteIntoPicture(HDC dc)
{
    // The pixels set by hand where GDI's would be exactly these (Resolvable: one unit a pixel, no world
    // transform, the pen copied): into the picture's own DC, within a clip that is one rectangle.
    if (dc != m_pictureDc || !m_pictureBits) return false;
    std::vector<uint32_t>& pixels = m_inkPixels;
    pixels.resize(m_inks.size());
    for (size_t i = 0; i < m_inks.size(); ++i) {
        COLORREF colour = m_inks[i].colour;
        if (m_inks[i].pen) {
            LOGPEN pen = {};
            if (::GetObjectA(m_inks[i].pen, sizeof pen, &pen) != sizeof pen) return false;
            colour = pen.lopnColor;
        }
        if (!DibPixel(colour, &pixels[i])) return false;
    }
    RECT clip = {};
    const int kind = ::GetClipBox(dc, &clip);
    if (kind == NULLREGION) return true;
    if (kind != SIMPLEREGION) return false;
    POINT viewport = {}, window = {};
    ::GetViewportOrgEx(dc, &viewport);
    ::GetWindowOrgEx(dc, &window);
    const int dx = viewport.x - window.x, dy = viewport.y - window.y;
    const int left = std::max(static_cast<int>(clip.left) + dx, 0);
    const int right = std::min(static_cast<int>(clip.right) + dx, m_pictureWidth);
    const int top = std::max(static_cast<int>(clip.top) + dy, 0);
    const int bottom = std::min(static_cast<int>(clip.bottom) + dy, m_pictureHeight);
    ::GdiFlush();
    const size_t stride = static_cast<size_t>(m_pictureWidth);
    for (size_t i = 0; i < m_inks.size(); ++i) {
        const uint32_t pixel = pixels[i];
        const std::vector<POINT>& points = m_points[i];
        const size_t step = m_inks[i].pen ? 2 : 1;
        for (size_t k = 0; k < points.size(); k += step) {
            const int x = static_cast<int>(points[k].x) + dx;
            if (x < left || x >= right) continue;
            // A pen's piece from its first row to the row before its end; a pixel one row.
            const int end = static_cast<int>(step == 2 ? points[k + 1].y : points[k].y + 1);
            const int from = std::max(static_cast<int>(points[k].y) + dy, top), to = std::min(end + dy, bottom);
            uint32_t* at = m_pictureBits + static_cast<size_t>(std::max(from, 0)) * stride + static_cast<size_t>(x);
            for (int y = from; y < to; ++y, at += stride) *at = pixel;
        }
    }
    return true;
}

void FxtColumnSpans::DrawInTurn(HDC dc)
{
    // Runs of one pen go out with one call: PolyPolyline draws its lines in turn.
    size_t from = 0;
    while (from < m_spans.size()) {
        const Ink& ink = m_inks[static_cast<size_t>(m_spans[from].ink)];
        size_t to = from;
        while (to < m_spans.size() && m_spans[to].ink == m_spans[from].ink) ++to;
        if (ink.pen) {
            std::vector<POINT>& points = m_points.empty() ? m_points.emplace_back() : m_points[0];
            points.clear();
            for (size_t i = from; i < to; ++i) {
                points.push_back(POINT{m_spans[i].x, m_spans[i].from});
                points.push_back(POINT{m_spans[i].x, m_spans[i].to});
            }
            m_counts.assign(points.size() / 2, 2);
            ::SelectObject(dc, ink.pen);
            ::PolyPolyline(dc, points.data(), m_counts.data(), static_cast<DWORD>(m_counts.size()));
            points.clear();
        } else {
            for (size_t i = from; i < to; ++i) ::SetPixel(dc, m_spans[i].x, m_spans[i].top, ink.colour);
        }
        from = to;
    }
}

// Each column's spans from the last drawn to the first: what a span shows is what the later ones left
// uncovered. A column's pieces then go out top down, touching pieces of one ink joined.
void FxtColumnSpans::Resolve()
{
    if (m_points.size() < m_inks.size()) m_points.resize(m_inks.size());
    const int columns = m_maxX - m_minX + 1;
    m_columnStart.assign(static_cast<size_t>(columns) + 1, 0);
    for (const Span& s : m_spans) ++m_columnStart[static_cast<size_t>(s.x - m_minX) + 1];
    for (int c = 0; c < columns; ++c) m_columnStart[c + 1] += m_columnStart[c];
    m_byColumn.resize(m_spans.size());
    // A stable placement: the spans of a column keep their drawing order.
    m_fill.assign(m_columnStart.begin(), m_columnStart.end() - 1);
    for (size_t i = 0; i < m_spans.size(); ++i)
        m_byColumn[static_cast<size_t>(m_fill[static_cast<size_t>(m_spans[i].x - m_minX)]++)] = static_cast<int>(i);
    for (int c = 0; c < columns; ++c) {
        const int begin = m_columnStart[c], end = m_columnStart[c + 1];
        if (begin == end) continue;
        const int x = m_minX + c;
        if (end - begin == 1) {
            const Span& s = m_spans[static_cast<size_t>(m_byColumn[begin])];
            if (s.top <= s.bottom) Emit(x, Piece{s.top, s.bottom, s.ink});
            continue;
        }
        m_pieces.clear();
        m_taken.clear();
        for (int k = end - 1; k >= begin; --k) {
            const Span& s = m_spans[static_cast<size_t>(m_byColumn[k])];
            if (s.top > s.bottom) continue;
            // m_taken: the rows later spans drew, as sorted intervals apart from each other.
            int row = s.top;
            for (const auto& t : m_taken) {
                if (t.second < row) continue;
                if (t.first > s.bottom) break;
                if (t.first > row) m_pieces.push_back(Piece{row, t.first - 1, s.ink});
                row = t.second + 1;
            }
            if (row <= s.bottom) m_pieces.push_back(Piece{row, s.bottom, s.ink});
            // The span's rows taken, joined with those it touches.
            auto at = std::lower_bound(
                m_taken.begin(), m_taken.end(), std::make_pair(s.top, s.top),
                [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.second + 1 < b.first; });
            int top = s.top, bottom = s.bottom;
            auto last = at;
            while (last != m_taken.end() && last->first <= bottom + 1) {
                top = std::min(top, last->first);
                bottom = std::max(bottom, last->second);
                ++last;
            }
            at = m_taken.erase(at, last);
            m_taken.insert(at, std::make_pair(top, bottom));
        }
        if (m_pieces.empty()) continue;
        std::sort(m_pieces.begin(), m_pieces.end(), [](const Piece& a, const Piece& b) { return a.top < b.top; });
        Piece run = m_pieces.front();
        for (size_t i = 1; i < m_pieces.size(); ++i) {
            const Piece& p = m_pieces[i];
            if (p.ink == run.ink && p.top == run.bottom + 1) {
                run.bottom = p.bottom;
            } else {
                Emit(x, run);
                run = p;
            }
        }
        Emit(x, run);
    }
}

void FxtColumnSpans::Emit(int x, const Piece& piece)
{
    std::vector<POINT>& points = m_points[static_cast<size_t>(piece.ink)];
    if (m_inks[static_cast<size_t>(piece.ink)].pen) {
        points.push_back(POINT{x, piece.top});
        points.push_back(POINT{x, piece.bottom + 1});
    } else {
        for (int y = piece.top; y <= piece.bottom; ++y) points.push_back(POINT{x, y});
    }
}

}  // namespace units
