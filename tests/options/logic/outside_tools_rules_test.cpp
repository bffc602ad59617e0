// The rules behind the export, text tool and condition dialogs, the plug-in modules, the outside
// programs' command lines and the quote records pushed to a trading window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "options/logic/outside_tools_rules.h"

TEST(ExportNames, FormatsFoldersAndTypedNames)
{
    EXPECT_STREQ(ExportTabLabel(0), "格式文本文件");
    EXPECT_STREQ(ExportTabLabel(1), "电子表格文件");
    EXPECT_STREQ(ExportTabLabel(2), "图形文件");
    EXPECT_STREQ(ExportFilter(1), "电子表格文件(*.XLS)|*.XLS||");
    EXPECT_STREQ(ExportExtension(7), ".TXT");

    // Switching the format replaces whatever was typed with folder + base name + the new extension.
    const struct {
        const char* folder;
        const char* base;
        int format;
        const char* shown;
    } names[] = {
        {"", "T1", kExportAsText, "T1.TXT"},
        {"", "T1", kExportAsSheet, "T1.XLS"},
        {"D:\\out\\", "600000", kExportAsPicture, "D:\\out\\600000.BMP"},
    };
    for (const auto& c : names) EXPECT_EQ(ExportDefaultName(c.folder, c.base, c.format), c.shown) << c.shown;

    // OK with a name: a "\" after its first character makes its folder the next default.
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } folders[] = {
        {"C:\\data\\x.txt", "", "C:\\data\\"},   {"D:\\a\\b\\c.xls", "C:\\data\\", "D:\\a\\b\\"},
        {"x.txt", "C:\\data\\", "C:\\data\\"},    // no "\" at all: the folder stays
        {"\\x.txt", "C:\\data\\", "C:\\data\\"},  // only a leading "\": the folder stays
        {"\\\\srv\\x.txt", "", "\\\\srv\\"},
    };
    for (const auto& c : folders) EXPECT_EQ(ExportFolderAfter(c.name, c.before), c.after) << c.name;
    EXPECT_EQ(ExportFolderOfPath("E:\\save\\T1.TXT"), "E:\\save\\");
}

TEST(TextTool, SizeKeptWithinOneToFifty)
{
    const int cases[][2] = {{0, 1}, {-4, 1}, {1, 1}, {8, 8}, {50, 50}, {51, 50}, {99, 50}};
    for (const auto& c : cases) EXPECT_EQ(ClampTextSize(c[0]), c[1]) << c[0];
}

TEST(CustomCondition, DescriptionValueAndCut)
{
    const CustomFigure rate{"换手率", 12, 0, "%"};
    CustomCondEntry entry;
    std::memset(&entry, 0x55, sizeof entry);
    FillCustomCond(rate, 0, 1.5f, 0, &entry);
    EXPECT_EQ(uint16_t{entry.figureId}, 12);
    EXPECT_EQ(int32_t{entry.comparison}, 0);
    EXPECT_EQ(CustomCondReal(entry), 1.5f);
    EXPECT_STREQ(entry.description, "换手率 > 1.50%");

    const CustomFigure days{"连涨天数", 30, 1, "天"};
    FillCustomCond(days, 2, 0, 7, &entry);
    const uint32_t value = entry.value;
    EXPECT_EQ(value, 7u);
    EXPECT_STREQ(entry.description, "连涨天数 < 7天");
    EXPECT_EQ(DescribeCustomCond(days, 1, 0, -3), "连涨天数 = -3天");

    // A description beyond the 50-byte field is cut at a character boundary, zero-terminated.
    const CustomFigure longName{"流通股本流通股本流通股本", 5, 0, "万股万股万股万股万股"};
    FillCustomCond(longName, 0, 123456.0f, 0, &entry);
    const std::string text(entry.description, strnlen(entry.description, sizeof entry.description));
    EXPECT_LE(text.size(), 49u);
    EXPECT_EQ(entry.description[sizeof entry.description - 1], 0);
    const std::string whole = DescribeCustomCond(longName, 0, 123456.0f, 0);
    EXPECT_EQ(whole.compare(0, text.size(), text), 0);
    // Never half a character: every cut length of a Chinese text leaves whole characters.
    const std::string chinese = "\xB4\xF3\xD3\xDA\xB5\xC8\xD3\xDA\xD0\xA1\xD3\xDA";  // GBK, in any build
    for (size_t field = 1; field <= chinese.size() + 2; ++field) {
        const std::string cut = CutGbkField(chinese, field);
        EXPECT_EQ(cut.size() % 2, 0u) << field;
        EXPECT_LE(cut.size() + 1, field) << field;
        EXPECT_GE(cut.size() + 2, std::min(field, chinese.size() + 1)) << field;
    }
    EXPECT_EQ(CutGbkField("ab\xB4\xF3", 4), "ab");
    EXPECT_EQ(CutGbkField("ab\xB4\xF3", 5), "ab\xB4\xF3");
}

