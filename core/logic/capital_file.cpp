#include "core/logic/capital_file.h"

#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "base/wire_reader.h"
#include "base/blowfish.h"
#include "base/file_replace.h"

namespace {

constexpr int kEncipheredBytes = 24;

const CBlowfish& GbbqCipher()
{
    static const char kKey[] = "107425183585";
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
    for (size_t i = 0; i < count; ++i) cipher.Decrypt(reinterpret_cast<uint8_t*>(&events[i]), kEncipheredBytes);
}

void EncipherEvents(CAPITALEVENT* events, size_t count)
{
    const CBlowfish& cipher = GbbqCipher();
    for (size_t i = 0; i < count; ++i) cipher.Encrypt(reinterpret_cast<uint8_t*>(&events[i]), kEncipheredBytes);
}

GbbqRead DecodeGbbqImage(const uint8_t* data, size_t size, std::vector<CAPITALEVENT>* events)
{
    events->clear();
    CWireReader in(data, size);
    const int32_t count = in.I32();
    if (!in.Skip(kGbbqHeaderSize - sizeof(count))) return GbbqRead::BadLength;
    const size_t whole = in.Remaining() / sizeof(CAPITALEVENT);
    size_t n = whole;
    GbbqRead result = GbbqRead::Ok;
    if (count < 0 || whole != static_cast<size_t>(count) || in.Remaining() % sizeof(CAPITALEVENT) != 0)
        result = GbbqRead::BadLength;
    if (count >= 0 && static_cast<size_t>(count) < n) n = static_cast<size_t>(count);
    try {
        events->resize(n);
    } catch (const std::bad_alloc&) {
        return GbbqRead::NoMemory;
    }
    if (!in.Bytes(events->data(), n * sizeof(CAPITALEVENT))) return GbbqRead::BadLength;
    DecipherEvents(events->data(), events->size());
    for (CAPITALEVENT& e : *events) e.code[6] = 0;
    return result;
}

bool EncodeGbbqImage(const std::vector<CAPITALEVENT>& events, std::vector<uint8_t>* image)
{
    try {
        image->assign(kGbbqHeaderSize + events.size() * sizeof(CAPITALEVENT), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int32_t count = static_cast<int32_t>(events.size());
    std::memcpy(image->data(), &count, sizeof(count));
    if (!events.empty()) {
        CAPITALEVENT* out = reinterpret_cast<CAPITALEVENT*>(image->data() + kGbbqHeaderSize);
        std::memcpy(out, events.data(), events.size() * sizeof(CAPITALEVENT));
        EncipherEvents(out, events.size());
    }
    return true;
}

void ReplaceStockEvents(std::vector<CAPITALEVENT>* events, int market, const char* code, const CAPITALEVENT* records,
                        int count)
{
    // A code shorter than six characters is no stock's: the comparison would stop at its end and take
    // other records for its run, and a repeat of the same answer would move them about.
    if (!code || strnlen(code, 6) != 6) return;
    std::vector<CAPITALEVENT>& all = *events;
    size_t begin = 0;
    while (begin < all.size() && !SameStock(all[begin], market, code)) ++begin;
    size_t end = begin;
    while (end < all.size() && SameStock(all[end], market, code)) ++end;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(end));
    if (records && count > 0) all.insert(all.begin() + static_cast<std::ptrdiff_t>(begin), records, records + count);
}

namespace {

uint64_t StockKey(int market, const char* code)
{
    uint64_t key = static_cast<uint8_t>(market);
    for (int i = 0; i < 6 && code[i]; ++i) key |= static_cast<uint64_t>(static_cast<uint8_t>(code[i])) << (8 * (i + 1));
    return key;
}

}  // namespace

void ReplaceStocksEvents(std::vector<CAPITALEVENT>* events, const std::vector<StockEvents>& stocks)
{
    // As one by one, a code of fewer than six characters changes nothing. A stock named twice takes its last
    // records at the place of its first: one by one would move it to the end, so the same answer merged
    // twice would give another file.
    auto whole = [](const StockEvents& stock) { return strnlen(stock.code, 6) == 6; };
    std::unordered_map<uint64_t, const StockEvents*> fresh;
    fresh.reserve(stocks.size());
    for (const StockEvents& stock : stocks)
        if (whole(stock)) fresh[StockKey(stock.market, stock.code)] = &stock;
    std::vector<CAPITALEVENT> out;
    size_t added = 0;
    for (const StockEvents& stock : stocks) added += stock.records.size();
    out.reserve(events->size() + added);
    std::unordered_set<uint64_t> replaced;
    const std::vector<CAPITALEVENT>& all = *events;
    for (size_t i = 0; i < all.size();) {
        const uint64_t key = StockKey(all[i].market, all[i].code);
        const auto it = fresh.find(key);
        if (it == fresh.end() || !replaced.insert(key).second) {
            out.push_back(all[i++]);
            continue;
        }
        // The stock's first run gives way to its new records; a later run of it stays, as one by one.
        out.insert(out.end(), it->second->records.begin(), it->second->records.end());
        while (i < all.size() && SameStock(all[i], it->second->market, it->second->code)) ++i;
    }
    for (const StockEvents& stock : stocks) {
        const uint64_t key = StockKey(stock.market, stock.code);
        if (!whole(stock) || !replaced.insert(key).second) continue;
        const StockEvents& last = *fresh[key];
        out.insert(out.end(), last.records.begin(), last.records.end());
    }
    events->swap(out);
}

bool WriteGbbqFile(const char* path, const std::vector<CAPITALEVENT>& events)
{
    std::vector<uint8_t> image;
    return EncodeGbbqImage(events, &image) && WriteFileReplacing(path, image.data(), image.size());
}
