// Whole-file reads of the record and settings files. A file is read into memory at once (never past a
// size limit) and then walked with CWireReader, so every reader of a file format gets the same
// bounds checks as the readers of host answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/wire_reader.h"

// Files larger than this are refused unless the caller gives its own limit.
constexpr size_t kDefaultFileLimit = size_t(256) << 20;

enum class FileReadResult {
    Ok,
    Missing,  // the file cannot be opened
    Failed,   // a read error, or the file is larger than the limit
};

class CFileReader {
public:
    // Reads the whole file; the reader is empty unless the result is Ok.
    FileReadResult Open(const std::string& path, size_t limit = kDefaultFileLimit);
    // Reads only the file's last whole records of recordSize bytes, at most maximum of them (bytes
    // after the last whole record are left out): the tail of a long record file without reading it all.
    FileReadResult OpenTail(const std::string& path, size_t recordSize, size_t maximum);
    // The same straight into out, which has room for maximum records: the number of records read,
    // 0 when the file is missing or cannot be read.
    static size_t ReadTailRecords(const std::string& path, size_t recordSize, void* out, size_t maximum);
    // Number of whole records of recordSize bytes in the file, from its size; 0 when it is missing.
    static uint64_t CountRecords(const std::string& path, size_t recordSize);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }
    bool Empty() const { return m_bytes.empty(); }
    // A reader over the file's bytes from position on.
    CWireReader Reader(size_t position = 0) const { return CWireReader(m_bytes.data(), m_bytes.size(), position); }
    // The file's bytes as text.
    std::string Text() const { return std::string(m_bytes.begin(), m_bytes.end()); }

    // The file's whole records of a fixed-size type, at most maximum of them (any bytes left over
    // after the last whole record are ignored).
    template <typename Record>
    std::vector<Record> Records(size_t maximum = SIZE_MAX) const
    {
        size_t count = m_bytes.size() / sizeof(Record);
        if (count > maximum) count = maximum;
        std::vector<Record> out(count);
        CWireReader reader = Reader();
        if (count) reader.Bytes(out.data(), count * sizeof(Record));
        return out;
    }

private:
    std::vector<uint8_t> m_bytes;
};

// The whole file into out; false when it is missing, unreadable or larger than limit (out is then empty).
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, size_t limit = kDefaultFileLimit);
// The same as text.
bool ReadFileText(const std::string& path, std::string* out, size_t limit = kDefaultFileLimit);
