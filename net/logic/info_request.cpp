/*
 * Writes the title and text requests into a caller's buffer at fixed byte offsets and turns the
 * answers back into records and strings. An answer goes through CheckInfoAnswerHeader first, whose
 * limits bound the buffer that UnpackInfoAnswer sizes from the header. UnpackInfoAnswer then
 * yields the plain body and its length for DecodeInfoTitles or DecodeInfoText. The Encode
 * functions write the layouts these decoders read, so each pair must change together. No state is
 * kept between calls.
 */
#include "net/logic/info_request.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

#include "base/date_time.h"

namespace {

const uint8_t kMarkerBytes[4] = {0xB1, 0xCB, 0x74, 0x00};
constexpr size_t kZeroTail = 1024;

// Copying bytes allows fields at odd offsets such as 77, where a store through a typed pointer
// could be misaligned. The offset is not checked; callers make sure of the room first.
template <typename T>
void Put(uint8_t* body, size_t offset, T value)
{
    std::memcpy(body + offset, &value, sizeof value);
}

}  // namespace

int32_t InfoTitlesFirstDate(uint16_t mode, int32_t dataDate)
{
    if (mode == INFO_TITLES_DATA_DATE) return dataDate;
    std::time_t t;
    // A date that cannot be converted is used as it is, so the range then starts and ends on the
    // same day.
    if (!DateToTime(dataDate, &t)) return dataDate;
    // 17,280,000 seconds are 200 * 86,400. Where no clock change intervenes, 20240718 goes back to
    // 20231231.
    return TimeToDate(AddSecondsToTime(t, -kInfoHistorySeconds));
}

size_t BuildInfoTitlesRequest(void* out, size_t room, const InfoTitlesQuery& query)
{
    if (!out || room < kInfoTitlesBodyBytes) return 0;
    uint8_t* body = static_cast<uint8_t*>(out);
    // Bytes that no field below writes, such as unused market slots and byte 76 after the code, go
    // out as zero because of this.
    std::memset(body, 0, kInfoTitlesBodyBytes);
    Put<uint16_t>(body, 0, kInfoTitlesCode);
    Put<uint16_t>(body, 2, query.userLevel);
    // With 30 markets the last one lies at 6 + 2 * 29 = 64 and ends just before the mode at 66;
    // one more would overlap it.
    const int n = std::min<int>(static_cast<int>(query.markets.size()), kMaxInfoMarkets);
    Put<uint16_t>(body, 4, static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i)
        Put<uint16_t>(body, 6 + 2 * static_cast<size_t>(i), query.markets[static_cast<size_t>(i)]);
    Put<uint16_t>(body, 66, query.mode);
    if (query.mode == INFO_TITLES_LAST_200_DAYS) body[68] = 1;
    body[69] = query.market;
    std::memcpy(body + 70, query.code.data(), std::min<size_t>(query.code.size(), 6));
    Put<int32_t>(body, 77, InfoTitlesFirstDate(query.mode, query.dataDate));
    Put<int32_t>(body, 81, query.dataDate);
    Put<uint16_t>(body, 223, kInfoTitlesAsked);
    return kInfoTitlesBodyBytes;
}

size_t BuildInfoTextRequest(void* out, size_t room, const InfoTitleRecord& title, uint8_t value, const char* code)
{
    if (!out || room < kInfoTextBodyBytes) return 0;
    uint8_t* body = static_cast<uint8_t*>(out);
    std::memset(body, 0, kInfoTextBodyBytes);
    Put<uint16_t>(body, 0, kInfoTextCode);
    Put<uint16_t>(body, 2, title.id1);
    Put<uint16_t>(body, 4, title.id2);
    Put<int32_t>(body, 6, title.id3);
    body[10] = value;
    // The code takes bytes 11 to 16 at most, and byte 17 stays zero before id4 at 18.
    if (code) std::memcpy(body + 11, code, strnlen(code, 6));
    Put<int32_t>(body, 18, title.id4);
    Put<int32_t>(body, 22, 0);
    Put<int32_t>(body, 26, kInfoTextMaximum);
    return kInfoTextBodyBytes;
}

