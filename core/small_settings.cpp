/*
 * Reads three small user files into memory, each opened afresh on every call. The information
 * tree's company and branch lists go into the global InfoTree, while nodes, recent searches and
 * alert flags go into buffers that the caller owns. Counts from files and callers are clamped to
 * the fixed maximums before any loop or copy, which is what keeps those buffers from overrunning.
 */
#include "core/small_settings.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/ini_document.h"
#include "base/file_reader.h"
#include "core/logic/app_state.h"

InfoTreeLists InfoTree;

namespace {

std::string VadavidPath() { return UserFile(LiveState(), "vadavid.ini"); }

int ClampCount(int n, int maximum) { return n < 0 ? 0 : (n > maximum ? maximum : n); }

// The value into a text field of size bytes, as a profile read into that buffer leaves it.
void ReadText(const CIniDocument& ini, const char* section, const char* key, const char* defaultText, char* out,
              size_t size)
{
    // The copy includes the terminating NUL, so the text may have at most size - 1 characters;
    // GetString is given size for that reason.
    const std::string text = ini.GetString(section, key, defaultText, size);
    memcpy(out, text.c_str(), text.size() + 1);
}

void ReadEntries(const CIniDocument& ini, const char* section, const char* prefix, std::vector<InfoTreeEntry>& out)
{
    out.clear();
    char key[64];
    snprintf(key, sizeof(key), "%s_num", prefix);
    // The count defaults to 1, so without the key the list still gets one entry, with id 0 and
    // text "***" unless its own keys exist. For prefix "company" the keys are "company_num",
    // "companyid_01" and "companystr_01".
    int n = ClampCount(ini.GetInt(section, key, 1), kMaxInfoTreeEntries);
    for (int i = 1; i <= n; ++i) {
        InfoTreeEntry e{};
        snprintf(key, sizeof(key), "%sid_%02d", prefix, i);
        e.id = static_cast<int16_t>(ini.GetInt(section, key, 0));
        snprintf(key, sizeof(key), "%sstr_%02d", prefix, i);
        ReadText(ini, section, key, "***", e.text, sizeof(e.text));
        out.push_back(e);
    }
}

}  // namespace

void LoadInfoTreeSettings()
{
    const CIniDocument ini = CIniDocument::FromFile(VadavidPath());
    ReadEntries(ini, "company", "company", InfoTree.companies);
    ReadEntries(ini, "branch", "branch", InfoTree.branches);
    InfoTree.expandAllTree = ini.GetInt("Gn", "ExpandAllTree", 1);
}

int LoadInfoTreeNodes(int tree, InfoTreeNodeTable* out, int userLevel)
{
    if (!out) return 0;
    memset(out, 0, sizeof(*out));
    const CIniDocument ini = CIniDocument::FromFile(VadavidPath());
    char section[32], key[32];
    snprintf(section, sizeof(section), "infotree_%d", tree);
    int n = ClampCount(ini.GetInt(section, "node_num", 0), kMaxInfoTreeNodes);
    for (int i = 1; i <= n; ++i) {
        InfoTreeNode node{};
        snprintf(key, sizeof(key), "noderid_%02d", i);
        node.id = static_cast<int16_t>(ini.GetInt(section, key, 0));
        snprintf(key, sizeof(key), "nodestr_%02d", i);
        // Reading 18 bytes into the 20-byte field leaves room for the "*" appended below: 17
        // characters, the mark and the NUL take 19.
        ReadText(ini, section, key, "***", node.text, 18);
        snprintf(key, sizeof(key), "nodeurl_%02d", i);
        ReadText(ini, section, key, "", node.address, 198);
        snprintf(key, sizeof(key), "nodefile_%02d", i);
        ReadText(ini, section, key, "", node.file, 18);
        snprintf(key, sizeof(key), "nodeqx_%02d", i);
        int level = ini.GetInt(section, key, 1);
        node.level = static_cast<int16_t>(level);
        // A node above the user's level is dropped without using a slot, so the table has no gaps
        // and its count can be less than node_num.
        if (userLevel < level) continue;
        if (level > 1) strcat(node.text, "*");
        out->nodes[out->count++] = node;
    }
    return out->count;
}

int LoadRecentSearches(void* out)
{
    if (!out) return 0;
    CFileReader file;
    if (file.Open(UserFile(LiveState(), "recentsearch.dat")) != FileReadResult::Ok) return 0;
    // The division drops an incomplete last record: 700 bytes give 2 records, and 594 bytes are
    // copied.
    const size_t n = std::min(file.Size() / kRecentSearchRecordSize, static_cast<size_t>(kMaxRecentSearches));
    file.Reader().Bytes(out, n * kRecentSearchRecordSize);
    return static_cast<int>(n);
}

void LoadSrvWarnFlags(ServerAlertFormula* formulas, int count)
{
    if (!formulas || count <= 0) return;
    if (count > kMaxServerAlertFormulas) count = kMaxServerAlertFormulas;
    const CIniDocument ini = CIniDocument::FromFile(UserFile(LiveState(), "srvwarn.dat"));
    for (int i = 0; i < count; ++i) {
        ServerAlertFormula& f = formulas[i];
        char key[128];
        // The precision limits the name to its 14-byte field even when no NUL ends it. Id 12 with
        // the name "ABC" looks up "12#ABC".
        snprintf(key, sizeof(key), "%d#%.*s", static_cast<int>(f.id),
                 static_cast<int>(strnlen(f.shortName, sizeof(f.shortName))), f.shortName);
        // The present byte is passed as the default, so the host's choice must already be in place
        // before this call.
        f.enabled = static_cast<uint8_t>(ini.GetInt("WARNFLAG", key, f.enabled));
    }
}
