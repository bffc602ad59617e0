/*
 * Searches files on disk for a set of keywords and writes one record per match behind a header.
 * CKeywordScan keeps its place between calls, so the caller alternates NextFile, which selects a
 * file, with TestFile, which reads that selection. ScanForKeywords runs this loop and asks the
 * progress object before each test. An open result file is the condition for both steps: without
 * it they do nothing.
 */
#include "info/info_search.h"

#include <windows.h>

#include <cstdio>
#include <utility>

#include "info/logic/info_files.h"

namespace info {

namespace {

// The bytes of a file, at most limit of them (a text beyond is not searched further).
std::string ScannedBytes(const std::string& path, size_t limit)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[16384];
    // The size is checked before each read, so full chunks end exactly at the 16 MB limit, which
    // is 1024 chunks of 16384 bytes.
    for (size_t n; bytes.size() < limit && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

constexpr size_t kScannedBytesLimit = 16 * 1024 * 1024;

}  // namespace

// Compares plain bytes, so upper and lower case differ and the keywords must be in the files'
// encoding. An empty word is refused because find would report it in every text.
bool HoldsEveryKeyword(const std::string& bytes, const std::vector<std::string>& keywords)
{
    if (keywords.empty()) return false;
    for (const std::string& word : keywords)
        if (word.empty() || bytes.find(word) == std::string::npos) return false;
    return true;
}

CKeywordScan::CKeywordScan(std::vector<ScanFolder> folders, std::vector<std::string> keywords,
                           const std::string& searchText, const std::string& resultPath, size_t recordBytes)
    : m_folders(std::move(folders)), m_keywords(std::move(keywords)), m_recordBytes(recordBytes)
{
    // Opening with "wb" empties an earlier result file, even if the new scan then finds nothing.
    m_out = std::fopen(resultPath.c_str(), "wb");
    if (!m_out) return;
    const std::string header = FindFileHeader(searchText);
    std::fwrite(header.data(), 1, header.size(), m_out);
    std::fflush(m_out);
}

CKeywordScan::~CKeywordScan() { Close(); }

// Can be called repeatedly, since both handles are cleared after release; the destructor relies on
// this after an explicit Close.
void CKeywordScan::Close()
{
    if (m_find != nullptr) ::FindClose(m_find);
    m_find = nullptr;
    if (m_out) std::fclose(m_out);
    m_out = nullptr;
    m_folder = m_folders.size();
}

// Selects the next file and leaves the listing open for the following call. The listing is read
// one entry ahead: the last file of a folder is still returned when m_haveEntry has just become
// false, and the next call closes the listing and moves to the next folder.
bool CKeywordScan::NextFile()
{
    if (!m_out) return false;
    for (;;) {
        if (m_find != nullptr) {
            while (m_haveEntry) {
                // The name and the skip decision must be taken before FindNextFileA, because the
                // members are then overwritten with the following entry.
                const std::string name = m_entryName;
                const bool skipped = m_entryIsFolder || name.empty() || name[0] == '.' || m_entrySize == 0;
                WIN32_FIND_DATAA entry;
                m_haveEntry = ::FindNextFileA(m_find, &entry) != FALSE;
                if (m_haveEntry) {
                    m_entryName = entry.cFileName;
                    m_entryIsFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                    // The high half is widened before the shift; a file of exactly 4 GB has a low
                    // half of 0 and would otherwise count as empty.
                    m_entrySize = (static_cast<unsigned long long>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
                }
                if (skipped) continue;
                const ScanFolder& folder = m_folders[m_folder];
                m_source = folder.source;
                m_sourceName = folder.sourceName;
                m_fileFolder = folder.folder;
                m_fileName = name;
                return true;
            }
            ::FindClose(m_find);
            m_find = nullptr;
            ++m_folder;
        }
        if (m_folder >= m_folders.size()) return false;
        const ScanFolder& folder = m_folders[m_folder];
        if (folder.pattern.empty()) {
            // The folder names one file.
            const size_t slash = folder.folder.rfind('\\');
            m_source = folder.source;
            m_sourceName = folder.sourceName;
            // "C:\T\a.txt" splits into "C:\T\" and "a.txt". Existence is not checked here; a file
            // that cannot be opened reads as empty and so does not match.
            m_fileFolder = slash == std::string::npos ? std::string() : folder.folder.substr(0, slash + 1);
            m_fileName = folder.folder.substr(m_fileFolder.size());
            ++m_folder;
            return true;
        }
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA((folder.folder + folder.pattern).c_str(), &entry);
        // A folder that is missing or has no matching entry is passed over, and the scan goes on
        // with the next one.
        if (find == INVALID_HANDLE_VALUE) {
            ++m_folder;
            continue;
        }
        m_find = find;
        m_haveEntry = true;
        m_entryName = entry.cFileName;
        m_entryIsFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        m_entrySize = (static_cast<unsigned long long>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    }
}

void CKeywordScan::TestFile()
{
    if (!m_out) return;
    const std::string path = m_fileFolder + m_fileName;
    if (!HoldsEveryKeyword(ScannedBytes(path, kScannedBytesLimit), m_keywords)) return;
    const std::string record = FindFileRecord(m_source, path, m_recordBytes);
    std::fwrite(record.data(), 1, record.size(), m_out);
    // Flushed per match, so a scan stopped later leaves its earlier records in the file.
    std::fflush(m_out);
    ++m_found;
}

int ScanForKeywords(const std::vector<ScanFolder>& folders, const std::vector<std::string>& keywords,
                    const std::string& searchText, const std::string& resultPath, size_t recordBytes,
                    IScanProgress& progress)
{
    CKeywordScan scan(folders, keywords, searchText, resultPath, recordBytes);
    if (!scan.Opened()) return -1;
    while (scan.NextFile()) {
        // Refusing a file ends the scan before that file is tested, so it is not part of the
        // returned count.
        if (!progress.Looking(scan.SourceName(), scan.FileName(), scan.Found())) break;
        scan.TestFile();
    }
    return scan.Found();
}

}  // namespace info
