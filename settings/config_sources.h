// The small configuration sources of start-up: the block directory of "Block.cfg", the groups of
// custom quote pages of "cloud.cfg", the adverts of "neednote.dat", the two web-link lists of
// connect.cfg and the urgent notice of "urgent.dat". Windows-free: the callers read and write files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "settings/user_settings.h"
#include "core/logic/app_state.h"

constexpr int kMaxUserBlocks = 100;

// Whole 19-byte records in file order, at most 100; a trailing partial record is ignored.
std::vector<BlockCfgRecord> ParseBlockCfg(const std::string& bytes);
std::string BuildBlockCfg(const std::vector<BlockCfgRecord>& blocks);

struct GroupEntry {
    std::string name;
    std::string parentName;  // empty for a top-level group
    int groupIndex = 0;
    int childPosition = 0;
};

struct GroupRecord {
    std::string name;
    int attribute = 0;
    int parent = -1;
    std::vector<int> children;
    std::vector<std::string> itemNames;
    std::vector<std::string> itemTitles;
    std::vector<int> itemAttributes;
    int gridValues[3] = {0, -1, 0};  // kept per group by the grid view
    int enciphered = 0;
    int current = 0;
};

struct GroupTables {
    std::vector<GroupEntry> entries;
    std::vector<GroupRecord> records;
};

// Groups beyond the page files' numbers ("cloud00"-"cloud99") and items beyond a page's sections are
// left out: the counts of cloud.cfg are bounded by what they may hold.
constexpr int kMaxCloudGroups = 100;
constexpr int kMaxCloudGroupItems = 255;
GroupTables LoadGroupCfg(const CIniDocument& cloudCfg);

constexpr int kMaxAdvertButtons = 5;

struct AdvertButton {
    char text[21];
    char address[200];
    uint32_t color;
    int width;
    int height;
    int rect[4];  // left, top, right, bottom
};

struct AdvertTables {
    std::string adString1, adString2;
    int16_t buttonCount = 0;
    AdvertButton buttons[kMaxAdvertButtons] = {};
};

// textWidth: the width of a text in the advert font (Arial, height 15). At most 5 buttons are kept.
AdvertTables LoadAdvertCfg(const CIniDocument& needNote, const std::string& userFolder,
                           const std::function<int(const std::string&)>& textWidth);

constexpr int kMaxWebLinks = 20;

struct WebLink {
    std::string name;     // at most 47 characters
    std::string address;  // at most 147 characters
};
struct WebLinkList {
    std::string title;  // at most 97 characters
    std::vector<WebLink> links;
};

// From connect.cfg [Other]; the second list is read only when the first is not empty.
void LoadWebLinks(const CIniDocument& connectCfg, WebLinkList& first, WebLinkList& second);

struct UrgentNotice {
    std::string title;
    std::string text;  // trimmed
    int endDate = 0;
};

// The notice to show: true when the record is exactly 2,175 bytes, its end date is today or later
// and its text is not empty.
bool ParseUrgentNotice(const std::string& bytes, int today, UrgentNotice* out);
