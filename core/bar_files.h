// The local bar files under the market-data folder: day bars ("SZ\lday\SZ000001.day", extended
// markets "ds\lday\31#00700.day"), 5-minute bars ("SZ\fzline\SZ000001.lc5") and extended day records
// ("SZ\exday\SZ000001.exd"), all 32-byte records in ascending date order. Day files of markets 0
// and 1 hold integer prices (hundredths, or thousandths for three-decimal stocks), the others floats.
//
// The 5-minute files key a bar by month-day and minute only. A merge compares month-days, so bars of
// early January merged into a file that ends in December sort before it (the new bars are put in
// front of the file): the files are meant to hold the recent weeks of one year.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/records.h"

// Period codes of every bar function.
enum BarPeriod {
    PERIOD_MIN5 = 0,
    PERIOD_MIN15 = 1,
    PERIOD_MIN30 = 2,
    PERIOD_MIN60 = 3,
    PERIOD_DAY = 4,
    PERIOD_WEEK = 5,
    PERIOD_MONTH = 6,
    PERIOD_MIN1 = 7,
    PERIOD_MINN = 8,
    PERIOD_DAYN = 9,
    PERIOD_QUARTER = 10,
    PERIOD_YEAR = 11,
};

// Periods whose bars group day bars: week, month, n days, quarter, year.
inline bool IsPeriodBarPeriod(int period)
{
    return period == PERIOD_WEEK || period == PERIOD_MONTH || period == PERIOD_DAYN || period == PERIOD_QUARTER ||
           period == PERIOD_YEAR;
}

// File paths of a stock's bars; "" when the stock has no such file (a code that is not plain letters
// and digits, or a 5-minute or extended-day file of an extended-market stock).
std::string GetDayBarPath(const STOCKRECORD* stock);
std::string GetLc5BarPath(const STOCKRECORD* stock);
std::string GetExdBarPath(const STOCKRECORD* stock);

// Number of whole records of a bar file; 0 when missing.
int GetBarFileCount(const std::string& path);
// Reads the last min(capacity, count) records into out; returns their number (0 when missing).
int ReadBarFileTail(const std::string& path, BARRECORD* out, int capacity);

// Period keys: the date's week (its Friday; Saturday and Sunday keep their own date), month
// (yyyymm01), quarter (yyyy, first month, 01) and year (yyyy0101); 0 for a date out of range.
int GetWeekKey(int date);
int GetMonthKey(int date);
int GetQuarterKey(int date);
int GetYearKey(int date);
// The key of periods 5, 6, 10 and 11; the date itself for any other period.
int GetPeriodKey(int date, int period);
// About how many day bars one bar of the period groups (week 5, month 23, quarter 65, year 250, N days N; 1
// for any other period): the first guess of a read from the tail of a day file.
int DaysPerPeriodBar(int period, int n);

// Why a merge did not write its file.
enum class BarFileError { None, NoFile, OpenFailed, WriteFailed };

struct BarFileFailure {
    STOCKKEY stock;
    BarFileError error;
};

// The failed merges of a batch (the after-hours download of many stocks): the merges note their
// failures here instead of telling the user, and the batch's caller reports them once at the end.
class BarFileErrors {
public:
    void Add(const STOCKRECORD& stock, BarFileError error);
    bool Empty() const { return m_failures.empty(); }
    const std::vector<BarFileFailure>& Failures() const { return m_failures; }
    // The one message of the batch: the failure's statement and the codes of the stocks concerned.
    std::string Message() const;

private:
    std::vector<BarFileFailure> m_failures;
};

// Shows the batch's message through the application shell, when any merge failed.
void ReportBarFileErrors(const BarFileErrors& batch);

// Merge writers: the new bars (ascending) replace the file's bars of their range. 1 done or skipped,
// 0 failed. Day bars are written as given (integer prices for markets 0 and 1). Without a batch the
// user is told of a failure at once, and a file that cannot be opened asks whether to go on (OK
// gives 1). With a batch the failure is noted there and nothing is shown: a file that cannot be
// opened gives 1 (the batch goes on with its next stock), a failed write 0.
int SaveDayBars(const STOCKRECORD* stock, const BARRECORD* bars, int count, int period, BarFileErrors* batch = nullptr);
int SaveExdBars(const STOCKRECORD* stock, const BARRECORD* records, int count, BarFileErrors* batch = nullptr);
int SaveLc5Bars(const STOCKRECORD* stock, const BARRECORD* bars, int count, int period, BarFileErrors* batch = nullptr);

// The records of a bar file (old, ascending) with the new bars (ascending) in place of the old ones of
// their range, as the merge writers write them (core/logic/bar_merge.cpp). The old records are the file's
// bytes and may hold anything: the result is then in no particular order, but every new bar is in it.
std::vector<BARRECORD> MergeBarRecords(const std::vector<BARRECORD>& old, const BARRECORD* bars, int count,
                                       bool monthDayKey);

// Extended day records + 1 (1 when there is no file).
int GetExdBarCount(const STOCKRECORD* stock);

// Date of the last bar of the Shanghai composite's day file, never below 20020808.
int GetLastLocalDayDate();
// The later of (today - 25 days, at least 20070101) and the date of the last bar of the Shanghai
// composite's 5-minute file; *incomplete is set when that bar is of the data date and the day's
// 5-minute bars are not all there yet.
int CheckLocalLc5Data(int* incomplete);

// Number of day bars in the Shanghai composite's day file.
int CountLocalDays();
// 1 when no day of the local 5-minute data is incomplete (CheckLocalLc5Data), else 0; *lastDate
// receives the date CheckLocalLc5Data gives.
int CheckLocalLc5Complete(int* lastDate);

// What the local-data check reads: the Shanghai composite's day file and 5-minute file.
struct LocalDataFacts;
LocalDataFacts ReadLocalDataFacts();

// How a merge writes its result. Tests put in a writer that fails at a chosen step; null restores
// the one that writes a temporary file and renames it over the old one.
using BarFileWriter = bool (*)(const char* path, const void* data, size_t size);
void SetBarFileWriter(BarFileWriter writer);

// Stores a page of the host's day bars in the day cache and, with Day_WriteDisk on, merges them into
// the stock's local day file (core/caches.h). 1 done, 0 when the merge failed (the user was told).
int SaveCachedDayPage(const STOCKRECORD* stock, int market, const BARRECORD* bars, int count, int period, int page);

// Compacts bars in place into runs of the close's direction (the rise-fall chart): a run's bar keeps the
// first open and takes the last date and close, the highest high, the lowest low and the summed volumes and
// amounts; the new count (core/logic/bar_merge.cpp).
int MergeBarsByCloseDirection(int count, BARRECORD* bars);

// The index of the first of the date-ordered bars dated on or after date; count when there is none
// (core/logic/bar_merge.cpp).
int FirstBarOnOrAfter(const BARRECORD* bars, int count, int date);

// Prices, amounts and shares at or below this count as none: stored floats carry noise.
constexpr double kTinyValue = 0.0001;
