/*
 * Reads files into memory, either whole or only their last fixed-size records, and counts records
 * from the file size. Whole reads go through a C stream in chunks and stop at a size limit. Tail
 * reads take the size first, work out in TailOf where the wanted records start, then seek there
 * and read exactly that many bytes. A failed read hands back no partial result: the reader is
 * emptied or the count is 0.
 */
#include "base/file_reader.h"

#include <cstdio>
#include <memory>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The tail reads open the file with the system's own calls (on Windows shared for reading, writing
// and replacing, as the merge writers replace a bar file while a view may read it): no stream buffer
// to fill and no allocation per file, which matters when every stock's bar file is read.
class LowLevelFile {
public:
    explicit LowLevelFile(const std::string& path)
    {
        if (path.empty()) return;
#ifdef _WIN32
        m_file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
#else
        m_fd = open(path.c_str(), O_RDONLY);
#endif
    }
    ~LowLevelFile()
    {
#ifdef _WIN32
        if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
#else
        if (m_fd >= 0) close(m_fd);
#endif
    }
    // A copy would close the same handle a second time.
    LowLevelFile(const LowLevelFile&) = delete;
    LowLevelFile& operator=(const LowLevelFile&) = delete;

#ifdef _WIN32
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    // The file's size; -1 when it cannot be told.
    int64_t Size()
    {
        LARGE_INTEGER size{};
        return GetFileSizeEx(m_file, &size) ? static_cast<int64_t>(size.QuadPart) : -1;
    }
    bool SeekTo(int64_t position)
    {
        LARGE_INTEGER to{};
        to.QuadPart = position;
        return SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN) != 0;
    }
#else
    bool IsOpen() const { return m_fd >= 0; }
    int64_t Size()
    {
        struct stat info;
        return fstat(m_fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
    }
    bool SeekTo(int64_t position)
    {
        return lseek(m_fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
    }
#endif
    // Reads exactly n bytes.
    bool ReadExactly(void* out, size_t n)
    {
        uint8_t* p = static_cast<uint8_t*>(out);
        while (n > 0) {
            // One call asks for at most 1 GiB, which fits the DWORD count of ReadFile; the loop
            // fetches the rest and also completes short reads.
            const size_t step = n > 0x40000000 ? 0x40000000 : n;
#ifdef _WIN32
            DWORD got = 0;
            if (!ReadFile(m_file, p, static_cast<DWORD>(step), &got, nullptr) || got == 0) return false;
#else
            const ssize_t got = read(m_fd, p, step);
            // Zero means the end of the file, so a file that shrank after its size was taken
            // counts as a failure.
            if (got <= 0) return false;
#endif
            p += got;
            n -= static_cast<size_t>(got);
        }
        return true;
    }

private:
#ifdef _WIN32
    HANDLE m_file = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

// The last whole records of an open file, at most maximum of them: their count and where they start.
bool TailOf(LowLevelFile& file, size_t recordSize, size_t maximum, size_t* count, int64_t* start)
{
    const int64_t size = file.Size();
    if (size < 0 || recordSize == 0) return false;
    // A 1000-byte file of 32-byte records has 31 whole ones; with a maximum of 10 the start is 21
    // * 32 = 672, and the last 8 bytes stay unread.
    const uint64_t whole = static_cast<uint64_t>(size) / recordSize;
    const uint64_t n = whole < maximum ? whole : maximum;
    // Dividing the limit, instead of multiplying n, keeps the check itself from overflowing. Once
    // it passes, n * recordSize is within the default limit.
    if (n > kDefaultFileLimit / recordSize) return false;
    *count = static_cast<size_t>(n);
    *start = static_cast<int64_t>((whole - n) * recordSize);
    return true;
}

}  // namespace

FileReadResult CFileReader::OpenTail(const std::string& path, size_t recordSize, size_t maximum)
{
    // Cleared before anything can fail, so no bytes of an earlier file remain after an early
    // return.
    m_bytes.clear();
    LowLevelFile file(path);
    if (!file.IsOpen()) return FileReadResult::Missing;
    size_t count = 0;
    int64_t start = 0;
    if (!TailOf(file, recordSize, maximum, &count, &start)) return FileReadResult::Failed;
    try {
        m_bytes.resize(count * recordSize);
    } catch (const std::bad_alloc&) {
        return FileReadResult::Failed;
    }
    // A file without one whole record is Ok with no bytes and needs no seek.
    if (!m_bytes.empty() && (!file.SeekTo(start) || !file.ReadExactly(m_bytes.data(), m_bytes.size()))) {
        m_bytes.clear();
        return FileReadResult::Failed;
    }
    return FileReadResult::Ok;
}

size_t CFileReader::ReadTailRecords(const std::string& path, size_t recordSize, void* out, size_t maximum)
{
    LowLevelFile file(path);
    size_t count = 0;
    int64_t start = 0;
    if (!out || !file.IsOpen() || !TailOf(file, recordSize, maximum, &count, &start)) return 0;
    // A failed read may already have written part of out; the returned 0 tells the caller to use
    // none of it.
    if (count && (!file.SeekTo(start) || !file.ReadExactly(out, count * recordSize))) return 0;
    return count;
}

uint64_t CFileReader::CountRecords(const std::string& path, size_t recordSize)
{
    // The size from the file's attributes: no handle to open and close (screening asks once per stock).
    if (path.empty() || !recordSize) return 0;
#ifdef _WIN32
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // The high half is widened before the shift, because a 32-bit value cannot be shifted by 32.
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
#else
    struct stat info;
    // Something other than a regular file, such as a directory, counts as having no records.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return 0;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
#endif
    return size / recordSize;
}

FileReadResult CFileReader::Open(const std::string& path, size_t limit)
{
    m_bytes.clear();
    if (path.empty()) return FileReadResult::Missing;
    // The pointer owns the stream and closes it on each return below and when an exception is
    // caught.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return FileReadResult::Missing;
    uint8_t chunk[65536];
    size_t n;
    try {
        while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
            // m_bytes never holds more than limit here, so the subtraction cannot wrap. A file of
            // exactly limit bytes still passes.
            if (n > limit - m_bytes.size()) {
                m_bytes.clear();
                return FileReadResult::Failed;
            }
            m_bytes.insert(m_bytes.end(), chunk, chunk + n);
        }
    } catch (const std::bad_alloc&) {
        m_bytes.clear();
        return FileReadResult::Failed;
    }
    // fread returns 0 both at the end of the file and on an error; without this check a partial
    // read would pass as Ok.
    if (std::ferror(f.get())) {
        m_bytes.clear();
        return FileReadResult::Failed;
    }
    return FileReadResult::Ok;
}

// On failure *out is still overwritten, with the empty content Open leaves, so earlier content
// does not survive.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, size_t limit)
{
    CFileReader file;
    const bool ok = file.Open(path, limit) == FileReadResult::Ok;
    *out = file.Bytes();
    return ok;
}

bool ReadFileText(const std::string& path, std::string* out, size_t limit)
{
    CFileReader file;
    const bool ok = file.Open(path, limit) == FileReadResult::Ok;
    *out = file.Text();
    return ok;
}
