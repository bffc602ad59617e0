// The system libraries the client calls late in a run or not at all (the web transfers, the file, colour,
// font and print dialogs, the shell's folder chooser, icons and program starts, the tray icon, sounds, saved
// passwords, the network adapter's address, the embedded browser's strings) are loaded at their first call,
// not at the start: under Wine every library the program imports is mapped and initialised before WinMain,
// with the libraries it imports itself (the web library alone brings the shell, its helpers, the print spooler
// and the network name service), and the start pays for all of them before its first window.
//
// A call of a system function goes through its import slot "__imp_<name>" (the system headers declare the
// functions dllimport). This file defines those slots itself, so the linker takes no import of these libraries
// for the client; each slot points first at a stub that loads the library, finds the function, puts it into the
// slot and calls it, and every later call goes straight to the function. The slots are ordinary writable data.
// A library or function that cannot be found answers as a failed call does (zero, ERROR_PROC_NOT_FOUND).
// Two functions are declared without dllimport and called through the import library's jump: this file defines
// those functions themselves.
// Only ZexW.exe is linked with this file: the other programs and the tests import these libraries as usual.
#include <winsock2.h>
#include <windows.h>

#include <commdlg.h>
#include <iphlpapi.h>
#include <mmsystem.h>
#include <nb30.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>
#include <wincrypt.h>
#include <wininet.h>

static_assert(sizeof(void*) == 8, "one calling convention: the stubs take the functions' own types");

namespace {

void* LateFunction(const char* library, const char* name)
{
    // The library stays loaded for the rest of the run, as an imported one does.
    HMODULE module = ::LoadLibraryA(library);
    return module ? reinterpret_cast<void*>(::GetProcAddress(module, name)) : nullptr;
}

template <typename Entry, typename Function>
struct LateStub;

template <typename Entry, typename Result, typename... Args>
struct LateStub<Entry, Result (*)(Args...)> {
    static Result Call(Args... args)
    {
        auto* function = reinterpret_cast<Result (*)(Args...)>(LateFunction(Entry::kLibrary, Entry::kName));
        if (!function) {
            ::SetLastError(ERROR_PROC_NOT_FOUND);
            return Result();
        }
        ::InterlockedExchangePointer(reinterpret_cast<void**>(&Entry::Slot()), reinterpret_cast<void*>(function));
        return function(args...);
    }
};

}  // namespace

#define ZEXW_LATE_IMPORT(library, name)                                                                                \
    extern "C" decltype(&::name) __imp_##name;                                                                         \
    namespace {                                                                                                        \
    struct LateEntry_##name {                                                                                          \
        static constexpr const char* kLibrary = library;                                                               \
        static constexpr const char* kName = #name;                                                                    \
        static decltype(&::name)& Slot() { return __imp_##name; }                                                      \
    };                                                                                                                 \
    }                                                                                                                  \
    decltype(&::name) __imp_##name = &LateStub<LateEntry_##name, decltype(&::name)>::Call;

ZEXW_LATE_IMPORT("wininet.dll", HttpQueryInfoA)
ZEXW_LATE_IMPORT("wininet.dll", HttpSendRequestA)
ZEXW_LATE_IMPORT("wininet.dll", InternetCloseHandle)
ZEXW_LATE_IMPORT("wininet.dll", InternetCombineUrlA)
ZEXW_LATE_IMPORT("wininet.dll", InternetErrorDlg)
ZEXW_LATE_IMPORT("wininet.dll", InternetGetCookieA)
ZEXW_LATE_IMPORT("wininet.dll", InternetOpenA)
ZEXW_LATE_IMPORT("wininet.dll", InternetOpenUrlA)
ZEXW_LATE_IMPORT("wininet.dll", InternetQueryDataAvailable)
ZEXW_LATE_IMPORT("wininet.dll", InternetReadFile)
ZEXW_LATE_IMPORT("wininet.dll", InternetSetOptionA)

ZEXW_LATE_IMPORT("comdlg32.dll", ChooseColorA)
ZEXW_LATE_IMPORT("comdlg32.dll", ChooseFontA)
ZEXW_LATE_IMPORT("comdlg32.dll", GetOpenFileNameA)
ZEXW_LATE_IMPORT("comdlg32.dll", GetSaveFileNameA)
ZEXW_LATE_IMPORT("comdlg32.dll", PrintDlgA)

ZEXW_LATE_IMPORT("shell32.dll", SHBrowseForFolderA)
ZEXW_LATE_IMPORT("shell32.dll", SHGetFileInfoA)
ZEXW_LATE_IMPORT("shell32.dll", SHGetPathFromIDListA)
ZEXW_LATE_IMPORT("shell32.dll", ShellExecuteA)
ZEXW_LATE_IMPORT("shell32.dll", Shell_NotifyIconA)

ZEXW_LATE_IMPORT("crypt32.dll", CryptProtectData)
ZEXW_LATE_IMPORT("crypt32.dll", CryptUnprotectData)
ZEXW_LATE_IMPORT("winmm.dll", PlaySoundA)
ZEXW_LATE_IMPORT("msimg32.dll", GradientFill)
ZEXW_LATE_IMPORT("oleaut32.dll", SysAllocString)
ZEXW_LATE_IMPORT("oleaut32.dll", SysFreeString)
ZEXW_LATE_IMPORT("oleaut32.dll", VariantInit)

extern "C" UCHAR APIENTRY Netbios(PNCB ncb)
{
    static const auto function = reinterpret_cast<UCHAR(APIENTRY*)(PNCB)>(LateFunction("netapi32.dll", "Netbios"));
    return function ? function(ncb) : static_cast<UCHAR>(NRC_SYSTEM);
}

extern "C" DWORD WINAPI GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size)
{
    static const auto function =
        reinterpret_cast<DWORD(WINAPI*)(PIP_ADAPTER_INFO, PULONG)>(LateFunction("iphlpapi.dll", "GetAdaptersInfo"));
    return function ? function(info, size) : static_cast<DWORD>(ERROR_NOT_SUPPORTED);
}
