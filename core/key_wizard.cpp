/*
 * Turns typed key text into a list of candidates, formats them as rows and carries out the chosen
 * one. MatchKeyWizard writes ids, each a range base plus an index into a table of
 * KeyWizardSources, and FormatKeyWizardRow turns an id back into display text, a kind and a result
 * text. OnKeyWizardResult receives that kind and text, looks the target up again by name or code
 * and drives the shell. Because ids are plain indices, the tables must not change between matching
 * and formatting.
 */
#include "core/key_wizard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/categories.h"

KeyWizardSources::KeyWizardSources()
{
    for (const KeyWizardNamed& c : kSpecialCharts) chartTypes.push_back({c.name, c.text, "", false});
    for (const NamedCategory& r : kRegions) regions.push_back({r.name, r.initials});
    for (const NamedCategory& i : kIndustries) industries.push_back({i.name, i.initials});
}

// A prefix test with tolerance: typed text may be shorter than the stored initials but not longer,
// and characters past maxLength are ignored. Typed "SZ" fits stored "SCKG", since Z and C are
// interchangeable. Empty typed text would fit everything, which MatchKeyWizard rules out
// beforehand.
bool MatchInitials(const char* typed, const char* stored, int maxLength)
{
    for (int i = 0; i < maxLength && typed[i]; ++i) {
        const char t = typed[i];
        const char s = stored[i];
        // Tested before the wildcard, so a typed '?' needs a stored character to stand for.
        if (s == 0) return false;
        if (t == s || t == '?' || s == '?') continue;
        if ((t == 'Z' && s == 'C') || (t == 'C' && s == 'Z')) continue;
        if ((t == 'N' && s == 'L') || (t == 'L' && s == 'N')) continue;
        // These pairs work one way only: typed H fits stored X, but typed X does not fit stored H.
        if ((s == 'X' && t == 'H') || (s == 'A' && t == 'E') || (s == 'D' && t == 'T')) continue;
        return false;
    }
    return true;
}

