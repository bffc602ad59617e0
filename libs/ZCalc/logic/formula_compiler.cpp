// Lexer and recursive-descent compiler of the formula language.
#include "libs/ZCalc/logic/formula_program.h"

#include "libs/ZCalc/calc_records.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace zcalc {
namespace {

// Kinds of token the lexer hands out. Some spellings share a kind: "=" and "==" both give Eq, "<>"
// and "!=" both give Ne. The words AND, OR and NOT have no kind of their own; they arrive as Ident
// and the compiler compares their text.
enum class Tok {
    End,
    Number,
    Ident,
    Assign,
    Colon,
    Semi,
    Comma,
    LParen,
    RParen,
    Plus,
    Minus,
    Star,
    Slash,
    Gt,
    Lt,
    Ge,
    Le,
    Eq,
    Ne,
    AndAnd,
    OrOr
};

// A default Token is the end marker: the lexer returns one with only the position filled in when
// the source is used up. Line and column count from 1 and point at the token's first character.
struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifiers upper-cased (ASCII letters)
    double number = 0;
    int line = 1;
    int column = 1;
};

// Thrown by Fail and caught only in CompileFormula, so a parsing method needs no error return and
// the first error ends the compilation.
struct CompileFailure {
    CompileError error;
};

// Being noreturn lets methods that yield an Operand end in a Fail call, and lets a switch case end
// in one without falling into the next case.
[[noreturn]] void Fail(int line, int column, const std::string& message)
{
    CompileFailure f;
    f.error.line = line;
    f.error.column = column;
    f.error.message = message;
    throw f;
}

// Cuts the source into tokens on demand, one per call of Next. It keeps a reference to the source
// text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const std::string& s) : m_s(s) {}

    Token Next()
    {
        SkipSpaceAndComments();
        Token t;
        t.line = m_line;
        t.column = m_col;
        if (m_pos >= m_s.size()) return t;
        unsigned char ch = static_cast<unsigned char>(m_s[m_pos]);
        // A number may start with a dot if a digit follows, so ".5" is read as a number. Signs are
        // left to the compiler, and exponents are not read: "1e5" gives the number 1 and then the
        // identifier E5.
        if (std::isdigit(ch) ||
            (ch == '.' && m_pos + 1 < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_pos + 1])))) {
            size_t start = m_pos;
            while (m_pos < m_s.size() && (std::isdigit(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == '.'))
                Advance();
            t.kind = Tok::Number;
            std::string text = m_s.substr(start, m_pos - start);
            char* end = nullptr;
            t.number = std::strtod(text.c_str(), &end);
            // The loop above takes any run of digits and dots, so "1.2.3" gets here whole. strtod
            // stops at the second dot, and the unread rest makes it an error.
            if (!end || *end) Fail(t.line, t.column, "数字格式错误");
            return t;
        }
        if (std::isalpha(ch) || ch == '_' || ch >= 0x80) {
            while (m_pos < m_s.size()) {
                unsigned char c = static_cast<unsigned char>(m_s[m_pos]);
                if (std::isalnum(c) || c == '_') {
                    t.text += static_cast<char>(std::toupper(c));
                    Advance();
                } else if (c >= 0x80) {
                    t.text += static_cast<char>(c);
                    // A lead byte takes the next byte with it unexamined. The second byte of a GBK
                    // character can lie in the ASCII range, where it would otherwise be
                    // upper-cased as a letter or end the name as an operator. The pair counts as
                    // one column.
                    if (c >= 0x81 && m_pos + 1 < m_s.size()) {
                        t.text += m_s[m_pos + 1];
                        m_pos += 2;
                        ++m_col;
                    } else {
                        Advance();
                    }
                } else {
                    break;
                }
            }
            t.kind = Tok::Ident;
            return t;
        }
        auto two = [&](char a, char b) { return m_s[m_pos] == a && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == b; };
        struct Pair {
            char a, b;
            Tok kind;
        };
        static const Pair pairs[] = {{':', '=', Tok::Assign}, {'>', '=', Tok::Ge},  {'<', '=', Tok::Le},
                                     {'<', '>', Tok::Ne},     {'!', '=', Tok::Ne},  {'=', '=', Tok::Eq},
                                     {'&', '&', Tok::AndAnd}, {'|', '|', Tok::OrOr}};
        // Two-character operators are tried before the single characters; otherwise ">=" would
        // come out as Gt followed by Eq, and ":=" as Colon followed by Eq.
        for (const Pair& p : pairs) {
            if (two(p.a, p.b)) {
                Advance();
                Advance();
                t.kind = p.kind;
                return t;
            }
        }
        switch (ch) {
        case ':': t.kind = Tok::Colon; break;
        case ';': t.kind = Tok::Semi; break;
        case ',': t.kind = Tok::Comma; break;
        case '(': t.kind = Tok::LParen; break;
        case ')': t.kind = Tok::RParen; break;
        case '+': t.kind = Tok::Plus; break;
        case '-': t.kind = Tok::Minus; break;
        case '*': t.kind = Tok::Star; break;
        case '/': t.kind = Tok::Slash; break;
        case '>': t.kind = Tok::Gt; break;
        case '<': t.kind = Tok::Lt; break;
        case '=': t.kind = Tok::Eq; break;
        default: Fail(t.line, t.column, "非法字符");
        }
        Advance();
        return t;
    }

