// CModuleHost: the plug-in modules, "module_*.dll" of the home folder. Each offers up to 20 functions
// that show their own windows, inside an "ExternGn" view or with no parent. The host binds the modules
// once at start-up (LoadModules), shows a function by its id (module index x 100 + function number),
// passes size changes to the functions shown in a view and tells the modules when their view goes away.
// The exports every module must have: ZEXWEXTGN_GetModuleInfo, _RegisterCallBack, _InitModule,
// _ShowModule, _ArrangeWnd and _ExitModule; a module lacking one is freed and not listed.
// GUI thread only. The host shows nothing itself: ShowModule hands the text for the user to its caller.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "options/logic/outside_tools_rules.h"

// What the modules are given: the folders for ZEXWEXTGN_InitModule and the two callbacks registered
// with ZEXWEXTGN_RegisterCallBack (the client's DataIOCallback and OutsideCommandCallback).
struct ModuleHostContext {
    std::string homeFolder;  // ends in "\"
    std::string userFolder;
    void* dataCallback = nullptr;
    void* commandCallback = nullptr;
};

class CModuleHost {
public:
    using GetInfoFn = int(__stdcall*)(uint8_t* block);
    using RegisterFn = int(__stdcall*)(void* dataCallback, void* commandCallback);
    using InitFn = int(__stdcall*)(const char* homeFolder, const char* userFolder, int reserved);
    using ShowFn = int(__stdcall*)(HWND parent, int function, char* message, int reserved);
    using ArrangeFn = int(__stdcall*)(int function, int width, int height);
    using ExitFn = int(__stdcall*)(int function);

    struct ModuleRecord {
        HMODULE library = nullptr;
        uint8_t block[kModuleInfoBytes] = {};
        ModuleInfo info;
        InitFn init = nullptr;
        ShowFn show = nullptr;
        ArrangeFn arrange = nullptr;
        ExitFn exit = nullptr;
        bool initialised = false;
        std::array<HWND, kModuleFunctionMax> windows{};
        std::array<bool, kModuleFunctionMax> open{};
    };

    explicit CModuleHost(ModuleHostContext context) : m_context(std::move(context)) {}
    ~CModuleHost();
    CModuleHost(const CModuleHost&) = delete;
    CModuleHost& operator=(const CModuleHost&) = delete;

    // Binds every "module_*.dll" of the home folder (by full path); the number of modules. With no match
    // the list stays as it was.
    int LoadModules();
    // Binds one library into the record; false (the library freed) when an export is missing.
    bool LoadModule(const std::string& path, int index, ModuleRecord* record);
    // Shows the function of the id in the parent (null: no parent). 1 shown; 0 with the text to show the
    // user in *message ("" when the id names no function).
    int ShowModule(HWND parent, int id, std::string* message);
    // Passes the size to the open functions shown in the window.
    void ArrangeWnd(HWND view, int width, int height);
    // The window goes away: its functions are exited, and every module left without an open function.
    void ExitModule(HWND view);

    int Count() const { return static_cast<int>(m_modules.size()); }
    const ModuleRecord& Module(int index) const { return m_modules[static_cast<size_t>(index)]; }
    // The function of the id shows inside an "ExternGn" view (false: with no parent, or no such function).
    bool ShowsInView(int id) const;

private:
    ModuleHostContext m_context;
    std::vector<ModuleRecord> m_modules;
};
