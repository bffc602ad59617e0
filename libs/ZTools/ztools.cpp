/*
 * Computes MD5 digests through the Windows CNG interface and builds a short build number from a
 * date and a time text. Both exported digest calls go through ComputeMd5 and differ in the form of
 * the result, raw bytes or hexadecimal text; when it fails they clear the caller's output.
 * MakeBuildNo stands apart and answers from one static buffer.
 */
#include "libs/ZTools/ztools.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ComputeMd5(const void* buffer, unsigned int length, unsigned char digest[16])
{
    if (!buffer && length != 0) return false;
    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0) return false;
    bool ok = false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) >= 0) {
        // BCryptHashData takes a non-const pointer but does not write through it.
        static UCHAR nothing;
        // With length 0 the caller's buffer may be null, so a dummy byte gives the call a valid
        // address.
        PUCHAR data = length ? static_cast<PUCHAR>(const_cast<void*>(buffer)) : &nothing;
        ok = BCryptHashData(hash, data, length, 0) >= 0 && BCryptFinishHash(hash, digest, 16, 0) >= 0;
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    return ok;
}

}  // namespace

extern "C" int __stdcall MD5BIN_Buffer(const void* buffer, unsigned int length, unsigned char* digest)
{
    if (!digest) return 0;
    if (!ComputeMd5(buffer, length, digest)) {
        std::memset(digest, 0, 16);
        return 0;
    }
    return 1;
}

extern "C" int __stdcall MD5_Buffer(const void* buffer, unsigned int length, char* text)
{
    if (!text) return 0;
    unsigned char digest[16];
    if (!ComputeMd5(buffer, length, digest)) {
        text[0] = '\0';
        return 0;
    }
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // The high four bits come first: 0xA7 gives "a7".
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 15];
    }
    text[32] = '\0';
    return 1;
}

extern "C" const char* __stdcall MakeBuildNo(const char* date, const char* time)
{
    // "Feb  9 2007" and "13:36:20" give "070209-1336".
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    static char text[16];
    text[0] = '\0';
    // The shortest lengths that cover the fixed offsets read below: the year ends at date[10], the
    // minutes at time[4].
    if (!date || !time || std::strlen(date) < 11 || std::strlen(time) < 5) return text;
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (std::strncmp(kMonths + 3 * m, date, 3) == 0) month = m + 1;
    // atoi skips the blank that pads a one-digit day.
    int day = std::atoi(date + 4);
    int year = std::atoi(date + 7);
    std::snprintf(text, sizeof text, "%02d%02d%02d-%.2s%.2s", year % 100, month, day, time, time + 3);
    return text;
}