namespace {

bool HasPrefix(const char* entry, const char* text, size_t textLength) { return strncmp(entry, text, textLength) == 0; }

// Appends ids up to the capacity; Full() tells the matcher to stop.
class IdList {
public:
    // The buffer belongs to the caller and must have room for capacity ids. Add drops what no
    // longer fits, so callers test Full() only to end their loops early.
    IdList(int32_t* out, int capacity) : m_out(out), m_capacity(capacity) {}
    bool Full() const { return m_count >= m_capacity; }
    void Add(int32_t id)
    {
        if (!Full()) m_out[m_count++] = id;
    }
    int Count() const { return m_count; }

private:
    int32_t* m_out;
    int m_capacity;
    int m_count = 0;
};

// The stock index range of markets 0 and 1 ends below the former-name ids.
int StockCount(const KeyWizardSources& s)
{
    // A stock's id is its bare index, so an index from KWID_FORMER_NAME upwards would be read as a
    // former name; stocks beyond that are left out.
    const int n = static_cast<int>(s.stocks.size());
    return n < KWID_FORMER_NAME ? n : KWID_FORMER_NAME;
}

// The order of the loops is the order of the rows, and when the capacity runs out the later groups
// are the ones lost.
void MatchCommands(const KeyWizardSources& s, const char* text, size_t len, IdList& ids)
{
    for (int j = 0; j < kKLineStyleCount && !ids.Full(); ++j)
        if (HasPrefix(kKLineStyles[j].name, text, len)) ids.Add(KWID_KLINE_STYLE + j);

    const KEYWIZARDCOMMAND* rows = GetKeyWizardCommands();
    for (int r = 0; rows[r].key[0] && !ids.Full(); ++r) {
        if (strncmp(rows[r].key, text, len) != 0 || len > sizeof rows[r].key) continue;
        // Value 300 + n stands for the n-th often used indicator. With oftenUsedIndicators at 10,
        // the row with 310 is listed and the one with 311 is skipped.
        if (rows[r].viewKind == 2 && rows[r].value >= 301 && rows[r].value <= 322 &&
            rows[r].value - 300 > s.oftenUsedIndicators)
            continue;
        ids.Add(KWID_COMMAND + r);
    }
    for (size_t j = 0; j < s.customPages.size() && !ids.Full(); ++j) {
        const LAYOUTPADRECORD& page = s.customPages[j];
        // Page ids start one past the command count, leaving one id unused between the two tables.
        // NamesTheText and FormatKeyWizardRow compute the same base, so the three have to change
        // together.
        if (page.key[0] && strncmp(page.key, text, len) == 0 && len <= sizeof page.key)
            ids.Add(KWID_COMMAND + kKeyWizardCommandCount + 1 + static_cast<int32_t>(j));
    }
    for (size_t j = 0; j < s.indicators.size() && !ids.Full(); ++j) {
        // Hidden indicators are not filtered here; FormatIndicatorRow refuses them, so such an id
        // yields no row.
        const KeyWizardIndicator& ind = s.indicators[j];
        if (HasPrefix(ind.name.c_str(), text, len) || MatchInitials(text, ind.initials.c_str()))
            ids.Add(KWID_INDICATOR + static_cast<int32_t>(j));
    }
    for (size_t j = 0; j < s.chartTypes.size() && !ids.Full(); ++j)
        if (HasPrefix(s.chartTypes[j].name.c_str(), text, len)) ids.Add(KWID_CHART_TYPE + static_cast<int32_t>(j));
    if (HasPrefix("ZXG", text, len)) ids.Add(KWID_SELF_BLOCK);
    if (HasPrefix("TJG", text, len)) ids.Add(KWID_CONDITION_BLOCK);
    const int userBlocks = static_cast<int>(s.userBlocks.size());
    // The first nine user blocks answer to the keys "51" to "59": "5" lists them all, "53" only
    // block 2. The flags stop the next loop from listing a block a second time through its
    // initials.
    bool numbered[9] = {};
    for (int k = 0; k < 9 && k < userBlocks && !ids.Full(); ++k) {
        const char key[3] = {'5', static_cast<char>('1' + k), 0};
        if (HasPrefix(key, text, len)) {
            ids.Add(KWID_USER_BLOCK + k);
            numbered[k] = true;
        }
    }
    for (int k = 0; k < userBlocks && k < 100 && !ids.Full(); ++k)
        if (!(k < 9 && numbered[k]) && MatchInitials(text, s.userBlocks[k].initials.c_str()))
            ids.Add(KWID_USER_BLOCK + k);
    // The limit of 100 matches FormatKeyWizardRow, which accepts only 100 ids from
    // KWID_EXTRA_BLOCK on.
    for (size_t k = 0; k < s.extraBlocks.size() && k < 100 && !ids.Full(); ++k)
        if (MatchInitials(text, s.extraBlocks[k].initials.c_str())) ids.Add(KWID_EXTRA_BLOCK + static_cast<int32_t>(k));
    for (size_t k = 0; k < s.systemBlocks.size() && k < 100 && !ids.Full(); ++k)
        if (MatchInitials(text, s.systemBlocks[k].initials.c_str()))
            ids.Add(KWID_SYSTEM_BLOCK + static_cast<int32_t>(k));
    for (size_t k = 0; k < s.regions.size() && k < 100 && !ids.Full(); ++k)
        if (MatchInitials(text, s.regions[k].initials.c_str())) ids.Add(KWID_REGION + static_cast<int32_t>(k));
    for (size_t k = 0; k < s.industries.size() && k < 100 && !ids.Full(); ++k)
        if (MatchInitials(text, s.industries[k].initials.c_str())) ids.Add(KWID_INDUSTRY + static_cast<int32_t>(k));
}

// Whether what the id names (a style, a command's or page's key, an indicator or a chart type, the two blocks
// with keys) is the typed text itself.
bool NamesTheText(const KeyWizardSources& s, int32_t id, const char* text)
{
    // Keys may fill their field without a terminator, hence the bounded length. Comparing lengths
    // as well rules out mere prefixes, and case has to agree.
    auto same = [text](const char* name, size_t room) {
        const size_t n = strnlen(name, room);
        return n == strlen(text) && strncmp(name, text, n) == 0;
    };
    const int customPages = KWID_COMMAND + kKeyWizardCommandCount + 1;
    if (id >= KWID_KLINE_STYLE && id < KWID_KLINE_STYLE + kKLineStyleCount)
        return same(kKLineStyles[id - KWID_KLINE_STYLE].name, 16);
    if (id >= KWID_COMMAND && id < KWID_COMMAND + kKeyWizardCommandCount)
        return same(GetKeyWizardCommands()[id - KWID_COMMAND].key, sizeof(KEYWIZARDCOMMAND::key));
    if (id >= customPages && id - customPages < static_cast<int32_t>(s.customPages.size()))
        return same(s.customPages[static_cast<size_t>(id - customPages)].key, sizeof(LAYOUTPADRECORD::key));
    if (id >= KWID_INDICATOR && id - KWID_INDICATOR < static_cast<int32_t>(s.indicators.size()))
        return s.indicators[static_cast<size_t>(id - KWID_INDICATOR)].name == text;
    if (id >= KWID_CHART_TYPE && id - KWID_CHART_TYPE < static_cast<int32_t>(s.chartTypes.size()))
        return s.chartTypes[static_cast<size_t>(id - KWID_CHART_TYPE)].name == text;
    if (id == KWID_SELF_BLOCK) return same("ZXG", 4);
    if (id == KWID_CONDITION_BLOCK) return same("TJG", 4);
    // User blocks, regions and industries end here, so they are not moved ahead of other rows.
    return false;
}

// Letters: stocks by initials (with the "*ST" form), then former names of stocks not yet listed.
void MatchInitialsOfStocks(const KeyWizardSources& s, const char* text, IdList& ids)
{
    const int count = StockCount(s);
    // Marks stocks already in the list, so that neither a former name nor a second former name of
    // the same stock adds it again.
    std::vector<bool> listed(static_cast<size_t>(count), false);
    char starred[16] = "*";
    const bool stPrefix = (text[0] == 'S' || text[0] == 's') && (text[1] == 'T' || text[1] == 't');
    // Typed "STHS" is also tried as "*STHS", so starred stocks are found without typing the star.
    // Text beyond 14 characters is cut to fit the buffer.
    if (stPrefix) snprintf(starred + 1, sizeof starred - 1, "%s", text);
    for (int i = 0; i < count && !ids.Full(); ++i) {
        const char* initials = s.stocks[static_cast<size_t>(i)].initials;
        if ((stPrefix && MatchInitials(starred, initials)) || MatchInitials(text, initials)) {
            ids.Add(i);
            listed[static_cast<size_t>(i)] = true;
        }
    }
    for (size_t k = 0; k < s.formerNames.size() && !ids.Full(); ++k) {
        const KeyWizardFormerName& former = s.formerNames[k];
        // The index is checked against the count before it is used on the flags, which have just
        // that many entries.
        if (former.stockIndex < 0 || former.stockIndex >= count || listed[static_cast<size_t>(former.stockIndex)])
            continue;
        const char* initials = former.initials.c_str();
        if ((stPrefix && MatchInitials(starred, initials)) || MatchInitials(text, initials)) {
            ids.Add(KWID_FORMER_NAME + static_cast<int32_t>(k));
            listed[static_cast<size_t>(former.stockIndex)] = true;
        }
    }
}

// Digits: the expanded code first ("00" + 4 digits, "600" + 3 digits), then every code with the prefix.
void MatchCodes(const KeyWizardSources& s, const char* text, size_t len, IdList& ids)
{
    const int count = StockCount(s);
    // Typed "0001" puts "000001" in front, and "519" puts "600519" in front; with other lengths
    // the text stays empty and the first loop is skipped, as an empty prefix would match every
    // code.
    char expanded[16] = "";
    if (len == 4)
        snprintf(expanded, sizeof expanded, "00%s", text);
    else if (len == 3)
        snprintf(expanded, sizeof expanded, "600%s", text);
    const size_t expandedLength = strlen(expanded);
    if (expandedLength)
        for (int i = 0; i < count && !ids.Full(); ++i)
            if (HasPrefix(s.stocks[static_cast<size_t>(i)].code, expanded, expandedLength)) ids.Add(i);
    for (int i = 0; i < count && !ids.Full(); ++i) {
        const char* code = s.stocks[static_cast<size_t>(i)].code;
        // A code can fit both forms: "600" expands to "600600", and that code also begins with
        // "600". The second test keeps it from being listed twice.
        if (HasPrefix(code, text, len) && !(expandedLength && HasPrefix(code, expanded, expandedLength))) ids.Add(i);
    }
}

}  // namespace

