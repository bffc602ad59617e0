// Small string helpers: trimming, splitting fields, number texts and the digit encoding of
// assistant-page addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The blank sets of the trims. Each reader of a text trims what its format allows, so the set is the
// caller's to name.
constexpr char kWhiteSpace[] = " \t\n\v\f\r";  // what isspace() takes in the C locale
constexpr char kLineBlanks[] = " \t\r\n";      // blanks, tabs and line breaks
constexpr char kBlanksAndTabs[] = " \t";
constexpr char kSpaces[] = " ";

// Removes trailing, then leading characters of the set in place; returns the new length.
int TrimChars(char* text, const char* blanks = kLineBlanks);
// Removes leading and trailing blanks only.
void TrimSpaces(char* text);
// Trims white space on both ends.
void TrimText(std::string& text);
// The text without characters of the set on either end, at its end, or at its start.
std::string TrimmedText(const std::string& text, const char* blanks = kWhiteSpace);
std::string TrimmedRight(const std::string& text, const char* blanks = kWhiteSpace);
std::string TrimmedLeft(const std::string& text, const char* blanks = kWhiteSpace);

// The fields of a line between the separators, each trimmed of blanks, tabs and line breaks, at most
// maximum of them. Empty fields count, except a last one that is empty before trimming (the line ends
// with the separator, or is empty).
std::vector<std::string> SplitTrimmed(const std::string& line, char separator, size_t maximum);

// The folder with a closing backslash, unless it is empty or already ends with one of the closers.
std::string WithBackslash(const std::string& folder, const char* closers = "\\");

// Splits text in place at any of the delimiter characters; each field is trimmed. A field empty
// between two delimiters counts; one that is empty only after trimming does not. Text of 32768
// characters or more gives 0. At most maxFields are filled.
uint16_t SplitFields(char* text, char** fields, int maxFields, const char* delimiters);

// The text between the (n-1)-th and the n-th occurrence of the delimiter (n = 1: up to the first),
// cut to the out buffer; empty when the text has fewer than n occurrences.
void GetDelimitedField(const char* text, char* out, size_t outSize, const char* delimiter, int n);

// The text of a fixed-size record field: up to its first zero byte, at most size bytes.
std::string FieldText(const char* field, size_t size);
// Copies the text into a buffer of size bytes: at most size - 1 bytes of it, always terminated.
void CopyText(char* out, size_t size, const std::string& text);

std::string IntToText(int value, int widthCode);
std::string FloatToText(double value);

// Each byte as three digits: (hundreds + 7) mod 10, (tens + 8) mod 10, (units + 9) mod 10; at most
// 200 characters. Static buffer.
const char* EncodeAsDigits(const char* text);
