#include "base/ini_document.h"

#include <cstddef>
#include <cstdint>

#include "base/file_reader.h"
#include "base/file_replace.h"

namespace {

constexpr size_t kNone = std::string::npos;

// Bytes of the character at i: a GBK lead byte takes the next byte with it when that is a trail
// byte (0x40 and above), as the system's conversion does. A line break or any other control byte is
// never a trail byte, so a broken character before a line end cannot swallow the line end.
size_t CharSize(const std::string& s, size_t i, size_t end)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < end && static_cast<unsigned char>(s[i + 1]) >= 0x40) return 2;
    return 1;
}

bool IsBlankChar(const std::string& s, size_t i, size_t size)
{
    if (size == 2) return false;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

// Narrows [*b, *e) of s to drop the blank characters at both ends.
void Trim(const std::string& s, size_t* b, size_t* e)
{
    size_t first = *e, last = *b;
    for (size_t i = *b; i < *e;) {
        const size_t n = CharSize(s, i, *e);
        if (!IsBlankChar(s, i, n)) {
            if (first == *e) first = i;
            last = i + n;
        }
        i += n;
    }
    if (first == *e) {
        *e = *b;
        return;
    }
    *b = first;
    *e = last;
}

std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    Trim(s, &b, &e);
    return s.substr(b, e - b);
}

std::string TrimmedLeft(const std::string& s)
{
    size_t b = 0, e = s.size();
    Trim(s, &b, &e);
    return b < e ? s.substr(b) : std::string();
}

// One character for the case-blind comparison: ASCII letters map to their upper case, a GBK
// character stays as it is.
uint32_t FoldedChar(const std::string& s, size_t i, size_t size)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (size == 1) return c >= 'a' && c <= 'z' ? c - 32u : c;
    return (uint32_t(c) << 8) | static_cast<unsigned char>(s[i + 1]);
}

bool SameFolded(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const size_t n = CharSize(a, i, a.size()), m = CharSize(b, j, b.size());
        if (FoldedChar(a, i, n) != FoldedChar(b, j, m)) return false;
        i += n;
        j += m;
    }
    return i == a.size() && j == b.size();
}

}  // namespace

CIniDocument::LineParts CIniDocument::Classify(const std::string& line)
{
    LineParts parts;
    size_t b = 0, e = line.size();
    Trim(line, &b, &e);
    if (b == e) return parts;
    size_t close = kNone, equals = kNone;
    for (size_t i = b; i < e;) {
        const size_t n = CharSize(line, i, e);
        if (n == 1 && line[i] == ']' && i > b) close = i;
        if (n == 1 && line[i] == '=' && equals == kNone) equals = i;
        i += n;
    }
    if (line[b] == '[' && close != kNone) {
        parts.kind = LineParts::kSection;
        size_t nb = b + 1, ne = close;
        Trim(line, &nb, &ne);
        parts.name = line.substr(nb, ne - nb);
        return parts;
    }
    parts.kind = LineParts::kKey;
    if (equals == kNone) {
        parts.name = line.substr(b, e - b);
        return parts;
    }
    size_t nameEnd = equals, valueStart = equals + 1;
    size_t nb = b;
    Trim(line, &nb, &nameEnd);
    size_t ve = e;
    Trim(line, &valueStart, &ve);
    parts.name = line.substr(b, nameEnd > b ? nameEnd - b : 0);
    parts.hasValue = true;
    parts.value = line.substr(valueStart, ve - valueStart);
    return parts;
}

void CIniDocument::InsertLine(size_t at, std::string text)
{
    // The other lines keep their classification: a file of long lines is not read again for every key.
    const bool classified = m_parts.size() == m_lines.size();
    if (classified) m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(at), Classify(text));
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
}

const CIniDocument::LineParts& CIniDocument::Parts(size_t line) const
{
    if (m_parts.size() != m_lines.size()) {
        m_parts.clear();
        m_parts.reserve(m_lines.size());
        for (const std::string& text : m_lines) m_parts.push_back(Classify(text));
    }
    return m_parts[line];
}

namespace {

bool IsQuoted(const std::string& v)
{
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

std::string WithoutQuotes(const std::string& v) { return IsQuoted(v) ? v.substr(1, v.size() - 2) : v; }

size_t CharCount(const std::string& s)
{
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); i += CharSize(s, i, s.size())) ++chars;
    return chars;
}

