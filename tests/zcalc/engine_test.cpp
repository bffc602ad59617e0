// CalcInterface as the client uses it: records, lookups, the formula tree, data input by the
// caller's bars and through the data provider, output arrays, calculation and the user file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libs/ZCalc/calc_interface.h"
#include "tests/zcalc/zcalc_test_util.h"
#include "tools/fixture/market_fixture.h"

using namespace zcalc_test;

namespace {

struct TempFolder {
    std::string path = fixture::MakeTempFolder("zcalc");
    ~TempFolder() { fixture::RemoveFolder(path); }
};

// The data provider of these tests: records its last call, serves a fixed series.
struct ProviderLog {
    int calls = 0;
    std::string code;
    int market = -1, type = -1, count = 0, flag = -1;
    uint32_t parameter = 0;
    tag_NTime from{}, to{};
    std::vector<CALCBAR> bars;
    float capitalLTAG = 0;  // base record: LTAG x 10000
};
ProviderLog g_provider;

int32_t __stdcall TestProvider(const char* code, int16_t market, int16_t type, void* buffer, int16_t count,
                               tag_NTime from, tag_NTime to, uint8_t flag, uint32_t parameter)
{
    ProviderLog& p = g_provider;
    ++p.calls;
    p.code = code;
    p.market = market;
    p.type = type;
    p.count = count;
    p.from = from;
    p.to = to;
    p.flag = flag;
    p.parameter = parameter;
    if (type == 105) {
        if (!buffer) return 0;
        std::memcpy(static_cast<char*>(buffer) + 49, &p.capitalLTAG, 4);
        return 1;
    }
    if (type > 11) return 0;
    int n = static_cast<int>(p.bars.size());
    if (count == -1) return n;
    if (!buffer || count < 0) return 0;
    int take = count < n ? count : n;
    std::memcpy(buffer, p.bars.data() + (n - take), static_cast<size_t>(take) * sizeof(CALCBAR));
    return take;
}

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_provider = ProviderLog();
        ASSERT_EQ(calc.Init(folder.path.c_str(), folder.path.c_str(), (folder.path + "Zexw.ini").c_str(), ""), 1);
        calc.RegisterDataIO(TestProvider);
    }
    std::vector<float*> Outputs(int n)
    {
        std::vector<float*> out(16, nullptr);
        for (int k = 0; k < 16; ++k) out[static_cast<size_t>(k)] = calc.Allocfloat(static_cast<uint16_t>(n));
        return out;
    }
    void Free(std::vector<float*>& out)
    {
        for (float* p : out) calc.Freefloat(p);
    }
    TempFolder folder;
    CalcInterface calc;
};

TEST_F(Engine, RecordsLieBackToBackAndAreFoundByNumberAndName)
{
    for (uint8_t kind = 0; kind < 4; ++kind) {
        int n = calc.GetIndexNum(kind);
        ASSERT_GT(n, 0);
        const char* base = reinterpret_cast<const char*>(calc[kind]);
        for (int i = 0; i < n; ++i) {
            const tag_INDEXINFO* r =
                reinterpret_cast<const tag_INDEXINFO*>(base + static_cast<size_t>(i) * sizeof(tag_INDEXINFO));
            EXPECT_EQ(r, calc.GetIndexInfo(kind, i));
            EXPECT_EQ(r, calc.GetIndexInfo(kind, r->name));
            EXPECT_EQ(calc.GetIndexNo(kind, r->name), i);
        }
        EXPECT_EQ(calc.GetIndexInfo(kind, n), nullptr);
        EXPECT_EQ(calc.GetIndexInfo(kind, -1), nullptr);
    }
    EXPECT_EQ(calc.GetIndexInfo(0, "NOSUCH"), nullptr);
    EXPECT_LT(calc.GetIndexNo(1, "NOSUCH"), 0);
    EXPECT_EQ(calc.GetIndexNum(7), 0);
    EXPECT_EQ(calc[7], nullptr);
    ASSERT_GT(calc.GetTypeNum(), 0);
    EXPECT_STRNE(calc.GetTypeName(0), "");
    // The tree: a count with no buffer, then the nodes; every formula sits under one of them.
    for (int kind = 0; kind < 2; ++kind) {
        int nodes = calc.GetTreeInfo(nullptr, kind, -1);
        ASSERT_GT(nodes, 0);
        std::vector<FormulaTreeNode> tree(static_cast<size_t>(nodes));
        EXPECT_EQ(calc.GetTreeInfo(tree.data(), kind, -1), nodes);
        int top = 0;
        for (const FormulaTreeNode& t : tree) top += t.parent == kind;
        EXPECT_EQ(top, nodes);
        const tag_INDEXINFO* macd = calc.GetIndexInfo(static_cast<uint8_t>(kind), kind ? "MACD买入" : "MACD");
        ASSERT_NE(macd, nullptr);
        bool found = false;
        for (const FormulaTreeNode& t : tree) found = found || t.id == macd->category;
        EXPECT_TRUE(found);
    }
}

