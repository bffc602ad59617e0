// The information search's scan of the texts stored on disk: every file of the given folders that holds
// all keywords of the search is recorded in a result file ("TxtFind.dat" of the company-information
// view, "NewsFind.dat" of the news view) under the header of the search text. The scan reports each file
// it looks at, and the caller may stop it there; the records written so far stay.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace info {

struct ScanFolder {
    int source = 0;  // the record's source index
    std::string sourceName;
    std::string folder;   // ends with a backslash
    std::string pattern;  // "*.txt", "*.*", "0904*.*"; empty: the folder names one file to test
};

class IScanProgress {
public:
    virtual ~IScanProgress() = default;
    // A file is being looked at (found so far: the matches before it); false stops the scan.
    virtual bool Looking(const std::string& sourceName, const std::string& fileName, int found) = 0;
};

// Whether the bytes hold every keyword (no keyword: false).
bool HoldsEveryKeyword(const std::string& bytes, const std::vector<std::string>& keywords);

// The scan in steps: NextFile finds the next file to look at, TestFile looks at it (and records it when it
// holds every keyword). The result file's header is written at once; the file is closed when the object goes
// (or Close), the records written so far kept.
class CKeywordScan {
public:
    CKeywordScan(std::vector<ScanFolder> folders, std::vector<std::string> keywords, const std::string& searchText,
                 const std::string& resultPath, size_t recordBytes);
    ~CKeywordScan();
    CKeywordScan(const CKeywordScan&) = delete;
    CKeywordScan& operator=(const CKeywordScan&) = delete;

    // False when the result file could not be created (nothing is scanned then).
    bool Opened() const { return m_out != nullptr; }
    // False when no file is left.
    bool NextFile();
    void TestFile();
    void Close();
    int Found() const { return m_found; }
    // The file NextFile found.
    const std::string& SourceName() const { return m_sourceName; }
    const std::string& FileName() const { return m_fileName; }

private:
    std::vector<ScanFolder> m_folders;
    std::vector<std::string> m_keywords;
    size_t m_recordBytes;
    std::FILE* m_out = nullptr;
    size_t m_folder = 0;       // the folder being listed (or next to list)
    void* m_find = nullptr;    // its listing's handle; null: none open
    bool m_haveEntry = false;  // the listing's next entry is in m_entry
    std::string m_entryName;
    unsigned long long m_entrySize = 0;
    bool m_entryIsFolder = false;
    int m_source = 0;
    std::string m_sourceName;
    std::string m_fileFolder;
    std::string m_fileName;
    int m_found = 0;
};

// A scan the shell runs with its progress box, as the view holds it: destroying it ends the scan there.
class IScanRun {
public:
    virtual ~IScanRun() = default;
};

// Writes the result file (header, then one record of recordBytes per match) and returns the number of
// matches, or -1 when the file cannot be created.
int ScanForKeywords(const std::vector<ScanFolder>& folders, const std::vector<std::string>& keywords,
                    const std::string& searchText, const std::string& resultPath, size_t recordBytes,
                    IScanProgress& progress);

}  // namespace info
