// The uninstaller's configuration over any bytes ("uninstall.cfg" is written by an installer and lies
// in a folder anyone may write to): every entry it would touch lies inside the installation folder, no
// refused entry keeps a path, the counts stay within their clamp, the configuration itself is never
// among the files, and the folders come deepest first. "%INSTALL%" in the input stands for the installation folder: the seeds
// (fuzz/corpus/uninstall_cfg/) are the window tests' configurations with their folder left open.
#include <cstdint>
#include <string>
#include <vector>

#include "base/ini_document.h"
#include "uninstall/logic/uninstall_config.h"

namespace {

std::string WithFolder(std::string text, const std::string& folder)
{
    const std::string mark = "%INSTALL%";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + folder.size()))
        text.replace(at, mark.size(), folder);
    return text;
}

// The parts between the single-byte "\\" of a GBK text.
std::vector<std::string> GbkParts(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x40 &&
            text[i + 1] != '\x7F' && text[i + 1] != '\xFF')
            parts.back() += text.substr(i++, 2);
        else if (c == '\\')
            parts.emplace_back();
        else
            parts.back() += text[i];
    }
    return parts;
}

bool StartsWithoutCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && SameUninstallPath(text.substr(0, prefix.size()), prefix);
}

void CheckItems(const std::vector<UninstallItem>& items, const std::string& folder, bool folderItself)
{
    for (const UninstallItem& item : items) {
        if (item.refused != item.path.empty()) __builtin_trap();
        if (item.refused) continue;
        const bool itself = SameUninstallPath(item.path + "\\", folder);
        if (itself ? !folderItself : !StartsWithoutCase(item.path, folder)) __builtin_trap();
        // A resolved path resolves to itself, and none of its parts is empty, "." or "..".
        std::string again;
        if (!ResolveUninstallEntry(folder, item.path, item.path.size(), folderItself, &again) || again != item.path)
            __builtin_trap();
        for (const std::string& part : GbkParts(item.path.substr(3)))
            if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first line is also a command line.
    const std::string line = bytes.substr(0, bytes.find('\n'));
    const std::string lineFolder = InstallFolderFromCommandLine(line);
    if (!lineFolder.empty() && (lineFolder.back() != '\\' || InstallFolderFromCommandLine(lineFolder) != lineFolder))
        __builtin_trap();

    const std::string folder = "C:\\Zex\\";
    const UninstallConfig config = ReadUninstallConfig(CIniDocument(WithFolder(bytes, "C:\\Zex")));
    if (config.title.size() > kUninstallTitleField || config.ocxCount < 0 || config.ocxCount > kUninstallMaxEntries ||
        config.fileCount < 0 || config.fileCount > kUninstallMaxEntries || config.folderCount < 0 ||
        config.folderCount > kUninstallMaxEntries)
        __builtin_trap();
    const UninstallWork work = BuildUninstallWork(folder, config);
    if (work.total != static_cast<unsigned>(config.ocxCount + config.fileCount + config.folderCount) ||
        work.controls.size() > static_cast<size_t>(config.ocxCount) ||
        work.files.size() > static_cast<size_t>(config.fileCount) ||
        work.folders.size() > static_cast<size_t>(config.folderCount))
        __builtin_trap();
    CheckItems(work.controls, folder, false);
    CheckItems(work.files, folder, false);
    CheckItems(work.folders, folder, true);
    for (const UninstallItem& item : work.files)
        if (SameUninstallPath(item.path, folder + kUninstallConfigName)) __builtin_trap();
    for (const UninstallItem& item : work.folders)
        for (const std::string& step : UninstallPathSteps(folder, item.path))
            if (!StartsWithoutCase(step, folder)) __builtin_trap();
    // Deepest first: no folder comes after one that holds it.
    if (work.folders.size() <= 64)
        for (size_t i = 0; i < work.folders.size(); ++i)
            for (size_t j = i + 1; j < work.folders.size(); ++j)
                if (!work.folders[i].refused && !work.folders[j].refused &&
                    StartsWithoutCase(work.folders[j].path, work.folders[i].path + "\\"))
                    __builtin_trap();
    // A path's folder and name make the path again.
    for (const auto* items : {&work.controls, &work.files, &work.folders})
        for (const UninstallItem& item : *items) {
            std::string parent, name;
            if (item.refused || !SplitUninstallLeaf(item.path, &parent, &name)) continue;
            // (Only a drive's root ends in a separator; the second byte of a GBK character may be the separator's.)
            if (name.empty() || (parent.size() == 3 ? parent : parent + "\\") + name != item.path) __builtin_trap();
        }
    if (IsToolKeyDeletable(config.toolKey) && config.toolKey.size() > kUninstallToolKeyField) __builtin_trap();
    const std::string listKey = UninstallListKeyOf(config.title);
    if (!listKey.empty() && listKey.compare(0, sizeof kUninstallListKey - 1, kUninstallListKey) != 0) __builtin_trap();
    UninstallProgress(static_cast<unsigned>(size), work.total);
    return 0;
}
