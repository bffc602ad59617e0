// The parameter panel's text layout and its value rules.
#include "analysis/logic/param_layout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Lays a text out as rows of a fixed byte width, leaving blank room for a box at each marker, and
// holds the small rules between box text and numbers. LayoutParamText walks the text line by line
// and hands characters and blanks to ParamRowWriter, which tracks how full the last row is. The
// writer appends straight to the layout's rows, so a box's place is read just before its blanks
// are written. The value functions share no state.
constexpr char kParamMarker[] = "Param#";
constexpr size_t kParamMarkerLength = 6;

bool IsGbkLead(unsigned char c) { return c >= 0x81 && c != 0xFF; }

// Fills rows of a fixed width byte by byte.
class ParamRowWriter {
public:
    ParamRowWriter(std::vector<std::string>& rows, int columns) : m_rows(rows), m_columns(columns) {}

    // Has to run before anything else on the writer, because the other members read the last row.
    void StartLine() { m_rows.emplace_back(); }
    int Row() const { return static_cast<int>(m_rows.size()) - 1; }
    int Column() const { return static_cast<int>(m_rows.back().size()); }
    int Left() const { return m_columns - Column(); }
    void Wrap() { m_rows.emplace_back(); }
    // Blanks to the row's end, then a new row.
    void PadAndWrap()
    {
        m_rows.back().append(static_cast<size_t>(Left()), ' ');
        Wrap();
    }
    void Put(const char* bytes, int count)
    {
        // With 10 columns and 9 bytes used, a two-byte character finds 1 byte left and moves down.
        if (Left() < count) {
            // A double-byte character at the row's end: a blank keeps its bytes together on the next row.
            m_rows.back().append(static_cast<size_t>(Left()), ' ');
            Wrap();
        }
        m_rows.back().append(bytes, static_cast<size_t>(count));
    }
    void Blanks(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Tested before each blank, so a row filled exactly opens no empty row, and a box of 8
            // in rows of 5 runs on as 5 and 3.
            if (Left() == 0) Wrap();
            m_rows.back().push_back(' ');
        }
    }

private:
    std::vector<std::string>& m_rows;
    int m_columns;
};

}  // namespace

ParamLayout LayoutParamText(const std::string& text, int columns, int boxCells)
{
    ParamLayout layout;
    // A double-byte character must fit an empty row; otherwise Left() would turn negative and its
    // cast to size_t huge.
    if (columns < 2) columns = 2;
    if (boxCells < 1) boxCells = 1;
    ParamRowWriter writer(layout.rows, columns);
    int markers = 0;
    size_t start = 0;
    // The equality lets an empty text, or one ending in CR LF, still give its empty last row.
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        writer.StartLine();
        size_t i = start;
        while (i < end) {
            if (text.compare(i, kParamMarkerLength, kParamMarker) == 0 && i + kParamMarkerLength <= end) {
                // The marker and the digit behind it.
                i += kParamMarkerLength;
                if (i < end) ++i;
                if (markers++ >= kParamPlaces) continue;
                // At column 35 of 40 a box of 8 moves to column 0 of the next row. At column 0
                // moving would gain nothing, so a wider box stays.
                if (writer.Left() < boxCells && writer.Column() > 0) writer.PadAndWrap();
                ParamPlace& place = layout.places[layout.placeCount++];
                place.row = writer.Row();
                place.column = writer.Column();
                writer.Blanks(boxCells);
                continue;
            }
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // A lead byte that ends its line has no partner and is written alone.
            const int width = IsGbkLead(c) && i + 1 < end ? 2 : 1;
            writer.Put(&text[i], width);
            i += static_cast<size_t>(width);
        }
        if (end == text.size()) break;
        start = end + 2;
    }
    return layout;
}

float WrapParamValue(float value, float minValue, float maxValue)
{
    if (value > maxValue) return minValue;
    if (value < minValue) return maxValue;
    return value;
}

float ClampParamValue(float value, float minValue, float maxValue)
{
    if (value > maxValue) return maxValue;
    if (value < minValue) return minValue;
    return value;
}

double ParamTextValue(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    // strtod also accepts "inf" and "nan" and overflows to infinity; these become 0.
    return std::isfinite(v) ? v : 0;
}

std::string ParamValueText(float value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5.f", static_cast<double>(value));
    std::string s = buf;
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}
