// The RSA key pair (TRsa, libs/Secure/rsa.h): key generation and the public-key encryption on the system's
// cryptography provider, the private-key decryption with big numbers; and the library's wipe (SecureWipe).
#include "libs/Secure/rsa.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <vector>

#include "libs/Secure/bignum.h"

namespace {

const ULONG kPublicExponent = 65537;

// A big-endian number of `length` bytes into a right-aligned field of `room` bytes.
bool PutField(uint8_t* field, size_t room, const uint8_t* value, size_t length)
{
    // Leading zeros are dropped only while the value is too long: 129 bytes starting with 00 fit a
    // field of 128. A value still too long is refused with the field unchanged.
    while (length > room && *value == 0) {
        ++value;
        --length;
    }
    if (length > room) return false;
    std::memset(field, 0, room - length);
    std::memcpy(field + room - length, value, length);
    return true;
}

// The byte buffer of a key blob, wiped when it goes.
struct WipedBytes {
    // Holds the exported private key; the destructor wipes it on each way out of the function. It
    // is sized once from empty, so no reallocation leaves an old copy behind.
    std::vector<uint8_t> bytes;
    ~WipedBytes() { SecureWipe(bytes.data(), static_cast<unsigned>(bytes.size())); }
};

// Multiples of 64 bits make the modulus a whole number of bytes, so bits / 8 is exact wherever it
// is used.
bool ValidBits(int bits) { return bits >= 512 && bits <= kRsaMaxBits && bits % 64 == 0; }

}  // namespace

// SecureZeroMemory is not optimised away even when the buffer is not read again, as a plain memset
// may be.
void SecureWipe(void* data, unsigned length)
{
    if (data) SecureZeroMemory(data, length);
}

// An unsupported size falls back to 512 bits here, while SetBits refuses it and keeps the present
// size.
TRsa::TRsa(int bits) : bits_(ValidBits(bits) ? bits : 512) {}

bool TRsa::SetBits(int bits)
{
    if (!ValidBits(bits)) return false;
    bits_ = bits;
    return true;
}

// Fills both structures with raw big-endian number fields, not PEM text. They are zeroed at the
// start and again on failure, so a result of 0 leaves no half-written pair.
int TRsa::R_GeneratePEMKeys(RsaPublicKey* publicKey, RsaPrivateKey* privateKey)
{
    if (!publicKey || !privateKey) return 0;
    std::memset(publicKey, 0, sizeof *publicKey);
    std::memset(privateKey, 0, sizeof *privateKey);

    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0) < 0) return 0;
    BCRYPT_KEY_HANDLE key = nullptr;
    WipedBytes blob;
    ULONG size = 0;
    // The pair must be finalised before it can be exported. The first export has no buffer and
    // only asks for the size.
    bool ok = BCryptGenerateKeyPair(alg, &key, static_cast<ULONG>(bits_), 0) >= 0 &&
              BCryptFinalizeKeyPair(key, 0) >= 0 &&
              BCryptExportKey(key, nullptr, BCRYPT_RSAFULLPRIVATE_BLOB, nullptr, 0, &size, 0) >= 0;
    if (ok) {
        blob.bytes.resize(size);
        ok = BCryptExportKey(key, nullptr, BCRYPT_RSAFULLPRIVATE_BLOB, blob.bytes.data(), size, &size, 0) >= 0 &&
             size >= sizeof(BCRYPT_RSAKEY_BLOB);
    }
    // The blob is a copy of its own, so both handles can go before it is parsed.
    if (key) BCryptDestroyKey(key);
    BCryptCloseAlgorithmProvider(alg, 0);

    if (ok) {
        // Header, then exponent, modulus, p, q, dp, dq, q^-1 mod p and d, all big-endian.
        BCRYPT_RSAKEY_BLOB header;
        std::memcpy(&header, blob.bytes.data(), sizeof header);
        const size_t e = header.cbPublicExp, n = header.cbModulus, p = header.cbPrime1, q = header.cbPrime2;
        // Sums the parts in the order they are read below. With a 24-byte header, a 3-byte
        // exponent, a 128-byte modulus and 64-byte primes it is 603. The pointers are formed only
        // after this total is known to fit the blob.
        const size_t need = sizeof header + e + n + p + q + p + q + p + n;
        ok = header.Magic == BCRYPT_RSAFULLPRIVATE_MAGIC && need <= blob.bytes.size() &&
             header.BitLength == static_cast<ULONG>(bits_);
        if (ok) {
            const uint8_t* at = blob.bytes.data() + sizeof header;
            const uint8_t* exponent = at;
            const uint8_t* modulus = exponent + e;
            const uint8_t* prime1 = modulus + n;
            const uint8_t* prime2 = prime1 + p;
            const uint8_t* exponent1 = prime2 + q;
            const uint8_t* exponent2 = exponent1 + p;
            const uint8_t* coefficient = exponent2 + q;
            const uint8_t* privateExponent = coefficient + p;
            publicKey->bits = privateKey->bits = static_cast<uint32_t>(bits_);
            // Every number is right-aligned in its fixed field, so a smaller key has leading
            // zeros; the first one that does not fit ends the chain and fails the whole call.
            ok = PutField(publicKey->modulus, kRsaMaxLength, modulus, n) &&
                 PutField(publicKey->exponent, kRsaMaxLength, exponent, e) &&
                 PutField(privateKey->modulus, kRsaMaxLength, modulus, n) &&
                 PutField(privateKey->publicExponent, kRsaMaxLength, exponent, e) &&
                 PutField(privateKey->exponent, kRsaMaxLength, privateExponent, n) &&
                 PutField(privateKey->prime[0], kRsaMaxPrimeLength, prime1, p) &&
                 PutField(privateKey->prime[1], kRsaMaxPrimeLength, prime2, q) &&
                 PutField(privateKey->primeExponent[0], kRsaMaxPrimeLength, exponent1, p) &&
                 PutField(privateKey->primeExponent[1], kRsaMaxPrimeLength, exponent2, q) &&
                 PutField(privateKey->coefficient, kRsaMaxPrimeLength, coefficient, p);
        }
    }
    if (!ok) {
        SecureWipe(privateKey, sizeof *privateKey);
        std::memset(publicKey, 0, sizeof *publicKey);
        return 0;
    }
    return 1;
}

