// The launcher's drive of the client without a person: through the windows' own messages it presses the
// login dialog's default button, waits for the quote table to show rows of quotes, and closes the client.
#pragma once

#include <windows.h>

#include <string>

namespace quotehost {
class CQuoteHost;
}

namespace launcher {

struct SmokeSteps {
    HANDLE client = nullptr;
    DWORD clientId = 0;
    std::string screens;                       // where the pictures of the steps go ("" none)
    quotehost::CQuoteHost* quoteHost = nullptr;  // null: no host was started
};

// Every step within its deadline: true. Otherwise false, with the step that failed said on stdout.
bool DriveSmoke(const SmokeSteps& steps);
// Leaves the client's login dialog with 脱机运行 once it shows.
void LeaveLoginOffline(HANDLE client, DWORD clientId);

}  // namespace launcher
