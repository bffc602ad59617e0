// The condition file (".Con") as the condition screening dialog loads it.
// Input: the file's bytes. A file that is read must write back to the same bytes of its entries (with the
// logic as 0 or 1 and the count as read), read again to the same table, and give list lines and a proposed
// save name without reading past its entries; a refused file leaves the table as it was.
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/logic/condition_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ConditionTable table;
    table.logic = 3;
    const bool ok = DecodeConditionFile(data, size, &table);
    if (!ok) {
        if (table.logic != 3 || !table.entries.empty()) std::abort();
        return 0;
    }
    if (table.logic != 0 && table.logic != 1) std::abort();
    if (table.entries.size() > static_cast<size_t>(kMaxConditions)) std::abort();
    const std::string bytes = EncodeConditionFile(table);
    if (bytes.size() != 8 + 46 * table.entries.size() || size < bytes.size()) std::abort();
    if (std::memcmp(bytes.data() + 8, data + 8, bytes.size() - 8) != 0) std::abort();
    ConditionTable again;
    if (!DecodeConditionFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &again)) std::abort();
    if (EncodeConditionFile(again) != bytes) std::abort();
    size_t total = 0;
    for (const ConditionEntry& e : table.entries) {
        total += ConditionListLine(e).size();
        if (ConditionName(e).size() > 14) std::abort();
    }
    total += ProposedSchemeName(table.entries).size();
    return total > 0 ? 0 : 0;
}