// Decrypts in place and returns the message length, or -1. The length must be a multiple of the
// modulus length and the key must have the size set in this object. Except when the arguments
// themselves are refused by the first test, a failure wipes the caller's whole buffer.
int TRsa::RSAPrivateBuf(uint8_t* data, int length, const RsaPrivateKey* privateKey)
{
    if (!data || !privateKey || length <= 0) return -1;
    const int modulusLength = bits_ / 8;
    if (static_cast<int>(privateKey->bits) != bits_ || length % modulusLength != 0) {
        SecureWipe(data, static_cast<unsigned>(length));
        return -1;
    }
    // The fields are right-aligned, so reading each at full width gives the right number for any
    // key size.
    const BigNum n = BigNum::FromBytes(privateKey->modulus, kRsaMaxLength);
    const BigNum p = BigNum::FromBytes(privateKey->prime[0], kRsaMaxPrimeLength);
    const BigNum q = BigNum::FromBytes(privateKey->prime[1], kRsaMaxPrimeLength);
    const BigNum dp = BigNum::FromBytes(privateKey->primeExponent[0], kRsaMaxPrimeLength);
    const BigNum dq = BigNum::FromBytes(privateKey->primeExponent[1], kRsaMaxPrimeLength);
    const BigNum qInverse = BigNum::FromBytes(privateKey->coefficient, kRsaMaxPrimeLength);
    // ModPow gives zero for an even modulus, so both primes are checked to be odd before it is
    // used.
    bool ok = n.BitLength() == static_cast<size_t>(bits_) && p.IsOdd() && q.IsOdd();

    int written = 0;
    std::vector<uint8_t> block(static_cast<size_t>(modulusLength));
    for (int at = 0; ok && at < length; at += modulusLength) {
        const BigNum c = BigNum::FromBytes(data + at, static_cast<size_t>(modulusLength));
        // A block must be a number below the modulus; a larger one cannot come from encryption
        // with this key.
        if (BigNum::Compare(c, n) >= 0) {
            ok = false;
            break;
        }
        // Chinese remainder: m = m2 + q * (q^-1 * (m1 - m2) mod p).
        const BigNum m1 = BigNum::ModPow(c, dp, p);
        const BigNum m2 = BigNum::ModPow(c, dq, q);
        // m2 is only known to be below q, which may be larger than p, so it is reduced before the
        // difference is taken.
        const BigNum m2ModP = BigNum::Mod(m2, p);
        // Subtract needs its first operand to be the larger, so p is added when m1 is smaller.
        // With p = 5, q = 11, m1 = 2 and m2 = 9, the reduced m2 is 4 and the difference 2 + 5 - 4
        // = 3; q^-1 is 1, h is 3 and m is 9 + 11 * 3 = 42.
        const BigNum difference = BigNum::Compare(m1, m2ModP) >= 0 ? BigNum::Subtract(m1, m2ModP)
                                                                   : BigNum::Subtract(BigNum::Add(m1, p), m2ModP);
        const BigNum h = BigNum::Mod(BigNum::Multiply(qInverse, difference), p);
        const BigNum m = BigNum::Add(m2, BigNum::Multiply(q, h));
        if (!m.ToBytes(block.data(), block.size())) {
            ok = false;
            break;
        }
        // 0x00 0x02, at least eight non-zero bytes of padding, 0x00, the message.
        size_t zero = 2;
        while (zero < block.size() && block[zero] != 0) ++zero;
        // Padding starts at index 2, so a zero byte before index 10 means fewer than eight padding
        // bytes, and reaching the end means there is no separator. A separator in the last byte is
        // accepted and gives an empty message.
        if (block[0] != 0 || block[1] != 2 || zero < 10 || zero >= block.size()) {
            ok = false;
            break;
        }
        const size_t messageLength = block.size() - zero - 1;
        // Each message is at least 11 bytes shorter than its block, so the joined output stays
        // behind the input and does not overwrite a block still to be read.
        std::memmove(data + written, block.data() + zero + 1, messageLength);
        written += static_cast<int>(messageLength);
    }
    SecureWipe(block.data(), static_cast<unsigned>(block.size()));
    if (!ok) {
        SecureWipe(data, static_cast<unsigned>(length));
        return -1;
    }
    // The output is shorter than the input, so the tail still holds encrypted bytes; they are
    // cleared.
    SecureWipe(data + written, static_cast<unsigned>(length - written));
    return written;
}

