// Secure.dll: the RSA key pair and private-key decryption, the session cipher and the digests that the
// user-management station exchanges use. Key generation, the public-key encryption, the cipher and the
// digests run on the system's cryptography provider; the private-key decryption is done here with big
// numbers, because the provider has no raw RSA operation.
#pragma once

#include <cstdint>

#ifdef SECURE_BUILD
#define SECURE_API __declspec(dllexport)
#else
#define SECURE_API __declspec(dllimport)
#endif

const int kRsaMaxBits = 1024;
const int kRsaMaxLength = kRsaMaxBits / 8;  // bytes of the largest modulus
const int kRsaMaxPrimeLength = kRsaMaxLength / 2;

// The public-key record exchanged with the station: the modulus size in bits, then modulus and public
// exponent as big-endian numbers right-aligned in their fields.
struct RsaPublicKey {
    uint32_t bits;
    uint8_t modulus[kRsaMaxLength];
    uint8_t exponent[kRsaMaxLength];
};
static_assert(sizeof(RsaPublicKey) == 260, "the public-key record travels on the wire");

// The private-key record, numbers laid out as in the public one; the primes and their values are half
// the modulus width.
struct RsaPrivateKey {
    uint32_t bits;
    uint8_t modulus[kRsaMaxLength];
    uint8_t publicExponent[kRsaMaxLength];
    uint8_t exponent[kRsaMaxLength];
    uint8_t prime[2][kRsaMaxPrimeLength];
    uint8_t primeExponent[2][kRsaMaxPrimeLength];
    uint8_t coefficient[kRsaMaxPrimeLength];  // q^-1 mod p
};
static_assert(sizeof(RsaPrivateKey) == 708, "the private-key record keeps its layout");

// Overwrites memory that held a key or a password so the compiler cannot drop the stores.
SECURE_API void SecureWipe(void* data, unsigned length);

class SECURE_API TRsa {
public:
    explicit TRsa(int bits = 512);
    // Modulus sizes from 512 to 1,024 bits, a multiple of 64; others are refused (false).
    bool SetBits(int bits);
    int GetBits() const { return bits_; }

    // A fresh key pair of the current size. 1 on success, 0 on failure (both records zeroed).
    int R_GeneratePEMKeys(RsaPublicKey* publicKey, RsaPrivateKey* privateKey);
    // Decrypts in place blocks of the modulus length, each padded as block type 2 (a zero, a two, at
    // least eight non-zero bytes, a zero, the message). The key's size must be the current size.
    // Returns the length of the messages joined at the start of data, or -1 (data then zeroed).
    int RSAPrivateBuf(uint8_t* data, int length, const RsaPrivateKey* privateKey);
    // Encrypts `length` bytes (1 to the modulus length - 11) for the key's holder into out (room for
    // the modulus length). Returns the output length or -1.
    int RSAPublicBuf(const uint8_t* data, int length, uint8_t* out, int room, const RsaPublicKey* publicKey);

private:
    int bits_;
};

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