// Returns how many ids were written to out, at most capacity; missing or empty text gives 0.
// Command matches come first, then extended stocks by code, then ordinary stocks, then extended
// stocks by initials, so a small capacity cuts from the end of that order.
int MatchKeyWizard(const KeyWizardSources& s, const char* text, bool includeCommands, int capacity, int32_t* out)
{
    if (!text || !out || capacity <= 0) return 0;
    const size_t len = strlen(text);
    if (len == 0) return 0;
    IdList ids(out, capacity);
    if (includeCommands) {
        // The reordering below runs while the buffer holds only these ids, so stocks are never
        // moved. It is stable, so rows keep their order within the exact and the inexact group.
        MatchCommands(s, text, len, ids);
        // An exact name is what the user means: Enter takes the first row.
        std::stable_partition(out, out + ids.Count(), [&](int32_t id) { return NamesTheText(s, id, text); });
    }

    const int extCount = static_cast<int>(s.extStocks.size());
    std::vector<bool> extListed;
    if (s.extMarketsOn) {
        // Sized only when extended markets are on; the last loop, which reads it, runs under the
        // same condition.
        extListed.assign(static_cast<size_t>(extCount), false);
        for (int k = 0; k < extCount && !ids.Full(); ++k)
            if (MatchInitials(text, s.extStocks[static_cast<size_t>(k)].code.c_str(), 8)) {
                ids.Add(KWID_EXT_STOCK + k);
                extListed[static_cast<size_t>(k)] = true;
            }
    }
    // The first character alone decides, so text that starts with '?' is looked up among initials
    // and not among codes.
    if (text[0] >= '0' && text[0] <= '9')
        MatchCodes(s, text, len, ids);
    else
        MatchInitialsOfStocks(s, text, ids);
    if (s.extMarketsOn) {
        for (int k = 0; k < extCount && !ids.Full(); ++k) {
            const KeyWizardExtStock& e = s.extStocks[static_cast<size_t>(k)];
            if (extListed[static_cast<size_t>(k)]) continue;
            if ((!e.initials.empty() && MatchInitials(text, e.initials.c_str(), 8)) ||
                (!e.nameInitials.empty() && MatchInitials(text, e.nameInitials.c_str(), 8)))
                ids.Add(KWID_EXT_STOCK + k);
        }
    }
    return ids.Count();
}

