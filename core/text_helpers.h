// Small string helpers: trimming, splitting fields, number texts and the digit encoding of
// assistant-page addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Removes trailing, then leading blanks, tabs, CRs and LFs in place; returns the new length.
int TrimChars(char* text);
// Removes leading and trailing blanks only.
void TrimSpaces(char* text);
// Trims white space on both ends.
void TrimText(std::string& text);
// The text without white space on either end.
std::string TrimmedText(const std::string& text);

// Splits text in place at any of the delimiter characters; each field is trimmed. A field empty
// between two delimiters counts; one that is empty only after trimming does not. Text of 32768
// characters or more gives 0. At most maxFields are filled.
uint16_t SplitFields(char* text, char** fields, int maxFields, const char* delimiters);

// The text between the (n-1)-th and the n-th occurrence of the delimiter (n = 1: up to the first),
// cut to the out buffer; empty when the text has fewer than n occurrences.
void GetDelimitedField(const char* text, char* out, size_t outSize, const char* delimiter, int n);

std::string IntToText(int value, int widthCode);
std::string FloatToText(double value);

// Each byte as three digits: (hundreds + 7) mod 10, (tens + 8) mod 10, (units + 9) mod 10; at most
// 200 characters. Static buffer.
const char* EncodeAsDigits(const char* text);
