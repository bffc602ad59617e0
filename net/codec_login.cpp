// The login requests and the server information.
#include <windows.h>

#include <cstring>

#include "core/logic/app_state.h"
#include "core/logic/host_checks.h"
#include "core/host_clock.h"
#include "core/sessions.h"
#include "net/connect_cfg.h"
#include "net/counted_list.h"
#include "net/logic/host_codec.h"
#include "net/profile_io.h"

namespace {

constexpr size_t kServerInfoBytes = 159;   // the fixed part; the extra entries follow when sent
constexpr size_t kLoginRecordBytes = 178;  // up to the release notes, which may be empty

// The row is the market and the column the position among the six session values of the answer;
// ParseServerInfo indexes both with its loop counters.
const char* const kSessionKeys[2][6] = {
    {"SZQSK", "SZQSS", "SZHSK", "SZHSS", "SZYSK", "SZYSS"},
    {"SHQSK", "SHQSS", "SHHSK", "SHHSS", "SHYSK", "SHYSS"},
};

const char kNameTooLong[] = "用户名不能超过12个字符!";

int SecondOfDay(const SYSTEMTIME& t) { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; }

}  // namespace

// Refuses null, and looks at no more than kLoginFieldBytes bytes, so a text passes only if its
// terminator also fits the field.
bool CHostCodec::FitsLoginField(const char* text) { return text && strnlen(text, kLoginFieldBytes) < kLoginFieldBytes; }

