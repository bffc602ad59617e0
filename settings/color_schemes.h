// The colour schemes: six built-in schemes, the scheme table of "Scheme.dat" (an INI file whose
// records use the profile-structure encoding: two upper-case hexadecimal digits a byte and a check
// byte, the low 8 bits of the sum) and the current scheme. Windows-free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_document.h"

constexpr int kSchemeColorCount = 36;
constexpr int kMaxSchemes = 20;
constexpr int kBuiltinSchemeCount = 6;

struct SchemeColors {
    uint32_t colors[kSchemeColorCount];  // COLORREF: red in the low byte
};
static_assert(sizeof(SchemeColors) == 144, "a scheme record is 144 bytes");

struct SchemeEntry {
    std::string name;  // at most 19 characters
    SchemeColors colors;
};

struct SchemeTable {
    std::vector<SchemeEntry> schemes;
    int current = 0;
    const SchemeColors& Current() const { return schemes[static_cast<size_t>(current)].colors; }
};

// Fills record with built-in scheme n (0-5); other numbers leave it unchanged.
void MakeBuiltinScheme(int n, SchemeColors& record);

// The profile-structure encoding of bytes, and its reader: false when the length or the check byte
// does not match (out is then unchanged).
std::string EncodeProfileStruct(const void* data, size_t size);
bool DecodeProfileStruct(const std::string& text, void* out, size_t size);

// nelkStyle: connect.cfg [Other] NelkStyle.
SchemeTable LoadColorSchemes(const CIniDocument& schemeDat, bool nelkStyle);
void SaveColorSchemes(CIniDocument& schemeDat, const SchemeTable& table);
