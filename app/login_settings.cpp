/*
 * Carries login settings between the user.ini settings object and the globals CurrentLogin and
 * UserSettings, and keeps the saved password in the registry. Loading and saving work only on the
 * object in memory; RecordRegisteredUser also writes connect.cfg straight away. Password reads
 * undo what the store did: fetch the binary value, then decrypt it. Failed reads give an empty
 * string, so callers cannot tell a missing password from an unreadable one.
 */
#include "app/login_settings.h"

#include <windows.h>
#include <wincrypt.h>
#include <wininet.h>

#include <vector>

#include "app/login_dlg.h"
#include "app/logic/startup_rules.h"
#include "settings/user_settings.h"
#include "net/config_folders.h"
#include "net/connect_cfg.h"
#include "net/profile_io.h"

namespace {

const char kPasswordKey[] = "Software\\Microsoft\\ZexW Login";

// Reading, storing and deleting must all build the name here, or they would miss each other's
// value; product "A" gives "SavedPass A".
std::string ValueName(const std::string& productName) { return "SavedPass " + productName; }

std::string ReadCookie(const std::string& webAddress, const char* name)
{
    // Cookie data that does not fit makes the call fail, which counts as no cookie.
    char data[1024] = "";
    DWORD size = sizeof data;
    if (!InternetGetCookieA(webAddress.c_str(), name, data, &size)) return std::string();
    return CookieValue(std::string(data, strnlen(data, sizeof data)));
}

}  // namespace

void LoadLoginSettings(const UserIniSettings& user)
{
    const int mode = user.lastLoginType;
    // Only 0 to 3 are modes; a stored -1 or 4 becomes 0, guest.
    CurrentLogin.mode = mode < 0 || mode > 3 ? 0 : mode;
    CurrentLogin.useExtMarkets = user.useDS;
}

void SaveLoginSettings(UserIniSettings& user)
{
    user.lastLoginType = CurrentLogin.mode;
    user.nlb = UserSettings.fastestHost != 0;
}

void RecordRegisteredUser(UserIniSettings& user, const std::string& name)
{
    ConnectCfg.userName = name;
    WriteProfileText(ConfigPaths.HomeFile("connect.cfg"), "USER", "UserName", name);
    // CurrentLogin.mode stays as it was, so a later SaveLoginSettings replaces this 1 with that
    // mode.
    user.lastLoginType = 1;
}

std::string ReadSavedPassword(const std::string& productName)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPasswordKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
    std::vector<BYTE> blob(1024);
    DWORD size = static_cast<DWORD>(blob.size()), type = 0;
    const LONG read = RegQueryValueExA(key, ValueName(productName).c_str(), nullptr, &type, blob.data(), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_BINARY) return std::string();
    // The query has set size to the bytes actually read, not the buffer's 1024.
    DATA_BLOB in = {size, blob.data()}, out = {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::string();
    std::string password(reinterpret_cast<const char*>(out.pbData), out.cbData);
    // The decrypted buffer is ours to release; it is wiped first because LocalFree does not clear
    // it.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    // Never more than the password field holds.
    if (password.size() > 19) password.resize(19);
    return password;
}

bool StoreSavedPassword(const std::string& productName, const std::string& password)
{
    DATA_BLOB in = {static_cast<DWORD>(password.size()), reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))},
              out = {};
    if (!CryptProtectData(&in, L"ZexW", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
    HKEY key;
    bool ok = false;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kPasswordKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        ok =
            RegSetValueExA(key, ValueName(productName).c_str(), 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    // Reached whether or not the registry write worked, since the encrypted buffer exists either
    // way.
    LocalFree(out.pbData);
    return ok;
}

void DeleteSavedPassword(const std::string& productName)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPasswordKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, ValueName(productName).c_str());
    RegCloseKey(key);
}

bool ReadCookieLogin(const std::string& webAddress, std::string* userName, std::string* password)
{
    const std::string user = ReadCookie(webAddress, "username");
    std::string pass = ReadCookie(webAddress, "password");
    // On failure both outputs keep their old values.
    if (user.empty() || pass.empty()) return false;
    *userName = user;
    *password = pass;
    SecureZeroMemory(&pass[0], pass.size());
    return true;
}
