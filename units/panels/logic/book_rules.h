// The windows-free rules of the deep-quote panels: the ten-level book table and its average markers and
// pillars, the order queue's cells, the side bands the queue and the rankings share, the market-wide
// ranking tables with the industry names, and the broker seat list's grid.
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

namespace units::panels {

// --- The ten-level book -------------------------------------------------------------------------------

// The book of one stock: index 0 of each level array is level 1.
struct BookTable {
    float prevClose = 0, last = 0, high = 0, low = 0;
    float bidPrice[10] = {};
    uint32_t bidVolume[10] = {};
    float askPrice[10] = {};
    uint32_t askVolume[10] = {};
    float avgBid = 0, avgAsk = 0;
    uint32_t totalBid = 0, totalAsk = 0;
};
// Levels 1-5 from the quote, 6-10 and the averages and totals from its deep extension.
BookTable BuildBookTable(const QUOTERECORD& quote, const QUOTEEXT& ext);
// No quote yet: the first ask, low, high, last and first bid add up to less than 0.0001.
bool BookHasNoData(const BookTable& book);

// The average markers' icons.
enum BookMarkerIcon {
    kIconBidAvgHere = 731,
    kIconBidAvgNear = 9113,
    kIconBidAvgFar = 9114,
    kIconAskAvgHere = 9115,
    kIconAskAvgNear = 9116,
    kIconAskAvgFar = 9117
};
// The marker of a bid or ask level (0-based), 0 for none: the level priced at the average; at level 10
// an average beyond it, near (within one more book depth) or far. Without an average none.
int BidMarkerIcon(const BookTable& book, int level);
int AskMarkerIcon(const BookTable& book, int level);

// The pillar mode: the largest of the twenty volumes (at least 1), the pillar base for a width
// (2w/3 - 32, or 2w/3 - 50 above 99,999) and a pillar's end (at least 48).
uint32_t LargestBookVolume(const BookTable& book);
int PillarBase(int width, uint32_t largest);
int PillarEnd(uint32_t volume, int base, uint32_t largest);

// --- The order queue and the two-sided lists ---------------------------------------------------------

// The count cell: "%u笔" up to 999, the bare number above.
std::string QueueCountText(unsigned count);
// The cells a side draws for its order count: the queued volumes up to 50 and a 51st ("....") when the
// count is above 50.
int QueueCellCount(unsigned count);
constexpr int kQueueMoreCell = 50;

// The two bands of a two-sided unit (ask or upper first): mode 0 both halves, 1 the first alone, 2 the
// second alone. A band of height 0 is not drawn.
struct SideBand {
    int top = 0;
    int height = 0;
};
struct SideBands {
    SideBand first, second;
    int line = -1;  // the line between the halves (mode 0), -1 none
};
SideBands HalfSideBands(int mode, int height);
// A double click: from 1 or 2 back to 0; from 0 to 1 in the upper part, else 2.
int NextSideMode(int mode, bool upper);

// --- The market-wide ranking tables ------------------------------------------------------------------

#pragma pack(push, 1)
struct CancelRankRecord {
    char code[8];
    float volume;  // cancelled volume in shares
    float price;   // order price
};
struct CancelTotalRecord {
    char code[6];
    float volume;  // cumulative cancelled volume in shares
};
struct OrderRankRecord {
    char code[6];
    float orderVolume;  // shares
    float tradeVolume;  // shares
};
struct IndustryRankRecord {
    char code[8];
    float amount;
};
struct IndustryStockRecord {
    char code[6];
    float amount;
};
#pragma pack(pop)
static_assert(sizeof(CancelRankRecord) == 16, "cancellation records are 16 bytes");
static_assert(sizeof(CancelTotalRecord) == 10, "cancellation total records are 10 bytes");
static_assert(sizeof(OrderRankRecord) == 14, "order ranking records are 14 bytes");
static_assert(sizeof(IndustryRankRecord) == 12, "industry records are 12 bytes");
static_assert(sizeof(IndustryStockRecord) == 10, "industry stock records are 10 bytes");

// Records 0-9 the ask side, 10-19 the bid side, each in rank order.
struct CancelRankTable {
    CancelRankRecord records[20];
};
struct CancelTotalTable {
    CancelTotalRecord records[20];
};
struct OrderRankTable {
    OrderRankRecord records[20];
};
// Ten industries, then five stocks for each in the industries' order.
struct IndustryRankTable {
    int32_t lead = 0;
    IndustryRankRecord industries[10] = {};
    IndustryStockRecord stocks[50] = {};
};

// The process-wide tables: every unit of a kind shows the same one.
CancelRankTable& SharedCancelRankTable();
CancelTotalTable& SharedCancelTotalTable();
OrderRankTable& SharedOrderRankTable();
IndustryRankTable& SharedIndustryRankTable();

// A ranked volume in shares as lots of the listed stock's hand size ("%.0f").
std::string RankLotsText(float shares, float sharesPerLot);
// A record's code: at most its first six characters (up to a NUL).
std::string RankCode(const char* field);
// An industry code (at most eight characters) by its name, looked up case-blind; an unknown code as it is.
std::string GetIndustryName(const char* code);

// --- The broker seat lists ---------------------------------------------------------------------------

// One entry as the extended host sends it: short text at 0-6, long text from 7.
struct BrokerSeat {
    char shortText[7];
    char longText[31];
};
static_assert(sizeof(BrokerSeat) == 38, "broker seat entries are 38 bytes");
constexpr int kBrokerSeatRoom = 100;
// A separator entry: its short text begins with a blank, "+" or "-".
bool IsSeatSeparator(const BrokerSeat& seat);
std::string SeatShortText(const BrokerSeat& seat);
std::string SeatLongText(const BrokerSeat& seat);
// The grid by the side panel's width F: column i from 3 + i x ((F - 6) / 4), rows 18 apart from 4,
// (height - 28) / 18 rows a column.
int SeatColumnX(int fixedWidth, int column);
int SeatRows(int height);
// The entry under a unit-local point, -1 for none (cells adjoin: i(F - 6)/4 .. (i + 1)(F - 6)/4).
int SeatAt(int fixedWidth, int height, int count, int x, int y);

}  // namespace units::panels
