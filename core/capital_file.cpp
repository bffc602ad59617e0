/*
 * Turns the gbbq file into a vector of plain events and back. Reading takes the count in the
 * header, then the records in one block, and deciphers them in place. Writing builds the whole
 * image in memory, enciphers the copied records there and hands the image over in one call.
 * Replacing one stock's events works on the deciphered vector alone, so a change reaches the disk
 * only when the vector is written afterwards.
 */
#include "core/capital_file.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "core/blowfish.h"
#include "core/file_replace.h"

namespace {

// Blowfish works on 8-byte blocks, so three blocks are enciphered and the last 5 of a record's 29
// bytes are stored as they are.
constexpr int kEncipheredBytes = 24;

const CBlowfish& GbbqCipher()
{
    static const char kKey[] = "107425183585";
    // Built on the first call and then shared, so the costly key setup runs once; the length 12
    // leaves out the terminating zero.
    static const CBlowfish cipher(reinterpret_cast<const uint8_t*>(kKey), 12);
    return cipher;
}

bool SameStock(const CAPITALEVENT& e, int market, const char* code)
{
    return e.market == market && strncmp(e.code, code, 6) == 0;
}

}  // namespace

void DecipherEvents(CAPITALEVENT* events, size_t count)
{
    const CBlowfish& cipher = GbbqCipher();
    for (size_t i = 0; i < count; ++i)
        cipher.Decrypt(reinterpret_cast<uint8_t*>(&events[i]), kEncipheredBytes);
}

void EncipherEvents(CAPITALEVENT* events, size_t count)
{
    const CBlowfish& cipher = GbbqCipher();
    for (size_t i = 0; i < count; ++i)
        cipher.Encrypt(reinterpret_cast<uint8_t*>(&events[i]), kEncipheredBytes);
}

GbbqRead ReadGbbqFile(const char* path, std::vector<CAPITALEVENT>* events)
{
    events->clear();
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GbbqRead::Missing;
    LARGE_INTEGER size{};
    int32_t count = -1;
    DWORD got = 0;
    GbbqRead result = GbbqRead::Ok;
    if (!GetFileSizeEx(file, &size) || !ReadFile(file, &count, sizeof(count), &got, nullptr) || got != sizeof(count)) {
        CloseHandle(file);
        return GbbqRead::BadLength;
    }
    const long long whole = (size.QuadPart - kGbbqHeaderSize) / static_cast<long long>(sizeof(CAPITALEVENT));
    long long n = whole;
    if (count < 0 || size.QuadPart != kGbbqHeaderSize + static_cast<long long>(count) * 29)
        result = GbbqRead::BadLength;
    // The smaller count wins: 5 declared with 3 whole records present gives 3, and 3 declared with
    // 5 present also gives 3. Both return BadLength with the events still filled in.
    if (count >= 0 && count < n)
        n = count;
    try {
        events->resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        CloseHandle(file);
        return GbbqRead::NoMemory;
    }
    const DWORD bytes = static_cast<DWORD>(n * sizeof(CAPITALEVENT));
    if (n > 0 && (!ReadFile(file, events->data(), bytes, &got, nullptr) || got != bytes)) {
        // After a short read nothing is kept, unlike a wrong count.
        events->clear();
        result = GbbqRead::BadLength;
    }
    CloseHandle(file);
    DecipherEvents(events->data(), events->size());
    for (CAPITALEVENT& e : *events)
        e.code[6] = 0;
    return result;
}

bool WriteGbbqFile(const char* path, const std::vector<CAPITALEVENT>& events)
{
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(kGbbqHeaderSize + events.size() * sizeof(CAPITALEVENT));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int32_t count = static_cast<int32_t>(events.size());
    memcpy(bytes.data(), &count, sizeof(count));
    if (!events.empty()) {
        CAPITALEVENT* out = reinterpret_cast<CAPITALEVENT*>(bytes.data() + kGbbqHeaderSize);
        memcpy(out, events.data(), events.size() * sizeof(CAPITALEVENT));
        // Only the copy is enciphered; the caller's events stay plain.
        EncipherEvents(out, events.size());
    }
    return WriteFileReplacing(path, bytes.data(), bytes.size());
}

// Replaces the stock's first unbroken run in place: A A B B C with one new B becomes A A B C. A
// stock not found is appended, and null records or a count of 0 only remove. The records must not
// point into the vector itself, since the erase shifts its elements.
void ReplaceStockEvents(std::vector<CAPITALEVENT>* events, int market, const char* code, const CAPITALEVENT* records,
                        int count)
{
    if (!code)
        return;
    std::vector<CAPITALEVENT>& all = *events;
    size_t begin = 0;
    while (begin < all.size() && !SameStock(all[begin], market, code))
        ++begin;
    size_t end = begin;
    while (end < all.size() && SameStock(all[end], market, code))
        ++end;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(end));
    if (records && count > 0)
        all.insert(all.begin() + static_cast<std::ptrdiff_t>(begin), records, records + count);
}
