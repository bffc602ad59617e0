// The formula engine and the information library as the client starts and stops them.
#pragma once

#include <windows.h>

#include <cstdint>

class CalcInterface;

// Creates the formula engine once after a successful login (online or offline), initialises it
// with the home and user folders and registers DataIOCallback. The engine's CALC_LOAD_* status: 1
// ready (also when it already exists), 2 and 3 ready with a damaged user formula file, 0 when the
// engine did not initialise.
int CreateCalcInterface();
// What the user is told of a CreateCalcInterface status, once; null when there is nothing to tell.
const char* CalcStatusText(int status);
// The engine, null before CreateCalcInterface succeeded.
CalcInterface* GetCalcInterface();
// At exit.
void DeleteCalcInterface();

// The information library's set-up when the main frame is created: callbacks, Init (message 6419
// for its events) and the login name.
int StartInfoLibrary(HWND mainWindow, int lastTradingDate, const char* userName, int32_t value, uint8_t level,
                     const char* userInfo, int shellFlag);
// Hands the current scheme to the library: 40 colours, the font sizes of "System", "Arial" and
// "宋体", two menu flags. Runs again after colour or font changes.
void SetInfoFontScheme(const uint32_t colors[40], int systemSize, int arialSize, int songSize, uint16_t menuFlag1,
                       uint16_t menuFlag2);

constexpr UINT UM_INFO_EVENT = WM_USER + 5395;  // 6419: the information library's events to the main frame
