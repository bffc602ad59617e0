/*
 * Remembers one module to load resources from and searches it first, with the program itself as
 * the fallback.
 */
#include "framework/resources.h"

namespace {
HINSTANCE g_resourceModule = nullptr;
}

HINSTANCE FwGetResourceHandle() { return g_resourceModule ? g_resourceModule : GetModuleHandleA(nullptr); }

void FwSetResourceHandle(HINSTANCE module) { g_resourceModule = module; }

HRSRC FwFindResource(LPCSTR name, LPCSTR type, HINSTANCE* foundIn)
{
    HINSTANCE first = FwGetResourceHandle();
    HRSRC res = FindResourceA(first, name, type);
    if (res) {
        if (foundIn) *foundIn = first;
        return res;
    }
    HINSTANCE program = GetModuleHandleA(nullptr);
    // When no other module was named, the program has already been searched.
    if (program != first) {
        res = FindResourceA(program, name, type);
        // foundIn is written only on success.
        if (res && foundIn) *foundIn = program;
    }
    return res;
}
