// The formula language: each function on a hand-made series, warm-up, division by zero, nesting,
// line attributes and drawing outputs, and compile errors with their line and column.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/zcalc/zcalc_test_util.h"

using namespace zcalc_test;

namespace {

struct FormulaCase {
    const char* source;
    std::vector<double> expected;
};

TEST(FormulaLanguage, FormulasGiveTheirOutputsOnAHandMadeSeries)
{
    // C: 10 11 12 11 10 10 12; O = C-0.5; H = C+1; L = C-1; V = 100 .. 700.
    const FormulaCase cases[] = {
        {"X:C+1;", {11, 12, 13, 12, 11, 11, 13}},
        {"X:1+2*3-4/2;", {5, 5, 5, 5, 5, 5, 5}},
        {"X:-C+(O-OPEN)+HIGH-H+LOW-L+CLOSE-C;", {-10, -11, -12, -11, -10, -10, -12}},
        {"X:H-L+V/VOL;", {3, 3, 3, 3, 3, 3, 3}},
        {"X:REF(C,2);", {ND, ND, 10, 11, 12, 11, 10}},
        {"X:MA(C,3);", {ND, ND, 11, 34.0 / 3, 11, 31.0 / 3, 32.0 / 3}},
        {"X:EMA(C,3);", {10, 10.5, 11.25, 11.125, 10.5625, 10.28125, 11.140625}},
        {"X:DMA(C,0.5);", {10, 10.5, 11.25, 11.125, 10.5625, 10.28125, 11.140625}},
        {"X:SMA(C,3,1);", {10, 31.0 / 3, 98.0 / 9, 295.0 / 27, 860.0 / 81, 2530.0 / 243, 7976.0 / 729}},
        {"X:WMA(C,3);", {ND, ND, 68.0 / 6, 68.0 / 6, 64.0 / 6, 61.0 / 6, 11}},
        {"X:HHV(C,3);", {ND, ND, 12, 12, 12, 11, 12}},
        {"X:LLV(C,3);", {ND, ND, 10, 11, 10, 10, 10}},
        {"X:HHV(H,0);", {11, 12, 13, 13, 13, 13, 13}},
        {"X:SUM(C,3);", {ND, ND, 33, 34, 33, 31, 32}},
        {"X:SUM(C,0);", {10, 21, 33, 44, 54, 64, 76}},
        {"X:COUNT(C>REF(C,1),3);", {ND, ND, 2, 2, 1, 0, 1}},
        {"X:CROSS(C,11);", {0, 0, 1, 0, 0, 0, 1}},
        {"X:CROSS(MA(C,2),C);", {ND, 0, 0, 1, 0, 0, 0}},
        {"X:IF(C>10,C,-C);", {-10, 11, 12, 11, -10, -10, 12}},
        {"X:ABS(C-11);", {1, 0, 1, 0, 1, 1, 1}},
        {"X:MAX(C,11)+MIN(C,11)*0;", {11, 11, 12, 11, 11, 11, 12}},
        {"X:MIN(C,11);", {10, 11, 11, 11, 10, 10, 11}},
        {"X:STD(C,3);", {ND, ND, 1, std::sqrt(1.0 / 3), 1, std::sqrt(1.0 / 3), std::sqrt(4.0 / 3)}},
        {"X:AVEDEV(C,3);", {ND, ND, 2.0 / 3, 4.0 / 9, 2.0 / 3, 4.0 / 9, 8.0 / 9}},
        {"X:SLOPE(C,3);", {ND, ND, 1, 0, -1, -0.5, 1}},
        {"X:BARSLAST(C>=12);", {ND, ND, 0, 1, 2, 3, 0}},
        {"X:BARSCOUNT(REF(C,2));", {ND, ND, 1, 2, 3, 4, 5}},
        {"X:EVERY(C>10,2);", {ND, 0, 1, 1, 0, 0, 0}},
        {"X:EXIST(C>=12,2);", {ND, 0, 1, 1, 0, 0, 1}},
        {"X:C>10 AND C<12;", {0, 1, 0, 1, 0, 0, 0}},
        {"X:C=10 OR C==12;", {1, 0, 1, 0, 1, 1, 1}},
        {"X:NOT(C>10)+(C>=11)*10+(C<>11)*100+(C!=12)*1000+(C<=10)*10000;", {11101, 1010, 110, 1010, 11101, 11101, 110}},
        {"X:C>REF(C,1) && C<=12 || C<10;", {ND, 1, 1, 0, 0, 0, 1}},
        // Division by zero gives no value; no value spreads through what uses it.
        {"X:C/(C-10);", {ND, 11, 6, 11, ND, ND, 6}},
        {"X:MA(C/(C-10),2);", {ND, ND, 8.5, 8.5, ND, ND, ND}},
        {"X:C>1/0;", {ND, ND, ND, ND, ND, ND, ND}},
        // Nested functions and intermediates.
        {"X:MA(REF(C,1),2);", {ND, ND, 10.5, 11.5, 11.5, 10.5, 10}},
        {"A:=HHV(C,2)-LLV(C,2); X:REF(A,1)*2;", {ND, ND, 2, 2, 2, 2, 0}},
        {"X:SQRT(POW(C-11,2))+LN(1);", {1, 0, 1, 0, 1, 1, 1}},
        {"{a comment} X:C; // another\n", {10, 11, 12, 11, 10, 10, 12}},
    };
    std::vector<CALCBAR> bars = SmallSeries();
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.source);
        RunResult r = RunFormula(c.source, bars);
        ASSERT_TRUE(r.compiled) << r.error.line << ":" << r.error.column << " " << r.error.message;
        ASSERT_EQ(r.lines.size(), 1u);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            double got = Value(r.lines[0][i]);
            if (std::isnan(c.expected[i])) {
                EXPECT_TRUE(IsCalcNoData(r.lines[0][i])) << "bar " << i << " got " << got;
            } else {
                EXPECT_NEAR(got, c.expected[i], 1e-4) << "bar " << i;
            }
        }
    }
}

