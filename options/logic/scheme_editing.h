// What the appearance page does to the scheme table: the colour entries and the scheme colours each
// sets, the palette, saving the working colours under a name and deleting a scheme. Windows-free.
#pragma once

#include <cstdint>
#include <string>

#include "settings/color_schemes.h"

constexpr int kColorEntryCount = 28;
constexpr int kPaletteCount = 25;

struct ColorEntry {
    const char* name;
    int colors[2];  // scheme colours the entry sets; -1 for none
};
extern const ColorEntry kColorEntries[kColorEntryCount];
extern const uint32_t kPaletteColors[kPaletteCount];  // COLORREF values, row by row

// Writes the colour into the scheme colours of the entry; false for an entry out of range.
bool SetEntryColor(SchemeColors& colors, int entry, uint32_t color);

// The button rules: "删除方案" for schemes 6 and above, "另存为..." only for scheme 0.
inline bool CanDeleteScheme(int scheme) { return scheme >= 6; }
inline bool CanSaveSchemeAs(int scheme) { return scheme == 0; }

enum class SaveSchemeResult { Full, Empty, Replaced, Added };
// "另存为...": the name trimmed of blanks and cut to 20 bytes; an existing scheme of that name takes the
// colours, otherwise a scheme is appended (refused at kMaxSchemes). index: the scheme written.
SaveSchemeResult SaveSchemeAs(SchemeTable& table, const std::string& name, const SchemeColors& colors, int* index);

enum class DeleteSchemeResult { InUse, Refused, Deleted };
// Deletes scheme n (6 and above, not the one in use); the number in use follows a move down.
// *chosen becomes the scheme before the removed one.
DeleteSchemeResult DeleteScheme(SchemeTable& table, int n, int* chosen);
