/*
 * Turns the uninstall configuration and the install folder into ordered lists of items to delete,
 * marking entries outside that folder as refused. ReadUninstallConfig fills the lists,
 * InstallFolderFromCommandLine yields the folder, and BuildUninstallWork checks the entries
 * against it through ResolveUninstallEntry. Paths are parsed into a drive and parts, compared part
 * by part and joined again, so the spelling of separators does not matter. These checks work on
 * text alone and do not look at the disk.
 */
#include "uninstall/logic/uninstall_config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/ini_document.h"

namespace {

// A trail byte can equal an ASCII character, such as 0x5C for the backslash or 0x41 for 'A', so
// scanning code steps over whole pairs before it gives a byte a meaning.
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Whether text[i] starts a two-byte GBK character.
bool IsGbkPair(const std::string& text, size_t i)
{
    return IsGbkLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
           IsGbkTrail(static_cast<unsigned char>(text[i + 1]));
}

// The parts of text between single-byte separators; a GBK pair is never split.
std::vector<std::string> SplitUninstallParts(const std::string& text)
{
    // Starts with one part, so empty text gives one empty part, and a doubled separator gives an
    // empty part between its neighbours. ParseUninstallPath drops empty parts, IsToolKeyDeletable
    // refuses them.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (IsGbkPair(text, i)) {
            parts.back() += text.substr(i, 2);
            ++i;
        } else if (c == '\\' || c == '/') {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(c);
        }
    }
    return parts;
}

bool IsDeviceName(const std::string& part)
{
    // Windows reserves device names even with an extension: "nul .txt" is cut at the dot and loses
    // its blank, leaving NUL.
    std::string base = part.substr(0, part.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    std::string upper;
    for (char c : base) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices)
        if (upper == device) return true;
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '0' && upper[3] <= '9';
}

