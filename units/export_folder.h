// The folder chooser of the layout export ("选择定制文件导出目录"), apart from the views: the shell's
// headers declare names that clash with the client's own.
#pragma once

#include <windows.h>

#include <string>

namespace units {

// The chosen file-system folder; "" for Cancel.
std::string ChooseExportFolder(HWND owner);

}  // namespace units
