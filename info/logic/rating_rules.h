// The rules of the rating dialog (机构评测) and the related-instrument dialog (关联品种): the 52-byte rating
// record of "StockGrade.dat", which records each tab lists, the texts of a row, the sort order of a column,
// and where a related instrument is looked up. Windows-free, also in the native build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace info {

constexpr size_t kRatingRecordBytes = 52;
constexpr int kRatingColumnCount = 8;
constexpr int kRatingRecentDays = 7;  // 最新评测: ratings at most this many days old
constexpr int kRatingHoldImage = 2;   // the image of a rating of none

struct RatingRecord {
    std::string code;
    int32_t institution = 0;
    int32_t rating = 0;  // 1 卖出 .. 5 买入; others none
    int32_t date = 0;
    std::string target;  // target price text
    double eps[3] = {0, 0, 0};
};
RatingRecord ReadRatingRecord(const uint8_t* bytes);

// Tabs: 0 最新评测, 1 所有评测, 2 the chosen stock's ("[name]评测", or "个股评测" without one).
enum RatingTab { kRatingLatest = 0, kRatingAll = 1, kRatingStock = 2 };
std::string RatingStockTabTitle(const std::string& stockName, bool hasStock);

// Whether the tab lists the record (its date already a valid data date): the stock tab with a stock only
// that stock's records, the latest tab only records at most seven days old on today.
bool RatingTabLists(int tab, const RatingRecord& r, bool hasStock, const std::string& stockCode, int today);

// The texts of a row: age ("今天", "昨天", "前天", "%d天前"), rating ("无" for none), an EPS ("%.3f", empty
// at 0.0001 and below) and the institution ("T%03d").
std::string RatingAgeText(int days);
const char* RatingName(int rating);
int RatingImage(int rating);
std::string RatingEpsText(double eps);
std::string RatingInstitutionText(int32_t institution);

struct RatingRow {
    std::string cells[kRatingColumnCount];
    int image = 0;
    int32_t institution = 0;
    int stock = -1;  // the stock index
};
RatingRow MakeRatingRow(const RatingRecord& r, const std::string& stockName, int stock, int today);

// Column order: 0-2 as text (byte order), 3-6 by the texts' values, 7 by the institution number.
// Negative, zero or positive as a goes before, with or after b in ascending order.
int CompareRatingRows(const RatingRow& a, const RatingRow& b, int column);

// A click on a column: the same column again reverses the direction, another sorts ascending.
struct RatingSort {
    int column = 3;
    bool ascending = true;
    void Click(int clicked);
};
void SortRatingRows(std::vector<RatingRow>& rows, const RatingSort& sort);

// Where a related instrument is looked up, in order: a code of four characters (Hong Kong) in extended
// market 31, then 32, then "HK" + code in 31; any other in its own market's stock table.
struct RelatedLookup {
    bool extended = false;
    int market = 0;
    std::string code;
};
std::vector<RelatedLookup> RelatedLookupOrder(const std::string& code, int market);

}  // namespace info
