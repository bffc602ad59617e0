// Numbers to text with the units 万 (10^4) and 亿 (10^8), float comparison and sort callbacks.
// Each formatter returns its own static buffer, valid until its next call.
#pragma once

#include <cstdint>

const char* FormatVolume(int v);
const char* FormatVolumeWide(int v);
const char* FormatWanAmount(uint32_t wan);
const char* FormatValueUnits(double x);
const char* FormatValueUnitsOrDash(float x);
const char* FormatAmount(float v);
const char* FormatWan(float v);

// 0 when |a - b| < 0.00001, else 1 when a > b, -1 otherwise: the equality of prices everywhere.
int CompareFloat(float a, float b);

// qsort callbacks.
int CompareIntDescending(const void* a, const void* b);
int CompareFloatThenShort(const void* a, const void* b);  // float at +0, int16 at +4
int CompareTextThenShort(const void* a, const void* b);   // text at +0, int16 at +21
int AlwaysZero();