// The first chars characters of s.
std::string FirstChars(const std::string& s, size_t chars)
{
    size_t i = 0;
    for (size_t n = 0; i < s.size() && n < chars; ++n) i += CharSize(s, i, s.size());
    return s.substr(0, i);
}

// A raw value as the system copies it into a buffer of size characters: the quotes go, the text is
// cut to size - 1 characters, and a quoted value of exactly size characters after its opening quote
// loses one character more (the system drops the last character it copied instead of the quote).
std::string CopyEntry(const std::string& raw, size_t size)
{
    if (size == 0) return std::string();
    if (!IsQuoted(raw)) return FirstChars(raw, size - 1);
    const std::string text = raw.substr(1, raw.size() - 2);
    const size_t afterQuote = CharCount(raw) - 1;
    if (size < afterQuote) return FirstChars(text, size - 1);
    if (size == afterQuote) return FirstChars(text, afterQuote > 2 ? afterQuote - 2 : 0);
    return text;
}

// A default value loses its trailing spaces (its first character stays).
std::string DefaultText(const char* defaultValue)
{
    std::string d = defaultValue ? defaultValue : "";
    while (d.size() > 1 && d.back() == ' ') d.pop_back();
    return d;
}

// The text as a narrow buffer of size bytes takes it: as many whole characters as fit in size - 1 bytes.
std::string CutToBuffer(const std::string& text, size_t size)
{
    if (size == 0) return std::string();
    size_t i = 0;
    while (i < text.size()) {
        const size_t n = CharSize(text, i, text.size());
        if (i + n > size - 1) break;
        i += n;
    }
    return text.substr(0, i);
}

}  // namespace

bool CIniDocument::SameName(const std::string& a, const std::string& b) { return SameFolded(a, b); }

int CIniDocument::ParseInt(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t base = 10;
    if (n - i >= 2 && text[i] == '0') {
        const char prefix = text[i + 1];
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        if (base != 10) i += 2;
    }
    uint32_t value = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        uint32_t digit = 99;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'Z')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'z')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        if (digit >= base) break;
        value = value * base + digit;
    }
    return static_cast<int>(negative ? 0u - value : value);
}

void CIniDocument::Parse(const std::string& text)
{
    m_lines.clear();
    m_parts.clear();
    m_finalBreak = true;
    // CR and LF each end a line (CR LF is one line break); the second byte of a GBK character is
    // never one of them.
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharSize(text, i, text.size());
        if (n == 1 && (text[i] == '\n' || text[i] == '\r')) {
            m_lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = ++i;
            continue;
        }
        i += n;
    }
    if (start < text.size()) {
        m_lines.push_back(text.substr(start));
        m_finalBreak = false;
    }
}

std::string CIniDocument::Text() const
{
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        if (i + 1 < m_lines.size() || m_finalBreak) out += "\r\n";
    }
    return out;
}

bool CIniDocument::Load(const std::string& path)
{
    CFileReader file;
    if (file.Open(path, size_t(64) << 20) != FileReadResult::Ok) {
        Parse(std::string());
        return false;
    }
    Parse(file.Text());
    return true;
}

CIniDocument CIniDocument::FromFile(const std::string& path)
{
    CIniDocument doc;
    doc.Load(path);
    return doc;
}

bool CIniDocument::Save(const std::string& path) const
{
    const std::string text = Text();
    return WriteFileReplacing(path.c_str(), text.data(), text.size());
}

int CIniDocument::FindSection(const char* section) const
{
    const std::string wanted = Trimmed(section ? section : "");
    if (wanted.empty()) return -1;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const LineParts& parts = Parts(i);
        if (parts.kind == LineParts::kSection && SameFolded(parts.name, wanted)) return static_cast<int>(i);
    }
    return -2;
}

int CIniDocument::FindKey(int header, const char* key) const
{
    const std::string wanted = Trimmed(key ? key : "");
    for (size_t i = static_cast<size_t>(header + 1); i < m_lines.size(); ++i) {
        const LineParts& parts = Parts(i);
        if (parts.kind == LineParts::kSection) return -1;
        if (parts.kind == LineParts::kKey && SameFolded(parts.name, wanted)) return static_cast<int>(i);
    }
    return -1;
}