TEST(FormulaLanguage, ParametersAreReadByNameAndWarmUpFollowsThem)
{
    std::vector<CALCBAR> bars = SmallSeries();
    RunResult r = RunFormula("A:=C*2; X:A+n; Y:MA(C,N+1);", bars, {"N"}, {1});
    ASSERT_TRUE(r.compiled) << r.error.message;
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_FLOAT_EQ(r.lines[0][0], 21);
    EXPECT_TRUE(IsCalcNoData(r.lines[1][0]));
    EXPECT_FLOAT_EQ(r.lines[1][1], 10.5f);
    RunResult r3 = RunFormula("Y:MA(C,N+1);", bars, {"N"}, {3});
    EXPECT_TRUE(IsCalcNoData(r3.lines[0][2]));
    EXPECT_FLOAT_EQ(r3.lines[0][3], 11);
}

TEST(FormulaLanguage, LineAttributesGiveTheChartsStylesColoursAndWidths)
{
    struct AttrCase {
        const char* attrs;
        int style;
        uint32_t color;
        int width;
    };
    const AttrCase cases[] = {
        {"", 0, 0xFFFFFFFFu, 1},
        {",VOLSTICK", 1, 0xFFFFFFFFu, 1},
        {",COLORSTICK", 2, 0xFFFFFFFFu, 1},
        {",STICK", 4, 0xFFFFFFFFu, 1},
        {",LINESTICK", 5, 0xFFFFFFFFu, 1},
        {",POINTDOT", 6, 0xFFFFFFFFu, 1},
        {",CROSSDOT", 7, 0xFFFFFFFFu, 1},
        {",CIRCLEDOT,LINETHICK5", 8, 0xFFFFFFFFu, 5},
        {",NODRAW", 255, 0xFFFFFFFFu, 1},
        {",COLORRED,LINETHICK3", 0, 0x0000FF, 3},
        {",COLOR102030", 0, 0x302010, 1},
        {",colorblue,stick", 4, 0xFF0000, 1},
    };
    for (const AttrCase& c : cases) {
        std::string src = std::string("X:C") + c.attrs + ";";
        SCOPED_TRACE(src);
        zcalc::Program p;
        zcalc::CompileError e;
        ASSERT_TRUE(zcalc::CompileFormula(src, {}, p, e)) << e.message;
        ASSERT_EQ(p.outputs.size(), 1u);
        EXPECT_EQ(p.outputs[0].style, c.style);
        EXPECT_EQ(p.outputs[0].color, c.color);
        EXPECT_EQ(p.outputs[0].width, c.width);
        EXPECT_EQ(p.outputs[0].drawCode, 0);
    }
}

