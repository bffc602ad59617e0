// Formula definitions, their text format and the records handed to the client.
#include "libs/ZCalc/logic/formula_library.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zcalc {
namespace {

// Each row holds a node number, the kind it belongs to and its label. IndicatorTypeName takes a
// position counted from 0, not the node number: type 0 gives the node numbered 1.
const CategoryNode kIndicatorNodes[] = {
    {1, 0, "超买超卖型"}, {2, 0, "趋向型"}, {3, 0, "能量型"}, {4, 0, "成交量型"}, {5, 0, "均线型"},
    {6, 0, "图表型"},     {7, 0, "路径型"}, {8, 0, "停损型"}, {9, 0, "其他类型"},
};
const CategoryNode kConditionNodes[] = {
    {20, 1, "指标条件"},
    {21, 1, "走势特征"},
    {22, 1, "形态特征"},
    {23, 1, "其他条件"},
};
const CategoryNode kTradingNodes[] = {{40, 2, "指标交易系统"}, {41, 2, "其他交易系统"}};
const CategoryNode kColorKNodes[] = {{60, 3, "五彩K线"}};

// The text format holds one value per line, so line breaks in usage and parameter texts are
// written as a backslash and a letter. The backslash itself is doubled, which lets Unescape tell a
// real line break from a backslash followed by n.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Reverses Escape. A backslash before a character other than n or r is dropped and the character
// kept; a lone backslash at the very end stays as it is.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            // Stepping over the second character here keeps it from being read as the start of
            // another escape: two backslashes and an n give one backslash and an n, not a line
            // break.
            char n = s[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Returns one part more than there are commas, so empty fields keep their place: "1,,2" gives
// three parts, and an empty string gives one empty part. The callers' field counts rely on this.
std::vector<std::string> SplitCommas(const std::string& s)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Fills a fixed-size text field: at most room - 1 bytes of text, then zeros to the end, so the
// field is terminated even when the text is cut. room must be at least 1, since room - 1 is
// unsigned and would wrap.
void CopyText(char* dst, size_t room, const std::string& s)
{
    size_t n = s.size() < room - 1 ? s.size() : room - 1;
    // Never cut a double-byte character in half.
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x81 && i + 1 < s.size()) {
            // With room 5, n is 4; for three ASCII letters followed by a double-byte character, i
            // stands at 3, and 3 + 2 exceeds 4, so only the three letters are copied.
            if (i + 2 > n) break;
            i += 2;
        } else {
            ++i;
        }
    }
    std::memcpy(dst, s.data(), i);
    std::memset(dst + i, 0, room - i);
}

// %g writes up to six significant digits without trailing zeros: 5.0 becomes "5" and 0.25 stays
// "0.25".
std::string FormatFloat(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Compares what a user can change in a definition. Name and kind are left out because UserText
// finds the built-in by them, and the parameters' current values because UserText checks those
// against the defaults itself.
bool SameDef(const FormulaDef& a, const FormulaDef& b)
{
    if (a.description != b.description || a.category != b.category || a.displayFlags != b.displayFlags ||
        a.stateFlags != b.stateFlags || a.guides != b.guides || a.password != b.password || a.usage != b.usage ||
        a.paramText != b.paramText || a.source != b.source || a.params.size() != b.params.size())
        return false;
    for (size_t i = 0; i < a.params.size(); ++i) {
        const FormulaParamDef& p = a.params[i];
        const FormulaParamDef& q = b.params[i];
        if (p.name != q.name || p.minValue != q.minValue || p.maxValue != q.maxValue || p.step != q.step ||
            p.defValue != q.defValue)
            return false;
    }
    return true;
}

}  // namespace

int IndicatorTypeCount() { return static_cast<int>(sizeof kIndicatorNodes / sizeof kIndicatorNodes[0]); }

const char* IndicatorTypeName(int type)
{
    return type >= 0 && type < IndicatorTypeCount() ? kIndicatorNodes[type].name : "";
}

// Points nodes at a static table the caller must not free and returns its length; an unknown kind
// gives null and 0. nodes itself must not be null.
int TreeNodes(int kind, const CategoryNode** nodes)
{
    switch (kind) {
    case 0: *nodes = kIndicatorNodes; return IndicatorTypeCount();
    case 1: *nodes = kConditionNodes; return static_cast<int>(sizeof kConditionNodes / sizeof kConditionNodes[0]);
    case 2: *nodes = kTradingNodes; return static_cast<int>(sizeof kTradingNodes / sizeof kTradingNodes[0]);
    // The length is written out here, so a further row in kColorKNodes needs this number changed
    // too.
    case 3: *nodes = kColorKNodes; return 1;
    default: *nodes = nullptr; return 0;
    }
}

