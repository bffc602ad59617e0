// The quote table's lists as the drive reads them (tests/app/command_drive.h, Row::effect): every row the
// table holds, whatever page shows and whatever the sort (the view's slot of its rows, kGridRowsSlot of
// tables/grid_view.h), against the list the home's own files give: the stock files of both exchanges with the
// kinds their code families tell, base.dbf's regions and industries, block.dat's system blocks, Block.cfg's
// user blocks with their .blk files, the self-selected and condition stocks' files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/categories.h"
#include "core/ext_market.h"
#include "core/logic/app_state.h"
#include "core/logic/registry_file.h"
#include "core/logic/stock_kinds.h"
#include "core/records.h"
#include "core/stock_table.h"
#include "tables/grid_view.h"
#include "tests/app/command_drive.h"
#include "tests/app/command_drive_effects.h"

namespace drive {

// "<market>:<code>", the key of a listed stock.
inline std::string StockKey(int market, const std::string& code) { return std::to_string(market) + ":" + code; }

// Every row the quote table in the pane holds, top to bottom, as stock keys; false when the view did not
// answer.
inline bool GridRowKeys(HWND pane, std::vector<std::string>* keys)
{
    keys->clear();
    if (!pane) return false;
    const std::vector<ShownText> rows = TextsReceiver().Of(pane, kGridRowsSlot);
    for (const ShownText& row : rows) keys->push_back(StockKey(row.x, Trimmed(row.text)));
    return !rows.empty() || IsWindow(pane);
}

// ---- the home's files ---------------------------------------------------------------------------------

// A stock of the home's stock files, with its base data row's region, industry and listing date.
struct HomeStock {
    int market = 0;
    std::string code, name;
    int region = 0, industry = 0, listed = 0;
};

inline std::string ReadWhole(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The fields of base.dbf's rows by code: a dBASE table (header, field descriptors up to 0x0D, fixed rows).
inline std::map<std::string, std::map<std::string, std::string>> BaseRows(const std::string& path)
{
    std::map<std::string, std::map<std::string, std::string>> rows;
    const std::string b = ReadWhole(path);
    if (b.size() < 32) return rows;
    auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
    };
    const size_t count = u16(4) | u16(6) << 16, headerLength = u16(8), rowLength = u16(10);
    struct Field {
        std::string name;
        size_t offset, length;
    };
    std::vector<Field> fields;
    size_t offset = 1;  // the deletion mark
    for (size_t at = 32; at + 32 <= b.size() && b[at] != 0x0D; at += 32) {
        const size_t length = static_cast<uint8_t>(b[at + 16]);
        fields.push_back({std::string(b.c_str() + at, strnlen(b.c_str() + at, 11)), offset, length});
        offset += length;
    }
    for (size_t r = 0; r < count && headerLength + (r + 1) * rowLength <= b.size(); ++r) {
        const size_t at = headerLength + r * rowLength;
        std::map<std::string, std::string> row;
        for (const Field& f : fields)
            if (f.offset + f.length <= rowLength) row[f.name] = Trimmed(b.substr(at + f.offset, f.length));
        const std::string market = row.count("SC") ? row["SC"] : "";
        rows[(market.empty() ? "" : market + ":") + row["GPDM"]] = row;
    }
    return rows;
}

// Whether the client gives the stock no base data: bonds and repos carry no company figures, and loading base.dbf
// clears their region, industry and listing date (core/base_data.cpp), whatever the file's row says.
inline bool WithoutBaseData(int market, const std::string& code)
{
    switch (StockTypeWith(market, code.c_str(), 0)) {
    case ST_SZ_BOND_10:
    case ST_SZ_BOND_11:
    case ST_SZ_BOND_12:
    case ST_SZ_REPO:
    case ST_SH_BOND_0:
    case ST_SH_BOND_12:
    case ST_SH_BOND_1:
    case ST_SH_REPO: return true;
    default: return false;
    }
}

// The stocks of the home's stock files (both exchanges, each in its file's order) with their base data (none for
// the kinds the client gives none, WithoutBaseData).
inline std::vector<HomeStock> HomeStocks(const std::string& home)
{
    std::vector<HomeStock> stocks;
    const std::string user = fixture::UserFolderOf(home);
    const auto base = BaseRows(user + "base.dbf");
    for (int market = 0; market < 2; ++market) {
        const std::string b = ReadWhole(user + (market == 0 ? "SZ" : "SH") + "ex.TNF");
        for (size_t at = sizeof(STOCKFILEHEADER); at + sizeof(STOCKRECORD) <= b.size(); at += sizeof(STOCKRECORD)) {
            STOCKRECORD r;
            std::memcpy(&r, b.data() + at, sizeof r);
            HomeStock s;
            s.market = market;
            s.code = std::string(r.code, strnlen(r.code, 6));
            s.name = Trimmed(std::string(r.name, strnlen(r.name, sizeof r.name)));
            auto row = base.find(std::to_string(market) + ":" + s.code);
            if (row == base.end()) row = base.find(s.code);
            if (row != base.end() && !WithoutBaseData(market, s.code)) {
                auto field = [&](const char* name) {
                    const auto f = row->second.find(name);
                    return f == row->second.end() ? 0 : std::atoi(f->second.c_str());
                };
                s.region = field("DY");
                s.industry = field("HY");
                s.listed = field("SSDATE");
            }
            stocks.push_back(s);
        }
    }
    return stocks;
}

// The system blocks of the home's block.dat, by name: their codes in the file's order.
inline std::vector<std::pair<std::string, std::vector<std::string>>> HomeSystemBlocks(const std::string& home)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
    const std::string b = ReadWhole(fixture::UserFolderOf(home) + "block.dat");
    if (b.size() < sizeof(REGISTRYHEADER)) return blocks;
    REGISTRYHEADER header;
    std::memcpy(&header, b.data(), sizeof header);
    std::vector<REGISTRYNODE> nodes;
    for (int n = 0; n < header.nodeCount; ++n) {
        const size_t at = static_cast<size_t>(header.nodeTableOffset) + static_cast<size_t>(n) * sizeof(REGISTRYNODE);
        if (at + sizeof(REGISTRYNODE) > b.size()) break;
        REGISTRYNODE node;
        std::memcpy(&node, b.data() + at, sizeof node);
        nodes.push_back(node);
    }
    for (const REGISTRYNODE& node : nodes) {
        if (std::string(node.name) != "Val" || node.parent < 0 || static_cast<size_t>(node.parent) >= nodes.size() ||
            std::string(nodes[static_cast<size_t>(node.parent)].name) != "Block")
            continue;
        const size_t data = static_cast<size_t>(header.dataBase) + static_cast<size_t>(node.dataOffset);
        for (size_t at = data; at + kBlockDatEntrySize <= data + static_cast<size_t>(node.dataLength) &&
                               at + kBlockDatEntrySize <= b.size();
             at += kBlockDatEntrySize) {
            int16_t count = 0;
            std::memcpy(&count, b.data() + at + 9, sizeof count);
            std::vector<std::string> codes;
            for (int j = 0; j < count && j < 400; ++j)
                codes.push_back(std::string(b.c_str() + at + 13 + j * kBlockDatCodeSize,
                                            strnlen(b.c_str() + at + 13 + j * kBlockDatCodeSize, 6)));
            blocks.push_back({std::string(b.c_str() + at, strnlen(b.c_str() + at, 8)), codes});
        }
    }
    return blocks;
}