size_t CheckInfoAnswerHeader(const ReplyHeader& header)
{
    auto inRange = [](size_t n) { return n >= kMinInfoAnswerBytes && n <= kMaxInfoAnswerBytes; };
    // No accepted length is below 2, so 0 is free to mean refusal.
    if (header.marker != kReplyMarker || !inRange(header.packedLength) || !inRange(header.unpackedLength)) return 0;
    return header.packedLength;
}

size_t UndoMarkerEscaping(uint8_t* data, size_t length)
{
    size_t out = 0;
    for (size_t i = 0; i < length;) {
        // Two markers in a row become one and both are stepped over, so four in a row give two. A
        // single marker falls through and is copied byte by byte. Writing in place works because
        // out never gets ahead of i.
        if (i + 8 <= length && std::memcmp(data + i, kMarkerBytes, 4) == 0 &&
            std::memcmp(data + i + 4, kMarkerBytes, 4) == 0) {
            std::memmove(data + out, kMarkerBytes, 4);
            out += 4;
            i += 8;
            continue;
        }
        data[out++] = data[i++];
    }
    return out;
}

bool UnpackInfoAnswer(const ReplyHeader& header, std::vector<uint8_t> wire, std::vector<uint8_t>* body,
                      size_t* bodyLength)
{
    // The doubling lies over the compressed bytes, so it must be undone before inflating. The
    // vector was taken by value, which leaves the caller's own copy alone.
    const size_t length = UndoMarkerEscaping(wire.data(), wire.size());
    *bodyLength = 0;
    if (!(header.kindFlags & kReplyCompressed)) {
        body->assign(length + kZeroTail, 0);
        std::copy(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(length), body->begin());
        *bodyLength = length;
        return true;
    }
    const size_t unpacked = header.unpackedLength;
    body->assign(unpacked + kZeroTail, 0);
    // On entry this is the room for uncompress, on return the bytes written. It leaves out the
    // zero tail, so inflating cannot write there.
    uLongf produced = static_cast<uLongf>(unpacked);
    if (uncompress(body->data(), &produced, wire.data(), static_cast<uLong>(length)) != Z_OK || produced != unpacked)
        return false;
    *bodyLength = unpacked;
    return true;
}

bool DecodeInfoTitles(const uint8_t* body, size_t length, std::vector<InfoTitleRecord>* out)
{
    if (!body || length < 2) return false;
    uint16_t count;
    std::memcpy(&count, body, 2);
    // A body of 414 bytes with a count of 5 yields (414 - 2) / 156 = 2 records; the remaining 100
    // bytes are ignored.
    const size_t whole = std::min<size_t>(count, (length - 2) / sizeof(InfoTitleRecord));
    for (size_t i = 0; i < whole; ++i) {
        InfoTitleRecord title;
        std::memcpy(&title, body + 2 + i * sizeof title, sizeof title);
        // A title that fills all 139 bytes loses its last one to the NUL.
        title.title[sizeof title.title - 1] = 0;
        out->push_back(title);
    }
    return true;
}

bool DecodeInfoText(const uint8_t* body, size_t length, std::string* out)
{
    if (!body || length < 36) return false;
    int32_t textLength;
    std::memcpy(&textLength, body + 32, 4);
    // The length field is only checked; the text's end is found by the scan below.
    if (textLength < 1 || static_cast<size_t>(textLength) >= length) return false;
    const char* start = reinterpret_cast<const char*>(body) + 40;
    // A body of 36 to 40 bytes has no text bytes, so it can give an empty string and still
    // succeed.
    const size_t room = length > 40 ? length - 40 : 0;
    out->assign(start, strnlen(start, room));
    return true;
}

std::vector<uint8_t> EncodeInfoTitles(const std::vector<InfoTitleRecord>& titles)
{
    std::vector<uint8_t> body(2 + titles.size() * sizeof(InfoTitleRecord), 0);
    Put<uint16_t>(body.data(), 0, static_cast<uint16_t>(titles.size()));
    if (!titles.empty()) std::memcpy(body.data() + 2, titles.data(), titles.size() * sizeof(InfoTitleRecord));
    return body;
}

std::vector<uint8_t> EncodeInfoText(const std::string& text)
{
    std::vector<uint8_t> body(40 + text.size() + 1, 0);
    // The NUL is counted, so an empty text sends 1, the least DecodeInfoText accepts.
    Put<int32_t>(body.data(), 32, static_cast<int32_t>(text.size() + 1));
    std::memcpy(body.data() + 40, text.data(), text.size());
    return body;
}
