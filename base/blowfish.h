// Blowfish block cipher in electronic-codebook mode, as the capital-change file, the share-reform
// files, the extended-market login block and the news data are enciphered.
#pragma once

#include <cstddef>
#include <cstdint>

class CBlowfish {
public:
    CBlowfish();
    CBlowfish(const uint8_t* key, uint16_t keyLength);

    // Standard key schedule. An empty key leaves the initial tables untouched.
    void SetKey(const uint8_t* key, uint16_t keyLength);

    // In place, block by block. 1 on success; 0 (buffer unchanged) when the length is not a
    // multiple of 8. Each block is two little-endian words: left half first.
    int Encrypt(uint8_t* buffer, size_t length) const;
    int Decrypt(uint8_t* buffer, size_t length) const;

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;

private:
    uint32_t F(uint32_t x) const;

    // Each instance keeps its own tables so that objects with different keys coexist.
    uint32_t m_p[18];
    uint32_t m_s[4][256];
};
