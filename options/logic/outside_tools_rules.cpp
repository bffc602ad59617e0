/*
 * Supplies the rules for export names, custom conditions, module information, outside program
 * starts and the quote records for a trading window. Format and comparison numbers pass through
 * KnownFormat or KnownComparison before they index a text table. The trader records start
 * zero-filled and are written at fixed offsets, so unwritten bytes stay 0 and two records can be
 * compared with memcmp. CTraderPushMemory is the only part with state: it builds a record,
 * compares it with the last one of that layout and remembers it when it differs.
 */
#include "options/logic/outside_tools_rules.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The three export tables are indexed by ExportFormat, so their order must follow the enum.
const char* const kExportExtensions[kExportFormatCount] = {".TXT", ".XLS", ".BMP"};
const char* const kExportTabLabels[kExportFormatCount] = {"格式文本文件", "电子表格文件", "图形文件"};
const char* const kExportFilters[kExportFormatCount] = {"文本文件(*.TXT)|*.TXT||", "电子表格文件(*.XLS)|*.XLS||",
                                                        "BMP文件(*.BMP)|*.BMP||"};
const char* const kCustomComparisonNames[kCustomComparisonCount] = {"大于", "等于", "小于"};
const char* const kCustomComparisonSymbols[kCustomComparisonCount] = {">", "=", "<"};

int KnownFormat(int format) { return format >= 0 && format < kExportFormatCount ? format : kExportAsText; }

int KnownComparison(int comparison) { return comparison >= 0 && comparison < kCustomComparisonCount ? comparison : 0; }

void PutTraderI32(TraderRecord& record, size_t at, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) record[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void PutTraderBits(TraderRecord& record, size_t at, const void* value) { std::memcpy(&record[at], value, 4); }

// x 1000, 0.5 added, the fraction cut off; values beyond the int32 range are held at its ends.
int32_t TraderPrice(float price)
{
    const double scaled = std::trunc(static_cast<double>(price) * 1000.0 + 0.5);
    // Negated so that a value that is not a number ends here too; the range must be settled before
    // the cast, which is undefined outside int32.
    if (!(scaled > -2147483648.0)) return INT32_MIN;
    return scaled >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(scaled);
}

// Like TraderPrice but without scaling or rounding: 1234.9 gives 1234.
int32_t TraderWhole(double value)
{
    const double cut = std::trunc(value);
    if (!(cut > -2147483648.0)) return INT32_MIN;
    return cut >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(cut);
}

int32_t TraderVolume(int64_t volume)
{
    // Multiplied in 64 bits before the range check: 21474837 gives 2147483700, which is held at
    // 2147483647.
    const int64_t scaled = volume * 100;
    return scaled > INT32_MAX ? INT32_MAX : scaled < INT32_MIN ? INT32_MIN : static_cast<int32_t>(scaled);
}

}  // namespace

const char* ExportExtension(int format) { return kExportExtensions[KnownFormat(format)]; }

const char* ExportTabLabel(int format) { return kExportTabLabels[KnownFormat(format)]; }

const char* ExportFilter(int format) { return kExportFilters[KnownFormat(format)]; }

std::string ExportDefaultName(const std::string& lastFolder, const std::string& baseName, int format)
{
    // Joined without a separator, so lastFolder must be empty or end with a backslash.
    return lastFolder + baseName + ExportExtension(format);
}

std::string ExportFolderAfter(const std::string& name, const std::string& lastFolder)
{
    const size_t slash = name.find_last_of('\\');
    if (slash == std::string::npos || slash == 0) return lastFolder;
    return name.substr(0, slash + 1);
}

std::string ExportFolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    // A path without a backslash gives an empty folder, where ExportFolderAfter would keep the old
    // one.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int ClampTextSize(int size) { return size > kTextSizeMax ? kTextSizeMax : size < kTextSizeMin ? kTextSizeMin : size; }

const char* CustomComparisonName(int comparison) { return kCustomComparisonNames[KnownComparison(comparison)]; }

