// Frame reassembly and answer unpacking on a received byte stream, and the host's split of request
// frames on the same bytes.
// Input: [read-size seed] stream... The stream is handed to the reassembler in reads whose sizes
// follow from the seed, as a socket would deliver it.
#include <cstring>
#include <memory>

#include "net/logic/framing.h"

namespace {

class UnpackingSink : public IFrameSink {
public:
    void OnFrame(const ReplyHeader& header, const uint8_t* body, size_t length) override
    {
        if (length > kMaxPackedBody) __builtin_trap();  // the reassembler promises no larger frame
        if (UnpackAnswerFrame(header, body, length, m_answer) == AnswerOutcome::HostError)
            m_textLength += std::strlen(HostErrorText(*m_answer));
    }

private:
    // One buffer for every run, as the connection keeps one: a fresh 32 KB block per input would
    // spend the run in the allocator.
    static AnswerBuffer* Buffer()
    {
        static AnswerBuffer* buffer = new AnswerBuffer;
        return buffer;
    }
    AnswerBuffer* m_answer = Buffer();
    size_t m_textLength = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    uint32_t state = data[0] * 2654435761u + 1;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    static CFrameReassembler reassembler;
    reassembler.Reset();
    UnpackingSink sink;
    for (size_t at = 0; at < length;) {
        state = state * 1103515245u + 12345u;
        size_t read = 1 + (state >> 16) % (state & 0x100 ? 4096 : 17);
        if (read > length - at) read = length - at;
        // Each read in a buffer of its own size, so a read past it is seen.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[read]);
        std::memcpy(copy.get(), stream + at, read);
        reassembler.ProcessRead(copy.get(), read, sink);
        at += read;
    }

    for (size_t at = 0; at < length;) {
        RequestHeader header;
        const uint8_t* body = nullptr;
        size_t frameLength = 0;
        if (SplitRequestFrame(stream + at, length - at, &header, &body, &frameLength) != RequestFrameStatus::Complete ||
            frameLength == 0)
            break;
        at += frameLength;
    }
    return 0;
}
