/*
 * Holds the process's one shell pointer in an atomic, so that receive threads and the GUI thread
 * can read it while another host is being attached.
 */
#include "core/shell_host.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<IShellHost*> g_shell{nullptr};

}  // namespace

IShellHost& Shell()
{
    IShellHost* shell = g_shell.load();
    if (!shell) {
        const char text[] = "No application shell is attached to the market data: the program cannot go on.";
        std::fprintf(stderr, "%s\n", text);
        OutputDebugStringA(text);
        std::abort();
    }
    return *shell;
}

bool HasShell() { return g_shell.load() != nullptr; }

// Ownership stays with the callers: the replaced host is returned, never deleted.
IShellHost* AttachShellHost(IShellHost* host) { return g_shell.exchange(host); }
