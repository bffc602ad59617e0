// The user settings the login dialog reads and writes: the login mode and the extended-market wish
// are keys of "user.ini" that the shell's settings own (UserIniSettings, read by LoadUserIni and
// written back at close by SaveUserIni); the saved password is kept here.
//
// The saved password is stored protected for the current Windows user (CryptProtectData) in the
// registry, HKEY_CURRENT_USER\Software\Microsoft\ZexW Login, value "SavedPass " + the product name; it
// is deleted when the user clears "保存密码".
#pragma once

#include <string>

struct UserIniSettings;

// [Other] LastLoginType and UseDS of the user's settings into CurrentLogin.
void LoadLoginSettings(const UserIniSettings& user);
// [Other] LastLoginType from CurrentLogin and NLB from the fastest-host flag.
void SaveLoginSettings(UserIniSettings& user);
// A user registered while the client runs: the name becomes connect.cfg [USER] UserName at once and
// the next login is a registered one ([Other] LastLoginType 1, written with the settings at close).
void RecordRegisteredUser(UserIniSettings& user, const std::string& name);

// Empty when nothing is stored or it cannot be read back by this Windows user.
std::string ReadSavedPassword(const std::string& productName);
bool StoreSavedPassword(const std::string& productName, const std::string& password);
void DeleteSavedPassword(const std::string& productName);

// The user name and password that the broker's web site left in the system's internet cookie store
// (cookies "username" and "password" of webAddress). True, with both set, only when both are there
// and not empty.
bool ReadCookieLogin(const std::string& webAddress, std::string* userName, std::string* password);
