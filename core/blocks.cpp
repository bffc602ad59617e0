/*
 * Keeps blocks of stocks as text files with one market-and-code line per stock, and reads, edits
 * and rewrites them as a whole. Blocks 0 and 1 have fixed file names, and numbers from 2 up index
 * LiveState().blockCfg. Edits work either on the raw text, when stocks are given by market and
 * code, or on parsed lines, when they are given by table index. Block 0 is mirrored in
 * LiveState().selfSelectKeys, so a successful change to it reloads that list and tells the shell.
 * Before an add, FindStocksInOtherBlocks yields overlaps that TakeOutElsewhereQuestion words and
 * TakeStocksOutOfOtherBlocks carries out.
 */
#include "core/blocks.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/file_reader.h"
#include "core/logic/app_state.h"
#include "base/file_replace.h"
#include "core/message_box.h"
#include "core/shell_host.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"

namespace {

const char* const kMsgSaveFailed = "存盘错误,不能存为板块!可能无写权限或系统资源不足!";
const char* const kMsgAddOpenFailed = "不能打开板块股文件!";
const char* const kMsgRemoveOpenFailed = "不能打开板块文件!";
// The block names come quoted ('name' or 'a','b'): one stock takes the old single-block words.
const char* const kMsgAskRemoveElsewhere = "该股已存在于板块%s中,是否将股票'%s'从板块%s中删除?";
const char* const kMsgAskRemoveManyElsewhere = "有%d只股票已存在于板块%s中,是否将这些股票从板块%s中删除?";
const char* const kMsgAskClear = "这个板块中存在的股票将被清空,是否继续?";
constexpr int kButtonCancel = 2;

// Missing lets an add start from an empty block, while Failed stops it from overwriting contents
// it could not read.
enum class ReadResult { Ok, Missing, Failed };

// A block file's text; a file that is there but cannot be read is told apart from a missing one.
ReadResult ReadBlockText(const std::string& path, std::string* out)
{
    out->clear();
    if (path.empty()) return ReadResult::Failed;
    if (ReadFileText(path, out)) return ReadResult::Ok;
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? ReadResult::Missing : ReadResult::Failed;
}

bool WriteBlockFile(const std::string& path, const std::string& text)
{
    if (path.empty()) return false;
    std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    // The result is ignored because the folder normally exists already; if it could not be made,
    // the write below fails and reports it.
    CreateDirectoryA(folder.c_str(), nullptr);
    return WriteFileReplacing(path.c_str(), text.data(), text.size());
}

// Calls visit(line, begin, end) for every line of the text; end includes the line break. A true
// answer stops the walk.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit)
{
    // The visitor gets a trimmed copy of the line, but begin and end are offsets into the
    // untrimmed text, so they can be used to erase it.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl + 1;
        if (visit(TrimmedText(text.substr(pos, end - pos), kLineBlanks), pos, end)) return;
        pos = end;
    }
}

// Compares parsed values rather than text, so "0000001" and "0#000001" name the same stock.
bool LineNames(const std::string& line, int market, const char* code)
{
    int lineMarket;
    std::string lineCode;
    return ParseBlockLine(line.c_str(), &lineMarket, &lineCode) && lineMarket == market && lineCode == code;
}

// Takes out the first line naming the stock; a last line takes the line break before it along.
bool RemoveFirstLine(std::string& text, int market, const char* code)
{
    bool removed = false;
    ForEachLine(text, [&](const std::string& line, size_t begin, size_t end) {
        if (!LineNames(line, market, code)) return false;
        // In "0000001\r\n1600000" the second line starts at 9; stepping back over the line break
        // makes the cut start at 7 and leaves "0000001".
        if (end == text.size() && begin > 0 && text[begin - 1] == '\n') {
            begin -= 1;
            if (begin > 0 && text[begin - 1] == '\r') begin -= 1;
        }
        // The erase makes the walk's offsets stale, so the visitor must return true right after
        // it.
        text.erase(begin, end - begin);
        removed = true;
        return true;
    });
    return removed;
}

bool BlockHoldsStock(int blockNumber, int market, const char* code)
{
    std::string text;
    if (ReadBlockText(GetBlockFilePath(blockNumber), &text) != ReadResult::Ok) return false;
    bool found = false;
    // The assignment is also the visitor's answer, so the walk ends at the first match.
    ForEachLine(text, [&](const std::string& line, size_t, size_t) { return found = LineNames(line, market, code); });
    return found;
}

