// Information texts and bulletins: the request bodies of the news and information views, and the
// parsers of the section titles, categories and search texts. The plain texts are read by the views
// themselves with GetAnswerText2 or GetAnswerText4.
#include <algorithm>
#include <cstring>

#include "net/counted_list.h"
#include "net/logic/host_codec.h"

// ParseStockInfoTitles overwrites this table from the front. Entries at or past InfoTitleCount may
// hold bytes of an earlier answer, so readers must stop at the count.
InfoTitleEntry InfoTitleTable[kMaxInfoTitles];
int InfoTitleCount = 0;
// ParseInfoCategories fills this table under the same entry limit as the titles; InfoCategoryCount
// marks its valid part.
InfoCategoryEntry InfoCategoryTable[kMaxInfoTitles];
int InfoCategoryCount = 0;

namespace {

constexpr size_t kSearchTextBytes = 78;
constexpr size_t kHarbourNameBytes = 100;
constexpr int32_t kHarbourPiece = 30000;

// Six code characters, NUL-padded; false when the code is missing or longer.
bool PutCode(CWireWriter& out, const char* code)
{
    // Looking at seven bytes is enough to tell a full code from one that is too long: "600000"
    // gives 6 and passes, "6000001" gives 7 and is refused. An empty code passes and goes out as
    // six NULs.
    if (!code || strnlen(code, 7) > 6) return false;
    char field[6] = {};
    std::memcpy(field, code, strnlen(code, 6));
    out.Bytes(field, 6);
    return true;
}

}  // namespace

