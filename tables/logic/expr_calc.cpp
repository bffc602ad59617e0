// The expression evaluator: scanner, shift-reduce table and the arithmetic of each rule.
#include "tables/logic/expr_calc.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Magnitude limit of an exponent: e^11356 is the largest power the arithmetic accepts.
const double ExponentLimit = 11356;
// Rule 5 treats a divisor of smaller magnitude as zero, so 1/0.0000005 is an arithmetic error.
const double NearZero = 0.000001;
// Bounds ROUND, TRUNC and both sides of MOD; it lies within int32_t, which the casts in MOD rely
// on.
const double WholeLimit = 1e9;

// True for the states in which a new operand must begin: at the start, after an opening
// parenthesis and after a binary operator. State 5, after a unary minus, is left out because it
// accepts only a number or a function.
bool ExpectsOperand(int state)
{
    switch (state) {
    case 0:
    case 9:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
    case 40: return true;
    default: return false;
    }
}

// The state after a reduction, from the state left on top and the rule's group.
int GotoExpression(int top)
{
    // A whole expression can stand at the start, in plain parentheses or as a function argument.
    // The -1 of the other states makes Reduce report an error.
    switch (top) {
    case 0: return 1;
    case 9: return 19;
    case 20: return 28;
    default: return -1;
    }
}

// After plus or minus the term gets state 21 or 22 instead of 2, so that a following * or / is
// still taken in before the sum is formed.
int GotoTerm(int top)
{
    switch (top) {
    case 0:
    case 9:
    case 20: return 2;
    case 12: return 21;
    case 13: return 22;
    default: return -1;
    }
}

// State 3 can still be followed by MOD; states 23, 24, 25 and 80 complete a *, /, ^ or MOD, which
// Evaluate then reduces whatever the next token is.
int GotoModTerm(int top)
{
    switch (top) {
    case 0:
    case 9:
    case 12:
    case 13:
    case 20: return 3;
    case 14: return 23;
    case 15: return 24;
    case 16: return 25;
    case 40: return 80;
    default: return -1;
    }
}

int GotoUnary(int top) { return ExpectsOperand(top) ? 4 : -1; }

// After a unary minus the operand gets state 17, which leads to the negation of rule 9. This
// happens before ^ is looked at, so -2^2 is 4.
int GotoPrimary(int top)
{
    if (top == 5) return 17;
    return ExpectsOperand(top) ? 6 : -1;
}

int GotoAtom(int top) { return (top == 5 || ExpectsOperand(top)) ? 8 : -1; }

// Spelled in upper case because Evaluate converts the expression first. A new name needs a branch
// in Function too, otherwise its call sets mathError.
const char* const FunctionNames[] = {"ABS",  "ATAN", "COS",   "EXP", "LN",   "ROUND", "SIN",
                                     "SQRT", "SQR",  "TRUNC", "NOT", "BOOL", "SGN"};

}  // namespace

// Only stores the text and clears the stack; the result means nothing until Evaluate has run.
CExprCalc::CExprCalc(const std::string& text) : expression(text) { std::memset(stack, 0, sizeof stack); }

// Halves go down, not away from zero: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -3.
double CExprCalc::RoundHalfDown(double x) { return std::ceil(x - 0.5); }

