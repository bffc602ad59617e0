/*
 * Decodes rating records, decides which tab lists them and turns them into display rows that can
 * be sorted by column. A record goes through ReadRatingRecord, RatingTabLists and MakeRatingRow;
 * SortRatingRows then works on the finished texts, except for the institution, which the row also
 * keeps as a number. RelatedLookupOrder stands apart and just lists where to search for a related
 * instrument.
 */
#include "info/logic/rating_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/date_time.h"
#include "base/text_helpers.h"

namespace info {

namespace {

const char* const kRatingNames[] = {"卖出", "减持", "持有", "增持", "买入"};

int32_t RatingInt(const uint8_t* p)
{
    // Copied bytewise because the record's numbers start at odd offsets such as 7, where a direct
    // int32_t read could be misaligned.
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

double RatingFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return static_cast<double>(v);
}

int CompareRatingNumbers(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

// Needs 52 readable bytes: code at 0, institution at 7, rating at 11, date at 15, target at 19,
// and three 4-byte floats at 40, 44 and 48.
RatingRecord ReadRatingRecord(const uint8_t* b)
{
    RatingRecord r;
    r.code = FieldText(reinterpret_cast<const char*>(b), 7);
    r.institution = RatingInt(b + 7);
    r.rating = RatingInt(b + 11);
    r.date = RatingInt(b + 15);
    r.target = FieldText(reinterpret_cast<const char*>(b + 19), 21);
    for (int i = 0; i < 3; ++i) r.eps[i] = RatingFloat(b + 40 + 4 * i);
    return r;
}

std::string RatingStockTabTitle(const std::string& stockName, bool hasStock)
{
    return hasStock ? "[" + stockName + "]评测" : "个股评测";
}

bool RatingTabLists(int tab, const RatingRecord& r, bool hasStock, const std::string& stockCode, int today)
{
    if (!IsValidDate(r.date)) return false;
    // Without a stock, this tab falls through and lists every record with a valid date.
    if (tab == kRatingStock && hasStock) return r.code == stockCode;
    if (tab == kRatingLatest) return GetDayDiff(r.date, today) <= kRatingRecentDays;
    return true;
}

std::string RatingAgeText(int days)
{
    if (days == 0) return "今天";
    if (days == 1) return "昨天";
    if (days == 2) return "前天";
    return std::to_string(days) + "天前";
}

const char* RatingName(int rating) { return rating >= 1 && rating <= 5 ? kRatingNames[rating - 1] : "无"; }

// An unknown rating shares image 2 with rating 3, so only the text tells them apart.
int RatingImage(int rating) { return rating >= 1 && rating <= 5 ? rating - 1 : kRatingHoldImage; }

std::string RatingEpsText(double eps)
{
    // Written as a negation so that NaN also gives an empty text.
    if (!(eps > 0.0001)) return std::string();
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", eps);
    return text;
}

std::string RatingInstitutionText(int32_t institution)
{
    char text[24];
    std::snprintf(text, sizeof text, "T%03d", static_cast<int>(institution));
    return text;
}

RatingRow MakeRatingRow(const RatingRecord& r, const std::string& stockName, int stock, int today)
{
    RatingRow row;
    row.cells[0] = stockName;
    row.cells[1] = RatingAgeText(GetDayDiff(r.date, today));
    row.cells[2] = RatingName(r.rating);
    for (int i = 0; i < 3; ++i) row.cells[3 + i] = RatingEpsText(r.eps[i]);
    row.cells[6] = r.target;
    row.cells[7] = RatingInstitutionText(r.institution);
    row.image = RatingImage(r.rating);
    row.institution = r.institution;
    row.stock = stock;
    return row;
}

int CompareRatingRows(const RatingRow& a, const RatingRow& b, int column)
{
    if (column >= 0 && column <= 2) return std::strcmp(a.cells[column].c_str(), b.cells[column].c_str());
    if (column >= 3 && column <= 6)
        return CompareRatingNumbers(std::atof(a.cells[column].c_str()), std::atof(b.cells[column].c_str()));
    // Compared as numbers, since as text T1000 would come before T999.
    if (column == 7) return a.institution < b.institution ? -1 : a.institution > b.institution ? 1 : 0;
    return 0;
}

// Changes only the sort state; the rows move when SortRatingRows is called.
void RatingSort::Click(int clicked)
{
    if (clicked == column) {
        ascending = !ascending;
    } else {
        column = clicked;
        ascending = true;
    }
}

void SortRatingRows(std::vector<RatingRow>& rows, const RatingSort& sort)
{
    std::stable_sort(rows.begin(), rows.end(), [&sort](const RatingRow& a, const RatingRow& b) {
        const int c = CompareRatingRows(a, b, sort.column);
        // Descending order tests c > 0 rather than negating c < 0, since the comparison must be
        // false for equal rows. Those keep their previous order in both directions.
        return sort.ascending ? c < 0 : c > 0;
    });
}

std::vector<RelatedLookup> RelatedLookupOrder(const std::string& code, int market)
{
    // The given market is ignored for a four-character code.
    if (code.size() == 4) return {{true, 31, code}, {true, 32, code}, {true, 31, "HK" + code}};
    return {{false, market, code}};
}

}  // namespace info
