// TEA decipher with chained block keys and MD5-derived chunk keys, for the optionally enciphered
// custom quote pages and their information texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// windows.h maps DecryptFile to its own file function; this header keeps the name for the cipher.
#ifdef DecryptFile
#undef DecryptFile
#endif

class CTeaCipher {
public:
    static const size_t kChunkSize = 1048576;

    // One 8-byte block in place: y (first little-endian word) and z (second) under key k0-k3.
    static void DecipherBlock(uint8_t block[8], const uint32_t key[4], int rounds = 16);

    // One enciphered chunk under K = MD5(MD5(key material)). 1 with the payload in plain; 0 (plain
    // empty) when the length is not a positive multiple of 8 or the deciphered frame is broken.
    int DecryptChunk(const uint8_t* cipher, size_t length, std::vector<uint8_t>& plain, const uint8_t* keyMaterial,
                     size_t keyLength) const;

    // A whole text of 1 MiB chunks, the first keyed by MD5(pass phrase) and each later one by the
    // last 16 cipher bytes of the chunk before it. 1 with every payload joined in plain, else 0.
    int DecryptBuffer(const uint8_t* cipher, size_t length, std::vector<uint8_t>& plain, const char* passPhrase,
                      size_t passLength) const;

    // The same from file to file: the target is replaced by the whole plain text, and left as it was
    // on failure.
    int DecryptFile(const char* sourcePath, const char* targetPath, const char* passPhrase, size_t passLength) const;

    // Creates every missing folder of the path (a folder path; a trailing '\' is implied).
    static int MakePath(const char* path);
};

extern CTeaCipher TeaCipher;
