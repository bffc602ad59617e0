// The code list and session files as the login download renews them, and the session lookups of
// extended stocks.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/ext_market.h"
#include "base/file_replace.h"
#include "core/host_clock.h"

namespace {

// Rows go behind whatever the file already holds, so stale content has to be gone before the first
// call of a download. The result is 1 only when every row was written and the close, which flushes
// the buffer, succeeded; a count of zero gives 0 like a failure.
int AppendRows(const char* name, const void* rows, size_t rowSize, int count)
{
    if (count <= 0 || !rows) return 0;
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), name)) return 0;
    FILE* f = fopen(path, "ab");
    if (!f) return 0;
    const size_t n = static_cast<size_t>(count);
    bool ok = fwrite(rows, rowSize, n, f) == n;
    return fclose(f) == 0 && ok ? 1 : 0;
}

// The identification texts of two headers, each cut at its 10 bytes.
bool SameDataText(const CODELISTHEADER& a, const CODELISTHEADER& b)
{
    // The texts need not end in a zero, so each is terminated in a buffer one byte longer before
    // it is compared.
    char x[sizeof(a.text) + 1], y[sizeof(b.text) + 1];
    memcpy(x, a.text, sizeof(a.text));
    memcpy(y, b.text, sizeof(b.text));
    x[sizeof(a.text)] = y[sizeof(b.text)] = 0;
    return _stricmp(x, y) == 0;
}

}  // namespace

void CheckCodeListHeader()
{
    char codeList[MAX_PATH], sessions[MAX_PATH];
    if (!UserFilePath(LiveState(), codeList, sizeof(codeList), "codelist.inf") ||
        !UserFilePath(LiveState(), sessions, sizeof(sessions), "timerset.inf"))
        return;
    CODELISTHEADER file{};
    // A short header differs from the host's and sends both files to be fetched again.
    CFileReader reader;
    if (reader.Open(codeList) == FileReadResult::Ok) {
        const size_t n = reader.Size() < sizeof(file) ? reader.Size() : sizeof(file);
        reader.Reader().Bytes(&file, n);
    }
    file.zero = 0;
    const CODELISTHEADER& host = LiveExtSide().codeListHeader;
    // Different texts make both files stale whatever their numbers say. With equal texts each file
    // is judged by its own version and count, so one can be renewed while the other stays.
    if (!SameDataText(file, host)) {
        LiveExtSide().reloadCodeList = true;
        LiveExtSide().reloadSessions = true;
    } else {
        LiveExtSide().reloadCodeList =
            file.codeListVersion != host.codeListVersion || file.stockCount != host.stockCount;
        LiveExtSide().reloadSessions =
            file.sessionVersion != host.sessionVersion || file.sessionCount != host.sessionCount;
    }
    // The append functions add to the end, so a stale session file left here would keep its old
    // rows in front, where LoadSessionRecords reads.
    if (LiveExtSide().reloadCodeList) DeleteFileA(codeList);
    if (LiveExtSide().reloadSessions) DeleteFileA(sessions);
}

// Replaces the whole file with the header alone, dropping any rows, so it has to run before
// AppendCodeList.
int WriteCodeListHeader()
{
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), "codelist.inf")) return 0;
    return WriteFileReplacing(path, &LiveExtSide().codeListHeader, sizeof(LiveExtSide().codeListHeader)) ? 1 : 0;
}

int AppendCodeList(int count, const CODELISTRECORD* rows)
{
    return AppendRows("codelist.inf", rows, sizeof(CODELISTRECORD), count);
}

int AppendSessionRecords(int count, const SESSIONRECORD* rows)
{
    return AppendRows("timerset.inf", rows, sizeof(SESSIONRECORD), count);
}

// A result of 1 means the file could be opened, not that it held count records. The rows are
// zeroed before that, so a failed open leaves zeros rather than old data.
int LoadSessionRecords(int count, SESSIONRECORD* rows)
{
    if (count < 0 || (count > 0 && !rows)) return 0;
    const size_t n = static_cast<size_t>(count);
    if (n) memset(static_cast<void*>(rows), 0, n * sizeof(SESSIONRECORD));
    char path[MAX_PATH];
    if (!UserFilePath(LiveState(), path, sizeof(path), "timerset.inf")) return 0;
    CFileReader file;
    if (file.Open(path) != FileReadResult::Ok) return 0;
    // A short file leaves the rest zero.
    const std::vector<SESSIONRECORD> read = file.Records<SESSIONRECORD>(n);
    if (!read.empty()) memcpy(static_cast<void*>(rows), read.data(), read.size() * sizeof(SESSIONRECORD));
    for (size_t i = 0; i < n; ++i) {
        // Zero means no second session. It becomes an empty one at the first close, for example
        // 690 to 690, which SessionRecordToTable drops again because its ends are equal.
        if (rows[i].secondOpen == 0) {
            rows[i].secondOpen = rows[i].firstClose;
            rows[i].secondClose = rows[i].firstClose;
        }
    }
    return 1;
}

// Fills all eight entries: 540-690 and 780-900 become 540, 690, 780, 900 and then 900 four times,
// so the unused pairs have no length.
void SessionRecordToTable(const SESSIONRECORD& record, SessionTable* out)
{
    if (!out) return;
    int written = 0;
    out->minutes[written++] = static_cast<uint16_t>(record.firstOpen);
    out->minutes[written++] = static_cast<uint16_t>(record.firstClose);
    if (record.secondOpen != 0 && record.secondOpen != record.secondClose) {
        out->minutes[written++] = static_cast<uint16_t>(record.secondOpen);
        out->minutes[written++] = static_cast<uint16_t>(record.secondClose);
    }
    const uint16_t last = out->minutes[written - 1];
    while (written < 8) out->minutes[written++] = last;
}

void GetStockSessionTable(const STOCKRECORD* stock, SessionTable* out)
{
    if (!out) return;
    if (stock && g_StockData && IsExtStock(*g_StockData, stock)) {
        // A session index from the code list that names no session record falls back to the
        // exchange table rather than reading past the records.
        if (const SESSIONRECORD* record = GetMarketSession(*g_StockData, stock->session)) {
            SessionRecordToTable(*record, out);
            return;
        }
    }
    GetSessionTable(stock && stock->market != 0 ? 1 : 0, out);
}

int GetStockTradeMinutesNow(const SESSIONRECORD* record, int wholeDay)
{
    if (!record) return 0;
    SessionTable table;
    SessionRecordToTable(*record, &table);
    if (wholeDay) return GetSessionLength(table);
    const int slot = FindExtMarket(record->marketId);
    // With endMinute 1590, a clock at 01:00 gives 60, and 60 + 1440 = 1500 is within the day, so
    // 1500 is used; at 10:00 the sum 2040 is past the end and 600 stays. A market not found counts
    // as having no time shift.
    int minute = GetExtMarketMinute(slot < 0 ? 0 : LiveExtSide().markets[slot].timeShift);
    // A trading day that runs past midnight: the small hours belong to the day that began before.
    if (minute + 1440 <= record->endMinute) minute += 1440;
    return GetTradeMinutesAt(minute, table);
}
