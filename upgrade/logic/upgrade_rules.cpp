/*
 * Holds the decisions of an upgrade without doing any transfer or file write. The command line
 * becomes a launch record, whose info address leads to the update list; ParseUpdateInfo turns that
 * text into the records to fetch, or refuses it whole. For host mode the same names become paths
 * under "update/", requests are built and read in one byte layout, and TakeFileChunk judges each
 * answer. Names from outside pass IsSafeUpdateName or the zip reader's name check before they are
 * accepted as targets.
 */
#include "upgrade/logic/upgrade_rules.h"

#include <cstdlib>
#include <cstring>

#include "base/zip_reader.h"
#include "framework/logic/web_link.h"

namespace {

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimRight(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    return text.substr(0, end);
}

// Rules out signs and blanks, which strtoul would accept. Ten digits are enough for any 32-bit
// size but can exceed it, so callers still check the range.
bool AllDigits(const std::string& text)
{
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A last line without a line feed still counts, and a final line feed adds no empty line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Low byte first, whatever the machine's own order; GetU32 reads the same way.
void PutU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

UpdateList RefusedList(const std::string& why)
{
    UpdateList list;
    list.result = UpdateListResult::Refused;
    list.message = why;
    return list;
}

}  // namespace

// The first token is the program itself, the second the argument. For up.exe x/a.zip&Cli&7.1 the
// parts are "x/a.txt", "cli" and "7.1", and the result is 3. With fewer than two "&" only the
// address is given and the result is 1; without an argument it is 0.
int SplitUpgradeCommandLine(const std::string& commandLine, std::vector<std::string>* parts)
{
    parts->clear();
    const std::string& line = commandLine;
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size() && tokens.size() < 2) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line.
            if (close == std::string::npos) close = line.size();
            tokens.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = line.find(' ', i);
            if (end == std::string::npos) end = line.size();
            tokens.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    if (tokens.size() < 2) return 0;
    const std::string& argument = tokens[1];
    const size_t amp = argument.find('&');
    std::string address = argument.substr(0, amp);
    // The last three characters are replaced whatever they are, so the address is expected to end
    // in a three-letter extension.
    address = address.substr(0, address.size() >= 3 ? address.size() - 3 : 0) + "txt";
    parts->push_back(address);
    if (amp == std::string::npos) return 1;
    const std::string rest = argument.substr(amp + 1);
    const size_t second = rest.find('&');
    if (second == std::string::npos) return 1;
    parts->push_back(LowerAscii(rest.substr(0, second)));
    parts->push_back(LowerAscii(rest.substr(second + 1)));
    return 3;
}

UpgradeLaunch ParseUpgradeLaunch(const std::string& commandLine)
{
    UpgradeLaunch launch;
    std::vector<std::string> parts;
    if (SplitUpgradeCommandLine(commandLine, &parts) != 3) {
        launch.error = "启动参数错误!";
        return launch;
    }
    const size_t slash = parts[0].rfind('/');
    // Only a web address is fetched: never a file, a share or an address a command line would split.
    if (slash == std::string::npos || !IsWebLink(parts[0].c_str())) {
        launch.error = "升级地址错误!";
        return launch;
    }
    // The dot is looked for in the file name only, so one in the host name does not pass for an
    // extension.
    const std::string file = parts[0].substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) {
        launch.error = "升级文件无扩展名!";
        return launch;
    }
    launch.infoAddress = parts[0];
    launch.clientName = parts[1];
    launch.clientVersion = parts[2];
    launch.packageName = file.substr(0, dot);
    return launch;
}

bool IsSafeUpdateName(const std::string& name)
{
    // A name ending in a separator means a folder, which cannot be written as a file.
    if (name.empty() || name.size() > 180 || name.back() == '\\' || name.back() == '/') return false;
    if (!CZipReader::IsSafeEntryName(name)) return false;
    // The upgrade's own folder (backups and the journal) is never a target.
    const std::string lower = LowerAscii(name);
    return lower.compare(0, 7, "update\\") != 0 && lower.compare(0, 7, "update/") != 0;
}