TEST(FormulaLanguage, DrawingFunctionsFillSixBlocksAndLeaveTheirCode)
{
    std::vector<CALCBAR> bars = SmallSeries();
    const int n = static_cast<int>(bars.size());
    RunResult r = RunFormula("DRAWKLINE(H,O,L,C);\nS:STICKLINE(C>O,O,C,0.8,1),COLORRED;\nDRAWICON(C>=12,L,2);"
                             "\nDRAWTEXT(C<=10,H,7);\nM:MA(C,2);",
                             bars);
    ASSERT_TRUE(r.compiled) << r.error.message;
    ASSERT_EQ(r.lines.size(), 5u);
    const int codes[] = {1, 2, 3, 4, 0};
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(r.lines[static_cast<size_t>(k)][static_cast<size_t>(6 * n)], static_cast<float>(codes[k]));
    // Candles: high, open, low, close.
    EXPECT_FLOAT_EQ(r.lines[0][0], 11);
    EXPECT_FLOAT_EQ(r.lines[0][static_cast<size_t>(n)], 9.5f);
    EXPECT_FLOAT_EQ(r.lines[0][static_cast<size_t>(2 * n)], 9);
    EXPECT_FLOAT_EQ(r.lines[0][static_cast<size_t>(3 * n + 2)], 12);
    EXPECT_TRUE(IsCalcNoData(r.lines[0][static_cast<size_t>(4 * n)]));
    // Stick band: condition, prices, width and hollow flag as constants over every bar.
    EXPECT_FLOAT_EQ(r.lines[1][0], 1);
    EXPECT_FLOAT_EQ(r.lines[1][static_cast<size_t>(3 * n + n - 1)], 0.8f);
    EXPECT_FLOAT_EQ(r.lines[1][static_cast<size_t>(4 * n + n - 1)], 1);
    EXPECT_EQ(r.program.outputs[1].color, 0x0000FFu);
    // Icon and text: condition, price, type / record number.
    EXPECT_FLOAT_EQ(r.lines[2][2], 1);
    EXPECT_FLOAT_EQ(r.lines[2][static_cast<size_t>(n + 2)], 11);
    EXPECT_FLOAT_EQ(r.lines[2][static_cast<size_t>(2 * n)], 2);
    EXPECT_FLOAT_EQ(r.lines[3][static_cast<size_t>(2 * n + 4)], 7);
    EXPECT_FLOAT_EQ(r.lines[4][1], 10.5f);
}

TEST(FormulaLanguage, CompileErrorsNameTheLineAndColumn)
{
    struct ErrorCase {
        const char* source;
        int line;
        int column;
    };
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += "L" + std::to_string(i) + ":C;";
    const ErrorCase cases[] = {
        {"X:C+;", 1, 5},                         // operand missing before ';'
        {"X:MA(C,5)", 1, 10},                    // ';' missing at the end
        {"A:=C;\nB:FOO(C);", 2, 3},              // unknown function
        {"X:MA(C,5;", 1, 9},                     // ')' missing
        {"X:MA(C);", 1, 3},                      // wrong argument count
        {"X:C,COLORPINK;", 1, 5},                // unknown attribute
        {"X:C # 2;", 1, 5},                      // stray character
        {"X:UNKNOWNNAME+1;", 1, 3},              // unknown name
        {"X:MA(C,C);", 1, 3},                    // window must be a constant or parameter
        {"  {note}\n  X:C;\nX:O;", 3, 1},        // name defined twice
        {"X:REF(DRAWKLINE(H,O,L,C),1);", 1, 7},  // drawing function inside an expression
        {"X:C;\n\t Y:名称;", 2, 5},              // a double-byte character counts as one column
        {"X:C;\r\nY:(C+1;", 2, 7},               // CR LF line ends
        {"A:=C,COLORRED;", 1, 6},                // attributes on an intermediate
        {"X:MA;", 1, 5},                         // function without '('
        {"{open comment\nX:C;", 1, 1},
        {"", 1, 1},                  // no output
        {seventeen.c_str(), 1, 87},  // the 17th output
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        zcalc::Program p;
        zcalc::CompileError e;
        EXPECT_FALSE(zcalc::CompileFormula(c.source, {}, p, e));
        EXPECT_EQ(e.line, c.line) << e.message;
        EXPECT_EQ(e.column, c.column) << e.message;
        EXPECT_FALSE(e.message.empty());
        EXPECT_TRUE(p.outputs.empty());
    }
}

TEST(FormulaLanguage, NestingDeeperThanAnyFormulaIsRefusedWithoutExhaustingTheStack)
{
    // 150 levels of brackets, signs or arguments still compile; a source nested 100,000 deep (a
    // damaged or hostile formula file) is refused with a message instead of overflowing the stack.
    auto nested = [](int depth, const std::string& open, const std::string& inner, const std::string& close) {
        std::string s = "X:";
        for (int i = 0; i < depth; ++i) s += open;
        s += inner;
        for (int i = 0; i < depth; ++i) s += close;
        return s + ";";
    };
    const std::vector<CALCBAR> bars = SmallSeries();
    for (int depth : {150, 100000}) {
        const std::string sources[] = {nested(depth, "(", "C", ")"), nested(depth, "-", "C", ""),
                                       nested(depth, "ABS(", "C", ")"), nested(depth, "MAX(1,", "C", ")")};
        for (const std::string& source : sources) {
            SCOPED_TRACE(source.substr(0, 12) + " depth " + std::to_string(depth));
            RunResult r = RunFormula(source, bars);
            if (depth > 150) {
                EXPECT_FALSE(r.compiled);
                EXPECT_EQ(r.error.message, "公式嵌套太深");
                continue;
            }
            ASSERT_TRUE(r.compiled) << r.error.message;
            EXPECT_DOUBLE_EQ(Value(r.lines[0][2]), 12);  // an even number of signs: C itself
        }
    }
}

}  // namespace

