// The alert settings' stored records read with their fields named: the price-alert list's entries and
// the condition-formula slots of the column files (settings/column_files.h), and RecordAs, which reads a
// stored record as its named view and back. Windows-free.
#pragma once

#include <cstdint>
#include <cstring>

#include "settings/column_files.h"
#include "core/logic/app_state.h"

// A stored record's bytes read as its named view (or back): both have the same size and layout.
template <typename To, typename From>
To RecordAs(const From& from)
{
    static_assert(sizeof(To) == sizeof(From), "a record and its named view have one size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

#pragma pack(push, 1)
// A price-alert entry with its fields named (stored as PriceAlertRecord).
struct PriceAlert {
    char code[7];
    uint8_t market;
    float upBreak;     // +8  not set: no up-break test
    float downBreak;   // +12
    uint8_t upHint;    // +16 0 none, 1 buy, 2 sell
    uint8_t downHint;  // +17
    uint8_t hintOff;   // +18 nonzero: the hints are not used
    uint8_t reserved[5];
};
// A condition-formula slot with its fields named (stored as AlertCondSlot).
struct CondFormulaSlot {
    int32_t number;  // formula number in the engine; -1 free
    int32_t enabled;
    char name[50];
    float params[6];
    int32_t periodIndex;  // 0-11 in display order; 5 day
};
#pragma pack(pop)
static_assert(sizeof(PriceAlert) == sizeof(PriceAlertRecord), "PriceAlert names PriceAlertRecord's fields");
static_assert(sizeof(CondFormulaSlot) == sizeof(AlertCondSlot), "CondFormulaSlot names AlertCondSlot's fields");

PriceAlert NamedPriceAlert(const PriceAlertRecord& stored);
CondFormulaSlot NamedCondSlot(const AlertCondSlot& stored);
AlertCondSlot StoredCondSlot(const CondFormulaSlot& slot);
