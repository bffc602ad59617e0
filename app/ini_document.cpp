/*
 * Parse cuts the text into m_lines without their line breaks and Text joins them again, with
 * m_finalBreak remembering whether the last line ended in a break. No index is kept: a lookup
 * scans the lines afresh, first for the section header with FindSection, then for the key below it
 * with FindKey, so an edit leaves nothing else to update. SetString uses the same two searches and
 * asks SectionEnd where a new key belongs. SectionName and KeyValue alone decide what counts as a
 * header or a key line, which keeps reading and writing in agreement.
 */
#include "app/ini_document.h"

#include <cstdlib>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    // A carriage return is dropped only at the tail, where a line break may have left it.
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// The name of a "[name]" line, or false.
bool SectionName(const std::string& line, std::string* name)
{
    std::string t = Trim(line);
    if (t.size() < 2 || t[0] != '[')
        return false;
    // Text after the bracket is ignored, so " [ Main ] x" names "Main"; "[]" is a header with an
    // empty name.
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// Key and value of a "key=value" line, or false.
bool KeyValue(const std::string& line, std::string* key, std::string* value)
{
    // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(line.substr(0, eq));
    if (value) {
        std::string v = Trim(line.substr(eq + 1));
        // One matching pair of quotes comes off after trimming, so blanks inside the quotes
        // survive. The size test keeps a lone quote from counting as both ends.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        *value = v;
    }
    return !key->empty();
}

}  // namespace

bool CIniDocument::SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only a-z are folded, whatever the locale; other bytes must match exactly.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

int CIniDocument::ParseInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i++] - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the number is.
        if (value > 0xFFFFFFFFLL)
            value = 0xFFFFFFFFLL;
    }
    // The profile functions return 32 bits; "4294967295" reads as -1 like there.
    return static_cast<int>(static_cast<unsigned int>(negative ? -value : value));
}

void CIniDocument::Parse(const std::string& text)
{
    m_lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        // Text after the last break is still a line: "a\r\nb" gives "a" and "b" with m_finalBreak
        // false, while "a\r\n" gives only "a" with it true.
        if (nl == std::string::npos) {
            m_lines.push_back(text.substr(start));
            m_finalBreak = false;
            return;
        }
        size_t end = nl;
        if (end > start && text[end - 1] == '\r')
            --end;
        m_lines.push_back(text.substr(start, end - start));
        start = nl + 1;
    }
    m_finalBreak = true;
}

std::string CIniDocument::Text() const
{
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i];
        if (i + 1 < m_lines.size() || m_finalBreak)
            out += "\r\n";
    }
    return out;
}

int CIniDocument::FindSection(const char* section) const
{
    // The first header with the name wins; a later section of the same name is not searched.
    std::string name;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (SectionName(m_lines[i], &name) && SameName(name, section))
            return static_cast<int>(i);
    return -1;
}

int CIniDocument::FindKey(int header, const char* key) const
{
    std::string name, k;
    for (size_t i = static_cast<size_t>(header) + 1; i < m_lines.size(); ++i) {
        // The next header ends the search, so a key of another section is not found by mistake.
        if (SectionName(m_lines[i], &name))
            return -1;
        if (KeyValue(m_lines[i], &k, nullptr) && SameName(k, key))
            return static_cast<int>(i);
    }
    return -1;
}

int CIniDocument::SectionEnd(int header) const
{
    std::string name;
    // Blank lines at the end stay outside the section: with the header at 0, a key at 1, a blank
    // at 2 and the next header at 3, the result is 2. An empty section gives header + 1.
    size_t last = static_cast<size_t>(header) + 1;
    for (size_t i = last; i < m_lines.size(); ++i) {
        if (SectionName(m_lines[i], &name))
            break;
        if (!Trim(m_lines[i]).empty())
            last = i + 1;
    }
    return static_cast<int>(last);
}

bool CIniDocument::Has(const char* section, const char* key) const
{
    int header = FindSection(section);
    return header >= 0 && FindKey(header, key) >= 0;
}

std::string CIniDocument::GetString(const char* section, const char* key, const char* defaultValue) const
{
    int header = FindSection(section);
    int line = header >= 0 ? FindKey(header, key) : -1;
    if (line < 0)
        return defaultValue ? defaultValue : "";
    std::string k, v;
    KeyValue(m_lines[static_cast<size_t>(line)], &k, &v);
    return v;
}

std::string CIniDocument::GetString(const char* section, const char* key, const char* defaultValue,
                                    size_t size) const
{
    std::string v = GetString(section, key, defaultValue);
    // Size 0 must leave here, because size - 1 would wrap to a huge number.
    if (size == 0)
        return std::string();
    if (v.size() > size - 1)
        v.resize(size - 1);
    return v;
}

int CIniDocument::GetInt(const char* section, const char* key, int defaultValue) const
{
    int header = FindSection(section);
    int line = header >= 0 ? FindKey(header, key) : -1;
    if (line < 0)
        return defaultValue;
    std::string k, v;
    KeyValue(m_lines[static_cast<size_t>(line)], &k, &v);
    // A key that is present but empty gives 0, not the default.
    return ParseInt(v);
}

void CIniDocument::SetString(const char* section, const char* key, const std::string& value)
{
    int header = FindSection(section);
    if (header < 0) {
        // A blank line sets the new section apart unless the text already ends with one.
        if (!m_lines.empty() && !Trim(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back(std::string("[") + section + "]");
        m_lines.push_back(std::string(key) + "=" + value);
        m_finalBreak = true;
        return;
    }
    int line = FindKey(header, key);
    if (line >= 0) {
        // The key keeps the spelling found in the file, but blanks around it and quotes around the
        // old value are not kept.
        std::string k;
        KeyValue(m_lines[static_cast<size_t>(line)], &k, nullptr);
        m_lines[static_cast<size_t>(line)] = k + "=" + value;
        return;
    }
    int end = SectionEnd(header);
    m_lines.insert(m_lines.begin() + end, std::string(key) + "=" + value);
    // True when the new key became the last line, which then has to end with a break.
    if (static_cast<size_t>(end) + 1 == m_lines.size())
        m_finalBreak = true;
}

void CIniDocument::SetInt(const char* section, const char* key, int value)
{
    SetString(section, key, std::to_string(value));
}