// Reads the token at position into tokenType, tokenValue and tokenText and moves position behind
// it. Evaluate calls it once and Shift after each push, so the parser always has exactly one token
// of look-ahead.
void CExprCalc::NextToken()
{
    const size_t length = expression.size();
    size_t at = position;
    while (at < length && expression[at] == ' ') ++at;
    tokenStart = static_cast<uint16_t>(at);
    tokenText[0] = 0;
    tokenValue = 0;
    // The position stays at the end, so further calls give TokEnd again.
    if (at >= length) {
        tokenType = TokEnd;
        position = static_cast<uint16_t>(at);
        return;
    }
    const char c = expression[at];
    if (c == '!') {
        tokenType = TokBang;
        position = static_cast<uint16_t>(at + 1);
        return;
    }
    static const char Operators[] = "+-*/^()";
    // strchr also finds the terminating zero of the list, so a zero byte in the text must be
    // excluded or it would index past Codes.
    if (const char* op = std::strchr(Operators, c); op && c) {
        // Must stay in the same order as the characters of Operators, which supply the index.
        static const int Codes[] = {TokPlus, TokMinus, TokTimes, TokDivide, TokPower, TokOpen, TokClose};
        tokenType = Codes[op - Operators];
        position = static_cast<uint16_t>(at + 1);
        return;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
        std::string number;
        bool point = false;
        bool digits = false;
        while (at < length) {
            const char d = expression[at];
            if (std::isdigit(static_cast<unsigned char>(d))) {
                digits = true;
            } else if (d == '.' && !point) {
                point = true;
            } else {
                break;
            }
            number += d;
            ++at;
        }
        // The exponent takes a sign and up to four digits. An E without digits is accepted, and
        // atof then reads only the part before it.
        if (at < length && expression[at] == 'E') {
            number += 'E';
            ++at;
            if (at < length && (expression[at] == '+' || expression[at] == '-')) number += expression[at++];
            for (int n = 0; n < 4 && at < length && std::isdigit(static_cast<unsigned char>(expression[at])); ++n)
                number += expression[at++];
        }
        position = static_cast<uint16_t>(at);
        if (!digits) {
            // A lone "." is not a number.
            tokenType = TokBad;
            return;
        }
        if (number[0] == '.') number.insert(number.begin(), '0');
        tokenType = TokNumber;
        tokenValue = Checked(std::atof(number.c_str()));  // 1E+9999 overflows
        return;
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
        const size_t first = at;
        while (at < length && (std::isalnum(static_cast<unsigned char>(expression[at])) || expression[at] == '_')) ++at;
        position = static_cast<uint16_t>(at);
        const std::string name = expression.substr(first, at - first);
        // MOD stands between two operands like * and so gets a token type of its own instead of
        // being a function.
        if (name == "MOD") {
            tokenType = TokMod;
            return;
        }
        for (const char* known : FunctionNames) {
            if (name == known) {
                tokenType = TokFunction;
                std::snprintf(tokenText, sizeof tokenText, "%s", known);
                return;
            }
        }
        tokenType = TokBad;
        return;
    }
    // The unknown character is still consumed; the parser turns TokBad into an error.
    tokenType = TokBad;
    position = static_cast<uint16_t>(at + 1);
}

// stackTop is the index of the top entry and -1 when empty. A full stack sets parseError, which
// ends the loop in Evaluate.
bool CExprCalc::Push(int state, double value, const char* text)
{
    if (stackTop + 1 >= StackSize) {
        parseError = ErrStackFull;
        return false;
    }
    StackEntry& entry = stack[++stackTop];
    entry.state = static_cast<uint8_t>(state);
    entry.value = value;
    std::snprintf(entry.text, sizeof entry.text, "%s", text ? text : "");
    return true;
}

void CExprCalc::Shift(int state)
{
    // The push has to come first, since NextToken overwrites the value and text being pushed.
    if (Push(state, tokenValue, tokenText)) NextToken();
}

// An infinite or NaN value becomes 0 and sets mathError. Parsing goes on, and Evaluate refuses the
// result at the end.
double CExprCalc::Checked(double value)
{
    if (!std::isfinite(value)) {
        mathError = 1;
        return 0;
    }
    return value;
}

// 0^0 is 1, while 0 to a negative power and a negative base with a fractional exponent are errors.
double CExprCalc::Power(double base, double exponent)
{
    if (base == 0) {
        if (exponent > 0) return 0;
        if (exponent == 0) return 1;
        mathError = 1;
        return 0;
    }
    const bool negative = base < 0;
    if (negative && exponent != std::floor(exponent)) {
        mathError = 1;
        return 0;
    }
    const double magnitude = exponent * std::log(std::fabs(base));
    // The test on the logarithm is wider than a double: 10^400 gives about 921 and passes, and
    // Checked then catches the overflow of pow.
    if (!(magnitude >= -ExponentLimit && magnitude <= ExponentLimit)) {
        mathError = 1;
        return 0;
    }
    return Checked(std::pow(base, exponent));
}

