// The information host's answers as the blocking client reads them: the header check, the wire bytes
// unescaped and inflated into the body, and the title and text decoders.
// Input: [mode] then by mode
//   0: a 16-byte reply header and the wire bytes behind it, unpacked and decoded as both answers;
//   1: a title answer's body;  2: a text answer's body;  3: wire bytes whose escaping is undone.
#include <cstring>
#include <string>
#include <vector>

#include "net/logic/info_request.h"

namespace {

void DecodeBoth(const uint8_t* body, size_t length)
{
    std::vector<InfoTitleRecord> titles;
    if (DecodeInfoTitles(body, length, &titles) && titles.size() > length / sizeof(InfoTitleRecord))
        __builtin_trap();  // more titles than the body holds
    std::string text;
    if (DecodeInfoText(body, length, &text) && text.size() > length) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t* rest = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 4) {
    case 0: {
        ReplyHeader header;
        if (length < sizeof header) return 0;
        std::memcpy(&header, rest, sizeof header);
        const size_t packed = CheckInfoAnswerHeader(header);
        // The client reads exactly the announced bytes; an answer cut short never reaches the unpacking.
        if (packed == 0 || packed > length - sizeof header) return 0;
        std::vector<uint8_t> wire(rest + sizeof header, rest + sizeof header + packed);
        std::vector<uint8_t> body;
        size_t bodyLength = 0;
        if (!UnpackInfoAnswer(header, wire, &body, &bodyLength)) return 0;
        if (bodyLength > body.size()) __builtin_trap();
        // In a block of the body's own length, so a read past it is seen.
        std::vector<uint8_t> exact(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(bodyLength));
        DecodeBoth(exact.data(), exact.size());
        break;
    }
    case 1: {
        std::vector<InfoTitleRecord> titles;
        DecodeInfoTitles(rest, length, &titles);
        break;
    }
    case 2: {
        std::string text;
        DecodeInfoText(rest, length, &text);
        break;
    }
    case 3: {
        std::vector<uint8_t> wire(rest, rest + length);
        if (UndoMarkerEscaping(wire.data(), wire.size()) > length) __builtin_trap();
        break;
    }
    }
    return 0;
}
