/*
 * Answers queries about capital changes and three reference tables, reading a file from the user
 * folder when its data is first asked for. LoadGbbq is the gate for the events: it fills m_events,
 * corrects the cash of B shares and has IndexEvents build m_order and m_runs. FindStock then turns
 * a stock into a range of m_order, which the per-stock queries walk in file order. The relation,
 * name and grade tables have their own loaders and flags; a failed load leaves the flag unset, so
 * a later query tries again.
 */
#include "core/capital_table.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "core/logic/capital_file.h"
#include "core/message_box.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

// Whole records of a file of fixed-size records whose length must be a positive multiple of the size.
template <typename Record>
bool ReadRecordTable(const std::string& path, std::vector<Record>* out)
{
    out->clear();
    CFileReader file;
    // With 64-byte records a file of 128 bytes gives two; one of 130 leaves a remainder of 2 and
    // is refused whole, with the output already emptied.
    if (file.Open(path, 0x40000000) != FileReadResult::Ok || file.Empty() || file.Size() % sizeof(Record) != 0)
        return false;
    *out = file.Records<Record>();
    return true;
}

bool IsAsciiLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Codes of the reference files: anything but letters and digits becomes a blank, the last byte ends
// the text, and blanks around it are dropped.
void CleanCode(char* code, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (code[i] != 0 && !IsAsciiLetterOrDigit(code[i])) code[i] = ' ';
    }
    code[size - 1] = 0;
    size_t length = strnlen(code, size);
    while (length > 0 && code[length - 1] == ' ') code[--length] = 0;
    size_t lead = 0;
    while (lead < length && code[lead] == ' ') ++lead;
    if (lead > 0) {
        // The terminator moves along: " A12" has length 4 and lead 1, so 4 bytes move and "A12"
        // with its NUL lands at the start. An all-blank code was already emptied by the trailing
        // trim.
        memmove(code, code + lead, length - lead + 1);
        memset(code + (length - lead), 0, size - (length - lead));
    }
}

bool SameCode(const char* a, const char* b, size_t size) { return strncmp(a, b, size) == 0; }

// Orders by market, then by at most seven code bytes. IndexEvents sorts with it and FindStock
// searches with it, so both must keep using the same order.
int KeyCompare(uint8_t marketA, const char* codeA, uint8_t marketB, const char* codeB)
{
    if (marketA != marketB) return marketA < marketB ? -1 : 1;
    return strncmp(codeA, codeB, 7);
}

}  // namespace

bool IsCapitalChangeType(int type) { return type == 2 || type == 3 || type == 5 || (type >= 7 && type <= 10); }

bool IsValidDataDate(int date)
{
    const int month = date / 100 % 100;
    const int day = date % 100;
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && date > 20060101 && date <= LiveState().todayDate;
}

