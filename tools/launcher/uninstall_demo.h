// The launcher's uninstall (--uninstall): a scratch copy of the demonstration home, installed as an
// installer leaves it (an "uninstall.cfg" naming every file and folder of the copy, the product in the
// system's list of installed programs), and ZexUnInstall run on it. The home itself is never touched.
#pragma once

#include <windows.h>

#include <string>

#include "tools/fixture/market_fixture.h"

namespace launcher {

// The copy's product title, as the uninstaller asks "确定要卸载<title>吗?".
constexpr const char* kDemoInstallTitle = "岚峪晟证券分析交易系统(演示副本)";

// The scratch folder beside the home: "<home without its last "\">-uninstall\".
std::string ScratchInstallFolder(const std::string& home);
// Copies the home into the scratch folder (an earlier copy removed first), adds what the home lacks of an
// installation (the programs of binFolder, the market), writes the copy's "uninstall.cfg" and lists it
// among the installed programs with the uninstaller of binFolder. Nothing is written into the home. False
// with the reason.
bool InstallScratchCopy(const std::string& home, const std::string& scratch, const std::string& binFolder,
                        const fixture::Options& market, std::string* error);
// The files and folders left of the copy (none when it is gone).
int CountLeft(const std::string& scratch);

// --uninstall with --smoke: the uninstaller's question answered with OK, its success message with OK, the
// uninstaller ended and the copy gone.
bool DriveUninstallSmoke(HANDLE uninstaller, DWORD uninstallerId, const std::string& scratch,
                         const std::string& screens);

}  // namespace launcher