namespace {

// HHV and LLV as the definition reads: the extreme of the values in the window, missing values
// passed over; no value before len bars or when the window holds none (len 0: all bars so far).
std::vector<double> NaiveExtreme(const std::vector<double>& x, int len, bool highest)
{
    std::vector<double> out(x.size(), ND);
    for (size_t i = 0; i < x.size(); ++i) {
        if (len > 0 && i + 1 < static_cast<size_t>(len)) continue;
        size_t first = len == 0 ? 0 : i + 1 - static_cast<size_t>(len);
        for (size_t k = first; k <= i; ++k) {
            if (std::isnan(x[k])) continue;
            if (std::isnan(out[i]) || (highest ? x[k] > out[i] : x[k] < out[i])) out[i] = x[k];
        }
    }
    return out;
}

}  // namespace

TEST(FormulaLanguage, SlidingExtremesMatchTheirDefinitionOnSeriesWithGaps)
{
    // G = C - 50 where V > 0, no value where V is 0: short gaps, a gap longer than every window,
    // repeated values, negative values.
    std::vector<CALCBAR> bars;
    std::vector<double> g;
    unsigned seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        double close = 40 + static_cast<int>((seed >> 16) % 21);  // 40 .. 60, many ties
        bool gap = (i % 37 == 5) || (i % 11 == 0 && i > 100) || (i >= 180 && i < 230);
        bars.push_back(MakeBar(1, close, close, close, close, gap ? 0 : 100, 0));
        g.push_back(gap ? ND : close - 50);
    }
    for (int len : {0, 1, 2, 3, 5, 9, 15, 16, 17, 20, 40, 60, 299, 300, 301}) {
        SCOPED_TRACE(len);
        std::string source =
            "G:=(C-50)/(V>0); A:HHV(G," + std::to_string(len) + "); B:LLV(G," + std::to_string(len) + ");";
        RunResult r = RunFormula(source, bars);
        ASSERT_TRUE(r.compiled);
        for (int line = 0; line < 2; ++line) {
            std::vector<double> want = NaiveExtreme(g, len, line == 0);
            for (size_t i = 0; i < bars.size(); ++i) {
                double got = Value(r.lines[static_cast<size_t>(line)][i]);
                if (std::isnan(want[i]))
                    EXPECT_TRUE(std::isnan(got)) << "line " << line << " bar " << i;
                else
                    EXPECT_EQ(got, want[i]) << "line " << line << " bar " << i;
            }
        }
    }
}

TEST(FormulaLanguage, RunningInBlocksGivesTheSameBitsAsWholeColumns)
{
    // Every series function on a series with gaps (G), each carried across block boundaries.
    std::vector<CALCBAR> bars;
    for (int i = 0; i < 230; ++i) {
        double c = 50 + 8 * std::sin(i * 0.21) + (i % 7) * 0.5;
        bool gap = i % 29 == 3 || (i >= 120 && i < 135);
        bars.push_back(MakeBar(1, c - 0.5, c + 1 + (i % 3), c - 1, c, gap ? 0 : 100 + i, c * 100));
    }
    const char* const sources[] = {
        "G:=C/(V>0); A:REF(G,3); B:MA(G,5); E:EMA(G,7); D:SMA(G,5,2); W:WMA(G,4); M:DMA(G,0.3);",
        "G:=C/(V>0); A:HHV(G,20); B:LLV(G,0); E:HHV(G,4); D:LLV(G,30); W:HHV(G,0);",
        "G:=C/(V>0); A:SUM(G,6); B:SUM(G,0); E:COUNT(G>50,5); D:EVERY(G>45,3); W:EXIST(G>55,4); X:COUNT(G>50,0);",
        "G:=C/(V>0); A:CROSS(G,MA(G,3)); B:STD(G,5); E:AVEDEV(G,5); D:SLOPE(G,5); W:BARSLAST(G>55); X:BARSCOUNT(G);",
        "G:=C/(V>0); A:SAR(10,2,20); B:IF(G>50,H,L)*2-MAX(O,G)+MIN(1,G)+ABS(NOT(G>52)); E:DMA(G,G/100);",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        zcalc::Program program;
        zcalc::CompileError error;
        ASSERT_TRUE(zcalc::CompileFormula(source, {}, program, error)) << error.message;
        std::vector<std::vector<float>> whole;
        for (int block : {0, 1, 7, 64, 229, 231}) {
            zcalc::Evaluator ev;
            ev.SetBlockSize(block);
            ev.SetInput(bars.data(), static_cast<int>(bars.size()), 0);
            std::vector<std::vector<float>> lines(program.outputs.size(),
                                                  std::vector<float>(zcalc::OutputRoom(static_cast<int>(bars.size()))));
            std::vector<float*> out;
            for (auto& l : lines) out.push_back(l.data());
            double params[6] = {};
            ASSERT_EQ(ev.Run(program, params, out.data(), static_cast<int>(out.size())), 0);
            if (block == 0) {
                whole = lines;
                continue;
            }
            for (size_t k = 0; k < lines.size(); ++k)
                EXPECT_EQ(0, std::memcmp(lines[k].data(), whole[k].data(), lines[k].size() * sizeof(float)))
                    << "block " << block << " line " << k;
        }
    }
}

