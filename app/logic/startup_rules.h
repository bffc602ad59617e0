// The decisions of start-up that need no window: the command-line words, the single-copy mutex name,
// the per-user folder of each share mode, the newest upgrade backup folder, the upgrade reminder's
// date test, the first view and the menu theme. Windows-free.
#pragma once

#include <string>
#include <vector>

// Only a command line that is exactly the word counts ("nodetect", "connect").
bool IsExactCommand(const char* commandLine, const char* word);

// The home folder followed by "Zexw Mutex", every backslash turned into a blank.
std::string MakeMutexName(const std::string& homeFolder);

// The per-user folder without its final backslash. habitPath ends with "\"; adapterId has 12
// hexadecimal digits (share mode 1 only).
std::string ChooseUserFolder(int shareMode, const std::string& habitPath, const std::string& homeFolder,
                             const std::string& adapterId);

// The largest positive number that starts a name of the list (folders matching "*_bak"); 0 for none.
int NewestBackupNumber(const std::vector<std::string>& folderNames);

// The reminder is due when LastTime is above 0 and today minus it is 100 or more, both taken as
// yyyymmdd integers (so 31 January to 1 March counts 170).
bool UpgradeReminderDue(int today, int lastTime);

// 1 classic, 2 XP with its own border, 3 XP on the system's border.
int MenuThemeFor(int menuMode, bool extendXPStyle);

// "Com2" when the custom start layout is on and found, else "Grid".
const char* ChooseFirstView(bool hasCustomPad, bool startLayoutFound);

// The about box's edition suffix: the first that applies, in this order.
struct EditionFlags {
    bool userStationMode = false;
    bool littleFlux = false;
    bool vardVersion = false;
    bool nelkStyle = false;
    int shareMode = 0;
    bool useLocalData = false;
};
const char* EditionSuffix(const EditionFlags& flags);

// The about box's hidden key sequence "qorvak": the position after a typed character; *complete is
// set when the sixth matched (the position is then 0 again). A mismatch starts over without taking
// the character as a new first one.
int AdvanceKeySequence(int position, int character, bool* complete);

// A cookie's value as the internet cookie store gives it ("name=value; other=..."): the text after
// the first "=" of the first ";"-separated item; empty when that item has no "=".
std::string CookieValue(const std::string& cookieData);

// The broker's web page that the login dialog's message WM_USER + 5457 + index opens (index 0..3);
// null for any other index.
const char* BrokerPage(int index);
constexpr int kBrokerPageCount = 4;
