// The launcher's upgrade (--upgrade): a new release of the client on the stand-in update server, which the
// stand-in quote host announces at login. The client prompts, starts Brisklift in the home and closes when
// it goes on; Brisklift fetches the update list and the changed files, replaces them and starts the client
// again, which logs in by itself and is now of the new version.
#pragma once

#include <windows.h>

#include <string>

#include "tools/launcher/smoke_drive.h"

namespace updateserver {
class CUpdateServer;
}

namespace launcher {

constexpr const char* kDemoClientVersion = "5.57";  // the demonstration home's version before the upgrade
constexpr const char* kDemoReleaseVersion = "5.58";
constexpr float kDemoReleaseNumber = 5.58f;
// The address the quote host announces below the update server's base address (Brisklift reads the update
// list beside it, "up/zexw.txt").
constexpr const char* kDemoReleasePath = "up/zexw.zip";
constexpr const char* kDemoReleaseList = "/up/zexw.txt";

// Writes the release the update server serves from "<home>release\": the update list "up\zexw.txt" naming
// the new "mainver.cfg" (the version) and "risk.txt" (one more line) below "files\", with their sizes and
// digests; and sets the home back to the version before, so that every --upgrade shows the upgrade.
// The release folder (ending in "\"), or "" with the reason.
std::string WriteUpgradeRelease(const std::string& home, const std::string& baseAddress, std::string* error);

// Whether Brisklift has asked the update server for the update list: the client of the home is then being
// upgraded, and the quote host stops announcing the release.
bool ReleaseFetched(const updateserver::CUpdateServer& server);

// --upgrade with --smoke: the login, the prompt's 升级到新版本 button, Brisklift's Next with the client
// closing, the list of changed files, Next, the finished page with the home's files replaced, 确定; then the
// client started again by Brisklift logs in by itself with the new version in its caption, and is closed.
bool DriveUpgradeSmoke(const SmokeSteps& steps, const std::string& home);

}  // namespace launcher
