#include "info/info_search.h"

#include <windows.h>

#include <cstdio>

#include "info/logic/info_files.h"

namespace info {

namespace {

// The bytes of a file, at most limit of them (a text beyond is not searched further).
std::string ScannedBytes(const std::string& path, size_t limit)
{
    std::string bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char chunk[16384];
    for (size_t n; bytes.size() < limit && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

constexpr size_t kScannedBytesLimit = 16 * 1024 * 1024;

}  // namespace

bool HoldsEveryKeyword(const std::string& bytes, const std::vector<std::string>& keywords)
{
    if (keywords.empty())
        return false;
    for (const std::string& word : keywords)
        if (word.empty() || bytes.find(word) == std::string::npos)
            return false;
    return true;
}

int ScanForKeywords(const std::vector<ScanFolder>& folders, const std::vector<std::string>& keywords,
                    const std::string& searchText, const std::string& resultPath, size_t recordBytes,
                    IScanProgress& progress)
{
    std::FILE* out = std::fopen(resultPath.c_str(), "wb");
    if (!out)
        return -1;
    const std::string header = FindFileHeader(searchText);
    std::fwrite(header.data(), 1, header.size(), out);
    int found = 0;
    bool stopped = false;
    auto test = [&](const ScanFolder& folder, const std::string& name) {
        const std::string path = folder.folder + name;
        if (!progress.Looking(folder.sourceName, name, found)) {
            stopped = true;
            return;
        }
        if (!HoldsEveryKeyword(ScannedBytes(path, kScannedBytesLimit), keywords))
            return;
        const std::string record = FindFileRecord(folder.source, path, recordBytes);
        std::fwrite(record.data(), 1, record.size(), out);
        std::fflush(out);
        ++found;
    };
    for (const ScanFolder& folder : folders) {
        if (stopped)
            break;
        if (folder.pattern.empty()) {
            const size_t slash = folder.folder.rfind('\\');
            ScanFolder one = folder;
            one.folder = slash == std::string::npos ? std::string() : folder.folder.substr(0, slash + 1);
            test(one, folder.folder.substr(one.folder.size()));
            continue;
        }
        WIN32_FIND_DATAA entry;
        HANDLE find = ::FindFirstFileA((folder.folder + folder.pattern).c_str(), &entry);
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] == '.')
                continue;
            if (entry.nFileSizeLow == 0 && entry.nFileSizeHigh == 0)
                continue;
            test(folder, entry.cFileName);
        } while (!stopped && ::FindNextFileA(find, &entry));
        ::FindClose(find);
    }
    std::fclose(out);
    return found;
}

}  // namespace info
