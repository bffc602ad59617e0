// Condition screening's table of conditions and its ".Con" file: the header (32-bit logic, 32-bit
// count) and then count 46-byte ConditionEntry records, little-endian. Windows-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxConditions = 29;
constexpr int kConditionParams = 6;

#pragma pack(push, 1)
struct ConditionEntry {
    char name[14];       // NUL-terminated when shorter, zero-padded
    int32_t paramCount;  // the formula's count when the entry was made
    int32_t params[kConditionParams];
    int32_t period;  // position 0-11 in the period list
};
#pragma pack(pop)
static_assert(sizeof(ConditionEntry) == 46, "condition entries are 46 bytes");

struct ConditionTable {
    int logic = 0;  // 0 every condition must hold, 1 any one suffices
    std::vector<ConditionEntry> entries;
};

// The entry's name, read within its 14 bytes.
std::string ConditionName(const ConditionEntry& entry);
ConditionEntry MakeConditionEntry(const std::string& name, const std::vector<int>& params, int period);

// Where a new entry of the period goes: after the last entry of the same period, else at the end
// (bars are fetched once per run of entries with one period).
size_t ConditionInsertPosition(const std::vector<ConditionEntry>& entries, int period);
// The list line: "name (v1,v2) 日线", or "name 日线" without parameters.
std::string ConditionListLine(const ConditionEntry& entry);
// The name a save proposes: the entries' names joined by "_".
std::string ProposedSchemeName(const std::vector<ConditionEntry>& entries);

// The whole file.
std::string EncodeConditionFile(const ConditionTable& table);
// Reads a file's bytes. Logic: any nonzero value is 1 (OR). At most 29 entries are read. A file that ends
// before its entries, or holds a negative count, a period outside 0-11 or a parameter count outside 0-6, is
// refused whole: false, and `out` is left as it was.
bool DecodeConditionFile(const uint8_t* data, size_t size, ConditionTable* out);

// A run's period position that screening does not support ("1分钟", "多分钟").
bool UnsupportedScreenPeriod(int position);
