/*
 * Builds the paths of the local bar files, merges new bars into them, and reads back how far the
 * local data reaches. A save goes from a path function through MergeIntoFile, which reads the old
 * records, merges and rewrites the whole file, to MergeResult, which turns the outcome into 1 (go
 * on) or 0 (stop). Failures are either shown at once or gathered in a BarFileErrors that the
 * caller reports at the end. Paths and dates come from LiveState(), so a market session must live
 * before these are called. The replaceable writer and the kept date of the last day bar are the
 * state shared between calls.
 */
#include "core/bar_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/caches.h"
#include "base/date_time.h"
#include "base/file_replace.h"
#include "core/local_data_check.h"
#include "core/message_box.h"
#include "core/sessions.h"
#include "core/stock_table.h"

namespace {

// The merges write through this pointer. It is never null, because SetBarFileWriter puts the
// default back when given null.
BarFileWriter g_writer = &WriteFileReplacing;

// A code names a file, so it may not carry a path: letters and digits only.
bool IsFileSafeCode(const char* code, size_t size)
{
    // The size is that of the code's buffer. Reaching it means there is no terminator, so such a
    // code is refused and the %s of the path builders cannot run past the field. An empty code is
    // refused too.
    size_t n = 0;
    for (; n < size && code[n]; ++n) {
        const char c = code[n];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return n > 0 && n < size;
}

std::string MarketBarPath(const STOCKRECORD* stock, const char* folder, const char* extension)
{
    // An empty path is the sign for "no file" throughout: the merge answers it with NoFile and the
    // tail reader with 0 records.
    if (!stock || stock->market > 1 || !IsFileSafeCode(stock->code, sizeof(stock->code))) return "";
    const char* prefix = GetMarketPrefix(stock->market);
    char path[MAX_PATH];
    // snprintf returns the length it needed, so a result of MAX_PATH or more means the path was
    // cut; it is dropped, as a cut path could name another file.
    int n = snprintf(path, sizeof(path), "%s%s\\%s\\%s%s.%s", LiveState().dataFolder, prefix, folder, prefix,
                     stock->code, extension);
    return (n > 0 && n < static_cast<int>(sizeof(path))) ? path : "";
}

// The division leaves out a partial record at the end of the file, and the merge then rewrites the
// file in whole records. The cap keeps the count within an int.
int WholeRecords(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0) return 0;
    const long long n = size.QuadPart / static_cast<long long>(sizeof(BARRECORD));
    return n > 0x7FFFFFF ? 0x7FFFFFF : static_cast<int>(n);
}

// Turns days since 1970-01-01 into yyyymmdd, the inverse of DaysFromCivil. Years are counted from
// March, which puts the leap day last. For 0: z is 719468, era 4, doe 135080, yoe 369, doy 306, mp
// 10, so day 1, month 1 and year 369 + 1600 + 1, which gives 19700101.
int CivilFromDays(long long z)
{
    z += 719468;
    // Division in C++ rounds toward zero; the shift by 146096 makes it round down for negative
    // days, so doe stays in 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int day = doy - (153 * mp + 2) / 5 + 1;
    const int month = mp + (mp < 10 ? 3 : -9);
    const int year = static_cast<int>(yoe + era * 400) + (month <= 2);
    return year * 10000 + month * 100 + day;
}

// The day is not tested here; a caller that depends on it, such as GetWeekKey, tests it itself.
bool YearMonthInRange(int date)
{
    const int year = date / 10000, month = date / 100 % 100;
    return year >= 1900 && year <= 4000 && month >= 1 && month <= 12;
}

const char kOpenFailedStatement[] = "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!";
const char kOpenFailed[] = "文件打开或创建失败!请确定目录是否可写或是否有防病毒软件干扰!\n是否继续?";
const char kWriteFailed[] = "写文件失败,请确定目录是否可写,硬盘空间是否足够!";

// The old file is read whole, merged in memory and handed to g_writer as one block. A failed read
// or lack of memory returns before the writer is called, so the existing records stay as they
// were.
BarFileError MergeIntoFile(const std::string& path, const BARRECORD* bars, int count, bool monthDayKey)
{
    // Nothing to merge is a success, and this is asked before the path, so an empty batch for a
    // stock without a file reports no error.
    if (!bars || count <= 0) return BarFileError::None;
    if (path.empty()) return BarFileError::NoFile;
    // Opening for writing (created when missing) tells a folder that cannot be written before any work.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return BarFileError::OpenFailed;
    std::vector<BARRECORD> old;
    bool readOk = true;
    try {
        old.resize(static_cast<size_t>(WholeRecords(file)));
        DWORD got = 0;
        const DWORD bytes = static_cast<DWORD>(old.size() * sizeof(BARRECORD));
        // A short read counts as a failure: merging with half the old records would write the
        // other half out of the file.
        readOk = old.empty() || (ReadFile(file, old.data(), bytes, &got, nullptr) && got == bytes);
    } catch (const std::bad_alloc&) {
        readOk = false;
    }
    // Closed before the writer runs: this handle does not share deletion, so while open it would
    // block replacing the file under the same name.
    CloseHandle(file);
    if (!readOk) return BarFileError::WriteFailed;

    std::vector<BARRECORD> merged;
    try {
        merged = MergeBarRecords(old, bars, count, monthDayKey);
    } catch (const std::bad_alloc&) {
        return BarFileError::WriteFailed;
    }
    if (!g_writer(path.c_str(), merged.data(), merged.size() * sizeof(BARRECORD))) return BarFileError::WriteFailed;
    return BarFileError::None;
}

// The result of one merge for its caller: with a batch the failure is noted there and nothing is
// shown; alone, the user is told (and asked whether to go on when the file could not be opened).
int MergeResult(const STOCKRECORD& stock, BarFileError error, BarFileErrors* batch)
{
    // 1 lets the caller continue with the next stock, 0 tells it to stop.
    if (error == BarFileError::None) return 1;
    if (batch) {
        batch->Add(stock, error);
        // A file that could not be opened goes on, as if the user had answered OK to the question;
        // the other errors give 0.
        return error == BarFileError::OpenFailed ? 1 : 0;
    }
    switch (error) {
    case BarFileError::OpenFailed:
        // 1 is the OK button, cancelling ends the run.
        return ShowMessageBox(nullptr, kOpenFailed, MBX_OKCANCEL | MBX_EXCLAMATION) == 1 ? 1 : 0;
    case BarFileError::WriteFailed: ShowMessageBox(nullptr, kWriteFailed, MBX_EXCLAMATION); return 0;
    // NoFile ends here: without a batch it gives 0 and shows nothing.
    default: return 0;
    }
}

// The date is 0 when no bar could be read, so callers look at found first.
int LastBarDate(const std::string& path, bool* found)
{
    BARRECORD bar{};
    *found = ReadBarFileTail(path, &bar, 1) == 1;
    return bar.date;
}

std::string CompositeIndexPath(const char* folder, const char* extension)
{
    return std::string(LiveState().dataFolder) + "sh\\" + folder + "\\sh000001." + extension;
}

// Goes through the day number, so month ends and leap years come out right: 20240305 with -25
// gives 20240209. A year or month out of range gives 0, which loses against a later date in
// std::max.
int AddDays(int date, int days)
{
    if (!YearMonthInRange(date)) return 0;
    return CivilFromDays(DaysFromCivil(date / 10000, date / 100 % 100, date % 100) + days);
}

}  // namespace

