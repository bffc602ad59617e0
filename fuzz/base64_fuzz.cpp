// Base64 decoding of any text, and the round trip of any bytes through both encoders.
#include <string>
#include <vector>

#include "base/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBase64 codec;
    std::vector<uint8_t> decoded;
    codec.Decode(data, size, decoded);

    std::string text;
    std::vector<uint8_t> plain;
    codec.Encode(data, size, text);
    codec.Encode(data, size, plain);
    std::vector<uint8_t> back;
    if (!codec.Decode(text, back) || back != std::vector<uint8_t>(data, data + size)) __builtin_trap();
    if (!codec.Decode(plain.data(), plain.size(), back) || back != std::vector<uint8_t>(data, data + size))
        __builtin_trap();
    return 0;
}
