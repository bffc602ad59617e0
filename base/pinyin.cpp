#include "base/pinyin.h"

#include <cctype>
#include <cstring>

#include "base/pinyin_table.h"

namespace {

// Level-1 GB2312 characters are stored in pinyin order: each initial starts at one of these codes.
struct InitialBoundary {
    unsigned code;
    char letter;
};
const InitialBoundary kLevel1Boundaries[] = {
    {0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
    {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
    {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
    {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'},
};

char DoubleByteInitial(unsigned code)
{
    if (code >= 0xD8A1) {
        unsigned row = (code >> 8) - 0xD8;
        unsigned col = (code & 0xFF);
        if (row < 32 && col >= 0xA1) return kLevel2Initials[row][col - 0xA1];
        return '?';
    }
    if (code >= 0xB0A1) {
        char letter = '?';
        for (const InitialBoundary& b : kLevel1Boundaries) {
            if (code < b.code) break;
            letter = b.letter;
        }
        return letter;
    }
    // Full-width digits and letters of row 0xA3.
    if (code >= 0xA3B0 && code <= 0xA3B9) return static_cast<char>('0' + (code - 0xA3B0));
    if (code >= 0xA3C1 && code <= 0xA3DA) return static_cast<char>('a' + (code - 0xA3C1));
    if (code >= 0xA3E1 && code <= 0xA3FA) return static_cast<char>('a' + (code - 0xA3E1));
    return '?';
}

}  // namespace

char GetGbkPinyinInitial(const char* text, const char** next)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (!p || *p == 0) {
        if (next) *next = nullptr;
        return 0;
    }
    if (*p < 0x80 || p[1] == 0) {
        // A lead byte cut off by the end of the text counts as a single byte.
        if (next) *next = text + 1;
        return static_cast<char>(*p);
    }
    if (next) *next = text + 2;
    return DoubleByteInitial((unsigned(p[0]) << 8) | p[1]);
}

const char* GetPinyinInitials(const char* name, int maxCount)
{
    static char result[64];
    result[0] = 0;
    if (!name) return result;
    if (maxCount > static_cast<int>(sizeof(result)) - 1) maxCount = sizeof(result) - 1;
    if (strncmp(name, "XR", 2) == 0 || strncmp(name, "XD", 2) == 0 || strncmp(name, "DR", 2) == 0) name += 2;
    int count = 0;
    const char* p = name;
    while (p && count < maxCount) {
        const char* next = nullptr;
        char c = GetGbkPinyinInitial(p, &next);
        // The end of the text stops; an unused cell of the table only gives no initial.
        if (!next) break;
        if (c != ' ' && c != 0) result[count++] = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        p = next;
    }
    result[count] = 0;
    return result;
}
