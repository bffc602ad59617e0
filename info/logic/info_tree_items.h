// The items of the information tree pane (CZxTree) without its window: every information tree the user
// may see under its name, the information tools and the bulletin sources. Windows-free.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "info/logic/info_tree_files.h"

namespace info {

// Tools of the information tree: 973 favourites, 972 publishing, 974 settings, 971 search, 989 the recent
// searches (the pane asks the recent-searches dialog first).
constexpr int kRecentSearchToolData = 989;
// Bulletin source j is 960 + j; the host's file service follows the sources.
constexpr int kBulletinSourceData = 960;
// A tree whose name holds this name is the edition's own: the tools node comes after the trees then.
extern const char* const kInfoEditionName;
extern const char* const kFileServiceCaption;

// The main frame's options that the pane reads. The financial-news pane ("财经") lists the first information
// tree with its latest titles: while the tree bar carries that pane, this one leaves the first tree out.
// With a trading page among the assist areas (kind 9), "发表资讯" is not offered.
struct InfoTreeOptions {
    bool hideFirstTree = false;
    bool tradingPage = false;
};
// The options of a frame whose tree bar has the financial-news pane or not and whose assist areas are of
// the given kinds.
InfoTreeOptions InfoTreeOptionsFor(bool columnPane, const std::vector<int>& assistKinds);

struct InfoTreePaneInput {
    std::vector<std::pair<int, std::string>> trees;  // id and name of each tree
    // The nodes of tree t (its position) that the user's level may see.
    std::function<std::vector<InfoNode>(int t)> nodes;
    InfoTreeOptions options;
    int userLevel = 1;
    std::vector<std::string> bulletinSources;
};
// The pane's items and address map (keys 100000 + t + 100 x position).
InfoTreeBuild InformationTreeItems(const InfoTreePaneInput& input);

}  // namespace info