private:
    // Steps over one byte and keeps the position for error messages. A carriage return adds no
    // column, so CRLF and LF sources report the same places.
    void Advance()
    {
        if (m_s[m_pos] == '\n') {
            ++m_line;
            m_col = 1;
        } else if (m_s[m_pos] != '\r') {
            ++m_col;
        }
        ++m_pos;
    }
    // Loops until neither a space nor a comment is next, since either can follow the other. Brace
    // comments do not nest: the first '}' closes them.
    void SkipSpaceAndComments()
    {
        for (;;) {
            while (m_pos < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[m_pos]))) Advance();
            if (m_pos < m_s.size() && m_s[m_pos] == '{') {
                // Kept so that an unclosed comment is reported where it opens and not at the end
                // of the source.
                int line = m_line, col = m_col;
                while (m_pos < m_s.size() && m_s[m_pos] != '}') AdvanceChar();
                if (m_pos >= m_s.size()) Fail(line, col, "注释缺少'}'");
                Advance();
                continue;
            }
            if (m_pos + 1 < m_s.size() && m_s[m_pos] == '/' && m_s[m_pos + 1] == '/') {
                while (m_pos < m_s.size() && m_s[m_pos] != '\n') AdvanceChar();
                continue;
            }
            return;
        }
    }
    // One character, a GBK double-byte character at once.
    void AdvanceChar()
    {
        // Inside a comment the second byte of a GBK character may equal '}' (0x7D). Stepping over
        // both bytes keeps it from closing the comment early.
        unsigned char c = static_cast<unsigned char>(m_s[m_pos]);
        if (c >= 0x81 && m_pos + 1 < m_s.size()) {
            m_pos += 2;
            ++m_col;
        } else {
            Advance();
        }
    }

    const std::string& m_s;
    // Byte offset into the source. It runs ahead of the column count wherever double-byte
    // characters occur.
    size_t m_pos = 0;
    int m_line = 1;
    int m_col = 1;
};

// Functions of the language: name, argument count, operation, and which arguments must be
// constants or parameters (bit per argument).
struct FunctionDef {
    const char* name;
    int args;
    Op op;
    unsigned scalarArgs;
    bool series;  // first argument taken as a column
};

// In the scalarArgs masks bit 0 is the first argument: 2 (binary 10) binds only the second, 6
// (110) the second and third, 7 all three. Primary always reads the first argument and passes on
// at most three, so an entry needs one to three arguments. EMA and EXPMA are two names for one
// operation.
const FunctionDef kFunctions[] = {
    {"REF", 2, Op::Ref, 2, true},
    {"MA", 2, Op::Ma, 2, true},
    {"EMA", 2, Op::Ema, 2, true},
    {"EXPMA", 2, Op::Ema, 2, true},
    {"SMA", 3, Op::Sma, 6, true},
    {"WMA", 2, Op::Wma, 2, true},
    {"DMA", 2, Op::Dma, 0, true},
    {"HHV", 2, Op::Hhv, 2, true},
    {"LLV", 2, Op::Llv, 2, true},
    {"SUM", 2, Op::Sum, 2, true},
    {"COUNT", 2, Op::Count, 2, true},
    {"CROSS", 2, Op::Cross, 0, true},
    {"STD", 2, Op::Std, 2, true},
    {"STDP", 2, Op::StdP, 2, true},
    {"VAR", 2, Op::Var, 2, true},
    {"AVEDEV", 2, Op::AveDev, 2, true},
    {"SLOPE", 2, Op::Slope, 2, true},
    {"BARSLAST", 1, Op::BarsLast, 0, true},
    {"BARSCOUNT", 1, Op::BarsCount, 0, true},
    {"EVERY", 2, Op::Every, 2, true},
    {"EXIST", 2, Op::Exist, 2, true},
    {"SAR", 3, Op::Sar, 7, false},
    {"IF", 3, Op::If, 0, false},
    {"ABS", 1, Op::Abs, 0, false},
    {"MAX", 2, Op::Max, 0, false},
    {"MIN", 2, Op::Min, 0, false},
    {"SQRT", 1, Op::Sqrt, 0, false},
    {"POW", 2, Op::Pow, 0, false},
    {"LN", 1, Op::Ln, 0, false},
    {"NOT", 1, Op::Not, 0, false},
};

