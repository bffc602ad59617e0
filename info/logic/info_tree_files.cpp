/*
 * Builds the flat item lists behind the tree panes and picks the addresses and titles they show.
 * An item points to its parent by index, so parents are added before their children and items are
 * referred to by index while the list grows. ReadWebLinks fills such a list recursively from an
 * ini document, and BuildInfoTree does so from a node table whose ids encode the levels, asking a
 * callback for list files. Each item's data number leads back to its address, as an index into
 * links or a key into addresses. The remaining functions fill in stock codes, shorten titles and
 * limit how many titles are gathered.
 */
#include "info/logic/info_tree_files.h"

#include <algorithm>
#include <cstdio>

#include "base/ini_document.h"
#include "base/text_helpers.h"

namespace info {

namespace {

constexpr char kCodeMarker[] = "xxxxxx";

struct WebLinkReader {
    const CIniDocument& ini;
    WebLinkTree& tree;

    // Adds one link and then, depth first, its children. The keys of link 3 in section "0" are
    // "url3", "text3" and "node3", the last giving the child count; its children are numbered from
    // 0 in section "0*3".
    void AddItem(const std::string& section, int a, int parent, int level)
    {
        if (static_cast<int>(tree.links.size()) >= kMaxWebLinks) return;
        const std::string number = std::to_string(a);
        const std::string url = ini.GetString(section.c_str(), ("url" + number).c_str(), "", kWebLinkBytes);
        const std::string text = ini.GetString(section.c_str(), ("text" + number).c_str(), "", kWebLinkBytes);
        tree.links.push_back(url);
        const int item = static_cast<int>(tree.items.size());
        // The link was pushed just before, so its index is size - 1.
        tree.items.push_back(PaneItem{text, static_cast<int32_t>(tree.links.size() - 1), 0, parent});
        int children = ini.GetInt(section.c_str(), ("node" + number).c_str(), 0);
        // The depth limit ends the recursion whatever child count the file claims.
        if (level >= kMaxWebLinkLevels) children = 0;
        const std::string childSection = section + "*" + number;
        for (int c = 0; c < children && static_cast<int>(tree.links.size()) < kMaxWebLinks; ++c)
            AddItem(childSection, c, item, level + 1);
        // Set only after the children are added, as only then is it known whether the item is a
        // leaf. The item is reached by index because the recursion may have moved the vector's
        // storage.
        if (!HasChildren(tree.items, item)) tree.items[item].image = url.find(kCodeMarker) != std::string::npos ? 1 : 2;
    }
};

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

WebLinkTree ReadWebLinks(const CIniDocument& ini)
{
    WebLinkTree tree;
    WebLinkReader reader{ini, tree};
    const int count = ini.GetInt("root", "count", 0);
    for (int i = 0; i < count && static_cast<int>(tree.links.size()) < kMaxWebLinks; ++i) reader.AddItem("0", i, -1, 1);
    return tree;
}

std::string FillStockCode(const std::string& address, const std::string& code)
{
    std::string out = address;
    const size_t at = out.find(kCodeMarker);
    // The sizeof counts the closing NUL, hence the - 1 for the six marker characters. Only the
    // first marker is filled, and a code shorter than six characters shortens the address.
    if (at != std::string::npos) out.replace(at, sizeof kCodeMarker - 1, code.substr(0, 6));
    return out;
}

int LinkForNewStock(const std::vector<std::string>& links, int selected)
{
    // A selected link that takes a stock code stays selected; otherwise the first such link is
    // chosen, or -1 when there is none.
    if (selected >= 0 && selected < static_cast<int>(links.size()) &&
        links[selected].find(kCodeMarker) != std::string::npos)
        return selected;
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].find(kCodeMarker) != std::string::npos) return static_cast<int>(i);
    return -1;
}

ListFile ReadListFile(const CIniDocument& ini)
{
    ListFile file;
    file.mainAddress = ini.GetString("AUTODOWN", "MainURL", "", 198);
    const int count = std::min(ini.GetInt("AUTODOWN", "Num", 0), kMaxListFileEntries);
    // The keys count from 1 ("Title01", "URL01"), while entries counts from 0; a zero or negative
    // "Num" adds nothing.
    for (int n = 1; n <= count; ++n) {
        char title[16], url[16];
        std::snprintf(title, sizeof title, "Title%02d", n);
        std::snprintf(url, sizeof url, "URL%02d", n);
        file.entries.push_back(
            ListFileEntry{ini.GetString("AUTODOWN", title, "", 48), ini.GetString("AUTODOWN", url, "", 198)});
    }
    return file;
}

