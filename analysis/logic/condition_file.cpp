// The condition table and the ".Con" codec.
#include "analysis/logic/condition_file.h"

#include <cstring>

#include "analysis/logic/param_layout.h"
#include "analysis/logic/period_list.h"

namespace {

// Builds the entries of a condition table, turns them into display texts and converts the table to
// and from its file bytes. EncodeConditionFile and DecodeConditionFile mirror each other field by
// field through the two 32-bit helpers, so a change to one layout needs the same change in the
// other. MakeConditionEntry cuts names and parameters to the record's size, while the decoder
// checks counts and periods itself because file bytes haven't passed through it.
constexpr size_t kConditionHeaderBytes = 8;

int32_t ReadInt32Le(const uint8_t* p)
{
    // The casts come before the shifts because a byte would otherwise be promoted to a signed int
    // and a high fourth byte would reach its sign bit.
    const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    int32_t s;
    std::memcpy(&s, &v, 4);
    return s;
}

void AppendInt32Le(std::string& out, int32_t value)
{
    uint32_t v;
    std::memcpy(&v, &value, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::string ConditionName(const ConditionEntry& entry)
{
    // A name that fills all 14 bytes has no terminator, so the length search must stop at the
    // field's end.
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

ConditionEntry MakeConditionEntry(const std::string& name, const std::vector<int>& params, int period)
{
    ConditionEntry e;
    std::memset(&e, 0, sizeof e);
    // Within 13 bytes, a double-byte character kept whole.
    size_t n = 0;
    while (n < name.size()) {
        // A lead byte counts together with its follower. With 12 single bytes before a double-byte
        // character, 12 + 2 exceeds 13 and the name ends at 12 bytes.
        const size_t step = static_cast<unsigned char>(name[n]) >= 0x81 && n + 1 < name.size() ? 2 : 1;
        if (n + step > sizeof e.name - 1) break;
        n += step;
    }
    std::memcpy(e.name, name.data(), n);
    const int count =
        static_cast<int>(params.size()) > kConditionParams ? kConditionParams : static_cast<int>(params.size());
    e.paramCount = count;
    for (int i = 0; i < count; ++i) e.params[i] = params[static_cast<size_t>(i)];
    e.period = period;
    return e;
}

size_t ConditionInsertPosition(const std::vector<ConditionEntry>& entries, int period)
{
    size_t at = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t p = entries[i].period;
        // Later matches overwrite earlier ones: for periods 4, 4, 6, a new 4 goes to index 2 and a
        // new 7 to index 3.
        if (p == period) at = i + 1;
    }
    return at;
}

std::string ConditionListLine(const ConditionEntry& entry)
{
    std::string line = ConditionName(entry) + " ";
    const int32_t count = entry.paramCount;
    if (count > 0) {
        line += "(";
        for (int i = 0; i < count && i < kConditionParams; ++i) {
            if (i) line += ",";
            const int32_t v = entry.params[i];
            line += std::to_string(v);
        }
        line += ") ";
    }
    const int32_t period = entry.period;
    return line + PeriodListText(period);
}

std::string ProposedSchemeName(const std::vector<ConditionEntry>& entries)
{
    std::string name;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) name += "_";
        name += ConditionName(entries[i]);
    }
    return name;
}

std::string EncodeConditionFile(const ConditionTable& table)
{
    std::string out;
    AppendInt32Le(out, table.logic);
    AppendInt32Le(out, static_cast<int32_t>(table.entries.size()));
    for (const ConditionEntry& e : table.entries) {
        out.append(e.name, sizeof e.name);
        AppendInt32Le(out, e.paramCount);
        // All six slots are written whatever paramCount says, which keeps each record at 46 bytes.
        for (int i = 0; i < kConditionParams; ++i) AppendInt32Le(out, e.params[i]);
        AppendInt32Le(out, e.period);
    }
    return out;
}

bool DecodeConditionFile(const uint8_t* data, size_t size, ConditionTable* out)
{
    if (!out || !data || size < kConditionHeaderBytes) return false;
    const int32_t logic = ReadInt32Le(data);
    const int32_t count = ReadInt32Le(data + 4);
    if (count < 0) return false;
    const size_t wanted = static_cast<size_t>(count > kMaxConditions ? kMaxConditions : count);
    // The size was checked against the header, so the subtraction can't wrap. A 100-byte file has
    // 92 / 46 = 2 whole records, and a count of 3 is refused.
    if ((size - kConditionHeaderBytes) / sizeof(ConditionEntry) < wanted) return false;
    ConditionTable table;
    table.logic = logic != 0 ? 1 : 0;
    for (size_t k = 0; k < wanted; ++k) {
        const uint8_t* p = data + kConditionHeaderBytes + k * sizeof(ConditionEntry);
        ConditionEntry e;
        std::memset(&e, 0, sizeof e);
        std::memcpy(e.name, p, sizeof e.name);
        // Offsets 14, 18 and 42 follow from the packed field order and must move with it.
        e.paramCount = ReadInt32Le(p + 14);
        for (int i = 0; i < kConditionParams; ++i) e.params[i] = ReadInt32Le(p + 18 + 4 * i);
        e.period = ReadInt32Le(p + 42);
        const int32_t paramCount = e.paramCount, period = e.period;
        if (paramCount < 0 || paramCount > kConditionParams || period < 0 || period >= kPeriodListSize) return false;
        table.entries.push_back(e);
    }
    *out = std::move(table);
    return true;
}

bool UnsupportedScreenPeriod(int position) { return position == 0 || position == 8; }
