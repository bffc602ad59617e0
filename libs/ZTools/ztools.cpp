#include "libs/ZTools/ztools.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>

namespace {

bool ComputeMd5(const void* buffer, unsigned int length, unsigned char digest[16])
{
    if (!buffer && length != 0)
        return false;
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0)
        return false;
    bool ok = false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) >= 0) {
        // BCryptHashData takes a non-const pointer but does not write through it.
        static UCHAR nothing;
        PUCHAR data = length ? static_cast<PUCHAR>(const_cast<void*>(buffer)) : &nothing;
        ok = BCryptHashData(hash, data, length, 0) >= 0 &&
             BCryptFinishHash(hash, digest, 16, 0) >= 0;
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    return ok;
}

}  // namespace

extern "C" int __stdcall MD5BIN_Buffer(const void* buffer, unsigned int length, unsigned char* digest)
{
    if (!digest)
        return 0;
    if (!ComputeMd5(buffer, length, digest)) {
        std::memset(digest, 0, 16);
        return 0;
    }
    return 1;
}

extern "C" int __stdcall MD5_Buffer(const void* buffer, unsigned int length, char* text)
{
    if (!text)
        return 0;
    unsigned char digest[16];
    if (!ComputeMd5(buffer, length, digest)) {
        text[0] = '\0';
        return 0;
    }
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    text[32] = '\0';
    return 1;
}
