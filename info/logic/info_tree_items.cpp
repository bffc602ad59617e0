/*
 * Builds the information tree pane as one flat list, in which a child names its parent by position
 * and a top-level item has parent -1. InformationTreeItems appends in display order: tools,
 * information trees, bulletin sources; the tools move behind the trees when a tree's name holds
 * the edition name. Because parents are positions, items are appended and not inserted ahead of
 * existing ones.
 */
#include "info/logic/info_tree_items.h"

namespace info {

const char* const kInfoEditionName = "泽汇";
const char* const kFileServiceCaption = "主站文件服务";

namespace {

constexpr size_t kBulletinNameBytes = 18;

// The text cut to at most room bytes without splitting a double-byte character.
std::string CutSourceName(const std::string& text, size_t room)
{
    // A lead byte 0x81 to 0xFE counts as two bytes. With room 18, 17 single bytes followed by a
    // double-byte character stop at 17.
    size_t end = 0;
    while (end < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[end]);
        const size_t step = c >= 0x81 && c <= 0xFE ? 2 : 1;
        if (end + step > room) break;
        end += step;
    }
    return text.substr(0, end);
}

void AddInfoTools(InfoTreeBuild& out, const InfoTreePaneInput& input)
{
    // Taken before the push, so it is the position of the tools node itself, the parent of the
    // items below.
    const int tools = static_cast<int>(out.items.size());
    out.items.push_back(PaneItem{"资讯工具", 0, 0, -1});
    out.items.push_back(PaneItem{"资讯收藏夹", 973, 1, tools});
    if (input.userLevel > 3 && !input.options.tradingPage) out.items.push_back(PaneItem{"发表资讯", 972, 1, tools});
    out.items.push_back(PaneItem{"资讯设置", 974, 1, tools});
    out.items.push_back(PaneItem{"资讯检索", 971, 1, tools});
    out.items.push_back(PaneItem{"最近检索设置", kRecentSearchToolData, 1, tools});
}

}  // namespace

InfoTreeOptions InfoTreeOptionsFor(bool columnPane, const std::vector<int>& assistKinds)
{
    InfoTreeOptions options;
    options.hideFirstTree = columnPane;
    for (int kind : assistKinds) options.tradingPage = options.tradingPage || kind == 9;
    return options;
}

InfoTreeBuild InformationTreeItems(const InfoTreePaneInput& input)
{
    InfoTreeBuild out;
    bool ownTree = false;
    for (const auto& tree : input.trees) ownTree = ownTree || tree.second.find(kInfoEditionName) != std::string::npos;
    if (!ownTree) AddInfoTools(out, input);
    // Gathers the address maps of the trees; insert keeps the entry already present when a key
    // repeats.
    std::map<int32_t, std::string> addresses;
    for (size_t t = 0; t < input.trees.size(); ++t) {
        // The skipped tree still uses up position 0, so later trees keep their own t for the node
        // lookup and the address keys.
        if (t == 0 && input.options.hideFirstTree) continue;
        const int treeItem = static_cast<int>(out.items.size());
        out.items.push_back(PaneItem{InfoTreeTitle(input.trees[t].second), input.trees[t].first, 0, -1});
        const std::vector<InfoNode> nodes = input.nodes ? input.nodes(static_cast<int>(t)) : std::vector<InfoNode>{};
        BuildInfoTree(out, nodes, static_cast<int>(t), input.trees[t].first, InfoPaneKind::kAllTrees, treeItem,
                      nullptr);
        addresses.insert(out.addresses.begin(), out.addresses.end());
    }
    out.addresses = addresses;
    out.columnItems.clear();
    out.columnCodes.clear();
    if (ownTree) AddInfoTools(out, input);
    const int bulletins = static_cast<int>(out.items.size());
    out.items.push_back(PaneItem{"公告消息", 0, 0, -1});
    // j outlives the loop: with three sources they get 960 to 962 and the file service gets 963.
    int j = 0;
    for (; j < static_cast<int>(input.bulletinSources.size()); ++j)
        out.items.push_back(PaneItem{CutSourceName(input.bulletinSources[j], kBulletinNameBytes),
                                     kBulletinSourceData + j, 1, bulletins});
    out.items.push_back(PaneItem{kFileServiceCaption, kBulletinSourceData + j, 1, bulletins});
    return out;
}

}  // namespace info
