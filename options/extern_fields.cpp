// The program chooser and the name-and-path check of the 外挂 page and its edit dialogs.
#include "options/extern_fields.h"

#include <string>

#include "base/text_helpers.h"
#include "framework/seams.h"

// Each filter entry is a label and its pattern separated by a bar; a double bar ends the list.
const char kTradeFilter[] = "委托下单程序(*.exe)|*.exe||";

// A cancelled dialog leaves path as the caller passed it.
bool ChooseProgram(HWND owner, const char* filter, CString& path)
{
    FwFileChoice choice;
    choice.open = true;
    choice.owner = owner;
    choice.filter = filter;
    choice.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!FwChooseFile(choice)) return false;
    path = choice.fileName;
    return true;
}

bool TakeFields(CWnd& dialog, CString& name, CString& path, const char* emptyMessage)
{
    // The trimmed texts go back to the caller even when the check fails, so a name of only blanks
    // comes back empty.
    const std::string trimmedName = TrimmedText(name.GetString()), trimmedPath = TrimmedText(path.GetString());
    name = trimmedName.c_str();
    path = trimmedPath.c_str();
    if (!trimmedName.empty() && !trimmedPath.empty()) return true;
    dialog.MessageBox(emptyMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
