/*
 * Converts bytes to Base64 text and back. Both Encode overloads share EncodeTo, which hands over
 * one character at a time, so only the string version has to deal with line breaks. Decode looks
 * each character up in a table that is built once, and it skips the line breaks that the string
 * version writes.
 */
#include "base/base64.h"

#include <array>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const size_t kLineLength = 72;

std::array<uint8_t, 256> BuildTable()
{
    // Everything starts as invalid, then the 64 alphabet characters get their values and white
    // space is marked to be skipped. '=' stays invalid, so Decode has to test for it before the
    // lookup.
    std::array<uint8_t, 256> table;
    table.fill(CBase64::kInvalid);
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    for (char c : {'\t', '\n', '\r', ' '}) table[static_cast<uint8_t>(c)] = CBase64::kSkip;
    return table;
}

template <typename Sink>
void EncodeTo(const uint8_t* data, size_t length, Sink put)
{
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        // v has 24 bits, so this shift leaves at most 63 and needs no mask.
        put(kAlphabet[v >> 18]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    size_t rest = length - i;
    if (rest == 0) return;
    // One byte left gives two characters and "==", two bytes give three characters and "=". The
    // single byte 77 becomes "TQ==".
    uint32_t v = uint32_t(data[i]) << 16 | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
    put(kAlphabet[v >> 18]);
    put(kAlphabet[(v >> 12) & 63]);
    put(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    put('=');
}

}  // namespace

const uint8_t* CBase64::DecodeTable()
{
    static const std::array<uint8_t, 256> table = BuildTable();
    return table.data();
}

int CBase64::Encode(const uint8_t* data, size_t length, std::string& out) const
{
    out.clear();
    out.reserve((length + 2) / 3 * 4 * (kLineLength + 2) / kLineLength + 2);
    size_t column = 0;
    EncodeTo(data, length, [&](char c) {
        out += c;
        // The break follows every full line, even the last: 54 bytes give 72 characters and then a
        // line break.
        if (++column == kLineLength) {
            out += "\r\n";
            column = 0;
        }
    });
    return 1;
}

int CBase64::Encode(const uint8_t* data, size_t length, std::vector<uint8_t>& out) const
{
    out.clear();
    out.reserve((length + 2) / 3 * 4);
    EncodeTo(data, length, [&](char c) { out.push_back(static_cast<uint8_t>(c)); });
    return 1;
}

int CBase64::Decode(const std::string& text, std::vector<uint8_t>& out) const
{
    return Decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out);
}

int CBase64::Decode(const uint8_t* text, size_t length, std::vector<uint8_t>& out) const
{
    const uint8_t* table = DecodeTable();
    out.clear();
    out.reserve(length / 4 * 3 + 3);
    uint32_t group = 0;
    int filled = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t c = text[i];
        if (c == '=') {
            // A lone character cannot carry a byte; anything else ends the data cleanly.
            if (filled == 1) break;
            // Two characters hold 12 bits and three hold 18, so the first byte sits 4 or 10 bits
            // up. "TQ==" has the values 19 and 16, making 1232, and 1232 >> 4 is 77.
            if (filled >= 2) out.push_back(static_cast<uint8_t>(group >> (6 * filled - 8)));
            if (filled == 3) out.push_back(static_cast<uint8_t>(group >> 2));
            // The first '=' ends the decoding, so whatever follows it is not examined.
            return 1;
        }
        uint8_t v = table[c];
        if (v == kSkip) continue;
        if (v == kInvalid) {
            out.clear();
            return 0;
        }
        group = group << 6 | v;
        if (++filled == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    // Left-over characters without padding, or a single one before '=', make the whole text fail,
    // and the bytes decoded so far are dropped.
    if (filled != 0) {
        out.clear();
        return 0;
    }
    // Text that ends after a whole group needs no padding.
    return 1;
}
