/*
 * Turns configuration bytes and INI documents into the program's tables of user blocks, cloud
 * groups, advert buttons, web links and an urgent notice. The functions are independent of one
 * another and do no file access themselves: the caller passes in the content. Binary input is
 * copied by fixed record size or offset, while INI lists are read through numbered keys starting
 * at 01. List counts taken from the input are capped before they are used.
 */
#include "settings/config_sources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "settings/user_settings.h"
#include "base/text_helpers.h"

namespace {

// Pads to at least two digits: "Name" and 1 give "Name01", and 12 gives "Name12".
std::string Key(const char* stem, int n)
{
    char key[64];
    std::snprintf(key, sizeof key, "%s%02d", stem, n);
    return key;
}

}  // namespace

// Stops at kMaxUserBlocks records or at the last whole one; bytes left over at the end are
// ignored.
std::vector<BlockCfgRecord> ParseBlockCfg(const std::string& bytes)
{
    std::vector<BlockCfgRecord> out;
    for (size_t off = 0; off + sizeof(BlockCfgRecord) <= bytes.size() && out.size() < kMaxUserBlocks;
         off += sizeof(BlockCfgRecord)) {
        BlockCfgRecord r;
        std::memcpy(&r, bytes.data() + off, sizeof r);
        // The file may fill the name fields completely, so the last byte of both is forced to 0
        // before they are used as strings.
        r.name[sizeof r.name - 1] = 0;
        r.shortName[sizeof r.shortName - 1] = 0;
        out.push_back(r);
    }
    return out;
}

std::string BuildBlockCfg(const std::vector<BlockCfgRecord>& blocks)
{
    std::string out;
    for (const BlockCfgRecord& r : blocks) out.append(reinterpret_cast<const char*>(&r), sizeof r);
    return out;
}

// Works in three passes: read the names, build the tree of records, then read the groups' own
// sections. For A without a parent, followed by B and C under P, the records become A 0, P 1, B 2
// and C 3, and P's children are 2 and 3. All links are indexes, because records move when the
// vector grows.
GroupTables LoadGroupCfg(const CIniDocument& ini)
{
    GroupTables t;
    const int n = std::min(ini.GetInt("GROUP", "Num", 0), kMaxCloudGroups);
    for (int i = 1; i <= n; ++i) {
        GroupEntry e;
        e.name = ini.GetString("GROUP", Key("Name", i).c_str(), "未知", 256);
        e.parentName = ini.GetString(Key("Group", i).c_str(), "ParentName", "", 256);
        t.entries.push_back(e);
    }
    for (size_t k = 0; k < t.entries.size(); ++k) {
        GroupEntry& e = t.entries[k];
        GroupRecord record;
        record.name = e.name;
        // A group without a parent is its own record, so groupIndex points to itself.
        if (e.parentName.empty()) {
            e.groupIndex = static_cast<int>(t.records.size());
            t.records.push_back(record);
            continue;
        }
        // Looks for an earlier entry with the same parent name, so siblings share one parent
        // record. The first of them finds none and creates it below.
        int parent = -1;
        for (size_t j = 0; j < k; ++j)
            if (t.entries[j].parentName == e.parentName) {
                parent = t.entries[j].groupIndex;
                break;
            }
        if (parent < 0) {
            GroupRecord parentRecord;
            parentRecord.name = e.parentName;
            parent = static_cast<int>(t.records.size());
            t.records.push_back(parentRecord);
        }
        // For a child, groupIndex is the parent's record; the child's own record is reached
        // through childPosition.
        e.groupIndex = parent;
        record.parent = parent;
        int index = static_cast<int>(t.records.size());
        t.records.push_back(record);
        // This reference is taken after the push_back above, which may reallocate the records and
        // would leave an earlier reference dangling.
        std::vector<int>& children = t.records[static_cast<size_t>(parent)].children;
        e.childPosition = static_cast<int>(children.size());
        children.push_back(index);
    }
    for (size_t k = 0; k < t.entries.size(); ++k) {
        const GroupEntry& e = t.entries[k];
        const bool child = !e.parentName.empty();
        GroupRecord& parentOrOwn = t.records[static_cast<size_t>(e.groupIndex)];
        // Resolves the two meanings of groupIndex to the record that this entry's section fills.
        int own = child ? parentOrOwn.children[static_cast<size_t>(e.childPosition)] : e.groupIndex;
        GroupRecord& r = t.records[static_cast<size_t>(own)];
        // Sections count from 1 in entry order, so entry 0 reads GROUP01. Parent records made from
        // a ParentName take no number.
        std::string section = Key("GROUP", static_cast<int>(k) + 1);
        const char* sec = section.c_str();
        r.enciphered = ini.GetInt(sec, "BENCRYPTED", 0);
        r.attribute = ini.GetInt(sec, "GroupAttribute", 0);
        const int items = std::min(ini.GetInt(sec, "Num", 0), kMaxCloudGroupItems);
        for (int i = 1; i <= items; ++i) {
            std::string name = ini.GetString(sec, Key("Name", i).c_str(), "未知");
            std::string title = ini.GetString(sec, Key("Title", i).c_str(), "");
            r.itemNames.push_back(name);
            // An item without a title shows its name. The three item vectors grow together and
            // share one index.
            r.itemTitles.push_back(title.empty() ? name : title);
            r.itemAttributes.push_back(ini.GetInt(sec, Key("ItemAttribute", i).c_str(), 0));
        }
        if (child) {
            // A parent record has no section of its own and takes its first child's attribute.
            // That child comes first in entry order, so its attribute has been read by now.
            GroupRecord& parent = t.records[static_cast<size_t>(e.groupIndex)];
            parent.attribute = t.records[static_cast<size_t>(parent.children.front())].attribute;
        }
    }
    return t;
}