TEST(ModuleBlock, NameCountFlagsAndIds)
{
    uint8_t block[kModuleInfoBytes] = {};
    const std::string name = "行情插件";
    std::memcpy(block + 4, name.data(), name.size());
    block[90] = 3;
    block[94] = 1;       // function 0 in a view
    block[98] = 0;       // function 1 without a parent
    block[102 + 3] = 1;  // function 2 in a view (any nonzero)
    ModuleInfo info = ReadModuleInfo(block);
    EXPECT_EQ(info.name, name);
    EXPECT_EQ(info.functionCount, 3);
    EXPECT_TRUE(info.inView[0]);
    EXPECT_FALSE(info.inView[1]);
    EXPECT_TRUE(info.inView[2]);

    // A name without its zero ends at offset 89; a count above 20 offers 20.
    std::memset(block + 4, 'N', 100);
    block[90] = 0xFF;
    block[91] = 0xFF;
    info = ReadModuleInfo(block);
    EXPECT_EQ(info.name, std::string(85, 'N'));
    EXPECT_EQ(info.functionCount, kModuleFunctionMax);

    const std::vector<int> counts = {1, 20, 0};
    auto count = [&](int module) { return counts[static_cast<size_t>(module)]; };
    const struct {
        int id;
        bool exists;
        int module, function;
    } ids[] = {
        {0, true, 0, 0},     {1, false, 0, 1},   {103, true, 1, 3},  {119, true, 1, 19},
        {120, false, 1, 20}, {200, false, 2, 0}, {300, false, 3, 0}, {-1, false, 0, 0},
    };
    for (const auto& c : ids) {
        int module = -9, function = -9;
        EXPECT_EQ(SplitModuleFunctionId(c.id, 3, count, &module, &function), c.exists) << c.id;
        if (c.exists) {
            EXPECT_EQ(module, c.module) << c.id;
            EXPECT_EQ(function, c.function) << c.id;
            EXPECT_EQ(ModuleFunctionId(module, function), c.id);
        }
    }
}

TEST(OutsidePrograms, CommandLinesAndFolders)
{
    const struct {
        const char* path;
        uintptr_t window;
        const char* parameter;
        bool trade;
        const char* application;
        const char* line;
        const char* folder;
    } cases[] = {
        {"C:\\Trade\\WinWT.exe", 0x1A2B, "", true, "C:\\Trade\\WinWT.exe", "\"C:\\Trade\\WinWT.exe\" onlyone",
         "C:\\Trade\\"},
        {"C:\\Trade\\WINWT2.EXE", 0x1A2B, "x", true, "C:\\Trade\\WINWT2.EXE", "\"C:\\Trade\\WINWT2.EXE\" onlyone",
         "C:\\Trade\\"},
        {"D:\\b\\DoRoRe.exe", 0xBEEF, "", true, "D:\\b\\DoRoRe.exe", "\"D:\\b\\DoRoRe.exe\" BEEF", "D:\\b\\"},
        // Without the trading flag neither name counts.
        {"C:\\Trade\\winwt.exe", 0x1A2B, "", false, "C:\\Trade\\winwt.exe", "\"C:\\Trade\\winwt.exe\"", "C:\\Trade\\"},
        {"C:\\x\\info.exe", 0, "600000", false, "C:\\x\\info.exe", "\"C:\\x\\info.exe\" 600000", "C:\\x\\"},
        // A bare name runs in the current folder.
        {"tool.exe", 0, "", false, ".\\tool.exe", "\".\\tool.exe\"", ".\\"},
    };
    for (const auto& c : cases) {
        const ProgramStart start = ProgramStartFor(c.path, c.window, c.parameter, c.trade);
        EXPECT_EQ(start.application, c.application) << c.path;
        EXPECT_EQ(start.folder, c.folder) << c.path;
        EXPECT_EQ(start.commandLine, c.line) << c.path;
    }
}