bool IsDigestText(const std::string& text)
{
    if (text.size() != 32) return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::string FileNameOfAddress(const std::string& address)
{
    const size_t slash = address.rfind('/');
    return slash == std::string::npos ? std::string() : address.substr(slash + 1);
}

std::string PackageAddress(const std::string& infoAddress)
{
    const size_t slash = infoAddress.rfind('/');
    const size_t dot = infoAddress.rfind('.');
    // A dot before the last slash belongs to the host or a folder: "a.b/up" becomes "a.b/up.zip",
    // and "a.b/up.txt" becomes the same.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return infoAddress + ".zip";
    return infoAddress.substr(0, dot) + ".zip";
}

UpdateList ParseUpdateInfo(const std::string& text, const UpdateListContext& context)
{
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 2) return RefusedList("升级信息文件不完整!");
    const double server = std::strtod(TrimRight(lines[0]).c_str(), nullptr);
    const double client = std::strtod(context.clientVersion.c_str(), nullptr);
    // Equal versions go on, so files whose digest differs are still fetched.
    if (client > server) {
        UpdateList list;
        list.result = UpdateListResult::NotNeeded;
        list.message = "不需要升级!";
        return list;
    }
    const std::string countText = TrimRight(lines[1]);
    if (!AllDigits(countText) || std::strtoul(countText.c_str(), nullptr, 10) > 10000)
        return RefusedList("升级信息文件的文件数错误!");
    const size_t count = std::strtoul(countText.c_str(), nullptr, 10);

    UpdateList list;
    list.result = UpdateListResult::Upgrade;
    // A count of 0 means one zip package, named after the info file. Its record has the program
    // folder as target instead of a file, and carries no size or digest from the list.
    if (count == 0) {
        list.listMode = 0;
        UpdateFileRecord r;
        r.address = PackageAddress(context.infoAddress);
        r.name = FileNameOfAddress(r.address);
        if (!IsSafeUpdateName(r.name)) return RefusedList("升级包名称错误: " + r.name);
        r.localPath = context.programFolder;
        r.tempPath = context.workFolder;
        r.backupPath = context.programFolder + context.backupFolder;
        r.description = "压缩升级包";
        list.records.push_back(r);
        return list;
    }

    // Two files need 3 + 8 = 11 lines. The cap of 10000 on the count keeps this product small.
    if (lines.size() < 3 + 4 * count) return RefusedList("升级信息文件不完整!");
    std::string base = TrimRight(lines[2]);
    if (base.empty() || base.back() != '/') base += '/';
    std::vector<std::string> seen;
    size_t at = 3;
    for (size_t i = 0; i < count; ++i, at += 4) {
        std::string name = TrimRight(lines[at]);
        // One leading backslash is dropped before the check, so "\data\x" is judged and stored as
        // "data\x".
        if (!name.empty() && name[0] == '\\') name.erase(0, 1);
        if (!IsSafeUpdateName(name)) return RefusedList("升级文件名不安全: " + name);
        // Names that differ only in case are the same file on Windows. The check comes before
        // unchanged files are skipped, so a repeated name is refused even when the first one is
        // already installed.
        const std::string lower = LowerAscii(name);
        for (const std::string& other : seen)
            if (other == lower) return RefusedList("升级文件重复: " + name);
        seen.push_back(lower);
        const std::string sizeText = TrimRight(lines[at + 1]);
        // strtoull is needed for the range check: where long has 32 bits, as on Windows, strtoul
        // stops at 4294967295 and would hide a larger number.
        if (!AllDigits(sizeText) || std::strtoull(sizeText.c_str(), nullptr, 10) > 0xFFFFFFFFull)
            return RefusedList("升级文件大小错误: " + name);
        const std::string digest = TrimRight(lines[at + 3]);
        if (!IsDigestText(digest)) return RefusedList("升级文件校验码错误: " + name);

        UpdateFileRecord r;
        r.name = name;
        r.address = base;
        for (char c : name) r.address += c == '\\' ? '/' : c;
        r.localPath = context.programFolder + name;
        r.tempPath = context.workFolder + name;
        r.backupPath = context.programFolder + context.backupFolder + name;
        r.size = static_cast<uint32_t>(std::strtoul(sizeText.c_str(), nullptr, 10));
        r.md5 = UpperAscii(digest);
        r.description = TrimRight(lines[at + 2]);
        // Both digests are brought to upper case before comparing. Without a fileDigest callback
        // the text is empty and never equals 32 digits, so every file is listed.
        const std::string installed = context.fileDigest ? UpperAscii(context.fileDigest(r.localPath)) : "";
        if (installed == r.md5) continue;
        // Tested before adding so that the sum cannot pass 32 bits: with a size of 100, a total
        // above 4294967195 is refused. Skipped files do not count.
        if (list.totalBytes > 0xFFFFFFFFu - r.size) return RefusedList("升级文件大小错误: " + name);
        list.totalBytes += r.size;
        list.records.push_back(r);
    }
    // The loop above moved on four lines even for skipped files, so what remains here is the
    // notes.
    for (; at < lines.size(); ++at) list.notes += lines[at] + "\r\n";
    return list;
}

