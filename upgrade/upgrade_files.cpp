/*
 * Does the disk work of an upgrade: hashing, listing, deleting, copying and unpacking files. Paths
 * are joined by plain concatenation, so the functions that walk or fill a folder first make its
 * path end in a backslash. CopyFileOver writes straight into the target, while CopyFileReplacing
 * builds a flushed copy beside it and swaps that in, so a copy that breaks off leaves the old
 * content; both expect the target's folder to exist already. The functions share no state, and
 * failures of file calls come back as return values.
 */
#include "upgrade/upgrade_files.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "base/file_replace.h"
#include "base/zip_reader.h"
#include "upgrade/logic/md5.h"
#include "upgrade/logic/upgrade_rules.h"

namespace {

// Closes the handle on every way out of the scope. CreateFileA's failure value is skipped, so the
// result can be stored before it is tested. Never copy one: both copies would close the same
// handle.
struct FileCloser {
    HANDLE handle;
    ~FileCloser()
    {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
};

// A folder search also yields these two; following them would re-enter the same folder or climb to
// its parent.
bool IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Appends depth first, in the order the system yields the names. A folder that cannot be searched
// adds nothing and raises no error.
void CollectFolderFiles(const std::string& folder, std::vector<std::string>* files)
{
    std::string base = folder;
    SetTrailingBackslash(base, true);
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((base + "*.*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (IsDotName(found.cFileName)) continue;
        const std::string path = base + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Links to folders are not entered: they may lead outside the tree or back into it,
            // which would recurse without end.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) CollectFolderFiles(path, files);
        } else {
            files->push_back(path);
        }
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
}

}  // namespace

// Hashes in 64 KB pieces, so memory use does not grow with the file. A failed open and a failed
// read give the same missing-file digest; an empty file gets a real one.
std::string FileMd5Hex(const std::string& path)
{
    FileCloser file{::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return MissingFileDigest();
    CMd5 md5;
    std::unique_ptr<char[]> buffer(new char[65536]);
    DWORD got = 0;
    for (;;) {
        if (!::ReadFile(file.handle, buffer.get(), 65536, &got, nullptr)) return MissingFileDigest();
        // ReadFile succeeds with 0 bytes at the end of the file, which tells the end from an
        // error.
        if (got == 0) break;
        md5.Add(buffer.get(), got);
    }
    uint8_t digest[16];
    md5.Finish(digest);
    return DigestText(digest);
}

// Keeps the backslash, so a name can be appended directly: "C:\App\a.dll" gives "C:\App\", and
// "a.dll" gives an empty string.
std::string DirOfPath(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void SetTrailingBackslash(std::string& path, bool withBackslash)
{
    const bool has = !path.empty() && path.back() == '\\';
    if (withBackslash && !has)
        path += '\\';
    else if (!withBackslash && has)
        path.pop_back();
}

// Works depth first, because RemoveDirectoryA takes only empty folders. A file that cannot be
// deleted is noticed through that last call, which then fails; what was deleted before stays
// deleted. A folder that does not exist also gives false.
bool RemoveTree(const std::string& folder)
{
    std::string base = folder;
    SetTrailingBackslash(base, true);
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((base + "*.*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (IsDotName(found.cFileName)) continue;
            const std::string path = base + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    ::RemoveDirectoryA(path.c_str());  // the link only
                } else if (!RemoveTree(path)) {
                    ::FindClose(find);
                    return false;
                }
            } else {
                // DeleteFileA refuses read-only files.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
                    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                ::DeleteFileA(path.c_str());
            }
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    std::string self = base;
    SetTrailingBackslash(self, false);
    return ::RemoveDirectoryA(self.c_str()) != 0;
}

void ListFolderFiles(const std::string& folder, std::vector<std::string>* files, bool fullPaths)
{
    std::string base = folder;
    SetTrailingBackslash(base, true);
    // Entries the caller already had in the list stay as they are. For "C:\Work" the base has 8
    // characters, so "C:\Work\sub\a.dll" becomes "sub\a.dll".
    const size_t first = files->size();
    CollectFolderFiles(base, files);
    if (fullPaths) return;
    for (size_t i = first; i < files->size(); ++i) (*files)[i].erase(0, base.size());
}

// True for folders as well as files.
bool PathPresent(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Results of the single creations are ignored, since an existing folder fails too; the attributes
// read at the end decide. For "C:\App\Update" the search starts behind "C:\", makes "C:\App", then
// the whole path. A file of that name gives false.
bool MakeFolders(const std::string& folder)
{
    // Every folder on the way, from the first one after the drive or share.
    for (size_t at = folder.find('\\', 3); at != std::string::npos; at = folder.find('\\', at + 1))
        ::CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFoldersOf(const std::string& filePath)
{
    const std::string dir = DirOfPath(filePath);
    // A bare file name lies in the current folder, so there is nothing to make.
    return dir.empty() || MakeFolders(dir);
}

bool CopyFileOver(const std::string& from, const std::string& to)
{
    // CopyFileA cannot overwrite a read-only target; the other attributes are kept.
    const DWORD attributes = ::GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        ::SetFileAttributesA(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return ::CopyFileA(from.c_str(), to.c_str(), FALSE) != 0;
}

namespace {

// Joins two 32-bit halves: high 1 and low 0 are 4,294,967,296 bytes. On failure *size is left
// untouched.
bool FileSize(const std::string& path, ULONGLONG* size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return false;
    *size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// Writes the file's cached data to the disk, so that the rename never puts an empty name in place after a
// power cut.
bool FlushToDisk(const std::string& path)
{
    // FlushFileBuffers needs a handle with write access, although nothing is written here.
    FileCloser file{::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr)};
    return file.handle != INVALID_HANDLE_VALUE && ::FlushFileBuffers(file.handle);
}

}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to)
{
    // The same folder means the same volume, so the swap can be a rename. A leftover of an earlier
    // broken run is removed first.
    const std::string temporary = to + kReplacingSuffix;
    ::SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(temporary.c_str());
    ULONGLONG wanted = 0, copied = 0;
    bool whole = FileSize(from, &wanted) && ::CopyFileA(from.c_str(), temporary.c_str(), FALSE) &&
                 FileSize(temporary, &copied) && copied == wanted;
    if (whole) {
        // The copy takes the source's attributes: a read-only one could not be flushed or renamed later.
        ::SetFileAttributesA(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
        whole = FlushToDisk(temporary);
    }
    if (whole) {
        // Done only once the copy is complete, so an earlier failure leaves even the target's
        // attributes alone.
        const DWORD attributes = ::GetFileAttributesA(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            ::SetFileAttributesA(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        whole = ReplaceFileWith(temporary.c_str(), to.c_str());
    }
    if (!whole) ::DeleteFileA(temporary.c_str());
    return whole;
}

// Goes through the package twice: all names are checked before anything is written. A failure in
// the second pass leaves the files already unpacked in the folder.
bool ExtractZipToFolder(const std::string& zipPath, const std::string& targetFolder, std::string* error)
{
    error->clear();
    std::string target = targetFolder;
    SetTrailingBackslash(target, true);
    if (!PathPresent(zipPath)) {
        *error = "升级包不存在!";
        return false;
    }
    try {
        CZipReader zip(zipPath);
        // Every name first: one bad name refuses the whole package.
        std::vector<std::string> names;
        zip.GoToFirstFile();
        do {
            const std::string name = zip.GetCurrentFileName();
            // Folder entries end in a slash, which is dropped for the check: "bin/" is tested as
            // "bin".
            const bool folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
            const std::string file = folder ? name.substr(0, name.size() - 1) : name;
            if (!IsSafeUpdateName(file)) {
                *error = "升级包中的文件名不安全: " + name;
                return false;
            }
            names.push_back(name);
        } while (zip.GoToNextFile());

        zip.GoToFirstFile();
        std::unique_ptr<char[]> buffer(new char[512000]);
        // names[i] must belong to the reader's current entry, so the reader advances in the loop
        // header, where "continue" passes too.
        for (size_t i = 0; i < names.size(); ++i, zip.GoToNextFile()) {
            std::string path;
            if (!CZipReader::MakeSafeTargetPath(target, names[i], path)) continue;
            if (path.back() == '\\') {
                MakeFolders(path);
                continue;
            }
            if (!MakeFoldersOf(path)) {
                *error = "不能建立目录: " + DirOfPath(path);
                return false;
            }
            // CREATE_ALWAYS fails on an existing read-only file.
            const DWORD attributes = ::GetFileAttributesA(path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                ::SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
            HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                *error = "不能写入文件: " + path;
                return false;
            }
            bool written = true;
            // This handle has no FileCloser, so it is closed here before the exception goes on to
            // the outer handler.
            try {
                zip.OpenCurrentFile();
                while (size_t n = zip.ReadCurrentFile(buffer.get(), 512000)) {
                    DWORD put = 0;
                    // A short write, as on a full disk, counts as a failure too.
                    if (!::WriteFile(file, buffer.get(), static_cast<DWORD>(n), &put, nullptr) || put != n) {
                        written = false;
                        break;
                    }
                }
                zip.CloseCurrentFile();
            } catch (...) {
                ::CloseHandle(file);
                throw;
            }
            ZipEntryInfo info;
            zip.GetCurrentFileInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0);
            CZipReader::UpdateFileStatus(file, path, info);
            if (!written) {
                *error = "不能写入文件: " + path;
                return false;
            }
        }
        zip.Close();
    } catch (const CZipException&) {
        *error = "升级包损坏!";
        return false;
    }
    return true;
}

// The limit is tested before each append, so *text never grows beyond it. With a limit of 10,000,
// a file of 10,001 bytes passes 8,192 and is refused at the next 1,809, leaving the first part in
// *text. A file of exactly the limit is accepted, and an empty one gives true with empty text.
bool ReadWholeFile(const std::string& path, std::string* text, size_t limit)
{
    text->clear();
    FileCloser file{::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE) return false;
    char buffer[8192];
    DWORD got = 0;
    while (::ReadFile(file.handle, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        if (text->size() + got > limit) return false;
        text->append(buffer, got);
    }
    return true;
}
