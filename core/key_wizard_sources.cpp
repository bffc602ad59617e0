/*
 * Copies the loaded market tables and the caller's inputs into one value that owns its strings.
 * The stock pass comes first because it fills the code map through which each former name finds
 * its present stock. A position in a vector becomes part of a result id, so entries keep their
 * table's order and none is skipped. The user blocks come from LiveState(), which aborts when no
 * session lives.
 */
#include "core/key_wizard_sources.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "core/blocks.h"
#include "core/capital_table.h"
#include "core/categories.h"
#include "base/pinyin.h"
#include "core/stock_table.h"

namespace {

template <size_t N>
void CopyText(char (&to)[N], const char* from, size_t fromSize)
{
    // Stops at the first NUL or at N - 1 bytes, so a source field filled to its end still gives a
    // terminated copy: code[9] takes at most 8.
    const size_t n = strnlen(from, fromSize < N - 1 ? fromSize : N - 1);
    memcpy(to, from, n);
    to[n] = 0;
}

std::string Text(const char* from, size_t size) { return std::string(from, strnlen(from, size)); }

}  // namespace

void BuildKeyWizardSources(CStockDataMgr& table, const KeyWizardInputs& inputs, KeyWizardSources* out)
{
    KeyWizardSources& s = *out;
    // Drops whatever *out held; chartTypes, regions and industries are not assigned below and keep
    // what the constructor gives.
    s = KeyWizardSources();
    s.extMarketsOn = inputs.extMarketsOn;
    s.customPages = inputs.customPages;
    s.startupPage = inputs.startupPage;
    s.newsSources = inputs.newsSources;
    s.oftenUsedIndicators = inputs.oftenUsedIndicators;

    int count = table.GetStockCount(10);
    // Index 10000 would read as the id of former name 0.
    if (count > KWID_FORMER_NAME) count = KWID_FORMER_NAME;
    std::map<std::pair<int, std::string>, int> byCode;
    s.stocks.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        KeyWizardStock entry{};
        if (const STOCKRECORD* stock = table.GetStockByIndex(i)) {
            CopyText(entry.code, stock->code, sizeof stock->code);
            CopyText(entry.initials, stock->initials, sizeof stock->initials);
            CopyText(entry.name, stock->name, sizeof stock->name);
            entry.market = stock->market;
            byCode[{stock->market, entry.code}] = i;
        }
        // A missing record still adds an empty entry, so that position i stays stock index i.
        s.stocks.push_back(entry);
    }

    const FORMERNAMERECORD* former = nullptr;
    const int formerCount = table.GetAllFormerNames(&former);
    for (int k = 0; former && k < formerCount; ++k) {
        const FORMERNAMERECORD& f = former[k];
        auto it = byCode.find({f.market, Text(f.code, sizeof f.code)});
        KeyWizardFormerName entry;
        // -1 marks a former name whose market and code match no stock read above.
        entry.stockIndex = it == byCode.end() ? -1 : it->second;
        entry.name = Text(f.name, sizeof f.name);
        entry.initials = GetPinyinInitials(entry.name.c_str(), 8);
        s.formerNames.push_back(std::move(entry));
    }

    for (const STOCKRECORD& e : table.m_extRecords) {
        KeyWizardExtStock entry;
        entry.market = e.market;
        entry.code = Text(e.code, sizeof e.code);
        entry.initials = Text(e.initials, sizeof e.initials);
        entry.name = Text(e.name, sizeof e.name);
        entry.nameInitials = GetPinyinInitials(entry.name.c_str(), 8);
        s.extStocks.push_back(std::move(entry));
    }

    for (const KeyWizardIndicator& in : inputs.indicators) {
        // Hidden indicators are copied too, which keeps j in 30000 + j equal to the indicator's
        // number.
        KeyWizardIndicator ind = in;
        ind.initials = GetPinyinInitials(ind.name.c_str(), 5);
        s.indicators.push_back(std::move(ind));
    }

    for (const BlockCfgRecord& b : LiveState().blockCfg)
        s.userBlocks.push_back({Text(b.name, sizeof b.name), Text(b.shortName, sizeof b.shortName)});
    for (int k = 0; k < SystemBlockCount && k < kMaxSystemBlocks; ++k) {
        const std::string name = Text(SystemBlocks[k].name, sizeof SystemBlocks[k].name);
        s.systemBlocks.push_back({name, GetPinyinInitials(name.c_str(), 8)});
    }
    // The second block table is always empty.
}
