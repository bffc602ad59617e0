// The MD5 digest (RFC 1321) the update list gives for every file, and its text form: 32 upper-case
// hexadecimal digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CMd5 {
public:
    CMd5() { Start(); }
    void Start();
    void Add(const void* data, size_t length);
    // Appends the closing pattern and the length, gives the digest and starts again.
    void Finish(uint8_t (&digest)[16]);

private:
    void Transform(const uint8_t* block);

    uint32_t m_state[4];
    uint64_t m_bits;
    uint8_t m_block[64];
};

std::string DigestText(const uint8_t (&digest)[16]);
std::string Md5Hex(const void* data, size_t length);
// The digest text of no file: 32 zeros.
inline std::string MissingFileDigest() { return std::string(32, '0'); }