// The keys a user block file lists ("<market digit><code>" a line), in its order.
inline std::vector<std::string> HomeBlockFileKeys(const std::string& home, const std::string& shortName)
{
    std::vector<std::string> keys;
    const std::string text = ReadWhole(fixture::UserFolderOf(home) + "blocknew\\" + shortName + ".blk");
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trimmed(text.substr(at, end - at));
        if (line.size() > 1) keys.push_back(StockKey(line[0] - '0', line.substr(1)));
        at = end + 1;
    }
    return keys;
}

// The user blocks the home's Block.cfg names: (name, short name).
inline std::vector<std::pair<std::string, std::string>> HomeUserBlocks(const std::string& home)
{
    std::vector<std::pair<std::string, std::string>> blocks;
    const std::string b = ReadWhole(fixture::UserFolderOf(home) + "Block.cfg");
    for (size_t at = 0; at + sizeof(BlockCfgRecord) <= b.size(); at += sizeof(BlockCfgRecord)) {
        BlockCfgRecord r;
        std::memcpy(&r, b.data() + at, sizeof r);
        blocks.push_back({std::string(r.name, strnlen(r.name, sizeof r.name)),
                          std::string(r.shortName, strnlen(r.shortName, sizeof r.shortName))});
    }
    return blocks;
}

