// Notices, the information list, host files, base data, capital changes and server alerts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/logic/capital_file.h"
#include "base/file_replace.h"
#include "net/counted_list.h"
#include "net/logic/host_codec.h"
#include "net/logic/stock_code_index.h"

namespace {

constexpr size_t kRxxmNameBytes = 22;
constexpr size_t kRxxmDateBytes = 40;
// One entry takes 22 + 2 + 40 = 64 bytes, but the body does not store entries whole: all names
// come first, then all 2-byte kinds, then all dates.
constexpr size_t kRxxmEntryBytes = kRxxmNameBytes + 2 + kRxxmDateBytes;
// 1 byte market, 6 bytes code, a 4-byte float and the 132-byte block make 143.
constexpr size_t kBaseDataEntryBytes = 143;
constexpr size_t kBaseDataBytes = 132;
constexpr size_t kBaseDataOffset = 80;  // STOCKRECORD offsets 80-211
constexpr size_t kFileNameBytes = 40;

// The code must match in six characters and end there, so a record with a longer code is passed
// over. A null table or a count of zero gives null.
STOCKRECORD* FindRecord(STOCKRECORD* records, int count, const char* code)
{
    for (int i = 0; records && i < count; ++i)
        if (std::strncmp(records[i].code, code, 6) == 0 && records[i].code[6] == 0) return &records[i];
    return nullptr;
}

}  // namespace

int CHostCodec::RequestRxxmList(const RequestTag& tag) { return Send(kQuoteHost, tag, StartRequest(2)); }

int CHostCodec::RequestNoticeVersion(const RequestTag& tag) { return Send(kQuoteHost, tag, StartRequest(4)); }

