// The engine behind CalcInterface: the formula set, the current input and the evaluator.
#pragma once

#include <string>
#include <vector>

#include "libs/ZCalc/calc_interface.h"
#include "libs/ZCalc/logic/formula_eval.h"
#include "libs/ZCalc/logic/formula_library.h"

// The file in the user folder that keeps the user's formulas and changed parameter values.
#define USER_FORMULA_FILE "UserFormula.txt"

class CalcEngine {
public:
    // Reads the user's formulas (a missing file leaves the built-ins alone): every readable
    // definition. A CALC_LOAD_* status (calc_interface.h).
    int Load(const std::string& userFolder);
    // Writes them back through a temporary file. false when the file cannot be written, or is not
    // to be: its damaged text could not be kept aside, or the set holds fewer definitions than were
    // read and the user removed none.
    bool Save();

    int SetBars(const char* code, int market, int period, const CALCBAR* bars, int count);
    int Fetch(const char* code, int market, int period, int count, tag_NTime from, tag_NTime to, int adjust,
              int variant);
    int Calc(int kind, int index, float** outputs);
    // Why the last Calc was refused; empty when it was not.
    const std::string& Refusal() const { return m_refusal; }
    void ClearRefusal() { m_refusal.clear(); }

    zcalc::FormulaSet formulas;
    DATAIOFUNC dataIO = nullptr;
    // The bars of the last input: the caller's own (read in place) or those fetched into fetched.
    const CALCBAR* input = nullptr;
    std::vector<CALCBAR> fetched;
    int barCount = 0;
    std::vector<void*> arrayPool;  // output arrays given back, for reuse

private:
    double Capital();

    zcalc::Evaluator m_eval;
    std::string m_refusal;
    static bool WriteFileReplacing(const std::string& path, const std::string& text);

    std::string m_userFile;
    int m_loadedCount = 0;  // definitions the user text had after the load
    int m_loadedEdits = 0;
    bool m_keepFile = false;
    std::string m_code;
    int m_market = 0;
    int m_period = 4;
    bool m_capitalKnown = false;
    double m_capital = 0;
};

// Dialogs (calc_dialogs.cpp). Nonzero when formulas changed.
int RunFormulaManager(CalcEngine& engine);
// passwordTyped: the caller's own prompt took the formula's password, the editor does not ask again.
int RunFormulaEditor(CalcEngine& engine, int kind, int index, int period, bool passwordTyped = false);

// Output arrays carry their room in a header before the first value.
size_t OutputArrayRoom(const float* data);
