/*
 * Reads single-disk ZIP archives through a byte source. The constructor finds the end record from
 * the back, checks the whole central directory against the limits and puts a cursor on the first
 * entry. Opening the current entry compares its local header with the directory and creates the
 * state from which reads copy stored data or inflate deflated data. The CRC grows with the bytes
 * delivered and is compared only on closing, so a caller has to close an entry to learn that its
 * content is damaged. Faults in the archive are thrown as CZipException.
 */
#include "base/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/byte_order.h"

namespace {

const uint32_t kEndSignature = 0x06054B50;
const uint32_t kCentralSignature = 0x02014B50;
const uint32_t kLocalSignature = 0x04034B50;
// The three sizes cover only the fixed part of each record; names, extra fields and comments
// follow it with lengths of their own.
const size_t kCentralRecordSize = 46;
const size_t kLocalHeaderSize = 30;
const size_t kEndRecordSize = 22;
const size_t kInputBufferSize = 16384;
const size_t kSearchStep = 1024;
const uint64_t kSearchLimit = 65535;

// Reads the packed fields as local time: 0x5A216000 gives 1 January 2025, 12:00:00. Fields out of
// range are not refused, since mktime carries them over: month 0 becomes December of the year
// before. A time that mktime cannot express gives 0.
std::time_t DosToTime(uint32_t dosDateTime)
{
    uint16_t date = static_cast<uint16_t>(dosDateTime >> 16), time = static_cast<uint16_t>(dosDateTime);
    std::tm tm{};
    tm.tm_year = (date >> 9) + 80;
    tm.tm_mon = ((date >> 5) & 15) - 1;
    tm.tm_mday = date & 31;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 63;
    // Seconds are stored in steps of two, so odd seconds are lost.
    tm.tm_sec = (time & 31) * 2;
    // Lets mktime decide whether daylight saving time applied on that date.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? 0 : t;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows opens these as devices whatever folder or extension stands around them.
bool IsDeviceName(const std::string& part)
{
    // Cut at the first dot, not the last: "nul.tar.gz" is tested as "nul", and "con .txt" as "con"
    // once its blank is dropped.
    std::string base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // Upper case for ASCII letters only, so the result does not depend on the locale.
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* d : kDevices)
        if (base == d) return true;
    // Exactly one digit: "COM1" matches, "COM10" has five characters and does not.
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '0' &&
        base[3] <= '9')
        return true;
    return false;
}

}  // namespace

// State of the one open entry. It has its own copies of the position, sizes and CRC, so moving the
// cursor does not disturb reads of the open entry. Stored entries use next_in and avail_in of the
// stream too, as a plain cursor into the input buffer.
struct ZipEntryState {
    std::vector<uint8_t> input = std::vector<uint8_t>(kInputBufferSize);
    z_stream stream{};
    bool inflateStarted = false;
    bool streamEnded = false;
    uint32_t crc = 0;
    uint32_t expectedCrc = 0;
    // Bytes not yet fetched from the source; those waiting in the input buffer are already taken
    // off.
    uint64_t compressedLeft = 0;
    // Bytes not yet delivered to the caller. Reaching 0 is what makes closing compare the CRC.
    uint64_t uncompressedLeft = 0;
    uint64_t dataPosition = 0;
    uint16_t method = 0;
    uint64_t archiveOffset = 0;
};

CZipException::CZipException(int code, const std::string& path)
    : std::runtime_error("zip error " + std::to_string(code) + ": " + path), code(code), path(path)
{}

CZipFileException::CZipFileException(const std::string& path, unsigned long osError)
    : CZipException(ZIP_ERRNO, path), osError(osError)
{}

CZipReaderBase::CZipReaderBase() = default;

// The derived reader's destructor has run by now and ended its stream, so this frees only blocks
// that are still listed.
CZipReaderBase::~CZipReaderBase()
{
    for (void* block : m_blocks) std::free(block);
}

bool CZipReaderBase::IsOpen() const { return m_file != nullptr; }

