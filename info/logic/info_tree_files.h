// The web-link and information tree panes without their windows: the links of "webinfo.ini", the
// entries of an information node's list file ("zxtree3.cfg"), the items of an information tree with
// their address map, the titles shown under a column and the order of asking for them. Windows-free.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "info/logic/tree_pane_contents.h"

class CIniDocument;

namespace info {

// ----- web links ("webinfo.ini", home folder) -----

constexpr int kMaxWebLinks = 1000;
constexpr int kMaxWebLinkLevels = 10;
constexpr size_t kWebLinkBytes = 255;
// Leaves with data above this send it without touching the web address.
constexpr int32_t kMaxWebLinkData = 1000;

struct WebLinkTree {
    PaneItems items;                 // data: the position in links; images 0 node, 1 with the code, 2 link
    std::vector<std::string> links;  // at most 254 bytes each
};
// [root] count top-level items of section "0"; the children of item a of section S are in section
// "S*a". At most 1000 links and 10 levels are read.
WebLinkTree ReadWebLinks(const CIniDocument& ini);

// The address with its first "xxxxxx" replaced by the first six characters of the code.
std::string FillStockCode(const std::string& address, const std::string& code);
// The link a new web stock rebuilds: the selected item's (selected: its data, -1 for none) when it
// holds the code marker, else the first link that holds it; -1 when none does.
int LinkForNewStock(const std::vector<std::string>& links, int selected);

// ----- an information node's list file ("zxtree3.cfg", per-user folder) -----

constexpr int kMaxListFileEntries = 50;
struct ListFileEntry {
    std::string title;    // at most 47 bytes
    std::string address;  // at most 197 bytes
};
struct ListFile {
    std::string mainAddress;  // at most 197 bytes
    std::vector<ListFileEntry> entries;
};
ListFile ReadListFile(const CIniDocument& ini);

// ----- information trees -----

struct InfoNode {
    int id = 0;  // below 100 top level; else under id / 100
    std::string text;
    std::string address;
    std::string file;
};
enum class InfoPaneKind { kAllTrees, kColumns };  // the information tree pane, the financial-news column pane
constexpr int32_t kTitleDataBase = 100000000;

struct InfoTreeBuild {
    PaneItems items;
    std::map<int32_t, std::string> addresses;
    // Per node position: the item of a column (a node without address and file), else -1.
    std::vector<int> columnItems;
    // Per node position: the column code asked for (tree id + 100 x node id).
    std::vector<int> columnCodes;
};
// Tree t (its id treeId) under the item parent of items (-1 at the top). In the column pane, a top-level
// node with a file is filled by readFile(file) and every node is image 0; the list file's entries are
// image 3.
void BuildInfoTree(InfoTreeBuild& out, const std::vector<InfoNode>& nodes, int t, int treeId, InfoPaneKind kind,
                   int parent, const std::function<ListFile(const std::string&)>& readFile);

// ----- financial-news titles -----

constexpr int kMaxStoredTitles = 350;
constexpr size_t kShownTitleBytes = 22;
// A title as the column shows it: trimmed, a leading tag in "【" "】" (or "[" "]") removed with its
// brackets, cut to 22 bytes without splitting a double-byte character.
std::string ShownTitle(const std::string& title);
// How many of the ready titles are copied with stored ones kept (room for 350).
int TitlesToCopy(int ready, int stored);
// Whether the column after position is asked for: positions remain and fewer than 350 titles are stored.
bool AskNextColumn(int position, int nodeCount, int stored);

// ----- the information tree pane's tools -----

// A tree name of at most 8 bytes gets "资讯" appended.
std::string InfoTreeTitle(const std::string& name);

}  // namespace info