// The name becomes part of a path, so separators, wildcards, control characters and the dot names
// are refused to keep the file inside the block folder.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || strchr("\\/:*?\"<>|", c)) return false;
    }
    return true;
}

// The text form shared by block lines and self-select keys: markets 0 and 1 are a bare leading
// digit, as in "0000001", and others are set off by '#', as in "31#00700". ParseBlockLine reads
// both forms.
std::string KeyText(int market, const char* code)
{
    char key[32];
    snprintf(key, sizeof(key), market == 0 || market == 1 ? "%d%s" : "%d#%s", market, code);
    return key;
}

// Call this only after a successful write, since it rereads the file of block 0.
void AfterSelfSelectChange(int blockNumber)
{
    if (blockNumber == 0) LoadSelfSelectList();
}

// Block lines with the stock index each names (NO_STOCK for a stock the table does not hold).
struct BlockLine {
    std::string text;
    uint16_t stock;
};

// Lines that do not parse, blank ones included, are left out and so disappear when the lines are
// written back. An empty file still counts as read; false means that the file is missing or
// unreadable.
bool ReadBlockLines(int blockNumber, std::vector<BlockLine>* lines)
{
    std::string text;
    if (ReadBlockText(GetBlockFilePath(blockNumber), &text) != ReadResult::Ok) return false;
    ForEachLine(text, [&](const std::string& line, size_t, size_t) {
        int market;
        std::string code;
        if (ParseBlockLine(line.c_str(), &market, &code)) {
            uint16_t index = g_StockData ? g_StockData->GetStockIndex(code.c_str(), market) : NO_STOCK;
            lines->push_back({line, index});
        }
        return false;
    });
    return true;
}

int FindLine(const std::vector<BlockLine>& lines, int stock)
{
    // NO_STOCK must be refused here, or it would match the first line whose stock the table does
    // not hold.
    if (stock < 0 || stock == NO_STOCK) return -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].stock == static_cast<uint16_t>(stock)) return static_cast<int>(i);
    }
    return -1;
}

// Lines of stocks that the table does not hold now (an extended market switched off) are written
// back too, so that rearranging the shown stocks never drops them.
void WriteBlockLines(int blockNumber, const std::vector<BlockLine>& lines)
{
    // Here the line break follows each line, while saving and adding put it in front. Both read
    // back alike because blank lines are skipped.
    std::string text;
    for (const BlockLine& line : lines) text += line.text + "\r\n";
    if (WriteBlockFile(GetBlockFilePath(blockNumber), text)) AfterSelfSelectChange(blockNumber);
}

}  // namespace

std::string GetBlockShortName(int blockNumber)
{
    if (blockNumber == 0) return "ZXG";
    if (blockNumber == 1) return "TJG";
    if (blockNumber < 2 || blockNumber - 2 >= static_cast<int>(LiveState().blockCfg.size())) return "";
    const BlockCfgRecord& r = LiveState().blockCfg[static_cast<size_t>(blockNumber - 2)];
    // strnlen bounds the read, so a name that fills its field without a terminator is still taken
    // correctly.
    return std::string(r.shortName, strnlen(r.shortName, sizeof(r.shortName)));
}

std::string GetBlockName(int blockNumber)
{
    if (blockNumber < 2 || blockNumber - 2 >= static_cast<int>(LiveState().blockCfg.size())) return "";
    const BlockCfgRecord& r = LiveState().blockCfg[static_cast<size_t>(blockNumber - 2)];
    return std::string(r.name, strnlen(r.name, sizeof(r.name)));
}

// An unknown number or an unusable name gives an empty path. ReadBlockText and WriteBlockFile both
// treat that as a failure, so no file is touched.
std::string GetBlockFilePath(int blockNumber)
{
    std::string shortName = GetBlockShortName(blockNumber);
    if (!IsPlainFileName(shortName)) return "";
    return UserFile(LiveState(), "blocknew\\") + shortName + ".blk";
}

std::string FormatBlockKey(const STOCKRECORD& stock)
{
    // The extra zero byte terminates a code that fills the whole field.
    char code[sizeof(stock.code) + 1] = {};
    memcpy(code, stock.code, sizeof(stock.code));
    return KeyText(stock.market, code);
}

