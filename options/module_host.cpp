/*
 * Finds extension DLLs in the home folder, keeps those with the full set of entry points and
 * passes show, arrange and exit calls on to them. LoadModules fills the record list, and the ids
 * given to ShowsInView and ShowModule are split into a module and a function against that list.
 * Each record holds an open flag and a parent window per function: ShowModule sets them,
 * ArrangeWnd reads them and ExitModule clears them.
 */
#include "options/module_host.h"

#include <cstring>

CModuleHost::~CModuleHost()
{
    for (ModuleRecord& m : m_modules) {
        if (!m.library) continue;
        // Must come before FreeLibrary, since the pointer leads into the DLL's code.
        m.exit(-1);
        ::FreeLibrary(m.library);
        m.library = nullptr;
    }
    m_modules.clear();
}

int CModuleHost::LoadModules()
{
    // The pattern is appended directly, so homeFolder has to end with a path separator.
    const std::string pattern = m_context.homeFolder + "module_*.dll";
    // Names are gathered first, so the search handle is closed before any DLL is loaded and runs
    // code.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != '.')
                names.push_back(found.cFileName);
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    if (names.empty()) return 0;
    m_modules.clear();
    for (const std::string& name : names) {
        ModuleRecord record;
        // A rejected DLL takes no place in the list; the next accepted one gets its number.
        if (LoadModule(m_context.homeFolder + name, Count(), &record)) m_modules.push_back(record);
    }
    return Count();
}

bool CModuleHost::LoadModule(const std::string& path, int, ModuleRecord* record)
{
    // With this flag and a full path, Windows looks for the DLL's own dependencies in the DLL's
    // folder rather than the program's.
    HMODULE library = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) return false;
    auto entry = [&](const char* name) { return reinterpret_cast<void*>(::GetProcAddress(library, name)); };
    // Zeroed first, so bytes the module does not fill in read as 0 in ReadModuleInfo.
    std::memset(record->block, 0, sizeof record->block);
    const auto getInfo = reinterpret_cast<GetInfoFn>(entry("ZEXWEXTGN_GetModuleInfo"));
    if (getInfo) getInfo(record->block);
    const auto registerCallbacks = reinterpret_cast<RegisterFn>(entry("ZEXWEXTGN_RegisterCallBack"));
    if (registerCallbacks) registerCallbacks(m_context.dataCallback, m_context.commandCallback);
    record->init = reinterpret_cast<InitFn>(entry("ZEXWEXTGN_InitModule"));
    record->show = reinterpret_cast<ShowFn>(entry("ZEXWEXTGN_ShowModule"));
    record->arrange = reinterpret_cast<ArrangeFn>(entry("ZEXWEXTGN_ArrangeWnd"));
    record->exit = reinterpret_cast<ExitFn>(entry("ZEXWEXTGN_ExitModule"));
    // All six entry points are required because the other methods call the stored pointers without
    // a null test.
    if (!getInfo || !registerCallbacks || !record->init || !record->show || !record->arrange || !record->exit) {
        ::FreeLibrary(library);
        return false;
    }
    record->library = library;
    record->info = ReadModuleInfo(record->block);
    record->windows.fill(nullptr);
    record->open.fill(false);
    record->initialised = false;
    return true;
}

bool CModuleHost::ShowsInView(int id) const
{
    int module = 0, function = 0;
    if (!SplitModuleFunctionId(
            id, Count(), [&](int m) { return Module(m).info.functionCount; }, &module, &function))
        return false;
    return Module(module).info.inView[static_cast<size_t>(function)];
}

// Returns 1 once the function is shown. A 0 with an empty message can mean that the id belongs to
// no loaded module.
int CModuleHost::ShowModule(HWND parent, int id, std::string* message)
{
    message->clear();
    int module = 0, function = 0;
    if (!SplitModuleFunctionId(
            id, Count(), [&](int m) { return Module(m).info.functionCount; }, &module, &function))
        return 0;
    ModuleRecord& m = m_modules[static_cast<size_t>(module)];
    // Initialisation waits for the first function shown, and happens again after ExitModule has
    // reset the flag.
    if (!m.initialised) {
        m.init(m_context.homeFolder.c_str(), m_context.userFolder.c_str(), 0);
        m.initialised = true;
    }
    const size_t f = static_cast<size_t>(function);
    // The flag is per function, not per window: a second window is refused until ExitModule closes
    // the first.
    if (m.open[f]) {
        *message = "请退出相同模块功能!";
        return 0;
    }
    // The zeroed buffer and strnlen bound the message at 128 bytes even if the module writes no
    // terminator.
    char buffer[128] = {};
    if (!m.show(parent, function, buffer, 0)) {
        *message = std::string(buffer, strnlen(buffer, sizeof buffer));
        return 0;
    }
    // Set only after show succeeded, so a failed attempt can be repeated.
    m.open[f] = true;
    m.windows[f] = parent;
    return 1;
}

void CModuleHost::ArrangeWnd(HWND view, int width, int height)
{
    // One view may be the parent of several functions; each of them gets the new size.
    for (ModuleRecord& m : m_modules)
        for (int f = 0; f < m.info.functionCount; ++f)
            if (m.open[static_cast<size_t>(f)] && m.windows[static_cast<size_t>(f)] == view)
                m.arrange(f, width, height);
}

void CModuleHost::ExitModule(HWND view)
{
    for (ModuleRecord& m : m_modules) {
        for (int f = 0; f < m.info.functionCount; ++f) {
            const size_t i = static_cast<size_t>(f);
            // A null view matches nothing, which keeps functions without a window from being
            // closed by it.
            if (view && m.windows[i] == view) {
                m.exit(f);
                m.windows[i] = nullptr;
                m.open[i] = false;
            }
        }
        bool anyOpen = false;
        for (int f = 0; f < m.info.functionCount; ++f) anyOpen = anyOpen || m.open[static_cast<size_t>(f)];
        // With no function left open the module as a whole is ended through -1. The DLL stays
        // loaded, and clearing initialised makes the next ShowModule call init again.
        if (!anyOpen) {
            m.exit(-1);
            m.initialised = false;
        }
    }
}
