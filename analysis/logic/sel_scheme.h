// Screening schemes (选股方案): up to 30 conditions on a stock, all combined by AND or all by OR, saved as
// ".Czh" files and run over a list of stocks. This file holds the records, the scheme, its file, the
// operators, the combination of the conditions' results, the ranking and the stock figures; the run itself
// is in scheme_run.h. Windows-free.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "libs/ZCalc/calc_records.h"

// One operand: 0 a price series (sub 0 high, 1 open, 2 low, 3 close), 1 an output line of the condition's
// formula (sub the line), 2 the stock figure of the condition, 3 its candlestick pattern, 4 a constant
// (value the float's bits).
struct SelOperand {
    int16_t type = 0;
    int16_t sub = 0;
    int32_t value = 0;
};
SelOperand SelConstantOperand(float value);
float SelOperandConstant(const SelOperand& operand);

enum SelKind { kSelIndicator = 0, kSelConditionFormula = 1, kSelFigure = 2, kSelColourKLine = 3, kSelPattern = 4 };
constexpr int kSelKinds = 5;

// Operator codes in the order of the operator box.
enum SelOperator {
    kSelEqual = 0,
    kSelAbove,
    kSelBelow,
    kSelRankIs,
    kSelRankTop,
    kSelRankBottom,
    kSelCrossUp,
    kSelCrossDown,
    kSelRise,
    kSelFall,
    kSelTrough,
    kSelPeak
};
constexpr int kSelOperators = 12;
const char* SelOperatorName(int op);
inline bool SelIsRanking(int op) { return op >= kSelRankIs && op <= kSelRankBottom; }

struct CSelCondition {
    int32_t kind = 0;
    int32_t index = 0;  // formula number (0, 1, 3), figure id (2), pattern code group * 100 + entry (4)
    int16_t op = -1;    // -1 for kinds 1, 3 and 4
    SelOperand left;
    std::vector<SelOperand> right;  // one operand for kinds 0 and 2
    int32_t date = 0;               // yyyymmdd
    std::string text;               // begins with the date as "%y-%m-%d "
};

constexpr int kSelMaxConditions = 30;

class CSelScheme {
public:
    CSelScheme() = default;
    virtual ~CSelScheme() = default;

    // Appends a copy; a ranking operator registers the condition's number.
    void Add(const CSelCondition& condition);
    // Deletes condition n (nothing for another n); later ranking numbers drop by one.
    void Delete(int n);
    void Clear();
    bool Contains(const std::string& text) const;
    std::vector<std::string> Descriptions() const;

    int Count() const { return static_cast<int>(m_conditions.size()); }
    const CSelCondition& At(int n) const { return m_conditions[static_cast<size_t>(n)]; }
    const std::vector<CSelCondition>& Conditions() const { return m_conditions; }
    const std::vector<int>& RankingNumbers() const { return m_ranking; }
    bool HasRanking() const { return !m_ranking.empty(); }
    int NonRankingCount() const { return Count() - static_cast<int>(m_ranking.size()); }

    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    bool Or() const { return m_or; }
    void SetOr(bool any) { m_or = any; }

private:
    std::vector<CSelCondition> m_conditions;
    std::vector<int> m_ranking;  // numbers of the ranking conditions, ascending
    std::string m_text;
    bool m_or = false;
};

// ----- The ".Czh" file -----

// The scheme as a file: the count, the conditions, the description last.
std::vector<uint8_t> WriteSchemeFile(const CSelScheme& scheme);
// Reads a whole file into a new scheme, every condition dated dataDate (yyyymmdd) and its description's
// first word replaced by that date. A file that ends early, holds more than 30 conditions, a right-operand
// count above 1, a string past its end, a kind or an operator out of range, or bytes after the description,
// is refused: false, and `out` stays as it was. On success `out` is replaced (its OR flag kept).
bool ReadSchemeFile(const uint8_t* data, size_t length, int dataDate, CSelScheme& out);
// "%y-%m-%d " of a yyyymmdd date.
std::string SelDatePrefix(int date);

// ----- Evaluation pieces -----

constexpr int32_t kSelRankMark = -888888;  // a ranking condition's place during the scan

// The four decisive values of a condition (positions bar count - 1 down to bar count - 4).
using SelRow = std::array<int32_t, 4>;

// One value of the combination table.
int32_t CombineSelValue(int32_t combined, int32_t value, bool any);
// Row 0, then every row from 0 on combined into it; the stock is a hit when element 0 (the newest
// position) is 1.
SelRow CombineResults(const std::vector<SelRow>& rows, bool any);

// An operator over left and right value series at bar t (values before bar 0 are CALC_NODATA): 1 or 0.
// Ranking operators and codes without a name give 0.
int SelCompare(int op, const float* left, const float* right, int count, int t);

// A ranking condition's list: (value, stock), the largest value first; an entry goes before the entries of
// equal value already there.
struct SelRankEntry {
    float value;
    int stock;
};
void SelRankInsert(std::vector<SelRankEntry>& list, float value, int stock);
// The stocks a ranking operator picks from a list: "排名为" N the N-th (from 1), "排名前" N up to N from
// the largest, "排名后" N up to N from the smallest.
std::vector<int> SelRankPick(const std::vector<SelRankEntry>& list, int op, int n);
// The result after the scan. hits in scope order; lists by ranking condition number order.
std::vector<int> ResolveSelRanking(const std::vector<int>& hits, const std::vector<int>& scope, bool any,
                                   bool nonRanking, const std::vector<int>& ops, const std::vector<int>& counts,
                                   const std::vector<std::vector<SelRankEntry>>& lists);

// ----- Stock figures -----

struct SelFigureInfo {
    int id;
    const char* name;
    const char* unit;
};
// The figures offered: ids 0-34 (财务选股) and 40-51 (行情选股); 60-65 are listed but never have a value.
const std::vector<SelFigureInfo>& SelFigures();
const SelFigureInfo* SelFigure(int id);

// What a figure is computed from.
struct SelFigureInput {
    const STOCKRECORD* stock = nullptr;
    const QUOTERECORD* quote = nullptr;  // the current quote (live values)
    bool isIndex = false;
    bool live = true;  // the quote gives ids 40-51; else the date bar of the engine's bars
    const CALCBAR* bars = nullptr;
    int barCount = 0;
    int dateBar = -1;               // the bar of the condition's date
    double elapsedMinutes = 0;      // trading minutes of the day so far (量比, live)
    double referencePerMinute = 0;  // the stock's average volume a minute (量比, live)
};
// The figure's value, false when it has none.
bool SelFigureValue(int id, const SelFigureInput& in, float* value);