double CExprCalc::Function(const char* name, double x)
{
    // Sets mathError as a side effect when x is out of range; a NaN also counts as outside.
    auto outside = [&](double low, double high) {
        if (x >= low && x <= high) return false;
        mathError = 1;
        return true;
    };
    const std::string f = name;
    if (f == "ABS") return std::fabs(x);
    if (f == "ATAN") return std::atan(x);
    if (f == "COS") return outside(-9e18, 9e18) ? 0 : std::cos(x);
    if (f == "SIN") return outside(-9e18, 9e18) ? 0 : std::sin(x);
    if (f == "EXP") return outside(-ExponentLimit, ExponentLimit) ? 0 : Checked(std::exp(x));
    if (f == "LN") {
        if (!(x > 0)) {
            mathError = 1;
            return 0;
        }
        return std::log(x);
    }
    // The upper limit is infinity, so only negative arguments are refused.
    if (f == "SQRT") return outside(0, HUGE_VAL) ? 0 : std::sqrt(x);
    if (f == "SQR") return outside(-1e246, 1e246) ? 0 : Checked(x * x);
    if (f == "ROUND") return outside(-WholeLimit, WholeLimit) ? 0 : RoundHalfDown(x);
    if (f == "TRUNC") return outside(-WholeLimit, WholeLimit) ? 0 : std::trunc(x);
    // NOT and BOOL take anything closer to 0 than 0.001 as false, so NOT(0.0005) is 1; SGN below
    // compares with 0 exactly.
    if (f == "NOT") return (x > -0.001 && x < 0.001) ? 1 : 0;
    if (f == "BOOL") return (x > -0.001 && x < 0.001) ? 0 : 1;
    if (f == "SGN") return x > 0 ? 1 : (x < 0 ? -1 : 0);
    mathError = 1;
    return 0;
}

// Replaces the symbols of a rule on top of the stack by one entry with the computed value. The
// entry's new state follows from the state uncovered beneath them, through the Goto function of
// the rule's group.
void CExprCalc::Reduce(int rule)
{
    int popped = 1;
    switch (rule) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 100:
    case 14: popped = 3; break;
    case 9: popped = 2; break;
    case 16: popped = 4; break;
    default: popped = 1; break;
    }
    // One entry must remain below the symbols, because its state selects the next one.
    if (stackTop + 1 < popped + 1) {
        parseError = ErrOperatorExpected;
        return;
    }
    // For a rule with one symbol, left and right are the same entry and its value passes through
    // unchanged.
    const StackEntry* symbols = &stack[stackTop - popped + 1];
    const double left = symbols[0].value;
    const double right = symbols[popped - 1].value;
    double value = left;
    int (*next)(int) = nullptr;
    switch (rule) {
    case 1:
        value = Checked(left + right);
        next = GotoExpression;
        break;
    case 2:
        value = Checked(left - right);
        next = GotoExpression;
        break;
    case 3: next = GotoExpression; break;
    case 4:
        value = Checked(left * right);
        next = GotoTerm;
        break;
    case 5:
        if (std::fabs(right) < NearZero) {
            mathError = 1;
            value = 0;
        } else {
            value = Checked(left / right);
        }
        next = GotoTerm;
        break;
    case 6: next = GotoTerm; break;
    case 7:
        value = Power(left, right);
        next = GotoModTerm;
        break;
    case 8: next = GotoModTerm; break;
    // Both sides are rounded first, so 7.5 MOD 3 is 7 % 3 = 1. The remainder has the sign of the
    // left side: -7 MOD 3 is -1.
    case 100: {
        const double a = RoundHalfDown(left);
        const double b = RoundHalfDown(right);
        if (!(std::fabs(a) <= WholeLimit && std::fabs(b) <= WholeLimit) || b == 0) {
            mathError = 1;
            value = 0;
        } else {
            value = static_cast<int32_t>(a) % static_cast<int32_t>(b);
        }
        next = GotoModTerm;
        break;
    }
    case 9:
        value = -symbols[1].value;
        next = GotoUnary;
        break;
    case 10: next = GotoUnary; break;
    case 12: next = GotoPrimary; break;
    case 14:
        value = symbols[1].value;
        next = GotoAtom;
        break;
    case 15: next = GotoAtom; break;
    case 16:
        // The four symbols are name, opening parenthesis, argument and closing parenthesis.
        value = Function(symbols[0].text, symbols[2].value);
        next = GotoAtom;
        break;
    default: parseError = ErrOperatorExpected; return;
    }
    stackTop -= popped;
    const int state = next(stack[stackTop].state);
    if (state < 0) {
        parseError = ErrOperatorExpected;
        return;
    }
    Push(state, value, nullptr);
}

