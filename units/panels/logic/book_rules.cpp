/*
 * Works out what the deep-quote panels draw and where, without touching a window. BuildBookTable
 * merges a quote and its extension into one ten-level table, and the no-data, marker and pillar
 * rules read that table alone. The ranking tables are single static objects handed out by
 * reference, so a write through one reference shows in every holder of that table. The seat
 * functions share one grid, filled column by column.
 */
#include "units/panels/logic/book_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace units::panels {

BookTable BuildBookTable(const QUOTERECORD& quote, const QUOTEEXT& ext)
{
    BookTable book;
    book.prevClose = quote.prevClose;
    book.last = quote.last;
    book.high = quote.high;
    book.low = quote.low;
    for (int k = 0; k < 5; ++k) {
        book.bidPrice[k] = quote.bidPrice[k];
        book.bidVolume[k] = static_cast<uint32_t>(quote.bidVolume[k]);
        book.askPrice[k] = quote.askPrice[k];
        book.askVolume[k] = static_cast<uint32_t>(quote.askVolume[k]);
        // The extension counts its levels from 0 again, so its entry 0 is level 6 of the book.
        book.bidPrice[5 + k] = ext.bidPrice[k];
        book.bidVolume[5 + k] = static_cast<uint32_t>(ext.bidVolume[k]);
        book.askPrice[5 + k] = ext.askPrice[k];
        book.askVolume[5 + k] = static_cast<uint32_t>(ext.askVolume[k]);
    }
    book.avgBid = ext.price2[0];
    book.avgAsk = ext.price2[1];
    book.totalBid = static_cast<uint32_t>(ext.value2[0]);
    book.totalAsk = static_cast<uint32_t>(ext.value2[1]);
    return book;
}

bool BookHasNoData(const BookTable& book)
{
    return book.askPrice[0] + book.low + book.high + book.last + book.bidPrice[0] < 0.0001f;
}

int BidMarkerIcon(const BookTable& book, int level)
{
    const float p = book.bidPrice[level], a = book.avgBid;
    // No average (no deep data): no marker, not one "far below".
    if (a <= 0.0001f) return 0;
    // Prices are floats, so equality means closer than 0.0001.
    if (std::fabs(p - a) < 0.0001f) return kIconBidAvgHere;
    if (level != 9 || !(a < p)) return 0;
    // The limit lies one book depth below level 10. With bid 1 at 9.90 and bid 10 at 9.00 it is
    // 18.00 - 9.90 = 8.10, so an average of 8.50 is near and 8.00 far.
    return a > 2 * book.bidPrice[9] - book.bidPrice[0] ? kIconBidAvgNear : kIconBidAvgFar;
}

int AskMarkerIcon(const BookTable& book, int level)
{
    const float p = book.askPrice[level], a = book.avgAsk;
    if (a <= 0.0001f) return 0;
    if (std::fabs(p - a) < 0.0001f) return kIconAskAvgHere;
    if (level != 9 || !(a > p)) return 0;
    // The mirror of the bid rule: ask 1 at 10.00 and ask 10 at 10.90 put the limit at 11.80.
    return a < 2 * book.askPrice[9] - book.askPrice[0] ? kIconAskAvgNear : kIconAskAvgFar;
}

uint32_t LargestBookVolume(const BookTable& book)
{
    // Starting at 1 keeps an empty book from giving a zero divisor for the pillars.
    uint32_t largest = 1;
    for (int k = 0; k < 10; ++k) largest = std::max({largest, book.bidVolume[k], book.askVolume[k]});
    return largest;
}

int PillarBase(int width, uint32_t largest) { return 2 * width / 3 - (largest > 99999 ? 50 : 32); }

int PillarEnd(uint32_t volume, int base, uint32_t largest)
{
    // The product needs 64 bits, as a large volume times the base overflows 32. Half the largest
    // volume on a base of 150 ends at 75 + 50 = 125, the largest itself at 200. Volume 0 already
    // gives 50, so the floor of 48 acts only when a narrow width makes the base negative.
    const int64_t end = static_cast<int64_t>(volume) * base / static_cast<int64_t>(std::max<uint32_t>(largest, 1)) + 50;
    return static_cast<int>(std::max<int64_t>(end, 48));
}

std::string QueueCountText(unsigned count)
{
    char text[24];
    std::snprintf(text, sizeof text, count <= 999 ? "%u笔" : "%u", count);
    return text;
}

int QueueCellCount(unsigned count) { return static_cast<int>(std::min(count, 51u)); }