int CIniDocument::SectionEnd(int header) const
{
    size_t last = static_cast<size_t>(header + 1);
    for (size_t i = last; i < m_lines.size(); ++i) {
        const LineParts& parts = Parts(i);
        if (parts.kind == LineParts::kSection) break;
        if (parts.kind != LineParts::kBlank) last = i + 1;
    }
    return static_cast<int>(last);
}

bool CIniDocument::FindValue(const char* section, const char* key, std::string* value) const
{
    const int header = FindSection(section);
    if (header == -2) return false;
    const int line = FindKey(header, key);
    if (line < 0) return false;
    const LineParts& parts = Parts(static_cast<size_t>(line));
    if (!parts.hasValue) return false;
    *value = parts.value;
    return true;
}

std::string CIniDocument::RawValue(const char* section, const char* key, const char* defaultValue) const
{
    std::string value;
    if (!FindValue(section, key, &value)) value = DefaultText(defaultValue);
    return value;
}

bool CIniDocument::Has(const char* section, const char* key) const
{
    std::string value;
    return FindValue(section, key, &value);
}

std::string CIniDocument::GetString(const char* section, const char* key, const char* defaultValue) const
{
    return WithoutQuotes(RawValue(section, key, defaultValue));
}

std::string CIniDocument::GetString(const char* section, const char* key, const char* defaultValue, size_t size) const
{
    return CutToBuffer(CopyEntry(RawValue(section, key, defaultValue), size), size);
}

int CIniDocument::GetInt(const char* section, const char* key, int defaultValue) const
{
    // The system reads the value into a buffer of 30 characters and takes an empty one as missing.
    const std::string value = CopyEntry(RawValue(section, key, ""), 30);
    return value.empty() ? defaultValue : ParseInt(value);
}

std::vector<std::pair<std::string, std::string>> CIniDocument::Entries(const char* section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    // The system's section read takes the name as it is given, blanks and all.
    const std::string name = section ? section : "";
    if (name != Trimmed(name)) return entries;
    const int header = FindSection(section);
    if (header == -2) return entries;
    for (size_t i = static_cast<size_t>(header + 1); i < m_lines.size(); ++i) {
        const LineParts& parts = Parts(i);
        if (parts.kind == LineParts::kSection) break;
        // Comment lines (';') are not entries.
        if (parts.kind == LineParts::kKey && parts.hasValue && (parts.name.empty() || parts.name[0] != ';'))
            entries.emplace_back(parts.name, parts.value);
    }
    return entries;
}

void CIniDocument::SetString(const char* section, const char* key, const std::string& value)
{
    const std::string name = Trimmed(key ? key : "");
    const std::string text = TrimmedLeft(value);
    const int header = FindSection(section);
    if (header == -2) {
        // A new section follows the file's own habit: after a blank line where the file sets its
        // sections apart with one, right after the last line otherwise (as the system writes them).
        bool spaced = false;
        for (size_t i = 1; i < m_lines.size() && !spaced; ++i)
            spaced = Parts(i).kind == LineParts::kSection && Parts(i - 1).kind == LineParts::kBlank;
        if (spaced && Parts(m_lines.size() - 1).kind != LineParts::kBlank) InsertLine(m_lines.size(), std::string());
        InsertLine(m_lines.size(), "[" + Trimmed(section ? section : "") + "]");
        InsertLine(m_lines.size(), name + "=" + text);
        m_finalBreak = true;
        return;
    }
    const int line = FindKey(header, key);
    if (line >= 0) {
        const size_t at = static_cast<size_t>(line);
        const LineParts& parts = Parts(at);
        // An unchanged value leaves its line as it was written.
        if (parts.hasValue && parts.value == text) return;
        m_lines[at] = parts.name + "=" + text;
        m_parts[at] = Classify(m_lines[at]);
        return;
    }
    const int end = SectionEnd(header);
    InsertLine(static_cast<size_t>(end), name + "=" + text);
    if (static_cast<size_t>(end) + 1 == m_lines.size()) m_finalBreak = true;
}

void CIniDocument::SetInt(const char* section, const char* key, int value)
{
    SetString(section, key, std::to_string(value));
}
