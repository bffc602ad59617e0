// Small settings files that other subsystems read through here: the information tree's
// "vadavid.ini", the recent searches of "recentsearch.dat" and the enabled flags of the server alert
// formulas in "srvwarn.dat" [WARNFLAG]. Missing files and keys leave the defaults.
#pragma once

#include <cstdint>
#include <vector>

struct InfoTreeEntry {
    int16_t id;
    char text[28];          // at most 27 characters
};
struct InfoTreeLists {
    std::vector<InfoTreeEntry> companies;   // at most 30
    std::vector<InfoTreeEntry> branches;    // at most 30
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
    int16_t level;          // the right level the node needs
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
struct ServerAlertFormula {
    int32_t id;
    uint8_t enabled;        // +4
    uint8_t pad[4];
    char shortName[91];     // +9
};
#pragma pack(pop)
static_assert(sizeof(ServerAlertFormula) == 100, "ServerAlertFormula is 100 bytes");
constexpr int kMaxServerAlertFormulas = 200;
// Sets each formula's enabled byte from key "%d#%s" (id, short name); the byte is the default.
void LoadSrvWarnFlags(ServerAlertFormula* formulas, int count);
