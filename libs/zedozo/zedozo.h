// zedozo.dll: the personal investment records (个人理财). The client hands the library its data folder and
// the quote lookup, then opens its dialog: the stocks the user holds with their quantity and cost, valued at
// the client's prices, which the user adds to and deletes from. The holdings are kept in "holdings.txt" of
// the data folder (libs/zedozo/logic/holdings.h).
#pragma once

#include <windows.h>

#include <cstdint>

#ifdef ZEDOZO_BUILD
#define ZEDOZO_API extern "C" __declspec(dllexport)
#else
#define ZEDOZO_API extern "C" __declspec(dllimport)
#endif

// The client's quote lookup: the stock's name (at most 8 bytes and a terminator; the code itself when the
// client does not know the stock), its last price and its previous close.
typedef int32_t(__stdcall* ZEDOZO_QUOTE_LOOKUP)(const char* code, int16_t market, char* nameOut, float* lastOut,
                                                float* prevCloseOut);

// The folder the library keeps its files in (ending in "\"; created when missing).
ZEDOZO_API void SetPrivateZedozoDir(const char* folder);
ZEDOZO_API void RegisterZedozoGPInfoHq(ZEDOZO_QUOTE_LOOKUP lookup);
// The dialog "个人理财", modal over the owner; returns when the user closes it.
ZEDOZO_API int PopupZedozoDlg(HWND owner);