std::string GetDayBarPath(const STOCKRECORD* stock)
{
    if (stock && stock->market > 1) {
        if (!IsFileSafeCode(stock->code, sizeof(stock->code))) return "";
        char path[MAX_PATH];
        // Market 32 shares the files of market 31, so both lead to the same "31#" name.
        const int market = stock->market == 32 ? 31 : stock->market;
        int n = snprintf(path, sizeof(path), "%sds\\lday\\%d#%s.day", LiveState().dataFolder, market, stock->code);
        return (n > 0 && n < static_cast<int>(sizeof(path))) ? path : "";
    }
    return MarketBarPath(stock, "lday", "day");
}

std::string GetLc5BarPath(const STOCKRECORD* stock) { return MarketBarPath(stock, "fzline", "lc5"); }

std::string GetExdBarPath(const STOCKRECORD* stock) { return MarketBarPath(stock, "exday", "exd"); }

int GetBarFileCount(const std::string& path)
{
    const uint64_t n = CFileReader::CountRecords(path, sizeof(BARRECORD));
    return n > 0x7FFFFFF ? 0x7FFFFFF : static_cast<int>(n);
}

int ReadBarFileTail(const std::string& path, BARRECORD* out, int capacity)
{
    if (path.empty() || !out || capacity <= 0) return 0;
    return static_cast<int>(CFileReader::ReadTailRecords(path, sizeof(BARRECORD), out, static_cast<size_t>(capacity)));
}

