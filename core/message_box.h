// The one message box of the client, captioned with the program title.
#pragma once

typedef struct HWND__* HWND;

// MessageBox flags the loaders use.
enum : unsigned {
    MBX_OK = 0x0,
    MBX_OKCANCEL = 0x1,
    MBX_STOP = 0x10,
    MBX_EXCLAMATION = 0x30,
    MBX_INFORMATION = 0x40,
};

// Shows the text with the program title as caption through the application shell; returns the
// button pressed (1 OK, 2 Cancel, 6 Yes, 7 No).
int ShowMessageBox(HWND owner, const char* text, unsigned flags);

// The client title that the configuration loader sets at login; every message box carries it.
void SetProgramTitle(const char* title);
const char* GetProgramTitle();

// Asks "你确认自动换页吗?"; true on OK.
bool ConfirmAutoPageTurn(HWND owner);
