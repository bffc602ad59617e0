// The sender's side of the TEA file cipher, for tests: frames and whole texts enciphered the way the
// custom-platform package stores its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "libs/ZTools/ztools.h"

namespace tea_sender {

constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t Load(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void Store(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void EncipherBlock(uint8_t* block, const uint32_t k[4])
{
    uint32_t y = Load(block), z = Load(block + 4), sum = 0;
    for (int i = 0; i < 16; ++i) {
        sum += kDelta;
        y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    }
    Store(block, y);
    Store(block + 4, z);
}

// The sender's side: any plain frame of whole blocks, enciphered under the chunk's key material.
inline std::vector<uint8_t> EncipherFrame(std::vector<uint8_t> frame, const uint8_t* material, size_t length)
{
    uint8_t once[16], twice[16];
    MD5BIN_Buffer(material, static_cast<unsigned>(length), once);
    MD5BIN_Buffer(once, 16, twice);
    uint32_t key[4];
    for (int i = 0; i < 4; ++i) key[i] = Load(twice + 4 * i);
    for (size_t b = 0; b < frame.size() / 8; ++b) {
        if (b == 0) {
            EncipherBlock(frame.data(), key);
        } else {
            const uint8_t* prev = frame.data() + 8 * (b - 1);
            const uint32_t chained[4] = {Load(prev), Load(prev + 4), key[2], key[3]};
            EncipherBlock(frame.data() + 8 * b, chained);
        }
    }
    return frame;
}

// Filler count, filler, payload, seven zero bytes; padded with filler to whole blocks.
inline std::vector<uint8_t> MakeFrame(const std::vector<uint8_t>& payload, size_t extraFiller = 0)
{
    size_t filler = (8 - payload.size() % 8) % 8 + extraFiller;
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(filler));
    frame.insert(frame.end(), filler, 0xEE);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.insert(frame.end(), 7, 0);
    return frame;
}

// A whole enciphered text of chunks, each chunk holding one payload.
inline std::vector<uint8_t> EncipherText(const std::vector<std::vector<uint8_t>>& payloads, const std::string& pass)
{
    uint8_t material[16];
    MD5BIN_Buffer(pass.data(), static_cast<unsigned>(pass.size()), material);
    std::vector<uint8_t> out;
    for (const auto& p : payloads) {
        std::vector<uint8_t> chunk = EncipherFrame(MakeFrame(p), material, 16);
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (chunk.size() >= 16) std::memcpy(material, chunk.data() + chunk.size() - 16, 16);
    }
    return out;
}

}  // namespace tea_sender