// Allocator for zlib that lists each block for the destructor. An exception must not pass through
// zlib's C code, so a failed push_back frees the block and returns null, which zlib takes as out
// of memory.
void* CZipReaderBase::TrackedAlloc(void* opaque, unsigned items, unsigned size)
{
    auto* self = static_cast<CZipReaderBase*>(opaque);
    void* block = std::calloc(items, size);
    if (block) {
        try {
            self->m_blocks.push_back(block);
        } catch (...) {
            std::free(block);
            return nullptr;
        }
    }
    return block;
}

void CZipReaderBase::TrackedFree(void* opaque, void* block)
{
    auto* self = static_cast<CZipReaderBase*>(opaque);
    auto it = std::find(self->m_blocks.begin(), self->m_blocks.end(), block);
    // Taken off the list, or the destructor would free the block a second time.
    if (it != self->m_blocks.end()) self->m_blocks.erase(it);
    std::free(block);
}

// Keeps only the pointer: the caller's memory has to outlive the source.
CZipMemorySource::CZipMemorySource(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(size)
{}

void CZipMemorySource::ReadAt(uint64_t offset, void* buffer, size_t length)
{
    // Subtracting after the first test keeps a huge length from wrapping offset + length.
    if (offset > m_size || length > m_size - offset) throw CZipException(ZIP_BADZIPFILE, "memory");
    if (length > 0) std::memcpy(buffer, m_data + offset, length);
}

// The order matters: the end record gives the directory's place, that gives m_archiveOffset, and
// both the check and the cursor add this offset to every position they read. Any fault throws, so
// a constructed reader has a checked directory.
CZipReader::CZipReader(std::unique_ptr<IZipSource> source, const std::string& name, const ZipLimits& limits)
    : m_path(name), m_limits(limits)
{
    m_file = std::move(source);
    uint64_t end = FindEndRecord();
    uint8_t rec[kEndRecordSize];
    ReadAt(end, rec, sizeof rec);
    uint16_t thisDisk = LoadLE16(rec + 4), directoryDisk = LoadLE16(rec + 6);
    uint16_t entriesHere = LoadLE16(rec + 8), entriesTotal = LoadLE16(rec + 10);
    m_directorySize = LoadLE32(rec + 12);
    m_directoryOffset = LoadLE32(rec + 16);
    m_commentLength = LoadLE16(rec + 20);
    // An archive split over several disks is refused.
    if (thisDisk != 0 || directoryDisk != 0 || entriesHere != entriesTotal) Fail(ZIP_BADZIPFILE);
    m_entryCount = entriesTotal;
    // Added in 64 bits, as the sum of two 32-bit values can pass 32 bits.
    uint64_t directoryEnd = uint64_t(m_directoryOffset) + m_directorySize;
    if (end < directoryEnd) Fail(ZIP_BADZIPFILE);
    // Bytes in front of the archive (a self-extractor) shift every offset stored in it.
    m_archiveOffset = end - directoryEnd;
    CheckDirectory();
    GoToFirstFile();
}

// Walks all directory records once before an entry can be opened. The limits are tested on the
// declared sizes, without inflating anything, and two entries may not share bytes of the archive.
void CZipReader::CheckDirectory()
{
    if (m_entryCount > m_limits.maxEntries) Fail(ZIP_LIMITERROR);
    struct Span {
        uint64_t begin, end;
    };
    std::vector<Span> spans;
    spans.reserve(m_entryCount);
    uint64_t total = 0, position = m_directoryOffset;
    for (uint16_t i = 0; i < m_entryCount; ++i) {
        uint8_t rec[kCentralRecordSize];
        ReadAt(m_archiveOffset + position, rec, sizeof rec);
        if (LoadLE32(rec) != kCentralSignature) Fail(ZIP_BADZIPFILE);
        uint64_t compressed = LoadLE32(rec + 20), uncompressed = LoadLE32(rec + 24);
        uint16_t nameLength = LoadLE16(rec + 28);
        // At most 65535 sizes of 32 bits each, so the 64-bit sum cannot overflow.
        total += uncompressed;
        if (total > m_limits.maxTotalSize) Fail(ZIP_LIMITERROR);
        // Multiplied instead of divided, so a compressed size of 0 needs no case of its own: above
        // the ratio-free size it is refused.
        if (uncompressed > ZipLimits::kRatioFreeSize && uncompressed > uint64_t(m_limits.maxRatio) * compressed)
            Fail(ZIP_LIMITERROR);
        // The local header, the name and the data; the local extra field only makes it longer.
        uint64_t local = LoadLE32(rec + 42);
        // A name of 5 and 100 bytes of data at offset 0 take up 0 to 134, so the next entry may
        // begin at 135.
        spans.push_back({local, local + kLocalHeaderSize + nameLength + compressed});
        position += kCentralRecordSize + nameLength + LoadLE16(rec + 30) + LoadLE16(rec + 32);
    }
    // The directory may list entries in another order than their data. Once sorted, comparing
    // neighbours is enough, and two records that point to the same local header overlap as well.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].begin < spans[i - 1].end) Fail(ZIP_BADZIPFILE);
    }
}