namespace {

// A row's "key text" form: the key left-aligned in seven columns, a space and the text, at most 255 bytes. A
// search formats thousands of rows (a digit or '?' matches most of the market): no format parsing, and the
// row's strings keep their room from one row to the next.
void PaddedText(std::string& out, const char* key, const char* text, const char* suffix = "")
{
    constexpr size_t kMost = 255;
    const size_t keyLength = strlen(key);
    out.assign(key, keyLength);
    // A key of six characters gets one blank of padding plus the separator; a key of seven or more
    // gets the separator alone and pushes the text to the right.
    if (keyLength < 7) out.append(7 - keyLength, ' ');
    out += ' ';
    out += text;
    out += suffix;
    if (out.size() > kMost) out.resize(kMost);
}

// The decimal market number and the code, as the caller receives a stock.
void MarketAndCode(std::string& out, unsigned market, const char* code)
{
    char digits[12];
    int n = 0;
    // Digits come out lowest first and are then appended in reverse. The loop runs at least once,
    // so market 0 still yields "0": market 1 with code 600519 becomes "1600519".
    do {
        digits[n++] = static_cast<char>('0' + market % 10);
        market /= 10;
    } while (market);
    out.clear();
    while (n) out += digits[--n];
    out += code;
}

bool FormatBlockRow(const std::vector<KeyWizardBlock>& table, int k, int32_t id, KeyWizardRow* row)
{
    if (k < 0 || k >= static_cast<int>(table.size())) return false;
    row->listText = table[static_cast<size_t>(k)].name + "[板块]";
    row->kind = KWK_CATEGORY;
    // The number is counted from KWID_USER_BLOCK for regions, industries and the other block
    // tables too, so this one value tells both the table and the entry when OnKeyWizardResult
    // passes it to ShowCategory.
    row->text = std::to_string(id - KWID_USER_BLOCK);
    row->itemData = 0;
    return true;
}

bool FormatIndicatorRow(const std::vector<KeyWizardIndicator>& table, int j, int kind, int itemData, KeyWizardRow* row)
{
    if (j < 0 || j >= static_cast<int>(table.size()) || table[static_cast<size_t>(j)].hidden) return false;
    const KeyWizardIndicator& ind = table[static_cast<size_t>(j)];
    PaddedText(row->listText, ind.name.c_str(), ind.description.c_str());
    row->kind = kind;
    row->text = ind.name;
    row->itemData = itemData;
    return true;
}

}  // namespace

