/*
 * Turns a pending upgrade's raw bytes into a record, decides whether to prompt for it, and builds
 * the texts and command line around it. The prompt decision combines the record's flag with the
 * user's one-week mute, and it clears the mute when a week has passed or the flag overrides it.
 * Callers must therefore expect UpgradePromptDue to change its argument.
 */
#include "app/logic/upgrade_rules.h"

#include <cstdio>
#include <cstring>

#include "framework/logic/web_link.h"

PendingUpgradeRecord PendingUpgradeFromBytes(const std::string& bytes)
{
    PendingUpgradeRecord record;
    std::memset(&record, 0, sizeof record);
    // Shorter input leaves the remaining fields zero, longer input is cut; the terminators set
    // below keep both texts readable as C strings.
    std::memcpy(&record, bytes.data(), bytes.size() < sizeof record ? bytes.size() : sizeof record);
    record.address[118] = 0;  // offset 123
    record.notes[2046] = 0;   // offset 2171
    return record;
}

int WholeDaysSince(int yyyymmdd, std::time_t now)
{
    std::tm day = {};
    day.tm_year = yyyymmdd / 10000 - 1900;
    day.tm_mon = yyyymmdd / 100 % 100 - 1;
    day.tm_mday = yyyymmdd % 100;
    day.tm_isdst = -1;
    if (day.tm_year < 70 || day.tm_mon < 0 || day.tm_mon > 11 || day.tm_mday < 1 || day.tm_mday > 31) return 0;
    const std::time_t midnight = std::mktime(&day);
    if (midnight == static_cast<std::time_t>(-1)) return 0;
    return static_cast<int>(static_cast<long long>(std::difftime(now, midnight)) / 86400);
}

bool UpgradePromptDue(int flag, UpgradeMute& mute, std::time_t now)
{
    // Only the low byte counts, read as signed: 255 becomes -1 and prompts for nothing.
    const signed char value = static_cast<signed char>(flag);
    if (value > 1) {
        mute.aWeekNoHint = false;
        return true;
    }
    if (value != 1) return false;
    if (!mute.aWeekNoHint) return true;
    if (mute.noHintStartDate == 0) return false;
    // A mute started on 1 March holds through 7 March and ends on the 8th.
    if (WholeDaysSince(mute.noHintStartDate, now) < 7) return false;
    mute.aWeekNoHint = false;
    return true;
}

bool IsUpgradeAddress(const std::string& address)
{
    // BuildUpgradeCommand separates its fields with "&", so an address containing one would shift
    // them.
    return IsWebLink(address.c_str()) && address.find('&') == std::string::npos;
}

bool BuildUpgradeCommand(const char* address, const char* version, std::string* out)
{
    out->clear();
    char line[kUpgradeCommandRoom];
    const int length = std::snprintf(line, sizeof line, "brisklift %s&zexw&%s", address, version);
    // snprintf returns the length the full line needs, so one that does not fit is refused whole
    // and *out stays empty.
    if (length < 0 || static_cast<size_t>(length) >= sizeof line) return false;
    out->assign(line, static_cast<size_t>(length));
    return true;
}

std::string FixedPackageAddress(const std::string& hoistZip)
{
    return "http://hoist.ventorix.com.cn/products/hoist/" + hoistZip + ".zip";
}

std::string NewVersionTitle(const PendingUpgradeRecord& record)
{
    char line[96];
    std::snprintf(line, sizeof line, "客户端新版本V%.4f", static_cast<double>(record.version));
    std::string title = line;
    if (record.flag == 2) title += ", 你的版本太低,必须升级!";
    return title;
}
