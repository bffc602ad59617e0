// What the 外挂 page (CExternPage) shares with its two edit dialogs (CTradeProgramDlg, CLinkEditDlg): the
// chooser of a program file with the trading programs' filter, and the check of a name and its path.
#pragma once

#include <windows.h>

#include "framework/framework.h"

extern const char kTradeFilter[];

// The file dialog for an existing program; false after Cancel.
bool ChooseProgram(HWND owner, const char* filter, CString& path);

// Both fields trimmed; false (after the message) when either is empty.
bool TakeFields(CWnd& dialog, CString& name, CString& path, const char* emptyMessage);