// Expects the name in upper case, as the lexer delivers it; null when there is no such function.
const FunctionDef* FindFunction(const std::string& name)
{
    for (const FunctionDef& f : kFunctions)
        if (name == f.name) return &f;
    return nullptr;
}

// The argument count becomes the output line's blockCount, one block per argument. OutputRoom
// allows for six blocks of values, which a new entry must not exceed.
struct DrawDef {
    const char* name;
    int args;
    int code;
};
const DrawDef kDrawFunctions[] = {
    {"DRAWKLINE", 4, 1},  // high, open, low, close
    {"STICKLINE", 5, 2},  // condition, price 1, price 2, width, hollow
    {"DRAWICON", 3, 3},   // condition, price, icon type
    {"DRAWTEXT", 3, 4},   // condition, price, text record number
};

const DrawDef* FindDrawFunction(const std::string& name)
{
    for (const DrawDef& d : kDrawFunctions)
        if (name == d.name) return &d;
    return nullptr;
}

// Colors are COLORREF values with red in the lowest byte, so 0x004080 for COLORBROWN means red
// 0x80, green 0x40, blue 0.
struct NamedColor {
    const char* name;
    uint32_t color;
};
const NamedColor kColors[] = {
    {"COLORRED", 0x0000FF},   {"COLORGREEN", 0x00FF00},    {"COLORBLUE", 0xFF0000},       {"COLORYELLOW", 0x00FFFF},
    {"COLORWHITE", 0xFFFFFF}, {"COLORBLACK", 0x000000},    {"COLORMAGENTA", 0xFF00FF},    {"COLORCYAN", 0xFFFF00},
    {"COLORGRAY", 0x808080},  {"COLORLIGHTRED", 0x8080FF}, {"COLORLIGHTGREEN", 0x80FF80}, {"COLORLIGHTBLUE", 0xFF8080},
    {"COLORBROWN", 0x004080},
};

struct StyleWord {
    const char* name;
    int style;
};
const StyleWord kStyles[] = {
    {"VOLSTICK", STYLE_VOLSTICK},   {"COLORSTICK", STYLE_COLORSTICK}, {"STICK", STYLE_STICK},
    {"LINESTICK", STYLE_LINESTICK}, {"POINTDOT", STYLE_POINTDOT},     {"CROSSDOT", STYLE_CROSSDOT},
    {"CIRCLEDOT", STYLE_CIRCLEDOT}, {"NODRAW", STYLE_NODRAW},
};

// The row number is the input column's index: Primary puts it into the operand and into the
// inputsUsed mask. Rows must therefore follow the order of the IN_ constants and number IN_COUNT.
// A null second entry means there is no short name.
const char* const kSeriesNames[][2] = {
    {"OPEN", "O"}, {"HIGH", "H"}, {"LOW", "L"}, {"CLOSE", "C"}, {"VOL", "V"}, {"AMOUNT", nullptr}, {"CAPITAL", nullptr},
};

// Compiles in a single pass without a syntax tree. Each parsing method emits the instructions of
// its part and returns an Operand naming where the result will be, a scalar slot or a column.
// Operands are emitted before the operation that uses them, so the code runs correctly in list
// order. Both the parameter list and the program are held by reference.
class Compiler {
public:
    Compiler(const std::string& source, const std::vector<std::string>& params, Program& prog)
        : m_lex(source), m_params(params), m_prog(prog)
    {}

