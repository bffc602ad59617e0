// Runs a compiled formula over the bars of one stock, a whole column per operation.
// Missing values are NaN inside and CALC_NODATA in the outputs.
#pragma once

#include <string>
#include <vector>

#include "libs/ZCalc/calc_records.h"
#include "libs/ZCalc/logic/formula_program.h"

namespace zcalc {

struct AnyLane;

// Room an output array needs for n bars: six blocks of n values and the drawing code.
inline size_t OutputRoom(int n) { return static_cast<size_t>(n) * 6 + 1; }

class Evaluator {
public:
    // The bars stay the caller's until the next SetInput; capital is the tradable share capital in lots
    // (0 when unknown). Input columns are converted once per input, when a formula first needs them.
    void SetInput(const CALCBAR* bars, int count, double capital);
    int BarCount() const { return m_n; }
    void SetCapital(double capital)
    {
        m_capital = capital;
        m_converted &= ~(1u << IN_CAPITAL);
    }

    // Runs the program with the parameter values (params[i] for parameter i). out[k] receives output
    // line k and must hold OutputRoom(BarCount()) floats; null entries are skipped. 0, or -1 when
    // there are no bars or the run is refused (Error() says why; the lines then hold no values).
    // Buffers grow to the largest input seen; a run of the same size allocates nothing. No exception
    // leaves a run.
    int Run(const Program& prog, const double* params, float* const* out, int outCount) noexcept;
    // Why the last run was refused; empty after a run that went through.
    const std::string& Error() const { return m_error; }

    // The work memory a run may take: a program whose columns over the bars would need more is refused.
    static constexpr size_t kWorkLimit = size_t{256} << 20;
    // The work memory the program needs over count bars.
    static size_t WorkBytes(const Program& prog, int count);

    // Bars per block: the program can run block after block, every column operation over one block
    // before the next block starts (each series operation carries its state across). 0, the default,
    // runs each operation over all bars at once: on day bars of a stock blocks measured no faster.
    // Results are the same for every block size.
    void SetBlockSize(int bars) { m_block = bars; }

    // Whether runs follow the program's plan (the default): operations reading the bars straight,
    // writing their output lines in their own pass, and run together in one pass. Off, every
    // operation runs by itself over columns; the results are the same bits.
    void SetFusion(bool on) { m_fusion = on; }

private:
    // What a series operation carries from one block into the next.
    struct SeriesState {
        double y;        // smoothing: the last value; extremes over all bars: the best so far
        double sum;      // moving sums
        bool started;    // smoothing and sums from the first value on
        int count;       // moving counts; values missing from a moving sum
        int head, tail;  // sliding extremes: the candidates in deque[head, tail)
        int* deque;
        int mark;      // BARSLAST: the last true bar; BARSCOUNT: the first valued bar (-1 none)
        double carry;  // moving sums: the rounding error of sum, to be added back
        // Moving deviations: sums of (x - shift) and its squares; the bar the shift was taken at;
        // the bars in a row holding the same value, and that value.
        double shift, sumSq;
        int shiftAt, run;
        double last;
    };

    const double* Column(int index) const
    {
        return index < IN_COUNT ? m_input[index].data() : &m_work[static_cast<size_t>(index - IN_COUNT) * m_n];
    }
    // The field of an input series (OPEN to AMOUNT) in the first bar.
    const unsigned char* BarField(int series) const;
    double* WorkColumn(int index) { return &m_work[static_cast<size_t>(index - IN_COUNT) * m_n]; }
    void ConvertInputs(uint32_t which, int begin, int end);
    void PrepareInputs(uint32_t used);
    // Each returns true when it also wrote the values into out (null: no output line).
    bool Execute(const Instr& in, SeriesState& st, int begin, int end, float* out);
    void ExecuteScalar(const Instr& in);
    bool ExecuteSeries(const Instr& in, SeriesState& st, int begin, int end, float* out);
    template <class Source>
    bool ExecuteInOrder(const Instr& in, const Source& x, SeriesState& st, int begin, int end, float* out);
    bool SmoothWeight(const Instr& in, double& w) const;
    // The state of an operation that reads bar after bar, as a lane of a pass (false: no valid
    // length or weight), and back.
    bool LoadLane(const Instr& in, const SeriesState& st, AnyLane& lane) const;
    static void StoreLane(const AnyLane& lane, SeriesState& st);
    bool RunPair(const Instr& first, const Instr& second, SeriesState& st1, SeriesState& st2, int begin, int end,
                 float* line1, float* line2);
    // The operations of a Fuse::Smoothed group at code[k]; false when they must run one by one.
    bool RunSmoothedDifference(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                               uint32_t& written);
    // The operations of a Fuse::Strength, Bands or Stochastic group at code[k]; false when they must run one by one.
    bool RunStrength(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                     uint32_t& written);
    bool RunBands(const Program& prog, size_t k, int begin, int end, float* const* out, int lines, uint32_t& written);
    bool RunStochastic(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                       uint32_t& written);
    // The two moving sums and their CROSS of a Fuse::Crossing group at code[k]; false when they must run one
    // by one.
    bool RunCrossing(const Program& prog, size_t k, int begin, int end, float* const* out, int lines,
                     uint32_t& written);
    // Where the operations of a group keep their values: a column where one is read later (else null), and
    // the output line an operation writes (null: none wanted); marks the lines written.
    void GroupTargets(const Instr* in, int count, float* const* out, int lines, uint32_t& written, double** col,
                      float** line);
    void WriteOutput(const OutputLine& line, float* out, int begin, int end);
    void Sar(const Instr& in, double* d);
    int RunChecked(const Program& prog, const double* params, float* const* out, int outCount);

    const CALCBAR* m_bars = nullptr;
    int m_n = 0;
    int m_block = 0;
    bool m_fusion = true;
    // Output lines of the current block whose passes saw every value within the float range: the look
    // for infinities over the lines afterwards leaves them out.
    uint32_t m_checkedLines = 0;
    double m_capital = 0;
    uint32_t m_converted = 0;
    std::vector<double> m_input[IN_COUNT];
    std::vector<double> m_work;
    std::vector<double> m_scalars;
    std::vector<SeriesState> m_states;
    std::vector<int> m_deque;
    std::string m_error;
};

}  // namespace zcalc
