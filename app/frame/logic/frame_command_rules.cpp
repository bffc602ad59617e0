/*
 * Turns command ids, addresses, alert records and settings into plain results that the frame can
 * act on, without touching a window. The toolbar part builds its button list from constant tables,
 * and the popup and ranking lookups translate single ids. The alert part finds or appends a
 * record, lets a callback edit a copy of its values and writes them back only on success. The
 * settings part compares two snapshots and returns a bit mask. No function keeps state between
 * calls.
 */
#include "app/frame/logic/frame_command_rules.h"

#include <cstdio>
#include <cstring>

namespace {

// Twelve commands and a closing separator, so the fixed part uses pictures 0 to 11 and the group
// pictures start at 12.
const unsigned kFixedIds[kFixedToolbarButtons] = {641, 33039, 33040, 33041, 33068, 622, 605,
                                                  624, 33029, 33031, 33188, 33563, 0};

// The group entries, 0 a separator; at most 30 each.
const std::vector<unsigned> kGroups[kToolbarGroupCount] = {
    {31701, 31702, 31703, 32795},
    {33235, 33186, 5069, 33234, 4021, 6001, 6002},
    {33235, 33274, 33292, 33295, 33293, 33182, 4021, 4104, 33263, 6001, 6002},
    {33235, 33234, 6001, 6002},
    {6001, 6002},
    {33081, 33082, 33083, 33199},
    {33081, 33082, 33083, 33199, 0, 31701, 33069, 33071, 33070, 33078},
    {33081, 33082, 33083, 33199, 0, 31701, 33077},
    {33081, 33082, 33083, 33199, 0, 31701, 33072},
    {31700, 33687, 33228, 33229},
    {32963, 33228, 33229},
    {33329, 33330, 33331, 33332},
    {9490, 33534},
    {},
};

// The order of the group pictures behind the twelve fixed ones.
const unsigned kPictureOrder[] = {33235, 4104,  33186, 4021,  33234, 6001,  6002,  33081, 33082, 33083,
                                  33199, 32963, 31700, 33687, 33069, 33071, 33070, 33072, 33078, 33077,
                                  31701, 31702, 31703, 32795, 33228, 33229, 5069,  33274, 33263, 33292,
                                  33293, 33182, 33295, 33329, 33330, 33331, 33332, 9490,  33534, 641};

// Indexed by ranking type, so the order must agree with the numbers RankingTypeOfCommand returns.
const char* const kRankingNames[14] = {"上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券",
                                       "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券", "深沪基金",
                                       "所有商品", "所有指数", "中小企业", "深沪权证"};

// An id that gets a drop-down here also needs a case in ToolbarDropDownPopup, or its arrow has no
// popup to open.
bool GroupDropDown(unsigned id, int f10Sources)
{
    switch (id) {
    case 5069:
    case 31701:
    case 31702:
    case 31703:
    case 33199:
    case 33292:
    case 33293:
    case 33295: return true;
    case 31700: return f10Sources > 1;
    default: return false;
    }
}

}  // namespace

std::vector<ToolbarButton> ToolbarButtons(int group, int f10Sources)
{
    std::vector<ToolbarButton> buttons;
    if (group < 0 || group >= kToolbarGroupCount) return buttons;
    int separators = 0;
    for (int i = 0; i < kFixedToolbarButtons; ++i) {
        ToolbarButton b;
        b.id = kFixedIds[i];
        if (b.id == 0) {
            ++separators;
        } else {
            // Separators take no picture, so those already passed are subtracted to keep the
            // picture numbers without gaps.
            b.image = i - separators;
            b.dropDown = b.id == 33188;
        }
        buttons.push_back(b);
    }
    for (unsigned id : kGroups[group]) {
        ToolbarButton b;
        b.id = id;
        if (id != 0) {
            int k = 0;
            // The position in kPictureOrder gives the picture: 33186 stands at index 2 and gets 12
            // + 2 = 14. An id missing from that table would keep k at 0 and show the picture of
            // 33235, so a new group entry must be added there too.
            for (int p = 0; p < static_cast<int>(sizeof kPictureOrder / sizeof kPictureOrder[0]); ++p)
                if (kPictureOrder[p] == id) {
                    k = p;
                    break;
                }
            b.image = 12 + k;
            b.dropDown = GroupDropDown(id, f10Sources);
        }
        buttons.push_back(b);
    }
    return buttons;
}

int ToolbarDropDownPopup(unsigned id)
{
    switch (id) {
    case 33188: return 0;
    case 33199: return 1;
    case 31700: return 2;
    case 31701: return 3;
    case 31702: return 4;
    case 31703: return 5;
    case 33292: return 12;
    case 33293: return 13;
    case 33295: return 14;
    case 5069: return 18;
    default: return -1;
    }
}

int RankingTypeOfCommand(unsigned id)
{
    // The first nine commands map straight to types 0 to 8, for example 33105 to 2. Types 9 to 11
    // have names but no command here, which is why the next two ids are handled apart.
    if (id >= 33103 && id <= 33111) return static_cast<int>(id) - 33103;
    if (id == 33112) return 12;
    if (id == 33113) return 13;
    return -1;
}

const char* RankingTypeName(int type) { return type >= 0 && type < 14 ? kRankingNames[type] : ""; }

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // An empty search text matches at every position, so the loop below might never end.
    if (what.empty()) return text;
    // The search resumes behind the inserted text. Replacing "a" by "aa" therefore ends, where
    // searching the new text again would not.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

