// The information host's two blocking requests (titles 8003, text 8004) without a socket: the
// request bodies, the unpacking of an answer body read straight from the wire, and the decoding of
// the titles and the text. The blocking client (sync_request.h) and the stand-in information host
// share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/logic/framing.h"

constexpr uint16_t kInfoTitlesCode = 8003;
constexpr uint16_t kInfoTextCode = 8004;
constexpr size_t kInfoTitlesBodyBytes = 225;
constexpr size_t kInfoTextBodyBytes = 30;
// The request area of the blocking client.
constexpr size_t kInfoRequestRoom = 21024;
// Both lengths of an answer header lie in this range.
constexpr size_t kMinInfoAnswerBytes = 2;
constexpr size_t kMaxInfoAnswerBytes = 61000;
constexpr int kMaxInfoMarkets = 30;  // the market list ends before byte 66
constexpr uint16_t kInfoTitlesAsked = 15;
constexpr int32_t kInfoTextMaximum = 50000;
constexpr long long kInfoHistorySeconds = 17280000;  // 200 days

#pragma pack(push, 1)

// One title of the information host. The identifiers name the text in request 8004.
struct InfoTitleRecord {
    uint16_t id1;     // +0
    uint16_t id2;     // +2
    int32_t id3;      // +4
    int32_t id4;      // +8
    int32_t date;     // +12 yyyymmdd
    uint8_t kind;     // +16
    char title[139];  // +17 GBK, NUL-terminated
};
static_assert(sizeof(InfoTitleRecord) == 156, "title records are 156 bytes");

#pragma pack(pop)

// Modes of the title request.
enum InfoTitleMode : uint16_t {
    INFO_TITLES_LAST_200_DAYS = 0,
    INFO_TITLES_DATA_DATE = 1,
};

struct InfoTitlesQuery {
    uint16_t userLevel = 0;
    std::vector<uint16_t> markets;  // the information markets; the first 30 are sent
    uint16_t mode = INFO_TITLES_LAST_200_DAYS;
    uint8_t market = 0;    // the stock's
    std::string code;      // the first 6 characters are sent
    int32_t dataDate = 0;  // the stock table's data date (yyyymmdd)
};

// The 225-byte body of 8003 into out (room bytes); 0 when it does not fit.
size_t BuildInfoTitlesRequest(void* out, size_t room, const InfoTitlesQuery& query);
// The first date the title request asks from: the data date in mode 1, else 200 days before it.
int32_t InfoTitlesFirstDate(uint16_t mode, int32_t dataDate);
// The 30-byte body of 8004 for the title.
size_t BuildInfoTextRequest(void* out, size_t room, const InfoTitleRecord& title, uint8_t value, const char* code);

// Checks a received header: the marker, and both lengths in 2-61,000. Returns the packed length, 0
// when the header is refused.
size_t CheckInfoAnswerHeader(const ReplyHeader& header);

// Collapses every doubled marker of a body read from the wire; returns the new length.
size_t UndoMarkerEscaping(uint8_t* data, size_t length);
// The wire bytes of one answer into its body: the escaping undone and, with the compressed flag,
// inflated to exactly the header's unpacked length. False when the body does not inflate to that
// length. The body is followed by at least 1,024 zero bytes beyond its length.
bool UnpackInfoAnswer(const ReplyHeader& header, std::vector<uint8_t> wire, std::vector<uint8_t>* body,
                      size_t* bodyLength);

// 8003: appends the whole title records the body holds, at most its count. False when the body is
// shorter than its count field.
bool DecodeInfoTitles(const uint8_t* body, size_t length, std::vector<InfoTitleRecord>* out);
// 8004: the text length at byte 32 must be 1 or more and below the body length; the text runs from
// byte 40 to its NUL or the body's end.
bool DecodeInfoText(const uint8_t* body, size_t length, std::string* out);

// Answer bodies of the stand-in information host.
std::vector<uint8_t> EncodeInfoTitles(const std::vector<InfoTitleRecord>& titles);
std::vector<uint8_t> EncodeInfoText(const std::string& text);