TEST_F(Engine, InputDataAndCalcGiveOneValuePerBarWithWarmUpAsNoData)
{
    std::vector<CALCBAR> bars = SmallSeries();
    int n = calc.InputData("000001", 0, 4, bars.data(), 7, 0, 0);
    ASSERT_EQ(n, 7);
    ASSERT_NE(calc.m_pData, nullptr);
    EXPECT_FLOAT_EQ(calc.m_pData[2].close, 12);
    EXPECT_EQ(calc.m_pData, bars.data());  // read in place, not copied
    int ma = calc.GetIndexNo(0, "MA");
    tag_INDEXINFO* rec = calc.GetIndexInfo(0, ma);
    rec->params[0].value[4] = 3;  // the client writes the day period's values
    rec->params[0].value[5] = 2;
    std::vector<float*> out = Outputs(n);
    ASSERT_EQ(calc.Calc(0, ma, out.data()), 0);
    EXPECT_TRUE(IsCalcNoData(out[0][1]));
    EXPECT_NEAR(out[0][2], 11, 1e-5);
    EXPECT_NEAR(out[0][6], 32.0 / 3, 1e-5);
    EXPECT_FLOAT_EQ(out[0][6 * n], 0);  // plain line
    // The week period reads its own slot.
    std::vector<CALCBAR> again = SmallSeries();
    calc.InputData("000001", 0, 5, again.data(), 7, 0, 0);
    ASSERT_EQ(calc.Calc(0, ma, out.data()), 0);
    EXPECT_NEAR(out[0][1], 10.5, 1e-5);
    Free(out);
    calc.Freefloat(nullptr);  // accepted
}

TEST_F(Engine, AFormulaThatDidNotCompileHasFlag40AndCalcFails)
{
    std::ofstream(folder.path + "UserFormula.txt", std::ios::binary)
        << "#FORMULA\r\nKIND=1\r\nNAME=BROKEN\r\nSOURCE:\r\nCROSS(C,MA(C,5);\r\n#END\r\n";
    CalcInterface fresh;
    ASSERT_EQ(fresh.Init(folder.path.c_str(), folder.path.c_str(), "", ""), 1);
    const tag_INDEXINFO* r = fresh.GetIndexInfo(1, "BROKEN");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->stateFlags & CALC_STATE_NOT_COMPILED, CALC_STATE_NOT_COMPILED);
    std::vector<CALCBAR> bars = SmallSeries();
    ASSERT_EQ(fresh.InputData("000001", 0, 4, bars.data(), 7, 0, 0), 7);
    std::vector<float*> out(16, nullptr);
    out[0] = fresh.Allocfloat(7);
    out[0][3] = 5;
    EXPECT_EQ(fresh.Calc(1, fresh.GetIndexNo(1, "BROKEN"), out.data()), -1);
    EXPECT_TRUE(IsCalcNoData(out[0][3]));  // a failed run leaves no signal behind
    // Other failures: unknown number, an array too small for the input, no input.
    EXPECT_EQ(fresh.Calc(1, 999, out.data()), -1);
    float* small = fresh.Allocfloat(3);
    out[1] = small;
    EXPECT_EQ(fresh.Calc(0, fresh.GetIndexNo(0, "MACD"), out.data()), -1);
    out[1] = nullptr;
    EXPECT_EQ(fresh.Calc(0, fresh.GetIndexNo(0, "MACD"), out.data()), 0);
    EXPECT_EQ(fresh.InputData("000001", 0, 4, bars.data(), 0, 0, 0), 0);
    EXPECT_EQ(fresh.Calc(0, fresh.GetIndexNo(0, "MACD"), out.data()), -1);
    fresh.Freefloat(small);
    fresh.Freefloat(out[0]);
}