int CHostCodec::LoginGuest(const RequestTag& tag, const char* userName, const char* secondText)
{
    if (!FitsLoginField(userName)) return Fail(kNameTooLong);
    CWireWriter out = StartRequest(12);
    out.Byte(2);
    out.Byte(2);
    PutText(out, userName, kLoginFieldBytes);
    // A null second text goes out as an empty one; one that does not fit stops the request before
    // it is sent.
    if (!PutText(out, secondText ? secondText : "", 21)) return Fail("登录信息太长");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::LoginUser(const RequestTag& tag, const char* userName, const char* password, int32_t flag)
{
    // Both texts are checked before the request is started, so a refused login puts no password
    // into the buffer.
    if (!FitsLoginField(userName)) return Fail(kNameTooLong);
    if (!FitsLoginField(password)) return Fail("密码不能超过12个字符!");
    CWireWriter out = StartRequest(30);
    PutText(out, userName, kLoginFieldBytes);
    PutText(out, password, kLoginFieldBytes);
    out.I32(flag);
    // The result is held back so that the buffer is wiped whether or not the sending succeeded.
    const int sent = Send(kQuoteHost, tag, out);
    // The password stays in no buffer once it is on its way.
    if (RequestBuffer()) SecureZeroMemory(RequestBuffer(), kRequestBufferBytes);
    return sent;
}

int CHostCodec::RequestServerInfo(const RequestTag& tag, uint8_t value)
{
    CWireWriter out = StartRequest(13);
    out.Byte(value);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestLoginRecord(const RequestTag& tag, const char* name, int32_t value)
{
    CWireWriter out = StartRequest(4059);
    if (!PutText(out, name ? name : "", 11)) return Fail("用户信息太长");
    out.I32(value);
    // The setting goes out less one: 1 is sent as 0.
    out.Byte(static_cast<uint8_t>(ConnectCfg.whichHoistInfo - 1));
    const uint8_t zeros[14] = {};
    out.Bytes(zeros, sizeof zeros);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestPassInfo(const RequestTag& tag) { return Send(kQuoteHost, tag, StartRequest(4062)); }

int CHostCodec::RequestStockCount(const RequestTag& tag, int market, int32_t value)
{
    CWireWriter out = StartRequest(1102);
    out.U16(static_cast<uint16_t>(market));
    out.I32(value);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestCodeTable(const RequestTag& tag, int market, int start)
{
    // The start travels in 16 bits; without this check 65536 would go out as 0 and ask for the
    // beginning of the table again.
    if (start < 0 || start > 0xFFFF) return Fail("代码表起点超出范围");
    CWireWriter out = StartRequest(1104);
    out.U16(static_cast<uint16_t>(market));
    out.U16(static_cast<uint16_t>(start));
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::IsLoginAccepted(const HostAnswer& answer)
{
    CWireReader in = AnswerReader(answer);
    const uint8_t status = in.Byte();
    // An answer too short to hold the status byte counts as a refusal.
    return !in.Failed() && status == 0;
}

// The status is at offset 0, the text at 1 to 48 and the value at 51. Each output may be null, and
// none is written when the answer is too short. A text buffer needs 49 bytes, the last being the
// terminator.
int CHostCodec::ParseLoginAnswer(const HostAnswer& answer, int* status, char* text, int32_t* value)
{
    CWireReader in = AnswerReader(answer);
    const int s = in.Byte();
    char t[49] = {};
    in.Bytes(t, 48);
    in = AnswerReader(answer, 51);
    const int32_t v = in.I32();
    // One test covers all the reads: the value lies behind the other fields, so an answer that
    // reaches it held them too.
    if (in.Failed()) return Fail("登录应答不完整");
    if (status) *status = s;
    if (text) std::memcpy(text, t, sizeof t);
    if (value) *value = v;
    ClearError();
    return 1;
}

// Checks the lengths and dates first, then stores the sessions, and only then changes the live
// state, so an answer refused for its dates leaves everything as it was. The output pointers may
// be null.
int CHostCodec::ParseServerInfo(const HostAnswer& answer, int32_t* szDate, int32_t* shDate, int32_t* szValue,
                                int32_t* shValue, int* status)
{
    CWireReader in = AnswerReader(answer);
    if (in.Length() < kServerInfoBytes) return Fail("主站信息不完整");

    const int state = in.Byte();
    // The order is that of the answer, with day before month and minute before hour, so these
    // reads cannot be rearranged.
    const int year = in.U16();
    const int day = in.Byte();
    const int month = in.Byte();
    const int minute = in.Byte();
    const int hour = in.Byte();
    in.Byte();  // hundredths
    const int second = in.Byte();

    // The dates end in the stock files: a start refuses a file stamped with a date that is none.
    in = AnswerReader(answer, 42);
    // Values in braces are read from left to right. Dates and other values alternate here, which
    // is why only elements 0 and 2 are checked as dates. For the host's own date, 2007, 2 and 9
    // give 20070209.
    const int32_t marketDates[3] = {in.I32(), in.I32(), in.I32()};
    if (!ValidDataDate(year * 10000 + month * 100 + day) || !ValidDataDate(marketDates[0]) ||
        !ValidDataDate(marketDates[2]))
        return Fail("主站信息的日期无效");

    // Six 16-bit values a market, from offset 9 for market 0 and from offset 25 for market 1.
    uint16_t sessions[2][6];
    for (int market = 0; market < 2; ++market) {
        in = AnswerReader(answer, market ? 25 : 9);
        for (uint16_t& value : sessions[market]) value = in.U16();
    }
    // A market whose sessions make no trading day keeps the ones it has.
    const bool usable[2] = {ValidSessionMinutes(sessions[0], 6), ValidSessionMinutes(sessions[1], 6)};
    // The sessions go to the file first: when it cannot take them, nothing else changes either.
    const std::string ini = std::string(LiveState().homeFolder) + "ZexW.Ini";
    for (int market = 0; market < 2; ++market)
        for (int k = 0; k < 6 && usable[market]; ++k)
            if (!WriteProfileInt(ini, "TIME", kSessionKeys[market][k], sessions[market][k]))
                return Fail("无法写入 ZexW.Ini");
    for (int market = 0; market < 2; ++market) {
        if (!usable[market]) continue;
        SessionTable table;
        for (int k = 0; k < 6; ++k) table.minutes[k] = sessions[market][k];
        // The answer has six values for a table of eight; the last two entries repeat the sixth.
        table.minutes[6] = table.minutes[7] = sessions[market][5];
        SetSessionTable(market, table);
    }

    // The earlier host time is cleared before the clock is read, and the new one is then set
    // together with that reading as its local counterpart.
    ClearHostTimeOfDay();
    SYSTEMTIME local;
    GetServerTime(&local);
    const int localSecond = SecondOfDay(local);
    ServerInfo info;
    info.hostDate = year * 10000 + month * 100 + day;
    info.hostSecondOfDay = hour * 3600 + minute * 60 + second;
    info.localSecondOfDay = localSecond;
    SetHostTimeOfDay(info.hostSecondOfDay, localSecond);
    LiveState().todayDate = info.hostDate;

    in = AnswerReader(answer, 41);
    // From offset 41 the reads follow one another up to the page flag at 67. Each one moves the
    // reader on, so leaving one out would shift all the fields after it.
    info.closedDay = in.Byte() != 0;
    LiveState().closedDayFlag = info.closedDay;
    const int32_t dates[4] = {in.I32(), in.I32(), in.I32(), in.I32()};
    if (szDate) *szDate = dates[0];
    if (szValue) *szValue = dates[1];
    if (shDate) *shDate = dates[2];
    if (shValue) *shValue = dates[3];

    SetCapabilities(in.Byte());
    // Depends on the capabilities set just above; a host without period reports puts the report
    // period to 5.
    if (!HasCapability(HOSTCAP_PERIOD_REPORTS)) m_shell.SetReportPeriod(5);
    info.deepGrant = in.Byte();
    LiveState().extQuoteGrant = info.deepGrant != 0;
    // The grant is the only source of the markets' deep-quote rights: both markets follow it.
    LiveState().marketRightFlags[0] = LiveState().marketRightFlags[1] = info.deepGrant != 0;
    info.infoFlag = in.Byte();
    m_lastNoticeNumber = in.Byte();
    in.Byte();  // byte 62 is not used
    // Read whether or not the setting is on, because the reader has to move past this byte.
    const uint8_t infoLength = in.Byte();
    info.infoLength = m_shell.InfoLengthSettingOn() ? infoLength : 0;
    const uint8_t extraCount = in.Byte();
    // A count outside 1 to 3 is taken as 1, so both 0 and 7 lead to one entry.
    info.extraEntryCount = extraCount >= 1 && extraCount <= 3 ? extraCount : 1;
    info.perUserNotices = in.Byte() != 0;
    info.hostListBackup = in.Byte() != 0;
    const bool showPage = in.Byte() != 0;
    ReadAnswerText(answer, 68, info.statusText, 21 + 1);
    for (int j = 0; j < info.extraEntryCount; ++j) {
        char entry[11] = {};
        // The entries follow the fixed part in steps of ten bytes, at offsets 159, 169 and 179.
        ReadAnswerText(answer, 159 + 10 * static_cast<size_t>(j), entry, sizeof entry);
        // An entry counts only with a leading '#'; the nine bytes behind the mark are copied.
        if (entry[0] == '#') std::memcpy(info.extraEntryNames[j], entry + 1, 9);
    }
    if (showPage) {
        ReadAnswerText(answer, 89, info.hostPage, 70 + 1);
        // The shell is called while m_serverInfo still holds the earlier information; the new one
        // is stored just below.
        m_shell.ShowHostPage(info.hostPage);
    }
    m_serverInfo = info;
    if (status) *status = state;
    ClearError();
    return 1;
}

int CHostCodec::ParseLoginRecord(const HostAnswer& answer, char* text, size_t room)
{
    CWireReader in = AnswerReader(answer);
    const uint8_t accepted = in.Byte();
    if (in.Failed()) return Fail("登录记录应答不完整");
    // Stays empty for a refused login and is written all the same, so the pending upgrade is then
    // replaced by an empty record.
    PendingUpgradeRecord record = {};
    if (accepted) {
        if (in.Length() < kLoginRecordBytes) return Fail("登录记录应答不完整");
        in = AnswerReader(answer, 53);
        record.flag = in.Byte();
        record.version = in.F32();
        // Written as a negation so that a version that is not a number also clears the flag.
        if (!(record.version >= 0.001f)) record.flag = 0;
        ReadAnswerText(answer, 58, record.address, sizeof record.address);
        ReadAnswerText(answer, 178, record.notes, 2047);
    } else if (text && room) {
        ReadAnswerText(answer, 3, text, room);
    }
    m_upgradeWriteFailed = !m_shell.WritePendingUpgrade(record);
    if (m_upgradeWriteFailed)
        Fail("无法写入 needhoist.dat");
    else
        ClearError();
    // The result tells only whether the login was accepted; a failed write shows in
    // m_upgradeWriteFailed and the error text.
    return accepted != 0;
}

int CHostCodec::ParsePassInfo(const HostAnswer& answer)
{
    CWireReader in = AnswerReader(answer);
    PassInfo info;
    info.endDate = in.I32();
    if (in.Failed()) return Fail("通行证信息不完整");
    ReadAnswerText(answer, 4, info.message, sizeof info.message);
    ReadAnswerText(answer, 85, info.secondText, sizeof info.secondText);
    ReadAnswerText(answer, 85, info.infoPageAddress, sizeof info.infoPageAddress);
    // The pass counts as absent when it ended before today or its message has fewer than three
    // bytes: an end date of 20070208 becomes 0 on 20070209. The comparison uses todayDate, which
    // ParseServerInfo sets, so that answer has to be parsed first.
    if (info.endDate < LiveState().todayDate || std::strlen(info.message) < 3) info.endDate = 0;
    m_passInfo = info;
    ClearError();
    return 1;
}

int CHostCodec::GetCodeTableChunk(const HostAnswer& answer, CodeTableEntry* out, int room)
{
    CWireReader in = AnswerReader(answer);
    const CountedList list = ReadListCount(in, room);
    // The check uses the announced count, not the number taken, so a cut-off answer is refused
    // even if the caller's room is small. The comma drops the result of Fail, and -1 marks the
    // failure.
    if (!ListFitsBody(in, static_cast<size_t>(list.announced), sizeof(CodeTableEntry)))
        return Fail("代码表应答不完整"), -1;
    // No entries although the caller has room means that the download broke off, not that the
    // table has ended.
    if (list.announced == 0 && room > 0) return Fail("代码表下载中断"), -1;
    const int taken = list.count;
    // The entries are copied as raw bytes, so the layout of CodeTableEntry has to match the
    // answer's byte for byte.
    if (taken > 0 && out) in.Bytes(out, sizeof(CodeTableEntry) * static_cast<size_t>(taken));
    ClearError();
    return taken;
}