// Text format: a definition starts with "#FORMULA", then KEY=value lines, then "SOURCE:" and the
// source lines up to "#END".
bool ParseFormulaText(const std::string& text, std::vector<FormulaDef>& out, int* errorLine)
{
    // Definitions are added to out as their ends are read, so after a failure out still holds the
    // ones completed before it. ReadUserFormulaText builds on that.
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    FormulaDef cur;
    enum { Outside, Fields, Source } state = Outside;
    // Reports the last line read, counted from 1 within the text passed in. When the text stops
    // inside a definition, that is its last line.
    auto fail = [&]() {
        if (errorLine) *errorLine = lineNo;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // getline splits at the line feed only; dropping the carriage return lets both line ending
        // styles match the markers below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Source lines are handled before anything else, so blank lines, lines starting with a
        // semicolon and lines such as "KIND=1" inside a source are kept as source.
        if (state == Source) {
            // A definition's start inside a source: the definition before it lost its end.
            if (line == "#FORMULA") return fail();
            if (line == "#END") {
                out.push_back(cur);
                state = Outside;
            } else {
                // Sources are held with CR LF line ends whatever the input used, so a definition
                // compares equal in SameDef regardless of the file's line ending style.
                cur.source += line;
                cur.source += "\r\n";
            }
            continue;
        }
        if (state == Outside) {
            // Blank lines and semicolon comments are allowed between definitions only. In the key
            // part a blank line has no "=" and fails the parse.
            if (line.empty() || line[0] == ';') continue;
            if (line != "#FORMULA") return fail();
            cur = FormulaDef();
            state = Fields;
            continue;
        }
        if (line == "SOURCE:") {
            // The keys may come in nearly free order, so name and kind can be checked only once
            // the key part is over. Later code indexes arrays by kind and depends on this range
            // check.
            if (cur.name.empty() || cur.kind < 0 || cur.kind >= CALC_KIND_COUNT) return fail();
            state = Source;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) return fail();
        // Splitting at the first "=" leaves further ones in the value, so a description may
        // contain them.
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "KIND")
            cur.kind = std::atoi(value.c_str());
        else if (key == "NAME")
            cur.name = value;
        else if (key == "DESC")
            cur.description = value;
        else if (key == "CATEGORY")
            cur.category = std::atoi(value.c_str());
        else if (key == "DISPLAY")
            cur.displayFlags = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
        else if (key == "STATE")
            cur.stateFlags = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0));
        else if (key == "PASSWORD")
            cur.password = value;
        else if (key == "USAGE")
            cur.usage = Unescape(value);
        else if (key == "PARAMTEXT")
            cur.paramText = Unescape(value);
        else if (key == "GUIDE") {
            // Empty pieces are skipped and guides past the fourth are dropped without failing the
            // definition. A second GUIDE line adds to the first.
            for (const std::string& g : SplitCommas(value))
                if (!g.empty() && cur.guides.size() < 4) cur.guides.push_back(std::strtof(g.c_str(), nullptr));
        } else if (key == "PARAM") {
            std::vector<std::string> f = SplitCommas(value);
            // Takes exactly name, minimum, maximum, step and default, as in "N,1,100,1,14". One
            // field more or less refuses the whole definition.
            if (f.size() != 5 || cur.params.size() >= static_cast<size_t>(CALC_MAX_PARAMS)) return fail();
            FormulaParamDef p;
            p.name = f[0];
            p.minValue = std::strtof(f[1].c_str(), nullptr);
            p.maxValue = std::strtof(f[2].c_str(), nullptr);
            p.step = std::strtof(f[3].c_str(), nullptr);
            p.defValue = std::strtof(f[4].c_str(), nullptr);
            cur.params.push_back(p);
        } else if (key == "VALUES") {
            std::vector<std::string> f = SplitCommas(value);
            int p = f.empty() ? -1 : std::atoi(f[0].c_str());
            // The first field is the parameter's position from 0, checked against the parameters
            // read so far, so a VALUES line has to follow its PARAM line. After it comes one value
            // for each period.
            if (p < 0 || p >= static_cast<int>(cur.params.size()) || f.size() != 1 + CALC_PERIOD_COUNT) return fail();
            for (int k = 0; k < CALC_PERIOD_COUNT; ++k)
                cur.params[static_cast<size_t>(p)].value[k] =
                    std::strtof(f[static_cast<size_t>(k + 1)].c_str(), nullptr);
            // Tells Compile to keep these values instead of filling in the default.
            cur.params[static_cast<size_t>(p)].hasValues = true;
        } else {
            return fail();
        }
    }
    // The text ended inside a definition; that one was never added to out.
    if (state != Outside) return fail();
    return true;
}

