// The information search's scan of the texts stored on disk: every file of the given folders that holds
// all keywords of the search is recorded in a result file ("TxtFind.dat" of the company-information
// view, "NewsFind.dat" of the news view) under the header of the search text. The scan reports each file
// it looks at, and the caller may stop it there; the records written so far stay.
#pragma once

#include <string>
#include <vector>

namespace info {

struct ScanFolder {
    int source = 0;         // the record's source index
    std::string sourceName;
    std::string folder;     // ends with a backslash
    std::string pattern;    // "*.txt", "*.*", "0904*.*"; empty: the folder names one file to test
};

class IScanProgress {
public:
    virtual ~IScanProgress() = default;
    // A file is being looked at (found so far: the matches before it); false stops the scan.
    virtual bool Looking(const std::string& sourceName, const std::string& fileName, int found) = 0;
};

// Whether the bytes hold every keyword (no keyword: false).
bool HoldsEveryKeyword(const std::string& bytes, const std::vector<std::string>& keywords);

// Writes the result file (header, then one record of recordBytes per match) and returns the number of
// matches, or -1 when the file cannot be created.
int ScanForKeywords(const std::vector<ScanFolder>& folders, const std::vector<std::string>& keywords,
                    const std::string& searchText, const std::string& resultPath, size_t recordBytes,
                    IScanProgress& progress);

}  // namespace info
