/*
 * Turns request and answer bodies into wire frames and back. EncodeAnswerFrame compresses first
 * and doubles embedded markers afterwards, so receiving runs in reverse: CFrameReassembler
 * collapses the doubled markers and hands the frame to its sink, and UnpackAnswerFrame can then
 * inflate it. The free functions keep no state, but the reassembler carries its window and partly
 * filled frame from one ProcessRead to the next, so it must see one stream's bytes in order and be
 * Reset before another stream. Headers are copied as packed structs, which relies on a
 * little-endian machine.
 */
#include "net/logic/framing.h"

#include <cstring>

#include <zlib.h>

namespace {

const uint8_t kMarkerBytes[4] = {0xB1, 0xCB, 0x74, 0x00};
static_assert(kReplyMarker == 0x0074CBB1, "the marker's bytes above");

const uint8_t kHostErrorLead[4] = {0xF8, 0xF8, 0xF8, 0xF8};

bool IsMarker(const uint8_t* p) { return std::memcmp(p, kMarkerBytes, 4) == 0; }

}  // namespace

uint8_t RequestKindNibble(int connectionKind)
{
    return connectionKind == kExtMarketHost ? kExtHostKindNibble : kQuoteHostKindNibble;
}

size_t BuildRequestFrame(int connectionKind, const RequestTag& tag, const void* body, size_t length, uint8_t* frame)
{
    // The limit also keeps the length within the header's 16-bit fields.
    if (length > kMaxRequestBody) return 0;
    RequestHeader header;
    header.kind = RequestKindNibble(connectionKind);
    header.requestId = tag.requestId;
    header.answerType = tag.answerType;
    header.priority = tag.priority;
    header.bodyLength = static_cast<uint16_t>(length);
    header.bodyLength2 = header.bodyLength;
    std::memcpy(frame, &header, sizeof header);
    if (length) std::memcpy(frame + sizeof header, body, length);
    return sizeof header + length;
}

RequestFrameStatus SplitRequestFrame(const uint8_t* data, size_t length, RequestHeader* header, const uint8_t** body,
                                     size_t* frameLength)
{
    if (length < sizeof *header) return RequestFrameStatus::NeedMore;
    std::memcpy(header, data, sizeof *header);
    // Checked before waiting for the body, so disagreeing lengths are reported at once instead of
    // after bytes that may never come. *body and *frameLength are set only on Complete, and *body
    // points into data.
    if (header->bodyLength != header->bodyLength2 || header->bodyLength > kMaxRequestBody)
        return RequestFrameStatus::Bad;
    if (length - sizeof *header < header->bodyLength) return RequestFrameStatus::NeedMore;
    *body = data + sizeof *header;
    *frameLength = sizeof *header + header->bodyLength;
    return RequestFrameStatus::Complete;
}

bool EncodeAnswerFrame(const ReplyHeader& tags, const void* body, size_t length, bool compress,
                       std::vector<uint8_t>* frame, int zlibLevel)
{
    if (length > kAnswerBodyRoom) return false;
    const uint8_t* payload = static_cast<const uint8_t*>(body);
    size_t payloadLength = length;
    std::vector<uint8_t> packed;
    // Compression must come before the doubling: the receiver looks for markers in the bytes on
    // the wire, and compressed data can contain one by chance.
    if (compress) {
        uLongf packedLength = compressBound(static_cast<uLong>(length));
        packed.resize(packedLength);
        if (compress2(packed.data(), &packedLength, payload, static_cast<uLong>(length), zlibLevel) != Z_OK)
            return false;
        payload = packed.data();
        payloadLength = packedLength;
    }

    std::vector<uint8_t> escaped;
    escaped.reserve(payloadLength + 16);
    for (size_t i = 0; i < payloadLength; ++i) {
        escaped.push_back(payload[i]);
        // The marker's four bytes all differ, so two markers cannot overlap and looking back in
        // payload finds each one once. B1 CB 74 00 05 goes out as B1 CB 74 00 B1 CB 74 00 05.
        if (i >= 3 && IsMarker(payload + i - 3)) escaped.insert(escaped.end(), kMarkerBytes, kMarkerBytes + 4);
    }
    // Tested after the doubling because the inserted bytes count in packedLength: an uncompressed
    // body of 32788 bytes fits without a marker inside and fails with one.
    if (escaped.size() > kMaxPackedBody) return false;

    ReplyHeader header = tags;
    header.marker = kReplyMarker;
    // The flag nibble of tags is discarded: 0x0C stays 0x0C uncompressed and becomes 0x1C
    // compressed.
    header.kindFlags = static_cast<uint8_t>((tags.kindFlags & 0x0F) | (compress ? kReplyCompressed : 0));
    header.packedLength = static_cast<uint16_t>(escaped.size());
    header.unpackedLength = static_cast<uint16_t>(length);
    frame->resize(sizeof header + escaped.size());
    std::memcpy(frame->data(), &header, sizeof header);
    if (!escaped.empty()) std::memcpy(frame->data() + sizeof header, escaped.data(), escaped.size());
    return true;
}

