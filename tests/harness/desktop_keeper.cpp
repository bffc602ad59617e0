// Holds the desktop of a Wine prefix open for a whole test run: desktop_keeper.exe READY-FILE.
// Wine's desktop process ends a moment after the last program that used the desktop has ended, and the next
// program starts it again and waits for it ten seconds at most. Beside a loaded machine's other work that
// start took longer: the test programs that came then could make no window at all (a dialog that did not
// open, a frame that was null), whatever test they ran. ./test starts one keeper a Wine prefix before the tests
// (tools/display-slots); the keeper makes a window on the desktop, writes READY-FILE, and then stays until the
// prefix's wineserver ends it at the end of the run.
//
// A program whose desktop did not come within Wine's ten seconds keeps Wine's null display driver for the rest
// of its life ("no driver could be loaded"): it makes no window however often it tries again. So the keeper
// tries once and ends with code 3 when the window cannot be made; ./test then starts another keeper, which finds
// the desktop process the first one started.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    HWND probe =
        CreateWindowExA(0, "STATIC", "desktop keeper", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) return 3;
    DestroyWindow(probe);
    FILE* ready = std::fopen(argv[1], "w");
    if (!ready) return 1;
    std::fclose(ready);
    for (;;) Sleep(INFINITE);
}
