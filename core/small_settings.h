// Small settings files that other subsystems read through here: the information tree's
// "vadavid.ini", the recent searches of "recentsearch.dat" and the enabled flags of the server alert
// formulas in "srvwarn.dat" [WARNFLAG]. Missing files and keys leave the defaults.
#pragma once

#include <cstdint>
#include <vector>

struct InfoTreeEntry {
    int16_t id;
    char text[28];  // at most 27 characters
};
struct InfoTreeLists {
    std::vector<InfoTreeEntry> companies;  // at most 30
    std::vector<InfoTreeEntry> branches;   // at most 30
    int expandAllTree = 1;
};
extern InfoTreeLists InfoTree;
constexpr int kMaxInfoTreeEntries = 30;
void LoadInfoTreeSettings();

constexpr int kMaxInfoTreeNodes = 100;
struct InfoTreeNode {
    int16_t id;
    char text[20];
    char address[200];
    char file[20];
    int16_t level;  // the right level the node needs
};
struct InfoTreeNodeTable {
    InfoTreeNode nodes[kMaxInfoTreeNodes];
    int count;
};
// Reads [infotree_<tree>]; keeps the nodes that a user of this level may see (those needing a level
// above 1 get "*" after their text). Returns the count.
int LoadInfoTreeNodes(int tree, InfoTreeNodeTable* out, int userLevel);

constexpr int kRecentSearchRecordSize = 297;
constexpr int kMaxRecentSearches = 10;
// out holds 10 records of 297 bytes; returns the whole records read.
int LoadRecentSearches(void* out);

#pragma pack(push, 1)
// One condition of the host's server alerts, kept as the host sent it.
struct ServerAlertFormula {
    int32_t id;
    uint8_t enabled;     // +4  the host's default, then the user's choice
    int32_t pageValue;   // +5  negative: kept off the condition page
    char shortName[14];  // +9  NUL-terminated
    char longName[50];   // +23 may be empty
    float params[6];     // +73 the list ends at the first value below 0.0001 in magnitude
    uint8_t period;      // +97 index in the period list 0-11
    uint8_t unused;      // +98
    uint8_t direction;   // +99 0 rising, 1 falling, other neutral
};
#pragma pack(pop)
static_assert(sizeof(ServerAlertFormula) == 100, "ServerAlertFormula is 100 bytes");
constexpr int kMaxServerAlertFormulas = 200;
// Sets each formula's enabled byte from key "%d#%s" (id, short name); the byte is the default.
void LoadSrvWarnFlags(ServerAlertFormula* formulas, int count);
