// The one message box of the client, captioned with the program title.
#pragma once

#include <vector>

#include "core/user_message.h"

typedef struct HWND__* HWND;

// MessageBox flags of the texts data code returns and of the questions the shell asks about them.
enum : unsigned {
    MBX_OK = 0x0,
    MBX_OKCANCEL = 0x1,
    MBX_YESNO = 0x4,
    MBX_STOP = 0x10,
    MBX_QUESTION = 0x20,
    MBX_EXCLAMATION = 0x30,
    MBX_INFORMATION = 0x40,
};

// Shows the text with the program title as caption through the application shell; returns the
// button pressed (1 OK, 2 Cancel, 6 Yes, 7 No).
int ShowMessageBox(HWND owner, const char* text, unsigned flags);

// Shows what data code returned, through the same route; 0 (and nothing shown) when it is empty.
int TellUser(HWND owner, const UserMessage& message);
// Each message in order, one box each.
void TellUser(HWND owner, const std::vector<UserMessage>& messages);

// The client title that the configuration loader sets at login; every message box carries it.
void SetProgramTitle(const char* title);
const char* GetProgramTitle();

// Asks "你确认自动换页吗?"; true on OK.
bool ConfirmAutoPageTurn(HWND owner);
