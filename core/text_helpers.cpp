/*
 * Trims, splits and formats short texts. The char* trimming and splitting routines change the
 * caller's buffer and allocate nothing, so split fields are pointers into the original text and
 * live only as long as it does. Splitting relies on the length the trimming routine returns to
 * decide whether a field counts.
 */
#include "core/text_helpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool IsTrimChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

int TrimChars(char* text)
{
    if (!text)
        return 0;
    size_t n = strlen(text);
    // Cutting the tail first empties an all-blank text here, so the scan for leading blanks then
    // has nothing to do.
    while (n > 0 && IsTrimChar(text[n - 1]))
        text[--n] = 0;
    size_t start = 0;
    while (start < n && IsTrimChar(text[start]))
        ++start;
    // The extra byte carries the terminating NUL along; the ranges may overlap, hence memmove.
    if (start > 0)
        memmove(text, text + start, n - start + 1);
    return static_cast<int>(n - start);
}

void TrimSpaces(char* text)
{
    if (!text)
        return;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
    size_t start = 0;
    while (start < n && text[start] == ' ')
        ++start;
    if (start > 0)
        memmove(text, text + start, n - start + 1);
}

void TrimText(std::string& text)
{
    size_t end = text.size();
    // isspace is undefined for negative values other than EOF, which a signed char can yield,
    // hence the cast.
    while (end > 0 && isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    size_t start = 0;
    while (start < end && isspace(static_cast<unsigned char>(text[start])))
        ++start;
    text = text.substr(start, end - start);
}

std::string TrimmedText(const std::string& text)
{
    std::string copy = text;
    TrimText(copy);
    return copy;
}

uint16_t SplitFields(char* text, char** fields, int maxFields, const char* delimiters)
{
    if (!text || !fields || maxFields <= 0 || !delimiters)
        return 0;
    size_t length = strnlen(text, 32768);
    if (length >= 32768 || length == 0)
        return 0;
    int count = 0;
    char* p = text;
    for (;;) {
        char* start = p;
        // NUL is tested first because strchr would also find the delimiter list's own terminator.
        while (*p && !strchr(delimiters, *p))
            ++p;
        // Must be read before the delimiter is overwritten with NUL, or every field would look
        // like the last.
        const bool atEnd = *p == 0;
        *p = 0;
        // Taken before trimming, which may empty the field: "a,,b" gives three fields, "a, ,b"
        // only two.
        const bool emptyAsFound = p == start;
        if (TrimChars(start) > 0 || emptyAsFound)
            fields[count++] = start;
        if (atEnd || count >= maxFields)
            break;
        ++p;
    }
    return static_cast<uint16_t>(count);
}

void GetDelimitedField(const char* text, char* out, size_t outSize, const char* delimiter, int n)
{
    if (!out || outSize == 0)
        return;
    // Set early so that each later return leaves an empty text.
    out[0] = 0;
    if (!text || !delimiter || !*delimiter || n < 1)
        return;
    const size_t step = strlen(delimiter);
    const char* start = text;
    for (int i = 1; i < n; ++i) {
        const char* hit = strstr(start, delimiter);
        if (!hit)
            return;
        start = hit + step;
    }
    // A closing delimiter is required: in "a|b|c" field 2 is "b", but field 3 stays empty.
    const char* end = strstr(start, delimiter);
    if (!end)
        return;
    size_t length = static_cast<size_t>(end - start);
    if (length > outSize - 1)
        length = outSize - 1;
    memcpy(out, start, length);
    out[length] = 0;
}

std::string IntToText(int value, int widthCode)
{
    char buffer[32];
    // The widths are minimums: code 2 turns 7 into "07" but leaves 123 whole.
    const char* format = widthCode == 2 ? "%02d" : (widthCode == 3 ? "%03d" : "%d");
    snprintf(buffer, sizeof(buffer), format, value);
    return buffer;
}

std::string FloatToText(double value)
{
    char buffer[64];
    snprintf(buffer, sizeof(buffer), "%.3f", value);
    return buffer;
}

// 'A' (65) becomes "744". The next call overwrites the result, so copy it to keep it.
const char* EncodeAsDigits(const char* text)
{
    static char buffer[201];
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p && n < 200; ++p) {
        const char digits[3] = {static_cast<char>('0' + (*p / 100 + 7) % 10),
                                static_cast<char>('0' + (*p / 10 % 10 + 8) % 10),
                                static_cast<char>('0' + (*p % 10 + 9) % 10)};
        for (char d : digits) {
            // 200 is no multiple of 3, so a 67th byte adds just two digits.
            if (n < 200)
                buffer[n++] = d;
        }
    }
    buffer[n] = 0;
    return buffer;
}
