// The columns of the quote table: ids 0-109, each a row of one table with its caption, width factor and
// cell function (what the cell shows for one stock: text, value, colour, alignment), the column layouts
// chosen per grid type, the "$" names by which custom pages refer to columns, CellValue, which finds a
// column's row and fills one cell, and the cells' texts in the text export. Windows-free: what it needs
// to know about a stock beyond its records comes through ICellFacts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ext_market.h"
#include "core/records.h"

constexpr int kColumnIds = 110;          // built-in column ids 0-109
constexpr int kFirstCustomColumn = 110;  // page fields 110-219, page expressions 220-329
constexpr int kColumnIdRoom = 330;
constexpr float kNoValue = 7654321.0f;  // a missing figure in sort keys and statistics
constexpr const char kBlankCell[] = "---- ";
constexpr int kCellTextRoom = 64;

// Grid types of the quote table.
enum GridTypes {
    GT_BLOCK = -1,
    GT_SH_A = 0,
    GT_SZ_A = 2,
    GT_SZAH_A = 6,
    GT_SME = 12,
    GT_WARRANTS = 13,
    GT_SELF = 14,
    GT_CONDITION = 15,
    GT_THIRD_BOARD = 16,
    GT_SPECIAL = 17,
    GT_FIRST_EXT = 50,
    GT_LAST_EXT = 99,
    GT_FIRST_PAGE = 100,
    GT_LAST_PAGE = 199,
};
constexpr int kCategoryCount = 18;
// Title of category 0-17 ("" outside).
const char* CategoryName(int type);

// Caption of a built-in id as a format string ("%%" shows one "%"); the empty text outside 0-109.
// In layout kind 3 column 17 is "持仓量".
const char* ColumnCaption(int id, int layoutKind = 1);
// A caption stored as a format string as it is drawn: each "%%" one "%".
std::string ShownCaption(std::string caption);
// The caption as drawn (a single "%").
std::string ColumnTitle(int id, int layoutKind = 1);
// Default width factor of a built-in id, in characters.
float DefaultWidthFactor(int id);
// The process-wide width factors (colwidth.dat may replace them); the grids copy them.
extern float ColumnWidthFactors[kColumnIds];
void ResetColumnWidthFactors();
// Pixels of a built-in column: charWidth x factor + 4, truncated; 0 for a negative id.
int ColumnPixelWidth(int id, const float* factors, int charWidth);

// Column layouts 1-6 (the arrays of the column layout file; these are the built-in defaults) and the
// layout of a unit before its first type.
constexpr int kMaxLayoutColumns = 110;
struct ColumnLayout {
    int count;
    int ids[kMaxLayoutColumns];
};
extern ColumnLayout ColumnLayouts[7];  // index = layout kind 1-6; 0 unused
void ResetColumnLayouts();
const ColumnLayout& InitialColumnLayout();  // the 43-id layout between construction and the first type
// Name-column width in characters of a layout kind (the configured edition decides kind 0/7).
int LayoutNameWidth(int layoutKind, bool wideNameEdition);

// A cell's text alignment and colour, passed in and out of CellValue.
struct CellFormat {
    int spare = 0;
    int align = 2;        // 2 right, 0 left
    uint32_t colour = 0;  // COLORREF; the caller sets the level colour
    int decimals = 2;
};

// "%20.f" .. "%20.5f" by decimals 0-5 (others "%20.2f"), cut to 20 characters and trimmed.
std::string FormatNumberText(float value, int decimals);
void FormatNumberText(float value, int decimals, char* out, size_t room);

// What CellValue needs to know of a stock beyond its records.
class ICellFacts {
public:
    virtual bool IsIndex(const STOCKRECORD& stock) const = 0;
    virtual bool IsSelfSelected(const STOCKRECORD& stock) const = 0;
    virtual bool IsBigOrder(double volume, const STOCKRECORD& stock) const = 0;
    virtual float AveragePrice(const STOCKRECORD& stock, const QUOTERECORD& quote) const = 0;
    // Trading minutes elapsed now in the stock's market (the whole day for an extended quote of
    // another day).
    virtual int TradeMinutesNow(const STOCKRECORD& stock, const DSQUOTEEXT* ext) const = 0;

protected:
    ~ICellFacts() = default;
};

struct CellContext {
    const uint32_t* scheme = nullptr;  // the 36 colours of the scheme
    const ICellFacts* facts = nullptr;
    int gridType = GT_SZAH_A;
    float indexChangeSZ = 0;  // change fractions of "399001" and "999999"
    float indexChangeSH = 0;
    bool quoteHostOnline = false;
};

// Scheme slots of the quote colours.
enum QuoteColourSlot {
    CS_BACKGROUND = 0,
    CS_FRAME = 1,
    CS_TITLE = 7,
    CS_TEXT = 9,
    CS_HIGHLIGHT = 10,
    CS_GRID_BACK = 21,
    CS_GRID_LINE = 22,
    CS_SELECT_LINE = 23,
    CS_CAPTION = 24,
    CS_ARROW = 25,
    CS_UP = 26,
    CS_DOWN = 27,
    CS_LEVEL = 28,
    CS_CODE = 29,
    CS_VOLUME = 30,
    CS_OTHER = 31,
};
// Up above the reference by more than 0.0001, down below it by more than that, level otherwise.
int CompareColourSlot(float value, float reference);

// Fills the cell of a built-in column: text (room kCellTextRoom), value and possibly colour and
// alignment. Starts with "---- " and 0; ids of 110 or more and a missing stock stop there. True when
// the cell shows a value, false when it shows "---- ". text may be null: only the value is wanted
// (sort keys), and no text is formatted.
bool CellValue(int id, const STOCKRECORD* stock, const QUOTERECORD* quote, const DSQUOTEEXT* ext,
               const CellContext& context, CellFormat* format, float* value, char* text);

// Text columns: never summed, sorted as text (1 and 88) or not at all.
bool IsTextColumn(int id);
// The finance figures (52-80) and their date (50): an index leaves them empty, on screen and in the export.
bool IndexLeavesEmpty(int id);

// The text a cell takes in the text export, straight from the column's cell function: its shown text, but in
// the spreadsheet kind (mode 2) the code as a formula that keeps its leading zeros, the date of the finance
// figures as a whole number and the finance figures with three decimals; empty for ids of 110 or more and
// where an index leaves the cell empty. decimals: the stock's price decimals.
std::string CellExportText(int id, const STOCKRECORD& stock, const QUOTERECORD* quote, const DSQUOTEEXT* ext,
                           const CellContext& context, int decimals, int mode);

// The "$" names of custom pages.
struct ColumnName {
    const char* name;
    int id;
    const char* title;
};
constexpr int kColumnNameCount = 72;
const ColumnName* ColumnNameTable();
// Exact, case-sensitive; an unknown name gives id -1 and the name itself as title.
int LookupColumnName(const char* name, std::string* title);
