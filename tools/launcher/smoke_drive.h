// The launcher's drives of the client without a person: through the windows' own messages it presses the
// login dialog's default button (or 脱机运行), waits for the quote table to show rows of quotes, and closes
// the client.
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
    std::string screens;                         // where the pictures of the steps go ("" none)
    quotehost::CQuoteHost* quoteHost = nullptr;  // null: no host was started
};

// Every step within its deadline: true. Otherwise false, with the step that failed said on stdout.
bool DriveSmoke(const SmokeSteps& steps);
// --offline with --smoke: the login dialog shows, painted, with 脱机运行 enabled; left with it, the main frame
// opens on a quote table with the home's quotes; then the client is closed.
bool DriveOfflineSmoke(const SmokeSteps& steps);
// What --offline does for a person: the login dialog is shown until it has painted and a moment more, then
// left with 脱机运行. False when no login dialog came.
bool LeaveLoginOffline(HANDLE client, DWORD clientId);

// The steps the drives share. The login through the dialog's default button up to the main frame (null, the
// failure said, when it did not come).
HWND LogInByDefaultButton(const SmokeSteps& steps);
// Waits until the main frame's active view shows rows of quotes; false (said) when it did not.
bool QuoteTableShown(HANDLE client, HWND main);
// Closes the main frame and answers the client's question; false (said) when the client did not end.
bool CloseClient(HANDLE client, DWORD clientId, HWND main);

}  // namespace launcher
