// The per-worker calculation context.
#include "libs/ZCalc/logic/formula_context.h"

namespace zcalc {

int CalcContext::SetInput(const CALCBAR* bars, int count, double capital)
{
    if (count < 0 || (count > 0 && !bars)) {
        // Refused input also drops the previous bars, so BarCount() becomes 0 and later runs give
        // null instead of reading them.
        m_eval.SetInput(nullptr, 0, 0);
        return -1;
    }
    m_eval.SetInput(count > 0 ? bars : nullptr, count, capital);
    return count;
}

const float* CalcContext::Calc(int kind, int index, const float* params, int paramCount, int line)
{
    const Program* prog = m_formulas.ProgramOf(kind, index);
    const int n = m_eval.BarCount();
    // The second limit on line guards out below, which has only CALC_MAX_LINES slots.
    if (!prog || n <= 0 || line < 0 || static_cast<size_t>(line) >= prog->outputs.size() || line >= CALC_MAX_LINES)
        return nullptr;
    double values[CALC_MAX_PARAMS] = {};
    for (int p = 0; p < paramCount && p < CALC_MAX_PARAMS && params; ++p) values[p] = params[p];
    // Run puts a draw code at index n * 6, behind up to six blocks of n floats: with 100 bars, at
    // index 600.
    const size_t room = OutputRoom(n);
    // The buffer only grows, and growing may move it, which ends pointers returned earlier.
    if (m_line.size() < room) m_line.resize(room);
    float* out[CALC_MAX_LINES] = {};
    // Run skips null slots, so just this line is written.
    out[line] = m_line.data();
    if (m_eval.Run(*prog, values, out, static_cast<int>(prog->outputs.size())) != 0) return nullptr;
    return m_line.data();
}

bool CalcContext::CalcLines(int kind, int index, const float* params, int paramCount, int lineCount,
                            const float** lines)
{
    lineCount = lineCount < 0 ? 0 : lineCount > CALC_MAX_LINES ? CALC_MAX_LINES : lineCount;
    // Cleared before the checks, so every failing return leaves nulls.
    for (int k = 0; k < lineCount; ++k) lines[k] = nullptr;
    const Program* prog = m_formulas.ProgramOf(kind, index);
    const int n = m_eval.BarCount();
    if (!prog || n <= 0) return false;
    double values[CALC_MAX_PARAMS] = {};
    for (int p = 0; p < paramCount && p < CALC_MAX_PARAMS && params; ++p) values[p] = params[p];
    const size_t room = OutputRoom(n);
    const int wanted =
        lineCount < static_cast<int>(prog->outputs.size()) ? lineCount : static_cast<int>(prog->outputs.size());
    // Resized before the pointers into it are taken; line k starts at room * k.
    if (m_lines.size() < room * static_cast<size_t>(wanted)) m_lines.resize(room * static_cast<size_t>(wanted));
    float* out[CALC_MAX_LINES] = {};
    for (int k = 0; k < wanted; ++k) out[k] = m_lines.data() + room * static_cast<size_t>(k);
    if (m_eval.Run(*prog, values, out, static_cast<int>(prog->outputs.size())) != 0) return false;
    // Handed out only after a successful run; entries from wanted on stay null.
    for (int k = 0; k < wanted; ++k) lines[k] = out[k];
    return true;
}

}  // namespace zcalc