// Writes what ParseFormulaText reads back. The not-compiled flag is masked out because FillRecord
// sets it anew from each compile.
std::string FormatFormulaText(const std::vector<FormulaDef>& defs)
{
    std::string s;
    for (const FormulaDef& d : defs) {
        s += "#FORMULA\r\nKIND=" + std::to_string(d.kind) + "\r\nNAME=" + d.name + "\r\nDESC=" + d.description +
             "\r\nCATEGORY=" + std::to_string(d.category) + "\r\nDISPLAY=" + std::to_string(d.displayFlags) +
             "\r\nSTATE=" + std::to_string(d.stateFlags & ~CALC_STATE_NOT_COMPILED) + "\r\n";
        for (const FormulaParamDef& p : d.params)
            s += "PARAM=" + p.name + "," + FormatFloat(p.minValue) + "," + FormatFloat(p.maxValue) + "," +
                 FormatFloat(p.step) + "," + FormatFloat(p.defValue) + "\r\n";
        // Written after all PARAM lines, since the parser accepts a VALUES line only for a
        // parameter it already knows.
        for (size_t i = 0; i < d.params.size(); ++i) {
            if (!d.params[i].hasValues) continue;
            s += "VALUES=" + std::to_string(i);
            for (float v : d.params[i].value) s += "," + FormatFloat(v);
            s += "\r\n";
        }
        if (!d.guides.empty()) {
            s += "GUIDE=";
            for (size_t i = 0; i < d.guides.size(); ++i) s += (i ? "," : "") + FormatFloat(d.guides[i]);
            s += "\r\n";
        }
        if (!d.password.empty()) s += "PASSWORD=" + d.password + "\r\n";
        if (!d.usage.empty()) s += "USAGE=" + Escape(d.usage) + "\r\n";
        if (!d.paramText.empty()) s += "PARAMTEXT=" + Escape(d.paramText) + "\r\n";
        s += "SOURCE:\r\n";
        // Line breaks at the end are trimmed because the parser ends each source line with CR LF;
        // without this, blank lines at the end would stay in the text.
        std::string src = d.source;
        while (!src.empty() && (src.back() == '\n' || src.back() == '\r')) src.pop_back();
        // A source line reading "#END" or "#FORMULA" would end the definition early: keep it apart.
        std::string body;
        std::istringstream in(src);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The added space stays in the source when it is read back, and the line then no
            // longer matches, so saving again adds no second space.
            if (line == "#END" || line == "#FORMULA") line = " " + line;
            body += line + "\r\n";
        }
        s += body + "#END\r\n";
    }
    return s;
}

FormulaSet::FormulaSet()
{
    int bad = 0;
    ParseFormulaText(BuiltinFormulaText(), m_builtins, &bad);
    // The text format has no mark for built-in formulas, so it is set here. m_builtins then stays
    // the shipped state: Load copies from it and UserText compares against it.
    for (FormulaDef& d : m_builtins) d.builtin = true;
}

namespace {

// Has to accept the same lines as the parser's own test, or reading would resume at a line the
// parser refuses. The whole line must match: "#FORMULAS" is no start.
bool IsFormulaStart(const std::string& text, size_t lineStart)
{
    static const char kStart[] = "#FORMULA";
    const size_t n = sizeof kStart - 1;
    if (text.compare(lineStart, n, kStart) != 0) return false;
    const size_t end = lineStart + n;
    return end == text.size() || text[end] == '\n' ||
           (text[end] == '\r' && (end + 1 == text.size() || text[end + 1] == '\n'));
}

// The start of the line after the one that starts at lineStart (text.size() at the end).
size_t NextLine(const std::string& text, size_t lineStart)
{
    const size_t eol = text.find('\n', lineStart);
    return eol == std::string::npos ? text.size() : eol + 1;
}

}  // namespace

