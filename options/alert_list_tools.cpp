/*
 * Loads icons from the executable's own resources without LR_SHARED, so each handle is the
 * caller's to destroy.
 */
#include "options/alert_list_tools.h"

HICON LoadProgramIcon(int id, bool large)
{
    const int size = ::GetSystemMetrics(large ? SM_CXICON : SM_CXSMICON);
    return static_cast<HICON>(
        ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, 0));
}
