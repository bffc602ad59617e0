// Shared by the core tests: a synthetic market in a temporary folder; the test shell with its
// message-box recorder.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "core/message_box.h"
#include "tests/harness/test_shell_host.h"
#include "core/stock_table.h"
#include "tests/harness/scoped_value.h"
#include "tools/fixture/market_fixture.h"

// A small synthetic market written to a fresh temporary home folder; the user folder becomes the
// process's UserFolder for the life of the object.
class MarketFolder {
public:
    explicit MarketFolder(const fixture::Options& options = fixture::Options(), bool write = true)
        : m_home(fixture::MakeTempFolder("core")), m_data(fixture::BuildMarketData(options))
    {
        m_user = fixture::UserFolderOf(m_home);
        if (write)
            fixture::WriteMarketFixture(m_home, options);
        else
            CreateDirectoryA(m_user.c_str(), nullptr);
        strncpy(LiveState().userFolder, m_user.c_str(), sizeof(LiveState().userFolder) - 1);
    }
    ~MarketFolder() { fixture::RemoveFolder(m_home); }
    MarketFolder(const MarketFolder&) = delete;
    MarketFolder& operator=(const MarketFolder&) = delete;

    const std::string& User() const { return m_user; }
    std::string Path(const char* name) const { return m_user + name; }
    const fixture::MarketData& Data() const { return m_data; }
    int Count(int market) const { return static_cast<int>(m_data.market[market].stocks.size()); }

private:
    ScopedText<sizeof(LiveState().userFolder)> m_keepUserFolder{LiveState().userFolder};
    std::string m_home;
    std::string m_user;
    fixture::MarketData m_data;
};

inline long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

inline bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline std::vector<char> ReadAll(const std::string& path)
{
    std::vector<char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

// Writes a stock file of the given byte length: the header, then as many whole or partial rows
// (copies of the given rows, cycled) as fit.
inline void WriteStockFileOfLength(const std::string& path, const std::vector<STOCKRECORD>& rows, long long length)
{
    FILE* f = fopen(path.c_str(), "wb");
    STOCKFILEHEADER header{};
    header.dataDate = 20240607;
    long long left = length;
    size_t h = static_cast<size_t>(left < 50 ? left : 50);
    fwrite(&header, 1, h, f);
    left -= static_cast<long long>(h);
    for (size_t i = 0; left > 0; ++i) {
        size_t n = static_cast<size_t>(left < 250 ? left : 250);
        fwrite(&rows[i % rows.size()], 1, n, f);
        left -= static_cast<long long>(n);
    }
    fclose(f);
}

inline void WriteFileOfText(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fputs(text, f);
        fclose(f);
    }
}

// "relation.dat" with the given groups of (market, code).
inline void WriteRelationFile(const std::string& path, const std::vector<std::vector<STOCKKEY>>& groups)
{
    std::vector<uint8_t> bytes;
    auto put16 = [&bytes](int16_t v) {
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2);
    };
    put16(static_cast<int16_t>(groups.size()));
    for (const auto& group : groups) put16(static_cast<int16_t>(group.size()));
    for (const auto& group : groups) {
        for (const STOCKKEY& key : group) {
            RELATIONRECORD r{};
            r.market = key.market;
            memcpy(r.code, key.code, strnlen(key.code, sizeof(key.code)));
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&r);
            bytes.insert(bytes.end(), raw, raw + sizeof(r));
        }
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
}

// The block tables the market session loads after the stock table: system blocks, the second block
// table and the stock marks.
inline void LoadBlockTables(CStockDataMgr& table)
{
    LoadSystemBlocks(table);
    ClearExtraBlocks();
    LoadStockMarks(table);
}
