// Shared by the bar and capital tests: a market folder whose vipdoc tree is the process's DataFolder,
// and small builders of bars and records.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/bar_files.h"
#include "core/sessions.h"
#include "market_test_util.h"

// A market folder (stock files only unless asked) with an empty vipdoc tree as DataFolder.
class BarFolder : public MarketFolder {
public:
    explicit BarFolder(const fixture::Options& options = fixture::Options()) : MarketFolder(options)
    {
        m_data = User().substr(0, User().size() - strlen("T0002\\")) + "vipdoc\\";
        for (const char* folder : {"", "SZ", "SZ\\lday", "SZ\\fzline", "SZ\\exday", "SH", "SH\\lday", "SH\\fzline",
                                   "SH\\exday", "ds", "ds\\lday"})
            CreateDirectoryA((m_data + folder).c_str(), nullptr);
        strncpy(LiveState().dataFolder, m_data.c_str(), sizeof(LiveState().dataFolder) - 1);
    }
    const std::string& Vipdoc() const { return m_data; }

private:
    ScopedText<sizeof(LiveState().dataFolder)> m_keepDataFolder{LiveState().dataFolder};
    std::string m_data;
};

// Puts a market's session table back when it goes.
class KeepSessionTable {
public:
    explicit KeepSessionTable(int market) : m_market(market) { GetSessionTable(market, &m_saved); }
    ~KeepSessionTable() { SetSessionTable(m_market, m_saved); }
    KeepSessionTable(const KeepSessionTable&) = delete;
    KeepSessionTable& operator=(const KeepSessionTable&) = delete;

private:
    int m_market;
    SessionTable m_saved;
};

inline STOCKRECORD MakeStock(int market, const char* code, int decimals = 2)
{
    STOCKRECORD s{};
    strncpy(s.code, code, sizeof(s.code) - 1);
    s.market = static_cast<uint8_t>(market);
    s.klass = 1;
    s.unit = 100.0f;
    s.amountMultiplier = 1.0f;
    s.decimals = static_cast<uint8_t>(decimals);
    return s;
}

// A day bar with float prices.
inline BARRECORD DayBar(int date, float close, uint32_t volume = 1000)
{
    BARRECORD b{};
    b.date = date;
    b.open = close;
    b.high = close + 1;
    b.low = close - 1;
    b.close = close;
    b.amount = close * static_cast<float>(volume);
    b.volume = volume;
    return b;
}

// A day bar as the exchange-market files hold it: integer prices.
inline BARRECORD IntegerDayBar(int date, uint32_t open, uint32_t high, uint32_t low, uint32_t close)
{
    BARRECORD b{};
    b.date = date;
    const uint32_t p[4] = {open, high, low, close};
    memcpy(&b.open, p, sizeof(p));
    b.volume = 100;
    b.extra = 0x00050007;
    return b;
}

inline BARRECORD FiveMinuteBar(int monthDay, int minute, float close)
{
    BARRECORD b{};
    b.time.monthDay = static_cast<int16_t>(monthDay);
    b.time.minute = static_cast<int16_t>(minute);
    b.open = b.high = b.low = b.close = close;
    b.volume = 10;
    return b;
}

inline void WriteBars(const std::string& path, const std::vector<BARRECORD>& bars, size_t extraBytes = 0)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!bars.empty()) fwrite(bars.data(), sizeof(BARRECORD), bars.size(), f);
    for (size_t i = 0; i < extraBytes; ++i) fputc(0x5A, f);
    fclose(f);
}

inline std::vector<BARRECORD> ReadBarsOf(const std::string& path)
{
    std::vector<char> bytes = ReadAll(path);
    std::vector<BARRECORD> bars(bytes.size() / sizeof(BARRECORD));
    if (!bars.empty()) memcpy(bars.data(), bytes.data(), bars.size() * sizeof(BARRECORD));
    return bars;
}

inline std::vector<int> DatesOf(const std::vector<BARRECORD>& bars)
{
    std::vector<int> dates;
    for (const BARRECORD& b : bars) dates.push_back(b.date);
    return dates;
}
