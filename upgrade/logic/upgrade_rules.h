// The windows-free rules of the upgrade program Brisklift: its command line, the update list
// "update.ini", the checks every name from outside passes, and the 1721 file transfer from the quote
// host (request, reply body and the rules that end a transfer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- command line -----------------------------------------------------------------------------------

// Splits "program argument" (the client starts "brisklift <address>&zexw&<version>") into the parts
// of the argument: the update-information address (its last three characters replaced by "txt"), the
// client's program name and its version (which keeps any further "&"). The address keeps its case (a
// server may tell names apart by case); the program name and the version are lower-cased. A program path
// in double quotes may hold blanks. Returns the number of parts (0 to 3).
int SplitUpgradeCommandLine(const std::string& commandLine, std::vector<std::string>* parts);

// What the program starts with, or the message that ends it at once. An information address that is no
// web address (IsWebLink: a file, a share, quotes or blanks) is "升级地址错误!".
struct UpgradeLaunch {
    std::string error;          // "启动参数错误!", "升级地址错误!", "升级文件无扩展名!" or empty
    std::string infoAddress;    // ".../zexw.txt"
    std::string clientName;     // "zexw"
    std::string clientVersion;  // "6.00"
    std::string packageName;    // the info address's file name without its extension
};
UpgradeLaunch ParseUpgradeLaunch(const std::string& commandLine);

// ---- names from outside ------------------------------------------------------------------------------

// A file name of the update list or a package entry, relative to the program folder: true when it
// stays below the folder (no drive, root, "..", stream or device name). A leading "\" of a listed
// name has already been dropped.
bool IsSafeUpdateName(const std::string& name);
// 32 hexadecimal digits.
bool IsDigestText(const std::string& text);

// ---- update list ---------------------------------------------------------------------------------------

struct UpdateFileRecord {
    std::string address;     // web address of the file
    std::string name;        // as listed, with "\" (package mode: the package file name)
    std::string localPath;   // program folder + name (package mode: the program folder)
    std::string tempPath;    // work folder + name (package mode: the work folder)
    std::string backupPath;  // program folder + backup folder name + name
    uint32_t size = 0;
    std::string md5;  // upper case; empty in package mode
    std::string description;
    int done = 0;
};

// The folders and names a list is read against.
struct UpdateListContext {
    std::string infoAddress;    // ".../zexw.txt"
    std::string clientVersion;  // compared as a decimal number
    std::string programFolder;  // ends in "\"
    std::string workFolder;     // temp folder + "zexupdate\"
    std::string backupFolder;   // "Update\%Y%m%d%H_bak\"
    // The digest text of an installed file (32 zeros when it cannot be read).
    std::function<std::string(const std::string& path)> fileDigest;
};

enum class UpdateListResult {
    Upgrade,    // records to fetch (list mode may still hold none: already up to date)
    NotNeeded,  // the client is newer: "不需要升级!"
    Refused,    // a name or digest that must not be used: nothing is fetched
};

struct UpdateList {
    UpdateListResult result = UpdateListResult::Refused;
    std::string message;  // why, for NotNeeded and Refused
    int listMode = 1;     // 1 file list, 0 one package
    std::vector<UpdateFileRecord> records;
    uint32_t totalBytes = 0;
    std::string notes;  // release notes, CR LF line ends
};

// Reads update.ini (CR LF or LF lines): server version, N, then for N > 0 the base address and N
// groups of name, size, description, MD5; N = 0 means the ".zip" package beside the info file.
UpdateList ParseUpdateInfo(const std::string& text, const UpdateListContext& context);

// The package address of a package-mode list: the information file's extension becomes ".zip"
// (".../a.txt.d/zexw.txt" gives ".../a.txt.d/zexw.zip"); the folders of the address stay as they are.
std::string PackageAddress(const std::string& infoAddress);
std::string FileNameOfAddress(const std::string& address);

// ---- 1721 file transfer from the quote host -----------------------------------------------------------

constexpr uint16_t kFileRequestCode = 1721;
constexpr uint32_t kFileChunkBytes = 30000;
constexpr size_t kFileRequestBytes = 120;
constexpr size_t kFileRequestBodyBytes = 110;
constexpr size_t kHostPathRoom = 100;            // NUL-filled; at most 99 characters
constexpr uint32_t kUpdateInfoLimit = 1u << 20;  // the most bytes taken for update information

// The whole 120-byte request (header and body) for offset and the path on the host; false when the path
// is empty or longer than 99 characters (never cut).
bool BuildFileRequest(uint32_t offset, const std::string& hostPath, uint8_t (&out)[kFileRequestBytes]);

// The host's side: the offset, chunk size and path of a request body; false when it is no file request.
bool ParseFileRequestBody(const uint8_t* body, size_t length, uint32_t* offset, uint32_t* chunk, std::string* hostPath);

enum class ChunkVerdict {
    More,    // append and ask for the next chunk
    Last,    // append; the file is complete
    Failed,  // a broken reply or a total that does not fit
};

// One reply body: uint32 n, then n bytes. received is what the file already holds; expected the size
// the list gives (0: none), limit the most bytes the caller takes. *data and *length receive the bytes
// to append. A body of n = 0 ends a file whose size is a multiple of 30,000; with an expected size the
// total must equal it; n beyond the body, beyond 30,000 or beyond the limit fails.
ChunkVerdict TakeFileChunk(const uint8_t* body, size_t bodyLength, uint32_t received, uint32_t expected, uint32_t limit,
                           const uint8_t** data, uint32_t* length);

// The host paths of the update files.
std::string HostInfoPath(const std::string& packageName);                                 // update/<p>.txt
std::string HostFilePath(const std::string& packageName, const std::string& listedName);  // update/<p>/<n>
std::string HostPackagePath(const std::string& packageName);                              // update/<p>.zip

// The host's side of a path: true when it names a file below "update/" that may be served from the
// folder (no "..", drive, root, stream or device), with the relative path in *relative.
bool HostUpdatePathAllowed(const std::string& hostPath, std::string* relative);