// The key of a week is the date of its Friday, and bars with equal keys belong to one period. For
// 20240103, 16073 days after 1980-01-01, (16073 + 2) % 7 is 3, a Wednesday, and two days more give
// 20240105.
int GetWeekKey(int date)
{
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (!YearMonthInRange(date) || day < 1 || day > 31) return 0;
    const long long days = DaysFromCivil(year, month, day) - DaysFromCivil(1980, 1, 1);
    // The second + 7 and % 7 bring the negative remainder of dates before 1980 back into 0
    // (Sunday) to 6 (Saturday).
    const int weekday = static_cast<int>(((days + 2) % 7 + 7) % 7);  // 1980-01-01 was a Tuesday
    // A weekend date is its own key, so it joins neither the week before nor the one after.
    if (weekday == 0 || weekday == 6) return date;
    return CivilFromDays(DaysFromCivil(year, month, day) + (5 - weekday));
}

int GetMonthKey(int date) { return YearMonthInRange(date) ? date / 100 * 100 + 1 : 0; }

int GetQuarterKey(int date)
{
    if (!YearMonthInRange(date)) return 0;
    const int month = date / 100 % 100;
    // Rounds the month down to the first of its quarter: August gives 7 / 3 * 3 + 1 = 7, so
    // 20240815 becomes 20240701.
    return date / 10000 * 10000 + ((month - 1) / 3 * 3 + 1) * 100 + 1;
}

int GetYearKey(int date) { return YearMonthInRange(date) ? date / 10000 * 10000 + 101 : 0; }

int GetPeriodKey(int date, int period)
{
    switch (period) {
    case PERIOD_WEEK: return GetWeekKey(date);
    case PERIOD_MONTH: return GetMonthKey(date);
    case PERIOD_QUARTER: return GetQuarterKey(date);
    case PERIOD_YEAR: return GetYearKey(date);
    // Other periods use the date itself as key, unchecked, so each day stands alone.
    default: return date;
    }
}

// Trading days that go into one bar of the period. Only PERIOD_DAYN looks at n, and an n below 2
// counts as 1.
int DaysPerPeriodBar(int period, int n)
{
    switch (period) {
    case PERIOD_WEEK: return 5;
    case PERIOD_MONTH: return 23;
    case PERIOD_QUARTER: return 65;
    case PERIOD_YEAR: return 250;
    case PERIOD_DAYN: return n > 1 ? n : 1;
    default: return 1;
    }
}

int SaveDayBars(const STOCKRECORD* stock, const BARRECORD* bars, int count, int period, BarFileErrors* batch)
{
    // Bars of another period do not belong in the day file; they are passed over and reported as
    // success, so a caller may hand in whatever it received.
    if (period != PERIOD_DAY || !stock) return 1;
    return MergeResult(*stock, MergeIntoFile(GetDayBarPath(stock), bars, count, false), batch);
}

int SaveExdBars(const STOCKRECORD* stock, const BARRECORD* records, int count, BarFileErrors* batch)
{
    if (!stock) return 1;
    return MergeResult(*stock, MergeIntoFile(GetExdBarPath(stock), records, count, false), batch);
}

int SaveLc5Bars(const STOCKRECORD* stock, const BARRECORD* bars, int count, int period, BarFileErrors* batch)
{
    if (period != PERIOD_MIN5 || !stock) return 1;
    // Five-minute bars carry month-day and minute in place of a full date, hence the month-day key
    // in the merge.
    return MergeResult(*stock, MergeIntoFile(GetLc5BarPath(stock), bars, count, true), batch);
}

void BarFileErrors::Add(const STOCKRECORD& stock, BarFileError error)
{
    // Starts zeroed and takes at most one byte less than the field, so the copied code stays
    // terminated. The batch holds copies and does not depend on the stock records living on.
    BarFileFailure failure{};
    failure.stock.market = stock.market;
    memcpy(failure.stock.code, stock.code, std::min(sizeof(failure.stock.code) - 1, sizeof(stock.code)));
    failure.error = error;
    m_failures.push_back(failure);
}

std::string BarFileErrors::Message() const
{
    if (m_failures.empty()) return "";
    bool writeFailed = false;
    // A single failure other than OpenFailed, NoFile included, chooses the write message for the
    // whole batch.
    for (const BarFileFailure& f : m_failures) writeFailed = writeFailed || f.error != BarFileError::OpenFailed;
    // The statement of the single-stock message, without its question, and the stocks concerned.
    std::string text = writeFailed ? kWriteFailed : kOpenFailedStatement;
    // Keeps the message box readable: with 25 failures the first 20 codes are listed, followed by
    // " ...".
    const size_t kListed = 20;
    text += "\n";
    for (size_t i = 0; i < m_failures.size() && i < kListed; ++i) {
        if (i) text += ' ';
        text += m_failures[i].stock.code;
    }
    if (m_failures.size() > kListed) text += " ...";
    return text;
}

