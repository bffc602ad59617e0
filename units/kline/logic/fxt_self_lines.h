// The user-drawn lines of the K-line chart: the 298-byte record of "Line.dat", the conversion between a
// record's stored points (bar date and value) and points of a pane, the regression band, what each tool
// draws (strokes, labels, handles) and where each tool is hit. Windows-free over CFxtChart's bar layout and
// pane conversions; the unit (fxt_unit_lines.cpp) renders the shapes, places and drags the lines.
//
// Points here are in the unit's own coordinates (the chart's); a point that is not set yet is kept with
// its flag down, never as a magic position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/caches.h"
#include "units/kline/logic/fxt_chart.h"

namespace units {

// The drawing tools: command ids 4105 (no tool) to 4127.
enum SelfLineTool : int {
    TOOL_NONE = 4105,
    TOOL_SEGMENT = 4106,
    TOOL_LINE = 4107,
    TOOL_GOLDEN = 4108,
    TOOL_PERCENT = 4109,
    TOOL_WAVE = 4110,
    TOOL_BAND = 4111,
    TOOL_BAND_EXTENDED = 4112,
    TOOL_REGRESSION = 4113,
    TOOL_CYCLE = 4114,
    TOOL_FIBONACCI = 4115,
    TOOL_SPEED = 4116,
    TOOL_GANN = 4117,
    TOOL_NOTE = 4118,
    TOOL_RECTANGLE = 4119,
    TOOL_ARC = 4120,
    TOOL_UP_MARK = 4121,
    TOOL_DOWN_MARK = 4122,
    TOOL_CHANNEL = 4123,
    TOOL_PARALLEL = 4124,
    TOOL_DELETE = 4125,
    TOOL_GOLDEN_PRICE = 4126,
    TOOL_GOLDEN_TARGET = 4127,
};
inline bool IsSelfLineTool(int tool)
{
    return tool >= TOOL_SEGMENT && tool <= TOOL_GOLDEN_TARGET && tool != TOOL_DELETE;
}
inline bool IsRegressionTool(int tool) { return tool >= TOOL_BAND && tool <= TOOL_REGRESSION; }
// 价格通道线, 平行直线 and 黄金目标线 take a third point.
inline bool IsThreePointTool(int tool)
{
    return tool == TOOL_CHANNEL || tool == TOOL_PARALLEL || tool == TOOL_GOLDEN_TARGET;
}

constexpr float kVerticalSlope = 1e9f;   // the slope of a line whose two points lie on one bar
constexpr int kSelfLineObjectBytes = 9;  // an object name is stored and compared cut to this
constexpr int kSelfLineNoteOffset = 37;  // a note's text overlays the point fields from here
constexpr int kSelfLineNoteBytes = 200;
constexpr int kSelfLineHitReach = 5;
constexpr int kSelfLineHandleReach = 4;
constexpr int kSelfLineLabelMargin = 20;
constexpr int kUpMarkIcon = 481;    // 482 selected
constexpr int kDownMarkIcon = 483;  // 484 selected
constexpr int kArcUpright = 100;
constexpr int kArcSideways = -100;
extern const char kMainBarsObject[];  // "STANDK"

#pragma pack(push, 1)
struct SelfLineRecord {
    uint8_t market;
    char code[8];
    char object[10];  // "STANDK", or the sub-pane's first indicator
    int16_t period;
    int32_t tool;
    int32_t date1;
    float price1;
    float slope;    // value per bar from point 1 to point 2; kVerticalSlope on one bar
    int32_t date2;  // 文字注释: the text starts here (kSelfLineNoteBytes, NUL at 237)
    float price2;
    int32_t date3;  // 周期线: the period in bars; 圆弧形: the orientation
    uint8_t reserved49[8];
    int32_t parallel[4];  // 平行直线: top y, x at the top, bottom y, x at the bottom (unit coordinates)
    uint8_t reserved73[12];
    float price3;    // 圆弧形: the parabola coefficient
    int32_t vertex;  // 圆弧形: the vertex coordinate
    uint8_t reserved93[16];
    float band[4];  // regression band: lower at the second end, lower at the first, upper second, upper first
    uint8_t reserved125[148];
    int32_t noteColourChosen;
    int32_t noteSize[2];   // drawn width and height in pixels
    int32_t noteFontSize;  // the font height is -6 minus this
    uint32_t noteColour;
    int32_t noteWidth;  // measured when the text was entered; its high byte is offset 296, always 0
    uint8_t hidden;     // nonzero: never drawn
};
#pragma pack(pop)
static_assert(sizeof(SelfLineRecord) == kDrawnLineRecordSize, "SelfLineRecord is one record of Line.dat");

// A record of the table by value (table records are byte images), and back.
SelfLineRecord ReadSelfLine(const DrawnLineTable& table, int index);
void WriteSelfLine(DrawnLineTable& table, int index, const SelfLineRecord& record);
SelfLineRecord ClearedSelfLine();

// The object name cut to kSelfLineObjectBytes at a whole character (GBK), as it is stored and compared.
std::string SelfLineObjectName(const char* name);
void SetSelfLineObject(SelfLineRecord& record, const char* name);
bool SelfLineObjectIs(const SelfLineRecord& record, const char* name);
void SetSelfLineCode(SelfLineRecord& record, const char* code, int market);
bool SelfLineOfStock(const SelfLineRecord& record, const char* code, int market);
std::string SelfLineNote(const SelfLineRecord& record);
// The text cut to kSelfLineNoteBytes at a whole character, NUL-ended.
void SetSelfLineNote(SelfLineRecord& record, const char* text);

// ----- the table -----
// The record at index goes; the later ones move down one slot and the freed last slot is zeroed.
bool RemoveSelfLine(DrawnLineTable& table, int index);
// Every record of the stock (any period and object) goes; how many went.
int RemoveStockSelfLines(DrawnLineTable& table, const char* code, int market);
int CountStockSelfLines(const DrawnLineTable& table, const char* code, int market);
// The line in the spare slot (index count) joins the table when the table holds fewer than
// kMaxLoadedDrawnLines; false (and the slot zeroed) otherwise.
bool CommitSelfLine(DrawnLineTable& table);
// Room to start a new line: the table holds fewer than kMaxLoadedDrawnLines records.
inline bool SelfLineRoom(const DrawnLineTable& table) { return table.count < kMaxLoadedDrawnLines; }

// ----- points -----
// The pane a line lies in and the bars of its instrument (aligned with the chart's bar slots).
struct SelfLinePane {
    int pane = 0;
    const BARRECORD* bars = nullptr;
    int barCount = 0;
};

// Whose lines a pane shows: the stock (a pane of another stock's bars shows that stock's), the object
// name and the pane with its bars.
struct SelfLineOwner {
    std::string code;
    int market = 0;
    std::string object;
    SelfLinePane pane;
};

struct SelfLinePoints {
    ChartPoint at[3];
    bool set[3] = {false, false, false};
};

// The bar of a stored date in the pane's bars (day-type periods: the last bar on or before it); -1 none.
int SelfLineBarOf(const CFxtChart& chart, const SelfLinePane& pane, int date);
// The place of stored point 0-2; false when the tool has no such point or the stored date has no bar.
bool GetSelfLinePoint(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, int point,
                      ChartPoint* out);
// Points 1-3 of a record, each flagged when it has a place.
SelfLinePoints GetSelfLinePoints(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record);
// Stores point `point` (0-2) of `points` into the record: the date of the visible bar under its x and the
// value under its y. 两点直线's point 2 also sets the slope when both points are set.
void SetSelfLinePoint(CFxtChart& chart, const SelfLinePane& pane, SelfLineRecord& record, int point,
                      const SelfLinePoints& points);
// The value per bar between two points of a pane; kVerticalSlope when they lie on one bar.
float SelfLineSlope(CFxtChart& chart, int pane, ChartPoint a, ChartPoint b);

// ----- the regression band -----
struct RegressionBand {
    bool valid = false;
    double middle[2] = {};  // at the first and the last bar
    double upper[2] = {};
    double lower[2] = {};
};
// The least-squares line of the closes of bars first..last, with the parallels through the highest high
// and the lowest low moved out over every high and low; not valid when Sxx < 0.0001.
RegressionBand ComputeRegressionBand(const BARRECORD* bars, int count, int first, int last);
// The band's values into the record: the middle as prices 1 and 2, the others at offsets 109-121.
void StoreRegressionBand(SelfLineRecord& record, const RegressionBand& band);

// ----- shapes -----
struct SelfLineStroke {
    double x1, y1, x2, y2;
    bool dotted;
};
struct SelfLineLabel {
    int x, y;
    std::string text;
};
struct SelfLineShape {
    std::vector<SelfLineStroke> strokes;
    std::vector<SelfLineLabel> labels;
    std::vector<ChartRect> handles;  // bar fills
    bool alwaysXor = false;          // tools 4116, 4117, 4119, 4126, 4127
    int icon = 0;                    // a mark's icon resource, its top-left corner at iconAt
    ChartPoint iconAt;
    bool note = false;  // the note's text at noteAt
    ChartPoint noteAt;
    bool clearPoint2 = false;  // 周期线 on one bar: point 2 of the placing state is reset
};
struct SelfLineDrawing {
    bool full = true;       // labels and handles; false: the bare outline
    bool selected = false;  // the selected record: handles
    bool placing = false;   // a drawing tool is active
    int letterWidth = 7;    // of "O" in the label font
    int letterHeight = 12;
};
// What a record draws from its points. Derived values (regression values, the parallel's ends, the arc,
// the cycle's period) are stored back into the record.
SelfLineShape BuildSelfLineShape(CFxtChart& chart, const SelfLinePane& pane, SelfLineRecord& record,
                                 const SelfLinePoints& points, const SelfLineDrawing& how);

// ----- hits -----
// The part of the record under (x, y): 0 the whole, 1-3 a point; -1 no hit.
int HitSelfLine(CFxtChart& chart, const SelfLinePane& pane, const SelfLineRecord& record, int x, int y);

// The record is drawn on a pane of this stock, period and object (and is not hidden).
bool SelfLineShownFor(const SelfLineRecord& record, const char* code, int market, int period, const char* object);
// The first record of the table shown on the pane (SelfLineShownFor) that is hit at (x, y), with its part;
// -1 none.
int FindSelfLineAt(CFxtChart& chart, const SelfLinePane& pane, const DrawnLineTable& table, const char* code,
                   int market, const char* object, int x, int y, int* part);

// The ratios and labels of the level tools (黄金分割, 百分比线, 波段线); count 0 for other tools.
struct SelfLineLevel {
    double ratio;
    const char* label;  // null: none
    bool solid;
};
const SelfLineLevel* SelfLineLevels(int tool, int* count);

}  // namespace units
