// The 1721 file transfer: a stream of reply bodies cut from the input, taken as the upgrade program
// takes them, and the host's reading of a request body. Never more than the limit or the expected size.
#include <cstdint>
#include <string>

#include "upgrade/logic/upgrade_rules.h"

// Runs two independent checks on the same bytes: first a download loop that carries the received
// count from one TakeFileChunk call to the next, then a parse, path check and rebuild of the whole
// input as a file request. A broken rule traps; refused input just ends its check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    // Low byte first: 0x10 0x27 gives 10000, and a third byte of 6 doubles it (6 % 4 = 2) to
    // 20000.
    uint32_t expected = data[0] | data[1] << 8;
    expected *= data[2] % 4;  // 0: no size given
    const uint32_t limit = expected > 0 ? expected : 100000;
    size_t at = 3;
    uint32_t received = 0;
    while (at + 2 <= size) {
        const size_t bodyLength = (data[at] | data[at + 1] << 8) % 40000;
        at += 2;
        // A length prefix may promise more than the input still holds, so the last body is cut
        // short, possibly to nothing.
        const size_t available = size - at < bodyLength ? size - at : bodyLength;
        const uint8_t* piece = nullptr;
        uint32_t length = 0;
        const ChunkVerdict v = TakeFileChunk(data + at, available, received, expected, limit, &piece, &length);
        if (v == ChunkVerdict::Failed) break;
        // The piece must lie wholly inside this body, checked before its length is counted.
        if (piece < data + at || length > available || piece + length > data + at + available) __builtin_trap();
        received += length;
        if (received > limit || (expected > 0 && received > expected)) __builtin_trap();
        if (v == ChunkVerdict::Last) {
            if (expected > 0 && received != expected) __builtin_trap();
            break;
        }
        // Steps over the whole body, since the piece may be shorter than it.
        at += available;
    }

    uint32_t offset = 0, chunk = 0;
    std::string path;
    if (ParseFileRequestBody(data, size, &offset, &chunk, &path)) {
        std::string relative;
        if (HostUpdatePathAllowed(path, &relative) &&
            (relative.compare(0, 3, "../") == 0 || relative.compare(0, 3, "..\\") == 0 ||
             relative.find(':') != std::string::npos))
            __builtin_trap();
        uint8_t frame[kFileRequestBytes];
        uint32_t offsetBack = 0, chunkBack = 0;
        std::string pathBack;
        // The builder takes no chunk size, so the frame must read back kFileChunkBytes, not the
        // parsed chunk.
        if (BuildFileRequest(offset, path, frame) &&
            (!ParseFileRequestBody(frame + 10, kFileRequestBodyBytes, &offsetBack, &chunkBack, &pathBack) ||
             offsetBack != offset || chunkBack != kFileChunkBytes || pathBack != path))
            __builtin_trap();
    }
    return 0;
}