bool BuildFileRequest(uint32_t offset, const std::string& hostPath, uint8_t (&out)[kFileRequestBytes])
{
    std::memset(out, 0, sizeof out);
    // The path must leave room for a closing zero, which the cleared buffer supplies. A zero
    // inside it would make the reader see a shorter path. On false the buffer is all zeros.
    if (hostPath.empty() || hostPath.size() >= kHostPathRoom || hostPath.find('\0') != std::string::npos) return false;
    // Request header: kind 0, request id 0, answer type 0, priority 0, both lengths 110.
    PutU16(out + 6, kFileRequestBodyBytes);
    PutU16(out + 8, kFileRequestBodyBytes);
    uint8_t* body = out + 10;
    PutU16(body, kFileRequestCode);
    PutU32(body + 2, offset);
    PutU32(body + 6, kFileChunkBytes);
    std::memcpy(body + 10, hostPath.data(), hostPath.size());
    return true;
}

// Reads the layout BuildFileRequest writes: code at 0, offset at 2, chunk size at 6, path at 10.
// Offset and chunk size are passed on unchecked, so the caller has to bound them.
bool ParseFileRequestBody(const uint8_t* body, size_t length, uint32_t* offset, uint32_t* chunk, std::string* hostPath)
{
    if (length < kFileRequestBodyBytes || (body[0] | body[1] << 8) != kFileRequestCode) return false;
    *offset = GetU32(body + 2);
    *chunk = GetU32(body + 6);
    const char* path = reinterpret_cast<const char*>(body + 10);
    hostPath->assign(path, strnlen(path, kHostPathRoom));
    // A path that fills its whole room has no closing zero and is refused, though the outputs are
    // already set.
    return hostPath->size() < kHostPathRoom;
}

// The body is a 4-byte length n and then the data; *data points into the body, so it lives only as
// long as that buffer. Act on the verdict first, since a wrong final total fails with *data and
// *length already set.
ChunkVerdict TakeFileChunk(const uint8_t* body, size_t bodyLength, uint32_t received, uint32_t expected, uint32_t limit,
                           const uint8_t** data, uint32_t* length)
{
    *data = nullptr;
    *length = 0;
    if (body == nullptr || bodyLength < 4) return ChunkVerdict::Failed;
    const uint32_t n = GetU32(body);
    if (n > kFileChunkBytes || n > bodyLength - 4) return ChunkVerdict::Failed;
    // Added in 64 bits, so a large received count cannot wrap round and slip under the limit.
    const uint64_t total = static_cast<uint64_t>(received) + n;
    if (total > limit || (expected > 0 && total > expected)) return ChunkVerdict::Failed;
    *data = body + 4;
    *length = n;
    // A full chunk is never the last, even when the total is reached: 60,000 bytes come as two
    // full chunks and then n = 0, while 65,000 end with a chunk of 5,000.
    if (n == kFileChunkBytes) return ChunkVerdict::More;
    if (expected > 0 && total != expected) return ChunkVerdict::Failed;
    return ChunkVerdict::Last;
}

std::string HostInfoPath(const std::string& packageName) { return "update/" + packageName + ".txt"; }

// The listed name goes in as it stands; the web address in ParseUpdateInfo turns backslashes into
// slashes instead.
std::string HostFilePath(const std::string& packageName, const std::string& listedName)
{
    return "update/" + packageName + "/" + listedName;
}

std::string HostPackagePath(const std::string& packageName) { return "update/" + packageName + ".zip"; }

// Gives the part below "update/", so "update/pk.zip" yields "pk.zip". The prefix is compared with
// case, and *relative stays empty on false.
bool HostUpdatePathAllowed(const std::string& hostPath, std::string* relative)
{
    relative->clear();
    if (hostPath.compare(0, 7, "update/") != 0) return false;
    const std::string rest = hostPath.substr(7);
    if (rest.empty() || rest.back() == '/' || rest.back() == '\\' || !CZipReader::IsSafeEntryName(rest)) return false;
    *relative = rest;
    return true;
}