void ReportBarFileErrors(const BarFileErrors& batch)
{
    if (!batch.Empty()) ShowMessageBox(nullptr, batch.Message().c_str(), MBX_EXCLAMATION);
}

// One more than the records counted in the file, so a count of 0 comes back as 1.
int GetExdBarCount(const STOCKRECORD* stock) { return GetBarFileCount(GetExdBarPath(stock)) + 1; }

int GetLastLocalDayDate()
{
    // Every online read of adjusted period bars asks: the answer is kept while the composite index's day
    // file keeps its size and time of last write (its attributes cost a tenth of opening it).
    struct Kept {
        std::string path;
        uint64_t size = 0;
        FILETIME written{};
        int date = 0;
    };
    static std::mutex keptLock;
    static Kept kept;
    const std::string path = CompositeIndexPath("lday", "day");
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The attributes are taken before the file is read. If the file changes in between, the new
    // date is kept under the old stamp, and the next call sees the difference and reads again.
    const bool known = GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
    const uint64_t size = known ? (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0;
    if (known) {
        // The lock covers only the kept values, not the reading; two threads may both read the
        // file, and the later one to store wins.
        std::lock_guard<std::mutex> hold(keptLock);
        if (kept.path == path && kept.size == size && CompareFileTime(&kept.written, &data.ftLastWriteTime) == 0)
            return kept.date;
    }
    bool found = false;
    const int last = LastBarDate(path, &found);
    // 20020808 is the earliest answer, given also when the file is missing or has no bar.
    const int date = found && last > 20020808 ? last : 20020808;
    if (known) {
        std::lock_guard<std::mutex> hold(keptLock);
        kept = Kept{path, size, data.ftLastWriteTime, date};
    }
    return date;
}

int CheckLocalLc5Data(int* incomplete)
{
    if (incomplete) *incomplete = 0;
    // The fallback is 25 days before today, but not before 20070101. An unset or invalid today
    // makes AddDays return 0, and 20070101 remains.
    int result = std::max(AddDays(LiveState().todayDate, -25), 20070101);
    BARRECORD bar{};
    if (ReadBarFileTail(CompositeIndexPath("fzline", "lc5"), &bar, 1) != 1) return result;
    // The bar has no year, so the year of the data date is put before its month and day: 20240517
    // and 516 give 20240516.
    const int date = LiveState().dataDate / 10000 * 10000 + bar.time.monthDay;
    if (date == LiveState().dataDate && incomplete) {
        SessionTable table;
        GetSessionTable(1, &table);
        // The last bar's minute tells how many five-minute bars the day has reached; fewer than a
        // full session's number means that the data day was saved before it ended.
        if (GetBarCountAt(bar.time.minute, PERIOD_MIN5, table, 0) < GetBarCountDay(PERIOD_MIN5, table, 0))
            *incomplete = 1;
    }
    return std::max(result, date);
}

void SetBarFileWriter(BarFileWriter writer) { g_writer = writer ? writer : &WriteFileReplacing; }

int CountLocalDays() { return GetBarFileCount(CompositeIndexPath("lday", "day")); }

int CheckLocalLc5Complete(int* lastDate)
{
    int incomplete = 0;
    const int date = CheckLocalLc5Data(&incomplete);
    if (lastDate) *lastDate = date;
    // Without a five-minute file this still gives 1, as only a partly saved data day sets the
    // flag; lastDate then holds the fallback date.
    return incomplete ? 0 : 1;
}

LocalDataFacts ReadLocalDataFacts()
{
    LocalDataFacts facts;
    facts.lastDayDate = GetLastLocalDayDate();
    facts.dayCount = CountLocalDays();
    facts.lc5Complete = CheckLocalLc5Complete(&facts.lc5LastDate) == 1;
    return facts;
}

int SaveCachedDayPage(const STOCKRECORD* stock, int market, const BARRECORD* bars, int count, int period, int page)
{
    std::vector<BARRECORD> toDayFile;
    WriteCacheBars(stock, market, bars, count, period, page, &toDayFile);
    if (toDayFile.empty()) return 1;
    // WriteCacheBars picks out the bars meant for the day file, so the period is fixed to
    // PERIOD_DAY here; otherwise SaveDayBars would pass them over. No batch is given, so open and
    // write failures are shown to the user at once.
    return SaveDayBars(stock, toDayFile.data(), static_cast<int>(toDayFile.size()), PERIOD_DAY);
}
