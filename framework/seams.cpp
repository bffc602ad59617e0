/*
 * Stands between the framework and the system's dialogs, shell, sounds and message boxes, so that
 * each can be replaced. The replacements sit in one shared FwTestHooks object: where a hook is
 * set, the wrapper returns its answer and leaves Windows alone. The file, colour, font and folder
 * choosers take their starting values from the caller's variables and write the user's choice back
 * into them. FwOpenWebAddress has no hook of its own but goes through FwShellOpen.
 */
#include "framework/seams.h"

#include <commdlg.h>
#include <shellapi.h>
#include <mmsystem.h>
#include <shlobj.h>

#include <vector>

#include "framework/app.h"
#include "framework/logic/web_link.h"

FwTestHooks& FwHooks()
{
    // Made on first use, so it is ready even when other code asks for it during static
    // initialization.
    static FwTestHooks hooks;
    return hooks;
}

bool FwChooseFile(FwFileChoice& choice)
{
    if (FwHooks().chooseFile) return FwHooks().chooseFile(choice);

    // The dialog wants the filter as 0-separated pairs ending in two 0s.
    std::string filter = choice.filter.Std();
    // A filter such as "Text|*.txt" becomes "Text", 0, "*.txt", 0, 0.
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.push_back('\0');
    filter.push_back('\0');
    std::vector<char> file(MAX_PATH * 4, '\0');
    // The caller's name becomes the dialog's suggestion. A name too long for the buffer is cut but
    // still ends in a 0.
    lstrcpynA(file.data(), choice.fileName, static_cast<int>(file.size()));

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = choice.owner;
    // Empty settings are passed as null, which makes the dialog use its own defaults.
    ofn.lpstrFilter = choice.filter.IsEmpty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(choice.filterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = choice.initialDir.IsEmpty() ? nullptr : choice.initialDir.GetString();
    ofn.lpstrTitle = choice.title.IsEmpty() ? nullptr : choice.title.GetString();
    ofn.lpstrDefExt = choice.defaultExt.IsEmpty() ? nullptr : choice.defaultExt.GetString();
    ofn.Flags = choice.flags | OFN_EXPLORER | OFN_NOCHANGEDIR;
    BOOL ok = choice.open ? GetOpenFileNameA(&ofn) : GetSaveFileNameA(&ofn);
    // On cancel or failure the caller's choice is left as it was.
    if (!ok) return false;
    choice.fileName = file.data();
    choice.filterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

bool FwChooseColor(HWND owner, COLORREF& color, DWORD flags)
{
    if (FwHooks().chooseColor) return FwHooks().chooseColor(owner, color, flags);
    // Static, so the colours the user mixes are offered again next time, until the program ends.
    static COLORREF custom[16];
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = color;
    cc.lpCustColors = custom;
    cc.Flags = flags;
    if (!ChooseColorA(&cc)) return false;
    color = cc.rgbResult;
    return true;
}

bool FwChooseFont(FwFontChoice& choice)
{
    if (FwHooks().chooseFont) return FwHooks().chooseFont(choice);
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = choice.owner;
    // The dialog writes the font straight into the caller's structure; only the colour has to be
    // copied back afterwards.
    cf.lpLogFont = &choice.font;
    cf.rgbColors = choice.color;
    cf.Flags = choice.flags;
    if (!ChooseFontA(&cf)) return false;
    choice.color = cf.rgbColors;
    return true;
}

bool FwChooseFolder(HWND owner, const char* title, CString& folder)
{
    if (FwHooks().chooseFolder) return FwHooks().chooseFolder(owner, title, folder);
    char display[MAX_PATH] = {};
    BROWSEINFOA bi = {};
    bi.hwndOwner = owner;
    bi.pszDisplayName = display;
    bi.lpszTitle = title;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST item = SHBrowseForFolderA(&bi);
    if (!item) return false;
    char path[MAX_PATH] = {};
    bool ok = SHGetPathFromIDListA(item, path) != FALSE;
    // The shell allocated the list and leaves freeing it to the caller, whether or not it gave a
    // path.
    CoTaskMemFree(item);
    if (ok) folder = path;
    return ok;
}

INT_PTR FwShellOpen(HWND owner, const char* file, const char* params, const char* dir, int show, const char* verb)
{
    if (FwHooks().shellOpen) return FwHooks().shellOpen(owner, verb, file, params, dir, show);
    // The returned handle is really a status number: above 32 means success, which
    // FwOpenWebAddress tests.
    return reinterpret_cast<INT_PTR>(ShellExecuteA(owner, verb, file, params, dir, show));
}

bool FwOpenWebAddress(HWND owner, const char* address, bool allowMail)
{
    // ShellExecuteA would open a file or program just as readily, so text that fails the check
    // never gets that far.
    if (!(allowMail ? IsWebOrMailAddress(address) : IsWebLink(address))) return false;
    return FwShellOpen(owner, address) > 32;
}

int FwMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // MessageBoxA would title a box without a caption as an error, so the application's name or an
    // empty title is used. This is settled before the hook, which thus sees the caption the user
    // would.
    if (!caption) {
        CWinApp* app = FwGetApp();
        caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    }
    if (FwHooks().messageBox) return FwHooks().messageBox(owner, text ? text : "", caption, type);
    return MessageBoxA(owner, text ? text : "", caption, type);
}

BOOL FwPlaySound(const char* sound, HMODULE module, DWORD flags)
{
    if (FwHooks().playSound) return FwHooks().playSound(sound, module, flags);
    return PlaySoundA(sound, module, flags);
}

BOOL FwMessageBeep(UINT type)
{
    if (FwHooks().messageBeep) return FwHooks().messageBeep(type);
    return MessageBeep(type);
}
