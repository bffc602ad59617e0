/*
 * Supplies built-in colour schemes from a constant table and moves a whole scheme table between
 * memory and the [Color] section of an INI document. A scheme travels as one line of hexadecimal
 * text closed by a check byte, which the encoder adds and the decoder verifies. Loading first
 * fills a record with built-in scheme 0 and then decodes the stored text over it, so a record that
 * fails the check still ends up with usable colours. Saving writes the same keys that loading
 * reads.
 */
#include "settings/color_schemes.h"

#include <cstdio>
#include <cstring>

namespace {

// By slot, the six built-ins as BBGGRR (a COLORREF's value).
const uint32_t kBuiltins[kSchemeColorCount][kBuiltinSchemeCount] = {
    {0xFFFFFF, 0x0A0A0A, 0x000000, 0x0A0A0A, 0x5E0000, 0x000000},
    {0x808080, 0x000080, 0x0000A0, 0x464646, 0x6C6833, 0x000094},
    {0x808080, 0x0000C0, 0x0000C0, 0x7878FF, 0xC0C0C0, 0xADAAAD},
    {0x0000FF, 0x3C3CFF, 0x5454FF, 0x7878FF, 0x5B5BFF, 0x0041E6},
    {0x008000, 0xFFFF00, 0xFFFF54, 0xDCDC78, 0x00CE00, 0xDED794},
    {0x000000, 0xFFFFFF, 0xC0C0C0, 0xDCDCDC, 0xFFFFFF, 0xFFFBFF},
    {0x008000, 0x00C800, 0xFFFF54, 0xDCDC78, 0x00CE00, 0x00AE00},
    {0x000000, 0x00FFFF, 0xC0C0C0, 0x80FFFF, 0x00C8C8, 0x8CFBF7},
    {0xFF0000, 0xFFFF00, 0xFFFF00, 0xFFFF00, 0xFFFF00, 0xFFFF00},
    {0x000000, 0xE6E6E6, 0xC0C0C0, 0xDCDCDC, 0xC0C0C0, 0xC6C3C6},
    {0x80C000, 0x800040, 0x6A240A, 0x800040, 0x800040, 0x800040},
    {0xFF0000, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0xC6C3C6},
    {0x840000, 0xFFFFFF, 0xFAFAFA, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0xFF00FF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x31B6EF},
    {0x808080, 0xFF00FF, 0xFF00FF, 0xFF00FF, 0x8080FF, 0x8C59C6},
    {0x000080, 0x00FF00, 0x00FF00, 0x00FF00, 0x00D500, 0x008200},
    {0x008000, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xF4E202, 0x2159AD},
    {0xFFFF00, 0xFF0000, 0xFF0000, 0xFF0000, 0x808080, 0xA59631},
    {0x0A50E6, 0x00C8C8, 0x00C0C0, 0x00BEBE, 0x00C8C8, 0x52FFFF},
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0},
    {0xFFFFFF, 0x0A0A0A, 0x000000, 0x0A0A0A, 0x5E0000, 0x000000},
    {0xD2D2D2, 0x0A0A0A, 0x000080, 0x0A0A0A, 0x5E0000, 0x000000},
    {0xFA0000, 0x00BEBE, 0x00C0C0, 0x00BEBE, 0x00C8C8, 0xFF8000},
    {0x000000, 0xE6E6E6, 0xC0C0C0, 0xE6E6E6, 0xC0C0C0, 0xE6E6E6},
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x4000FF, 0x0000FF},
    {0x0000FF, 0x3C3CFF, 0x5454FF, 0x7878FF, 0x5B5BFF, 0x0041E6},
    {0x008000, 0x00E600, 0xFFFF54, 0xDCDC78, 0x00CE00, 0x00AE00},
    {0x000000, 0xE6E6E6, 0xC0C0C0, 0x96C8C8, 0xFFFFFF, 0xFFFBFF},
    {0x000000, 0xE6E6E6, 0xC0C0C0, 0xDCDC78, 0xC0C0C0, 0xDCE6F0},
    {0x3C78DC, 0x00C8C8, 0xC0C0C0, 0x00BEBE, 0x00C8C8, 0x52FFFF},
    {0x808000, 0xFFFF00, 0xFFFF00, 0xFFB4B4, 0xF4E202, 0x80C880},
    {0x000000, 0x00FFFF, 0x00C0C0, 0x00FFFF, 0xC0C0C0, 0xDCDCDC},
    {0xFFFFFF, 0x0A0A0A, 0x000000, 0x0A0A0A, 0x5E0000, 0x000000},
    {0x000000, 0xD2D2D2, 0xC0C0C0, 0xD2D2D2, 0xC0C0C0, 0xD2D2D2},
    {0xFFFFFF, 0x0A0A0A, 0x000000, 0x0A0A0A, 0x5E0000, 0x000000},
};