// The caller supplies textWidth to measure the button text, which keeps drawing code out of this
// function.
AdvertTables LoadAdvertCfg(const CIniDocument& ini, const std::string& userFolder,
                           const std::function<int(const std::string&)>& textWidth)
{
    AdvertTables t;
    t.adString1 = ini.GetString("F10", "ADSTR1", "", 255);
    t.adString2 = ini.GetString("F10", "ADSTR2", "", 255);
    int n = ini.GetInt("VITAL", "ADVERT_BUTTON_NUM", 0);
    if (n > kMaxAdvertButtons) n = kMaxAdvertButtons;
    for (int i = 1; i <= n; ++i) {
        AdvertButton& b = t.buttons[t.buttonCount];
        std::string text = ini.GetString("VITAL", Key("ADVERT_BUTTON_TXT", i).c_str(), "", 20);
        CopyText(b.text, sizeof b.text, text);
        std::string address = ini.GetString("VITAL", Key("ADVERT_BUTTON_URL", i).c_str(), "", 198);
        if (address.find("http") == std::string::npos) {
            address = "file:///" + userFolder + address;
            for (char& c : address)
                if (c == '\\') c = '/';
        }
        CopyText(b.address, sizeof b.address, address);
        b.rect[0] = 0;
        // Six more than the measured text: a width of 40 gives 46.
        b.rect[2] = textWidth(text) + 6;
        std::string color = ini.GetString("VITAL", Key("ADVERT_BUTTON_TXTCOR", i).c_str(), "0x0000ff", 9);
        // Base 16 accepts the 0x prefix, so "0x0000ff" becomes 255; text without a hexadecimal
        // number gives 0.
        b.color = static_cast<uint32_t>(std::strtoul(color.c_str(), nullptr, 16));
        b.width = ini.GetInt("VITAL", Key("ADVERT_BUTTON_ADVDLG_CX", i).c_str(), 500);
        b.height = ini.GetInt("VITAL", Key("ADVERT_BUTTON_ADVDLG_CY", i).c_str(), 200);
        ++t.buttonCount;
    }
    return t;
}

namespace {

void ReadLinkList(const CIniDocument& ini, const char* titleKey, const char* countKey, const char* nameStem,
                  const char* addressStem, WebLinkList& list)
{
    list.title = ini.GetString("Other", titleKey, "券商网", 98);
    // Emptied first, so a list that is loaded again does not keep its old links.
    list.links.clear();
    int n = ini.GetInt("Other", countKey, 0);
    if (n < 0) n = 0;
    if (n > kMaxWebLinks) n = kMaxWebLinks;
    for (int i = 1; i <= n; ++i)
        list.links.push_back({ini.GetString("Other", Key(nameStem, i).c_str(), "", 48),
                              ini.GetString("Other", Key(addressStem, i).c_str(), "", 148)});
}

}  // namespace

// The second list is read only if the first has links. Otherwise it is left empty with the default
// title, whatever the document holds for it.
void LoadWebLinks(const CIniDocument& ini, WebLinkList& first, WebLinkList& second)
{
    ReadLinkList(ini, "MainWebTitle", "WebPageNum", "WebPageStr", "WebPageURL", first);
    second = WebLinkList{};
    second.title = "券商网";
    if (!first.links.empty()) ReadLinkList(ini, "MainWebTitle2", "WebPageNum2", "WebPageStr2", "WebPageURL2", second);
}

// Accepts a notice of exactly kUrgentNoticeSize bytes that has text and has not expired; out may
// be null when just the answer is wanted, and it is not touched on failure.
bool ParseUrgentNotice(const std::string& bytes, int today, UrgentNotice* out)
{
    if (bytes.size() != kUrgentNoticeSize) return false;
    uint32_t date = 0;
    // Builds the date from four bytes with the lowest first, going from the highest down.
    for (int i = 3; i >= 0; --i)
        date = (date << 8) | static_cast<uint8_t>(bytes[kUrgentEndDateOffset + static_cast<size_t>(i)]);
    UrgentNotice n;
    n.endDate = static_cast<int>(date);
    // The limit of 31 stops a title without a terminator from running on into the bytes behind it.
    n.title = std::string(bytes.data() + kUrgentTitleOffset, strnlen(bytes.data() + kUrgentTitleOffset, 31));
    const char* text = bytes.data() + kUrgentTextOffset;
    n.text = TrimmedText(std::string(text, strnlen(text, kUrgentNoticeSize - kUrgentTextOffset)));
    // The end date itself still counts: a notice ending today is accepted. The date and today must
    // use the same numbering for this comparison. The text is tested after trimming, so blanks
    // alone do not make a notice.
    if (n.endDate < today || n.text.empty()) return false;
    if (out) *out = n;
    return true;
}