// Counts start lines without parsing, so damaged definitions count as well.
int CountFormulaDefinitions(const std::string& text)
{
    int n = 0;
    for (size_t at = 0; at < text.size(); at = NextLine(text, at))
        if (IsFormulaStart(text, at)) ++n;
    return n;
}

// Reads as many definitions as it can: each turn parses from at to the end, and a failure costs
// only the damaged definition, since the ones before it are already in out.
FormulaLoadReport ReadUserFormulaText(const std::string& text, std::vector<FormulaDef>& out)
{
    FormulaLoadReport report;
    const size_t before = out.size();
    // Skips a UTF-8 byte order mark, which would keep the first line from matching "#FORMULA".
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        int errorLine = 0;
        if (ParseFormulaText(text.substr(at), out, &errorLine)) break;
        ++report.damaged;
        // Reading goes on at the next definition's start: the failing line itself when a definition
        // starts there (the one before lost its end), else the first one after it.
        size_t line = at;
        // errorLine counts from 1 at the line where this parse began, so errorLine 7 takes six
        // steps forward.
        for (int k = 1; k < errorLine && line < text.size(); ++k) line = NextLine(text, line);
        // When the very first line failed, staying there would parse the same text again without
        // end; at has to move on in every turn.
        if (line == at) line = NextLine(text, line);
        while (line < text.size() && !IsFormulaStart(text, line)) line = NextLine(text, line);
        at = line;
    }
    // out may have held definitions before the call; only the new ones are counted.
    report.read = static_cast<int>(out.size() - before);
    return report;
}

// Starts over from the built-in formulas and lays the user's on top, so changes not yet taken out
// through UserText are lost. A user formula with a name already present replaces that entry in its
// place; others go to the end.
FormulaLoadReport FormulaSet::Load(const std::string& userText)
{
    for (int k = 0; k < CALC_KIND_COUNT; ++k) m_entries[k].clear();
    for (const FormulaDef& d : m_builtins) {
        Entry e;
        e.def = d;
        m_entries[d.kind].push_back(std::move(e));
    }
    std::vector<FormulaDef> user;
    const FormulaLoadReport report = ReadUserFormulaText(userText, user);
    for (FormulaDef& d : user) {
        if (d.kind < 0 || d.kind >= CALC_KIND_COUNT || d.name.empty()) continue;
        int at = Find(d.kind, d.name.c_str());
        Entry e;
        e.def = d;
        // A changed built-in formula keeps its mark, so Remove still refuses it and UserText still
        // compares it with the shipped one.
        e.def.builtin = at >= 0 && m_entries[d.kind][static_cast<size_t>(at)].def.builtin;
        if (at >= 0)
            m_entries[d.kind][static_cast<size_t>(at)] = std::move(e);
        else
            m_entries[d.kind].push_back(std::move(e));
    }
    for (int k = 0; k < CALC_KIND_COUNT; ++k) {
        // Compiling waits until the user's formulas are in, so replaced built-ins are not
        // compiled, and comes before the records, which take their output lines from the program.
        for (Entry& e : m_entries[k]) Compile(e);
        RebuildRecords(k);
    }
    return report;
}

// Gives the text Load takes: the user's own formulas and the built-in ones that differ from the
// shipped state. An untouched built-in is left out.
std::string FormulaSet::UserText()
{
    std::vector<FormulaDef> out;
    for (int k = 0; k < CALC_KIND_COUNT; ++k) {
        // Current parameter values can be written straight into the records, so they are fetched
        // before comparing.
        SyncValues(k);
        for (const Entry& e : m_entries[k]) {
            bool changedValues = false;
            for (const FormulaParamDef& p : e.def.params)
                for (float v : p.value)
                    if (v != p.defValue) changedValues = true;
            const FormulaDef* b = e.def.builtin ? Builtin(k, e.def.name) : nullptr;
            if (!b || !SameDef(*b, e.def) || changedValues) {
                FormulaDef d = e.def;
                // Without this mark FormatFormulaText would skip the VALUES lines and the current
                // values would not be saved.
                for (FormulaParamDef& p : d.params) p.hasValues = true;
                out.push_back(d);
            }
        }
    }
    return FormatFormulaText(out);
}

// Parameter names go to the compiler in definition order. A formula that fails to compile stays in
// its list with compiled false and the reason in error.
void FormulaSet::Compile(Entry& e)
{
    std::vector<std::string> names;
    for (const FormulaParamDef& p : e.def.params) names.push_back(p.name);
    e.compiled = CompileFormula(e.def.source, names, e.program, e.error);
    for (FormulaParamDef& p : e.def.params)
        if (!p.hasValues)
            for (float& v : p.value) v = p.defValue;
}