// Encrypts a single block and returns the modulus length, or -1. The size comes from the key, not
// from the bits set in this object.
int TRsa::RSAPublicBuf(const uint8_t* data, int length, uint8_t* out, int room, const RsaPublicKey* publicKey)
{
    if (!data || !out || !publicKey || length <= 0) return -1;
    const int bits = static_cast<int>(publicKey->bits);
    if (!ValidBits(bits)) return -1;
    const int modulusLength = bits / 8;
    // PKCS#1 padding takes at least 11 bytes: a 1,024-bit key carries up to 117 bytes and always
    // needs 128 bytes of room.
    if (length > modulusLength - 11 || room < modulusLength) return -1;
    const BigNum e = BigNum::FromBytes(publicKey->exponent, kRsaMaxLength);
    const BigNum n = BigNum::FromBytes(publicKey->modulus, kRsaMaxLength);
    // The modulus must have its top bit set, so that it fills exactly the length given in the
    // header.
    if (n.BitLength() != static_cast<size_t>(bits) || e.IsZero()) return -1;

    // The provider's public blob: header, exponent, modulus.
    std::vector<uint8_t> eBytes((e.BitLength() + 7) / 8), nBytes(static_cast<size_t>(modulusLength));
    // The exponent goes in its shortest form, 3 bytes for 65537, and the modulus at full length.
    // Both buffers are sized from the numbers just checked, so neither conversion can fail.
    e.ToBytes(eBytes.data(), eBytes.size());
    n.ToBytes(nBytes.data(), nBytes.size());
    BCRYPT_RSAKEY_BLOB header = {};
    header.Magic = BCRYPT_RSAPUBLIC_MAGIC;
    header.BitLength = static_cast<ULONG>(bits);
    header.cbPublicExp = static_cast<ULONG>(eBytes.size());
    header.cbModulus = static_cast<ULONG>(nBytes.size());
    std::vector<uint8_t> blob(sizeof header);
    std::memcpy(blob.data(), &header, sizeof header);
    blob.insert(blob.end(), eBytes.begin(), eBytes.end());
    blob.insert(blob.end(), nBytes.begin(), nBytes.end());

    BCRYPT_ALG_HANDLE alg = nullptr;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_RSA_ALGORITHM, nullptr, 0) < 0) return -1;
    BCRYPT_KEY_HANDLE key = nullptr;
    ULONG written = 0;
    // BCryptEncrypt takes a non-const input, so it gets a copy, which is wiped right after the
    // call whether or not it succeeded.
    std::vector<uint8_t> plain(data, data + length);
    bool ok = BCryptImportKeyPair(alg, nullptr, BCRYPT_RSAPUBLIC_BLOB, &key, blob.data(),
                                  static_cast<ULONG>(blob.size()), 0) >= 0 &&
              BCryptEncrypt(key, plain.data(), static_cast<ULONG>(length), nullptr, nullptr, 0, out,
                            static_cast<ULONG>(room), &written, BCRYPT_PAD_PKCS1) >= 0;
    SecureWipe(plain.data(), static_cast<unsigned>(plain.size()));
    if (key) BCryptDestroyKey(key);
    BCryptCloseAlgorithmProvider(alg, 0);
    // Anything but exactly one full block counts as a failure.
    return ok && static_cast<int>(written) == modulusLength ? modulusLength : -1;
}
