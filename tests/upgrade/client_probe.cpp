// upgrade_client_probe: stands in for the client the upgrade program starts again. Writes its command
// line and current folder to "restarted.txt" in the current folder and ends.
#include <windows.h>

#include <cstdio>

int main()
{
    char folder[MAX_PATH] = "";
    ::GetCurrentDirectoryA(sizeof folder, folder);
    FILE* f = std::fopen("restarted.txt", "wb");
    if (!f) return 1;
    std::fprintf(f, "%s\n%s\n", ::GetCommandLineA(), folder);
    std::fclose(f);
    return 0;
}