int CHostCodec::RequestBulletinList(const RequestTag& tag, int a, int b)
{
    CWireWriter out = StartRequest(702);
    // Callers keep a and b within 0 to 65535, because the cast keeps the low 16 bits: 65537 would
    // go out as 1.
    out.U16(static_cast<uint16_t>(a));
    out.U16(static_cast<uint16_t>(b));
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestBulletinPage(const RequestTag& tag, int a, int b)
{
    CWireWriter out = StartRequest(710);
    out.U16(static_cast<uint16_t>(a));
    out.U16(static_cast<uint16_t>(b));
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestBulletinText(const RequestTag& tag, int a, int b, int32_t offset)
{
    // The offset is checked before StartRequest, so a refused one builds no request.
    if (offset < 0) return Fail("位置无效");
    CWireWriter out = StartRequest(706);
    out.U16(static_cast<uint16_t>(a));
    out.U16(static_cast<uint16_t>(b));
    out.I32(offset);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestStockInfoIndex(const RequestTag& tag, const char* code, int value)
{
    CWireWriter out = StartRequest(711);
    out.U16(static_cast<uint16_t>(value));
    // A bad code is found after the body was begun, but the return comes before Send, so the
    // partly filled body does not go out.
    if (!PutCode(out, code)) return Fail("代码无效");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestStockInfoText(const RequestTag& tag, const char* code, int32_t offset, int length, bool flag)
{
    // The length travels as 16 bits. Without the upper limit 65536 would be cut to 0 by the cast
    // below.
    if (offset < 0 || length < 0 || length > 0xFFFF) return Fail("位置无效");
    // The flag changes the request code and nothing else; offset, length and code follow in the
    // same order for both.
    CWireWriter out = StartRequest(flag ? 715 : 707);
    out.I32(offset);
    out.U16(static_cast<uint16_t>(length));
    if (!PutCode(out, code)) return Fail("代码无效");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestStockInfoTitles(const RequestTag& tag, const char* code, int value)
{
    CWireWriter out = StartRequest(714);
    out.U16(static_cast<uint16_t>(value));
    if (!PutCode(out, code)) return Fail("代码无效");
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestInfoCategories(const RequestTag& tag, const char* code, int value, int b)
{
    CWireWriter out = StartRequest(719);
    out.U16(static_cast<uint16_t>(value));
    if (!PutCode(out, code)) return Fail("代码无效");
    out.U16(static_cast<uint16_t>(b));
    out.U16(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestInfoSearch(const RequestTag& tag, const char* code, int value, int b, const char* text,
                                  int32_t c, int32_t d, int e)
{
    CWireWriter out = StartRequest(720);
    out.U16(static_cast<uint16_t>(value));
    if (!PutCode(out, code)) return Fail("代码无效");
    out.U16(static_cast<uint16_t>(b));
    // A null text is searched as an empty one, whereas a null code is refused above.
    if (!PutText(out, text ? text : "", kSearchTextBytes)) return Fail("查找的文字太长");
    out.I32(c);
    out.I32(d);
    out.U16(static_cast<uint16_t>(e));
    out.U16(0);
    // The body is 104 bytes after the code: its fields end two bytes earlier, zero-padded.
    out.U16(0);
    return Send(kQuoteHost, tag, out);
}

int CHostCodec::RequestInfoHarbourList(const RequestTag& tag, const char* name, int32_t value)
{
    CWireWriter out = StartRequest(1721);
    out.I32(value);
    out.I32(kHarbourPiece);
    char field[kHarbourNameBytes] = {};
    // At most 99 bytes are copied, which leaves the last byte of the field as its NUL. A longer
    // name is cut, not refused, and a null name sends 100 zeros.
    if (name) std::memcpy(field, name, strnlen(name, kHarbourNameBytes - 1));
    out.Bytes(field, sizeof field);
    return Send(kQuoteHost, tag, out);
}

namespace {

// The information tables: a signed byte of count cut to the table, then from offset 2 as many whole
// entries as the body holds of that count. A count above the table is no fault.
template <typename Entry, int Room>
CountedList ReadInfoTable(const HostAnswer& answer, Entry (&table)[Room])
{
    CWireReader in = answer.Reader();
    // The count read does not decide where the entries start, since the reader is opened again at
    // offset 2 below.
    CountedList list = ReadListCount(in, Room, ListCountField::Signed8);
    in = answer.Reader(2);
    // Integer division drops an entry that is cut off. With a count of 5 and bytes for three and a
    // half entries, taken becomes 3 and count stays 5, which is how the callers notice the
    // shortage.
    list.taken = std::min(list.count, static_cast<int>(in.Remaining() / sizeof(Entry)));
    // Entries are copied byte for byte, so the layout of Entry must equal the wire layout.
    in.Bytes(table, sizeof(Entry) * static_cast<size_t>(list.taken));
    return list;
}

}  // namespace

int CHostCodec::ParseStockInfoTitles(const HostAnswer& answer)
{
    const CountedList list = ReadInfoTable(answer, InfoTitleTable);
    // The count is set before the shortage check, so the whole entries that did arrive can be used
    // after a partial answer too.
    InfoTitleCount = list.taken;
    if (list.taken < list.count) return Partial("资料标题应答不完整", list.taken);
    ClearError();
    return list.taken;
}

int CHostCodec::ParseInfoCategories(const HostAnswer& answer)
{
    const CountedList list = ReadInfoTable(answer, InfoCategoryTable);
    // As with the titles, the count matches the table on the partial path as well.
    InfoCategoryCount = list.taken;
    if (list.taken < list.count) return Partial("资料分类应答不完整", list.taken);
    ClearError();
    return list.taken;
}

int CHostCodec::ParseInfoText(const HostAnswer& answer, char* out, size_t room)
{
    CWireReader in = AnswerReader(answer, 10);
    const int length = in.U16();
    // The lower limit of 1 also keeps the casts to size_t below from turning a negative length
    // into a huge one.
    if (in.Failed() || length < 1 || length > kMaxInfoText) return Fail("资料文字的长度无效");
    // The buffer needs one byte more than the text for the NUL. A length of 100 needs a room of
    // 101 and 100 bytes left in the answer.
    if (!out || static_cast<size_t>(length) + 1 > room || static_cast<size_t>(length) > in.Remaining())
        return Fail("资料文字超出应答或缓冲区");
    in.Bytes(out, static_cast<size_t>(length));
    out[length] = 0;
    ClearError();
    return length;
}
