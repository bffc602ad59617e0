// bcrypt_probe: lists what the system cryptography provider offers Secure.dll under this Wine: the
// digests, AES chaining modes with block padding, RSA key generation and export, and which RSA
// encryptions and decryptions it performs (raw and block type 2). Run with tools/wine-run.
#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <initializer_list>

namespace {

// NTSTATUS is signed and failures have the top bit set, so the sign alone separates yes from no.
void Report(const char* what, NTSTATUS status)
{
    std::printf("%-44s %s (0x%08lx)\n", what, status >= 0 ? "yes" : "no", static_cast<unsigned long>(status));
}

// Opening the provider is the whole test; no digest is computed.
void ProbeDigest(const wchar_t* name, const char* label)
{
    BCRYPT_ALG_HANDLE alg = nullptr;
    NTSTATUS s = BCryptOpenAlgorithmProvider(&alg, name, nullptr, 0);
    Report(label, s);
    if (s >= 0) BCryptCloseAlgorithmProvider(alg, 0);
}

// Sets the mode on the shared provider handle, then makes a key, which takes over the mode in
// force at that moment. The status of the first step that fails skips the later ones and becomes
// the mode's single report line.
void ProbeAesMode(BCRYPT_ALG_HANDLE alg, const wchar_t* mode, const char* label, bool chained)
{
    // The property size is in bytes and counts the terminating null: "ChainingModeCBC" has 15
    // characters, so (15 + 1) x 2 = 32.
    NTSTATUS s = BCryptSetProperty(alg, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(mode)),
                                   static_cast<ULONG>((std::wcslen(mode) + 1) * sizeof(wchar_t)), 0);
    if (s >= 0) {
        BCRYPT_KEY_HANDLE key = nullptr;
        UCHAR secret[16] = {1, 2, 3};
        s = BCryptGenerateSymmetricKey(alg, &key, nullptr, 0, secret, sizeof secret, 0);
        if (s >= 0) {
            // The text and its null make 20 bytes, not a multiple of the 16-byte AES block, so CBC
            // and ECB work only if padding fills it up to 32.
            UCHAR iv[16] = {}, plain[20] = "nineteen characters", cipher[64], back[64];
            ULONG n = 0, m = 0;
            s = BCryptEncrypt(key, plain, sizeof plain, nullptr, chained ? iv : nullptr, chained ? 16 : 0, cipher,
                              sizeof cipher, &n, BCRYPT_BLOCK_PADDING);
            // BCryptEncrypt changes the IV buffer as it goes. Decryption has to start from the
            // same zero IV, or the first block would come back different.
            std::memset(iv, 0, sizeof iv);
            if (s >= 0)
                s = BCryptDecrypt(key, cipher, n, nullptr, chained ? iv : nullptr, chained ? 16 : 0, back, sizeof back,
                                  &m, BCRYPT_BLOCK_PADDING);
            // Calls that succeed but return other bytes or another length count as a failure; this
            // value is negative as an NTSTATUS.
            if (s >= 0 && (m != sizeof plain || std::memcmp(back, plain, m) != 0))
                s = static_cast<NTSTATUS>(0xC0000001);
            BCryptDestroyKey(key);
        }
    }
    Report(label, s);
}

}  // namespace

int main()
{
    ProbeDigest(BCRYPT_MD5_ALGORITHM, "MD5");
    ProbeDigest(BCRYPT_SHA1_ALGORITHM, "SHA-1");
    ProbeDigest(BCRYPT_SHA256_ALGORITHM, "SHA-256");

    BCRYPT_ALG_HANDLE aes = nullptr;
    NTSTATUS s = BCryptOpenAlgorithmProvider(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0);
    Report("AES", s);
    if (s >= 0) {
        ProbeAesMode(aes, BCRYPT_CHAIN_MODE_CBC, "AES-CBC with block padding, round trip", true);
        ProbeAesMode(aes, BCRYPT_CHAIN_MODE_ECB, "AES-ECB with block padding, round trip", false);
        ProbeAesMode(aes, BCRYPT_CHAIN_MODE_CFB, "AES-CFB with block padding, round trip", true);
        BCryptCloseAlgorithmProvider(aes, 0);
    }

    BCRYPT_ALG_HANDLE rsa = nullptr;
    s = BCryptOpenAlgorithmProvider(&rsa, BCRYPT_RSA_ALGORITHM, nullptr, 0);
    Report("RSA", s);
    if (s < 0) return 0;
    // Sizes are in bits; the largest, 1024, needs 128 bytes, exactly the size of block below. A
    // larger size here needs larger buffers.
    for (ULONG bits : {256ul, 512ul, 768ul, 1024ul}) {
        BCRYPT_KEY_HANDLE key = nullptr;
        char label[64];
        s = BCryptGenerateKeyPair(rsa, &key, bits, 0);
        // A generated pair cannot be used until it is finalized.
        if (s >= 0) s = BCryptFinalizeKeyPair(key, 0);
        std::snprintf(label, sizeof label, "RSA key generation, %lu bits", bits);
        Report(label, s);
        if (s < 0) continue;
        ULONG size = 0;
        // With no output buffer the call only asks for the blob's size, so this shows whether the
        // export type is accepted without copying the key out.
        Report("  export of the full private key",
               BCryptExportKey(key, nullptr, BCRYPT_RSAFULLPRIVATE_BLOB, nullptr, 0, &size, 0));
        UCHAR block[128] = {}, cipher[256], plain[256];
        ULONG n = 0, m = 0;
        // Unpadded RSA takes input as long as the modulus, read as a big-endian number below it.
        // With 256 bits byte 31 is set, giving the number 5.
        block[bits / 8 - 1] = 5;
        Report("  raw public-key operation",
               BCryptEncrypt(key, block, bits / 8, nullptr, nullptr, 0, cipher, sizeof cipher, &n, BCRYPT_PAD_NONE));
        // This padding needs at least 11 bytes, so 16 bytes of data take 27 and fit even the
        // 32-byte block of the 256-bit key.
        s = BCryptEncrypt(key, block, 16, nullptr, nullptr, 0, cipher, sizeof cipher, &n, BCRYPT_PAD_PKCS1);
        Report("  block-type-2 encryption", s);
        if (s >= 0) {
            Report("  block-type-2 decryption",
                   BCryptDecrypt(key, cipher, n, nullptr, nullptr, 0, plain, sizeof plain, &m, BCRYPT_PAD_PKCS1));
            // Takes the same ciphertext without removing the padding; only the status is reported,
            // the output is not compared.
            Report("  raw private-key operation",
                   BCryptDecrypt(key, cipher, n, nullptr, nullptr, 0, plain, sizeof plain, &m, BCRYPT_PAD_NONE));
        }
        BCryptDestroyKey(key);
    }
    BCryptCloseAlgorithmProvider(rsa, 0);
    UCHAR random[16];
    // A null provider handle is allowed only together with the system-preferred flag.
    Report("random numbers", BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    return 0;
}