// Works on a local vector and swaps it in only after a good read, so a failure leaves m_events as
// it was. Running out of memory is remembered as a failure too.
int CCapitalTable::LoadGbbq()
{
    if (m_eventsLoaded) return static_cast<int>(m_events.size());
    // Every capital query and every bar adjustment asks for the events: a file that failed is not
    // read and deciphered again until it has changed.
    const std::string path = UserFile(LiveState(), "gbbq");
    // The default values stand for a missing file, so absence is remembered as well and the file's
    // later appearance makes the stamps differ.
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes)) {
        stamp.exists = true;
        stamp.size = (uint64_t(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
        stamp.writeTime =
            (uint64_t(attributes.ftLastWriteTime.dwHighDateTime) << 32) | attributes.ftLastWriteTime.dwLowDateTime;
    }
    if (m_gbbqFailed && stamp == m_gbbqFailedStamp) return -1;
    // Set before the read so that the early returns below leave the failure recorded; only the
    // success path at the end clears it.
    m_gbbqFailed = true;
    m_gbbqFailedStamp = stamp;
    std::vector<CAPITALEVENT> events;
    GbbqRead read = ReadGbbqFile(path.c_str(), &events);
    if (read == GbbqRead::NoMemory) {
        ShowMessageBox(nullptr, "内存申请错", MBX_OK);
        return -1;
    }
    if (read != GbbqRead::Ok) return -1;
    for (CAPITALEVENT& e : events) {
        if (e.type != 1 || !(e.value[CE_CASH] > 0.0001f)) continue;
        char code[8];
        memcpy(code, e.code, 7);
        code[7] = 0;
        // B-share cash is divided by its rate once, at load: 1.60 at a rate of 0.80 becomes 2.00.
        // A later change of the rate does not reach events already loaded.
        const int type = GetStockType(e.market, code);
        // A rate of zero or less would turn the cash into infinity; such a setting is left unused.
        if (type == ST_SZ_B && LiveState().capital.hongKongRate > 0.0001f)
            e.value[CE_CASH] /= LiveState().capital.hongKongRate;
        else if (type == ST_SH_B && LiveState().capital.dollarRate > 0.0001f)
            e.value[CE_CASH] /= LiveState().capital.dollarRate;
    }
    m_events.swap(events);
    IndexEvents();
    m_eventsLoaded = true;
    m_gbbqFailed = false;
    return static_cast<int>(m_events.size());
}

// Sorts positions and not records, so m_events stays in file order. Events of stocks A, B, A at 0,
// 1, 2 give m_order 0, 2, 1 and the runs [0, 2) for A and [2, 3) for B.
void CCapitalTable::IndexEvents()
{
    m_order.resize(m_events.size());
    for (size_t i = 0; i < m_events.size(); ++i) m_order[i] = static_cast<int>(i);
    const std::vector<CAPITALEVENT>& events = m_events;
    // The sort has to be stable: GetCapitalAtDate stops at the first later event and so depends on
    // a stock's events keeping their file order.
    std::stable_sort(m_order.begin(), m_order.end(), [&events](int a, int b) {
        const CAPITALEVENT& x = events[static_cast<size_t>(a)];
        const CAPITALEVENT& y = events[static_cast<size_t>(b)];
        return KeyCompare(x.market, x.code, y.market, y.code) < 0;
    });
    m_runs.clear();
    for (size_t i = 0; i < m_order.size();) {
        const CAPITALEVENT& e = m_events[static_cast<size_t>(m_order[i])];
        size_t j = i + 1;
        while (j < m_order.size()) {
            const CAPITALEVENT& f = m_events[static_cast<size_t>(m_order[j])];
            if (KeyCompare(e.market, e.code, f.market, f.code) != 0) break;
            ++j;
        }
        StockRun run{};
        run.market = e.market;
        memcpy(run.code, e.code, 7);
        run.begin = static_cast<int>(i);
        run.end = static_cast<int>(j);
        m_runs.push_back(run);
        i = j;
    }
}

bool CCapitalTable::FindStock(const STOCKRECORD* stock, int* begin, int* end) const
{
    *begin = *end = 0;
    if (!stock) return false;
    if (stock->market == 0 || stock->market == 1) {
        // The runs are sorted by the same comparison, so a binary search works. It may stop at the
        // next larger key, hence the equality test after it.
        auto it = std::lower_bound(m_runs.begin(), m_runs.end(), stock, [](const StockRun& run, const STOCKRECORD* s) {
            return KeyCompare(run.market, run.code, s->market, s->code) < 0;
        });
        if (it == m_runs.end() || KeyCompare(it->market, it->code, stock->market, stock->code) != 0) return false;
        *begin = it->begin;
        *end = it->end;
        return true;
    }
    // Extended stocks match on the code alone.
    STOCKKEY key{};
    for (const StockRun& run : m_runs) {
        key.market = run.market;
        memcpy(key.code, run.code, 7);
        char code[9] = {};
        memcpy(code, stock->code, 8);
        if (MatchStockKey(&key, code, stock->market)) {
            *begin = run.begin;
            *end = run.end;
            return true;
        }
    }
    return false;
}

// The pointers lead into m_events; they stay good because LoadGbbq does not refill it once loaded.
void CCapitalTable::CollectPriceEvents(const STOCKRECORD* stock, std::vector<const CAPITALEVENT*>* out)
{
    out->clear();
    int begin, end;
    if (LoadGbbq() < 0 || !FindStock(stock, &begin, &end)) return;
    for (int i = begin; i < end; ++i) {
        const CAPITALEVENT& e = m_events[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
        if (e.date > 9 && (e.type == 1 || e.type == 11)) out->push_back(&e);
    }
}

int CCapitalTable::GetCapitalEvents(const STOCKRECORD* stock, CAPITALEVENT* out, int capacity)
{
    int begin, end;
    if (!out || capacity <= 0 || LoadGbbq() < 0 || !FindStock(stock, &begin, &end)) return 0;
    int n = 0;
    for (int i = begin; i < end && n < capacity; ++i) {
        const CAPITALEVENT& e = m_events[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
        if (e.date > 9) out[n++] = e;
    }
    return n;
}

int CCapitalTable::GetRecentCapitalEvents(CAPITALEVENT* out, int capacity)
{
    if (!out || capacity <= 0 || LoadGbbq() < 0) return 0;
    int n = 0;
    // Walks m_events and not m_order, so the result is in file order across stocks and a full
    // buffer drops the later ones.
    for (const CAPITALEVENT& e : m_events) {
        if (n >= capacity) break;
        if (e.date > 9 && e.date >= LiveState().dataDate) out[n++] = e;
    }
    return n;
}

// A change dated on or before the date gives its after figures; the first later one gives its
// before figures and ends the walk. With changes from 100 to 150 on 20100105 and from 150 to 200
// on 20120110, the date 20110601 takes 150 from both. Without a change the defaults stand.
void CCapitalTable::GetCapitalAtDate(const STOCKRECORD* stock, int date, float* figure1, float* figure2, float default1,
                                     float default2)
{
    float a = default1, b = default2;
    int begin, end;
    if (LoadGbbq() >= 0 && FindStock(stock, &begin, &end)) {
        for (int i = begin; i < end; ++i) {
            const CAPITALEVENT& e = m_events[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
            if (e.date <= 9 || !IsCapitalChangeType(e.type)) continue;
            if (date < e.date) {
                a = e.value[0];
                b = e.value[1];
                break;
            }
            a = e.value[2];
            b = e.value[3];
        }
    }
    if (figure1) *figure1 = a;
    if (figure2) *figure2 = b;
}

// Lays one starting figure over the whole series, then lets each change overwrite the tail from
// its date on. Dates 20100104, 20100105 and 20100106 with a change from 100 to 150 on 20100105
// give 100, 150, 150. Either output array may be null.
void CCapitalTable::AdjustSeries(const STOCKRECORD* stock, const int* dates, float* figure1, float* figure2, int count,
                                 float default1, float default2)
{
    if (!dates || count <= 0) return;
    std::vector<const CAPITALEVENT*> events;
    int begin, end;
    if (LoadGbbq() >= 0 && FindStock(stock, &begin, &end)) {
        for (int i = begin; i < end; ++i) {
            const CAPITALEVENT& e = m_events[static_cast<size_t>(m_order[static_cast<size_t>(i)])];
            if (e.date > 9 && e.date >= dates[0]) events.push_back(&e);
        }
    }
    float a = default1, b = default2;
    for (const CAPITALEVENT* e : events) {
        if (IsCapitalChangeType(e->type) && e->value[0] > 1.0f) {
            if (e->value[0] != -1.0f && e->value[1] != -1.0f) {
                a = e->value[0];
                b = e->value[1];
            }
            break;
        }
    }
    for (int k = 0; k < count; ++k) {
        if (figure1) figure1[k] = a;
        if (figure2) figure2[k] = b;
    }
    for (const CAPITALEVENT* e : events) {
        if (!IsCapitalChangeType(e->type) || !(e->value[2] > 0.0001f)) continue;
        // Becomes the first position dated on or after the event; for an event past the last date
        // it stays at count and nothing is written.
        int from = count;
        while (from > 0 && dates[from - 1] >= e->date) --from;
        for (int k = from; k < count; ++k) {
            if (figure1) figure1[k] = e->value[2];
            if (figure2) figure2[k] = e->value[3];
        }
    }
}

// The file holds a 16-bit group count, that many 16-bit sizes, then the members of all groups back
// to back. The lengths are checked against the bytes remaining before memory for them is taken.
bool CCapitalTable::LoadRelations()
{
    if (m_relationsLoaded) return true;
    m_groupSizes.clear();
    m_relations.clear();
    CFileReader file;
    if (file.Open(UserFile(LiveState(), "relation.dat"), 0x40000000) != FileReadResult::Ok) return false;
    CWireReader reader = file.Reader();
    const int groups = reader.I16();
    if (reader.Failed() || groups <= 0 || reader.Remaining() < 2 * static_cast<size_t>(groups)) return false;
    long long total = 0;
    std::vector<int> sizes(static_cast<size_t>(groups));
    for (int g = 0; g < groups; ++g) {
        sizes[static_cast<size_t>(g)] = reader.I16();
        if (sizes[static_cast<size_t>(g)] < 0) return false;
        total += sizes[static_cast<size_t>(g)];
    }
    if (total <= 0 || static_cast<long long>(reader.Remaining() / sizeof(RELATIONRECORD)) < total) return false;
    m_relations.resize(static_cast<size_t>(total));
    reader.Bytes(m_relations.data(), static_cast<size_t>(total) * sizeof(RELATIONRECORD));
    for (RELATIONRECORD& r : m_relations) CleanCode(r.code, sizeof(r.code));
    m_groupSizes.swap(sizes);
    m_relationsLoaded = true;
    return true;
}

int CCapitalTable::GetRelatedStocks(const STOCKRECORD* stock, RELATIONRECORD* out, int capacity)
{
    if (!LoadRelations()) return -1;
    if (!stock || !out || capacity <= 0) return 0;
    int copied = 0;
    size_t start = 0;
    for (int size : m_groupSizes) {
        const size_t group = start;
        start += static_cast<size_t>(size);
        bool holds = false;
        for (size_t i = group; i < start && !holds; ++i)
            holds = SameCode(m_relations[i].code, stock->code, sizeof(m_relations[i].code));
        if (!holds) continue;
        // A group is not split: with room for 10, matching groups of 6 and 5 return 6, and the
        // search ends there.
        if (copied + size > capacity) break;
        memcpy(out + copied, &m_relations[group], static_cast<size_t>(size) * sizeof(RELATIONRECORD));
        copied += size;
    }
    return copied;
}

bool CCapitalTable::LoadFormerNames()
{
    if (m_formerNamesLoaded) return true;
    if (!ReadRecordTable(UserFile(LiveState(), "profile.dat"), &m_formerNames)) return false;
    for (FORMERNAMERECORD& r : m_formerNames) {
        CleanCode(r.code, sizeof(r.code));
        r.name[8] = 0;
        r.rest[sizeof(r.rest) - 1] = 0;
    }
    m_formerNamesLoaded = true;
    return true;
}

int CCapitalTable::GetAllFormerNames(const FORMERNAMERECORD** table)
{
    if (!LoadFormerNames()) return -1;
    // Lends the table's own storage without a copy, so it lives no longer than this object.
    if (table) *table = m_formerNames.data();
    return static_cast<int>(m_formerNames.size());
}

// A failed load gives 0 here, the same as a stock without former names.
int CCapitalTable::GetFormerNames(const STOCKRECORD* stock, FORMERNAMERECORD* out, int capacity)
{
    if (!stock || !out || capacity <= 0 || !LoadFormerNames()) return 0;
    int n = 0;
    for (const FORMERNAMERECORD& r : m_formerNames) {
        if (n >= capacity) break;
        if (r.market == stock->market && SameCode(r.code, stock->code, sizeof(r.code))) out[n++] = r;
    }
    return n;
}

bool CCapitalTable::LoadStockGrades()
{
    if (m_gradesLoaded) return true;
    if (!ReadRecordTable(UserFile(LiveState(), "StockGrade.dat"), &m_grades)) return false;
    for (STOCKGRADERECORD& r : m_grades) {
        // Codes are only cut at six characters here, not trimmed like those of the other two
        // tables.
        r.code[6] = 0;
        r.rest19[39 - 19] = 0;
    }
    m_gradesLoaded = true;
    return true;
}

int CCapitalTable::GetAllStockGrades(const STOCKGRADERECORD** table)
{
    // Tested before the load, so the file is not read while the grades are off.
    if (!LiveState().capital.gpGrade) return 0;
    if (!LoadStockGrades()) return -1;
    if (table) *table = m_grades.data();
    return static_cast<int>(m_grades.size());
}

// Grades whose date fails IsValidDataDate are dropped here, while GetAllStockGrades hands out the
// full table.
int CCapitalTable::GetStockGrades(const char* code, STOCKGRADERECORD* out, int capacity)
{
    if (!code || !out || capacity <= 0 || !LiveState().capital.gpGrade || !LoadStockGrades()) return 0;
    int n = 0;
    for (const STOCKGRADERECORD& r : m_grades) {
        if (n >= capacity) break;
        if (SameCode(r.code, code, sizeof(r.code)) && IsValidDataDate(r.date)) out[n++] = r;
    }
    return n;
}

namespace {}  // namespace
