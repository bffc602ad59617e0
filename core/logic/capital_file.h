// The "gbbq" file: an int32 count n, then n 29-byte CAPITALEVENTs whose first 24 bytes are
// enciphered (Blowfish, three 8-byte blocks) under a fixed key. Reading and writing whole files, and
// the per-stock replacement that the capital-change download merges with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/capital_table.h"

constexpr int kGbbqHeaderSize = 4;

enum class GbbqRead {
    Ok,         // the file's length matches its count
    Missing,    // no file (or it cannot be opened)
    BadLength,  // the length does not match the count; the whole records it holds were kept
    NoMemory,
};

// Reads and deciphers the events (byte 7 of each set to 0). A file of a bad length still yields the
// whole records it holds (up to its count), so that a merge never throws away other stocks' events;
// loaders that must refuse such a file check the result.
GbbqRead ReadGbbqFile(const char* path, std::vector<CAPITALEVENT>* events);

// The same from the file's bytes in memory: the image of a file of size bytes.
GbbqRead DecodeGbbqImage(const uint8_t* data, size_t size, std::vector<CAPITALEVENT>* events);
// The file's bytes for the events, enciphered. false when there is no memory for them.
bool EncodeGbbqImage(const std::vector<CAPITALEVENT>& events, std::vector<uint8_t>* image);

// Enciphers and writes the events through a temporary file, so that the old file stays whole when
// the write fails. false on failure.
bool WriteGbbqFile(const char* path, const std::vector<CAPITALEVENT>& events);

// Replaces the run of records of (market, code) by the given ones, at the run's place (at the end
// when the stock had none), keeping every stock's records together. A code of fewer than six
// characters changes nothing.
void ReplaceStockEvents(std::vector<CAPITALEVENT>* events, int market, const char* code, const CAPITALEVENT* records,
                        int count);

// One stock's new records, as a capital-change answer brings them.
struct StockEvents {
    uint8_t market = 0;
    char code[7] = {};
    std::vector<CAPITALEVENT> records;
};

// The same as ReplaceStockEvents for each stock in turn, in one pass over the events: a login brings the
// changes of thousands of stocks, and a pass each would go over the whole file thousands of times. A stock
// named twice takes its last records at the place of its first, so merging the same stocks again changes
// nothing.
void ReplaceStocksEvents(std::vector<CAPITALEVENT>* events, const std::vector<StockEvents>& stocks);

// Deciphers or enciphers the first 24 bytes of each record in place.
void DecipherEvents(CAPITALEVENT* events, size_t count);
void EncipherEvents(CAPITALEVENT* events, size_t count);
