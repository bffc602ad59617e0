// Records the formula engine shares with the client: bars handed in, formula records handed out,
// the no-value marker and the formula-tree nodes. Plain data, no windows.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The float whose bits are 0xF8F8F8F8 marks "no value" in every output line. Compare the bits.
constexpr uint32_t CALC_NODATA_BITS = 0xF8F8F8F8u;
inline float CalcNoData()
{
    float f;
    std::memcpy(&f, &CALC_NODATA_BITS, 4);
    return f;
}
inline bool IsCalcNoData(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits == CALC_NODATA_BITS;
}
#define CALC_NODATA (CalcNoData())

// Formula kinds.
enum CalcKind { CALC_INDICATOR = 0, CALC_CONDITION = 1, CALC_TRADING = 2, CALC_COLORK = 3, CALC_KIND_COUNT = 4 };
constexpr int CALC_PERIOD_COUNT = 12;
constexpr int CALC_MAX_PARAMS = 6;
constexpr int CALC_MAX_LINES = 16;

// Drawing codes left at index 6 x bar count of a drawing output.
enum CalcDrawCode { DRAW_LINE = 0, DRAW_KLINE = 1, DRAW_STICKBAND = 2, DRAW_ICON = 3, DRAW_TEXT = 4 };
// Line styles of an output line record.
enum CalcLineStyle {
    STYLE_LINE = 0,
    STYLE_VOLSTICK = 1,
    STYLE_COLORSTICK = 2,
    STYLE_STICK = 4,
    STYLE_LINESTICK = 5,
    STYLE_POINTDOT = 6,
    STYLE_CROSSDOT = 7,
    STYLE_CIRCLEDOT = 8,
    STYLE_NODRAW = 255
};
// State flags of a formula record.
constexpr uint32_t CALC_STATE_GROUP = 0x01;
constexpr uint32_t CALC_STATE_NOT_COMPILED = 0x40;
constexpr uint32_t CALC_STATE_NO_WIZARD = 0x80;

#pragma pack(push, 1)

// Date and time; all zero means not set. Year 0 carries an intraday time.
struct tag_NTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};
static_assert(sizeof(tag_NTime) == 7, "tag_NTime is 7 bytes");

// One bar as the engine takes it.
struct CALCBAR {
    tag_NTime time;
    float open;
    float high;
    float low;
    float close;
    float amount;
    uint32_t volume;
    int16_t value1;
    int16_t value2;
};
static_assert(sizeof(CALCBAR) == 35, "CALCBAR is 35 bytes");

struct INDEXPARAM {
    char name[16];
    float minValue;
    float maxValue;
    float step;
    float defValue;
    float value[CALC_PERIOD_COUNT];  // current values by period code
};
static_assert(sizeof(INDEXPARAM) == 80, "INDEXPARAM is 80 bytes");

struct INDEXLINE {
    char name[16];
    int32_t style;   // CalcLineStyle
    uint32_t color;  // a COLORREF; above 0xFFFFFF: the chart's palette
    int32_t width;
};
static_assert(sizeof(INDEXLINE) == 28, "INDEXLINE is 28 bytes");

// The formula record. Offsets up to 1072 are fixed for the client; the two text fields are
// pointer-size, so the record is larger than 1,088 bytes: walk the records by sizeof(tag_INDEXINFO).
struct tag_INDEXINFO {
    int16_t number;                      // 0
    uint8_t kind;                        // 2
    char name[14];                       // 3
    char description[50];                // 17
    uint8_t category;                    // 67  tree node id
    uint32_t displayFlags;               // 68  bit 0: on the price chart; 0x20 trajectory; 0x40 dots vs price
    uint8_t paramCount;                  // 72
    INDEXPARAM params[CALC_MAX_PARAMS];  // 73
    uint8_t lineCount;                   // 553
    INDEXLINE lines[CALC_MAX_LINES];     // 554
    uint8_t drawSwitch;                  // 1002
    uint8_t guideCount;                  // 1003
    float guides[4];                     // 1004
    float levels[7];                     // 1020
    char password[24];                   // 1048
    const char* paramText;               // 1072
    const char* usageText;               // 1080
    uint32_t stateFlags;                 // 1088
    uint32_t reserved;                   // 1092
};
static_assert(offsetof(tag_INDEXINFO, params) == 73, "parameters at 73");
static_assert(offsetof(tag_INDEXINFO, lineCount) == 553, "line count at 553");
static_assert(offsetof(tag_INDEXINFO, lines) == 554, "lines at 554");
static_assert(offsetof(tag_INDEXINFO, password) == 1048, "password at 1048");
static_assert(offsetof(tag_INDEXINFO, paramText) == 1072, "parameter text at 1072");
static_assert(sizeof(tag_INDEXINFO) == 1072 + 2 * sizeof(void*) + 8, "record size");

// One node of the formula tree.
struct FormulaTreeNode {
    int32_t id;
    int32_t parent;
    char name[36];
};
static_assert(sizeof(FormulaTreeNode) == 44, "FormulaTreeNode is 44 bytes");

#pragma pack(pop)