// A name the file system takes as written: whole GBK characters, no stream, wildcard or control
// character, no final dot or blank (which the system drops, so ".." and "..." are refused here), no device.
bool IsPlainPart(const std::string& part)
{
    if (part.empty() || part.back() == '.' || part.back() == ' ') return false;
    for (size_t i = 0; i < part.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(part[i]);
        if (IsGbkPair(part, i)) {
            ++i;
            continue;
        }
        // Pairs were skipped above, so a lead byte seen here has no valid trail byte and the name
        // is refused.
        if (IsGbkLead(c) || c < 0x20 || c == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            return false;
    }
    return !IsDeviceName(part);
}

struct UninstallFullPath {
    char drive = 0;                  // upper case
    std::vector<std::string> parts;  // below the drive's root
};

// "X:\a\b" with "/" read as "\": false unless it is a full path on a drive with plain parts. Doubled
// separators and "." parts are dropped.
bool ParseUninstallPath(const std::string& text, UninstallFullPath* path)
{
    // The separator after the colon is required, since "C:dir" depends on the drive's current
    // folder.
    if (text.size() < 3 || text[1] != ':' || (text[2] != '\\' && text[2] != '/')) return false;
    const char letter = text[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
    path->drive = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
    path->parts.clear();
    for (const std::string& part : SplitUninstallParts(text.substr(3))) {
        // Comes before IsPlainPart, which would refuse both. For example, "c:/App//bin/./x.dll"
        // gives drive C and the parts App, bin and x.dll.
        if (part.empty() || part == ".") continue;
        if (!IsPlainPart(part)) return false;
        path->parts.push_back(part);
    }
    return true;
}

// count must not exceed the number of parts. With 0 the result is the root, "C:\", the one form
// that ends in a separator.
std::string JoinUninstallPath(const UninstallFullPath& path, size_t count)
{
    std::string text(1, path.drive);
    text += ":";
    for (size_t i = 0; i < count; ++i) text += "\\" + path.parts[i];
    if (count == 0) text += "\\";
    return text;
}

// Whether inner lies inside outer (or is outer when itself is allowed).
bool UninstallPathWithin(const UninstallFullPath& outer, const UninstallFullPath& inner, bool itself)
{
    if (outer.drive != inner.drive || inner.parts.size() < outer.parts.size() ||
        (!itself && inner.parts.size() == outer.parts.size()))
        return false;
    // Whole parts are compared, so C:\App2 is not inside C:\App, as a text prefix test would
    // claim.
    for (size_t i = 0; i < outer.parts.size(); ++i)
        if (!SameUninstallPath(outer.parts[i], inner.parts[i])) return false;
    return true;
}

std::string EntryKey(const char* prefix, int index)
{
    char key[32];
    std::snprintf(key, sizeof key, "%s%02d", prefix, index);
    return key;
}

int ClampedCount(const CIniDocument& doc, const char* section, const char* key)
{
    return std::clamp(doc.GetInt(section, key, 0), 0, kUninstallMaxEntries);
}

bool IsHexDigits(const std::string& text, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

bool IsBracedGuid(const std::string& text)
{
    // The length test runs first and protects the fixed indexes. 38 is two braces, four dashes and
    // 8 + 4 + 4 + 4 + 12 = 32 digits.
    return text.size() == 38 && text[0] == '{' && text[37] == '}' && text[9] == '-' && text[14] == '-' &&
           text[19] == '-' && text[24] == '-' && IsHexDigits(text, 1, 8) && IsHexDigits(text, 10, 4) &&
           IsHexDigits(text, 15, 4) && IsHexDigits(text, 20, 4) && IsHexDigits(text, 25, 12);
}

}  // namespace

UninstallConfig ReadUninstallConfig(const CIniDocument& doc)
{
    UninstallConfig config;
    config.title = doc.GetString("HEADER", "TITLE", "");
    if (config.title.size() > kUninstallTitleField)
        config.title.clear();  // a cut title would name another product's key and window
    config.toolFlag = doc.GetInt("IETOOLBAR", "TOOLFLAG", 0) != 0;
    config.toolKey = doc.GetString("IETOOLBAR", "TOOLKEY", kUninstallDefaultToolKey);
    config.ocxCount = ClampedCount(doc, "OCX", "OCXNUM");
    config.fileCount = ClampedCount(doc, "FILE", "FILENUM");
    config.folderCount = ClampedCount(doc, "FOLDER", "FOLDERNUM");
    // A missing key adds an empty string, so each list stays as long as its count;
    // BuildUninstallWork skips the empty ones.
    for (int i = 0; i < config.ocxCount; ++i)
        config.controls.push_back(doc.GetString("OCX", EntryKey("OCX", i).c_str(), ""));
    for (int i = 0; i < config.fileCount; ++i)
        config.files.push_back(doc.GetString("FILE", EntryKey("FILE", i).c_str(), ""));
    for (int i = 0; i < config.folderCount; ++i)
        config.folders.push_back(doc.GetString("FOLDER", EntryKey("FOLDER", i).c_str(), ""));
    return config;
}

std::string InstallFolderFromCommandLine(const std::string& commandLine)
{
    std::string text = commandLine;
    const auto trim = [&text] {
        const size_t first = text.find_first_not_of(" \t");
        text =
            first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    };
    trim();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    else if (!text.empty() && text.front() == '"')
        text = text.substr(1);
    trim();
    UninstallFullPath path;
    // A drive root is refused, because every path on the drive would count as inside it.
    if (!ParseUninstallPath(text, &path) || path.parts.empty()) return std::string();
    return JoinUninstallPath(path, path.parts.size()) + "\\";
}

bool ResolveUninstallEntry(const std::string& folder, const std::string& entry, size_t field, bool folderItself,
                           std::string* path)
{
    UninstallFullPath base, full;
    // With folder C:\App\, the entry c:/app//a.dll resolves to C:\app\a.dll, while C:\App\..\x
    // fails in the parser because of its ".." part. The output is written only on success.
    if (entry.size() > field || !ParseUninstallPath(folder, &base) || base.parts.empty() ||
        !ParseUninstallPath(entry, &full) || !UninstallPathWithin(base, full, folderItself))
        return false;
    *path = JoinUninstallPath(full, full.parts.size());
    return true;
}

bool SameUninstallPath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (IsGbkPair(a, i)) {
            // Trail bytes are compared exactly: folding 0x41 to 0x61 would make two different
            // characters equal. Index i + 1 is valid in b because the sizes match.
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsToolKeyDeletable(const std::string& key)
{
    if (key.empty() || key.size() > kUninstallToolKeyField) return false;
    const std::vector<std::string> parts = SplitUninstallParts(key);
    for (const std::string& part : parts)
        if (part.empty()) return false;
    // The braced GUID at the end keeps a parent key without one from being accepted. A slash is an
    // ordinary character in a registry key but a separator to SplitUninstallParts, so it is ruled
    // out; a plain find is enough, as 0x2F cannot be a trail byte.
    return IsBracedGuid(parts.back()) && key.find('/') == std::string::npos;
}

std::string UninstallListKeyOf(const std::string& title)
{
    // An empty title would leave the list key itself, and a backslash would point to a key further
    // down; both give an empty result.
    if (title.empty() || title.size() > kUninstallTitleField) return std::string();
    for (size_t i = 0; i < title.size(); ++i) {
        if (IsGbkPair(title, i))
            ++i;
        else if (title[i] == '\\')
            return std::string();
    }
    return kUninstallListKey + title;
}

std::vector<std::string> UninstallPathSteps(const std::string& folder, const std::string& path)
{
    std::vector<std::string> steps;
    UninstallFullPath base, full;
    if (!ParseUninstallPath(folder, &base) || !ParseUninstallPath(path, &full) ||
        !UninstallPathWithin(base, full, true))
        return steps;
    // For folder C:\App and path C:\App\a\b the steps are C:\App\a and C:\App\a\b. A path equal to
    // the folder gives no steps, and neither does one outside it.
    for (size_t count = base.parts.size() + 1; count <= full.parts.size(); ++count)
        steps.push_back(JoinUninstallPath(full, count));
    return steps;
}

bool SplitUninstallLeaf(const std::string& path, std::string* folder, std::string* name)
{
    UninstallFullPath full;
    if (!ParseUninstallPath(path, &full) || full.parts.empty()) return false;
    *name = full.parts.back();
    *folder = JoinUninstallPath(full, full.parts.size() - 1);
    return true;
}

bool UninstallFinalPathWithin(const std::string& folderFinal, const std::string& entryFinal, bool folderItself)
{
    // "\\?\C:\..." only: a share ("\\?\UNC\...") or a device is never inside a folder on a drive.
    const auto plain = [](const std::string& path) {
        // \\?\C:\App becomes C:\App; \\?\UNC\srv\x becomes UNC\srv\x, which the parser refuses for
        // lack of a drive colon.
        return path.compare(0, 4, "\\\\?\\") == 0 ? path.substr(4) : path;
    };
    UninstallFullPath base, full;
    return ParseUninstallPath(plain(folderFinal), &base) && !base.parts.empty() &&
           ParseUninstallPath(plain(entryFinal), &full) && UninstallPathWithin(base, full, folderItself);
}

bool UninstallListsNothing(const UninstallConfig& config)
{
    return config.ocxCount + config.fileCount + config.folderCount == 0;
}

std::string UninstallLeftMessage(const std::vector<std::string>& left)
{
    std::string text = "卸载未完成! 有" + std::to_string(left.size()) + "个文件或目录未能删除:";
    for (size_t i = 0; i < left.size() && i < kUninstallLeftNamed; ++i) text += "\r\n" + left[i];
    if (left.size() > kUninstallLeftNamed) text += "\r\n......";
    return text;
}

UninstallWork BuildUninstallWork(const std::string& folder, const UninstallConfig& config)
{
    UninstallWork work;
    // Counts blank entries and a listed configuration file too, which get no item below, so the
    // total can exceed the number of items.
    work.total = static_cast<unsigned>(config.ocxCount + config.fileCount + config.folderCount);
    // The folder must end in a separator and be in joined form, as InstallFolderFromCommandLine
    // returns it, or the comparison with configPath would miss.
    const std::string configPath = folder + kUninstallConfigName;
    const auto add = [&folder](std::vector<UninstallItem>& items, UninstallItemKind kind, const std::string& entry,
                               size_t field, bool folderItself) {
        UninstallItem item{kind, entry, std::string(), false};
        // A refused entry is still added to its list, marked and with an empty path.
        item.refused = !ResolveUninstallEntry(folder, entry, field, folderItself, &item.path);
        if (item.refused) item.path.clear();
        items.push_back(item);
    };
    for (const std::string& entry : config.controls)
        if (!entry.empty()) add(work.controls, UninstallItemKind::Control, entry, kUninstallPathField, false);
    for (const std::string& entry : config.files) {
        if (entry.empty()) continue;
        std::string path;
        // The configuration is deleted before the folders, whatever spelling names it here.
        if (ResolveUninstallEntry(folder, entry, kUninstallPathField, false, &path) &&
            SameUninstallPath(path, configPath))
            continue;
        add(work.files, UninstallItemKind::File, entry, kUninstallPathField, false);
    }
    // Walked backwards, then sorted stably by depth: C:\App, C:\App\a, C:\App\a\b, C:\App\c comes
    // out as C:\App\a\b, C:\App\c, C:\App\a, C:\App.
    for (auto it = config.folders.rbegin(); it != config.folders.rend(); ++it)
        if (!it->empty()) add(work.folders, UninstallItemKind::Folder, *it, kUninstallFolderField, true);
    // A folder goes before every folder above it, whatever order the list gives them in (a list written
    // child first left the parent for its turn while the child was still there).
    // (A refused entry touches nothing: it keeps its place in front.)
    const auto depth = [](const UninstallItem& item) {
        return item.refused ? SIZE_MAX : SplitUninstallParts(item.path).size();
    };
    std::stable_sort(work.folders.begin(), work.folders.end(),
                     [&depth](const UninstallItem& a, const UninstallItem& b) { return depth(a) > depth(b); });
    return work;
}

int UninstallProgress(unsigned done, unsigned total)
{
    if (total == 0) return 0;
    // Widened before multiplying, since 50,000,000 * 100 overflows 32 bits. 1 of 3 gives 33, and
    // done beyond total stays at 100.
    return static_cast<int>(std::min<uint64_t>(100, uint64_t{done} * 100 / total));
}
