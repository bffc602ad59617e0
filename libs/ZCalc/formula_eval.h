// Runs a compiled formula over the bars of one stock, a whole column per operation.
// Missing values are NaN inside and CALC_NODATA in the outputs.
#pragma once

#include <vector>

#include "libs/ZCalc/calc_records.h"
#include "libs/ZCalc/formula_program.h"

namespace zcalc {

// Room an output array needs for n bars: six blocks of n values and the drawing code.
inline size_t OutputRoom(int n) { return static_cast<size_t>(n) * 6 + 1; }

class Evaluator {
public:
    // The bars stay the caller's until the next SetInput; capital is the tradable share capital in lots
    // (0 when unknown). Input columns are converted once per input, when a formula first needs them.
    void SetInput(const CALCBAR* bars, int count, double capital);
    int BarCount() const { return m_n; }
    void SetCapital(double capital) {
        m_capital = capital;
        m_converted &= ~(1u << IN_CAPITAL);
    }

    // Runs the program with the parameter values (params[i] for parameter i). out[k] receives output
    // line k and must hold OutputRoom(BarCount()) floats; null entries are skipped. 0, or -1 when
    // there are no bars. Buffers grow to the largest input seen; a run of the same size allocates nothing.
    int Run(const Program& prog, const double* params, float* const* out, int outCount);

    // Bars per block: the program can run block after block, every column operation over one block
    // before the next block starts (each series operation carries its state across). 0, the default,
    // runs each operation over all bars at once: on day bars of a stock blocks measured no faster.
    // Results are the same for every block size.
    void SetBlockSize(int bars) { m_block = bars; }

private:
    // What a series operation carries from one block into the next.
    struct SeriesState {
        double y;        // smoothing: the last value; extremes over all bars: the best so far
        double sum;      // moving sums
        bool started;    // smoothing and sums from the first value on
        int count;       // moving counts; values missing from a moving sum
        int head, tail;  // sliding extremes: the candidates in deque[head, tail)
        int* deque;
        int mark;        // BARSLAST: the last true bar; BARSCOUNT: the first valued bar (-1 none)
    };

    const double* Column(int index) const {
        return index < IN_COUNT ? m_input[index].data() : &m_work[static_cast<size_t>(index - IN_COUNT) * m_n];
    }
    double* WorkColumn(int index) { return &m_work[static_cast<size_t>(index - IN_COUNT) * m_n]; }
    void ConvertInputs(uint32_t which, int begin, int end);
    void PrepareInputs(uint32_t used);
    void Execute(const Instr& in, SeriesState& st, int begin, int end);
    void ExecuteScalar(const Instr& in);
    void ExecuteSeries(const Instr& in, SeriesState& st, int begin, int end);
    void WriteOutput(const OutputLine& line, float* out, int begin, int end);
    void Sar(const Instr& in, double* d);

    const CALCBAR* m_bars = nullptr;
    int m_n = 0;
    int m_block = 0;
    double m_capital = 0;
    uint32_t m_converted = 0;
    std::vector<double> m_input[IN_COUNT];
    std::vector<double> m_work;
    std::vector<double> m_scalars;
    std::vector<SeriesState> m_states;
    std::vector<int> m_deque;
};

}  // namespace zcalc