    void Run()
    {
        // The program is cleared first because slot and column numbers are handed out from its
        // counters. The following Next loads the first token, which Statement expects to find in
        // m_tok.
        m_prog = Program();
        Next();
        while (m_tok.kind != Tok::End) Statement();
        if (m_prog.outputs.empty()) Fail(m_tok.line, m_tok.column, "公式没有输出");
    }

private:
    void Next()
    {
        m_tok = m_peeked ? m_peek : m_lex.Next();
        m_peeked = false;
    }
    // Looks one token ahead without giving up m_tok. The token stays stored until Next takes it
    // over, so repeated calls read the source only once.
    const Token& Peek()
    {
        if (!m_peeked) {
            m_peek = m_lex.Next();
            m_peeked = true;
        }
        return m_peek;
    }
    void Expect(Tok kind, const char* message)
    {
        if (m_tok.kind != kind) Fail(m_tok.line, m_tok.column, message);
        Next();
    }

    // Handles one statement up to and including its ';'. "X:expr" is a named output, "X:=expr" an
    // intermediate value, and a bare expression or drawing call an output without a name.
    void Statement()
    {
        std::string name;
        bool output = true;
        // A copy, since m_tok moves on; the later checks of the statement report their errors at
        // its start.
        Token nameTok = m_tok;
        // The second token decides: in "CLOSE>OPEN;" the identifier already belongs to the
        // expression, so it must not be consumed as a name.
        if (m_tok.kind == Tok::Ident && (Peek().kind == Tok::Colon || Peek().kind == Tok::Assign)) {
            name = m_tok.text;
            Next();
            output = m_tok.kind == Tok::Colon;
            Next();
            if (m_names.count(name) || IsReserved(name)) Fail(nameTok.line, nameTok.column, "名称重复定义: " + name);
        }
        OutputLine line;
        line.name = name;
        const DrawDef* draw = nullptr;
        if (m_tok.kind == Tok::Ident && Peek().kind == Tok::LParen) draw = FindDrawFunction(m_tok.text);
        if (draw) {
            if (!output) Fail(nameTok.line, nameTok.column, "绘图函数不能作为中间变量");
            Token fn = m_tok;
            Next();
            Next();
            std::vector<Operand> args = Arguments(fn, draw->args);
            line.drawCode = draw->code;
            line.blockCount = draw->args;
            // Arguments has already refused a wrong count, so the index stays within args.
            for (int i = 0; i < draw->args; ++i) line.blocks[i] = args[static_cast<size_t>(i)];
        } else {
            line.value = Expression();
            // The name is entered only after its expression is compiled, so a line cannot refer to
            // itself. With a parameter N, "N:=N+1" reads the parameter on the right, and later
            // lines see the new value. Only the operand is stored, so using the name again emits
            // no code.
            if (!name.empty()) m_names[name] = line.value;
        }
        // Attributes apply in the order written. A later style word replaces an earlier one, while
        // color and width are kept separately.
        while (m_tok.kind == Tok::Comma) {
            Next();
            if (m_tok.kind != Tok::Ident) Fail(m_tok.line, m_tok.column, "缺少画线属性");
            if (!output) Fail(m_tok.line, m_tok.column, "中间变量不能带画线属性");
            Attribute(line);
            Next();
        }
        if (m_tok.kind != Tok::Semi) Fail(m_tok.line, m_tok.column, "缺少';'");
        Next();
        if (output) {
            if (m_prog.outputs.size() >= static_cast<size_t>(CALC_MAX_LINES))
                Fail(nameTok.line, nameTok.column, "输出线不能超过16条");
            // The length is in bytes, so a double-byte character counts as two and seven of them
            // fit. Intermediate names are not limited, as they never reach the outputs.
            if (name.size() > 15) Fail(nameTok.line, nameTok.column, "输出线名称太长");
            m_prog.outputs.push_back(line);
        }
    }

