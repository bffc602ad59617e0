// The digests (THash, libs/Secure/hash.h) on the system's cryptography provider.
#include "libs/Secure/hash.h"

#include <windows.h>
#include <bcrypt.h>

namespace {

// An unknown number gives nullptr, on which SelectAlgo returns 0 before it changes anything.
const wchar_t* DigestName(int algorithm)
{
    switch (algorithm) {
    case 0: return BCRYPT_MD5_ALGORITHM;
    case 1: return BCRYPT_SHA1_ALGORITHM;
    case 2: return BCRYPT_SHA256_ALGORITHM;
    default: return nullptr;
    }
}

}  // namespace

THash::THash() = default;

// The hash object goes before the provider it was created from.
THash::~THash()
{
    if (hash_) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(hash_));
    if (algorithm_) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(algorithm_), 0);
}

// The provider is opened again only when the algorithm changes; choosing the same one just
// discards the data hashed so far.
int THash::SelectAlgo(int algorithm)
{
    const wchar_t* name = DigestName(algorithm);
    if (!name) return 0;
    if (algorithm != algorithmId_) {
        if (hash_) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(hash_));
        hash_ = nullptr;
        if (algorithm_) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(algorithm_), 0);
        algorithm_ = nullptr;
        // Cleared before the open, so that after a failure the same number is tried afresh and
        // Update and Final do nothing meanwhile.
        algorithmId_ = -1;
        size_ = 0;
        BCRYPT_ALG_HANDLE alg = nullptr;
        if (BCryptOpenAlgorithmProvider(&alg, name, nullptr, 0) < 0) return 0;
        DWORD length = 0;
        ULONG got = 0;
        // A digest longer than kMaxDigestSize is refused, so a buffer of that size is enough for
        // Final.
        if (BCryptGetProperty(alg, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length, &got, 0) < 0 ||
            length == 0 || length > kMaxDigestSize) {
            BCryptCloseAlgorithmProvider(alg, 0);
            return 0;
        }
        algorithm_ = alg;
        algorithmId_ = algorithm;
        size_ = static_cast<int>(length);
    }
    Restart();
    return hash_ ? 1 : 0;
}

// Leaves hash_ null when no algorithm is chosen or the creation fails; the other methods test for
// that.
void THash::Restart()
{
    if (hash_) BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(hash_));
    hash_ = nullptr;
    BCRYPT_HASH_HANDLE handle = nullptr;
    if (algorithm_ &&
        BCryptCreateHash(static_cast<BCRYPT_ALG_HANDLE>(algorithm_), &handle, nullptr, 0, nullptr, 0, 0) >= 0)
        hash_ = handle;
}

void THash::Update(const void* data, int length)
{
    if (!hash_ || !data || length <= 0) return;
    BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(hash_), static_cast<PUCHAR>(const_cast<void*>(data)),
                   static_cast<ULONG>(length), 0);
}

int THash::Final(uint8_t* out)
{
    if (!hash_ || !out) return 0;
    const bool ok = BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(hash_), out, static_cast<ULONG>(size_), 0) >= 0;
    // A finished hash object takes no more data, so a new one is made, after a failure as well.
    Restart();
    return ok ? size_ : 0;
}
