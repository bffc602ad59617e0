// The rules behind the client's doors outward, without a window: the export dialog's file names, the
// custom condition's entry and description, the plug-in modules' information block and function ids,
// the command line of an outside program, and the two 120-byte quote records pushed to a trading
// window with their change detection. Windows-free (also built natively).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records.h"

// ---- Export -------------------------------------------------------------------------------------

enum ExportFormat { kExportAsText = 0, kExportAsSheet = 1, kExportAsPicture = 2, kExportFormatCount = 3 };

// ".TXT", ".XLS", ".BMP" (an unknown format counts as text).
const char* ExportExtension(int format);
// The tab label and the save dialog's filter of a format.
const char* ExportTabLabel(int format);
const char* ExportFilter(int format);
// The name the dialog shows for a format: the last folder, the base name and the format's extension
// (a name the user typed is replaced by it whenever the format changes).
std::string ExportDefaultName(const std::string& lastFolder, const std::string& baseName, int format);
// The last export folder after OK with this (trimmed) name: the text up to and including its last "\"
// when it holds a "\" after its first character, else the folder as it was.
std::string ExportFolderAfter(const std::string& name, const std::string& lastFolder);
// The folder in front of the file name of a path chosen in the save dialog (up to and with the last "\").
std::string ExportFolderOfPath(const std::string& path);

// ---- Text tool ----------------------------------------------------------------------------------

constexpr int kTextSizeMin = 1;
constexpr int kTextSizeMax = 50;
// The text size as the dialog keeps it: 0 or below gives 1, above 50 gives 50.
int ClampTextSize(int size);

// ---- Custom condition ---------------------------------------------------------------------------

#pragma pack(push, 1)
// One condition of the custom screening as the condition dialog fills it (60 bytes).
struct CustomCondEntry {
    uint16_t figureId;     // +0
    int32_t comparison;    // +2  0 "大于", 1 "等于", 2 "小于"
    uint32_t value;        // +6  the float's bits (value type 0) or the whole number (value type 1)
    char description[50];  // +10 zero-terminated
};
#pragma pack(pop)
static_assert(sizeof(CustomCondEntry) == 60, "CustomCondEntry is 60 bytes");

// A row of the screening's figure table as the condition dialog reads it.
struct CustomFigure {
    std::string name;
    uint16_t id = 0;
    uint16_t valueType = 0;  // 0 real number, 1 whole number
    std::string unit;
};

constexpr int kCustomComparisonCount = 3;
// "大于", "等于", "小于" and their symbols ">", "=", "<" (an index outside counts as 0).
const char* CustomComparisonName(int comparison);
const char* CustomComparisonSymbol(int comparison);
// "%s %s %.2f%s" (value type 0) or "%s %s %d%s" (value type 1) of the figure's name, the symbol, the value
// and the unit.
std::string DescribeCustomCond(const CustomFigure& figure, int comparison, float real, int whole);
// Cuts a GBK text to fit a field of this many bytes with its terminating zero, never inside a character.
std::string CutGbkField(const std::string& text, size_t fieldBytes);
// Fills the entry for the figure: id, comparison, value by the value type and the description cut to
// its field.
void FillCustomCond(const CustomFigure& figure, int comparison, float real, int whole, CustomCondEntry* entry);
// The float an entry of value type 0 holds (its bits).
float CustomCondReal(const CustomCondEntry& entry);

// ---- Plug-in modules ----------------------------------------------------------------------------

constexpr size_t kModuleInfoBytes = 1249;
constexpr int kModuleFunctionMax = 20;
constexpr int kModuleMenuFirst = 3000;  // the module menu: 3000 + module index opens its function 0

// What the client reads of a module's information block.
struct ModuleInfo {
    std::string name;       // from offset 4, read up to offset 89
    int functionCount = 0;  // at 90, at most 20 (a module that reports more offers its first 20)
    std::array<bool, kModuleFunctionMax> inView{};  // from 94: shown inside an "ExternGn" view
};
ModuleInfo ReadModuleInfo(const uint8_t (&block)[kModuleInfoBytes]);

// A function id: module index x 100 + function number.
inline int ModuleFunctionId(int module, int function) { return module * 100 + function; }
// Splits an id; false when the module or the function does not exist (count: the modules' number;
// functionCount(module) their function counts).
template <typename FunctionCount>
bool SplitModuleFunctionId(int id, int moduleCount, FunctionCount functionCount, int* module, int* function)
{
    if (id < 0) return false;
    *module = id / 100;
    *function = id % 100;
    return *module < moduleCount && *function < functionCount(*module);
}

// ---- Outside programs ---------------------------------------------------------------------------

struct ProgramStart {
    std::string application;  // the path as CreateProcess takes it (".\" in front of a bare name)
    std::string commandLine;  // the quoted path, then the arguments
    std::string folder;       // the working folder: the path up to its last "\"
};
// How an outside program is started: with the trading flag a path holding "winwt" (any case) gets
// " onlyone" and one holding "dorore" " %X" of the window; otherwise the parameter when one is given.
ProgramStart ProgramStartFor(const std::string& path, uintptr_t window, const std::string& parameter, bool tradeFlag);

// ---- Quote push to a trading window --------------------------------------------------------------

constexpr size_t kTraderRecordBytes = 120;
constexpr size_t kTraderPriceBytes = 119;     // layout 0: what change detection compares
constexpr size_t kTraderRawQuoteBytes = 112;  // layout 1: the record after its 8-byte key

using TraderRecord = std::array<uint8_t, kTraderRecordBytes>;

// The linked stock: market and the six code characters (all zero until the stock is resolved).
struct TraderKey {
    uint8_t market = 0;
    char code[7] = {};
};

// Layout 0: prices x 1000 rounded, volumes x 100, "KEVL" and the code at 108.
TraderRecord BuildTraderPriceRecord(const QUOTERECORD& quote, const TraderKey& key);
// Layout 1: the key, then previous close, last, the five levels and the float at the quote's 56.
TraderRecord BuildTraderRawRecord(const QUOTERECORD& quote, const TraderKey& key);

// The last record sent per layout: a push goes out only when the compared part differs. The copies
// outlive arming, so a link armed again for an unchanged quote sends nothing.
class CTraderPushMemory {
public:
    // The record to send for this quote in this layout; false when it equals the last one sent (the
    // record is then remembered as sent).
    bool Next(int layout, const QUOTERECORD& quote, const TraderKey& key, TraderRecord* record);

private:
    std::array<uint8_t, kTraderPriceBytes> m_lastPrice{};
    bool m_havePrice = false;
    std::array<uint8_t, kTraderRawQuoteBytes> m_lastRaw{};
    bool m_haveRaw = false;
};
