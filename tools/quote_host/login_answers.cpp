// The stand-in host's answers to the login and reference requests: logins, server information,
// login record, pass information, stock counts and code tables, the information list, notices, the
// file service, base data, capital changes and server alerts. With the hostile switches on, counts
// and lengths pass the room they fill, file pieces outgrow the length announced, and the server
// information asks the client to open a page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/stock_class.h"
#include "libs/ZTools/ztools.h"
#include "net/logic/quote_codec.h"
#include "tools/fixture/bars_fixture.h"
#include "tools/quote_host/info_texts.h"
#include "tools/quote_host/quote_host.h"

namespace quotehost {

namespace {

// Largest piece FileChunk sends; its length travels as a u16, so it must stay below 65536.
constexpr size_t kPieceBytes = 2048;
constexpr int kCodeTableChunk = 1000;
// The most code-table entries one answer frame carries (its count and 29 bytes an entry).
constexpr int kMostCodeTableEntries = static_cast<int>((kMaxPackedBody - 2) / sizeof(CodeTableEntry));

// Writes an answer at fixed offsets into the caller's vector, which it first refills with zeros,
// so a field nobody sets reads as 0. A write past the end grows the vector and zeroes the gap.
// List handlers such as BaseData reserve two bytes, append their records and set the count at
// offset 0 last, when it is known. It holds only a pointer, so the vector must outlive it.
class Body {
public:
    explicit Body(std::vector<uint8_t>* out, size_t minimum = 0) : m_out(out) { out->assign(minimum, 0); }
    void At(size_t offset, const void* data, size_t n)
    {
        // An empty run (a stock without events) copies nothing, and never from a null pointer.
        if (n == 0) return;
        if (m_out->size() < offset + n) m_out->resize(offset + n, 0);
        std::memcpy(m_out->data() + offset, data, n);
    }
    void Byte(size_t offset, uint8_t v) { At(offset, &v, 1); }
    void U16(size_t offset, uint16_t v) { At(offset, &v, 2); }
    void I32(size_t offset, int32_t v) { At(offset, &v, 4); }
    void F32(size_t offset, float v) { At(offset, &v, 4); }
    // Writes the closing zero too, so a field needs one byte more than its text.
    void Text(size_t offset, const std::string& text) { At(offset, text.c_str(), text.size() + 1); }
    void Append(const void* data, size_t n) { At(m_out->size(), data, n); }
    size_t Size() const { return m_out->size(); }

private:
    std::vector<uint8_t>* m_out;
};

// Reads a text field that ends at a zero, at its width or at the end of the body, whichever comes
// first; a body too short to reach the field gives an empty string.
std::string ReadText(const Request& request, size_t offset, size_t width)
{
    if (request.body.size() < offset) return std::string();
    const char* at = reinterpret_cast<const char*>(request.body.data() + offset);
    const size_t room = std::min(width, request.body.size() - offset);
    return std::string(at, strnlen(at, room));
}

const STOCKRECORD* FindStock(CQuoteHost& host, int market, const char* code) { return host.FindStock(market, code, 6); }

// The keys of a base-data or capital-change request: u16 count at 2, 7-byte keys from 4.
std::vector<const STOCKRECORD*> RequestedStocks(CQuoteHost& host, const Request& request)
{
    std::vector<const STOCKRECORD*> stocks;
    const size_t count = RequestU16(request, 2);
    // The announced count is bounded by the bytes that arrived: a count of 3 in an 18-byte body
    // gives two keys, since the third would need 25. Keys with no stock are skipped, so an answer
    // can hold fewer records than were asked for.
    for (size_t i = 0; i < count && 4 + 7 * (i + 1) <= request.body.size(); ++i) {
        const uint8_t* key = request.body.data() + 4 + 7 * i;
        char code[7] = {};
        std::memcpy(code, key + 1, 6);
        if (const STOCKRECORD* s = FindStock(host, key[0], code)) stocks.push_back(s);
    }
    return stocks;
}

bool LoginUser(CQuoteHost&, const Request&, std::vector<uint8_t>* out)
{
    Body body(out, 64);
    body.Text(1, "欢迎使用模拟行情主站");
    body.I32(51, 1);
    return true;
}

bool LoginGuest(CQuoteHost&, const Request&, std::vector<uint8_t>* out)
{
    Body body(out, 16);
    return true;
}

bool ServerInfo(CQuoteHost& host, const Request&, std::vector<uint8_t>* out)
{
    const Switches s = host.GetSwitches();
    const int date = host.Options().dataDate;
    Body body(out, 189);
    // The day goes out ahead of the month: 20240503 becomes year 2024, then 3, then 5.
    body.U16(1, static_cast<uint16_t>(date / 10000));
    body.Byte(3, static_cast<uint8_t>(date % 100));
    body.Byte(4, static_cast<uint8_t>(date / 100 % 100));
    body.Byte(5, static_cast<uint8_t>(s.hostTime / 100 % 100));
    body.Byte(6, static_cast<uint8_t>(s.hostTime / 10000));
    body.Byte(8, static_cast<uint8_t>(s.hostTime % 100));
    const uint16_t sessions[6] = {570, 690, 780, 900, 900, 900};
    for (int k = 0; k < 6; ++k) {
        body.U16(9 + 2 * static_cast<size_t>(k), sessions[k]);
        body.U16(25 + 2 * static_cast<size_t>(k), sessions[k]);
    }
    body.I32(42, host.Market().market[0].header.dataDate);
    body.I32(46, host.Market().market[0].header.hostValue);
    body.I32(50, host.Market().market[1].header.dataDate);
    body.I32(54, host.Market().market[1].header.hostValue);
    body.Byte(58, s.capabilities);
    body.Byte(59, s.deepQuoteRights);
    body.Byte(60, s.infoTitles ? 1 : 0);
    body.Byte(61, static_cast<uint8_t>(s.noticeNumber));
    body.Byte(63, s.infoBigPieces ? 1 : 0);
    body.Byte(64, static_cast<uint8_t>(s.infoSourceCount));
    body.Byte(65, s.perUserNotices ? 1 : 0);
    body.Byte(66, s.backupList.empty() ? 0 : 1);
    body.Text(68, "模拟行情主站");
    if (!s.hostPage.empty()) {
        body.Byte(67, 1);
        // At 69 bytes the page ends at offset 157, leaving byte 158 as its closing zero before the
        // names at 159.
        body.At(89, s.hostPage.c_str(), std::min<size_t>(s.hostPage.size(), 69));
    }
    for (size_t j = 0; j < s.infoSourceNames.size() && j < 3; ++j) {
        // With its # a name takes at most ten bytes, the width of a slot; three slots from 159 end
        // at 189, the body's size. A name of nine or more bytes fills its slot with no closing
        // zero.
        const std::string name = "#" + s.infoSourceNames[j].substr(0, 9);
        body.At(159 + 10 * j, name.c_str(), name.size());
    }
    return true;
}

bool LoginRecord(CQuoteHost& host, const Request&, std::vector<uint8_t>* out)
{
    const Switches s = host.GetSwitches();
    Body body(out, 256);
    body.Byte(0, 1);
    if (s.upgradeVersion > 0) {
        body.Byte(53, 1);
        body.F32(54, s.upgradeVersion);
        body.Text(58, s.upgradeAddress.empty() ? "http://127.0.0.1/upgrade/zexw.exe" : s.upgradeAddress.c_str());
        body.Text(178, "新版本修正了若干问题。");
    }
    return true;
}

bool PassInfo(CQuoteHost& host, const Request&, std::vector<uint8_t>* out)
{
    const Switches s = host.GetSwitches();
    Body body(out, 176);
    // Adding 10000 to a yyyymmdd date moves it one year on: 20240503 becomes 20250503.
    body.I32(0, host.Options().dataDate + 10000);
    // The cuts make both texts fit with their closing zeros: 4 + 80 + 1 = 85 is where the link
    // starts, and 85 + 90 + 1 = 176 is the body's size.
    body.Text(4, s.passMessage.substr(0, 80));
    body.Text(85, s.passLink.substr(0, 90));
    return true;
}

bool StockCount(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int market = RequestU16(request, 2);
    Body body(out, 16);
    if (market == 0 || market == 1) {
        const int shortfall = host.GetSwitches().stockCountShortfall;
        const size_t count = host.Market().market[market].stocks.size();
        // A shortfall at or above the count gives 0 instead of wrapping: 5 stocks less 2 are
        // announced as 3, 5 less 9 as 0.
        body.U16(0, static_cast<uint16_t>(
                        count > static_cast<size_t>(shortfall) ? count - static_cast<size_t>(shortfall) : 0));
    }
    return true;
}

// Sends one run of a market's table from the index the request names. A start at or past the end,
// or a market other than 0 and 1, brings no entries and, without the hostile switch, a count of 0.
bool CodeTable(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int market = RequestU16(request, 2);
    const size_t start = RequestU16(request, 4);
    Body body(out, 2);
    if (market != 0 && market != 1) return true;
    const std::vector<STOCKRECORD>& stocks = host.Market().market[market].stocks;
    const Switches s = host.GetSwitches();
    // A chunk set by the switches is capped so that the count and its entries fit one packed body.
    const size_t chunk =
        static_cast<size_t>(s.codeTableChunk > 0 ? std::min(s.codeTableChunk, kMostCodeTableEntries) : kCodeTableChunk);
    size_t n = 0;
    for (size_t i = start; i < stocks.size() && n < chunk; ++i, ++n) {
        CodeTableEntry entry;
        MakeCodeTableEntry(stocks[i], &entry);
        if (!IsIndexCode(stocks[i].code, market)) {
            entry.value = ReferenceVolume(stocks[i]);
            if (s.baseVersion) entry.value25 = s.baseVersion;
            if (s.capitalVersion) entry.value27 = s.capitalVersion;
        }
        body.Append(&entry, sizeof entry);
    }
    // Hostile: a count far above the entries it carries.
    body.U16(0, Hostile(host, request) ? kOversizedCount : static_cast<uint16_t>(n));
    return true;
}

bool RxxmList(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    // With the bulletins switch the categories that request 702 answers for, in their order; else two
    // names of no category.
    const bool bulletins = host.GetSwitches().infoBulletins;
    const char* names[2] = {"财经要闻", "公司公告"};
    const uint16_t kinds[2] = {5, 117};
    const size_t n = bulletins ? standin_info::kBulletinCategories : 2;
    // All names come first, 22 bytes apart, then all kinds, 2 bytes apart: with three categories
    // the names start at 2, 24 and 46 and the kinds at 68, 70 and 72.
    Body body(out, 2 + 64 * n);
    body.U16(0, Hostile(host, request) ? kOversizedCount : static_cast<uint16_t>(n));
    for (size_t c = 0; c < n; ++c) {
        const int category = static_cast<int>(c);
        body.Text(2 + 22 * c, bulletins ? standin_info::BulletinCategoryName(category) : names[c]);
        body.U16(2 + 22 * n + 2 * c, bulletins ? standin_info::BulletinCategoryKind(category) : kinds[c]);
    }
    return true;
}

bool NoticeVersion(CQuoteHost& host, const Request&, std::vector<uint8_t>* out)
{
    Body body(out, 16);
    body.U16(0, static_cast<uint16_t>(host.GetSwitches().noticeNumber));
    body.I32(2, 0);
    return true;
}

bool Notice(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const Switches s = host.GetSwitches();
    Body body(out, 16);
    if (s.noticeText.empty()) return true;
    const std::string title = "系统公告";
    // Hostile: a second text longer than the notice record's field.
    const std::string second = Hostile(host, request) ? std::string(200, 'x') : "模拟主站";
    body.Byte(0, 1);
    body.I32(1, host.Options().dataDate);
    body.U16(5, static_cast<uint16_t>(title.size()));
    body.U16(7, static_cast<uint16_t>(second.size()));
    body.U16(9, static_cast<uint16_t>(s.noticeText.size()));
    // The lengths above, not closing zeros, part the three texts. The title must be at least 5
    // bytes long to fill the 16 bytes already there: Append goes on at the vector's end, so a
    // shorter title would leave a gap before the second text.
    body.At(11, title.data(), title.size());
    body.Append(second.data(), second.size());
    body.Append(s.noticeText.data(), s.noticeText.size());
    return true;
}

// A file of the served folder by a plain name; false for names that leave it.
bool ServedFile(CQuoteHost& host, const std::string& name, std::vector<uint8_t>* content)
{
    // Content is added to, not cleared, so callers pass an empty vector. An empty file gives true
    // with no bytes; an unset folder gives false.
    std::string folder = host.GetSwitches().fileFolder;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    if (folder.empty() || name.empty() || name.find_first_of("\\/:") != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    FILE* f = fopen((folder + name).c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) content->insert(content->end(), chunk, chunk + got);
    fclose(f);
    return true;
}

// Announces the length and digest of a file that FileChunk delivers; a file that cannot be served
// leaves the length and the digest flag at 0.
bool FileInfo(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Body body(out, 40);
    std::vector<uint8_t> content;
    if (!ServedFile(host, ReadText(request, 2, 40), &content)) return true;
    size_t length = content.size();
    // Hostile: announce less than the pieces will carry.
    if (host.GetSwitches().longPieces) length /= 2;
    // Announces more than the pieces will carry: 5000 bytes become 6000, or 3500 when the length
    // was halved as well.
    if (host.GetSwitches().shortPieces) length += 1000;
    body.I32(0, static_cast<int32_t>(length));
    char digest[33] = {};
    if (MD5_Buffer(content.data(), static_cast<unsigned>(content.size()), digest)) {
        body.Byte(4, 1);
        body.At(5, digest, 32);
    }
    return true;
}

// Each request reads the file afresh and gets one piece: 5000 bytes go out as 2048, 2048 and 904
// for offsets 0, 2048 and 4096. A count of 0 answers a missing file, a negative offset and one at
// or past the end.
bool FileChunk(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Body body(out, 2);
    const int32_t offset = RequestI32(request, 2);
    std::vector<uint8_t> content;
    const std::string name = ReadText(request, 6, 40);
    const std::string backup = host.GetSwitches().backupList;
    if (name == "hostbak.ini" && !backup.empty())
        content.assign(backup.begin(), backup.end());
    else if (!ServedFile(host, name, &content))
        content.clear();
    if (offset < 0 || content.empty() || static_cast<size_t>(offset) >= content.size()) return true;
    const size_t n = std::min(kPieceBytes, content.size() - static_cast<size_t>(offset));
    body.U16(0, static_cast<uint16_t>(n));
    body.At(2, content.data() + offset, n);
    return true;
}

bool BaseData(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Body body(out, 2);
    uint16_t count = 0;
    for (const STOCKRECORD* s : RequestedStocks(host, request)) {
        // One record is 1 byte of market, 6 of code, 4 of LTAG and 132 copied from the stock: 143
        // in all.
        uint8_t entry[143] = {};
        entry[0] = s->market;
        std::memcpy(entry + 1, s->code, 6);
        const float tradable = s->LTAG;
        std::memcpy(entry + 7, &tradable, 4);
        // The figures from ZZC to WFPLY go ten times larger, as the host keeps them.
        STOCKRECORD scaled = *s;
        // Only the copy is scaled; the host's own stock must keep its figures for later requests.
        for (int f = BF_ZZC; f < BF_TZMGJZ; ++f) scaled.base[f] *= 10.0f;
        // The offset 80 and the length 132 depend on STOCKRECORD's layout, so a change to the
        // struct must be carried over here.
        std::memcpy(entry + 11, reinterpret_cast<const uint8_t*>(&scaled) + 80, 132);
        body.Append(entry, sizeof entry);
        ++count;
    }
    body.U16(0, Hostile(host, request) ? kOversizedCount : count);
    return true;
}

// Each stock is its market, code, event count and events, with nothing between one stock and the
// next, so a reader finds the next stock only through the count.
bool CapitalChanges(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    Body body(out, 2);
    const std::vector<int> days = fixture::TradingDays(host.Options());
    uint16_t count = 0;
    for (const STOCKRECORD* s : RequestedStocks(host, request)) {
        const std::vector<CAPITALEVENT> events = fixture::StockEvents(*s, days, host.Options());
        body.Append(&s->market, 1);
        body.Append(s->code, 6);
        // Hostile: the first stock announces far more events than the answer holds.
        const uint16_t m =
            count == 0 && Hostile(host, request) ? kOversizedCount : static_cast<uint16_t>(events.size());
        body.Append(&m, 2);
        body.Append(events.data(), events.size() * sizeof(CAPITALEVENT));
        ++count;
    }
    body.U16(0, count);
    return true;
}

bool AlertFormulas(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const char* names[3] = {"放量突破", "均线金叉", "急速拉升"};
    Body body(out, 2);
    for (int i = 0; i < 3; ++i) {
        uint8_t formula[100] = {};
        // Alerts and AlertHistory refer to these ids, 101 to 103.
        const int32_t id = 101 + i;
        std::memcpy(formula, &id, 4);
        formula[4] = 1;
        std::memcpy(formula + 9, names[i], std::strlen(names[i]));
        std::memcpy(formula + 23, names[i], std::strlen(names[i]));
        formula[97] = 4;
        body.Append(formula, sizeof formula);
    }
    body.U16(0, Hostile(host, request) ? kOversizedCount : 3);
    return true;
}

bool Alerts(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    const int32_t start = RequestI32(request, 4);
    const std::vector<STOCKRECORD>& stocks = host.Market().market[0].stocks;
    Body body(out, 2);
    uint16_t n = 0;
    for (int i = 0; i < 5 && static_cast<size_t>(i) < stocks.size(); ++i, ++n) {
        uint8_t alert[27] = {};
        // Numbers go on from the one the request gives: 10 is answered with 11 to 15. The second
        // value cycles through the ids of AlertFormulas: 101, 102, 103, 101, 102.
        const int32_t values[3] = {start + i + 1, 101 + i % 3, 93000 + 100 * i};
        std::memcpy(alert, values, sizeof values);
        alert[12] = 0;
        std::memcpy(alert + 13, stocks[static_cast<size_t>(i)].code, 6);
        body.Append(alert, sizeof alert);
    }
    body.U16(0, Hostile(host, request) ? kOversizedCount : n);
    return true;
}

// The remote alert query's pages; with the repeating switch always the same full page.
bool AlertHistory(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    if (!host.GetSwitches().repeatAlertPage) return Alerts(host, request, out);
    const std::vector<STOCKRECORD>& stocks = host.Market().market[0].stocks;
    // The stock index below is taken modulo the number of stocks, which must not be 0.
    if (stocks.empty()) return false;
    constexpr int kPage = 50;
    Body body(out, 2);
    // The numbers run from 1 to 50 whatever the request asks, so a client that pages on sees no
    // progress.
    for (int i = 0; i < kPage; ++i) {
        uint8_t alert[27] = {};
        const int32_t values[3] = {i + 1, 101 + i % 3, 1765500000 + 60 * i};
        std::memcpy(alert, values, sizeof values);
        std::memcpy(alert + 13, stocks[static_cast<size_t>(i) % stocks.size()].code, 6);
        body.Append(alert, sizeof alert);
    }
    body.U16(0, kPage);
    return true;
}

}  // namespace

// A single request can be marked oversized, while the switch covers all of them; handlers ask here
// before they falsify a count or length.
bool Hostile(CQuoteHost& host, const Request& request) { return request.oversized || host.GetSwitches().hostileCounts; }

// Ties each request number to its answer. 5 and 10 share the notice, and 4103 answers like 4102
// until repeatAlertPage is set.
void RegisterLoginHandlers(CQuoteHost& host)
{
    host.SetHandler(30, LoginUser);
    host.SetHandler(12, LoginGuest);
    host.SetHandler(13, ServerInfo);
    host.SetHandler(4059, LoginRecord);
    host.SetHandler(4062, PassInfo);
    host.SetHandler(1102, StockCount);
    host.SetHandler(1104, CodeTable);
    host.SetHandler(2, RxxmList);
    host.SetHandler(4, NoticeVersion);
    host.SetHandler(5, Notice);
    host.SetHandler(10, Notice);
    host.SetHandler(709, FileInfo);
    host.SetHandler(704, FileChunk);
    host.SetHandler(16, BaseData);
    host.SetHandler(15, CapitalChanges);
    host.SetHandler(4101, AlertFormulas);
    host.SetHandler(4102, Alerts);
    host.SetHandler(4103, AlertHistory);
}

}  // namespace quotehost
