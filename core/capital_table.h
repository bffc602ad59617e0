// Capital changes of every stock ("gbbq") with the ex-rights adjustment of bars and the capital
// figures at a date, and the three reference tables kept beside them: the relation groups
// ("relation.dat"), the former names ("profile.dat") and the stock grades ("StockGrade.dat").
// All four files live in the user folder; each table is loaded on first use and kept.
#pragma once

#include <cstdint>
#include <vector>

#include "core/logic/app_state.h"
#include "core/records.h"

#pragma pack(push, 1)

// One capital-change event. In "gbbq" the first 24 bytes are enciphered.
struct CAPITALEVENT {
    uint8_t market;
    char code[7];    // six characters; byte 7 of the record is set to 0 after loading
    int32_t date;    // yyyymmdd; 9 or less: the record is ignored
    uint8_t type;    // 1 distribution, 11 split factor, 2/3/5/7/8/9/10 capital changes
    float value[4];  // by type, see CapitalEventValue
};
static_assert(sizeof(CAPITALEVENT) == 29, "CAPITALEVENT is 29 bytes");

// One member of a relation group (a warrant with its underlying stocks, for instance).
struct RELATIONRECORD {
    int16_t market;
    char code[11];     // cleaned at load: letters and digits, NUL-terminated, trimmed
    uint8_t rest[34];  // the host's, carried unread
};
static_assert(sizeof(RELATIONRECORD) == 47, "RELATIONRECORD is 47 bytes");

struct FORMERNAMERECORD {
    uint8_t market;
    char code[7];      // cleaned like the relation codes
    char name[9];      // the former name; byte 16 of the record ends it
    uint8_t rest[47];  // byte 63 set to 0
};
static_assert(sizeof(FORMERNAMERECORD) == 64, "FORMERNAMERECORD is 64 bytes");

struct STOCKGRADERECORD {
    char code[7];  // byte 6 set to 0
    uint8_t rest8[8];
    int32_t date;        // +15
    uint8_t rest19[33];  // byte 39 (rest19[20]) set to 0
};
static_assert(sizeof(STOCKGRADERECORD) == 52, "STOCKGRADERECORD is 52 bytes");

#pragma pack(pop)

// Meaning of CAPITALEVENT::value for a distribution (type 1).
enum CapitalEventValue { CE_CASH = 0, CE_RIGHTS_PRICE = 1, CE_BONUS = 2, CE_RIGHTS_SHARES = 3 };
// Type 11: value[2] is the split factor. Capital changes: value[0..1] before, value[2..3] after.

// The settings of "user.ini" read here are AppState::capital (core/logic/app_state.h); the application fills
// them at start-up.

// Adjustment modes of the callers: 1 and 3 forward, 2 and 4 backward, anything else none.
inline bool IsForwardMode(int mode) { return mode == 1 || mode == 3; }
inline bool IsBackwardMode(int mode) { return mode == 2 || mode == 4; }

// Capital-change types that carry capital figures (before in values 1-2, after in values 3-4).
bool IsCapitalChangeType(int type);

// Month 1-12, day 1-31, after 20060101 and not after today's date.
bool IsValidDataDate(int date);

class CCapitalTable {
public:
    CCapitalTable() = default;
    CCapitalTable(const CCapitalTable&) = delete;
    CCapitalTable& operator=(const CCapitalTable&) = delete;

    // Number of events; already loaded: the same number without reading; -1 on failure (a missing
    // or malformed file, tried again only once the file has changed).
    int LoadGbbq();

    int GetCapitalEvents(const STOCKRECORD* stock, CAPITALEVENT* out, int capacity);
    // Events of all stocks dated on or after the data date.
    int GetRecentCapitalEvents(CAPITALEVENT* out, int capacity);
    void GetCapitalAtDate(const STOCKRECORD* stock, int date, float* figure1, float* figure2, float default1,
                          float default2);
    // The two capital figures in force at each of count ascending dates.
    void AdjustSeries(const STOCKRECORD* stock, const int* dates, float* figure1, float* figure2, int count,
                      float default1, float default2);
    // Bars stamped with month-day and minute; yearsBack names the year of the bars (today's year less it).
    void AdjustIntradayBars(const STOCKRECORD* stock, BARRECORD* bars, int first, int last, int count, int mode,
                            int yearsBack);
    // Day-stamped bars of the period (4 day; 5, 6, 9, 10, 11 period bars with the containing bar blended).
    // Every event counts, wherever it lies against the bars: backward, each event dated on or before a bar
    // moves it; forward, each event in force (dated today or before) after a bar moves it. An adjusted
    // bar is thus the same whatever part of the history is adjusted with it.
    void AdjustDayBars(const STOCKRECORD* stock, BARRECORD* bars, int first, int last, int count, int mode, int period);

    int GetRelatedStocks(const STOCKRECORD* stock, RELATIONRECORD* out, int capacity);
    // *table points at the loaded records; -1 when the file is missing or malformed.
    int GetAllFormerNames(const FORMERNAMERECORD** table);
    int GetFormerNames(const STOCKRECORD* stock, FORMERNAMERECORD* out, int capacity);
    // 0 while the grades are switched off, -1 when the file is missing or malformed.
    int GetAllStockGrades(const STOCKGRADERECORD** table);
    int GetStockGrades(const char* code, STOCKGRADERECORD* out, int capacity);

private:
    // The events of one stock in file order (positions into m_events).
    struct StockRun {
        uint8_t market;
        char code[8];
        int begin;  // into m_order
        int end;
    };
    void IndexEvents();
    // Positions into m_order of the stock's events; begin == end when it has none.
    bool FindStock(const STOCKRECORD* stock, int* begin, int* end) const;
    // The stock's distribution and split events (types 1 and 11), in file order.
    void CollectPriceEvents(const STOCKRECORD* stock, std::vector<const CAPITALEVENT*>* out);
    bool LoadRelations();
    bool LoadFormerNames();
    bool LoadStockGrades();

    bool m_eventsLoaded = false;
    // What the file looked like when it last failed to load: size and write time, or absent.
    struct FileStamp {
        bool exists = false;
        uint64_t size = 0;
        uint64_t writeTime = 0;
        bool operator==(const FileStamp& o) const
        {
            return exists == o.exists && size == o.size && writeTime == o.writeTime;
        }
    };
    bool m_gbbqFailed = false;
    FileStamp m_gbbqFailedStamp;
    std::vector<CAPITALEVENT> m_events;
    std::vector<int> m_order;      // event positions grouped by stock, file order within
    std::vector<StockRun> m_runs;  // sorted by market and code

    bool m_relationsLoaded = false;
    std::vector<int> m_groupSizes;
    std::vector<RELATIONRECORD> m_relations;
    bool m_formerNamesLoaded = false;
    std::vector<FORMERNAMERECORD> m_formerNames;
    bool m_gradesLoaded = false;
    std::vector<STOCKGRADERECORD> m_grades;
};
