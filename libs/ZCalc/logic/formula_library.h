// The engine's formulas: definitions (built-in and the user's), their compiled programs and the
// formula records handed to the client. No windows.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "libs/ZCalc/calc_records.h"
#include "libs/ZCalc/logic/formula_program.h"

namespace zcalc {

struct FormulaParamDef {
    std::string name;
    float minValue = 0, maxValue = 100, step = 1, defValue = 0;
    float value[CALC_PERIOD_COUNT] = {};
    bool hasValues = false;  // values given; else every period takes the default
};

struct FormulaDef {
    int kind = 0;
    std::string name;
    std::string description;
    int category = 0;
    uint32_t displayFlags = 0;
    uint32_t stateFlags = 0;  // group and wizard bits; the compile bit is set by compiling
    std::vector<FormulaParamDef> params;
    std::vector<float> guides;
    std::string password;
    std::string usage;
    std::string paramText;  // empty: made from the parameter names
    std::string source;
    bool builtin = false;
};

// Reads definitions from the formula text format; appends to out. False with a line number
// in *errorLine when the text is malformed (definitions read so far are kept).
bool ParseFormulaText(const std::string& text, std::vector<FormulaDef>& out, int* errorLine);
std::string FormatFormulaText(const std::vector<FormulaDef>& defs);

// The formulas that ship with the program, in the formula text format.
const char* BuiltinFormulaText();

struct CategoryNode {
    int id;
    int parent;
    const char* name;
};
// Indicator categories (index = type number; a kind-0 formula's category byte is the node id).
int IndicatorTypeCount();
const char* IndicatorTypeName(int type);
// Tree nodes of a kind.
int TreeNodes(int kind, const CategoryNode** nodes);

// What a user formula text held: the definitions read, and the stretches of damaged text left out
// (each from a definition that could not be read up to the next definition's start).
struct FormulaLoadReport {
    int read = 0;
    int damaged = 0;
};

// Every readable definition of a user formula text, which may start with a UTF-8 byte-order mark:
// a damaged definition is skipped, not the ones after it.
FormulaLoadReport ReadUserFormulaText(const std::string& text, std::vector<FormulaDef>& out);
// The definitions in a text of the formula text format (its "#FORMULA" lines).
int CountFormulaDefinitions(const std::string& text);

class FormulaSet {
public:
    FormulaSet();

    // Built-ins first, then the user's definitions: a user definition of the same kind and name
    // replaces the built-in one. Rebuilds the records.
    FormulaLoadReport Load(const std::string& userText);
    // The user's part: definitions that are not built-in or differ from the built-in ones,
    // with the current parameter values of every formula.
    std::string UserText();

    int Count(int kind) const;
    tag_INDEXINFO* Records(int kind);
    tag_INDEXINFO* Record(int kind, int index);
    int Find(int kind, const char* name) const;
    const Program* ProgramOf(int kind, int index) const;
    const CompileError* ErrorOf(int kind, int index) const;
    const FormulaDef* Def(int kind, int index) const;

    // Replaces (index >= 0) or adds (index < 0) a definition; compiles it and rebuilds the records
    // of its kind (record pointers of that kind change). The new index, or -1 when the kind or name
    // is invalid or the name is taken by another formula of the kind.
    int Store(int kind, int index, const FormulaDef& def);
    bool Remove(int kind, int index);
    // Store and Remove calls so far: the user's own changes of the set.
    int Edits() const { return m_edits; }
    // Built-in definition of a name, for restoring a changed built-in.
    const FormulaDef* Builtin(int kind, const std::string& name) const;

private:
    struct Entry {
        FormulaDef def;
        Program program;
        CompileError error;
        bool compiled = false;
    };
    void Compile(Entry& e);
    void RebuildRecords(int kind);
    void SyncValues(int kind);
    static void FillRecord(const Entry& e, int number, tag_INDEXINFO& r, std::string& paramText);

    int m_edits = 0;
    std::vector<FormulaDef> m_builtins;
    std::vector<Entry> m_entries[CALC_KIND_COUNT];
    std::vector<tag_INDEXINFO> m_records[CALC_KIND_COUNT];
    std::vector<std::unique_ptr<std::string>> m_paramTexts[CALC_KIND_COUNT];
};

}  // namespace zcalc
