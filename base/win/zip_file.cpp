// The archive file source and the finishing of extracted files: the parts of the ZIP reader that
// talk to the system.
#include "base/zip_reader.h"

#include <windows.h>

#include <algorithm>

namespace {

// Owns the file handle from construction to destruction; a copy would close the same handle twice,
// so copying is deleted.
class CZipFileSource : public IZipSource {
public:
    explicit CZipFileSource(const std::string& path) : m_path(path)
    {
        m_handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE) throw CZipFileException(path, GetLastError());
        LARGE_INTEGER size;
        if (!GetFileSizeEx(m_handle, &size)) {
            // Kept before CloseHandle, which may change the last error. The handle is closed by
            // hand because the destructor does not run when a constructor throws.
            const DWORD error = GetLastError();
            CloseHandle(m_handle);
            throw CZipFileException(path, error);
        }
        // Taken once at opening; a file that shrinks later is noticed in ReadAt.
        m_size = static_cast<uint64_t>(size.QuadPart);
    }
    ~CZipFileSource() override { CloseHandle(m_handle); }
    CZipFileSource(const CZipFileSource&) = delete;
    CZipFileSource& operator=(const CZipFileSource&) = delete;

    uint64_t Size() const override { return m_size; }

    void ReadAt(uint64_t offset, void* buffer, size_t length) override
    {
        LARGE_INTEGER pos;
        pos.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_handle, pos, nullptr, FILE_BEGIN)) throw CZipFileException(m_path, GetLastError());
        auto* out = static_cast<uint8_t*>(buffer);
        while (length > 0) {
            // ReadFile counts in a DWORD, so a request goes out in pieces of at most 1 GiB: 2.5
            // GiB takes at least three calls.
            DWORD want = static_cast<DWORD>(std::min<size_t>(length, 1u << 30)), got = 0;
            if (!ReadFile(m_handle, out, want, &got, nullptr)) throw CZipFileException(m_path, GetLastError());
            // Success with no bytes means the end of the file, so the archive is reported as bad
            // instead of a system error.
            if (got == 0) throw CZipException(ZIP_BADZIPFILE, m_path);
            out += got;
            length -= got;
        }
    }

private:
    std::string m_path;
    HANDLE m_handle;
    uint64_t m_size = 0;
};

}  // namespace

std::unique_ptr<IZipSource> OpenZipFile(const std::string& path) { return std::make_unique<CZipFileSource>(path); }

CZipReader::CZipReader(const std::string& path, const ZipLimits& limits) : CZipReader(OpenZipFile(path), path, limits)
{}

// Takes over a valid handle and closes it. The times need the open handle; the attributes are set
// afterwards through the path, even without a handle.
void CZipReader::UpdateFileStatus(void* fileHandle, const std::string& filePath, const ZipEntryInfo& info)
{
    HANDLE file = static_cast<HANDLE>(fileHandle);
    if (file && file != INVALID_HANDLE_VALUE) {
        FILETIME local, modified, now;
        SYSTEMTIME st;
        GetSystemTime(&st);
        SystemTimeToFileTime(&st, &now);
        // The date is in the high half, the time in the low half, both in local time, while
        // SetFileTime expects UTC. If a conversion fails, the file's times are not set.
        if (DosDateTimeToFileTime(static_cast<WORD>(info.dosDateTime >> 16), static_cast<WORD>(info.dosDateTime),
                                  &local) &&
            LocalFileTimeToFileTime(&local, &modified))
            SetFileTime(file, &now, &now, &modified);
        CloseHandle(file);
    }
    // Only the attribute bits a file can take; a Unix archive keeps its mode in the high half.
    const DWORD settable =
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    // 0x81A40020 leaves 0x20 (archive); a lone folder bit 0x10 leaves 0, which becomes NORMAL
    // below.
    DWORD attributes = info.externalAttributes & settable;
    SetFileAttributesA(filePath.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}