// Discards instead of closing, because the checks of CloseCurrentFile can throw and a destructor
// must not.
CZipReader::~CZipReader() { DiscardEntry(); }

void CZipReader::Fail(int code) const { throw CZipException(code, m_path); }

void CZipReader::ReadAt(uint64_t offset, void* buffer, size_t length) const
{
    if (!IsOpen()) Fail(ZIP_PARAMERROR);
    // Tested here for every kind of source. The second comparison subtracts, so that offset +
    // length cannot wrap.
    const uint64_t size = m_file->Size();
    if (offset > size || length > size - offset) Fail(ZIP_BADZIPFILE);
    m_file->ReadAt(offset, buffer, length);
}

// Searches backwards in windows of up to 1028 bytes. For a file of 3000 bytes they start at 1972,
// 948 and 0; the first two share bytes 1972 to 1975. The signature nearest to the end wins.
uint64_t CZipReader::FindEndRecord() const
{
    uint64_t size = m_file->Size();
    uint64_t maxBack = std::min(size, kSearchLimit);
    uint8_t buffer[kSearchStep + 4];
    // Four bytes is the least a signature needs, so a file of 4 bytes or less skips the loop and
    // fails.
    uint64_t back = 4;
    while (back < maxBack) {
        back = back + kSearchStep > maxBack ? maxBack : back + kSearchStep;
        uint64_t readPos = size - back;
        size_t readSize = static_cast<size_t>(std::min<uint64_t>(kSearchStep + 4, size - readPos));
        ReadAt(readPos, buffer, readSize);
        // Windows overlap by 4 bytes, so a signature across two reads is still seen.
        for (size_t i = readSize - 3; i-- > 0;) {
            if (LoadLE32(buffer + i) == kEndSignature) return readPos + i;
        }
    }
    Fail(ZIP_BADZIPFILE);
}

void CZipReader::GoToFirstFile()
{
    m_recordPosition = m_directoryOffset;
    m_entryIndex = 0;
    // Set again only after the record has been read, so a throw leaves no half-valid cursor. An
    // empty archive stays unpositioned, and asking for its current entry then fails with
    // ZIP_PARAMERROR.
    m_positioned = false;
    if (m_entryCount == 0) return;
    ReadCentralRecord(nullptr, nullptr, nullptr);
    m_positioned = true;
}

bool CZipReader::GoToNextFile()
{
    // On the last entry nothing changes, and the cursor stays on it.
    if (!m_positioned || m_entryIndex + 1 >= m_entryCount) return false;
    // Worked out before the read below replaces m_info, as it needs the lengths of the record
    // being left.
    uint64_t next =
        m_recordPosition + kCentralRecordSize + m_info.nameLength + m_info.extraLength + m_info.commentLength;
    m_positioned = false;
    m_recordPosition = next;
    ++m_entryIndex;
    ReadCentralRecord(nullptr, nullptr, nullptr);
    m_positioned = true;
    return true;
}