// Returns false when the id has no row: an index past its table, a hidden indicator or an id
// between ranges. The row is then not to be shown, as it may still hold the strings of the
// previous one.
bool FormatKeyWizardRow(const KeyWizardSources& s, const char* typed, int32_t id, KeyWizardRow* row)
{
    // Only capitals count as letters here. They make the key column show initials; other input,
    // including lower case and '?', shows codes.
    const bool letters = typed && typed[0] >= 'A' && typed[0] <= 'Z';
    if (id >= 0 && id < KWID_FORMER_NAME) {
        if (id >= StockCount(s)) return false;
        const KeyWizardStock& stock = s.stocks[static_cast<size_t>(id)];
        PaddedText(row->listText, letters ? stock.initials : stock.code, stock.name);
        row->kind = KWK_STOCK;
        MarketAndCode(row->text, stock.market, stock.code);
        row->itemData = 3;
        return true;
    }
    if (id >= KWID_FORMER_NAME && id < KWID_COMMAND) {
        const int k = id - KWID_FORMER_NAME;
        if (k >= static_cast<int>(s.formerNames.size())) return false;
        const KeyWizardFormerName& former = s.formerNames[static_cast<size_t>(k)];
        // The former name may point to a stock outside the table, so its index is checked again
        // here. The row shows the old name, but its result text names the present stock, which is
        // what gets opened.
        if (former.stockIndex < 0 || former.stockIndex >= StockCount(s)) return false;
        const KeyWizardStock& stock = s.stocks[static_cast<size_t>(former.stockIndex)];
        PaddedText(row->listText, letters ? former.initials.c_str() : stock.code, former.name.c_str(), "(旧名)");
        row->kind = KWK_STOCK;
        MarketAndCode(row->text, stock.market, stock.code);
        row->itemData = 3;
        return true;
    }
    if (id >= KWID_COMMAND && id < KWID_COMMAND + kKeyWizardCommandCount) {
        const KEYWIZARDCOMMAND& command = GetKeyWizardCommands()[id - KWID_COMMAND];
        const std::string key(command.key, strnlen(command.key, sizeof command.key));
        row->listText.assign(command.display, strnlen(command.display, sizeof command.display));
        // Value 700 + n takes its title from the n-th news source, so 703 reads newsSources[2];
        // when fewer sources are loaded, a fixed text stands in.
        if (command.viewKind == 4 && command.value >= 701 && command.value <= 720) {
            const int n = command.value - 700;
            const char* source = n <= static_cast<int>(s.newsSources.size())
                                     ? s.newsSources[static_cast<size_t>(n - 1)].c_str()
                                     : "不明消息面";
            row->listText = key + "   " + source;
        }
        row->kind = KWK_COMMAND;
        row->text = key;
        row->itemData = 2;
        return true;
    }
    if (id > KWID_COMMAND + kKeyWizardCommandCount && id < KWID_INDICATOR) {
        // Undoes the base used in MatchCommands, including the one unused id after the commands.
        const int j = id - (KWID_COMMAND + kKeyWizardCommandCount + 1);
        if (j >= static_cast<int>(s.customPages.size())) return false;
        const LAYOUTPADRECORD& page = s.customPages[static_cast<size_t>(j)];
        row->listText = "  " + std::string(page.name, strnlen(page.name, sizeof page.name));
        if (j == s.startupPage) row->listText += "(初始)";
        row->kind = KWK_COMMAND;
        row->text.assign(page.key, strnlen(page.key, sizeof page.key));
        row->itemData = 2;
        return true;
    }
    if (id >= KWID_INDICATOR && id < KWID_KLINE_STYLE)
        return FormatIndicatorRow(s.indicators, id - KWID_INDICATOR, KWK_INDICATOR, 1, row);
    if (id >= KWID_KLINE_STYLE && id < KWID_KLINE_STYLE + kKLineStyleCount) {
        const KeyWizardNamed& style = kKLineStyles[id - KWID_KLINE_STYLE];
        PaddedText(row->listText, style.name, style.text);
        row->kind = KWK_KLINE_STYLE;
        row->text = style.name;
        row->itemData = 5;
        return true;
    }
    if (id == KWID_SELF_BLOCK || id == KWID_CONDITION_BLOCK) {
        row->listText = id == KWID_SELF_BLOCK ? "自选股" : "条件股";
        row->kind = KWK_CATEGORY;
        row->text = std::to_string(id - KWID_USER_BLOCK);
        row->itemData = 0;
        return true;
    }
    if (id >= KWID_USER_BLOCK && id < KWID_REGION) return FormatBlockRow(s.userBlocks, id - KWID_USER_BLOCK, id, row);
    if (id >= KWID_REGION && id < KWID_INDUSTRY) return FormatBlockRow(s.regions, id - KWID_REGION, id, row);
    if (id >= KWID_INDUSTRY && id < KWID_SYSTEM_BLOCK) return FormatBlockRow(s.industries, id - KWID_INDUSTRY, id, row);
    if (id >= KWID_SYSTEM_BLOCK && id < KWID_EXTRA_BLOCK)
        return FormatBlockRow(s.systemBlocks, id - KWID_SYSTEM_BLOCK, id, row);
    if (id >= KWID_EXTRA_BLOCK && id < KWID_EXTRA_BLOCK + 100)
        return FormatBlockRow(s.extraBlocks, id - KWID_EXTRA_BLOCK, id, row);
    if (id >= KWID_CHART_TYPE && id < KWID_EXT_STOCK)
        return FormatIndicatorRow(s.chartTypes, id - KWID_CHART_TYPE, KWK_CHART_TYPE, 4, row);
    // This range has no upper bound except the table size, so KWID_EXT_STOCK must stay the highest
    // base.
    if (id >= KWID_EXT_STOCK) {
        const int k = id - KWID_EXT_STOCK;
        if (k >= static_cast<int>(s.extStocks.size())) return false;
        const KeyWizardExtStock& e = s.extStocks[static_cast<size_t>(k)];
        const std::string& shown = letters && !e.initials.empty() ? e.initials : e.code;
        PaddedText(row->listText, shown.c_str(), e.name.c_str());
        // The market travels twice: in the kind, from which OnKeyWizardResult takes it, and as two
        // digits before the code, which it skips. Market 8 gives "08" plus the code; a market
        // above 99 would shift the code by one character.
        row->kind = KWK_EXT_STOCK + e.market;
        char market[16];
        snprintf(market, sizeof market, "%02d", e.market);
        row->text = market + e.code;
        row->itemData = 5;
        return true;
    }
    return false;
}