namespace {

QUOTERECORD TraderSampleQuote()
{
    QUOTERECORD q;
    std::memset(&q, 0, sizeof q);
    q.prevClose = 10.0f;
    q.open = 10.05f;
    q.high = 10.5f;
    q.low = 9.9f;
    q.last = 10.23f;
    q.volume = 12345;
    q.amount = 98765.75f;
    q.value56.f = 3.25f;
    for (int i = 0; i < 5; ++i) {
        q.bidPrice[i] = 10.22f - 0.01f * i;
        q.askPrice[i] = 10.24f + 0.01f * i;
        q.bidVolume[i] = 100 + i;
        q.askVolume[i] = 200 + i;
    }
    return q;
}

int32_t TraderI32At(const TraderRecord& r, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(r[at + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

float TraderFloatAt(const TraderRecord& r, size_t at)
{
    float f = 0;
    std::memcpy(&f, &r[at], 4);
    return f;
}

}  // namespace

TEST(TraderRecords, BothLayoutsByteForByte)
{
    const QUOTERECORD q = TraderSampleQuote();
    TraderKey key;
    key.market = 1;
    std::memcpy(key.code, "600000", 6);
    const TraderRecord price = BuildTraderPriceRecord(q, key);
    const struct {
        size_t at;
        int32_t value;
    } fields[] = {
        {0, 10230},  {4, 10050},  {8, 10000},  {12, 10500}, {16, 9900},  {20, 98765}, {24, 1234500}, {28, 10220},
        {32, 10210}, {44, 10180}, {48, 10240}, {64, 10280}, {68, 10000}, {84, 10400}, {88, 20000},   {104, 20400},
    };
    for (const auto& f : fields) EXPECT_EQ(TraderI32At(price, f.at), f.value) << f.at;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&price[108])), "KEVL600000");
    EXPECT_EQ(price[118], 0);
    EXPECT_EQ(price[119], 0);
    // An empty key: "KEVL" and zeros.
    const TraderRecord unkeyed = BuildTraderPriceRecord(q, TraderKey());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&unkeyed[108])), "KEVL");
    for (size_t i = 112; i < 120; ++i) EXPECT_EQ(unkeyed[i], 0) << i;

    const TraderRecord raw = BuildTraderRawRecord(q, key);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&raw[1]), 6), "600000");
    EXPECT_EQ(raw[7], 0);
    EXPECT_EQ(TraderFloatAt(raw, 8), 10.0f);
    EXPECT_EQ(TraderFloatAt(raw, 12), 10.23f);
    for (size_t i = 0; i < 5; ++i) {
        const float bid = q.bidPrice[i], ask = q.askPrice[i];
        EXPECT_EQ(TraderFloatAt(raw, 16 + 4 * i), bid) << i;
        EXPECT_EQ(TraderI32At(raw, 36 + 4 * i), 100 + static_cast<int32_t>(i)) << i;
        EXPECT_EQ(TraderFloatAt(raw, 56 + 4 * i), ask) << i;
        EXPECT_EQ(TraderI32At(raw, 76 + 4 * i), 200 + static_cast<int32_t>(i)) << i;
    }
    EXPECT_EQ(TraderFloatAt(raw, 96), 3.25f);
    for (size_t i = 100; i < 120; ++i) EXPECT_EQ(raw[i], 0) << i;
}

TEST(TraderRecords, ChangeDetectionPerLayout)
{
    QUOTERECORD q = TraderSampleQuote();
    TraderKey key;
    std::memcpy(key.code, "000001", 6);
    CTraderPushMemory memory;
    TraderRecord record;
    for (int layout : {0, 1}) {
        EXPECT_TRUE(memory.Next(layout, q, key, &record)) << layout;
        EXPECT_FALSE(memory.Next(layout, q, key, &record)) << layout;
    }
    // A field layout 0 leaves out (the float at 56) changes only layout 1's record.
    q.value56.f = 4.5f;
    EXPECT_FALSE(memory.Next(0, q, key, &record));
    EXPECT_TRUE(memory.Next(1, q, key, &record));
    // The amount is in layout 0 only.
    q.amount += 10.0f;
    EXPECT_TRUE(memory.Next(0, q, key, &record));
    EXPECT_FALSE(memory.Next(1, q, key, &record));
    // A change below a thousandth of a price does not show in layout 0's rounded prices.
    q.last += 0.00001f;
    EXPECT_FALSE(memory.Next(0, q, key, &record));
    EXPECT_TRUE(memory.Next(1, q, key, &record));
    q.bidVolume[4] += 1;
    EXPECT_TRUE(memory.Next(0, q, key, &record));
    EXPECT_TRUE(memory.Next(1, q, key, &record));
    // Layout 1 compares the quote part only: another key with the same quote sends nothing.
    TraderKey other;
    std::memcpy(other.code, "600000", 6);
    EXPECT_FALSE(memory.Next(1, q, other, &record));
}