    // Applies the word in m_tok to the line and leaves advancing to the caller; w refers into
    // m_tok, so Next must not be called in here.
    void Attribute(OutputLine& line)
    {
        const std::string& w = m_tok.text;
        for (const StyleWord& s : kStyles) {
            if (w == s.name) {
                line.style = s.style;
                return;
            }
        }
        for (const NamedColor& c : kColors) {
            if (w == c.name) {
                line.color = c.color;
                return;
            }
        }
        if (w.size() == 11 && w.compare(0, 5, "COLOR") == 0) {
            unsigned v = 0;
            bool hex = true;
            for (size_t i = 5; i < 11; ++i) {
                char ch = w[i];
                // Lower-case digits need no case of their own, because the lexer has upper-cased
                // the word.
                int d = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
                if (d < 0) hex = false;
                v = v * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
            }
            if (hex) {  // written RRGGBB, kept as a COLORREF
                // Swaps the red and blue bytes: COLORFF8000 gives v = 0xFF8000, then 0xFF | 0x8000
                // | 0 = 0x0080FF.
                line.color = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
                return;
            }
        }
        if (w.size() == 10 && w.compare(0, 9, "LINETHICK") == 0 && w[9] >= '1' && w[9] <= '9') {
            line.width = w[9] - '0';
            return;
        }
        Fail(m_tok.line, m_tok.column, "未知的画线属性: " + w);
    }

    // Names a line may not take, because an expression could no longer tell them from an input
    // column, a drawing function or a logical word. Parameter names are not reserved; a line of
    // the same name hides the parameter from then on.
    bool IsReserved(const std::string& name) const
    {
        for (const auto& s : kSeriesNames)
            if (name == s[0] || (s[1] && name == s[1])) return true;
        // A line may take a function's name ("SAR:SAR(...)"): a call is told apart by its '('.
        return FindDrawFunction(name) || name == "AND" || name == "OR" || name == "NOT";
    }

    // Starts behind the '(' and consumes the ')'. A wrong count is reported at the function's
    // name, the other errors where they occur.
    std::vector<Operand> Arguments(const Token& fn, int count)
    {
        std::vector<Operand> args;
        if (m_tok.kind != Tok::RParen) {
            for (;;) {
                args.push_back(Expression());
                if (m_tok.kind != Tok::Comma) break;
                Next();
            }
        }
        if (m_tok.kind != Tok::RParen) Fail(m_tok.line, m_tok.column, "缺少')'");
        if (static_cast<int>(args.size()) != count)
            Fail(fn.line, fn.column, fn.text + "的参数个数应为" + std::to_string(count));
        Next();
        return args;
    }

    // Precedence rises from method to method: OR, AND, comparisons, plus and minus, times and
    // divide, signs and NOT. Each level loops over its own operators, so equal ones group from the
    // left.
    Operand Expression() { return OrExpr(); }

    Operand OrExpr()
    {
        Operand a = AndExpr();
        while (m_tok.kind == Tok::OrOr || (m_tok.kind == Tok::Ident && m_tok.text == "OR")) {
            Next();
            a = Emit(Op::Or, a, AndExpr());
        }
        return a;
    }
    Operand AndExpr()
    {
        Operand a = CompareExpr();
        while (m_tok.kind == Tok::AndAnd || (m_tok.kind == Tok::Ident && m_tok.text == "AND")) {
            Next();
            a = Emit(Op::And, a, CompareExpr());
        }
        return a;
    }
    // Comparisons can be chained but do not form a range test: "A>B>C" compares the result of A>B
    // with C.
    Operand CompareExpr()
    {
        Operand a = AddExpr();
        for (;;) {
            Op op;
            switch (m_tok.kind) {
            case Tok::Gt: op = Op::Gt; break;
            case Tok::Lt: op = Op::Lt; break;
            case Tok::Ge: op = Op::Ge; break;
            case Tok::Le: op = Op::Le; break;
            case Tok::Eq: op = Op::Eq; break;
            case Tok::Ne: op = Op::Ne; break;
            default: return a;
            }
            Next();
            a = Emit(op, a, AddExpr());
        }
    }
    Operand AddExpr()
    {
        Operand a = MulExpr();
        while (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus) {
            Op op = m_tok.kind == Tok::Plus ? Op::Add : Op::Sub;
            Next();
            a = Emit(op, a, MulExpr());
        }
        return a;
    }
    Operand MulExpr()
    {
        Operand a = Unary();
        while (m_tok.kind == Tok::Star || m_tok.kind == Tok::Slash) {
            Op op = m_tok.kind == Tok::Star ? Op::Mul : Op::Div;
            Next();
            a = Emit(op, a, Unary());
        }
        return a;
    }
    // Every nesting of an expression (brackets, arguments, signs) passes through here, so a source
    // nested deeper than any formula needs is refused before the recursion runs out of stack.
    Operand Unary()
    {
        // Counts the active calls of Unary. A number inside 199 brackets still compiles; with 200
        // the innermost call finds m_depth at 200 and fails. The counter is not restored on a
        // failure, which ends the compilation anyway.
        if (m_depth >= kMaxNesting) Fail(m_tok.line, m_tok.column, "公式嵌套太深");
        ++m_depth;
        Operand v = UnaryTerm();
        --m_depth;
        return v;
    }
    Operand UnaryTerm()
    {
        if (m_tok.kind == Tok::Minus) {
            Next();
            return Emit(Op::Neg, Unary());
        }
        if (m_tok.kind == Tok::Plus) {
            Next();
            return Unary();
        }
        // NOT without a bracket binds tighter than any binary operator, so "NOT A>B" means (NOT
        // A)>B. With a bracket it is left to Primary, which finds NOT in the function table and
        // emits the same operation.
        if (m_tok.kind == Tok::Ident && m_tok.text == "NOT" && Peek().kind != Tok::LParen) {
            Next();
            return Emit(Op::Not, Unary());
        }
        return Primary();
    }