// Accepts both forms of KeyText: "0000001" gives market 0 and code "000001", "31#00700" gives
// market 31 and code "00700". The outputs are set only when the line is valid.
bool ParseBlockLine(const char* line, int* market, std::string* code)
{
    if (!line) return false;
    std::string text(line);
    text = TrimmedText(text, kLineBlanks);
    if (text.empty()) return false;
    size_t hash = text.find('#');
    if (hash == std::string::npos) {
        if (text[0] < '0' || text[0] > '9' || text.size() < 2) return false;
        *market = text[0] - '0';
        *code = text.substr(1);
        return true;
    }
    // At least one and at most three digits may precede '#', and a code must follow. The value
    // therefore stays below 1000 and cannot overflow before the range check.
    if (hash == 0 || hash + 1 >= text.size() || hash > 3) return false;
    int value = 0;
    for (size_t i = 0; i < hash; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    if (value > 255) return false;
    *market = value;
    *code = text.substr(hash + 1);
    return true;
}

// Stocks that the table does not hold are skipped without using up capacity. A missing or
// unreadable file gives 0, just as an empty block does.
int ReadUserBlock(int blockNumber, int16_t* out, int capacity)
{
    std::vector<BlockLine> lines;
    if (!out || capacity <= 0 || !ReadBlockLines(blockNumber, &lines)) return 0;
    int count = 0;
    for (const BlockLine& line : lines) {
        if (line.stock == NO_STOCK) continue;
        if (count >= capacity) break;
        out[count++] = static_cast<int16_t>(line.stock);
    }
    return count;
}

// Replaces the whole block rather than adding to it, so a null or empty list leaves an empty file.
// Indices that are negative or unknown to the table are passed over.
BlockError SaveStocksToBlock(const int16_t* indices, int count, int blockNumber, bool notify)
{
    std::string text;
    for (int i = 0; indices && i < count; ++i) {
        if (indices[i] < 0 || !g_StockData) continue;
        const STOCKRECORD* stock = g_StockData->GetStockByIndex(indices[i]);
        if (stock) text += "\r\n" + FormatBlockKey(*stock);
    }
    if (!WriteBlockFile(GetBlockFilePath(blockNumber), text)) return BlockError::SaveFailed;
    AfterSelfSelectChange(blockNumber);
    // The shell is given the position in blockCfg, so block 5 is passed as 3.
    if (notify) Shell().ShowBlockInGrid(blockNumber - 2);
    return BlockError::None;
}

// A stock already in the block moves to the end, because its old line is taken out before the new
// one is appended. All the edits happen in memory and are saved by one write, so a failure does
// not leave only some of the stocks added.
BlockError AddStocksToBlock(int blockNumber, const std::vector<BlockStock>& stocks)
{
    const std::string path = GetBlockFilePath(blockNumber);
    std::string text;
    if (ReadBlockText(path, &text) == ReadResult::Failed) return BlockError::AddOpenFailed;
    bool added = false;
    for (const BlockStock& stock : stocks) {
        if (stock.code.empty()) continue;
        RemoveFirstLine(text, stock.market, stock.code.c_str());
        text += "\r\n" + KeyText(stock.market, stock.code.c_str());
        added = true;
    }
    if (!added) return BlockError::NothingToAdd;
    if (!WriteBlockFile(path, text)) return BlockError::AddOpenFailed;
    AfterSelfSelectChange(blockNumber);
    return BlockError::None;
}

// Each overlap holds a position in stocks, not a table index, so the same vector must be passed on
// to the two functions that use the result. Blocks 0 and 1 are neither checked for nor searched,
// and the addBlockPrompt setting switches the search off.
std::vector<BlockOverlap> FindStocksInOtherBlocks(int blockNumber, const std::vector<BlockStock>& stocks)
{
    std::vector<BlockOverlap> overlaps;
    if (!LiveState().addBlockPrompt || blockNumber < 2) return overlaps;
    // Numbers start at 2, so three configured blocks are 2 to 4.
    const int last = static_cast<int>(LiveState().blockCfg.size()) + 1;
    for (size_t k = 0; k < stocks.size(); ++k) {
        if (stocks[k].code.empty()) continue;
        for (int other = 2; other <= last; ++other) {
            if (other != blockNumber && BlockHoldsStock(other, stocks[k].market, stocks[k].code.c_str()))
                overlaps.push_back({k, other});
        }
    }
    return overlaps;
}

// Blocks and stocks are counted separately, each once. One stock found in two blocks gives two
// overlaps but still gets the single-stock wording, with both block names listed as 'a','b'.
std::string TakeOutElsewhereQuestion(const std::vector<BlockStock>& stocks, const std::vector<BlockOverlap>& overlaps)
{
    if (overlaps.empty()) return "";
    std::string blocks;
    std::vector<int> named;
    std::vector<size_t> counted;
    for (const BlockOverlap& o : overlaps) {
        if (std::find(named.begin(), named.end(), o.block) == named.end()) {
            named.push_back(o.block);
            blocks += (blocks.empty() ? "'" : ",'") + GetBlockName(o.block) + "'";
        }
        if (std::find(counted.begin(), counted.end(), o.stock) == counted.end()) counted.push_back(o.stock);
    }
    char question[1024];
    if (counted.size() == 1) {
        const BlockStock& stock = stocks[overlaps[0].stock];
        const STOCKRECORD* record =
            g_StockData ? g_StockData->GetStockByCode(stock.code.c_str(), stock.market) : nullptr;
        // The code stands in for the name when the table does not know the stock.
        const std::string name =
            record ? std::string(record->name, strnlen(record->name, sizeof(record->name))) : stock.code;
        snprintf(question, sizeof(question), kMsgAskRemoveElsewhere, blocks.c_str(), name.c_str(), blocks.c_str());
    } else {
        snprintf(question, sizeof(question), kMsgAskRemoveManyElsewhere, static_cast<int>(counted.size()),
                 blocks.c_str(), blocks.c_str());
    }
    return question;
}

// Works block by block so that each file is read and written at most once. Overlaps (stock 0,
// block 2), (stock 1, block 2), (stock 0, block 4) lead to one pass over block 2 for both stocks,
// then one over block 4. A block that cannot be read is skipped.
void TakeStocksOutOfOtherBlocks(const std::vector<BlockStock>& stocks, const std::vector<BlockOverlap>& overlaps)
{
    std::vector<int> done;
    for (const BlockOverlap& first : overlaps) {
        if (std::find(done.begin(), done.end(), first.block) != done.end()) continue;
        done.push_back(first.block);
        const std::string path = GetBlockFilePath(first.block);
        std::string text;
        if (ReadBlockText(path, &text) != ReadResult::Ok) continue;
        bool changed = false;
        for (const BlockOverlap& o : overlaps) {
            // RemoveFirstLine stands left of the || so that it still runs once changed is true.
            if (o.block == first.block && o.stock < stocks.size())
                changed = RemoveFirstLine(text, stocks[o.stock].market, stocks[o.stock].code.c_str()) || changed;
        }
        if (changed) WriteBlockFile(path, text);
    }
}

UserMessage BlockErrorMessage(BlockError error)
{
    switch (error) {
    case BlockError::AddOpenFailed: return {kMsgAddOpenFailed, MBX_EXCLAMATION};
    case BlockError::RemoveOpenFailed: return {kMsgRemoveOpenFailed, MBX_EXCLAMATION};
    case BlockError::SaveFailed: return {kMsgSaveFailed, MBX_EXCLAMATION};
    case BlockError::None:
    case BlockError::NothingToAdd:
    case BlockError::NotHeld: break;
    }
    // An empty message means there is nothing to show: NothingToAdd and NotHeld are ordinary
    // outcomes, not file errors.
    return {};
}

// Here blockNumber counts from the first configured block, unlike in the other functions: 3 means
// block 5. Kinds 14 and 15 select blocks 0 and 1 and ignore it, and kinds 16 and 17 have no block
// to remove from.
BlockError RemoveStockFromBlock(int kind, int blockNumber, int stockIndex)
{
    if (kind == 16 || kind == 17 || stockIndex < 0 || stockIndex == NO_STOCK || !g_StockData)
        return BlockError::NotHeld;
    const STOCKRECORD* stock = g_StockData->GetStockByIndex(stockIndex);
    if (!stock) return BlockError::NotHeld;
    int block = kind == 14 ? 0 : kind == 15 ? 1 : blockNumber + 2;
    // Without this check, -1 and -2 would turn into the fixed blocks 1 and 0.
    if (kind != 14 && kind != 15 && blockNumber < 0) return BlockError::NotHeld;
    const std::string path = GetBlockFilePath(block);
    std::string text;
    ReadResult read = ReadBlockText(path, &text);
    if (read == ReadResult::Missing) return BlockError::NotHeld;
    char code[sizeof(stock->code) + 1] = {};
    memcpy(code, stock->code, sizeof(stock->code));
    if (read == ReadResult::Failed) return BlockError::RemoveOpenFailed;
    if (!RemoveFirstLine(text, stock->market, code)) return BlockError::NotHeld;
    if (!WriteBlockFile(path, text)) return BlockError::RemoveOpenFailed;
    AfterSelfSelectChange(block);
    return BlockError::None;
}

// The order of the arguments matters only at the ends, where the move wraps round. With A B C D
// shown, swapping A with D gives B C D A, and D with A gives D A B C; other pairs simply trade
// places.
void SwapStocksInBlock(int blockNumber, int stockA, int stockB)
{
    std::vector<BlockLine> lines;
    if (!ReadBlockLines(blockNumber, &lines)) return;
    int a = FindLine(lines, stockA), b = FindLine(lines, stockB);
    if (a < 0 || b < 0 || a == b) return;
    // The slots of the shown stocks; lines of stocks the table does not hold keep their places.
    std::vector<size_t> shown;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].stock != NO_STOCK) shown.push_back(i);
    }
    // shown cannot be empty here, since FindLine returns only lines whose stock is in the table.
    const size_t first = shown.front(), last = shown.back();
    const size_t from = static_cast<size_t>(a), to = static_cast<size_t>(b);
    if (from == first && to == last) {
        // The first stock moved up past the top goes to the end; the others move up one.
        for (size_t k = 0; k + 1 < shown.size(); ++k) std::swap(lines[shown[k]], lines[shown[k + 1]]);
    } else if (from == last && to == first) {
        // The last stock moved down past the end comes to the front; the others move down one.
        for (size_t k = shown.size() - 1; k > 0; --k) std::swap(lines[shown[k]], lines[shown[k - 1]]);
    } else {
        std::swap(lines[from], lines[to]);
    }
    WriteBlockLines(blockNumber, lines);
}

