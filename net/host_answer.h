// One complete host answer as it is handed on: the connection it came on, its reply header and its
// body. The body belongs to the receiving side and stays valid while the answer is being delivered
// (delivery is synchronous), so a handler that needs bytes later keeps a copy of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/wire_reader.h"
#include "net/logic/framing.h"

struct HostAnswer {
    int kind = kQuoteHost;    // kQuoteHost or kExtMarketHost
    ReplyHeader header = {};  // its unpackedLength is the body's length as delivered
    const uint8_t* body = nullptr;
    size_t length = 0;

    CWireReader Reader(size_t position = 0) const { return CWireReader(body, length, position); }
};

// The answer an answer buffer holds, its length clamped to the buffer's room.
inline HostAnswer AnswerOf(int kind, const AnswerBuffer& buffer)
{
    HostAnswer answer;
    answer.kind = kind;
    answer.header = buffer.header;
    answer.body = buffer.body;
    answer.length = buffer.bodyLength < kAnswerBodyRoom ? buffer.bodyLength : kAnswerBodyRoom;
    return answer;
}