// The data date of the home's stock files.
inline int HomeDataDate(const std::string& home)
{
    const std::string b = ReadWhole(fixture::UserFolderOf(home) + "SZex.TNF");
    if (b.size() < sizeof(STOCKFILEHEADER)) return 0;
    STOCKFILEHEADER header;
    std::memcpy(&header, b.data(), sizeof header);
    return header.dataDate;
}

// ---- what a list must hold --------------------------------------------------------------------------

// A list's members (each once) and the stocks it may hold beside them.
struct HomeList {
    std::string name;
    std::set<std::string> members, mayAlso;
    bool known = true;  // false: the home has no list of that name
};

// The kind of an instrument of an exchange by its code's family, as the client's stock types tell them apart: an
// index by its code; Shenzhen "00" A shares ("002" the SME board's), "03" and "08" warrants, "10"-"12" bonds,
// "13" repos, "15"-"18" funds, "2" B shares, "4" the third board; Shanghai "6" A shares, "58" warrants, "5" funds,
// "0" (above 30), "1", "75" and "77" bonds, "2" repos, "900" B shares. Any other family (Shenzhen's "30", a
// board the families do not name) is of no kind, and the lists of bonds take it.
inline Kind ListedKind(int market, const std::string& c)
{
    if (Starts(c, {"88", "83"})) return Kind::Index;
    if (market == 0) {
        if (Starts(c, {"39"})) return Kind::Index;
        if (Starts(c, {"00"})) return Kind::AShare;
        if (Starts(c, {"03", "08"})) return Kind::Warrant;
        if (Starts(c, {"10", "11", "12"})) return Kind::Bond;
        if (Starts(c, {"13"})) return Kind::Repo;
        if (Starts(c, {"15", "16", "17", "18"})) return Kind::Fund;
        if (Starts(c, {"2"})) return Kind::BShare;
        if (Starts(c, {"4"})) return Kind::ThirdBoard;
        return Kind::Other;
    }
    const long value = std::atol(c.c_str());
    if (value < 30 || value > 999000 || value == 300 || (value >= 900 && value <= 999)) return Kind::Index;
    if (Starts(c, {"0"})) return value <= 30 ? Kind::Other : Kind::Bond;
    if (Starts(c, {"1"})) return Kind::Bond;
    if (Starts(c, {"2"})) return Kind::Repo;
    if (Starts(c, {"58"})) return Kind::Warrant;
    if (Starts(c, {"5"})) return Kind::Fund;
    if (Starts(c, {"6"})) return Kind::AShare;
    if (Starts(c, {"75", "77"})) return Kind::Bond;
    if (Starts(c, {"900"})) return Kind::BShare;
    return Kind::Other;
}

// The category's list (上证Ａ股 0 .. 特色品种 17, CategoryName) by the kinds the codes' families tell (ListedKind;
// 特色品种 the "88" and "83" families); 自选股 and 条件股 are the lists of their block files.
inline HomeList HomeCategoryList(const std::string& home, int category)
{
    HomeList list;
    list.name = CategoryName(category);
    if (category == 14 || category == 15) {
        for (const std::string& key : HomeBlockFileKeys(home, category == 14 ? "ZXG" : "TJG")) list.members.insert(key);
        return list;
    }
    for (const HomeStock& s : HomeStocks(home)) {
        const Kind k = ListedKind(s.market, s.code);
        const bool sh = s.market == 1, sz = s.market == 0;
        const bool bonds = k == Kind::Bond || k == Kind::Repo || k == Kind::Other;
        bool member = false;
        switch (category) {
        case 0: member = sh && k == Kind::AShare; break;
        case 1: member = sh && k == Kind::BShare; break;
        case 2: member = sz && k == Kind::AShare; break;
        case 3: member = sz && k == Kind::BShare; break;
        case 4: member = sh && bonds; break;
        case 5: member = sz && bonds; break;
        case 6: member = k == Kind::AShare; break;
        case 7: member = k == Kind::BShare; break;
        case 8: member = bonds; break;
        case 9: member = k == Kind::Fund; break;
        case 10: member = k != Kind::Index; break;
        case 11: member = k == Kind::Index; break;
        case 12: member = sz && Starts(s.code, {"002"}); break;
        case 13: member = k == Kind::Warrant; break;
        case 16: member = k == Kind::ThirdBoard; break;
        case 17: member = Starts(s.code, {"88", "83"}) && !Starts(s.code, {"88888"}); break;
        default: break;
        }
        if (member) list.members.insert(StockKey(s.market, s.code));
    }
    return list;
}

