// The K-line chart's information-mine titles: which answer a chart takes, how the titles of a stock land
// on its bars (the THUNDER marker), and the process-wide cache of each stock's titles, so a second chart
// of the same stock shows its markers without asking the information library again. Windows-free.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "libs/Infodesk/info_records.h"

namespace units {

// The number a title answer names its stock by: the decimal value of the code from its third character
// on ("600036" gives 36, "000001" and "600001" both 1).
int MineStockNumber(const char* code);
// An answer is for the stock when it names none (0) or names the stock's number.
bool MineAnswerNamesStock(uintptr_t number, const char* code);
// A fresh list is taken when its first title is of the kind a K-line ask gets (kInfoListHistory).
bool MineListTaken(const ext_info_title* titles, int count);

// The three outputs of a THUNDER marker instance: 1 on a bar with titles, the index of the bar's newest
// title, and the bar's number of titles.
struct MineMarkerOutputs {
    float* flags = nullptr;
    float* first = nullptr;
    float* counts = nullptr;
};
// Clears the outputs of count bars, then, for day-type periods, places the titles (newest first): from
// the newest bar back, a bar takes every title not yet placed dated on or after it, so each title lands
// on the last bar dated on or before it (one newer than every bar on the newest bar); titles older than
// the oldest bar are left out. Intraday periods get no markers. Returns the number of titles placed.
int PlaceMineTitles(const BARRECORD* bars, int count, const ext_info_title* titles, int titleCount, bool dayType,
                    MineMarkerOutputs out);

// The titles of the stocks of both exchanges (stock index below 6000), each with the second of the day
// it was stored at. A slot keeps exactly the titles stored, also none.
class MineTitleCache {
public:
    static constexpr int kSlots = 6000;
    struct Entry {
        bool filled = false;
        int second = 0;
        std::vector<ext_info_title> titles;
    };

    // The stock's entry, or null when it is empty or the index has no slot.
    const Entry* Find(int stock) const;
    // Fills the stock's slot (nothing for an index without one).
    void Store(int stock, int secondOfDay, const ext_info_title* titles, int count);
    // Empties every slot and frees the copies.
    void Clear();
    int Filled() const;

private:
    std::vector<Entry> m_slots;
};

// The process' cache, which the K-line charts share. It is emptied with the stock caches: when the
// information library asks for it, when the host connection is rebuilt and at exit.
MineTitleCache& SharedMineTitleCache();

}  // namespace units
