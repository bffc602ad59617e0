// The module whose resources (dialogs, menus, strings, bitmaps) the framework loads: the program itself unless
// the application names another one.
#pragma once

#include <windows.h>

HINSTANCE FwGetResourceHandle();
void FwSetResourceHandle(HINSTANCE module);
// Finds a resource in the resource module, then in the program; null when neither has it.
HRSRC FwFindResource(LPCSTR name, LPCSTR type, HINSTANCE* foundIn);