AnswerOutcome UnpackAnswerFrame(const ReplyHeader& header, const uint8_t* body, size_t length, AnswerBuffer* out)
{
    out->header = header;
    // Stays 0 when inflating fails, so a Broken or NoMemory result leaves no body length behind.
    out->bodyLength = 0;
    out->body[0] = 0;
    if (header.kindFlags & kReplyCompressed) {
        const size_t unpacked = header.unpackedLength;
        if (unpacked > kAnswerBodyRoom) return AnswerOutcome::Broken;
        // Goes in as the room allowed and comes back as the bytes written. A stream that inflates
        // to more than announced makes uncompress fail; one that inflates to less is caught by
        // comparing produced with unpacked.
        uLongf produced = static_cast<uLongf>(unpacked);
        const int result = uncompress(out->body, &produced, body, static_cast<uLong>(length));
        if (result == Z_MEM_ERROR) return AnswerOutcome::NoMemory;
        if (result != Z_OK || produced != unpacked) return AnswerOutcome::Broken;
        out->bodyLength = static_cast<uint32_t>(unpacked);
    } else {
        if (length > kAnswerBodyRoom) return AnswerOutcome::Broken;
        if (length) std::memcpy(out->body, body, length);
        out->bodyLength = static_cast<uint32_t>(length);
        // Parsers take the body's length from the header; make it the length actually here.
        out->header.unpackedLength = static_cast<uint16_t>(length);
    }
    out->body[out->bodyLength] = 0;
    if (out->bodyLength >= 4 && std::memcmp(out->body, kHostErrorLead, 4) == 0) return AnswerOutcome::HostError;
    return AnswerOutcome::Answer;
}

const char* HostErrorText(const AnswerBuffer& answer)
{
    // For a body under 4 bytes this points at the NUL behind it, giving an empty text.
    return reinterpret_cast<const char*>(answer.body) + (answer.bodyLength >= 4 ? 4 : answer.bodyLength);
}

CFrameReassembler::CFrameReassembler() { Reset(); }

void CFrameReassembler::Reset()
{
    std::memset(m_window, 0, sizeof m_window);
    m_windowFill = 0;
    m_discarding = false;
    m_count = 0;
}

void CFrameReassembler::ProcessRead(const uint8_t* data, size_t length, IFrameSink& sink)
{
    for (size_t i = 0; i < length; ++i) ProcessByte(data[i], sink);
    // A read that ends exactly at a frame's end completes it without waiting for the next marker.
    if (!m_discarding && IsCompleteFrame(m_count)) {
        // Count and window are cleared after the delivery; with the count left standing, the next
        // marker would find the same frame complete and deliver it twice.
        HandOn(m_count, sink);
        m_count = 0;
        m_windowFill = 0;
    }
}

// A marker is judged only when it has reached the front of the 8-byte window, because the 4 bytes
// behind it tell a doubled marker from a frame start. By then 7 of the 8 bytes are already in
// m_frame, and both marker branches have to correct for that.
void CFrameReassembler::ProcessByte(uint8_t b, IFrameSink& sink)
{
    if (m_windowFill < 7) {
        m_window[m_windowFill++] = b;
        Store(b);
        return;
    }
    if (m_windowFill == 8) std::memmove(m_window, m_window + 1, 7);
    m_window[7] = b;
    m_windowFill = 8;

    if (!IsMarker(m_window)) {
        Store(b);
        return;
    }
    if (IsMarker(m_window + 4)) {
        // A marker inside a body comes twice: keep one, and the body is 4 bytes shorter than the
        // header announced.
        if (!m_discarding) {
            // Of the 8 bytes of the pair 7 are stored and 4 must stay. With a body that is just
            // one marker, packedLength is 8 and m_count 23; they become 4 and 20, which is a
            // complete frame.
            m_count = m_count >= 3 ? m_count - 3 : 0;
            if (m_count >= kReplyHeaderBytes) {
                ReplyHeader header;
                std::memcpy(&header, m_frame, sizeof header);
                // An announced body too short to hold the pair means the header cannot be right,
                // so the frame is dropped until the next marker.
                if (header.packedLength >= 4) {
                    header.packedLength = static_cast<uint16_t>(header.packedLength - 4);
                    std::memcpy(m_frame, &header, sizeof header);
                } else {
                    m_discarding = true;
                    m_count = 0;
                }
            }
        }
        // Without emptying the window, the second copy would slide to its front and be taken for a
        // new frame.
        m_windowFill = 0;
        return;
    }
    // A new frame begins; the one before it is complete when its body ends right before the 7
    // bytes of the new marker and header already stored.
    if (!m_discarding && m_count >= 7 && IsCompleteFrame(m_count - 7)) HandOn(m_count - 7, sink);
    std::memcpy(m_frame, m_window, 8);
    m_count = 8;
    m_discarding = false;
}

void CFrameReassembler::Store(uint8_t b)
{
    if (m_discarding) return;
    if (m_count >= kFrameRoom) {
        m_discarding = true;
        m_count = 0;
        return;
    }
    m_frame[m_count++] = b;
    // The length is tested as soon as the header is whole, before any body byte is stored. Bytes
    // that do not start with a marker are stored too, but IsCompleteFrame refuses them.
    if (m_count == kReplyHeaderBytes && IsMarker(m_frame)) {
        ReplyHeader header;
        std::memcpy(&header, m_frame, sizeof header);
        if (header.packedLength > kMaxPackedBody) {
            m_discarding = true;
            m_count = 0;
        }
    }
}

bool CFrameReassembler::IsCompleteFrame(size_t frameBytes) const
{
    if (frameBytes < kReplyHeaderBytes || !IsMarker(m_frame)) return false;
    ReplyHeader header;
    std::memcpy(&header, m_frame, sizeof header);
    // Holds with doubled markers too, since each collapsed pair takes 4 from both the stored bytes
    // and packedLength.
    return header.packedLength == frameBytes - kReplyHeaderBytes;
}

void CFrameReassembler::HandOn(size_t frameBytes, IFrameSink& sink)
{
    ReplyHeader header;
    std::memcpy(&header, m_frame, sizeof header);
    sink.OnFrame(header, m_frame + kReplyHeaderBytes, frameBytes - kReplyHeaderBytes);
}
