// The session cipher (TSession, libs/Secure/session.h) on the system's cryptography provider.
#include "libs/Secure/session.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <vector>

namespace {

// Holds one session key at a time and turns a buffer into a random 16-byte vector followed by CBC
// blocks, and back. SelectAlgo must succeed before EncryptBuf or DecryptBuf, which return -1 while
// key_ is null. Both work on private copies, so out may be the input itself, and both wipe the
// plain copy whether the cipher call succeeded or not.
const int kBlock = 16;

}  // namespace

TSession::TSession() = default;

TSession::~TSession() { SelectAlgo(-1, nullptr, 0); }

int TSession::SelectAlgo(int algorithm, const uint8_t* key, int keyLength)
{
    if (key_) BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(key_));
    key_ = nullptr;
    // The old key is already gone here, so a refused call leaves none; the destructor passes
    // algorithm -1 for just that.
    if (algorithm != 0 || !key || (keyLength != 16 && keyLength != 24 && keyLength != 32)) return 0;
    // The provider is opened once and kept for later keys; it is stored only after CBC mode is
    // set.
    if (!algorithm_) {
        BCRYPT_ALG_HANDLE alg = nullptr;
        if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_AES_ALGORITHM, nullptr, 0) < 0) return 0;
        if (BCryptSetProperty(alg, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                              sizeof BCRYPT_CHAIN_MODE_CBC, 0) < 0) {
            BCryptCloseAlgorithmProvider(alg, 0);
            return 0;
        }
        algorithm_ = alg;
    }
    uint8_t copy[32];
    std::memcpy(copy, key, static_cast<size_t>(keyLength));
    BCRYPT_KEY_HANDLE handle = nullptr;
    const bool ok = BCryptGenerateSymmetricKey(static_cast<BCRYPT_ALG_HANDLE>(algorithm_), &handle, nullptr, 0, copy,
                                               static_cast<ULONG>(keyLength), 0) >= 0;
    SecureWipe(copy, sizeof copy);
    if (!ok) return 0;
    key_ = handle;
    return 1;
}

int TSession::EncryptBuf(const uint8_t* input, int length, uint8_t* out)
{
    if (!key_ || !input || !out || length < 0) return -1;
    uint8_t iv[kBlock];
    if (BCryptGenRandom(nullptr, iv, kBlock, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) return -1;
    std::vector<uint8_t> plain(input, input + length);
    std::vector<uint8_t> cipher(static_cast<size_t>(length) + kBlock);
    // BCryptEncrypt updates the vector it is given, so it works on a copy and iv stays as it must
    // be sent.
    uint8_t chain[kBlock];
    std::memcpy(chain, iv, kBlock);
    static UCHAR nothing;
    ULONG written = 0;
    const bool ok = BCryptEncrypt(static_cast<BCRYPT_KEY_HANDLE>(key_), length ? plain.data() : &nothing,
                                  static_cast<ULONG>(length), nullptr, chain, kBlock, cipher.data(),
                                  static_cast<ULONG>(cipher.size()), &written, BCRYPT_BLOCK_PADDING) >= 0 &&
                    written <= cipher.size();
    SecureWipe(plain.data(), static_cast<unsigned>(plain.size()));
    if (!ok) return -1;
    std::memcpy(out, iv, kBlock);
    std::memcpy(out + kBlock, cipher.data(), written);
    // Padding adds 1 to 16 bytes: 20 plain bytes become 32 and return 48, while 16 also become 32
    // and return 48, the full growth of 32.
    return kBlock + static_cast<int>(written);
}

int TSession::DecryptBuf(const uint8_t* input, int length, uint8_t* out)
{
    // The least input is 32 bytes, the vector and one block, since even an empty text is padded to
    // a block.
    if (!key_ || !input || !out || length < 2 * kBlock || length % kBlock != 0) return -1;
    uint8_t chain[kBlock];
    std::memcpy(chain, input, kBlock);
    std::vector<uint8_t> cipher(input + kBlock, input + length);
    std::vector<uint8_t> plain(cipher.size());
    ULONG written = 0;
    const bool ok = BCryptDecrypt(static_cast<BCRYPT_KEY_HANDLE>(key_), cipher.data(),
                                  static_cast<ULONG>(cipher.size()), nullptr, chain, kBlock, plain.data(),
                                  static_cast<ULONG>(plain.size()), &written, BCRYPT_BLOCK_PADDING) >= 0 &&
                    written <= plain.size();
    if (ok) std::memcpy(out, plain.data(), written);
    SecureWipe(plain.data(), static_cast<unsigned>(plain.size()));
    return ok ? static_cast<int>(written) : -1;
}