// Reads the record at the cursor; a null pointer skips that part. Name, extra field and comment
// follow the fixed part in this order, so the position moves on by each length even when the part
// is not wanted.
void CZipReader::ReadCentralRecord(std::string* name, std::vector<uint8_t>* extra, std::string* comment)
{
    uint8_t rec[kCentralRecordSize];
    uint64_t at = m_archiveOffset + m_recordPosition;
    ReadAt(at, rec, sizeof rec);
    if (LoadLE32(rec) != kCentralSignature) Fail(ZIP_BADZIPFILE);
    ZipEntryInfo info;
    info.versionMadeBy = LoadLE16(rec + 4);
    info.versionNeeded = LoadLE16(rec + 6);
    info.flags = LoadLE16(rec + 8);
    info.method = LoadLE16(rec + 10);
    info.dosDateTime = LoadLE32(rec + 12);
    info.crc = LoadLE32(rec + 16);
    info.compressedSize = LoadLE32(rec + 20);
    info.uncompressedSize = LoadLE32(rec + 24);
    info.nameLength = LoadLE16(rec + 28);
    info.extraLength = LoadLE16(rec + 30);
    info.commentLength = LoadLE16(rec + 32);
    info.diskNumberStart = LoadLE16(rec + 34);
    info.internalAttributes = LoadLE16(rec + 36);
    info.externalAttributes = LoadLE32(rec + 38);
    info.modified = DosToTime(info.dosDateTime);
    uint32_t localOffset = LoadLE32(rec + 42);
    at += kCentralRecordSize;
    if (name) {
        name->assign(info.nameLength, '\0');
        if (info.nameLength) ReadAt(at, &(*name)[0], info.nameLength);
    }
    at += info.nameLength;
    if (extra) {
        extra->assign(info.extraLength, 0);
        if (info.extraLength) ReadAt(at, extra->data(), info.extraLength);
    }
    at += info.extraLength;
    if (comment) {
        comment->assign(info.commentLength, '\0');
        if (info.commentLength) ReadAt(at, &(*comment)[0], info.commentLength);
    }
    // Stored last, so a read that throws leaves the previous values in place.
    m_info = info;
    m_localHeaderOffset = localOffset;
}

// Reads the record again, since texts are not kept. Name and comment are cut to their buffer and
// always terminated; the extra field is only cut, and its full length is in info.
void CZipReader::GetCurrentFileInfo(ZipEntryInfo* info, char* name, size_t nameSize, void* extra, size_t extraSize,
                                    char* comment, size_t commentSize)
{
    if (!m_positioned) Fail(ZIP_PARAMERROR);
    std::string nameText, commentText;
    std::vector<uint8_t> extraBytes;
    // A null buffer or a size of 0 counts as not wanted, which also keeps nameSize - 1 and
    // commentSize - 1 from wrapping.
    bool wantName = name && nameSize, wantExtra = extra && extraSize, wantComment = comment && commentSize;
    ReadCentralRecord(wantName ? &nameText : nullptr, wantExtra ? &extraBytes : nullptr,
                      wantComment ? &commentText : nullptr);
    if (info) *info = m_info;
    if (wantName) {
        size_t n = std::min(nameText.size(), nameSize - 1);
        std::memcpy(name, nameText.data(), n);
        name[n] = '\0';
    }
    if (wantExtra) {
        // An entry without an extra field leaves the buffer as it was: there is nothing to copy from.
        size_t n = std::min(extraBytes.size(), extraSize);
        if (n) std::memcpy(extra, extraBytes.data(), n);
    }
    if (wantComment) {
        size_t n = std::min(commentText.size(), commentSize - 1);
        std::memcpy(comment, commentText.data(), n);
        comment[n] = '\0';
    }
}

std::string CZipReader::GetCurrentFileName()
{
    if (!m_positioned) Fail(ZIP_PARAMERROR);
    std::string name;
    ReadCentralRecord(&name, nullptr, nullptr);
    return name;
}