// A region's or an industry's list (base.dbf's DY or HY), a system block's (block.dat, or its rule: ST板块 the
// names holding "ST", 次新股 the A shares listed within the year before the data date) or a user block's
// (Block.cfg's file), by its name; known false when the home has no list of that name.
inline HomeList HomeNamedList(const std::string& home, const std::string& name)
{
    HomeList list;
    list.name = name;
    bool known = false;
    const std::vector<HomeStock> stocks = HomeStocks(home);
    for (int n = 0; n < kRegionCount; ++n)
        if (name == kRegions[n].name) {
            known = true;
            for (const HomeStock& s : stocks)
                if (s.region == n + 1) list.members.insert(StockKey(s.market, s.code));
        }
    for (int n = 0; n < kIndustryCount; ++n)
        if (name == kIndustries[n].name) {
            known = true;
            for (const HomeStock& s : stocks)
                if (s.industry == n + 1) list.members.insert(StockKey(s.market, s.code));
        }
    for (const auto& [block, codes] : HomeSystemBlocks(home)) {
        if (block != name) continue;
        known = true;
        if (name == "ST板块") {
            for (const HomeStock& s : stocks)
                if (s.name.find("ST") != std::string::npos) list.members.insert(StockKey(s.market, s.code));
        } else if (name == "次新股") {
            const int date = HomeDataDate(home);
            for (const HomeStock& s : stocks)
                if (ListedKind(s.market, s.code) == Kind::AShare && s.listed > date - 10000 && s.listed != date)
                    list.members.insert(StockKey(s.market, s.code));
        } else {
            // A code names the first stock of that code, Shenzhen's before Shanghai's.
            for (const std::string& code : codes)
                for (const HomeStock& s : stocks)
                    if (s.code == code) {
                        list.members.insert(StockKey(s.market, s.code));
                        break;
                    }
        }
    }
    for (const auto& [block, shortName] : HomeUserBlocks(home))
        if (block == name) {
            known = true;
            for (const std::string& key : HomeBlockFileKeys(home, shortName)) list.members.insert(key);
        }
    list.known = known;
    return list;
}

// An extended market's list by its name: market.inf's row of that name gives its id, codelist.inf's rows of
// that id its instruments.
inline HomeList HomeExtMarketList(const std::string& home, const std::string& name)
{
    HomeList list;
    list.name = name;
    list.known = false;
    const std::string user = fixture::UserFolderOf(home);
    const std::string markets = ReadWhole(user + "market.inf");
    int id = -1;
    for (size_t at = 0; at + sizeof(EXTMARKETENTRY) <= markets.size(); at += sizeof(EXTMARKETENTRY)) {
        EXTMARKETENTRY m;
        std::memcpy(&m, markets.data() + at, sizeof m);
        if (std::string(m.name, strnlen(m.name, sizeof m.name)) == name) id = m.marketId;
    }
    if (id < 0) return list;
    list.known = true;
    const std::string codes = ReadWhole(user + "codelist.inf");
    for (size_t at = sizeof(CODELISTHEADER); at + sizeof(CODELISTRECORD) <= codes.size();
         at += sizeof(CODELISTRECORD)) {
        CODELISTRECORD r;
        std::memcpy(&r, codes.data() + at, sizeof r);
        if (r.marketId == id) list.members.insert(StockKey(id, std::string(r.code, strnlen(r.code, sizeof r.code))));
    }
    return list;
}

// Whether the rows are the list: every member once and nothing else but what it may also hold; else what
// differs.
inline bool RowsAreList(const HomeList& list, const std::vector<std::string>& rows, std::string* found)
{
    if (!list.known) {
        *found = "the home's files have no list named " + list.name;
        return false;
    }
    std::map<std::string, int> seen;
    for (const std::string& key : rows) ++seen[key];
    std::string missing, strangers, twice;
    int missingCount = 0, strangerCount = 0;
    for (const std::string& key : list.members)
        if (!seen.count(key) && ++missingCount <= 8) missing += " " + key;
    for (const auto& [key, n] : seen) {
        if (n > 1) twice += " " + key;
        if (!list.members.count(key) && !list.mayAlso.count(key) && ++strangerCount <= 8) strangers += " " + key;
    }
    if (missingCount == 0 && strangerCount == 0 && twice.empty()) return true;
    *found = "the table holds " + std::to_string(rows.size()) + " rows for " + std::to_string(list.members.size()) +
             " members of " + list.name + ": " + std::to_string(missingCount) + " missing" + missing + "; " +
             std::to_string(strangerCount) + " not of it" + strangers + (twice.empty() ? "" : "; twice:" + twice);
    return false;
}