// Puts stockA directly in front of stockB, whichever came first.
void MoveStockInBlock(int blockNumber, int stockA, int stockB)
{
    std::vector<BlockLine> lines;
    if (!ReadBlockLines(blockNumber, &lines)) return;
    int a = FindLine(lines, stockA), b = FindLine(lines, stockB);
    if (a < 0 || b < 0 || a == b) return;
    BlockLine moved = lines[static_cast<size_t>(a)];
    lines.erase(lines.begin() + a);
    // The erase shifts stockB down by one when it came later. Moving A to C in A B C D turns b
    // from 2 into 1 and gives B A C D.
    if (a < b) --b;
    lines.insert(lines.begin() + b, moved);
    WriteBlockLines(blockNumber, lines);
}

// Only asks and leaves the file as it is: 1 means go ahead, 0 means the user cancelled. A block
// without any text, or one that cannot be read, needs no question.
int ClearUserBlock(int blockNumber)
{
    std::string text;
    if (ReadBlockText(GetBlockFilePath(blockNumber), &text) != ReadResult::Ok) return 1;
    bool holdsLine = false;
    ForEachLine(text, [&](const std::string& line, size_t, size_t) { return holdsLine = !line.empty(); });
    if (!holdsLine) return 1;
    return ShowMessageBox(nullptr, kMsgAskClear, MBX_OKCANCEL | MBX_EXCLAMATION) == kButtonCancel ? 0 : 1;
}

