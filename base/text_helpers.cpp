/*
 * Trims, splits and copies text for callers that hold either std::string or plain char buffers.
 * The std::string functions return new strings, while TrimChars and SplitFields change the
 * caller's buffer, and the fields SplitFields hands out point into it. All work goes byte by byte,
 * with the caller naming the blanks or delimiters where they vary. The buffer-filling functions
 * cut what does not fit and still terminate it.
 */
#include "base/text_helpers.h"

#include <cstdio>
#include <cstring>

namespace {

// strchr also finds the terminating zero of the set, so without the first test a zero byte would
// count as a member of every set.
bool IsIn(char c, const char* set) { return c != 0 && strchr(set, c) != nullptr; }

}  // namespace

int TrimChars(char* text, const char* blanks)
{
    if (!text) return 0;
    size_t n = strlen(text);
    while (n > 0 && IsIn(text[n - 1], blanks)) text[--n] = 0;
    size_t start = 0;
    while (start < n && IsIn(text[start], blanks)) ++start;
    // The extra 1 moves the terminating zero along with the text. An all-blank text never gets
    // here: the first loop has already cut it to length 0.
    if (start > 0) memmove(text, text + start, n - start + 1);
    return static_cast<int>(n - start);
}

void TrimSpaces(char* text) { TrimChars(text, kSpaces); }

void TrimText(std::string& text) { text = TrimmedText(text); }

std::string TrimmedText(const std::string& text, const char* blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    // Without this return an all-blank text would reach substr with npos, which throws.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string TrimmedRight(const std::string& text, const char* blanks)
{
    const size_t last = text.find_last_not_of(blanks);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string TrimmedLeft(const std::string& text, const char* blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : text.substr(first);
}

// For "a, ,b," the fields are "a", "" and "b". Once maximum is reached the rest of the line is
// dropped, not joined to the last field.
std::vector<std::string> SplitTrimmed(const std::string& line, char separator, size_t maximum)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size() && fields.size() < maximum) {
        const size_t end = line.find(separator, start);
        if (end == std::string::npos) {
            if (start < line.size()) fields.push_back(TrimmedText(line.substr(start), kLineBlanks));
            break;
        }
        fields.push_back(TrimmedText(line.substr(start, end - start), kLineBlanks));
        start = end + 1;
    }
    return fields;
}

std::string WithBackslash(const std::string& folder, const char* closers)
{
    // An empty folder stays empty, so a file name added to it remains relative instead of pointing
    // at the drive's root. The test must also come first, as back() needs a character.
    if (folder.empty() || IsIn(folder.back(), closers)) return folder;
    return folder + '\\';
}

uint16_t SplitFields(char* text, char** fields, int maxFields, const char* delimiters)
{
    if (!text || !fields || maxFields <= 0 || !delimiters) return 0;
    size_t length = strnlen(text, 32768);
    // At most 32767 characters pass, which can make no more than 32768 fields, so the count fits
    // the uint16_t result.
    if (length >= 32768 || length == 0) return 0;
    int count = 0;
    char* p = text;
    for (;;) {
        char* start = p;
        while (*p && !strchr(delimiters, *p)) ++p;
        // The end of the text and an empty field are both noted before the delimiter is
        // overwritten and the field trimmed, since afterwards they could not be told apart from a
        // cut or a blank field.
        const bool atEnd = *p == 0;
        *p = 0;
        const bool emptyAsFound = p == start;
        // Skipped fields leave no gap, so later ones move up an index: ",a, ,b" fills "", "a" and
        // "b". An empty field after a closing delimiter counts here, unlike in SplitTrimmed.
        if (TrimChars(start) > 0 || emptyAsFound) fields[count++] = start;
        if (atEnd || count >= maxFields) break;
        ++p;
    }
    return static_cast<uint16_t>(count);
}

void GetDelimitedField(const char* text, char* out, size_t outSize, const char* delimiter, int n)
{
    if (!out || outSize == 0) return;
    out[0] = 0;
    if (!text || !delimiter || !*delimiter || n < 1) return;
    const size_t step = strlen(delimiter);
    const char* start = text;
    for (int i = 1; i < n; ++i) {
        const char* hit = strstr(start, delimiter);
        if (!hit) return;
        start = hit + step;
    }
    const char* end = strstr(start, delimiter);
    // The last piece needs a closing delimiter too: in "a|b|c" with "|", n = 2 gives "b" but n = 3
    // gives an empty text.
    if (!end) return;
    size_t length = static_cast<size_t>(end - start);
    if (length > outSize - 1) length = outSize - 1;
    memcpy(out, start, length);
    out[length] = 0;
}

std::string IntToText(int value, int widthCode)
{
    char buffer[32];
    // The width is a minimum: 7 with code 2 gives "07", and 123 stays "123". Codes other than 2
    // and 3 mean no padding.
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

const char* EncodeAsDigits(const char* text)
{
    static char buffer[201];
    size_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p && n < 200; ++p) {
        // 'A' is 65, digits 0, 6 and 5, and becomes "744".
        const char digits[3] = {static_cast<char>('0' + (*p / 100 + 7) % 10),
                                static_cast<char>('0' + (*p / 10 % 10 + 8) % 10),
                                static_cast<char>('0' + (*p % 10 + 9) % 10)};
        for (char d : digits) {
            // 200 is no multiple of 3: 66 bytes fill 198 places, and a 67th gets only its first
            // two digits.
            if (n < 200) buffer[n++] = d;
        }
    }
    buffer[n] = 0;
    return buffer;
}

std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void CopyText(char* out, size_t size, const std::string& text)
{
    // With size 0 the size - 1 below would wrap to a huge number.
    if (size == 0) return;
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}