// Appends to out.items below parent, but starts columnItems and columnCodes afresh with one slot
// per node. The id gives the level: 3 is a top node, 305 its child and 30512 a child of 305. A
// node whose parent id is absent is not added and keeps the starting values.
void BuildInfoTree(InfoTreeBuild& out, const std::vector<InfoNode>& nodes, int t, int treeId, InfoPaneKind kind,
                   int parent, const std::function<ListFile(const std::string&)>& readFile)
{
    const bool columns = kind == InfoPaneKind::kColumns;
    const int32_t keyBase = columns ? 1000000 : 100000;
    out.columnItems.assign(nodes.size(), -1);
    out.columnCodes.assign(nodes.size(), 0);
    // Adds node p under the item under; returns its item.
    auto addNode = [&](size_t p, int under, int level) {
        const InfoNode& node = nodes[p];
        const int position = static_cast<int>(p);
        out.columnCodes[p] = treeId + 100 * node.id;
        const int item = static_cast<int>(out.items.size());
        PaneItem added{node.text, 0, 0, under};
        // Only a top node of the columns pane expands its list file; elsewhere, or without a
        // callback, the node is handled by its address alone.
        if (columns && level == 1 && !node.file.empty() && readFile) {
            const ListFile list = readFile(node.file);
            // For t 2 and position 7 the list node gets 100702, and its entry 3 gets 1000000 + 7 +
            // 30000 = 1030007; both numbers are keys into addresses.
            added.data = 100000 + t + 100 * position;
            out.addresses[added.data] = list.mainAddress;
            // The node goes in before its entries, because they name it as their parent through
            // item.
            out.items.push_back(added);
            for (size_t e = 0; e < list.entries.size(); ++e) {
                const int32_t data = 1000000 + position + 10000 * static_cast<int32_t>(e);
                out.items.push_back(PaneItem{list.entries[e].title, data, 3, item});
                out.addresses[data] = list.entries[e].address;
            }
            return item;
        }
        if (!node.address.empty()) {
            added.data = keyBase + t + 100 * position;
            out.addresses[added.data] = node.address;
        } else {
            added.data = treeId + 100 * node.id;
        }
        if (!columns && level == 3) added.image = node.address.empty() ? 1 : 2;
        out.items.push_back(added);
        // Only a node with neither address nor file is recorded as a column; the others keep -1.
        if (node.address.empty() && node.file.empty()) out.columnItems[p] = item;
        return item;
    };
    // A top or second-level node of the information tree pane that gets no children shows image 1.
    auto settle = [&](int item) {
        if (!columns && !HasChildren(out.items, item)) out.items[item].image = 1;
    };
    for (size_t top = 0; top < nodes.size(); ++top) {
        // Each level scans the whole table again, so nodes may come in any order, and siblings
        // keep their table order.
        if (nodes[top].id >= 100) continue;
        const int topItem = addNode(top, parent, 1);
        for (size_t second = 0; second < nodes.size(); ++second) {
            if (nodes[second].id < 100 || nodes[second].id >= 10000 || nodes[second].id / 100 != nodes[top].id)
                continue;
            const int secondItem = addNode(second, topItem, 2);
            for (size_t third = 0; third < nodes.size(); ++third)
                if (nodes[third].id >= 10000 && nodes[third].id / 100 == nodes[second].id)
                    addNode(third, secondItem, 3);
            // This must wait until the third-level scan is over, because it tests whether children
            // were added.
            settle(secondItem);
        }
        settle(topItem);
    }
}

std::string ShownTitle(const std::string& title)
{
    std::string text = TrimmedText(title);
    static const std::string kOpenTag = "【", kCloseTag = "】";
    size_t cut = std::string::npos;
    // One leading tag is removed, and only if its closing mark is found; otherwise the text keeps
    // it.
    if (text.compare(0, kOpenTag.size(), kOpenTag) == 0) {
        const size_t close = text.find(kCloseTag);
        if (close != std::string::npos) cut = close + kCloseTag.size();
    } else if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close != std::string::npos) cut = close + 1;
    }
    if (cut != std::string::npos) text.erase(0, cut);
    if (text.size() > kShownTitleBytes) {
        size_t end = 0;
        while (end < text.size()) {
            const size_t step = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
            // Stops before a character that would cross the limit, so a double-byte character is
            // never halved; the result may then be one byte under the limit.
            if (end + step > kShownTitleBytes) break;
            end += step;
        }
        text.resize(end);
    }
    return text;
}

int TitlesToCopy(int ready, int stored)
{
    // A negative stored counts as 0, so it cannot enlarge the room; the outer max turns a negative
    // ready or a full store into 0.
    const int room = kMaxStoredTitles - std::max(stored, 0);
    return std::max(0, std::min(ready, room));
}

bool AskNextColumn(int position, int nodeCount, int stored)
{
    // position counts from 0, so the last node ends the asking even while there is room.
    return position + 1 < nodeCount && stored < kMaxStoredTitles;
}

// The limit of 8 is in bytes, not characters, so double-byte names reach it sooner.
std::string InfoTreeTitle(const std::string& name) { return name.size() <= 8 ? name + "资讯" : name; }

}  // namespace info