TEST_F(Engine, InputDataInfoFetchesBarsThroughTheProviderWithTheSwitchAndVariantUnchanged)
{
    g_provider.bars = SmallSeries();
    int n = calc.InputDataInfo("600000", 1, 4, -1, 1, 100);
    ASSERT_EQ(n, 7);
    EXPECT_EQ(g_provider.code, "600000");
    EXPECT_EQ(g_provider.market, 1);
    EXPECT_EQ(g_provider.type, 4);
    EXPECT_EQ(g_provider.flag, 1);
    EXPECT_EQ(g_provider.parameter, 100u);
    EXPECT_EQ(g_provider.count, 7);  // asked for the size first, then fetched
    EXPECT_FLOAT_EQ(calc.m_pData[6].close, 12);
    // A count asks for the newest bars; a date range passes its dates.
    EXPECT_EQ(calc.InputDataInfo("600000", 1, 5, 3, 0, 0), 3);
    EXPECT_FLOAT_EQ(calc.m_pData[0].close, 10);
    tag_NTime from{2024, 3, 2, 0, 0, 0}, to{2024, 3, 6, 0, 0, 0};
    EXPECT_EQ(calc.InputDataInfo("600000", 1, 4, from, to, 1, 0), 7);
    EXPECT_EQ(g_provider.from.day, 2);
    EXPECT_EQ(g_provider.to.day, 6);
    // No bars: below 1 and no bar pointer.
    g_provider.bars.clear();
    EXPECT_LT(calc.InputDataInfo("600000", 1, 4, -1, 0, 0), 1);
    EXPECT_EQ(calc.m_pData, nullptr);
    // The market cost line reads the tradable capital from the base record (once per input).
    g_provider.bars = SmallSeries();
    g_provider.capitalLTAG = 1e5f;  // shares: 1,000 lots
    ASSERT_EQ(calc.InputDataInfo("600000", 1, 4, -1, 0, 0), 7);
    std::vector<float*> out = Outputs(7);
    ASSERT_EQ(calc.Calc(0, calc.GetIndexNo(0, "MCST"), out.data()), 0);
    EXPECT_EQ(g_provider.type, 105);
    // First bar: amount / (100 x volume) = close; then weighted by volume / capital.
    EXPECT_NEAR(out[0][0], 10, 1e-4);
    EXPECT_NEAR(out[0][1], 0.2 * 11 + 0.8 * 10, 1e-4);
    Free(out);
}