// The old keys are dropped first, so a missing or unreadable file leaves an empty list, and the
// shell is notified in that case too.
void LoadSelfSelectList()
{
    LiveState().selfSelectKeys.clear();
    std::string text;
    if (ReadBlockText(GetBlockFilePath(0), &text) == ReadResult::Ok) {
        ForEachLine(text, [&](const std::string& line, size_t, size_t) {
            int market;
            std::string code;
            if (ParseBlockLine(line.c_str(), &market, &code)) {
                // Rebuilding the key brings a line such as "0#000001" into the form "0000001" that
                // FormatBlockKey produces, which IsSelfSelectStock relies on.
                std::string key = KeyText(market, code.c_str());
                LiveState().selfSelectKeys.push_back(key.substr(0, 15));
            }
            // Stops the walk once the list is full; later lines stay in the file but are not
            // loaded.
            return LiveState().selfSelectKeys.size() >= static_cast<size_t>(kMaxSelfSelectStocks);
        });
    }
    Shell().SelfSelectChanged();
}

// Searches the keys in memory and reads no file, so the answer reflects the last
// LoadSelfSelectList.
bool IsSelfSelectStock(const STOCKRECORD* stock)
{
    if (!stock) return false;
    std::string key = FormatBlockKey(*stock);
    for (const std::string& k : LiveState().selfSelectKeys) {
        if (k == key) return true;
    }
    return false;
}
