#include "base/file_reader.h"

#include <cstdio>
#include <memory>
#include <new>

FileReadResult CFileReader::Open(const std::string& path, size_t limit)
{
    m_bytes.clear();
    if (path.empty())
        return FileReadResult::Missing;
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f)
        return FileReadResult::Missing;
    uint8_t chunk[65536];
    size_t n;
    try {
        while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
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
    if (std::ferror(f.get())) {
        m_bytes.clear();
        return FileReadResult::Failed;
    }
    return FileReadResult::Ok;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, size_t limit)
{
    CFileReader file;
    const bool ok = file.Open(path, limit) == FileReadResult::Ok;
    *out = file.Bytes();
    return ok;
}
