// An INI file held as its lines, read and changed the way the profile functions do it, so that a file
// the client reads or writes through this class gives the same values as through the system
// (tests/app/ini_document_profile_test.cpp holds the two side by side):
// - text is GBK: a lead byte (0x81-0xFE) and the byte after it are one character, so a second byte
//   that looks like '[', ']' or a letter is never taken for one;
// - CR and LF each end a line (CR LF is one break); blanks at both ends of a line, a section name, a
//   key and a value are dropped (space, tab, CR, LF, VT, FF and ^Z);
// - "[name]" runs to the line's last ']'; a line with '=' is "key=value", a line without one is a key
//   without a value (its lookups give the default); keys above the first section belong to the
//   section "";
// - names are compared without regard to the case of ASCII letters; the first section of a name and
//   the first key of a name in it win;
// - a value quoted with " or ' on both ends loses the quotes; a string is cut to a buffer of size
//   bytes as the narrow profile calls cut it (size - 1 characters, whole characters only);
// - an integer is read like the system's: empty means the default, an optional sign, "0x", "0o" or
//   "0b" for another base, the leading digits, wrapping at 32 bits.
// Setting a key rewrites only its own line (or adds one at the end of its section), so a file written
// back keeps every line the client does not know byte for byte. Windows-free.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class CIniDocument {
public:
    CIniDocument() = default;
    explicit CIniDocument(const std::string& text) { Parse(text); }

    void Parse(const std::string& text);
    // The lines joined with CR LF (a file that ended with a line break keeps it).
    std::string Text() const;

    // Reads the whole file; false (and an empty document) when it cannot be read.
    bool Load(const std::string& path);
    // The file's document; empty when it cannot be read (every lookup gives its default).
    static CIniDocument FromFile(const std::string& path);
    // Replaces the file with Text() (a temporary file in the same folder, then a rename); false when
    // it cannot be written.
    bool Save(const std::string& path) const;

    // True when the key is present with a value (an empty value counts).
    bool Has(const char* section, const char* key) const;
    // The value, or the default when the key is missing or has no '='.
    std::string GetString(const char* section, const char* key, const char* defaultValue) const;
    // GetString cut to a buffer of size bytes with its terminating zero.
    std::string GetString(const char* section, const char* key, const char* defaultValue, size_t size) const;
    int GetInt(const char* section, const char* key, int defaultValue) const;
    // The "key=value" lines of the section in file order, as name and value, as the system's section
    // read lists them (lines without '=' and lines starting with ';' are left out).
    std::vector<std::pair<std::string, std::string>> Entries(const char* section) const;

    // Leading blanks of the value are dropped, as the system drops them.
    void SetString(const char* section, const char* key, const std::string& value);
    void SetInt(const char* section, const char* key, int value);

    // An integer value as the profile functions read it (see above); "" reads as 0.
    static int ParseInt(const std::string& text);
    // Equal names in the profile functions' sense (case and surrounding blanks do not count).
    static bool SameName(const std::string& a, const std::string& b);

private:
    struct LineParts {
        enum Kind { kBlank, kSection, kKey } kind = kBlank;
        std::string name;       // the section's name as written between the brackets, or the trimmed key
        bool hasValue = false;  // the key's line has '='
        std::string value;      // trimmed, quotes kept
    };
    static LineParts Classify(const std::string& line);
    // The line's parts (every line is classified once after Parse; a write classifies only its own line).
    const LineParts& Parts(size_t line) const;
    // Inserts a line before line at, keeping the classification of the others.
    void InsertLine(size_t at, std::string text);

    // Line index of the section header; -1 for the lines above the first header (section ""), -2
    // when missing.
    int FindSection(const char* section) const;
    // Line index of the first key of that name in the section starting after header; -1 when missing.
    int FindKey(int header, const char* key) const;
    // One past the section's last non-blank line.
    int SectionEnd(int header) const;
    // The raw value of the key's line, or false when the key is missing or has no '='.
    bool FindValue(const char* section, const char* key, std::string* value) const;
    // The raw value, or the default as the system takes it (trailing spaces dropped); quotes kept.
    std::string RawValue(const char* section, const char* key, const char* defaultValue) const;

    std::vector<std::string> m_lines;
    bool m_finalBreak = true;
    mutable std::vector<LineParts> m_parts;  // empty until first asked for after Parse
};