SideBands HalfSideBands(int mode, int height)
{
    SideBands bands;
    if (mode == 1) {
        bands.first = {2, height};
    } else if (mode == 2) {
        bands.second = {2, height};
    } else {
        // A height of 101 gives both bands 50 pixels, from 2 and from 52, with the line at 50.
        bands.first = {2, height / 2};
        bands.second = {height / 2 + 2, height / 2};
        bands.line = height / 2;
    }
    return bands;
}

int NextSideMode(int mode, bool upper)
{
    if (mode == 1 || mode == 2) return 0;
    return upper ? 1 : 2;
}

CancelRankTable& SharedCancelRankTable()
{
    // Zero-filled on the first call and alive until the process ends. Access to the contents is
    // not locked.
    static CancelRankTable table = {};
    return table;
}

CancelTotalTable& SharedCancelTotalTable()
{
    static CancelTotalTable table = {};
    return table;
}

OrderRankTable& SharedOrderRankTable()
{
    static OrderRankTable table = {};
    return table;
}

IndustryRankTable& SharedIndustryRankTable()
{
    static IndustryRankTable table;
    return table;
}

std::string RankLotsText(float shares, float sharesPerLot)
{
    char text[48];
    // Rounds to whole lots: 1260 shares at 100 a lot print "13". A lot size of 0 or less prints
    // the shares themselves, which avoids the division.
    std::snprintf(text, sizeof text, "%.0f", sharesPerLot > 0 ? shares / sharesPerLot : static_cast<double>(shares));
    return text;
}

std::string RankCode(const char* field)
{
    // The packed fields may be full with no closing NUL, so the scan is bounded by length.
    size_t n = 0;
    while (n < 6 && field[n] != '\0') ++n;
    return std::string(field, n);
}

namespace {

struct IndustryName {
    const char* code;
    const char* name;
};
constexpr IndustryName kIndustryNames[] = {
    {"A", "农,林,牧,渔业"}, {"B", "采掘业"},          {"C0", "食品,饮料"},      {"C1", "纺织,服装,皮毛"},
    {"C2", "木材,家具"},    {"C3", "造纸,印刷"},      {"C4", "石油,化学,塑胶"}, {"C5", "电子"},
    {"C6", "金属,非金属"},  {"C7", "机械,设备,仪表"}, {"C8", "医药,生物制品"},  {"D", "电力煤气及水供应"},
    {"E", "建筑业"},        {"F", "交通运输,仓储业"}, {"G", "信息技术业"},      {"H", "批发和零售贸易"},
    {"I", "金融,保险业"},   {"J", "房地产业"},        {"K", "社会服务业"},      {"L", "传播与文化产业"},
    {"M", "综合类"},        {"C9", "其他类"},
};

bool SameIndustryCode(const std::string& a, const char* b)
{
    // Whole codes must match, so "C" alone finds none of the "C0" to "C9" entries. Just the
    // searched code is raised to upper case, so the table's codes must be upper case already.
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string GetIndustryName(const char* code)
{
    size_t n = 0;
    while (n < 8 && code[n] != '\0') ++n;
    const std::string text(code, n);
    for (const IndustryName& entry : kIndustryNames)
        if (SameIndustryCode(text, entry.code)) return entry.name;
    return text;
}

bool IsSeatSeparator(const BrokerSeat& seat)
{
    return seat.shortText[0] == ' ' || seat.shortText[0] == '+' || seat.shortText[0] == '-';
}

// A text that fills all seven bytes has no NUL, hence the bounded length.
std::string SeatShortText(const BrokerSeat& seat) { return std::string(seat.shortText, strnlen(seat.shortText, 7)); }

std::string SeatLongText(const BrokerSeat& seat) { return std::string(seat.longText, strnlen(seat.longText, 31)); }

int SeatColumnX(int fixedWidth, int column) { return 3 + column * ((fixedWidth - 6) / 4); }

int SeatRows(int height) { return std::max((height - 28) / 18, 0); }

int SeatAt(int fixedWidth, int height, int count, int x, int y)
{
    const int rows = SeatRows(height);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < rows; ++k) {
            const int g = i * rows + k;
            // Entries run down a column before the next one starts, so g only grows and the search
            // can end at the first missing entry.
            if (g >= count) return -1;
            // Multiplying before dividing makes the cells adjoin: a width of 200 gives the edges
            // 3, 51, 100, 148 and 197.
            const int left = 3 + i * (fixedWidth - 6) / 4, right = 3 + (i + 1) * (fixedWidth - 6) / 4;
            const int top = 4 + 18 * k, bottom = 4 + 18 * (k + 1);
            if (x >= left && x < right && y >= top && y < bottom) return g;
        }
    }
    return -1;
}

}  // namespace units::panels
