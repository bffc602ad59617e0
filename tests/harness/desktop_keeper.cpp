// Holds the desktop of a Wine prefix open for a whole test run: desktop_keeper.exe READY-FILE.
// Wine's desktop process ends a moment after the last program that used the desktop has ended, and the next
// program starts it again and waits for it ten seconds at most. Beside a loaded machine's other work that
// start took longer: the test programs that came then could make no window at all (a dialog that did not
// open, a frame that was null), whatever test they ran. ./test starts one keeper a Wine prefix before the tests;
// the keeper waits until a window can be made on the desktop, writes READY-FILE, and then stays until the
// prefix's wineserver ends it at the end of the run.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    // Each try starts the desktop process when there is none, or finds the one a try before started.
    HWND probe = nullptr;
    const DWORD start = GetTickCount();
    while (!(probe = CreateWindowExA(0, "STATIC", "desktop keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                                     nullptr))) {
        if (GetTickCount() - start > 600000) return 1;
        Sleep(500);
    }
    DestroyWindow(probe);
    FILE* ready = std::fopen(argv[1], "w");
    if (!ready) return 1;
    std::fclose(ready);
    for (;;) Sleep(INFINITE);
}