namespace {

// Market and code have to agree together, since the same code can exist in more than one market.
int FindStockIndex(const KeyWizardSources& s, int market, const char* code)
{
    const int count = StockCount(s);
    for (int i = 0; i < count; ++i) {
        const KeyWizardStock& stock = s.stocks[static_cast<size_t>(i)];
        if (stock.market == market && strcmp(stock.code, code) == 0) return i;
    }
    return -1;
}

int FindExtStock(const KeyWizardSources& s, int market, const char* code)
{
    for (size_t k = 0; k < s.extStocks.size(); ++k)
        if (s.extStocks[k].market == market && s.extStocks[k].code == code) return static_cast<int>(k);
    return -1;
}

// Skips hidden entries, so a visible entry is found even if a hidden one of the same name stands
// before it.
int FindVisible(const std::vector<KeyWizardIndicator>& table, const char* name)
{
    for (size_t j = 0; j < table.size(); ++j)
        if (!table[j].hidden && table[j].name == name) return static_cast<int>(j);
    return -1;
}

// The floating window is closed before the stock is offered, and ShowStock runs only when the
// active view declines it.
void OpenStock(IKeyWizardShell& shell, int market, const char* code, int stockIndex)
{
    shell.CloseFloatingWindow();
    if (!shell.OfferStockToActiveView(market, code, stockIndex)) shell.ShowStock(stockIndex);
}

}  // namespace

