// An INI file held as its lines, read and changed the way the profile functions do: section and key
// names compared without regard to case, values trimmed, integers read as signed decimal (leading
// digits only), strings cut to a size. Setting a key rewrites only its own line (or appends one), so
// a file written back keeps every line the client does not know byte for byte. Windows-free.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CIniDocument {
public:
    CIniDocument() = default;
    explicit CIniDocument(const std::string& text) { Parse(text); }

    void Parse(const std::string& text);
    // The lines joined with CR LF (a file that ended with a line break keeps it).
    std::string Text() const;

    // True when the key is present (an empty value counts).
    bool Has(const char* section, const char* key) const;
    // The value, or the default when the key is missing.
    std::string GetString(const char* section, const char* key, const char* defaultValue) const;
    // GetString cut to size - 1 characters (a buffer of size bytes with its terminating zero).
    std::string GetString(const char* section, const char* key, const char* defaultValue, size_t size) const;
    int GetInt(const char* section, const char* key, int defaultValue) const;

    void SetString(const char* section, const char* key, const std::string& value);
    void SetInt(const char* section, const char* key, int value);

    // Signed decimal: an optional sign and the leading digits; anything else counts as 0.
    static int ParseInt(const std::string& text);
    static bool SameName(const std::string& a, const std::string& b);

private:
    // Line index of the section header; -1 when missing.
    int FindSection(const char* section) const;
    // Line index of the key inside the section that starts at header; -1 when missing.
    int FindKey(int header, const char* key) const;
    // One past the section's last non-blank line.
    int SectionEnd(int header) const;

    std::vector<std::string> m_lines;
    bool m_finalBreak = true;
};