TEST(FormulaLanguage, FollowingThePlanGivesTheSameBitsAsOperationsOneByOne)
{
    // Operations reading the bars straight, writing their lines in their own pass, and the smoothed
    // difference run in one pass, against every operation by itself over columns; on a series with
    // gaps (G, and bars whose close is missing), whole and in blocks, some lines not asked for.
    std::vector<CALCBAR> bars;
    for (int i = 0; i < 180; ++i) {
        double c = 30 + 6 * std::sin(i * 0.17) + (i % 5) * 0.25;
        bool gap = i % 23 == 4 || (i >= 90 && i < 97);
        bars.push_back(MakeBar(1, c - 0.5, c + 1 + (i % 3), c - 1, c, gap ? 0 : 100 + i, c * 100));
    }
    bars[0].close = std::nanf("");
    bars[40].close = std::nanf("");
    bars[150].close = HUGE_VALF;
    const char* const sources[] = {
        "M:MA(C,20);",
        "E:EMA(C,12);",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;",
        "DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:2*(DIF-DEA); X:DIF+1;",
        "G:=C/(V>0); DIF:SMA(G,12,2)-EMA(G,26); DEA:SMA(DIF,9,1); B:DIF;",
        "A:=EMA(V,5)-EMA(V,10); B:EMA(A,3); S:SUM(AMOUNT,0); T:SUM(O,4); U:MA(H,0); W:SMA(L,0,1);",
        "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;",
        "LC:=REF(C,1); R:SMA(MAX(C-LC,0),14,1)/SMA(ABS(C-LC),14,1)*100; Q:MA(C,5); Q2:Q;",
        "CROSS(MA(CLOSE,5),MA(CLOSE,10));",
        "A:EMA(C,0)-EMA(C,5); B:EMA(A,3); C1:MA(C,-1); D1:SUM(C,-2);",
        // Relative strength: the ratio alone, three sharing their moves, over a computed series with a
        // floor and a longer shift, over volumes, an intermediate drawn, and lengths that cannot run.
        "LC:=REF(C,1); R:SMA(MAX(C-LC,0),14,1)/SMA(ABS(C-LC),14,1)*100;",
        ("LC:=REF(CLOSE,1); R1:SMA(MAX(CLOSE-LC,0),6,1)/SMA(ABS(CLOSE-LC),6,1)*100; "
         "R2:SMA(MAX(CLOSE-LC,0),12,1)/SMA(ABS(CLOSE-LC),12,1)*100; "
         "R3:SMA(MAX(CLOSE-LC,0),24,1)/SMA(ABS(CLOSE-LC),24,1)*100;"),
        "G:=C/(V>0); LG:=REF(G,2); R:100*(EMA(MAX(G-LG,0.5),5)/SMA(ABS(G-LG),9,2));",
        "LV:=REF(VOL,1); R:SMA(MAX(VOL-LV,0),5,1)/SMA(ABS(VOL-LV),5,1)*100;",
        "LC:=REF(C,1); U:SMA(MAX(C-LC,0),6,1); R:U/SMA(ABS(C-LC),6,1)*100;",
        "LC:=REF(C,1); R:SMA(MAX(C-LC,0),0,1)/SMA(ABS(C-LC),14,1)*100;",
        "LC:=REF(C,-1); R:SMA(MAX(C-LC,0),6,1)/SMA(ABS(C-LC),6,1)*100;",
        // Bands around an average: the usual, over a computed series, other lengths and orders, the
        // variance of volumes, and lengths that cannot run.
        "M:MA(C,20); UP:M+2*STD(C,20); DN:M-2*STD(C,20);",
        "G:=C/(V>0); M:MA(G,10); UP:M+1.5*STDP(G,10); DN:M-1.5*STDP(G,10);",
        "M:MA(C,5); UP:STD(C,12)*2+M; DN:M-STD(C,12)*2;",
        "M:MA(VOL,8); UP:M+VAR(VOL,8)*0.001; DN:M-VAR(VOL,8)*0.001;",
        "M:MA(C,0); UP:M+2*STD(C,1); DN:M-2*STD(C,1);",
        // The stochastic oscillator (the usual one is above): over a computed series, an extreme drawn,
        // a smoothing that cannot run.
        "G:=C/(V>0); RSV:=(G-LLV(G,20))/(HHV(G,20)-LLV(G,20))*100; K:EMA(RSV,4); D:SMA(K,5,2); J:K*3-D*2;",
        "LO:LLV(L,5); RSV:=(C-LO)/(HHV(H,5)-LO)*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;",
        "RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100; K:SMA(RSV,0,1); D:SMA(K,3,1); J:3*K-2*D;",
        // Two moving sums crossing (the other way round as well): the usual condition, the averages drawn
        // or read again, over volumes and a computed series with gaps, a running total, windows longer
        // than the series and lengths that cannot run.
        "CROSS(MA(C,10),MA(C,5));",
        "A:MA(C,5); B:MA(C,20); X:CROSS(B,A);",
        "M:=MA(C,4); CROSS(M,MA(C,9)); Y:M*2;",
        "CROSS(SUM(VOL,3),SUM(VOL,0)/30);",
        "CROSS(SUM(VOL,3),MA(VOL,8));",
        "G:=C/(V>0); CROSS(MA(G,3),MA(G,7));",
        "CROSS(MA(C,300),MA(C,2));",
        "CROSS(MA(C,0),MA(C,5));",
        "CROSS(MA(C,5),MA(C,-3));",
    };
    const int n = static_cast<int>(bars.size());
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        zcalc::Program program;
        zcalc::CompileError error;
        ASSERT_TRUE(zcalc::CompileFormula(source, {}, program, error)) << error.message;
        if (std::strstr(source, "DEA:")) {
            bool planned = false;
            for (const zcalc::Instr& in : program.code) planned = planned || in.fuse == zcalc::Fuse::Smoothed;
            EXPECT_TRUE(planned);
        }
        auto planned = [&](zcalc::Fuse fuse) {
            for (const zcalc::Instr& in : program.code)
                if (in.fuse == fuse) return true;
            return false;
        };
        if (std::strstr(source, "MAX(")) {
            EXPECT_TRUE(planned(zcalc::Fuse::Strength));
        }
        if (std::strstr(source, "DN:")) {
            EXPECT_TRUE(planned(zcalc::Fuse::Bands));
        }
        if (std::strstr(source, "J:")) {
            EXPECT_TRUE(planned(zcalc::Fuse::Stochastic));
        }
        if ((std::strstr(source, "CROSS(MA(") && !std::strstr(source, ",-3)")) || std::strstr(source, "CROSS(M,MA(") ||
            std::strstr(source, "CROSS(SUM(VOL,3),MA(")) {
            EXPECT_TRUE(planned(zcalc::Fuse::Crossing));
        }
        for (int block : {0, 1, 13, 64}) {
            for (bool skipFirst : {false, true}) {
                std::vector<std::vector<float>> want, got;
                for (bool fusion : {false, true}) {
                    zcalc::Evaluator ev;
                    ev.SetFusion(fusion);
                    ev.SetBlockSize(block);
                    ev.SetInput(bars.data(), n, 0);
                    std::vector<std::vector<float>> lines(program.outputs.size(),
                                                          std::vector<float>(zcalc::OutputRoom(n), 7.0f));
                    std::vector<float*> out;
                    for (auto& l : lines) out.push_back(l.data());
                    if (skipFirst) out[0] = nullptr;
                    double params[6] = {};
                    ASSERT_EQ(ev.Run(program, params, out.data(), static_cast<int>(out.size())), 0);
                    (fusion ? got : want) = lines;
                }
                for (size_t k = 0; k < want.size(); ++k)
                    EXPECT_EQ(0, std::memcmp(got[k].data(), want[k].data(), want[k].size() * sizeof(float)))
                        << "block " << block << " line " << k << (skipFirst ? " (line 0 not asked for)" : "");
            }
        }
    }
}