int CHostCodec::RequestNotice(const RequestTag& tag, const char* userName)
{
    // The user name goes out only when the server info asks for notices per user; a null name is
    // then sent as an empty text.
    if (!m_serverInfo.perUserNotices) return Send(kQuoteHost, tag, StartRequest(5));
    CWireWriter out = StartRequest(10);
    if (!PutText(out, userName ? userName : "", 54)) return Fail("用户名太长");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestFileInfo(const RequestTag& tag, const char* fileName)
{
    CWireWriter out = StartRequest(709);
    if (!fileName || !*fileName || !PutText(out, fileName, kFileNameBytes)) return Fail("文件名无效");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestFileChunk(const RequestTag& tag, const char* fileName, int32_t offset)
{
    CWireWriter out = StartRequest(704);
    out.I32(offset);
    // The offset is already in the writer at this point, but nothing has been sent, so a negative
    // one can still be refused here together with a bad name.
    if (offset < 0 || !fileName || !*fileName || !PutText(out, fileName, kFileNameBytes)) return Fail("文件名无效");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestKeys(const RequestTag& tag, uint16_t code, int count, const QuoteKey* keys)
{
    return RequestKeyList(tag, code, keys, count, kMaxRequestKeys);
}

int CHostCodec::RequestBaseData(const RequestTag& tag, int count, const QuoteKey* keys)
{
    return RequestKeys(tag, 16, count, keys);
}

int CHostCodec::RequestCapitalChanges(const RequestTag& tag, int count, const QuoteKey* keys)
{
    return RequestKeys(tag, 15, count, keys);
}

int CHostCodec::RequestServerAlertFormulas(const RequestTag& tag)
{
    CWireWriter out = StartRequest(4101);
    out.U16(kMaxServerAlertFormulas);
    out.I32(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestNewServerAlerts(const RequestTag& tag, int32_t start)
{
    CWireWriter out = StartRequest(4102);
    out.U16(kServerAlertsPerRequest);
    out.I32(start);
    out.I32(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestServerAlerts(const RequestTag& tag, int32_t from, int32_t to, int32_t start)
{
    CWireWriter out = StartRequest(4103);
    out.U16(kServerAlertsPerRequest);
    out.I32(from);
    out.I32(to);
    out.I32(start);
    out.I32(0);
    return Send(kQuoteHost, tag, out);
}

// Works on copies until the end: the body is copied, its kinds and dates are rewritten, the copy
// goes to RXXM.CFG, and only then do m_rxxm and m_rxxmCount take the extended list. A failed write
// therefore leaves the list in memory as it was.
int CHostCodec::SaveRxxmList(const HostAnswer& answer)
{
    CWireReader in = AnswerReader(answer);
    const size_t count = in.U16();
    if (!ListFitsBody(in, count, kRxxmEntryBytes)) return Fail("信息列表应答不完整");
    // The file image includes the leading count, so two entries need 2 + 64 * 2 = 130 bytes. The
    // reader is restarted below for that reason: reading the count had moved it past those two
    // bytes.
    const size_t fileBytes = 2 + kRxxmEntryBytes * count;
    std::vector<uint8_t> file(fileBytes);
    in = AnswerReader(answer);
    in.Bytes(file.data(), fileBytes);

    // A todayDate ending in 0607 gives month 6 here and day 7 below, which are later written as
    // "0607".
    const int month = LiveState().todayDate / 100 % 100;
    const int day = LiveState().todayDate % 100;
    RxxmEntry list[kMaxRxxmEntries];
    int listCount = m_rxxmCount;
    std::memcpy(list, m_rxxm, sizeof list);
    // New entries go behind those already held. When the table is full the loop stops, and the
    // remaining entries keep their received kind and date in the file.
    for (size_t c = 0; c < count && listCount < kMaxRxxmEntries; ++c) {
        RxxmEntry& entry = list[listCount++];
        // The kinds start behind all the names. With three entries, the kind of entry 1 is at 2 +
        // 22 * 3 + 2 * 1 = 70.
        uint8_t* kindAt = file.data() + 2 + kRxxmNameBytes * count + 2 * c;
        uint16_t kind;
        std::memcpy(&kind, kindAt, 2);
        // Every kind but 117 becomes 124, in the file image as well as in the table, so both tell
        // the same.
        if (kind != 117) kind = 124;
        std::memcpy(kindAt, &kind, 2);
        entry.kind = kind;
        std::memset(entry.name, 0, sizeof entry.name);
        // The last byte is left at zero from the memset, which gives strlen an end even when the
        // name fills its field. Trailing blanks are then cut from the back, so "AB  " becomes "AB"
        // while blanks inside a name stay.
        std::memcpy(entry.name, file.data() + 2 + kRxxmNameBytes * c, sizeof entry.name - 1);
        for (size_t n = std::strlen(entry.name); n > 0 && entry.name[n - 1] == ' '; --n) entry.name[n - 1] = 0;
        std::snprintf(entry.date, sizeof entry.date, "%02d%02d", month % 100, day % 100);
        char* dateAt = reinterpret_cast<char*>(file.data() + 2 + (kRxxmNameBytes + 2) * count + kRxxmDateBytes * c);
        // The received date is replaced by today's four digits, followed by zeros up to the end of
        // the 40-byte field.
        std::memset(dateAt, 0, kRxxmDateBytes);
        std::memcpy(dateAt, entry.date, 4);
    }
    if (!WriteFileReplacing(UserFile(LiveState(), "RXXM.CFG").c_str(), file.data(), file.size()))
        return Fail("无法写入 RXXM.CFG");
    std::memcpy(m_rxxm, list, sizeof list);
    m_rxxmCount = listCount;
    ClearError();
    return 1;
}

// Returns 1 only for a number above the highest seen so far, which is then remembered: after 5,
// another 5 gives 0 and a 6 gives 1. The value is handed out in both cases, as long as the answer
// is complete.
int CHostCodec::ParseNoticeVersion(const HostAnswer& answer, int32_t* value)
{
    CWireReader in = AnswerReader(answer);
    const int number = in.U16();
    const int32_t v = in.I32();
    if (in.Failed()) return Fail("公告版本应答不完整");
    if (value) *value = v;
    ClearError();
    if (number <= m_lastNoticeNumber) return 0;
    m_lastNoticeNumber = number;
    return 1;
}

int CHostCodec::ParseNotice(const HostAnswer& answer)
{
    CWireReader in = AnswerReader(answer);
    const uint8_t present = in.Byte();
    if (in.Failed()) return Fail("公告应答不完整");
    UrgentNoticeRecord record = {};
    // Stays 0 when the answer carries no notice. urgent.dat is then still replaced, by an empty
    // file, so an old notice does not remain on disk.
    size_t recordBytes = 0;
    if (present == 1) {
        record.value = in.I32();
        const size_t titleLength = in.U16();
        const size_t secondLength = in.U16();
        const size_t textLength = in.U16();
        // Three 16-bit lengths add up to at most 196605, so the sum cannot wrap, and one
        // comparison covers all three texts before any is read.
        if (in.Failed() || titleLength + secondLength + textLength > in.Remaining()) return Fail("公告应答不完整");
        // The title is missing from this check because it is cut to its field below. The other two
        // are read straight into fixed fields and so must fit.
        if (secondLength > sizeof record.secondText || textLength > sizeof record.text) return Fail("公告文字超出长度");
        // The title passes through a buffer of its own so that the reader moves over its full
        // length, even if only a part is kept; the second text would otherwise start at the wrong
        // place. The extra zero byte ends a title that has no NUL.
        std::vector<char> title(titleLength + 1, 0);
        in.Bytes(title.data(), titleLength);
        std::memcpy(record.title, title.data(), strnlen(title.data(), sizeof record.title - 1));
        in.Bytes(record.secondText, secondLength);
        in.Bytes(record.text, textLength);
        recordBytes = sizeof record;
    }
    if (!WriteFileReplacing(UserFile(LiveState(), "urgent.dat").c_str(), &record, recordBytes))
        return Fail("无法写入 urgent.dat");
    // An answer without a notice leaves the title in memory as it was.
    if (recordBytes) std::memcpy(m_noticeTitle, record.title, sizeof m_noticeTitle);
    ClearError();
    return 1;
}

// On failure the length and the flag are 0 and the digest is empty. A digest buffer must have room
// for 33 bytes, since the whole array is copied whatever the flag says.
int32_t CHostCodec::ParseFileInfo(const HostAnswer& answer, int* digestFlag, char* digest)
{
    CWireReader in = AnswerReader(answer);
    const int32_t length = in.I32();
    const int flag = in.Byte();
    char text[33] = {};
    // The 32 characters are read only with flag 1; the 33rd byte keeps its zero and ends the text.
    if (flag == 1) in.Bytes(text, 32);
    if (in.Failed()) {
        Fail("文件信息应答不完整");
        text[0] = 0;
    } else {
        ClearError();
    }
    if (digestFlag) *digestFlag = in.Failed() ? 0 : flag;
    if (digest) std::memcpy(digest, text, sizeof text);
    return in.Failed() ? 0 : length;
}

// Copies everything behind the offset but returns the length the host announced, which may be
// smaller. With 12 bytes held, offset 2 and 8 announced, 10 bytes are copied, out[10] becomes 0,
// the room must be at least 11 and the result is 8.
int CHostCodec::CopyAnswerText(const HostAnswer& answer, size_t offset, uint8_t* out, size_t room)
{
    CWireReader in = AnswerReader(answer);
    const int announced = in.U16();
    size_t length = in.Length();
    const size_t unpacked = answer.header.unpackedLength;
    // The smaller of the bytes held and the unpacked length in the header counts as the body.
    if (unpacked < length) length = unpacked;
    // Tested before the subtraction below, which would wrap for a body shorter than the offset.
    // The comma records the error and then yields -1, because 0 is a valid announced length.
    if (in.Failed() || length < offset) return Fail("应答不完整"), -1;
    const size_t bytes = length - offset;
    if (static_cast<size_t>(announced) > bytes) return Fail("应答长度与内容不符"), -1;
    if (!out || bytes + 1 > room) return Fail("应答超出缓冲区"), -1;
    in = AnswerReader(answer, offset);
    in.Bytes(out, bytes);
    out[bytes] = 0;
    ClearError();
    return announced;
}

int CHostCodec::GetAnswerText2(const HostAnswer& answer, uint8_t* out, size_t room)
{
    return CopyAnswerText(answer, 2, out, room);
}

int CHostCodec::GetAnswerText4(const HostAnswer& answer, uint8_t* out, size_t room)
{
    // The text starts at 4 here, so the two bytes behind the count are skipped unread.
    return CopyAnswerText(answer, 4, out, room);
}

// Returns the number of entries in the answer, including those for which no record was found, or
// -1 when the body is too short for its count.
int CHostCodec::ParseBaseData(const HostAnswer& answer, int szCount, int shCount, STOCKRECORD* szRecords,
                              STOCKRECORD* shRecords, const CStockCodeIndex* index)
{
    CWireReader in = AnswerReader(answer);
    const size_t count = in.U16();
    if (!ListFitsBody(in, count, kBaseDataEntryBytes)) return Fail("基本资料应答不完整"), -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t market = in.Byte();
        char code[7] = {};
        in.Bytes(code, 6);
        const float tradable = in.F32();
        // The whole entry is read before the lookup, so an unknown stock can be skipped with the
        // reader already at the next entry.
        uint8_t base[kBaseDataBytes];
        in.Bytes(base, sizeof base);
        STOCKRECORD* record = nullptr;
        if (index) {
            const int at = index->First(market == 0 ? 0 : 1, code, 6);
            const int count = market == 0 ? szCount : shCount;
            STOCKRECORD* records = market == 0 ? szRecords : shRecords;
            // The index gives only a position, so it is checked against the table passed in:
            // position 50 in a table of 50 records finds nothing.
            record = at >= 0 && at < count && records ? records + at : nullptr;
        } else {
            record = market == 0 ? FindRecord(szRecords, szCount, code) : FindRecord(shRecords, shCount, code);
        }
        if (!record) continue;
        // Only LTAG and the 132 bytes from offset 80 on are replaced; what else the record holds
        // is kept.
        record->LTAG = tradable;
        std::memcpy(reinterpret_cast<uint8_t*>(record) + kBaseDataOffset, base, sizeof base);
    }
    ClearError();
    return static_cast<int>(count);
}

// Runs over the answer twice. The first pass checks every stock's run of events and notes where it
// begins; the second copies the runs. An answer cut short in its last stock thus adds nothing to
// stocks, which must not be null, while stockCount may be.
int CHostCodec::ParseCapitalChanges(const HostAnswer& answer, std::vector<StockEvents>* stocks, int* stockCount)
{
    if (stockCount) *stockCount = 0;
    // The whole answer is checked before anything is taken from it.
    struct StockChanges {
        uint8_t market;
        char code[7];
        size_t first;
        int count;
    };
    CWireReader in = AnswerReader(answer);
    const size_t count = in.U16();
    // A key and a count are the least a stock can take, so this bounds the count before the vector
    // is sized by it. The events themselves are checked stock by stock below.
    if (!ListFitsBody(in, count, kWireKeyBytes + 2)) return Fail("股本变迁应答不完整");
    std::vector<StockChanges> changes(count);
    for (StockChanges& stock : changes) {
        stock.market = in.Byte();
        std::memset(stock.code, 0, sizeof stock.code);
        in.Bytes(stock.code, 6);
        stock.count = in.U16();
        // Runs differ in length, so a stock's place follows only from the runs before it. It is
        // kept here for the second pass and also serves to step over this run.
        stock.first = in.Position();
        if (!ListFitsBody(in, static_cast<size_t>(stock.count), sizeof(CAPITALEVENT)))
            return Fail("股本变迁应答不完整");
        in = AnswerReader(answer, stock.first + sizeof(CAPITALEVENT) * static_cast<size_t>(stock.count));
    }
    for (const StockChanges& stock : changes) {
        StockEvents out;
        out.market = stock.market;
        std::memcpy(out.code, stock.code, sizeof out.code);
        // A stock without events still gets an entry with an empty list, so the caller can see
        // that it was answered.
        out.records.resize(static_cast<size_t>(stock.count));
        in = AnswerReader(answer, stock.first);
        in.Bytes(out.records.data(), out.records.size() * sizeof(CAPITALEVENT));
        // Every record goes under the stock it came with, so each stock's run stays whole.
        for (CAPITALEVENT& record : out.records) {
            record.market = stock.market;
            std::memcpy(record.code, stock.code, sizeof record.code);
        }
        // Appended behind what the vector already holds; it is not cleared first.
        stocks->push_back(std::move(out));
    }
    if (stockCount) *stockCount = static_cast<int>(count);
    ClearError();
    return 1;
}

// The count is reported only after the merged file has been written; until then, and on any
// failure, it stays 0.
int CHostCodec::MergeCapitalChanges(const HostAnswer& answer, int* stockCount)
{
    if (stockCount) *stockCount = 0;
    std::vector<StockEvents> stocks;
    int count = 0;
    if (!ParseCapitalChanges(answer, &stocks, &count)) return 0;
    if (!StoreCapitalChanges(stocks)) return 0;
    if (stockCount) *stockCount = count;
    return 1;
}

int CHostCodec::StoreCapitalChanges(const std::vector<StockEvents>& stocks)
{
    const std::string path = UserFile(LiveState(), "gbbq");
    std::vector<CAPITALEVENT> events;
    // Only a lack of memory stops the merge. Any other read result goes on with what events then
    // holds.
    if (ReadGbbqFile(path.c_str(), &events) == GbbqRead::NoMemory) return Fail("内存不足");
    ReplaceStocksEvents(&events, stocks);
    if (!WriteGbbqFile(path.c_str(), events)) return Fail("无法写入 gbbq");
    ClearError();
    return 1;
}

int CHostCodec::ParseServerAlertFormulas(const HostAnswer& answer, ServerAlertFormula* out, int maximum)
{
    return CopyRecords(answer, out, sizeof(ServerAlertFormula), maximum);
}

int CHostCodec::ParseServerAlerts(const HostAnswer& answer, ServerAlertRecord* out, int maximum)
{
    return CopyRecords(answer, out, sizeof(ServerAlertRecord), maximum);
}

// An answer that announces more than it holds is still used for its whole records, with the error
// set. With 100-byte records, 250 bytes left and a count of 3, two are copied and 2 is returned.
// The return value alone does not show the shortage. With a null out the count is still returned.
int CHostCodec::CopyRecords(const HostAnswer& answer, void* out, size_t recordBytes, int maximum)
{
    CWireReader in = AnswerReader(answer);
    int count = ReadListCount(in, maximum).count;
    const size_t held = in.Remaining() / recordBytes;
    if (static_cast<size_t>(count) > held) {
        count = static_cast<int>(held);
        Fail("应答记录数超出内容");
    } else {
        ClearError();
    }
    if (count > 0 && out) in.Bytes(out, recordBytes * static_cast<size_t>(count));
    return count;
}
