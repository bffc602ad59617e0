// The main of every test program. Under Wine a crash would otherwise end the process with
// exit code 0, so any unhandled exception, abort or trap ends it with a non-zero code here.
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// "module+offset" of a code address, to look up in the program's symbol table (nm -C prog.exe).
void PrintCodeAddress(DWORD64 address)
{
    HMODULE module = nullptr;
    char name[MAX_PATH] = "?";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<const char*>(address), &module) &&
        module) {
        GetModuleFileNameA(module, name, sizeof name);
        const char* base = std::strrchr(name, '\\');
        std::fprintf(stderr, "    %s+0x%llx\n", base ? base + 1 : name,
                     static_cast<unsigned long long>(address - reinterpret_cast<DWORD64>(module)));
    } else {
        std::fprintf(stderr, "    0x%llx\n", static_cast<unsigned long long>(address));
    }
}

// A trap (the undefined-behaviour checks end in one) or a bad access: where it happened and the calls
// that led there, before the process ends. Seen first, so it also names faults a handler below hides.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (code != EXCEPTION_ILLEGAL_INSTRUCTION && code != EXCEPTION_ACCESS_VIOLATION &&
        code != EXCEPTION_INT_DIVIDE_BY_ZERO)
        return EXCEPTION_CONTINUE_SEARCH;
    std::fprintf(stderr, "\n*** fault 0x%08lx, the calls (innermost first):\n", static_cast<unsigned long>(code));
    CONTEXT context = *info->ContextRecord;
    for (int depth = 0; depth < 24 && context.Rip; ++depth) {
        PrintCodeAddress(context.Rip);
        DWORD64 imageBase = 0;
        RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (!function) {  // a leaf function: the return address is on top of the stack
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 frame = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &frame, nullptr);
    }
    std::fflush(stderr);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI ExitOnCrash(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* rec = info ? info->ExceptionRecord : nullptr;
    std::fprintf(stderr, "\n*** crash: exception 0x%08lx at %p\n",
                 rec ? static_cast<unsigned long>(rec->ExceptionCode) : 0ul, rec ? rec->ExceptionAddress : nullptr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

void ExitOnAbort(int)
{
    std::fputs("\n*** crash: abort\n", stderr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
}

// The harness's scripts name a file in ZEXW_TEST_TRACE: the program writes there when its main begins and what
// its tests returned, so a program that ends with a failure and no output is told apart from one whose output
// was lost (tests/harness/display-slot, wine-test).
void Trace(const char* what)
{
    const char* path = std::getenv("ZEXW_TEST_TRACE");
    if (!path || !*path) return;
    if (FILE* file = std::fopen(path, "ab")) {
        char name[MAX_PATH] = "?";
        GetModuleFileNameA(nullptr, name, sizeof name);
        const char* base = std::strrchr(name, '\\');
        std::fprintf(file, "%s (process %lu, tick %lu): %s\n", base ? base + 1 : name, GetCurrentProcessId(),
                     GetTickCount(), what);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Trace("main began");
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    AddVectoredExceptionHandler(1, ReportFault);
    SetUnhandledExceptionFilter(ExitOnCrash);
    std::signal(SIGABRT, ExitOnAbort);
    std::signal(SIGSEGV, ExitOnAbort);
    std::signal(SIGILL, ExitOnAbort);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    // A crash inside a test must not be turned into an ordinary failure and hidden.
    testing::GTEST_FLAG(catch_exceptions) = false;
    const int failed = RUN_ALL_TESTS();
    Trace(failed ? "its tests failed" : "its tests passed");
    return failed;
}