// The quote table in the active view is titled "行情图-<name>" and holds the list's stocks, read in the
// home's files.
inline Effect GridHoldsList(CommandDrive& d, std::function<HomeList()> expected)
{
    // The files are read at the first check, once the client has logged in (a login's download writes the stock
    // files), and kept: a check is asked again and again while it waits.
    auto kept = std::make_shared<std::unique_ptr<HomeList>>();
    return [&d, expected, kept](std::string* found) {
        if (!*kept) *kept = std::make_unique<HomeList>(expected());
        const HomeList& list = **kept;
        const std::string title = CommandDrive::TitleOf(d.Active());
        if (title != "行情图-" + list.name) {
            *found = "the active view is \"" + title + "\", not the quote table of " + list.name;
            return false;
        }
        std::vector<std::string> rows;
        if (!GridRowKeys(PaneOf(d.Active()), &rows)) {
            *found = "the quote table did not tell its rows";
            return false;
        }
        return RowsAreList(list, rows, found);
    };
}

// The effect of a list row of the quote table's menus: the category's list (the row's name one of
// CategoryName's), else the named list of the home (region, industry, system or user block).
inline Effect GridListRow(CommandDrive& d, const std::string& name)
{
    for (int c = 0; c < kCategoryCount; ++c)
        if (name == CategoryName(c)) return GridHoldsList(d, [&d, c] { return HomeCategoryList(d.Home(), c); });
    return GridHoldsList(d, [&d, name] { return HomeNamedList(d.Home(), name); });
}

// ---- the running menu -----------------------------------------------------------------------------------

// An item of the main menu as the running frame shows it after its popups' openings (kMenuItemStateItems).
constexpr WPARAM kMenuItemStateItemsAsked = 0x10002;  // no command's id: every item instead

struct RunningItem {
    UINT command;
    int top;
    std::string path;
};

inline std::vector<RunningItem> RunningMenuItems(CommandDrive& d)
{
    static const UINT message = RegisterWindowMessageA("ZexW.MenuItemState");
    std::vector<RunningItem> items;
    for (const ShownText& t : TextsReceiver().OfMessage(d.frame, message, kMenuItemStateItemsAsked))
        items.push_back({static_cast<UINT>(t.x), t.y, t.text});
    return items;
}

// ---- the home's calculator library ----------------------------------------------------------------------

// The lines of a text file.
inline std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string text = ReadWhole(path);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The home's calculator library was called once more than when the effect last held: its stand-in
// (zuzuzo.dll, planted in the home) recorded in the log the client's quote lookup registered, then itself shown
// over a window. The count it held at is kept, so that the row's next way starts from "absent" again.
inline Effect CalculatorShown(CommandDrive& d, std::string logName)
{
    auto held = std::make_shared<size_t>(0);
    return [&d, logName, held](std::string* found) {
        const std::string library = d.Home() + "zuzuzo.dll";
        auto call = [&](const std::string& line, const std::string& entry) {
            return line.size() > library.size() && _strnicmp(line.c_str(), library.c_str(), library.size()) == 0 &&
                   line.substr(library.size()) == "|" + entry + "|1";
        };
        const std::vector<std::string> lines = FileLines(d.Home() + logName);
        size_t shown = 0;
        for (size_t i = 1; i < lines.size(); ++i)
            shown += call(lines[i - 1], "CALCTOOL_RegisterCallBack") && call(lines[i], "CALCTOOL_ShowFunc");
        *found = "the home's calculator library was registered and shown " + std::to_string(shown) + " times, " +
                 std::to_string(*held) + " before; its log: " + (lines.empty() ? "empty" : lines.back());
        if (shown <= *held) return false;
        *held = shown;
        return true;
    };
}

// ---- the multi-stock page ---------------------------------------------------------------------------------

// The cells of a multi-stock page (user.ini MulNum, 9 unless the home sets it).
constexpr int kMultiStockCells = 9;

