// The RSA key pair of the user-management station exchanges (TRsa) with the key records that travel: key
// generation and the public-key encryption run on the system's cryptography provider, the private-key
// decryption is done here with big numbers, because the provider has no raw RSA operation.
#pragma once

#include <cstdint>

#include "libs/Secure/secure_api.h"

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
