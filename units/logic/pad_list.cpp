/*
 * Gives each listed layout its own number from 1 to 99, keeps the list sorted by it and checks
 * what the save dialog returns. BuildPadList makes the list, OpenSavePad fills the dialog from it
 * and CheckSavePad tests the edited fields against it. A record is referred to by its position, so
 * `editing` holds only for the list it was taken from.
 */
#include "units/logic/pad_list.h"

#include <cstdio>

namespace units {

int LowestFreePadNumber(const std::vector<PadRecord>& list)
{
    for (int n = 1; n <= 99; ++n) {
        bool used = false;
        for (const PadRecord& r : list) used = used || r.number == n;
        if (!used) return n;
    }
    return 0;
}

std::string PadShortcut(int number)
{
    char text[8];
    // 7 gives ".007". The 0 of a full list gives ".000", which CheckSavePad rejects as out of
    // range.
    std::snprintf(text, sizeof text, ".%03d", number);
    return text;
}

std::vector<PadRecord> BuildPadList(const std::vector<PadFileInfo>& files)
{
    std::vector<PadRecord> list;
    for (const PadFileInfo& f : files) {
        PadRecord r;
        r.title = f.title.substr(0, 14);
        r.name = f.name.empty() ? r.title : f.name.substr(0, 38);
        int number = f.cmdNum;
        bool taken = number < 1 || number > 99;
        for (const PadRecord& other : list) taken = taken || other.number == number;
        // Earlier files win. If the first has no number and the second asks for 1, the first takes
        // 1 and the second gets 2.
        if (taken) number = LowestFreePadNumber(list);
        if (number == 0) continue;  // no number left for it
        r.number = number;
        r.shortcut = PadShortcut(number);
        size_t at = 0;
        while (at < list.size() && list[at].number <= number) ++at;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), r);
    }
    // Ids are given once the list is complete, because each insertion can shift the records behind
    // it.
    for (size_t i = 0; i < list.size(); ++i) list[i].commandId = 2000 + static_cast<int>(i);
    return list;
}

int FindPadByName(const std::vector<PadRecord>& list, const std::string& name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

SavePadFields OpenSavePad(const std::vector<PadRecord>& list, const std::string& name, const std::string& title)
{
    SavePadFields fields;
    fields.name = name;
    fields.title = title;
    const int number = LowestFreePadNumber(list);
    fields.shortcut = PadShortcut(number == 0 && list.empty() ? 1 : number);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name && list[i].title == title) {
            fields.editing = static_cast<int>(i);
            fields.shortcut = list[i].shortcut;
            break;
        }
    return fields;
}

SavePadCheck CheckSavePad(const SavePadFields& f, const std::vector<PadRecord>& list)
{
    SavePadCheck check;
    // Leaves `ok` false and returns at the first failed check; the flag asks for the shortcut to
    // be cleared when the shortcut itself is at fault.
    auto fail = [&](const char* message, bool shortcut) {
        check.message = message;
        check.clearShortcut = shortcut;
        return check;
    };
    if (f.shortcut.empty()) return fail("快捷命令为空，请重新输入！", false);
    if (f.editing >= 0)
        for (size_t i = 0; i < list.size(); ++i)
            if (static_cast<int>(i) != f.editing && list[i].title == f.title && list[i].name == f.name)
                return fail("名字有重复，请重新输入！", false);
    if (f.title.empty() || f.name.empty()) return fail("名字为空，请重新输入！", false);
    if (f.shortcut.size() != 4) return fail("快捷命令长度不匹配!格式为.0??", true);
    if (f.shortcut[0] != '.') return fail("快捷命令格式错误!格式为.0??", true);
    int number = 0;
    // The length test above makes these three positions valid; ".012" gives 12.
    for (size_t i = 1; i < 4; ++i) {
        const char c = f.shortcut[i];
        if (c < '0' || c > '9') return fail("快捷命令数字范围不对!格式为.0??", true);
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 99) return fail("快捷命令数字范围不对!格式为.0??", true);
    // The edited record is skipped so that it can keep its own number.
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != f.editing && list[i].number == number) return fail("已有版面用此快捷命令!", true);
    check.ok = true;
    check.number = number;
    return check;
}

}  // namespace units
