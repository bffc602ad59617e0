#include "options/block_directory.h"

#include <windows.h>

#include <cctype>
#include <cstring>

#include "base/file_replace.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/hqtab.h"
#include "core/message_box.h"
#include "framework/wnd.h"
#include "options/logic/block_lists.h"
#include "options/block_name_dlg.h"

namespace {

HWND OwnerWindow(CWnd* owner) { return owner ? owner->m_hWnd : nullptr; }

void Warn(CWnd* owner, const char* text) { ShowMessageBox(OwnerWindow(owner), text, MBX_EXCLAMATION); }

bool SameTextIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x81 && i + 1 < a.size()) {
            // A double-byte character is compared as it stands.
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

// Whether a short name would name the file of another block. The short names are file names, and
// the file system does not tell letter cases apart: "abc" beside "ABC" (or "zxg" beside the
// self-selected stocks) would share one file, and creating the block would empty the other's.
bool ShortNameTaken(const std::string& shortName, int exceptListNumber)
{
    for (int n = 0; n < 2 + static_cast<int>(LiveState().blockCfg.size()); ++n)
        if (n != exceptListNumber && SameTextIgnoringCase(GetBlockShortName(n), shortName)) return true;
    return false;
}

bool NameTaken(const std::string& name, int exceptListNumber, BlockEditor editor)
{
    if (BlockNameTaken(BlockListNames(), name, exceptListNumber)) return true;
    return editor == BlockEditor::Page && BlockNameTaken(ReservedRangeNames(), name);
}

BlockCfgRecord MakeRecord(const std::string& name, const std::string& shortName)
{
    BlockCfgRecord record = {};
    std::strncpy(record.name, name.c_str(), sizeof record.name - 1);
    std::strncpy(record.shortName, shortName.c_str(), sizeof record.shortName - 1);
    return record;
}

// An empty file for the block (an old one of that name is replaced by it); false, with the old one as it
// was, when it cannot be made.
bool CreateEmptyBlockFile(const std::string& path)
{
    if (path.empty()) return false;
    ::CreateDirectoryA(path.substr(0, path.find_last_of('\\') + 1).c_str(), nullptr);
    return WriteFileReplacing(path.c_str(), nullptr, 0);
}

}  // namespace

std::vector<std::string> BlockListNames()
{
    std::vector<std::string> names = {"自选股", "条件股"};
    for (int n = 2; n < 2 + static_cast<int>(LiveState().blockCfg.size()); ++n) names.push_back(GetBlockName(n));
    return names;
}

std::vector<std::string> ReservedRangeNames()
{
    std::vector<std::string> names;
    for (const NamedCategory& region : kRegions) names.push_back(region.name);
    for (const NamedCategory& industry : kIndustries) names.push_back(industry.name);
    for (int b = 0; b < SystemBlockCount && b < kMaxSystemBlocks; ++b)
        names.emplace_back(SystemBlocks[b].name, strnlen(SystemBlocks[b].name, sizeof SystemBlocks[b].name));
    return names;
}

int CreateUserBlock(CWnd* owner, BlockEditor editor)
{
    if (LiveState().blockCfg.size() >= static_cast<size_t>(kMaxBlockListUserBlocks)) {
        ShowMessageBox(OwnerWindow(owner), "板块股太多，不能再新建！", MBX_OK);
        return -1;
    }
    CBlockNameDlg dialog(owner);
    dialog.m_mode = CBlockNameDlg::kCreate;
    if (dialog.DoModal() != IDOK) return -1;
    const std::string name = TrimBlockText(dialog.m_name), shortName = TrimBlockText(dialog.m_shortName);
    if (NameTaken(name, -1, editor)) {
        Warn(owner, "存在同名的板块,不能新建！");
        return -1;
    }
    if (ShortNameTaken(shortName, -1)) {
        Warn(owner, editor == BlockEditor::Page ? "存在同名的板块简称,不能新建！"
                                                : "存在同名的板块简称,不能新建!请更换板块简称!");
        return -1;
    }
    // The record goes in first so that the block's file path is the directory's own; it leaves again
    // when the file cannot be made.
    LiveState().blockCfg.push_back(MakeRecord(name, shortName));
    const int listNumber = 1 + static_cast<int>(LiveState().blockCfg.size());
    if (!CreateEmptyBlockFile(GetBlockFilePath(listNumber))) {
        LiveState().blockCfg.pop_back();
        Warn(owner, "不能创建板块文件");
        return -1;
    }
    return listNumber;
}

bool DeleteUserBlock(CWnd* owner, int listNumber)
{
    if (listNumber < 2 || listNumber - 2 >= static_cast<int>(LiveState().blockCfg.size())) return false;
    const std::string question = "你确定删除板块\"" + GetBlockShortName(listNumber) + "\"吗？";
    if (ShowMessageBox(OwnerWindow(owner), question.c_str(), MBX_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
    const std::string path = GetBlockFilePath(listNumber);
    if (!path.empty() && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !::DeleteFileA(path.c_str())) {
        Warn(owner, "板块删除错误!");
        return false;
    }
    LiveState().blockCfg.erase(LiveState().blockCfg.begin() + (listNumber - 2));
    TellUser(nullptr, SyncQuoteTabsWithBlocks());
    return true;
}

bool RenameUserBlock(CWnd* owner, int listNumber, BlockEditor editor)
{
    if (listNumber < 2 || listNumber - 2 >= static_cast<int>(LiveState().blockCfg.size())) return false;
    CBlockNameDlg dialog(owner);
    dialog.m_mode = CBlockNameDlg::kRename;
    dialog.m_name = GetBlockName(listNumber);
    dialog.m_shortName = GetBlockShortName(listNumber);
    if (dialog.DoModal() != IDOK) return false;
    const std::string name = TrimBlockText(dialog.m_name), shortName = TrimBlockText(dialog.m_shortName);
    if (NameTaken(name, listNumber, editor)) {
        Warn(owner, "存在同名的板块,不能改名！");
        return false;
    }
    if (ShortNameTaken(shortName, listNumber)) {
        Warn(owner, "存在同名的板块简称,不能改名！");
        return false;
    }
    BlockCfgRecord& record = LiveState().blockCfg[static_cast<size_t>(listNumber - 2)];
    const BlockCfgRecord before = record;
    const std::string oldPath = GetBlockFilePath(listNumber);
    record = MakeRecord(name, shortName);
    const std::string newPath = GetBlockFilePath(listNumber);
    // A new short name that differs only in letter case names the same file: nothing to move.
    const bool sameFile = !oldPath.empty() && SameTextIgnoringCase(oldPath, newPath);
    if (oldPath.empty() || newPath.empty() || (!sameFile && !::MoveFileA(oldPath.c_str(), newPath.c_str())) ||
        (sameFile && oldPath != newPath && !::MoveFileA(oldPath.c_str(), newPath.c_str()))) {
        record = before;
        Warn(owner, "板块改名错误!");
        return false;
    }
    TellUser(nullptr, RenameQuoteTab(listNumber - 2, shortName.c_str()));
    return true;
}