void CZipReader::OpenCurrentFile()
{
    if (!m_positioned) Fail(ZIP_PARAMERROR);
    // This can throw for a fault of the earlier entry; the new one is then not opened, but the old
    // one is gone and a second call can go on.
    if (m_entry) CloseCurrentFile();
    uint8_t head[kLocalHeaderSize];
    uint64_t at = m_archiveOffset + m_localHeaderOffset;
    ReadAt(at, head, sizeof head);
    uint16_t flags = LoadLE16(head + 6), method = LoadLE16(head + 8);
    // The local header has to agree with the directory, and only stored (0) and deflated (8) data
    // are read.
    if (LoadLE32(head) != kLocalSignature || method != m_info.method || (method != 0 && method != 8))
        Fail(ZIP_BADZIPFILE);
    // With flag bit 3 set, CRC and sizes follow the data, and the header may hold zeros. The
    // directory's values are used in either case.
    if ((flags & 8) == 0 && (LoadLE32(head + 14) != m_info.crc || LoadLE32(head + 18) != m_info.compressedSize ||
                             LoadLE32(head + 22) != m_info.uncompressedSize))
        Fail(ZIP_BADZIPFILE);
    // The local extra field may differ in length from the directory's, so the start of the data is
    // worked out from the local value.
    uint16_t nameLength = LoadLE16(head + 26), extraLength = LoadLE16(head + 28);
    if (nameLength != m_info.nameLength) Fail(ZIP_BADZIPFILE);
    // The budget covers all openings together: with a limit of 100 and 70 already opened, an entry
    // of 40 is refused. Closing gives nothing back, and opening the same entry again counts again.
    // The min keeps the subtraction from going below zero.
    if (m_info.uncompressedSize > m_limits.maxTotalSize - std::min(m_openedTotal, m_limits.maxTotalSize))
        Fail(ZIP_LIMITERROR);
    m_openedTotal += m_info.uncompressedSize;

    auto entry = std::make_unique<ZipEntryState>();
    entry->expectedCrc = m_info.crc;
    entry->compressedLeft = m_info.compressedSize;
    entry->uncompressedLeft = m_info.uncompressedSize;
    entry->dataPosition = at + kLocalHeaderSize + nameLength + extraLength;
    entry->method = method;
    entry->archiveOffset = m_archiveOffset;
    entry->crc = static_cast<uint32_t>(crc32(0, Z_NULL, 0));
    if (method == 8) {
        if (m_trackAllocations) {
            entry->stream.zalloc = &CZipReaderBase::TrackedAlloc;
            entry->stream.zfree = &CZipReaderBase::TrackedFree;
            // Cast to the base class first, because the callbacks turn the void pointer back into
            // exactly that type.
            entry->stream.opaque = static_cast<CZipReaderBase*>(this);
        }
        // Negative window bits select raw deflate data, as ZIP entries carry no zlib header.
        int err = inflateInit2_(&entry->stream, -MAX_WBITS, "1.1.3", static_cast<int>(sizeof(z_stream)));
        if (err != Z_OK) Fail(err);
        entry->inflateStarted = true;
    }
    // Handed over only when everything has succeeded; after a throw above no entry is open.
    m_entry = std::move(entry);
}

// Fills the buffer as far as the entry allows: with 1000 bytes left, a request for 4096 returns
// 1000 and the next one 0. The directory's size bounds the output, whatever the deflate stream
// would yield.
size_t CZipReader::ReadCurrentFile(void* buffer, size_t length)
{
    if (!m_entry) Fail(ZIP_PARAMERROR);
    if (!buffer || length == 0) return 0;
    ZipEntryState& e = *m_entry;
    // zlib counts in 32 bits; a larger request is served in several calls.
    size_t window = static_cast<size_t>(std::min<uint64_t>({length, e.uncompressedLeft, 0x40000000u}));
    auto* out = static_cast<uint8_t*>(buffer);
    size_t produced = 0;
    while (produced < window) {
        // Refilled only when the input is used up, since the read overwrites the buffer from its
        // start.
        if (e.stream.avail_in == 0 && e.compressedLeft > 0) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(kInputBufferSize, e.compressedLeft));
            ReadAt(e.dataPosition, e.input.data(), n);
            e.dataPosition += n;
            e.compressedLeft -= n;
            e.stream.next_in = e.input.data();
            e.stream.avail_in = static_cast<uInt>(n);
        }
        size_t delivered;
        if (e.method == 8) {
            if (e.streamEnded) return produced;
            e.stream.next_out = out + produced;
            e.stream.avail_out = static_cast<uInt>(window - produced);
            int err = inflate(&e.stream, Z_SYNC_FLUSH);
            // What inflate wrote is the drop in avail_out; it may be 0 while only input was
            // consumed.
            delivered = window - produced - e.stream.avail_out;
            e.crc = static_cast<uint32_t>(crc32(e.crc, out + produced, static_cast<uInt>(delivered)));
            e.uncompressedLeft -= delivered;
            produced += delivered;
            if (err == Z_STREAM_END) {
                e.streamEnded = true;
                return produced;
            }
            // Z_BUF_ERROR with neither output nor input left only asks for more input. The next
            // round refills, or the test at the end of the loop fails when none remains.
            if (err != Z_OK && !(err == Z_BUF_ERROR && delivered == 0 && e.stream.avail_in == 0)) Fail(err);
        } else {
            // A stored entry with no data never filled the buffer: next_in is still null.
            delivered = std::min<size_t>(window - produced, e.stream.avail_in);
            if (delivered) {
                std::memcpy(out + produced, e.stream.next_in, delivered);
                e.crc = static_cast<uint32_t>(crc32(e.crc, out + produced, static_cast<uInt>(delivered)));
                e.stream.next_in += delivered;
                e.stream.avail_in -= static_cast<uInt>(delivered);
                e.uncompressedLeft -= delivered;
                produced += delivered;
            }
        }
        // The data ran out before the size the directory promised.
        if (delivered == 0 && e.stream.avail_in == 0 && e.compressedLeft == 0) Fail(ZIP_BADZIPFILE);
    }
    return produced;
}

