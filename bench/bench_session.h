// The start of the paint benchmarks: a market session over a synthetic market written into a temporary
// folder (removed at the end), loaded, the colour scheme's drawing objects made and the quote host offline.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/console_shell.h"
#include "core/market_session.h"
#include "tools/fixture/market_fixture.h"
#include "ui/draw_tools.h"

class BenchSession {
public:
    // name: the shell's name in its messages; tag: the temporary folder's.
    BenchSession(const char* name, const char* tag) : shell(name), m_home(fixture::MakeTempFolder(tag)) {}
    ~BenchSession() { fixture::RemoveFolder(m_home); }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Writes the market of the options and loads it; false (with a message) when either fails.
    bool Load(const fixture::Options& options)
    {
        if (!fixture::WriteMarketFixture(m_home, options)) {
            fprintf(stderr, "cannot write the fixture\n");
            return false;
        }
        strncpy(session.State().userFolder, fixture::UserFolderOf(m_home).c_str(),
                sizeof(session.State().userFolder) - 1);
        if (!session.Load(false)) return false;
        g_DrawTools.CreateSchemeObjects(DefaultDrawToolsSettings());
        LiveState().quoteHostOnline = false;  // painted from the stored quotes
        return true;
    }

    ConsoleShell shell;
    CMarketSession session{shell};

private:
    std::string m_home;
};