// Copies the current values written into the records back to the definitions.
void FormulaSet::SyncValues(int kind)
{
    std::vector<Entry>& es = m_entries[kind];
    // Records and entries are paired by position, so this must run before entries are added or
    // removed, as Store and Remove do. With differing sizes nothing is copied.
    if (m_records[kind].size() != es.size()) return;
    for (size_t i = 0; i < es.size(); ++i) {
        const tag_INDEXINFO& r = m_records[kind][i];
        for (size_t p = 0; p < es[i].def.params.size() && p < static_cast<size_t>(CALC_MAX_PARAMS); ++p)
            for (int k = 0; k < CALC_PERIOD_COUNT; ++k) es[i].def.params[p].value[k] = r.params[p].value[k];
    }
}

// The record borrows text: usageText points into the entry's own string, and the caller must keep
// paramText alive. When entries move or change, the records have to be rebuilt.
void FormulaSet::FillRecord(const Entry& e, int number, tag_INDEXINFO& r, std::string& paramText)
{
    std::memset(&r, 0, sizeof r);
    const FormulaDef& d = e.def;
    r.number = static_cast<int16_t>(number);
    r.kind = static_cast<uint8_t>(d.kind);
    CopyText(r.name, sizeof r.name, d.name);
    CopyText(r.description, sizeof r.description, d.description);
    r.category = static_cast<uint8_t>(d.category);
    r.displayFlags = d.displayFlags;
    r.paramCount = static_cast<uint8_t>(d.params.size());
    paramText = d.paramText;
    for (size_t p = 0; p < d.params.size() && p < static_cast<size_t>(CALC_MAX_PARAMS); ++p) {
        const FormulaParamDef& s = d.params[p];
        INDEXPARAM& q = r.params[p];
        CopyText(q.name, sizeof q.name, s.name);
        q.minValue = s.minValue;
        q.maxValue = s.maxValue;
        q.step = s.step;
        q.defValue = s.defValue;
        for (int k = 0; k < CALC_PERIOD_COUNT; ++k) q.value[k] = s.value[k];
        // Without a text of its own, a formula gets one line per parameter: N from 1 to 100 as the
        // first one gives "N  Param#1  (1-100)".
        if (d.paramText.empty()) {
            if (p) paramText += "\r\n";
            paramText += s.name + "  Param#" + std::to_string(p + 1) + "  (" + FormatFloat(s.minValue) + "-" +
                         FormatFloat(s.maxValue) + ")";
        }
    }
    // For a formula that did not compile, the line count stays 0 from the memset above.
    if (e.compiled) {
        r.lineCount = static_cast<uint8_t>(e.program.outputs.size());
        for (size_t k = 0; k < e.program.outputs.size(); ++k) {
            const OutputLine& o = e.program.outputs[k];
            CopyText(r.lines[k].name, sizeof r.lines[k].name, o.name);
            r.lines[k].style = o.style;
            r.lines[k].color = o.color;
            r.lines[k].width = o.width;
        }
    }
    r.guideCount = static_cast<uint8_t>(d.guides.size());
    for (size_t g = 0; g < d.guides.size() && g < 4; ++g) r.guides[g] = d.guides[g];
    CopyText(r.password, sizeof r.password, d.password);
    r.usageText = d.usage.c_str();
    // The flag follows the latest compile, whatever the definition's own flags say.
    r.stateFlags = (d.stateFlags & ~CALC_STATE_NOT_COMPILED) | (e.compiled ? 0 : CALC_STATE_NOT_COMPILED);
}

// Overwrites the records from the definitions, so values written into the records are lost unless
// SyncValues ran first. Pointers to earlier records of this kind are no longer valid afterwards.
void FormulaSet::RebuildRecords(int kind)
{
    std::vector<Entry>& es = m_entries[kind];
    m_records[kind].assign(es.size(), tag_INDEXINFO());
    m_paramTexts[kind].clear();
    for (size_t i = 0; i < es.size(); ++i) {
        // Each text gets its own heap allocation because the record keeps its c_str(): a short
        // string stored directly in the vector could move its characters when the vector grows.
        auto text = std::make_unique<std::string>();
        FillRecord(es[i], static_cast<int>(i), m_records[kind][i], *text);
        m_records[kind][i].paramText = text->c_str();
        m_paramTexts[kind].push_back(std::move(text));
    }
}