const char* CustomComparisonSymbol(int comparison) { return kCustomComparisonSymbols[KnownComparison(comparison)]; }

std::string DescribeCustomCond(const CustomFigure& figure, int comparison, float real, int whole)
{
    char value[64];
    if (figure.valueType == 0)
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(real));
    else
        std::snprintf(value, sizeof value, "%d", whole);
    return figure.name + " " + CustomComparisonSymbol(comparison) + " " + value + figure.unit;
}

std::string CutGbkField(const std::string& text, size_t fieldBytes)
{
    // Without this a size of 0 would wrap round in the subtraction below.
    if (fieldBytes == 0) return std::string();
    const size_t room = fieldBytes - 1;
    size_t at = 0;
    while (at < text.size()) {
        // Unlike CutGbk, this also takes 0xFF as a lead byte and does not stop at a zero byte.
        const size_t width = static_cast<uint8_t>(text[at]) >= 0x81 && at + 1 < text.size() ? 2 : 1;
        if (at + width > room) break;
        at += width;
    }
    return text.substr(0, at);
}

void FillCustomCond(const CustomFigure& figure, int comparison, float real, int whole, CustomCondEntry* entry)
{
    entry->figureId = figure.id;
    entry->comparison = KnownComparison(comparison);
    // The entry holds either kind of value as raw bits; CustomCondReal is the reverse for a real
    // number.
    uint32_t bits = static_cast<uint32_t>(whole);
    if (figure.valueType == 0) std::memcpy(&bits, &real, sizeof bits);
    entry->value = bits;
    // Clearing the whole field supplies the terminating zero, as at most 49 of its 50 bytes are
    // copied.
    std::memset(entry->description, 0, sizeof entry->description);
    const std::string text =
        CutGbkField(DescribeCustomCond(figure, comparison, real, whole), sizeof entry->description);
    std::memcpy(entry->description, text.data(), text.size());
}

float CustomCondReal(const CustomCondEntry& entry)
{
    const uint32_t bits = entry.value;
    float real = 0;
    std::memcpy(&real, &bits, sizeof real);
    return real;
}

ModuleInfo ReadModuleInfo(const uint8_t (&block)[kModuleInfoBytes])
{
    ModuleInfo info;
    constexpr size_t kNameAt = 4, kNameEnd = 89, kCountAt = 90, kFlagsAt = 94;
    // The name ends at a zero byte or after 85 characters, offsets 4 to 88.
    for (size_t i = kNameAt; i < kNameEnd && block[i] != 0; ++i) info.name += static_cast<char>(block[i]);
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(block[kCountAt + i]) << (8 * i);
    // Compared as unsigned, so a count of 0xFFFFFFFF becomes 20 and not a negative number.
    info.functionCount =
        count > static_cast<uint32_t>(kModuleFunctionMax) ? kModuleFunctionMax : static_cast<int>(count);
    for (int f = 0; f < info.functionCount; ++f) {
        const size_t at = kFlagsAt + static_cast<size_t>(f) * 4;
        info.inView[f] = (block[at] | block[at + 1] | block[at + 2] | block[at + 3]) != 0;
    }
    return info;
}

ProgramStart ProgramStartFor(const std::string& path, uintptr_t window, const std::string& parameter, bool tradeFlag)
{
    ProgramStart start;
    start.application = path.find('\\') == std::string::npos ? ".\\" + path : path;
    start.folder = start.application.substr(0, start.application.find_last_of('\\') + 1);
    std::string lower = start.application;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    start.commandLine = "\"" + start.application + "\"";
    // The names are searched in the whole path, folders included. With the trading flag set, a
    // match means that parameter is ignored.
    if (tradeFlag && lower.find("winwt") != std::string::npos) {
        start.commandLine += " onlyone";
    } else if (tradeFlag && lower.find("dorore") != std::string::npos) {
        char hex[32];
        std::snprintf(hex, sizeof hex, " %llX", static_cast<unsigned long long>(window));
        start.commandLine += hex;
    } else if (!parameter.empty()) {
        start.commandLine += " " + parameter;
    }
    return start;
}

