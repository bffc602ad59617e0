// The digests of the user-management station exchanges (THash), on the system's cryptography provider.
#pragma once

#include <cstdint>

#include "libs/Secure/secure_api.h"

// Digests: 0 MD5, 1 SHA-1, 2 SHA-256.
class SECURE_API THash {
public:
    THash();
    ~THash();
    THash(const THash&) = delete;
    THash& operator=(const THash&) = delete;

    static const int kMaxDigestSize = 32;

    // 1 when known (and a new digest begins), else 0.
    int SelectAlgo(int algorithm);
    void Update(const void* data, int length);
    // Writes the digest (DigestSize bytes) and starts a new one; returns its size, 0 on failure.
    int Final(uint8_t* out);
    int DigestSize() const { return size_; }

private:
    void Restart();
    int algorithmId_ = -1;
    void* algorithm_ = nullptr;
    void* hash_ = nullptr;
    int size_ = 0;
};
