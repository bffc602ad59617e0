/*
 * Loads and saves settings files in a folder passed as a string that is joined straight to the
 * file names, so it must end with a separator. Loaders hand file contents to parsers that fill
 * in-memory tables, and savers build the complete new contents before replacing a file. The column
 * and scheme savers collect failures in the caller's CFileWriteReport, while the block functions
 * show their own message at once.
 */
#include "settings/win/shell_files.h"

#include <windows.h>

#include <cstdio>

#include "base/file_reader.h"
#include "base/file_replace.h"
#include "core/message_box.h"
#include "core/shell_host.h"

CIniDocument ReadIniFile(const std::string& path) { return CIniDocument::FromFile(path); }

namespace {

// A read-only file is not replaced, as the system refuses it to every user but an administrator.
bool IsReadOnly(const std::string& path)
{
    // A missing file gives INVALID_FILE_ATTRIBUTES, which has all bits set, the read-only bit
    // included. Without the first test a file not yet created would count as read-only and could
    // not be written for the first time.
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

bool CFileWriteReport::Write(const std::string& path, const std::string& bytes)
{
    if (!IsReadOnly(path) && WriteFileReplacing(path.c_str(), bytes.data(), bytes.size())) return true;
    // Paths are appended without a search for duplicates, so a path that fails twice is listed
    // twice.
    m_failed.push_back(path);
    return false;
}

void CFileWriteReport::Report(IShellHost& shell) const
{
    // The list is not cleared here, so a second call on the same report shows the same files
    // again.
    if (m_failed.empty()) return;
    std::string text = "下列文件不能存盘,本次的设置没有保存:";
    for (const std::string& f : m_failed) text += "\n" + f;
    shell.ShowMessage(nullptr, text.c_str(), GetProgramTitle(), MBX_EXCLAMATION);
}

void LoadColumnFiles(const std::string& folder, ColumnTables& t)
{
    // The built-in columns go in first, so a missing col.dat or colwidth.dat leaves them in force.
    SetBuiltinColumns(t);
    std::string bytes;
    if (ReadFileText(folder + "col.dat", &bytes, kShellFileLimit)) ParseColDat(bytes, t);
    if (ReadFileText(folder + "colwidth.dat", &bytes, kShellFileLimit)) ParseColWidth(bytes, t);
    // This parser and the next run even when their file could not be read; `present` tells them
    // so, whereas the other files are skipped.
    bool present = ReadFileText(folder + "Col_warn3.dat", &bytes, kShellFileLimit);
    ParseColWarn3(bytes, present, t);
    present = ReadFileText(folder + "ColwarnTj.dat", &bytes, kShellFileLimit);
    ParseColWarnTj(bytes, present, t);
    RestoreMainListTail(t);
    if (ReadFileText(folder + "Col_warn2.dat", &bytes, kShellFileLimit)) ParseColWarn2(bytes, t);
    if (ReadFileText(folder + "Col_warn_self.dat", &bytes, kShellFileLimit)) ParseColWarnSelf(bytes, t);
    if (ReadFileText(folder + "user_fx.dat", &bytes, kShellFileLimit)) ParseUserFx(bytes, t);
}

void SaveColumnFiles(const std::string& folder, const ColumnTables& t, CFileWriteReport& report)
{
    // The results are ignored on purpose: one failed file does not stop the rest, and the report
    // keeps its name.
    report.Write(folder + "col.dat", BuildColDat(t));
    report.Write(folder + "colwidth.dat", BuildColWidth(t));
    report.Write(folder + "Col_warn3.dat", BuildColWarn3(t));
    report.Write(folder + "ColwarnTj.dat", BuildColWarnTj(t));
    report.Write(folder + "Col_warn2.dat", BuildColWarn2(t));
    report.Write(folder + "Col_warn_self.dat", BuildColWarnSelf(t));
    report.Write(folder + "user_fx.dat", BuildUserFx(t));
}

SchemeTable LoadSchemeFile(const std::string& folder, bool nelkStyle)
{
    return LoadColorSchemes(ReadIniFile(folder + "Scheme.dat"), nelkStyle);
}

void SaveSchemeFile(const std::string& folder, const SchemeTable& table, CFileWriteReport& report)
{
    // Starts from the document on disk, not an empty one, so whatever SaveColorSchemes leaves
    // alone goes back into the file.
    CIniDocument ini = ReadIniFile(folder + "Scheme.dat");
    SaveColorSchemes(ini, table);
    report.Write(folder + "Scheme.dat", ini.Text());
}

void LoadBlockCfgFile(const std::string& folder, std::vector<BlockCfgRecord>& blocks)
{
    // Cleared before the first early return, so the caller does not keep old records after a
    // failure.
    blocks.clear();
    const std::string path = folder + "Block.cfg";
    // Opened for reading and writing, created when missing, never truncated.
    FILE* f = IsReadOnly(path) ? nullptr : std::fopen(path.c_str(), "ab");
    if (!f) {
        ShowMessageBox(nullptr, "不能存取板块配置文件", MBX_EXCLAMATION);
        return;
    }
    // The handle only proves that the file can be opened for appending, or creates it; the
    // contents are read separately below.
    std::fclose(f);
    std::string bytes;
    if (!ReadFileText(path, &bytes, kShellFileLimit)) {
        ShowMessageBox(nullptr, "不能存取板块配置文件", MBX_EXCLAMATION);
        return;
    }
    blocks = ParseBlockCfg(bytes);
}

void SaveBlockCfgFile(const std::string& folder, const std::vector<BlockCfgRecord>& blocks)
{
    std::string bytes = BuildBlockCfg(blocks);
    const std::string path = folder + "Block.cfg";
    if (IsReadOnly(path) || !WriteFileReplacing(path.c_str(), bytes.data(), bytes.size()))
        ShowMessageBox(nullptr, "不能将板块配置文件存盘!", MBX_EXCLAMATION);
}