// Each path returns 0, so the result does not tell whether anything was opened; text that matches
// nothing is silently ignored.
int OnKeyWizardResult(const KeyWizardSources& s, IKeyWizardShell& shell, int kind, const char* text)
{
    if (!text) return 0;
    // Tested before the switch because these kinds carry the market number and so have no fixed
    // value to use as a case.
    if (kind >= KWK_EXT_STOCK) {
        if (strlen(text) < 3) return 0;
        const int market = kind - KWK_EXT_STOCK;
        const int k = FindExtStock(s, market, text + 2);
        // The added base keeps indices of extended stocks apart from those of ordinary stocks, as
        // both go through the same shell calls.
        if (k >= 0) OpenStock(shell, market, text + 2, kKeyWizardExtStockBase + k);
        return 0;
    }
    switch (kind) {
    case KWK_STOCK: {
        // Reverses MarketAndCode for a market of one digit: "1600519" is market 1 and code 600519.
        // At least one character must follow the digit.
        if (text[0] < '0' || text[0] > '9' || !text[1]) return 0;
        const int market = text[0] - '0';
        const int index = FindStockIndex(s, market, text + 1);
        if (index >= 0) OpenStock(shell, market, text + 1, index);
        return 0;
    }
    case KWK_COMMAND: {
        const int r = FindKeyWizardCommand(text);
        // Built-in commands are looked up first, so a custom page with the same key is not reached
        // from here.
        if (r >= 0) {
            const KEYWIZARDCOMMAND& command = GetKeyWizardCommands()[r];
            shell.ShowViewByType(command.viewKind, command.value);
            return 0;
        }
        for (const LAYOUTPADRECORD& page : s.customPages)
            if (page.key[0] && strncmp(page.key, text, sizeof page.key) == 0) {
                shell.ShowViewByType(page.viewKind, page.value);
                return 0;
            }
        return 0;
    }
    case KWK_CATEGORY: {
        char* end = nullptr;
        const long number = strtol(text, &end, 10);
        // The whole text must be a number: the first test rejects text without digits, the second
        // rejects trailing characters as in "12a".
        if (end != text && *end == 0) shell.ShowCategory(static_cast<int>(number));
        return 0;
    }
    case KWK_KLINE_STYLE: {
        for (int j = 0; j < kKLineStyleCount; ++j) {
            if (strcmp(kKLineStyles[j].name, text) != 0) continue;
            // The first two entries share style 0 and differ only in the flag; from there on the
            // style is one less than the index, so entry 2 sets style 1.
            if (j <= 1)
                shell.SetKLineStyle(0, j == 1);
            else
                shell.SetKLineStyle(j - 1, false);
            // The style is set beforehand, so the repaint already uses it. If there is no stock
            // unit view to repaint, a view is opened with the id of the style.
            if (!shell.RepaintStockUnitView()) shell.OpenComView(1, KWID_KLINE_STYLE + j);
            return 0;
        }
        return 0;
    }
    case KWK_INDICATOR:
    case KWK_CHART_TYPE: {
        const bool indicator = kind == KWK_INDICATOR;
        const int j = FindVisible(indicator ? s.indicators : s.chartTypes, text);
        if (j < 0) return 0;
        // Rebuilds the id that MatchKeyWizard would give this entry, because the shell takes ids
        // while the chosen row hands back only a name.
        const int id = (indicator ? KWID_INDICATOR : KWID_CHART_TYPE) + j;
        if (!shell.SendToStockUnitView(id)) shell.OpenComView(1, id);
        return 0;
    }
    default: return 0;
    }
}