// Runs the shift-reduce loop from a fresh state. For 2+3*4 the 2 is reduced to state 1, + is
// shifted and 3 reaches state 21. There * is shifted before anything is added, so rule 4 gives 12
// and then rule 1 gives 14.
void CExprCalc::Evaluate()
{
    for (char& c : expression) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    position = 0;
    tokenStart = 0;
    stackTop = -1;
    parseError = ErrNone;
    mathError = 0;
    result = 0;
    // Invalid until proven otherwise, so each early return below leaves a refused result.
    resultInvalid = 1;
    // The token positions are 16-bit, and a longer text would not fit them.
    if (expression.size() > 0xFFFF) return;
    Push(0, 0, nullptr);
    NextToken();
    bool accepted = false;
    // Every shift consumes a token and every token is reduced at most a bounded number of times, so the
    // loop ends; the guard is for safety only.
    for (size_t steps = 0; !accepted && parseError == ErrNone && steps < 64 * (expression.size() + 4); ++steps) {
        const int state = stack[stackTop].state;
        const int t = tokenType;
        if (ExpectsOperand(state)) {
            switch (t) {
            case TokNumber: Shift(10); break;
            case TokFunction: Shift(11); break;
            case TokMinus: Shift(5); break;
            case TokOpen: Shift(9); break;
            case TokBang:
                mathError = 1;
                parseError = ErrOperandExpected;
                break;
            default: parseError = ErrOperandExpected; break;
            }
            continue;
        }
        switch (state) {
        case 1:
            if (t == TokEnd)
                accepted = true;
            else if (t == TokPlus)
                Shift(12);
            else if (t == TokMinus)
                Shift(13);
            else
                parseError = ErrOperatorExpected;
            break;
        // Only when no * or / follows does the term become an expression; this gives them
        // precedence over + and -.
        case 2:
            if (t == TokTimes)
                Shift(14);
            else if (t == TokDivide)
                Shift(15);
            else
                Reduce(3);
            break;
        case 3:
            if (t == TokMod)
                Shift(40);
            else
                Reduce(6);
            break;
        // The right side of ^ comes back to this state and may shift another ^ first, so 2^3^2 is
        // 2^9 = 512.
        case 4:
            if (t == TokPower)
                Shift(16);
            else
                Reduce(8);
            break;
        // An opening parenthesis or a second minus straight after a unary minus ends in
        // ErrOperandExpected.
        case 5:
            if (t == TokNumber)
                Shift(10);
            else if (t == TokFunction)
                Shift(11);
            else
                parseError = ErrOperandExpected;
            break;
        case 6: Reduce(10); break;
        case 8: Reduce(12); break;
        case 10: Reduce(15); break;
        case 11:
            if (t == TokOpen)
                Shift(20);
            else
                parseError = ErrOpenExpected;
            break;
        case 17: Reduce(9); break;
        // Both states hold an expression inside parentheses. They part at the closing one: 27
        // leads to rule 14 with three symbols, 29 to rule 16 with four, including the function
        // name.
        case 19:
        case 28:
            if (t == TokPlus)
                Shift(12);
            else if (t == TokMinus)
                Shift(13);
            else if (t == TokClose)
                Shift(state == 19 ? 27 : 29);
            else
                parseError = ErrCloseExpected;
            break;
        // Another + or - reduces first, so 10-4-3 is worked from the left: 6, then 3.
        case 21:
        case 22:
            if (t == TokTimes)
                Shift(14);
            else if (t == TokDivide)
                Shift(15);
            else
                Reduce(state == 21 ? 1 : 2);
            break;
        case 23: Reduce(4); break;
        case 24: Reduce(5); break;
        case 25: Reduce(7); break;
        case 27: Reduce(14); break;
        case 29: Reduce(16); break;
        case 80: Reduce(100); break;
        default: parseError = ErrOperatorExpected; break;
        }
    }
    // An expression that parsed to its end is still refused if any step set mathError, even where
    // the 0 put in its place did not affect the value.
    if (!accepted || parseError != ErrNone || mathError != 0) return;
    resultInvalid = 0;
    result = stack[stackTop].value;
}