// Returns 0 for an unknown kind, which makes the index checks in the methods below refuse it too.
int FormulaSet::Count(int kind) const
{
    return kind >= 0 && kind < CALC_KIND_COUNT ? static_cast<int>(m_entries[kind].size()) : 0;
}

tag_INDEXINFO* FormulaSet::Records(int kind)
{
    if (kind < 0 || kind >= CALC_KIND_COUNT || m_records[kind].empty()) return nullptr;
    return m_records[kind].data();
}

// The pointer holds until the records of this kind are rebuilt by Load, Store or Remove. Of the
// changes made through it, only the parameters' current values reach the definition.
tag_INDEXINFO* FormulaSet::Record(int kind, int index)
{
    if (index < 0 || index >= Count(kind)) return nullptr;
    return &m_records[kind][static_cast<size_t>(index)];
}

// Compares names exactly, byte for byte, and returns the first match, or -1 for a null name, an
// unknown kind or no match.
int FormulaSet::Find(int kind, const char* name) const
{
    if (!name || kind < 0 || kind >= CALC_KIND_COUNT) return -1;
    const std::vector<Entry>& es = m_entries[kind];
    for (size_t i = 0; i < es.size(); ++i)
        if (es[i].def.name == name) return static_cast<int>(i);
    return -1;
}

const Program* FormulaSet::ProgramOf(int kind, int index) const
{
    if (index < 0 || index >= Count(kind)) return nullptr;
    const Entry& e = m_entries[kind][static_cast<size_t>(index)];
    return e.compiled ? &e.program : nullptr;
}

// Null means either that the formula compiled or that there is no such formula.
const CompileError* FormulaSet::ErrorOf(int kind, int index) const
{
    if (index < 0 || index >= Count(kind)) return nullptr;
    const Entry& e = m_entries[kind][static_cast<size_t>(index)];
    return e.compiled ? nullptr : &e.error;
}

const FormulaDef* FormulaSet::Def(int kind, int index) const
{
    if (index < 0 || index >= Count(kind)) return nullptr;
    return &m_entries[kind][static_cast<size_t>(index)].def;
}

// Replaces the formula at index, or adds one when index is negative, and returns its position, or
// -1 when refused. A formula that does not compile is stored all the same; ErrorOf then gives the
// reason.
int FormulaSet::Store(int kind, int index, const FormulaDef& def)
{
    if (kind < 0 || kind >= CALC_KIND_COUNT || def.name.empty() || def.name.size() > 13) return -1;
    if (index >= Count(kind)) return -1;
    int other = Find(kind, def.name.c_str());
    // A formula may keep its own name but not take another's. With a negative index any match
    // refuses the new formula.
    if (other >= 0 && other != index) return -1;
    // Saves the values in the records of the other formulas of this kind before RebuildRecords
    // overwrites them; the stored formula takes its values from def.
    SyncValues(kind);
    Entry e;
    e.def = def;
    e.def.kind = kind;
    if (index >= 0)
        e.def.builtin = m_entries[kind][static_cast<size_t>(index)].def.builtin;
    else
        e.def.builtin = false;
    Compile(e);
    // Counts only changes that went through, as refused calls have returned by now. Load leaves it
    // alone.
    ++m_edits;
    if (index >= 0) {
        m_entries[kind][static_cast<size_t>(index)] = std::move(e);
    } else {
        m_entries[kind].push_back(std::move(e));
        index = Count(kind) - 1;
    }
    // Needed even for a formula added at the end: growing the vector can move the entries, and the
    // records' usageText points into them.
    RebuildRecords(kind);
    return index;
}

bool FormulaSet::Remove(int kind, int index)
{
    // Built-in formulas ship with the program: they can be changed, not removed.
    if (index < 0 || index >= Count(kind) || m_entries[kind][static_cast<size_t>(index)].def.builtin) return false;
    SyncValues(kind);
    ++m_edits;
    // Later formulas move down by one, so an index a caller holds past this position now means the
    // next formula; the rebuild renumbers the records to match.
    m_entries[kind].erase(m_entries[kind].begin() + index);
    RebuildRecords(kind);
    return true;
}

// Finds the shipped definition, not the possibly changed entry in the list.
const FormulaDef* FormulaSet::Builtin(int kind, const std::string& name) const
{
    for (const FormulaDef& d : m_builtins)
        if (d.kind == kind && d.name == name) return &d;
    return nullptr;
}

}  // namespace zcalc