// The names the multi-stock page's cells show, first cell first: the title each cell's chart writes at its top
// left (an empty cell writes none, and the cells after it are not read).
inline std::vector<std::string> MultiStockCellNames(CommandDrive& d)
{
    std::vector<std::string> cells;
    for (int slot = 0; slot < kMultiStockCells; ++slot) {
        const ShownText* title = nullptr;
        const std::vector<ShownText> texts = ActiveTexts(d, slot);
        for (const ShownText& t : texts)
            if (t.y <= 5 && t.x <= 4 && !Trimmed(t.text).empty() && !title) title = &t;
        if (!title) break;
        cells.push_back(Trimmed(title->text));
    }
    return cells;
}

// Whether the cells show a page of the list (names in the list's order): the run of the list that starts at a
// multiple of the cell count, all of its cells filled but past the list's end; a list of no stock leaves every
// cell empty. Else what differs.
inline bool CellsArePageOf(const std::string& listName, const std::vector<std::string>& names,
                           const std::vector<std::string>& cells, std::string* found)
{
    auto joined = [](const std::vector<std::string>& v, size_t from, size_t n) {
        std::string s;
        for (size_t i = from; i < v.size() && i < from + n; ++i) s += " " + v[i];
        return s.empty() ? std::string(" none") : s;
    };
    *found = "the page's cells show" + joined(cells, 0, cells.size()) + "; " + std::to_string(names.size()) +
             " stocks of " + listName + ", the first" + joined(names, 0, kMultiStockCells);
    if (names.empty()) return cells.empty();
    for (size_t start = 0; start < names.size(); start += kMultiStockCells) {
        const size_t n = std::min<size_t>(kMultiStockCells, names.size() - start);
        if (cells.size() == n &&
            std::equal(cells.begin(), cells.end(), names.begin() + static_cast<std::ptrdiff_t>(start)))
            return true;
    }
    return false;
}

// The composite view's multi-stock page pages through the category's list (上证Ａ股 0 .. 特色品种 17,
// HomeCategoryList): the class lists in the stock table's order (Shenzhen's file, then Shanghai's), 自选股 and
// 条件股 in their block files' order. The list is read at the first check and kept.
inline Effect MultiStockCategoryPage(CommandDrive& d, int category)
{
    auto kept = std::make_shared<std::unique_ptr<std::vector<std::string>>>();
    return [&d, category, kept](std::string* found) {
        if (!*kept) {
            const std::vector<HomeStock> stocks = HomeStocks(d.Home());
            std::map<std::string, std::string> names;
            for (const HomeStock& s : stocks) names[StockKey(s.market, s.code)] = s.name;
            std::vector<std::string> keys;
            if (category == 14 || category == 15) {
                keys = HomeBlockFileKeys(d.Home(), category == 14 ? "ZXG" : "TJG");
            } else {
                const HomeList list = HomeCategoryList(d.Home(), category);
                for (const HomeStock& s : stocks)
                    if (list.members.count(StockKey(s.market, s.code))) keys.push_back(StockKey(s.market, s.code));
            }
            auto ordered = std::make_unique<std::vector<std::string>>();
            for (const std::string& key : keys) ordered->push_back(names[key]);
            *kept = std::move(ordered);
        }
        const std::string title = CommandDrive::TitleOf(d.Active());
        if (title.rfind("组合图-", 0) != 0) {
            *found = "the active view is \"" + title + "\", not the composite view";
            return false;
        }
        return CellsArePageOf(CategoryName(category), **kept, MultiStockCellNames(d), found);
    };
}

// 多股同列 from the quote table: the multi-stock page pages through the whole stock table (both exchanges'
// instruments, indexes too, in the table's order), its first page the one that holds the current stock.
inline Effect MultiStockTablePage(CommandDrive& d)
{
    auto kept = std::make_shared<std::unique_ptr<std::vector<std::string>>>();
    return [&d, kept](std::string* found) {
        if (!*kept) {
            auto names = std::make_unique<std::vector<std::string>>();
            for (const HomeStock& s : HomeStocks(d.Home())) names->push_back(s.name);
            *kept = std::move(names);
        }
        const std::string title = CommandDrive::TitleOf(d.Active());
        if (title.rfind("组合图-", 0) != 0) {
            *found = "the active view is \"" + title + "\", not the composite view";
            return false;
        }
        const std::vector<std::string> cells = MultiStockCellNames(d);
        return !cells.empty() && CellsArePageOf("the stock table", **kept, cells, found);
    };
}

}  // namespace drive
