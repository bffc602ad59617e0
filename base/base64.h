// Base64 as the proxy handshakes send their credentials.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBase64 {
public:
    virtual ~CBase64() = default;

    // Standard alphabet with "=" padding; a CR LF pair follows every 72 characters of text.
    int Encode(const uint8_t* data, size_t length, std::string& out) const;
    // The same without line breaks.
    int Encode(const uint8_t* data, size_t length, std::vector<uint8_t>& out) const;

    // Tab, LF, CR and blank are skipped and the first "=" ends the data. 1 with the bytes; 0 with an
    // empty output for an invalid character or text that ends inside a group.
    int Decode(const std::string& text, std::vector<uint8_t>& out) const;
    int Decode(const uint8_t* text, size_t length, std::vector<uint8_t>& out) const;

    enum : uint8_t { kSkip = 254, kInvalid = 255 };
    // The 256-entry decoding table, built once on first use.
    static const uint8_t* DecodeTable();
};