// Runs parallel to kInstalledBuiltins: entry i gets name i and the colours of built-in
// kInstalledBuiltins[i]. Entries 0 and 1 both start from built-in 0, so there are seven names for
// six colour sets.
const char* const kInstalledNames[7] = {"自定义", "绿白", "红黑", "红黑2", "鎏金", "海蓝", "传统"};
const int kInstalledBuiltins[7] = {0, 0, 1, 2, 3, 4, 5};

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit. Lower case is accepted too,
// although the encoder writes upper case.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Copies column n of the table, one colour from each row. An n out of range returns before
// anything is written, so the caller's record must already hold valid colours in that case.
void MakeBuiltinScheme(int n, SchemeColors& record)
{
    if (n < 0 || n >= kBuiltinSchemeCount) return;
    for (int slot = 0; slot < kSchemeColorCount; ++slot) {
        // The table holds BBGGRR as written: blue high, red low, which is the COLORREF value itself.
        record.colors[slot] = kBuiltins[slot][n];
    }
}

// Writes the high half of a byte before the low half and appends the sum of the bytes modulo 256.
// The bytes 0A FF give "0AFF09": 10 + 255 = 265, and 265 - 256 = 9. The result has 2 * size + 2
// characters.
std::string EncodeProfileStruct(const void* data, size_t size)
{
    static const char digits[] = "0123456789ABCDEF";
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::string out;
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
        sum = static_cast<uint8_t>(sum + p[i]);
    }
    out += digits[sum >> 4];
    out += digits[sum & 15];
    return out;
}

// Works in a local buffer and copies to out after the last check, so a failure leaves the caller's
// defaults whole. A 144-byte scheme needs exactly 290 characters.
bool DecodeProfileStruct(const std::string& text, void* out, size_t size)
{
    if (text.size() != 2 * size + 2) return false;
    // One byte more than the data, for the check byte at index size.
    std::vector<uint8_t> bytes(size + 1);
    for (size_t i = 0; i <= size; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    uint8_t sum = 0;
    // The check byte itself stays out of the sum, as in EncodeProfileStruct.
    for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    if (sum != bytes[size]) return false;
    std::memcpy(out, bytes.data(), size);
    return true;
}

SchemeTable LoadColorSchemes(const CIniDocument& ini, bool nelkStyle)
{
    SchemeTable table;
    SchemeColors working{};
    MakeBuiltinScheme(0, working);
    int n = ini.GetInt("Color", "SchemeNum", 0);
    // Indexes into the installed list: 4 uses built-in 3, and 2 uses built-in 1.
    int preferred = nelkStyle ? 4 : 2;
    // With a count below three, stored schemes and CurrentScheme are both ignored and the seven
    // installed entries are built instead.
    if (n < 3) {
        for (int i = 0; i < 7; ++i) {
            SchemeEntry e{kInstalledNames[i], working};
            MakeBuiltinScheme(kInstalledBuiltins[i], e.colors);
            table.schemes.push_back(e);
        }
        table.current = preferred;
        return table;
    }
    // The cap must come before the check of the current index, which compares against the number
    // of schemes that will really be loaded.
    if (n > kMaxSchemes) n = kMaxSchemes;
    table.current = ini.GetInt("Color", "CurrentScheme", preferred);
    // Index 2 exists here because n is at least 3. This keeps SchemeTable::Current, which does no
    // range check, inside the vector.
    if (table.current < 0 || table.current > n - 1) table.current = 2;
    for (int i = 0; i < n; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "SchemeName%d", i);
        SchemeEntry e;
        e.name = ini.GetString("Color", key, "无名方案", 20);
        std::snprintf(key, sizeof key, "Scheme%d", i);
        // The defaults have to be in place before decoding, since the decoder's result is not
        // tested and a failed decode leaves them standing.
        MakeBuiltinScheme(0, e.colors);
        DecodeProfileStruct(ini.GetString("Color", key, ""), &e.colors, sizeof e.colors);
        table.schemes.push_back(e);
    }
    return table;
}

// Keys are numbered from 0, as the loader expects. A table of fewer than three schemes would be
// replaced by the installed seven on the next load.
void SaveColorSchemes(CIniDocument& ini, const SchemeTable& table)
{
    ini.SetInt("Color", "SchemeNum", static_cast<int>(table.schemes.size()));
    ini.SetInt("Color", "CurrentScheme", table.current);
    for (size_t i = 0; i < table.schemes.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "SchemeName%zu", i);
        ini.SetString("Color", key, table.schemes[i].name);
        std::snprintf(key, sizeof key, "Scheme%zu", i);
        ini.SetString("Color", key, EncodeProfileStruct(&table.schemes[i].colors, sizeof table.schemes[i].colors));
    }
}
