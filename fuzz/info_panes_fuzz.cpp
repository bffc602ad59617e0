// The tree panes' files from outside: the first byte chooses the reader, the rest is the file
//   0: "webinfo.ini";  1: a node's list file ("zxtree3.cfg");  2: "blocknew\ZXG.blk";
//   3: the information tree of "vadavid.ini" as nodes (id, text, address, file per line), built in both panes;
//   4: a title as the column shows it, and an address as the assist pages take it.
// Whatever they hold, the readers keep to their limits: 1,000 links of 254 bytes, 50 entries, item
// parents before their children, 22-byte titles, 199-byte addresses.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "info/logic/assist_page_rules.h"
#include "info/logic/info_tree_files.h"
#include "info/logic/tree_pane_contents.h"

namespace {

// Each parent must be -1 or the index of an earlier item, so a single pass from the front always
// finds the parent already made. Item 0 can therefore only have -1.
void CheckParents(const info::PaneItems& items)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].parent >= static_cast<int>(i) || items[i].parent < -1) __builtin_trap();
}

// Cuts at every separator and keeps empty parts, so the result has at least one element even for
// empty input. Case 3 relies on this when it reads fields[0] unchecked.
std::vector<std::string> SplitLines(const std::string& bytes, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The test is <= so that a trailing separator still yields its empty last part: "a," gives "a"
    // at start 0, then "" at start 2, and start 3 ends the loop.
    while (start <= bytes.size()) {
        size_t end = bytes.find(separator, start);
        if (end == std::string::npos) end = bytes.size();
        parts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // Built with an explicit length, so zero bytes inside the input are kept; a one-byte input
    // gives an empty file.
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        const info::WebLinkTree tree = info::ReadWebLinks(CIniDocument(bytes));
        if (tree.links.size() > static_cast<size_t>(info::kMaxWebLinks) || tree.items.size() != tree.links.size())
            __builtin_trap();
        for (const std::string& link : tree.links)
            if (link.size() >= info::kWebLinkBytes) __builtin_trap();
        CheckParents(tree.items);
        // In this case data[0] is a multiple of 5, so the wanted index runs from -1 (byte 0) to 50
        // (byte 255), often outside the links held. A negative answer skips the fill below.
        const int link = info::LinkForNewStock(tree.links, data[0] / 5 - 1);
        if (link >= static_cast<int>(tree.links.size())) __builtin_trap();
        if (link >= 0 && info::FillStockCode(tree.links[link], "600000").size() > tree.links[link].size())
            __builtin_trap();
        break;
    }
    case 1: {
        const info::ListFile file = info::ReadListFile(CIniDocument(bytes));
        if (file.entries.size() > static_cast<size_t>(info::kMaxListFileEntries) || file.mainAddress.size() > 197)
            __builtin_trap();
        for (const info::ListFileEntry& entry : file.entries)
            if (entry.title.size() > 47 || entry.address.size() > 197) __builtin_trap();
        break;
    }
    case 2: {
        for (const info::StockRef& stock : info::ReadSelfSelectedLines(bytes))
            if (stock.code.empty() || stock.market < 0) __builtin_trap();
        break;
    }
    case 3: {
        std::vector<info::InfoNode> nodes;
        for (const std::string& line : SplitLines(bytes, '\n')) {
            if (nodes.size() >= 100) break;
            const std::vector<std::string> fields = SplitLines(line, ',');
            info::InfoNode node;
            // Text that is no number gives id 0, and the remainder keeps ids within six digits of
            // either sign, so zero, negative and repeated ids all reach the builder.
            node.id = std::atoi(fields[0].c_str()) % 1000000;
            node.text = fields.size() > 1 ? fields[1] : "";
            node.address = fields.size() > 2 ? fields[2] : "";
            node.file = fields.size() > 3 ? fields[3] : "";
            nodes.push_back(node);
        }
        const std::string list(bytes);
        // Every file name is answered with the whole input, so the same bytes serve both as node
        // lines and as each node's list file.
        auto readFile = [&list](const std::string&) { return info::ReadListFile(CIniDocument(list)); };
        for (const info::InfoPaneKind kind : {info::InfoPaneKind::kAllTrees, info::InfoPaneKind::kColumns}) {
            info::InfoTreeBuild built;
            // Only bytes with remainder 3 modulo 5 come here, so data[0] % 30 is one of 3, 8, 13,
            // 18, 23 or 28.
            info::BuildInfoTree(built, nodes, data[0] % 30, 7, kind, -1, readFile);
            CheckParents(built.items);
            // There must be one column entry per node, each below the item count; negative entries
            // pass.
            if (built.columnItems.size() != nodes.size()) __builtin_trap();
            for (const int item : built.columnItems)
                if (item >= static_cast<int>(built.items.size())) __builtin_trap();
        }
        break;
    }
    case 4: {
        if (info::ShownTitle(bytes).size() > info::kShownTitleBytes) __builtin_trap();
        const std::string address =
            info::ExpandAssistAddress(bytes, [](const std::string& text) { return text + text; });
        if (address.size() >= info::kAssistAddressBytes) __builtin_trap();
        const info::AssistCommand command = info::ClassifyAssistAddress(bytes);
        if (command.kind == info::AssistCommand::kOpenStock && command.code.size() != 6) __builtin_trap();
        break;
    }
    }
    return 0;
}