TraderRecord BuildTraderPriceRecord(const QUOTERECORD& quote, const TraderKey& key)
{
    TraderRecord record{};
    PutTraderI32(record, 0, TraderPrice(quote.last));
    PutTraderI32(record, 4, TraderPrice(quote.open));
    PutTraderI32(record, 8, TraderPrice(quote.prevClose));
    PutTraderI32(record, 12, TraderPrice(quote.high));
    PutTraderI32(record, 16, TraderPrice(quote.low));
    PutTraderI32(record, 20, TraderWhole(quote.amount));
    PutTraderI32(record, 24, TraderVolume(quote.volume));
    for (size_t i = 0; i < 5; ++i) {
        const float bid = quote.bidPrice[i], ask = quote.askPrice[i];
        const int32_t bidVolume = quote.bidVolume[i], askVolume = quote.askVolume[i];
        // Four runs of 20 bytes start at 28, 48, 68 and 88 and end right before the tag at 108.
        PutTraderI32(record, 28 + 4 * i, TraderPrice(bid));
        PutTraderI32(record, 48 + 4 * i, TraderPrice(ask));
        PutTraderI32(record, 68 + 4 * i, TraderVolume(bidVolume));
        PutTraderI32(record, 88 + 4 * i, TraderVolume(askVolume));
    }
    std::memcpy(&record[108], "KEVL", 4);
    // A shorter code leaves zeros up to byte 117.
    for (size_t i = 0; i < 6 && key.code[i] != 0; ++i) record[112 + i] = static_cast<uint8_t>(key.code[i]);
    return record;
}

TraderRecord BuildTraderRawRecord(const QUOTERECORD& quote, const TraderKey& key)
{
    TraderRecord record{};
    // The key takes bytes 0 to 6 and byte 7 stays 0, so the quote part begins at 8.
    record[0] = key.market;
    for (size_t i = 0; i < 6; ++i) record[1 + i] = static_cast<uint8_t>(key.code[i]);
    const float prevClose = quote.prevClose, last = quote.last, value56 = quote.value56.f;
    PutTraderBits(record, 8, &prevClose);
    PutTraderBits(record, 12, &last);
    for (size_t i = 0; i < 5; ++i) {
        const float bid = quote.bidPrice[i], ask = quote.askPrice[i];
        const int32_t bidVolume = quote.bidVolume[i], askVolume = quote.askVolume[i];
        // Here each price run is followed by its volume run, and the volumes are not scaled.
        PutTraderBits(record, 16 + 4 * i, &bid);
        PutTraderI32(record, 36 + 4 * i, bidVolume);
        PutTraderBits(record, 56 + 4 * i, &ask);
        PutTraderI32(record, 76 + 4 * i, askVolume);
    }
    PutTraderBits(record, 96, &value56);
    return record;
}

bool CTraderPushMemory::Next(int layout, const QUOTERECORD& quote, const TraderKey& key, TraderRecord* record)
{
    // Every layout other than 1 gets the price record.
    if (layout == 1) {
        *record = BuildTraderRawRecord(quote, key);
        // The comparison skips the key, so a new key with an equal quote part returns false. The
        // flag lets the first record through even when its quote part is all zeros.
        if (m_haveRaw && std::memcmp(m_lastRaw.data(), record->data() + 8, kTraderRawQuoteBytes) == 0) return false;
        std::memcpy(m_lastRaw.data(), record->data() + 8, kTraderRawQuoteBytes);
        m_haveRaw = true;
        return true;
    }
    *record = BuildTraderPriceRecord(quote, key);
    // The code lies inside the compared bytes here, so another stock's code counts as a change
    // even at equal figures.
    if (m_havePrice && std::memcmp(m_lastPrice.data(), record->data(), kTraderPriceBytes) == 0) return false;
    std::memcpy(m_lastPrice.data(), record->data(), kTraderPriceBytes);
    m_havePrice = true;
    return true;
}
