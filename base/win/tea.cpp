/*
 * Deciphers text built of 8-byte blocks in chunks of up to 1 MiB, from memory or from file to
 * file, and creates the folders a target needs. The pass phrase is hashed into the key material of
 * the first chunk; each later chunk takes its material from the cipher bytes that end the one
 * before, so chunks have to be handled in order. The plain text is handed over only after every
 * chunk has passed its frame check. The cipher object keeps nothing between calls.
 */
#include "base/win/tea.h"

#include <direct.h>
#include <mbctype.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/byte_order.h"
#include "base/file_replace.h"
#include "libs/ZTools/ztools.h"

CTeaCipher TeaCipher;

namespace {

const uint32_t kDelta = 0x9E3779B9u;

bool DeriveChunkKey(const uint8_t* material, size_t length, uint32_t key[4])
{
    // The hash takes an unsigned length, so a longer size_t would be cut by the cast. Null is
    // accepted only together with length 0.
    if (length > UINT_MAX || (!material && length != 0)) return false;
    uint8_t once[16], twice[16];
    if (!MD5BIN_Buffer(material, static_cast<unsigned>(length), once) || !MD5BIN_Buffer(once, sizeof once, twice))
        return false;
    for (int i = 0; i < 4; ++i) key[i] = LoadLE32(twice + 4 * i);
    return true;
}

bool PassPhraseKey(const char* pass, size_t length, uint8_t material[16])
{
    if (length > UINT_MAX || (!pass && length != 0)) return false;
    return MD5BIN_Buffer(pass, static_cast<unsigned>(length), material) != 0;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void CTeaCipher::DecipherBlock(uint8_t block[8], const uint32_t key[4], int rounds)
{
    uint32_t y = LoadLE32(block), z = LoadLE32(block + 4);
    // Deciphering starts from the sum the last enciphering round used, modulo 2^32: for 16 rounds
    // 0xE3779B90. It is back at 0 after the loop.
    uint32_t sum = kDelta * static_cast<uint32_t>(rounds);
    for (int i = 0; i < rounds; ++i) {
        // z has to be restored first, because the step for y uses the restored z.
        z -= ((y << 4) + key[2]) ^ (y + sum) ^ ((y >> 5) + key[3]);
        y -= ((z << 4) + key[0]) ^ (z + sum) ^ ((z >> 5) + key[1]);
        sum -= kDelta;
    }
    StoreLE32(block, y);
    StoreLE32(block + 4, z);
}

int CTeaCipher::DecryptChunk(const uint8_t* cipher, size_t length, std::vector<uint8_t>& plain,
                             const uint8_t* keyMaterial, size_t keyLength) const
{
    plain.clear();
    if (!cipher || length == 0 || length % 8 != 0) return 0;
    uint32_t key[4];
    if (!DeriveChunkKey(keyMaterial, keyLength, key)) return 0;
    std::vector<uint8_t> work(cipher, cipher + length);
    // Each block is keyed by the cipher words of the block before it, so blocks decipher alone.
    for (size_t block = length / 8; block-- > 0;) {
        uint8_t* p = work.data() + 8 * block;
        if (block == 0) {
            DecipherBlock(p, key);
        } else {
            // Read from the input, not from work, where blocks are overwritten by their plain
            // text. Only the first two key words change from block to block.
            const uint8_t* prev = cipher + 8 * (block - 1);
            const uint32_t chained[4] = {LoadLE32(prev), LoadLE32(prev + 4), key[2], key[3]};
            DecipherBlock(p, chained);
        }
    }
    // The frame is a count byte, that many filler bytes, the payload and seven zero bytes. A wrong
    // key or damaged data normally shows in these zeros.
    for (size_t i = length - 7; i < length; ++i)
        if (work[i] != 0) return 0;
    // The filler count comes from the deciphered text: it must leave room for the frame.
    size_t filler = work[0];
    if (filler > length - 8) return 0;
    // With length 16 and a filler of 3 the payload is bytes 4 to 8. The largest filler, length -
    // 8, gives an empty payload, which still counts as success.
    plain.assign(work.begin() + 1 + filler, work.begin() + (length - 7));
    return 1;
}

int CTeaCipher::DecryptBuffer(const uint8_t* cipher, size_t length, std::vector<uint8_t>& plain, const char* passPhrase,
                              size_t passLength) const
{
    plain.clear();
    uint8_t material[16];
    if (!cipher || length == 0 || !PassPhraseKey(passPhrase, passLength, material)) return 0;
    std::vector<uint8_t> joined, payload;
    joined.reserve(length);
    for (size_t off = 0; off < length; off += kChunkSize) {
        size_t n = length - off < kChunkSize ? length - off : kChunkSize;
        // A chunk under 16 bytes is refused even when it is a whole block: the copy below takes
        // its last 16 bytes, and n - 16 would wrap.
        if (n < 16 || !DecryptChunk(cipher + off, n, payload, material, sizeof material)) return 0;
        joined.insert(joined.end(), payload.begin(), payload.end());
        std::memcpy(material, cipher + off + n - 16, 16);
    }
    // Swapped in only now, so a failure in a later chunk leaves plain empty instead of half
    // filled.
    plain.swap(joined);
    return 1;
}

int CTeaCipher::DecryptFile(const char* sourcePath, const char* targetPath, const char* passPhrase,
                            size_t passLength) const
{
    if (!sourcePath || !targetPath) return 0;
    uint8_t material[16];
    if (!PassPhraseKey(passPhrase, passLength, material)) return 0;
    std::string folder(targetPath);
    size_t cut = folder.find_last_of("\\/");
    if (cut != std::string::npos) {
        folder.resize(cut + 1);
        // Runs before the source is opened, so the folders can be there afterwards even when the
        // call returns 0.
        MakePath(folder.c_str());
    }
    std::unique_ptr<FILE, int (*)(FILE*)> source(std::fopen(sourcePath, "rb"), &std::fclose);
    if (!source) return 0;
    // The plain text goes to the target whole, through a replace: a damaged source or a full disk leaves
    // the old target as it was.
    std::vector<uint8_t> chunk(kChunkSize), payload, plain;
    bool anyChunk = false;
    for (;;) {
        size_t n = std::fread(chunk.data(), 1, kChunkSize, source.get());
        if (std::ferror(source.get())) return 0;
        // A source of whole chunks ends with an empty read after its last payload.
        if (n == 0 && anyChunk) break;
        // An empty source ends here with 0, since the break above needs at least one chunk.
        if (n <= 15 || !DecryptChunk(chunk.data(), n, payload, material, sizeof material)) return 0;
        plain.insert(plain.end(), payload.begin(), payload.end());
        anyChunk = true;
        if (n < kChunkSize) break;
        std::memcpy(material, chunk.data() + n - 16, 16);
    }
    return WriteFileReplacing(targetPath, plain.data(), plain.size()) ? 1 : 0;
}

int CTeaCipher::MakePath(const char* path)
{
    if (!path || !*path) return 1;
    std::string full(path);
    if (!IsSeparator(full.back())) full += '\\';
    // Creates one folder per separator, outermost first: "C:\a\b" skips "C:", then makes "C:\a"
    // and "C:\a\b".
    for (size_t i = 0; i < full.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(full[i]);
        // A separator byte inside a double-byte character is part of that character.
        if (_ismbblead(c) && i + 1 < full.size()) {
            ++i;
            continue;
        }
        if (!IsSeparator(full[i]) || i == 0) continue;
        std::string folder = full.substr(0, i);
        if (folder.size() == 2 && folder[1] == ':') continue;
        // The second of two separators in a row names no new folder.
        if (IsSeparator(folder.back())) continue;
        // The result is not looked at, because _mkdir also fails for a folder that already exists.
        // The method therefore returns 1 in every case.
        _mkdir(folder.c_str());
    }
    return 1;
}
