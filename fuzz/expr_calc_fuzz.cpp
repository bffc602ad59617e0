// The expression evaluator on any text: it ends, stays inside its fixed stack, and its outcome is either
// invalid with a zero result or valid with a finite one.
#include <cmath>
#include <string>

#include "tables/logic/expr_calc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CExprCalc calc(std::string(reinterpret_cast<const char*>(data), size));
    calc.Evaluate();
    if (calc.resultInvalid != 0 && calc.result != 0) __builtin_trap();
    if (calc.resultInvalid == 0 && (!std::isfinite(calc.result) || calc.parseError != 0 || calc.mathError != 0))
        __builtin_trap();
    if (calc.stackTop >= CExprCalc::StackSize) __builtin_trap();
    return 0;
}
