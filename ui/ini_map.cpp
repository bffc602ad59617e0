// The in-memory map of an INI file; the profile-function side is in ui/ini_file.cpp.
#include "ui/ini_file.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string TrimRight(const std::string& s)
{
    size_t end = s.size();
    while (end > 0 && IsBlank(s[end - 1]))
        --end;
    return s.substr(0, end);
}

std::string TrimLeft(const std::string& s)
{
    size_t start = 0;
    while (start < s.size() && IsBlank(s[start]))
        ++start;
    return s.substr(start);
}

bool IsGbkLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

}  // namespace

CIniMap::CIniMap(int mode) : m_mode(mode) {}

CIniMap::~CIniMap()
{
    FreeMaps();
}

void CIniMap::FreeMaps()
{
    m_sections.reset();
}

std::string CIniMap::UpperCase(const std::string& text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        // A trail byte of a GBK character may fall on an ASCII letter and must keep its value.
        if (IsGbkLeadByte(c)) {
            // A lead byte at the very end moves i past the size, which simply ends the loop.
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// For "12 // note" the marker is found at 3, "12 " is trimmed to "12" and atoi gives 12. Text
// without a leading number gives 0, not the caller's default.
int CIniMap::ParseIntValue(const std::string& text)
{
    std::string value = text;
    size_t comment = value.size() > 1 ? value.find("//", 1) : std::string::npos;
    if (comment != std::string::npos)
        value = TrimRight(value.substr(0, comment));
    return std::atoi(value.c_str());
}

int CIniMap::Load(const std::string& path)
{
    if (m_mode != kInMemory)
        return 0;
    m_path = path;
    FreeMaps();
    try {
        // Made before the file is opened: a failed open leaves an empty map, a failed read none at
        // all, and GetInt gives its default in both cases.
        m_sections = std::make_unique<SectionMap>();
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return 0;
        std::string text;
        bool ok = std::fseek(f, 0, SEEK_END) == 0;
        // A failed ftell gives -1, which must be caught before the resize, where it would become a
        // huge size.
        long length = ok ? std::ftell(f) : -1;
        ok = length >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
        if (ok) {
            text.resize(static_cast<size_t>(length));
            // An empty file passes: zero bytes are asked for and zero are read.
            ok = std::fread(&text[0], 1, text.size(), f) == text.size();
        }
        std::fclose(f);
        if (!ok) {
            FreeMaps();
            return 0;
        }
        // A final line without its line end still counts.
        text += "\r\n";
        Parse(text);
        return 1;
    } catch (const std::bad_alloc&) {
        FreeMaps();
        return 0;
    }
}

// Splits the text into lines and files each key under the section above it. After "[Mark]", the
// line "abc = 5 // x" is stored as MARK, ABC, "5 // x"; the note stays in the value until
// ParseIntValue cuts it.
void CIniMap::Parse(const std::string& text)
{
    KeyMap* current = nullptr;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool lineEnd = c == '\n';
        // CR LF counts as one line end; a CR alone is an ordinary character of the line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lineEnd = true;
            ++i;
        }
        if (!lineEnd) {
            line += c;
            continue;
        }
        std::string t = TrimLeft(TrimRight(line));
        line.clear();
        if (t.empty())
            continue;
        // The first ']' must also be the last character, so "[x] note" is not a header and goes on
        // to the key test. Blanks inside the brackets stay part of the name.
        if (t[0] == '[' && t.find(']') == t.size() - 1) {
            std::string name = t.substr(1, t.size() - 2);
            // An empty name, "[]", leaves the previous section in use.
            if (!name.empty()) {
                // A repeated section starts again empty.
                auto& slot = (*m_sections)[UpperCase(name)];
                // This frees the earlier map of a repeated section, to which current may still
                // point, so current has to be set right after.
                slot = std::make_unique<KeyMap>();
                current = slot.get();
            }
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos || eq == 0 || !current)
            continue;
        // When a key occurs twice in a section, the later value replaces the earlier one.
        std::string key = UpperCase(TrimRight(t.substr(0, eq)));
        if (key.empty())
            continue;
        (*current)[key] = TrimLeft(t.substr(eq + 1));
    }
}

int CIniMap::GetInt(const std::string& section, const std::string& key, int defaultValue,
                    const std::string& file) const
{
    if (m_mode != kInMemory)
        return IniProfileInt(section, key, defaultValue, file);
    if (!m_sections)
        return defaultValue;
    // Parse stored the names through the same UpperCase, which is what makes lookups ignore ASCII
    // case.
    auto s = m_sections->find(UpperCase(section));
    if (s == m_sections->end())
        return defaultValue;
    auto k = s->second->find(UpperCase(key));
    // A key with nothing after its '=' counts as absent.
    if (k == s->second->end() || k->second.empty())
        return defaultValue;
    return ParseIntValue(k->second);
}
