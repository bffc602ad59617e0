// One line of arithmetic for the expression columns of custom quote pages: numbers, + - * / ^ MOD,
// parentheses and thirteen one-argument functions, parsed by a table-driven shift-reduce parser with a
// fixed stack. Windows-free. One object per evaluation:
//     CExprCalc calc("(1+2)*3");
//     calc.Evaluate();   // calc.resultInvalid == 0, calc.result == 9
#pragma once

#include <cstdint>
#include <string>

class CExprCalc {
public:
    enum Token : int {
        TokPlus = 0,
        TokMinus = 1,
        TokTimes = 2,
        TokDivide = 3,
        TokPower = 4,
        TokOpen = 5,
        TokClose = 6,
        TokNumber = 7,
        TokFunction = 8,
        TokEnd = 9,
        TokBad = 10,
        TokBang = 11,
        TokMod = 12
    };
    enum ParseError : int {
        ErrNone = 0,
        ErrStackFull = 1,
        ErrOperandExpected = 3,
        ErrOperatorExpected = 4,
        ErrOpenExpected = 5,
        ErrCloseExpected = 6
    };
    static const int StackSize = 100;

    explicit CExprCalc(const std::string& text);

    // Parses and computes. Afterwards resultInvalid is 1 and result 0 after any parse or math error,
    // else resultInvalid is 0 and result the value.
    void Evaluate();

    std::string expression;
    int tokenType = TokEnd;
    double tokenValue = 0;
    char tokenText[8] = {};
    uint16_t position = 0;
    uint16_t tokenStart = 0;

    struct StackEntry {
        uint8_t state;
        double value;
        char text[8];
    };
    StackEntry stack[StackSize];
    int stackTop = -1;

    int parseError = ErrNone;
    int mathError = 0;
    int resultInvalid = 1;
    double result = 0;

    // The evaluator's rounding (ROUND and the operands of MOD): the nearer whole number, on a tie the lower.
    static double RoundHalfDown(double x);

private:
    void NextToken();
    void Shift(int state);
    void Reduce(int rule);
    bool Push(int state, double value, const char* text);
    double Checked(double value);
    double Power(double base, double exponent);
    double Function(const char* name, double x);
};
