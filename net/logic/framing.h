// The frames of the quote host and the extended-market host: the request header in front of every
// request, the reply header in front of every answer, the reassembly of answer frames from the
// received byte stream and the unpacking of a complete frame into the kind's answer buffer.
// Nothing here touches a socket: bytes go in, complete answers come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/logic/request_id.h"

constexpr uint32_t kReplyMarker = 7654321;  // 0x0074CBB1, the first 4 bytes of every answer
constexpr uint8_t kReplyCompressed = 0x10;  // flag in the high nibble of the kind byte
constexpr size_t kReplyHeaderBytes = 16;
constexpr size_t kAnswerBodyRoom = 32804;  // body area of an answer buffer
constexpr size_t kMaxPackedBody = 32788;   // the most body bytes one frame may carry
constexpr size_t kRequestHeaderBytes = 10;
constexpr size_t kMaxRequestBody = 2048;
constexpr size_t kRequestFrameRoom = kRequestHeaderBytes + kMaxRequestBody;
constexpr uint8_t kQuoteHostKindNibble = 0x0C;
constexpr uint8_t kExtHostKindNibble = 0x01;

// Connection kinds.
constexpr int kQuoteHost = 0;
constexpr int kExtMarketHost = 1;

#pragma pack(push, 1)

struct RequestHeader {
    uint8_t kind;  // low nibble: 0x0C quote host, 0x01 extended-market host
    uint16_t requestId;
    uint16_t answerType;
    uint8_t priority;  // 1 normal, 2 forced refresh
    uint16_t bodyLength;
    uint16_t bodyLength2;  // the same value again
};
static_assert(sizeof(RequestHeader) == 10, "RequestHeader is 10 bytes");

struct ReplyHeader {
    uint32_t marker;          // kReplyMarker
    uint8_t kindFlags;        // low nibble: kind as sent; high nibble: flags (kReplyCompressed)
    uint16_t requestId;       // echoed
    uint16_t answerType;      // echoed
    uint8_t priority;         // echoed
    uint16_t requestCode;     // the answered request's code, passed on unread
    uint16_t packedLength;    // body bytes that follow on the wire
    uint16_t unpackedLength;  // body length after inflating
};
static_assert(sizeof(ReplyHeader) == 16, "ReplyHeader is 16 bytes");

#pragma pack(pop)

uint8_t RequestKindNibble(int connectionKind);

// Header and body of one request into frame (room kRequestFrameRoom); returns the frame length, or 0
// when the body is larger than kMaxRequestBody.
size_t BuildRequestFrame(int connectionKind, const RequestTag& tag, const void* body, size_t length, uint8_t* frame);

// The host's side: finds the first request frame at the start of data.
enum class RequestFrameStatus { NeedMore, Complete, Bad };
RequestFrameStatus SplitRequestFrame(const uint8_t* data, size_t length, RequestHeader* header, const uint8_t** body,
                                     size_t* frameLength);

// The host's side of an answer: header fields from tags (its marker, flags and lengths are set here),
// the body compressed on request at the given zlib level and every marker inside it doubled. False
// when the body does not fit a frame.
bool EncodeAnswerFrame(const ReplyHeader& tags, const void* body, size_t length, bool compress,
                       std::vector<uint8_t>* frame, int zlibLevel = 1);

// The buffer one connection's receiving side unpacks each answer into; it is handed on as a
// HostAnswer (net/host_answer.h) over this buffer while it is delivered.
struct AnswerBuffer {
    ReplyHeader header;  // its unpackedLength is the body's length as delivered
    uint32_t bodyLength;
    // A NUL always follows the body, so a host's error text ends inside the buffer.
    uint8_t body[kAnswerBodyRoom + 1];
};

enum class AnswerOutcome {
    Answer,     // a body to hand to the answer window
    HostError,  // the body begins F8 F8 F8 F8: the host refused; its text follows (HostErrorText)
    Broken,     // the body could not be inflated into the buffer; nothing to hand on
    NoMemory,   // inflating found no memory for its work: the link cannot go on hearing answers
};

// Copies a complete frame into the answer buffer, inflating it when it is compressed. An inflated
// body must have exactly the header's unpacked length and fit the buffer.
AnswerOutcome UnpackAnswerFrame(const ReplyHeader& header, const uint8_t* body, size_t length, AnswerBuffer* out);
const char* HostErrorText(const AnswerBuffer& answer);

// Receives complete frames from the reassembler. body points into the reassembler's buffer and is
// valid during the call only.
class IFrameSink {
public:
    virtual void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) = 0;

protected:
    ~IFrameSink() = default;
};

// Cuts the received byte stream into answer frames. A frame begins with the marker; a marker inside
// a body is sent twice and kept once. A frame is complete when the next marker arrives right after
// its body, or when a read ends right after it. A frame that announces more than kMaxPackedBody
// bytes, or bytes that keep coming without a frame end, are dropped and the stream is picked up
// again at the next marker.
class CFrameReassembler {
public:
    CFrameReassembler();

    // One read of the socket.
    void ProcessRead(const uint8_t* data, size_t length, IFrameSink& sink);
    void Reset();
    size_t BufferedBytes() const { return m_count; }

private:
    void ProcessByte(uint8_t b, IFrameSink& sink);
    void Store(uint8_t b);
    bool IsCompleteFrame(size_t frameBytes) const;
    void HandOn(size_t frameBytes, IFrameSink& sink);

    // The frame buffer holds the largest frame and the start of the next one behind it.
    static constexpr size_t kFrameRoom = kReplyHeaderBytes + kMaxPackedBody + 7;

    uint8_t m_window[8];
    unsigned m_windowFill;
    bool m_discarding;
    size_t m_count;
    uint8_t m_frame[kFrameRoom];
};
