// The benchmarks' full synthetic market (written once, or reused from a kept folder), the client's data
// provider and formula engine over it, and the plain read of a bar file they compare against.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "core/logic/app_state.h"
#include "core/bar_files.h"
#include "core/capital_table.h"
#include "core/market_session.h"
#include "core/outside_data.h"
#include "core/stock_table.h"
#include "core/console_shell.h"
#include "libs/ZCalc/calc_interface.h"
#include "tools/fixture/bars_fixture.h"
#include "core/records.h"
#include "tools/fixture/market_fixture.h"

// Writes the full market with its bar files into home unless a kept folder already holds it.
// false when it cannot be written.
inline bool EnsureFullMarket(const std::string& home, bool reuse, fixture::Options& options)
{
    options.full = true;
    options.writeBars = true;
    if (reuse && GetFileAttributesA((fixture::UserFolderOf(home) + "gbbq").c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    CreateDirectoryA(home.c_str(), nullptr);
    const double t0 = Seconds();
    std::string error;
    if (!fixture::WriteMarketFixture(home, options, &error)) {
        fprintf(stderr, "cannot write the fixture: %s\n", error.c_str());
        return false;
    }
    printf("write full fixture: %.1f s\n", Seconds() - t0);
    return true;
}

// The plain read: open, size, read the whole file, close.
inline long long PlainRead(const std::string& path, std::vector<BARRECORD>& buffer)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    const DWORD bytes = static_cast<DWORD>(size.QuadPart / 32 * 32);
    if (buffer.size() * 32 < bytes) buffer.resize(bytes / 32);
    DWORD got = 0;
    ReadFile(file, buffer.data(), bytes, &got, nullptr);
    CloseHandle(file);
    return got / 32;
}

// The full market of a bar benchmark, loaded: the folders set in a market session's state (the quote host
// offline), the stock table with its capital changes, and every stock's day-bar path.
class BenchBarMarket {
public:
    // name: the shell's name in its messages.
    explicit BenchBarMarket(const char* name = "bench") : shell(name) {}
    BenchBarMarket(const BenchBarMarket&) = delete;
    BenchBarMarket& operator=(const BenchBarMarket&) = delete;

    // argv[2], when given, is a home folder to reuse (kept afterwards).
    bool Load(int argc, char** argv, const char* tag) { return Load(argc > 2 ? argv[2] : nullptr, tag); }
    // keptHome: a home folder to reuse and keep; null for a temporary one named after tag, removed at the end.
    bool Load(const char* keptHome, const char* tag)
    {
        m_reuse = keptHome != nullptr;
        m_home = m_reuse ? keptHome : fixture::MakeTempFolder(tag);
        if (!m_home.empty() && m_home.back() != '\\') m_home += '\\';
        if (!EnsureFullMarket(m_home, m_reuse, options)) return false;
        strncpy(LiveState().homeFolder, m_home.c_str(), sizeof(LiveState().homeFolder) - 1);
        strncpy(LiveState().userFolder, fixture::UserFolderOf(m_home).c_str(), sizeof(LiveState().userFolder) - 1);
        strncpy(LiveState().dataFolder, fixture::DataFolderOf(m_home).c_str(), sizeof(LiveState().dataFolder) - 1);
        LiveState().todayDate = options.dataDate;
        LiveState().quoteHostOnline = false;
        table.SetCapitalTable(&capital);
        if (!table.LoadStockTables(false)) return false;
        capital.LoadGbbq();
        total = table.GetStockCount(10);
        paths.resize(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i) paths[static_cast<size_t>(i)] = GetDayBarPath(table.GetStockByIndex(i));
        return true;
    }
    ~BenchBarMarket()
    {
        if (!m_reuse && !m_home.empty()) fixture::RemoveFolder(m_home);
    }

    ConsoleShell shell;
    CMarketSession session{shell};
    fixture::Options options;
    CCapitalTable capital;
    CStockDataMgr table;
    int total = 0;
    std::vector<std::string> paths;

private:
    bool m_reuse = false;
    std::string m_home;
};

// The client's data provider and formula engine over a loaded stock table: g_StockData and the installed
// provider point at it while this lives; the engine keeps its formula files in a temporary folder, removed
// at the end.
class BenchEngine {
public:
    BenchEngine(CStockDataMgr& table, const char* tag) : outside(table, shell), m_folder(fixture::MakeTempFolder(tag))
    {
        g_StockData = &table;
        InstallOutsideData(&outside);
        calc.Init(m_folder.c_str(), m_folder.c_str(), "", "");
    }
    ~BenchEngine()
    {
        InstallOutsideData(nullptr);
        g_StockData = nullptr;
        fixture::RemoveFolder(m_folder);
    }
    BenchEngine(const BenchEngine&) = delete;
    BenchEngine& operator=(const BenchEngine&) = delete;

    COfflineOutsideShell shell;
    COutsideData outside;
    CalcInterface calc;

private:
    std::string m_folder;
};