TEST(FormulaLanguage, QuickRunsGiveTheSameBitsAndNoInfinityOverALongSeries)
{
    // Averages, MACD, bands and KDJ in their quick runs of 256 bars, against every operation by itself:
    // over thousands of bars of prices with a missing close, an infinity coming in and leaving, a stretch
    // of one-price days (a stochastic range of 0) and one of flat lows under higher closes (a range of 0
    // the close is above: an infinite ratio) inside such runs, and over series scaled near the edge
    // of the float range and past it, where a line's values beyond it must be no value. Whole and in blocks,
    // with and without the missing close and the infinity (a careful run looks over the whole line).
    std::vector<CALCBAR> clean;
    for (int i = 0; i < 3000; ++i) {
        const double price = 12.3 * (1 + 0.3 * std::sin(i * 0.01)) + 0.4 * std::sin(i * 0.37);
        const float c = static_cast<float>(std::round(price * 100) / 100);
        if (i >= 2000 && i < 2015)
            clean.push_back(MakeBar(1, 10, 10, 10, 10, 100, 1000));
        else if (i >= 2100 && i < 2115)
            clean.push_back(MakeBar(1, 10, 10.2, 10, 10.1, 100, 1010));
        else
            clean.push_back(MakeBar(1, c - 0.1, c + 0.2 + (i % 3) * 0.1, c - 0.3, c, 100 + i % 7, c * 100));
    }
    std::vector<CALCBAR> gaps = clean;
    gaps[1000].close = std::nanf("");
    gaps[2700].close = HUGE_VALF;
    const std::string e37 = "1" + std::string(37, '0'), e40 = e37 + "000";
    struct Case {
        std::string source;
        size_t line;     // the line looked at for values beyond the float range
        bool pastFloat;  // some of its values before the missing close are beyond it
    };
    const Case cases[] = {
        {"M:MA(C,5);", 0, false},
        {"M:MA(C,20);", 0, false},
        {"M:MA(C*3" + e37.substr(1) + ",5);", 0, true},  // 2.6e38 to 4.9e38
        {"DIF:EMA(CLOSE,12)-EMA(CLOSE,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;", 2, false},
        {"X:=C*" + e37 + "; DIF:EMA(X,12)-EMA(X,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2;", 2, false},
        {"DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*" + e40 + ";", 2, true},
        {"M:MA(C,20); UP:M+2*STD(C,20); DN:M-2*STD(C,20);", 1, false},
        {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;", 2, false},
        {"RSV:=(CLOSE-LLV(LOW,9))/(HHV(LOW,9)-LLV(LOW,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;", 2, false},
    };
    const int n = static_cast<int>(clean.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        zcalc::Program program;
        zcalc::CompileError error;
        ASSERT_TRUE(zcalc::CompileFormula(c.source, {}, program, error)) << error.message;
        for (int run = 0; run < 6; ++run) {
            const int block = run % 3 == 0 ? 0 : run % 3 == 1 ? 100 : 1000;
            const std::vector<CALCBAR>& bars = run < 3 ? gaps : clean;
            SCOPED_TRACE(run < 3 ? "with a missing close and an infinity" : "without");
            std::vector<std::vector<float>> want, got;
            for (bool fusion : {false, true}) {
                zcalc::Evaluator ev;
                ev.SetFusion(fusion);
                ev.SetBlockSize(block);
                ev.SetInput(bars.data(), n, 0);
                std::vector<std::vector<float>> lines(program.outputs.size(),
                                                      std::vector<float>(zcalc::OutputRoom(n), 7.0f));
                std::vector<float*> out;
                for (auto& l : lines) out.push_back(l.data());
                double params[6] = {};
                ASSERT_EQ(ev.Run(program, params, out.data(), static_cast<int>(out.size())), 0);
                (fusion ? got : want) = lines;
            }
            for (size_t k = 0; k < want.size(); ++k) {
                EXPECT_EQ(0, std::memcmp(got[k].data(), want[k].data(), want[k].size() * sizeof(float)))
                    << "block " << block << " line " << k;
                for (int i = 0; i < n; ++i)
                    ASSERT_FALSE(std::isinf(got[k][static_cast<size_t>(i)])) << "line " << k << " bar " << i;
            }
            int beyond = 0;
            for (int i = 100; i < 1000; ++i) beyond += IsCalcNoData(got[c.line][static_cast<size_t>(i)]);
            if (c.pastFloat) {
                EXPECT_GT(beyond, 0) << "block " << block;
            } else {
                EXPECT_EQ(beyond, 0) << "block " << block;
            }
        }
    }
}

TEST(FormulaLanguage, SmoothingsTakeTheirDefinitionsBitsAroundMissingValuesAndInfinities)
{
    // EMA and SMA run stretches of 256 bars without asking for a missing value, and do a stretch again
    // when one came in: against the definition written out (a missing value gives no value and keeps the
    // smoothing, which starts at the first value), over thousands of bars with missing closes alone and
    // in a row inside such stretches, then an infinity for good; read from the bars and from a column
    // with gaps of its own; whole and in blocks, following the plan and operation by operation.
    std::vector<CALCBAR> bars;
    for (int i = 0; i < 3000; ++i) {
        const float c =
            static_cast<float>(std::round((20 + 4 * std::sin(i * 0.013) + 0.3 * std::sin(i * 0.41)) * 100) / 100);
        bars.push_back(MakeBar(1, c, c + 0.2, c - 0.2, c, i % 97 == 50 ? 0 : 100 + i % 5, c * 100));
    }
    bars[0].close = std::nanf("");
    bars[700].close = std::nanf("");
    for (int i = 1000; i < 1005; ++i) bars[static_cast<size_t>(i)].close = std::nanf("");
    bars[2700].close = HUGE_VALF;
    struct Case {
        const char* source;
        double weight;
        bool gaps;  // the series is C/(V>0): no value where the volume is 0
    };
    const Case cases[] = {{"E:EMA(C,12);", 2.0 / 13, false},
                          {"S:SMA(CLOSE,7,2);", 2.0 / 7, false},
                          {"G:=C/(V>0); E:EMA(G,5);", 2.0 / 6, true}};
    const int n = static_cast<int>(bars.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<float> want(static_cast<size_t>(n));
        const double rest = 1.0 - c.weight;
        double y = 0;
        bool started = false;
        for (int i = 0; i < n; ++i) {
            const CALCBAR& b = bars[static_cast<size_t>(i)];
            double v = b.close;
            if (c.gaps) v = b.volume > 0 ? v : std::nan("");
            float& w = want[static_cast<size_t>(i)];
            w = CalcNoData();
            if (std::isnan(v)) continue;
            y = started ? c.weight * v + rest * y : v;
            started = true;
            if (std::isfinite(y)) w = static_cast<float>(y);
        }
        zcalc::Program program;
        zcalc::CompileError error;
        ASSERT_TRUE(zcalc::CompileFormula(c.source, {}, program, error)) << error.message;
        for (int block : {0, 100, 1000}) {
            for (bool fusion : {false, true}) {
                zcalc::Evaluator ev;
                ev.SetFusion(fusion);
                ev.SetBlockSize(block);
                ev.SetInput(bars.data(), n, 0);
                std::vector<float> line(zcalc::OutputRoom(n), 7.0f);
                float* out[1] = {line.data()};
                double params[6] = {};
                ASSERT_EQ(ev.Run(program, params, out, 1), 0);
                EXPECT_EQ(0, std::memcmp(line.data(), want.data(), want.size() * sizeof(float)))
                    << "block " << block << (fusion ? "" : ", operation by operation");
            }
        }
    }
}

TEST(FormulaLanguage, CrossingAveragesInOnePassGiveTheSameBitsOverALongSeries)
{
    // Two moving averages and their cross in one pass, against each operation by itself: over thousands of
    // bars of prices (the quick stretches of 256 bars) with a missing close and an infinity coming in and
    // leaving inside such stretches, whole and in blocks.
    std::vector<CALCBAR> bars;
    for (int i = 0; i < 3000; ++i) {
        const double price = 12.3 * (1 + 0.3 * std::sin(i * 0.01)) + 0.4 * std::sin(i * 0.37);
        const float c = static_cast<float>(std::round(price * 100) / 100);
        bars.push_back(MakeBar(1, c, c, c, c, 100 + i % 7, c * 100));
    }
    bars[1000].close = std::nanf("");
    bars[2700].close = HUGE_VALF;
    const char* const sources[] = {"CROSS(MA(CLOSE,5),MA(CLOSE,10));", "CROSS(MA(C,60),MA(C,20));",
                                   "CROSS(MA(C,250),MA(C,120));"};
    const int n = static_cast<int>(bars.size());
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        zcalc::Program program;
        zcalc::CompileError error;
        ASSERT_TRUE(zcalc::CompileFormula(source, {}, program, error)) << error.message;
        for (int block : {0, 100, 1000}) {
            std::vector<float> want, got;
            int hits = 0;
            for (bool fusion : {false, true}) {
                zcalc::Evaluator ev;
                ev.SetFusion(fusion);
                ev.SetBlockSize(block);
                ev.SetInput(bars.data(), n, 0);
                std::vector<float> line(zcalc::OutputRoom(n), 7.0f);
                float* out[1] = {line.data()};
                double params[6] = {};
                ASSERT_EQ(ev.Run(program, params, out, 1), 0);
                (fusion ? got : want) = line;
            }
            for (int i = 0; i < n; ++i) hits += want[static_cast<size_t>(i)] == 1.0f;
            EXPECT_GE(hits, 3);  // the averages cross, so the test sees both answers
            EXPECT_EQ(0, std::memcmp(got.data(), want.data(), want.size() * sizeof(float))) << "block " << block;
        }
    }
}
