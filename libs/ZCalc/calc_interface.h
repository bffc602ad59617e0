// ZCalc.dll: the formula engine the client loads. One instance lives from login to exit.
// Kinds: 0 indicator, 1 condition, 2 trading system, 3 coloured K-line. Period codes 0-11.
#pragma once

#include <cstdint>

#include "libs/ZCalc/calc_records.h"

#ifdef ZCALC_BUILD
#define ZCALC_API __declspec(dllexport)
#else
#define ZCALC_API __declspec(dllimport)
#endif

// The client's data provider (code, market, data type, buffer, count, from, to, flag, parameter).
// Data types 0-11 fetch bars of that period as CALCBARs; count -1 asks for the count; 105 fetches
// the base-information record. Runs synchronously inside the engine's calls.
typedef int32_t(__stdcall* DATAIOFUNC)(const char* code, int16_t market, int16_t type, void* buffer, int16_t count,
                                       tag_NTime from, tag_NTime to, uint8_t flag, uint32_t parameter);

class CalcEngine;
namespace zcalc {
class CalcContext;
}

// Init's answers. A damaged user formula file ("UserFormula.txt") is read up to every readable
// definition: its text is kept aside as "UserFormula.txt.bad" before the file is rewritten, or, when
// that copy cannot be written, the file is left as it is.
enum {
    CALC_LOAD_FAILED = 0,
    CALC_LOAD_OK = 1,
    CALC_LOAD_DAMAGED_SET_ASIDE = 2,
    CALC_LOAD_DAMAGED_KEPT = 3,
};

class ZCALC_API CalcInterface {
public:
    CalcInterface();
    virtual ~CalcInterface();
    CalcInterface(const CalcInterface&) = delete;
    CalcInterface& operator=(const CalcInterface&) = delete;

    // Home folder, user-data folder (user formulas are kept there), settings file, reserved.
    // A CALC_LOAD_* status: 0 when the user folder is missing; the damaged ones are ready too and
    // ask the caller to tell the user.
    int Init(const char* homeFolder, const char* userFolder, const char* iniPath, const char* reserved);
    void RegisterDataIO(DATAIOFUNC dataIO);

    // Records of a kind lie back to back, sizeof(tag_INDEXINFO) apart. Null for an empty or unknown kind.
    tag_INDEXINFO* operator[](uint8_t kind);
    int GetIndexNum(uint8_t kind);
    tag_INDEXINFO* GetIndexInfo(uint8_t kind, int index);
    tag_INDEXINFO* GetIndexInfo(uint8_t kind, const char* name);
    int GetIndexNo(uint8_t kind, const char* name);
    int GetTypeNum();
    const char* GetTypeName(int type);
    // Null buffer: the number of tree nodes of the kind; else fills that many nodes.
    int GetTreeInfo(FormulaTreeNode* buffer, int kind, int reserved);

    // The caller's bars become the input of the next calculations. They are read in place, not copied:
    // they stay the caller's and must stay as they are until the next input. The count taken, -1 on failure.
    int InputData(const char* code, int market, int period, const CALCBAR* bars, int count, int adjust, int parameter);
    // The engine fetches the bars through the data provider: count -1 for all.
    int InputDataInfo(const char* code, int market, int period, int count, int adjust, int variant);
    int InputDataInfo(const char* code, int market, int period, tag_NTime from, tag_NTime to, int adjust, int variant);

    // Output arrays for Calc: room for count bars (and a drawing output's six blocks).
    float* Allocfloat(uint16_t count);
    void Freefloat(float* data);

    // Runs formula index of the kind over the last input with its current parameter values of the
    // input's period. outputs: 16 pointers, null where a line is not wanted. 0, or -1 on failure.
    int Calc(uint8_t kind, int index, float** outputs);
    // Why the last Calc was refused (its work would pass the engine's memory cap, or memory ran out),
    // for the caller to tell the user once for a batch; empty after a run that went through or failed
    // for another reason.
    const char* CalcRefusal();

    // 5: the formula manager; else the editor of formula index of the kind. Nonzero when formulas changed.
    // The editor asks for a formula's password unless passwordTyped says the caller's prompt took it (the
    // manager always asks).
    int PopupDlg(int kind, int index = 0, int16_t period = 4, bool passwordTyped = false);

    // The bars of the last input (as many as the input call returned): the caller's own after InputData.
    CALCBAR* m_pData;

private:
    friend class CalcWorker;
    CalcEngine* m_engine;
};

// A worker thread's calculation context: its own input and evaluator over the engine's compiled formulas,
// which it only reads. Parameter values are passed in; the formula records are neither read for them nor
// written. Workers calculate side by side while the formula set stays unchanged (no formula manager, no
// Calc through CalcInterface that could change it). Made and used on one thread at a time.
class ZCALC_API CalcWorker {
public:
    explicit CalcWorker(CalcInterface& calc);
    ~CalcWorker();
    CalcWorker(const CalcWorker&) = delete;
    CalcWorker& operator=(const CalcWorker&) = delete;

    // The bars are read in place until the next input; capital in lots (0 unknown). The count, or -1.
    int InputData(const CALCBAR* bars, int count, double capital);
    // Output line `line` of formula index of the kind over the input with these parameter values: as many
    // values as bars, kept until the next Calc; null when the formula is missing or not compiled or the
    // calculation failed.
    const float* Calc(uint8_t kind, int index, const float* params, int paramCount, int line = 0);
    // The first lineCount lines of one run (null where the formula has no such line); false on failure.
    bool CalcLines(uint8_t kind, int index, const float* params, int paramCount, int lineCount, const float** lines);

private:
    zcalc::CalcContext* m_context;
};
