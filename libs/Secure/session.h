// The session cipher of the user-management station exchanges (TSession), on the system's cryptography
// provider.
#pragma once

#include <cstdint>

#include "libs/Secure/secure_api.h"

// The session cipher. Algorithm 0: AES in CBC mode with the block padding, a fresh random 16-byte
// initial vector leading each output; the key is 16, 24 or 32 bytes.
class SECURE_API TSession {
public:
    TSession();
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Extra room an enciphered buffer needs beyond its plain length.
    static const int kGrowth = 32;

    // 1 when the algorithm and key are usable, else 0 (and no key is held).
    int SelectAlgo(int algorithm, const uint8_t* key, int keyLength);
    // Enciphers `length` bytes into out (room length + kGrowth; out may equal input). Returns the new
    // length, or -1 without a key.
    int EncryptBuf(const uint8_t* input, int length, uint8_t* out);
    // Deciphers into out (room `length`; out may equal input). Returns the plain length, or -1 for a
    // buffer that is not a whole, well-padded cipher text under the key.
    int DecryptBuf(const uint8_t* input, int length, uint8_t* out);

private:
    void* algorithm_ = nullptr;
    void* key_ = nullptr;
};
