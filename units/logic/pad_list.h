// The list of custom layouts ("PAD\*.sp" of the per-user folder) ordered by their shortcut numbers, and
// the rules the save dialog applies to a layout's name, file title and shortcut. Windows-free.
#pragma once

#include <string>
#include <vector>

namespace units {

struct PadRecord {
    std::string title;     // file title, up to 14 characters
    std::string name;      // display name, up to 38 characters
    std::string shortcut;  // "." and the number in three digits
    int commandId = 0;     // 2000 + position
    int number = 0;        // 1-99
};

// What one layout file says about itself.
struct PadFileInfo {
    std::string title;
    std::string name;  // empty: listed under its title
    int cmdNum = -1;   // -1: missing
};

// The lowest number 1-99 no record uses; 0 when all are taken.
int LowestFreePadNumber(const std::vector<PadRecord>& list);
// Builds the list in file order: a missing or taken number becomes the lowest free one.
std::vector<PadRecord> BuildPadList(const std::vector<PadFileInfo>& files);
int FindPadByName(const std::vector<PadRecord>& list, const std::string& name);
std::string PadShortcut(int number);

struct SavePadFields {
    std::string name;
    std::string title;
    std::string shortcut;
    int editing = -1;  // the record being edited, -1 for a new one
};

struct SavePadCheck {
    bool ok = false;
    std::string message;  // for the dialog's message line
    bool clearShortcut = false;
    int number = 0;
};

// What the save dialog shows when it opens for a layout's name and title: the shortcut of the lowest free
// number (".001" for an empty list), or, when a record has that name and title, that record's shortcut and
// its position as the record being edited.
SavePadFields OpenSavePad(const std::vector<PadRecord>& list, const std::string& name, const std::string& title);

// The save dialog's checks on OK, in their order.
SavePadCheck CheckSavePad(const SavePadFields& fields, const std::vector<PadRecord>& list);

}  // namespace units