    // Reads a number, a bracketed expression, a function call or a name. The token is copied first
    // because Next overwrites m_tok.
    Operand Primary()
    {
        Token t = m_tok;
        switch (t.kind) {
        case Tok::Number: {
            Next();
            return Constant(t.number);
        }
        case Tok::LParen: {
            Next();
            Operand v = Expression();
            Expect(Tok::RParen, "缺少')'");
            return v;
        }
        case Tok::Ident: break;
        case Tok::End: Fail(t.line, t.column, "公式不完整");
        default: Fail(t.line, t.column, "缺少表达式");
        }
        Next();
        // The bracket is checked before any name is looked up, so a call still reaches the
        // function when a line has taken the same name.
        if (m_tok.kind == Tok::LParen) {
            if (FindDrawFunction(t.text)) Fail(t.line, t.column, "绘图函数只能单独成句: " + t.text);
            const FunctionDef* f = FindFunction(t.text);
            if (!f) Fail(t.line, t.column, "未知的函数: " + t.text);
            Next();
            std::vector<Operand> args = Arguments(t, f->args);
            for (int i = 0; i < f->args; ++i) {
                if ((f->scalarArgs >> i) & 1u) {
                    // Any scalar operand passes, including one computed from constants and
                    // parameters: MA(C,N+1) is accepted, MA(C,V) is not.
                    if (!args[static_cast<size_t>(i)].scalar)
                        Fail(t.line, t.column, t.text + "的第" + std::to_string(i + 1) + "个参数必须是常数或参数");
                }
            }
            // These operations read their first argument as a column, so a plain value is spread
            // over the bars first. CROSS follows two columns and needs the same for its second
            // argument, as in CROSS(C,10).
            if (f->series && args[0].scalar) args[0] = Emit(Op::Broadcast, args[0]);
            if (f->op == Op::Cross && args[1].scalar) args[1] = Emit(Op::Broadcast, args[1]);
            // SAR has only scalar arguments but yields a value per bar; without this Emit would
            // take its result for a scalar.
            bool forceColumn = f->series || f->op == Op::Sar;
            return Emit(f->op, args[0], args.size() > 1 ? args[1] : Operand(), args.size() > 2 ? args[2] : Operand(),
                        forceColumn);
        }
        // Names are looked up among earlier lines, then parameters, then input columns. A
        // parameter called C therefore hides the closing price.
        auto it = m_names.find(t.text);
        if (it != m_names.end()) return it->second;
        for (size_t p = 0; p < m_params.size(); ++p) {
            if (m_params[p] == t.text) {
                // A parameter gets its scalar slot at its first use and shares it afterwards;
                // unused parameters take none.
                auto known = m_paramSlots.find(static_cast<int>(p));
                if (known != m_paramSlots.end()) return known->second;
                Operand o = NewScalar();
                m_prog.scalarInits.push_back({o.index, true, static_cast<int>(p), 0.0});
                m_paramSlots[static_cast<int>(p)] = o;
                return o;
            }
        }
        for (int s = 0; s < IN_COUNT; ++s) {
            if (t.text == kSeriesNames[s][0] || (kSeriesNames[s][1] && t.text == kSeriesNames[s][1])) {
                // Tells the evaluator which input columns this program needs, one bit per column
                // index.
                m_prog.inputsUsed |= 1u << s;
                Operand o;
                o.index = s;
                return o;
            }
        }
        if (FindFunction(t.text) || FindDrawFunction(t.text)) Fail(m_tok.line, m_tok.column, "缺少'('");
        Fail(t.line, t.column, "未知的名称: " + t.text);
    }

