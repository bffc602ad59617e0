// Reads the entries of a single-disk ZIP archive, stored or deflated, one after the other, from a file
// on disk or from a memory image. Data may stand in front of the archive, as in a self-extracting file.
// Only the file source (base/win/zip_file.cpp) needs the system; the reader itself is plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Error codes of the unzip family, carried by CZipException.
enum : int {
    ZIP_ERRNO = -1,         // file-system error (CZipFileException)
    ZIP_PARAMERROR = -102,  // wrong call order: not positioned, no open entry
    ZIP_BADZIPFILE = -103,  // bad or unsupported archive
    ZIP_CRCERROR = -105,    // the entry's data does not match its CRC-32
    ZIP_LIMITERROR = -106,  // the archive asks for more than the caller's ZipLimits allow
};

// Bounds of one archive, set by the caller for what its packages may hold. The directory is
// checked against them when the archive is opened, before anything is extracted; opening entries
// counts their sizes against the total again, so reading an entry twice counts twice.
struct ZipLimits {
    uint64_t maxTotalSize = 64ull << 20;  // uncompressed bytes of all entries together
    uint32_t maxEntries = 4096;
    // Uncompressed size against compressed size, for entries above kRatioFreeSize.
    uint32_t maxRatio = 100;
    static constexpr uint64_t kRatioFreeSize = 1u << 20;
};

// Every fault of the reader. The caller catches it around a whole extraction and abandons the package.
class CZipException : public std::runtime_error {
public:
    CZipException(int code, const std::string& path);
    int code;          // one of the codes above, or a zlib error code from inflate
    std::string path;  // the archive
};

class CZipFileException : public CZipException {
public:
    CZipFileException(const std::string& path, unsigned long osError);
    unsigned long osError;
};

// The central-directory record of an entry, fields in file order.
struct ZipEntryInfo {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t dosDateTime = 0;  // time in the low half, date in the high half
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint16_t diskNumberStart = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    std::time_t modified = 0;  // dosDateTime as local time
};

// Where the archive's bytes come from.
class IZipSource {
public:
    virtual ~IZipSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads exactly length bytes at offset, which the reader keeps within Size(). Throws
    // CZipFileException on a read error of the system and CZipException(ZIP_BADZIPFILE) when the
    // bytes are not there.
    virtual void ReadAt(uint64_t offset, void* buffer, size_t length) = 0;
};

// The archive file, opened shared and read only; throws CZipFileException when it cannot be opened.
std::unique_ptr<IZipSource> OpenZipFile(const std::string& path);

// An archive held in memory; the bytes must outlive the reader.
class CZipMemorySource : public IZipSource {
public:
    CZipMemorySource(const void* data, size_t size);
    uint64_t Size() const override { return m_size; }
    void ReadAt(uint64_t offset, void* buffer, size_t length) override;

private:
    const uint8_t* m_data;
    size_t m_size;
};

struct ZipEntryState;

// The zlib allocations of the open entry go through the reader, which frees whatever is left.
class CZipReaderBase {
public:
    CZipReaderBase();
    virtual ~CZipReaderBase();
    CZipReaderBase(const CZipReaderBase&) = delete;
    CZipReaderBase& operator=(const CZipReaderBase&) = delete;

    bool IsOpen() const;

protected:
    static void* TrackedAlloc(void* opaque, unsigned items, unsigned size);
    static void TrackedFree(void* opaque, void* block);

    std::vector<void*> m_blocks;
    bool m_trackAllocations = true;
    std::unique_ptr<IZipSource> m_file;  // null once closed
};

class CZipReader : public CZipReaderBase {
public:
    // Opens the archive (shared, read only), reads its directory and positions on the first entry.
    // A directory beyond the limits fails with ZIP_LIMITERROR; entries whose local headers and
    // data overlap (one stream read as many entries) fail with ZIP_BADZIPFILE.
    explicit CZipReader(const std::string& path, const ZipLimits& limits = ZipLimits());
    // The same over any source; name stands for the archive in exceptions.
    CZipReader(std::unique_ptr<IZipSource> source, const std::string& name, const ZipLimits& limits = ZipLimits());
    ~CZipReader() override;

    void GoToFirstFile();
    bool GoToNextFile();

    // Reads the current central record again. The name and the comment are cut to their buffers and
    // always zero-terminated; the extra field is cut to its buffer. A null buffer or size skips it.
    void GetCurrentFileInfo(ZipEntryInfo* info, char* name, size_t nameSize, void* extra, size_t extraSize,
                            char* comment, size_t commentSize);
    std::string GetCurrentFileName();

    void OpenCurrentFile();
    // Bytes delivered, never beyond the entry's uncompressed size; 0 at its end.
    size_t ReadCurrentFile(void* buffer, size_t length);
    // Closes the open entry, checking its CRC when all of it was read.
    void CloseCurrentFile();
    // Closes the open entry and the archive file.
    void Close();

    uint16_t GetEntryCount() const { return m_entryCount; }
    uint64_t GetArchiveOffset() const { return m_archiveOffset; }
    const std::string& GetPath() const { return m_path; }

    // Entry names are data from outside. A name is safe when it is relative and no part of it leads
    // out of the target folder: no drive, no root, no "..", no stream or device syntax.
    static bool IsSafeEntryName(const std::string& name);
    // The path under targetFolder where the entry goes, with '\' separators; false for unsafe names.
    static bool MakeSafeTargetPath(const std::string& targetFolder, const std::string& name, std::string& target);

    // Closes the extracted file (a Win32 handle), gives it the entry's time as its modification
    // time, now as its creation and access times, and the entry's attributes.
    static void UpdateFileStatus(void* fileHandle, const std::string& filePath, const ZipEntryInfo& info);

private:
    [[noreturn]] void Fail(int code) const;
    void ReadAt(uint64_t offset, void* buffer, size_t length) const;
    uint64_t FindEndRecord() const;
    void ReadCentralRecord(std::string* name, std::vector<uint8_t>* extra, std::string* comment);
    void CheckDirectory();
    void DiscardEntry() noexcept;

    std::string m_path;
    uint16_t m_entryCount = 0;
    uint32_t m_directorySize = 0;
    uint32_t m_directoryOffset = 0;
    uint16_t m_commentLength = 0;
    uint64_t m_archiveOffset = 0;
    uint64_t m_recordPosition = 0;
    uint16_t m_entryIndex = 0;
    bool m_positioned = false;
    ZipEntryInfo m_info;
    uint32_t m_localHeaderOffset = 0;
    std::unique_ptr<ZipEntryState> m_entry;
    ZipLimits m_limits;
    uint64_t m_openedTotal = 0;  // uncompressed sizes of the entries opened so far
};
