// The calls that reach outside the program or block on the user: choosers of files, colours, fonts and
// folders, opening a document with the shell, the message box and sounds. Each goes through a replaceable
// handler so that tests can answer in place of the user; with no handler set the system's own call runs.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <functional>

#include "framework/text.h"

// A file chooser request. Filter: pairs separated by '|' ("文本文件(*.txt)|*.txt|所有文件(*.*)|*.*||").
struct FwFileChoice {
    bool open = true;  // false: a save chooser
    HWND owner = nullptr;
    CString title;
    CString filter;
    int filterIndex = 1;  // 1-based, in and out
    CString defaultExt;
    CString initialDir;
    CString fileName;  // in: proposed name; out: the chosen path
    DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
};

struct FwFontChoice {
    HWND owner = nullptr;
    LOGFONTA font = {};  // in and out
    COLORREF color = 0;  // in and out (with CF_EFFECTS)
    DWORD flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
};

struct FwTestHooks {
    std::function<bool(FwFileChoice&)> chooseFile;
    std::function<bool(HWND owner, COLORREF& color, DWORD flags)> chooseColor;
    std::function<bool(FwFontChoice&)> chooseFont;
    std::function<bool(HWND owner, const char* title, CString& folder)> chooseFolder;
    // Returns what ShellExecute would: above 32 on success.
    std::function<INT_PTR(HWND owner, const char* verb, const char* file, const char* params, const char* dir,
                          int show)>
        shellOpen;
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)> messageBox;
    std::function<BOOL(const char* sound, HMODULE module, DWORD flags)> playSound;
    std::function<BOOL(UINT type)> messageBeep;
};

// The process-wide handlers; tests set members and clear them when done.
FwTestHooks& FwHooks();

// True when the user chose; the choice is written back into the argument.
bool FwChooseFile(FwFileChoice& choice);
bool FwChooseColor(HWND owner, COLORREF& color, DWORD flags = CC_RGBINIT | CC_FULLOPEN);
bool FwChooseFont(FwFontChoice& choice);
bool FwChooseFolder(HWND owner, const char* title, CString& folder);
INT_PTR FwShellOpen(HWND owner, const char* file, const char* params = nullptr, const char* dir = nullptr,
                    int show = SW_SHOWNORMAL, const char* verb = "open");
// Opens a text from a host, a page or a configuration with the shell, only when it is a web address
// (IsWebLink; with allowMail also a plain "mailto:" address, IsWebOrMailAddress): never a program, a file or a
// share. True when the shell took it.
bool FwOpenWebAddress(HWND owner, const char* address, bool allowMail = false);
// A null caption uses the application's title.
int FwMessageBox(HWND owner, const char* text, const char* caption = nullptr, UINT type = MB_OK);
BOOL FwPlaySound(const char* sound, HMODULE module, DWORD flags);
BOOL FwMessageBeep(UINT type);