TEST_F(Engine, ChangedParameterValuesAreKeptInTheUserFolder)
{
    {
        CalcInterface first;
        ASSERT_EQ(first.Init(folder.path.c_str(), folder.path.c_str(), "", ""), 1);
        first.GetIndexInfo(0, "KDJ")->params[0].value[4] = 19;
    }
    CalcInterface second;
    ASSERT_EQ(second.Init(folder.path.c_str(), folder.path.c_str(), "", ""), 1);
    EXPECT_FLOAT_EQ(+second.GetIndexInfo(0, "KDJ")->params[0].value[4], 19);
    EXPECT_FLOAT_EQ(+second.GetIndexInfo(0, "KDJ")->params[0].value[5], 9);
    EXPECT_EQ(GetFileAttributesA((folder.path + "UserFormula.txt.tmp").c_str()), INVALID_FILE_ATTRIBUTES);
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A damaged definition in the user formula file costs only itself: every readable definition is
// read, the damaged text is kept aside as UserFormula.txt.bad and the status asks the caller to tell
// the user; the close rewrites the file with every readable definition, and the next start reads
// them all and has nothing to tell. When the copy cannot be kept aside, the file is not rewritten.
TEST_F(Engine, ADamagedUserFormulaFileKeepsEveryReadableDefinition)
{
    auto definition = [](const char* name) {
        return std::string("#FORMULA\r\nKIND=0\r\nNAME=") + name +
               "\r\nDESC=mine\r\nCATEGORY=1\r\n"
               "PARAM=N,1,100,1,5\r\nSOURCE:\r\nX:MA(C,N);\r\n#END\r\n";
    };
    const std::string whole =
        definition("MINEA") + definition("MINEB") + definition("MINEC") + definition("MINED") + definition("MINEE");
    auto changed = [&whole](const char* from, const char* to) {
        std::string text = whole;
        text.replace(text.find(from), std::strlen(from), to);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        std::vector<const char*> readable;
        int status;
        bool blockCopy;
    } cases[] = {
        {"one byte of the second header",
         changed("NAME=MINEB", "NAMF=MINEB"),
         {"MINEA", "MINEC", "MINED", "MINEE"},
         CALC_LOAD_DAMAGED_SET_ASIDE,
         false},
        {"a byte-order mark in front",
         "\xEF\xBB\xBF" + whole,
         {"MINEA", "MINEB", "MINEC", "MINED", "MINEE"},
         CALC_LOAD_OK,
         false},
        {"a second definition without its end",
         changed("X:MA(C,N);\r\n#END\r\n#FORMULA\r\nKIND=0\r\nNAME=MINEB",
                 "X:MA(C,N);\r\n#FORMULA\r\nKIND=0\r\nNAME=MINEB"),
         {"MINEB", "MINEC", "MINED", "MINEE"},
         CALC_LOAD_DAMAGED_SET_ASIDE,
         false},
        {"a line of noise between two",
         changed("#END\r\n#FORMULA\r\nKIND=0\r\nNAME=MINEC", "#END\r\nnoise\r\n#FORMULA\r\nKIND=0\r\nNAME=MINEC"),
         {"MINEA", "MINEB", "MINEC", "MINED", "MINEE"},
         CALC_LOAD_DAMAGED_SET_ASIDE,
         false},
        {"no room for the copy",
         changed("NAME=MINEB", "NAMF=MINEB"),
         {"MINEA", "MINEC", "MINED", "MINEE"},
         CALC_LOAD_DAMAGED_KEPT,
         true},
    };
    const std::string file = folder.path + "UserFormula.txt", bad = file + ".bad", block = bad + ".tmp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileA(bad.c_str());
        RemoveDirectoryA(block.c_str());
        if (c.blockCopy) {
            ASSERT_TRUE(CreateDirectoryA(block.c_str(), nullptr));
        }
        std::ofstream(file, std::ios::binary) << c.text;
        {
            CalcInterface first;
            EXPECT_EQ(first.Init(folder.path.c_str(), folder.path.c_str(), "", ""), c.status);
            for (const char* name : c.readable) EXPECT_GE(first.GetIndexNo(0, name), 0) << name;
        }
        if (c.status == CALC_LOAD_DAMAGED_SET_ASIDE) {
            EXPECT_EQ(ReadText(bad), c.text);
        } else {
            EXPECT_EQ(GetFileAttributesA(bad.c_str()), INVALID_FILE_ATTRIBUTES);
        }
        if (c.status == CALC_LOAD_DAMAGED_KEPT) {
            EXPECT_EQ(ReadText(file), c.text);
            continue;
        }
        CalcInterface next;
        EXPECT_EQ(next.Init(folder.path.c_str(), folder.path.c_str(), "", ""), CALC_LOAD_OK);
        for (const char* name : c.readable) EXPECT_GE(next.GetIndexNo(0, name), 0) << name;
    }
    RemoveDirectoryA(block.c_str());
}

}  // namespace
