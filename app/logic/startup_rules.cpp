/*
 * Answers separate start-up and about-box questions from the arguments alone: names and folders,
 * backup numbers, theme, first view, edition and web pages. The functions keep no state and do not
 * call each other, so their order is free. The key sequence's progress is therefore held by the
 * caller, which passes each returned position into the next call.
 */
#include "app/logic/startup_rules.h"

#include <cstring>

bool IsExactCommand(const char* commandLine, const char* word)
{
    // A null command line matches nothing, and case counts.
    return commandLine && std::strcmp(commandLine, word) == 0;
}

std::string MakeMutexName(const std::string& homeFolder)
{
    std::string name = homeFolder + "Zexw Mutex";
    // Windows reserves the backslash in a mutex name for the namespace prefix, so a folder path
    // cannot serve as it stands.
    for (char& c : name)
        if (c == '\\') c = ' ';
    return name;
}

std::string ChooseUserFolder(int shareMode, const std::string& habitPath, const std::string& homeFolder,
                             const std::string& adapterId)
{
    if (shareMode == 1) return habitPath + "T" + adapterId;
    if (shareMode == 2) {
        std::string folder = habitPath;
        if (!folder.empty() && folder.back() == '\\') folder.pop_back();
        return folder;
    }
    return homeFolder + "T0002";
}

int NewestBackupNumber(const std::vector<std::string>& folderNames)
{
    int newest = 0;
    for (const std::string& name : folderNames) {
        long long value = 0;
        size_t i = 0;
        // Reading stops once the value reaches 100000000, so it cannot pass 999999999 and the cast
        // to int below is exact. "20240131_bak" gives 20240131; a name without a leading digit
        // leaves i at 0.
        while (i < name.size() && name[i] >= '0' && name[i] <= '9' && value < 100000000)
            value = value * 10 + (name[i++] - '0');
        if (i > 0 && value > newest) newest = static_cast<int>(value);
    }
    return newest;
}

bool UpgradeReminderDue(int today, int lastTime)
{
    return lastTime > 0 && static_cast<long long>(today) - lastTime >= 100;
}

int MenuThemeFor(int menuMode, bool extendXPStyle)
{
    if (menuMode == 0) return 1;
    return extendXPStyle ? 3 : 2;
}

const char* ChooseFirstView(bool hasCustomPad, bool startLayoutFound)
{
    return hasCustomPad && startLayoutFound ? "Com2" : "Grid";
}

const char* EditionSuffix(const EditionFlags& f)
{
    if (f.userStationMode) return "(个人版)";
    if (f.littleFlux) return "(小流量版)";
    if (f.vardVersion) return "(合作券商版)";
    if (f.nelkStyle) return "(券商定制版)";
    if (f.shareMode == 1) return "(无盘版-网卡个人目录)";
    if (f.shareMode == 2) return "(无盘版-单独个人目录)";
    if (f.useLocalData) return "(本地数据版)";
    return "";
}

int AdvanceKeySequence(int position, int character, bool* complete)
{
    static const char kSequence[] = "qorvak";
    *complete = false;
    // The position comes from the caller, so it is brought into range before it indexes the
    // sequence.
    if (position < 0 || position > 5) position = 0;
    if (static_cast<int>(static_cast<signed char>(kSequence[position])) != character) return 0;
    if (position == 5) {
        *complete = true;
        return 0;
    }
    return position + 1;
}

std::string CookieValue(const std::string& cookieData)
{
    // Without a ";" find returns npos and substr keeps the whole string. Only the first "="
    // splits: "a=b=c" gives "b=c".
    const std::string item = cookieData.substr(0, cookieData.find(';'));
    const size_t equals = item.find('=');
    return equals == std::string::npos ? std::string() : item.substr(equals + 1);
}

const char* BrokerPage(int index)
{
    static const char* const kPages[kBrokerPageCount] = {
        "https://www.zexw.example/service/", "https://www.zexw.example/account/open/", "https://www.zexw.example/news/",
        "https://www.zexw.example/help/"};
    return index >= 0 && index < kBrokerPageCount ? kPages[index] : nullptr;
}
