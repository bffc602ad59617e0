// The windows-free pieces of the panels beside the figures: the value-row tables of the extended-market
// quote panel, the paging record of the list units with the older-page merge, and the stepping through a
// stock's related instruments.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ext_market.h"
#include "core/records.h"

namespace units::panels {

// One entry of a value-row table, laid out like the row drawer's record (ui/draw_tools.h) so the
// painter copies it field by field. Absent values carry the no-value bit pattern.
enum RowKind : uint8_t {
    RK_SEPARATOR = 0,
    RK_PRICE = 1,
    RK_CHANGE = 2,
    RK_PERCENT = 3,
    RK_VOLUME = 4,
    RK_NUMBER = 5,
    RK_TEXT = 8,
    RK_PRICE_COUNT = 9,
    RK_AMOUNT = 10,
    RK_COUNT = 11,
    RK_LABEL = 12,
};
struct PanelRow {
    char label[13];
    uint8_t kind;
    uint8_t rowEnd;  // 0 left column; 1 right column, ends the line
    int32_t intValue;
    float value;
    const char* text;
};

constexpr uint32_t kNoDataBits = 0xF8F8F8F8u;
float NoDataFloat();
bool IsNoData(float v);
bool IsNoData(int32_t v);

struct ExtPanelTable {
    std::vector<PanelRow> rows;
    int rowPitch = 20;
    int separatorPitch = 6;
};

// What the extended painter knows of the instrument.
struct ExtPanelInput {
    const STOCKRECORD* stock = nullptr;
    QUOTERECORD quote = {};
    DSQUOTEEXT ext = {};
    bool isIndex = false;
    int tradeMinutes = 0;         // elapsed minutes of the instrument's sessions
    const char* marketName = "";  // GetExtMarketName of the stock
};

// The extended-market figures the tables show.
struct ExtFigures {
    float bidRatio;   // 委比, no-value without a last price
    int32_t bidDiff;  // 委差
    float base;       // the previous close or the open; 0 none
    float change;
    float changePercent;
    float amplitude;
    float average;
    float volumeRatio;
};
ExtFigures ComputeExtFigures(const ExtPanelInput& in);

// The rows of the extended quote panel, chosen by the record's class byte.
ExtPanelTable BuildExtPanelRows(const ExtPanelInput& in);

// --- Paging of the list units -----------------------------------------------------------------------

struct PagingRecord {
    int loaded = 0;  // rows in the array
    int shown = 0;   // rows shown (fewer in replay)
    int firstVisible = 0;
    int lastVisible = -1;
    int perPage = 0;  // set by the painter
};

// Up: one page back. True when the view moved; false at the oldest loaded row (the caller may then ask
// for an older page).
bool PageBack(PagingRecord& p);
// Down: one page forward; true when the view moved.
bool PageForward(PagingRecord& p);
// An older page of n rows arrived ahead of the loaded ones. smallTickStyle: the tick lists' small style
// keeps the last visible row within the loaded rows without the page bound.
void MergeOlderPage(PagingRecord& p, int n, bool smallTickStyle);

// The rows of a list: the older page first, then the rows already held.
template <typename Row>
void PrependRows(std::vector<Row>& rows, const Row* older, int n)
{
    if (n > 0) rows.insert(rows.begin(), older, older + n);
}

// --- Related instruments --------------------------------------------------------------------------

struct RelatedCode {
    int market;
    std::string code;
};

enum class RelatedStep { NoRelated, NotListed, NoneKnown, Found };
struct RelatedResult {
    RelatedStep step = RelatedStep::NoRelated;
    const STOCKRECORD* stock = nullptr;
    int position = -1;  // the related record shown
};

// Looks up (code, market) in the stock store: exchange markets by code, extended markets in their tables.
using StockLookup = std::function<const STOCKRECORD*(const char* code, int market)>;

// The next related instrument after the current code that the stock store knows, wrapping around. A
// four-character code is a Hong Kong code: market 31, then market 32, then "HK" + code in market 31.
RelatedResult NextRelated(const std::vector<RelatedCode>& related, const char* currentCode, const StockLookup& find);

}  // namespace units::panels
