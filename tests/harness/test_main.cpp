// The main of every test program. Under Wine a crash would otherwise end the process with
// exit code 0, so any unhandled exception, abort or trap ends it with a non-zero code here.
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

LONG WINAPI ExitOnCrash(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* rec = info ? info->ExceptionRecord : nullptr;
    std::fprintf(stderr, "\n*** crash: exception 0x%08lx at %p\n",
                 rec ? static_cast<unsigned long>(rec->ExceptionCode) : 0ul,
                 rec ? rec->ExceptionAddress : nullptr);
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

}  // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(ExitOnCrash);
    std::signal(SIGABRT, ExitOnAbort);
    std::signal(SIGSEGV, ExitOnAbort);
    std::signal(SIGILL, ExitOnAbort);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    // A crash inside a test must not be turned into an ordinary failure and hidden.
    testing::GTEST_FLAG(catch_exceptions) = false;
    return RUN_ALL_TESTS();
}