// Frees the entry without judging it. inflateEnd is called only for a stream that was started,
// which a stored entry never has.
void CZipReader::DiscardEntry() noexcept
{
    if (m_entry && m_entry->inflateStarted) inflateEnd(&m_entry->stream);
    m_entry.reset();
}

void CZipReader::CloseCurrentFile()
{
    if (!m_entry) return;
    // The results are saved first, because the entry has to be gone before Fail throws; a second
    // close then does nothing. A caller that stops reading early gets no CRC error, as the CRC
    // covers only the bytes delivered.
    bool complete = m_entry->uncompressedLeft == 0;
    bool crcDiffers = m_entry->crc != m_entry->expectedCrc;
    bool endedShort = m_entry->streamEnded && !complete;
    DiscardEntry();
    if (complete && crcDiffers) Fail(ZIP_CRCERROR);
    // The deflate stream ended before the size the directory gives: the entry is cut short.
    if (endedShort) Fail(ZIP_BADZIPFILE);
}

void CZipReader::Close()
{
    if (!IsOpen()) return;
    // The file is released even when the last entry fails its check, and the error still reaches
    // the caller. Later calls to Close return at once.
    try {
        CloseCurrentFile();
    } catch (...) {
        m_file.reset();
        m_positioned = false;
        throw;
    }
    m_file.reset();
    m_positioned = false;
}

// Accepts relative names only: "docs/a.txt" passes, while "../a", "/a", "C:a" and "docs/nul.txt"
// are refused. Control characters, the zero byte included, are refused too.
bool CZipReader::IsSafeEntryName(const std::string& name)
{
    if (name.empty() || IsSeparator(name[0])) return false;
    // A drive ("C:"), an alternate data stream ("a:b") or a device path all need a colon.
    for (char c : name) {
        if (c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    // Every byte that could be a separator is taken as one, so no part hides behind a lead byte.
    size_t start = 0;
    // The <= also visits the empty part after a trailing separator, so "docs/" passes as a folder
    // name; the next start is then past the size and ends the loop.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        std::string part = name.substr(start, end - start);
        // Windows drops trailing dots and blanks, so ". ." or "..." may still mean "..".
        bool onlyDots = !part.empty() && part.find_first_not_of(". ") == std::string::npos;
        if (onlyDots || IsDeviceName(part)) return false;
        if (part.empty() && end < name.size()) return false;  // "a//b"
        start = end + 1;
    }
    return true;
}

// Joins folder and entry name with backslashes: "C:\out" and "a/b.txt" give "C:\out\a\b.txt". Only
// the name is checked, the folder is taken as given. On refusal target is empty.
bool CZipReader::MakeSafeTargetPath(const std::string& targetFolder, const std::string& name, std::string& target)
{
    target.clear();
    if (targetFolder.empty() || !IsSafeEntryName(name)) return false;
    std::string path = targetFolder;
    if (!IsSeparator(path.back())) path += '\\';
    for (char c : name) path += c == '/' ? '\\' : c;
    target.swap(path);
    return true;
}