    Operand NewScalar()
    {
        Operand o;
        o.scalar = true;
        o.index = m_prog.scalarCount++;
        return o;
    }
    // Equal constants share one slot. Negative ones never appear here, since the minus sign is
    // compiled as a separate Neg.
    Operand Constant(double v)
    {
        auto known = m_constants.find(v);
        if (known != m_constants.end()) return known->second;
        Operand o = NewScalar();
        m_prog.scalarInits.push_back({o.index, false, 0, v});
        m_constants[v] = o;
        return o;
    }
    // Appends one instruction and returns the place of its result, or returns the earlier result
    // if the same one was already emitted. Since repeated parts yield identical operands, whole
    // repeated expressions collapse step by step. Operand order counts: A+B and B+A are computed
    // separately.
    Operand Emit(Op op, Operand a, Operand b = Operand(), Operand c = Operand(), bool forceColumn = false)
    {
        Instr in;
        in.op = op;
        in.a = a;
        in.b = b;
        in.c = c;
        // An operation on scalars alone gives a scalar: N*2 is a single value, C*2 a column. An
        // operand with a negative index is absent and does not count. Broadcast is excluded
        // because making a column from a scalar is its purpose.
        bool allScalar =
            op != Op::Broadcast && !forceColumn && a.scalar && (b.index < 0 || b.scalar) && (c.index < 0 || c.scalar);
        // The same operation on the same operands is computed once ("LLV(L,N)" written twice).
        auto key = std::make_tuple(static_cast<int>(op), OperandKey(a), OperandKey(b), OperandKey(c), allScalar);
        auto known = m_computed.find(key);
        if (known != m_computed.end()) return known->second;
        in.scalarResult = allScalar;
        Operand r;
        r.scalar = allScalar;
        // Scalars and columns are numbered separately. The evaluator takes column numbers below
        // IN_COUNT as inputs, so computed columns must be numbered from there on.
        r.index = allScalar ? m_prog.scalarCount++ : m_prog.columnCount++;
        in.dst = r.index;
        m_prog.code.push_back(in);
        m_computed[key] = r;
        return r;
    }
    // Keeps the two numberings apart in the key: column 3 gives 3, scalar 3 gives 1000003, an
    // absent operand -1. This holds while there are fewer than 1000000 columns.
    static long OperandKey(const Operand& o) { return o.index < 0 ? -1 : (o.scalar ? 1000000L + o.index : o.index); }

    Lexer m_lex;
    const std::vector<std::string>& m_params;
    Program& m_prog;
    Token m_tok, m_peek;
    bool m_peeked = false;
    static constexpr int kMaxNesting = 200;
    int m_depth = 0;
    // Values of the lines compiled so far, outputs and intermediates alike. Drawing lines are not
    // entered, so expressions cannot refer to them.
    std::map<std::string, Operand> m_names;
    std::map<int, Operand> m_paramSlots;
    std::map<double, Operand> m_constants;
    std::map<std::tuple<int, long, long, long, bool>, Operand> m_computed;
};

}  // namespace

// Returns true with err reset, or false with the first error in err and an empty program. The
// previous contents of out are lost either way, so a caller that wants to keep a working program
// should compile into another one.
bool CompileFormula(const std::string& source, const std::vector<std::string>& paramNames, Program& out,
                    CompileError& err)
{
    std::vector<std::string> params;
    for (const std::string& p : paramNames) {
        std::string up;
        // The lexer upper-cases identifiers, so parameter names must be upper-cased too or Primary
        // would not match them.
        for (char ch : p) up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        params.push_back(up);
    }
    try {
        Compiler c(source, params, out);
        c.Run();
        // Runs only on a completely compiled program, as any failure has already left the try
        // block.
        PlanFusion(out);
    } catch (const CompileFailure& f) {
        err = f.error;
        out = Program();
        return false;
    }
    err = CompileError();
    return true;
}

}  // namespace zcalc
