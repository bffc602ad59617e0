/*
 * Shows the shell's folder picker and turns the picked item into an ANSI path; the item list is
 * freed before returning, and a failed conversion gives the same empty text as Cancel.
 */
#include "units/export_folder.h"

#include <shlobj.h>

namespace units {

std::string ChooseExportFolder(HWND owner)
{
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = "选择定制文件导出目录";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
    if (chosen == nullptr) return std::string();
    char path[MAX_PATH] = "";
    const BOOL ok = ::SHGetPathFromIDListA(chosen, path);
    ::CoTaskMemFree(chosen);
    return ok ? std::string(path) : std::string();
}

}  // namespace units
