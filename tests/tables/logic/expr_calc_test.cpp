// The expression evaluator against a table of expressions as the custom pages hand them over: precedence,
// grouping, the unary minus, numbers, each function at and beyond its range, and every way to fail.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tables/logic/expr_calc.h"

namespace {

// For an invalid case the value is 0, the result the evaluator must leave after a failure.
struct Case {
    const char* text;
    bool valid;
    double value;
};

// MOD binds tighter than "*" on its right and groups from the left: "7 MOD 3 * 2" is 1*2, not 7
// MOD 6. Powers group from the right, so "2^3^2" is 2^9 = 512, and the unary minus comes before
// the power, so "-2^2" is 4. MOD rounds its divisor first: 1.6 becomes 2 and 5 MOD 2 is 1, while
// 0.3 becomes 0 and fails. Ties round down, 2.5 to 2 and -2.5 to -3. Divisors very near zero count
// as zero.
const Case Cases[] = {
    {"1+2*3", true, 7},
    {"(1+2)*3", true, 9},
    {"7 MOD 3 * 2", true, 2},
    {"7 mod 3 mod 2", true, 1},
    {"-7 MOD 3", true, -1},
    {"7 MOD -3", true, 1},
    {"2*7 MOD 3", false, 0},
    {"2^3^2", true, 512},
    {"2^-1", true, 0.5},
    {"0^2", true, 0},
    {"0^0", true, 1},
    {"0^-1", false, 0},
    {"-2^2", true, 4},
    {"-2^3", true, -8},
    {"(-8)^(1/3)", false, 0},
    {"10^400", false, 0},
    {"10/0", false, 0},
    {"10/0.0000001", false, 0},
    {"10/0.00001", true, 1000000},
    {"5 MOD 0.3", false, 0},
    {"5 MOD 0.5", false, 0},  // 0.5 rounds down to 0 on the tie
    {"5 MOD 0.51", true, 0},
    {"5 MOD 1.6", true, 1},
    {"5 MOD 0", false, 0},
    {"ROUND(2.5)", true, 2},
    {"round(2.5)", true, 2},
    {"Round(2.5)", true, 2},
    {"ROUND(-2.5)", true, -3},
    {"ROUND(2.51)", true, 3},
    {"ROUND(2e9)", false, 0},
    {"TRUNC(-2.7)", true, -2},
    {"SQR(3)", true, 9},
    {"SQR(1e200)", false, 0},
    {"SQRT(-1)", false, 0},
    {"SQRT(16)", true, 4},
    {"LN(0)", false, 0},
    {"LN(1)", true, 0},
    {"EXP(0)", true, 1},
    {"EXP(1000)", false, 0},
    {"ABS(-3)", true, 3},
    {"ATAN(0)", true, 0},
    {"COS(0)", true, 1},
    {"SIN(0)", true, 0},
    {"COS(1e19)", false, 0},
    {"NOT(0.0005)", true, 1},
    {"NOT(2)", true, 0},
    {"BOOL(0.0005)", true, 0},
    {"BOOL(-2)", true, 1},
    {"SGN(-5)", true, -1},
    {"SGN(0)", true, 0},
    {"SGN(5)", true, 1},
    {"-SGN(-5)", true, 1},
    {"1+.5", true, 1.5},
    {"1.5E2", true, 150},
    {"1e-2", true, 0.01},
    {"1.2.3", false, 0},
    {"211E+1213", false, 0},
    {".", false, 0},
    {"1+.", false, 0},
    {"-(1)", false, 0},
    {"--1", false, 0},
    {"+1", false, 0},
    {"3 - -1", true, 4},
    {"ABS 3", false, 0},
    {"FOO(1)", false, 0},
    {"-FOO(1)", false, 0},
    {"1 2", false, 0},
    {"1 !", false, 0},
    {"!", false, 0},
    {"1+!", false, 0},
    {"", false, 0},
    {"(1+2", false, 0},
    {"1+2)", false, 0},
    {"1+#", false, 0},
    {"1e300*1e300", false, 0},
    {"  12.5 * 2  ", true, 25},
};

TEST(ExprCalc, TableOfCases)
{
    for (const Case& c : Cases) {
        // A fresh evaluator for each case keeps an earlier error from leaking into the next one.
        CExprCalc calc(c.text);
        calc.Evaluate();
        EXPECT_EQ(calc.resultInvalid, c.valid ? 0 : 1) << c.text;
        // The tolerance grows with the value: about 1e-9 near zero and about 0.001 at 1000000. An
        // invalid case must give exactly 0.
        if (c.valid)
            EXPECT_NEAR(calc.result, c.value, 1e-9 * (1 + std::fabs(c.value))) << c.text;
        else
            EXPECT_EQ(calc.result, 0) << c.text;
    }
}

// The same mistake is named by its place: a second number in "1 2" lacks an operator, but inside
// an open bracket it lacks the closing one. A minus may stand before a number or a function, not
// before a bracket, so "-(1)" lacks an operand.
TEST(ExprCalc, ReportsWhichParseErrorStopped)
{
    const struct {
        const char* text;
        int error;
    } cases[] = {{"1+", CExprCalc::ErrOperandExpected},
                 {"1 2", CExprCalc::ErrOperatorExpected},
                 {"ABS 3", CExprCalc::ErrOpenExpected},
                 {"(1 2)", CExprCalc::ErrCloseExpected},
                 {"-(1)", CExprCalc::ErrOperandExpected}};
    for (const auto& c : cases) {
        CExprCalc calc(c.text);
        calc.Evaluate();
        EXPECT_EQ(calc.parseError, c.error) << c.text;
    }
}

// Forty brackets must fit and 150 must not, so the limit lies between them. Running out is
// reported as a parse error, with the result marked invalid.
TEST(ExprCalc, DeepNestingFillsTheFixedStackInsteadOfGrowing)
{
    std::string fits = std::string(40, '(') + "1" + std::string(40, ')');
    CExprCalc shallow(fits);
    shallow.Evaluate();
    EXPECT_EQ(shallow.resultInvalid, 0);
    EXPECT_EQ(shallow.result, 1);

    std::string deep = std::string(150, '(') + "1" + std::string(150, ')');
    CExprCalc calc(deep);
    calc.Evaluate();
    EXPECT_EQ(calc.parseError, CExprCalc::ErrStackFull);
    EXPECT_EQ(calc.resultInvalid, 1);
}

// The two error kinds are kept apart: LN(0) has sound syntax, so parseError stays 0 while
// mathError is set. Callers must check resultInvalid, because a result of 0 can also be a real
// answer, as in "0^2".
TEST(ExprCalc, MathErrorLetsTheParseFinishButInvalidatesTheResult)
{
    CExprCalc calc("LN(0) + 1");
    calc.Evaluate();
    EXPECT_EQ(calc.parseError, 0);
    EXPECT_EQ(calc.mathError, 1);
    EXPECT_EQ(calc.resultInvalid, 1);
    EXPECT_EQ(calc.result, 0);
}

}  // namespace