std::string FillAccountPlaceholders(const std::string& address, const std::string& userName,
                                    const std::string& password,
                                    const std::function<std::string(const std::string&)>& digest)
{
    // One pass over the address, so a user name holding a placeholder is not filled again.
    static const char kUser[] = "zex_username";
    static const char kMd5[] = "zex_md5password";
    static const char kClear[] = "zex_password";
    std::string out;
    std::string hashed;
    bool hashedMade = false;
    for (size_t i = 0; i < address.size();) {
        if (address.compare(i, sizeof kUser - 1, kUser) == 0) {
            out += userName;
            i += sizeof kUser - 1;
            continue;
        }
        // The two tokens differ right after "zex_", so neither can be mistaken for the start of
        // the other. The length found, 15 or 12, is also how far the scan moves on; 0 means an
        // ordinary character.
        const size_t token = address.compare(i, sizeof kMd5 - 1, kMd5) == 0       ? sizeof kMd5 - 1
                             : address.compare(i, sizeof kClear - 1, kClear) == 0 ? sizeof kClear - 1
                                                                                  : 0;
        if (token) {
            // The digest is computed at the first token only and reused for later ones. An address
            // without a token never calls it, and without a digest function the token is replaced
            // by nothing.
            if (!hashedMade) {
                hashed = digest ? digest(password) : std::string();
                hashedMade = true;
            }
            out += hashed;
            i += token;
            continue;
        }
        out += address[i++];
    }
    return out;
}

PriceAlertValues ReadPriceAlert(const PriceAlertRecord& record)
{
    PriceAlertValues v;
    // The record keeps its values as raw bytes: up in 0-3, down in 4-7, the hints in 8 and 9.
    // Copying with memcpy avoids reading a float from an address that may not be aligned for it.
    std::memcpy(&v.up, record.rest, 4);
    std::memcpy(&v.down, record.rest + 4, 4);
    v.upHint = record.rest[8];
    v.downHint = record.rest[9];
    return v;
}

void WritePriceAlert(PriceAlertRecord& record, const PriceAlertValues& values)
{
    std::memcpy(record.rest, &values.up, 4);
    std::memcpy(record.rest + 4, &values.down, 4);
    record.rest[8] = values.upHint;
    record.rest[9] = values.downHint;
    // Byte 10 is cleared at each write, and ReadPriceAlert does not look at it.
    record.rest[10] = 0;
}

AddAlertResult AddStockToPriceAlerts(std::vector<PriceAlertRecord>& list, int& count, const char* code, int market,
                                     const std::function<bool(PriceAlertValues&)>& edit)
{
    // The caller's count is corrected first, in place, so the search and the append below stay
    // within the slots.
    if (count < 0) count = 0;
    if (count > static_cast<int>(list.size())) count = static_cast<int>(list.size());
    int at = -1;
    // Market and code must both match, so the same code in two markets has two records.
    for (int i = 0; i < count; ++i)
        if (list[i].market == market && std::strncmp(list[i].code, code, sizeof list[i].code) == 0) {
            at = i;
            break;
        }
    bool appended = false;
    if (at < 0) {
        if (count >= static_cast<int>(list.size())) return AddAlertResult::Full;
        // The new record takes the first unused slot and counts as used while the dialog runs.
        at = count++;
        list[at] = PriceAlertRecord{};
        std::snprintf(list[at].code, sizeof list[at].code, "%s", code);
        list[at].market = static_cast<uint8_t>(market);
        appended = true;
    }
    PriceAlertValues values = ReadPriceAlert(list[at]);
    // The callback works on a copy, so Cancel leaves an existing record as it was; only an
    // appended one has to be cleared and uncounted. A missing callback counts as Cancel.
    if (!edit || !edit(values)) {
        if (appended) {
            list[at] = PriceAlertRecord{};
            --count;
        }
        return AddAlertResult::Cancelled;
    }
    WritePriceAlert(list[at], values);
    return AddAlertResult::Saved;
}

unsigned SettingsEffects(const SettingsSnapshot& before, const SettingsSnapshot& after, int currentScheme, bool ok)
{
    unsigned effects = 0;
    // Checked before ok because block changes are already made when the sheet is cancelled; all
    // other effects need OK.
    if (after.blockDirChanged) effects |= SE_SAVE_BLOCK_CFG;
    if (!ok) return effects;
    // The scheme is compared with the one in use, passed as currentScheme, and not with
    // before.scheme.
    if (after.colorChanged || after.scheme != currentScheme || after.boldZstLine != before.boldZstLine)
        effects |= SE_REPAINT_SCHEME;
    if (after.blockStocksChanged) effects |= SE_WRITE_BLOCK_FILE;
    if (after.autoPageTime != before.autoPageTime || after.hqRefreshTime != before.hqRefreshTime)
        effects |= SE_REFRESH_TIMERS;
    if (after.statusRefreshTime != before.statusRefreshTime) effects |= SE_STATUS_TIMER;
    if (after.toolBarPos != before.toolBarPos || after.autoHideBar != before.autoHideBar) effects |= SE_TOOLBAR;
    // Flipping only autoHideBar and pressing OK gives toolbar 32, hint 64 and boss key 256,
    // together 352.
    if (after.autoHideBar != before.autoHideBar) effects |= SE_AUTO_HIDE_HINT;
    if (after.treePosition != before.treePosition) effects |= SE_TREE_BAR;
    // Set at each OK without comparing anything, so the result after OK is never 0.
    effects |= SE_BOSS_KEY;
    if (after.leftHqInfo != before.leftHqInfo || (after.oftenIndicatorsChanged && after.fxtShowTab))
        effects |= SE_CLOSE_CHARTS;
    return effects;
}
