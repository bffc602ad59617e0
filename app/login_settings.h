// The user settings the login dialog reads and writes, kept in small functions the shell's settings
// code can take over: the login mode and the extended-market wish of "user.ini", and the saved
// password.
//
// The saved password is stored protected for the current Windows user (CryptProtectData) in the
// registry, HKEY_CURRENT_USER\Software\Microsoft\ZexW Login, value "SavedPass " + the product name; it
// is deleted when the user clears "保存密码".
#pragma once

#include <string>

// user.ini [Other] LastLoginType and UseDS into CurrentLogin.
void LoadLoginSettings();
// user.ini [Other] LastLoginType from CurrentLogin.
void SaveLoginSettings();

// Empty when nothing is stored or it cannot be read back by this Windows user.
std::string ReadSavedPassword(const std::string& productName);
bool StoreSavedPassword(const std::string& productName, const std::string& password);
void DeleteSavedPassword(const std::string& productName);
