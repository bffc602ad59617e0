// The shell's settings and record files on disk: every file it writes goes to a temporary file in the
// same folder and is renamed over the old one, and the files that could not be written are told to
// the user once, in one message, by the caller of a batch (CFileWriteReport).
#pragma once

#include <string>
#include <vector>

#include "settings/color_schemes.h"
#include "settings/column_files.h"
#include "settings/config_sources.h"
#include "base/ini_document.h"
#include "settings/user_settings.h"

class IShellHost;

// The shell reads no settings or record file larger than this (ReadFileText's limit).
constexpr size_t kShellFileLimit = size_t(64) << 20;

CIniDocument ReadIniFile(const std::string& path);

class CFileWriteReport {
public:
    // Replaces the file with the bytes; a failure is remembered and the old file stays whole.
    bool Write(const std::string& path, const std::string& bytes);
    bool Failed() const { return !m_failed.empty(); }
    const std::vector<std::string>& FailedFiles() const { return m_failed; }
    // One message naming every file that could not be written; nothing when all were written.
    void Report(IShellHost& shell) const;

private:
    std::vector<std::string> m_failed;
};

// The per-user folder's seven column and alert files.
void LoadColumnFiles(const std::string& userFolder, ColumnTables& tables);
void SaveColumnFiles(const std::string& userFolder, const ColumnTables& tables, CFileWriteReport& report);

SchemeTable LoadSchemeFile(const std::string& userFolder, bool nelkStyle);
void SaveSchemeFile(const std::string& userFolder, const SchemeTable& table, CFileWriteReport& report);

// "Block.cfg": created empty when missing; when it can be neither read nor created, the user is told
// "不能存取板块配置文件" and the directory stays empty.
void LoadBlockCfgFile(const std::string& userFolder, std::vector<BlockCfgRecord>& blocks);
// When the file cannot be replaced the user is told "不能将板块配置文件存盘!" and the old file stays.
void SaveBlockCfgFile(const std::string& userFolder, const std::vector<BlockCfgRecord>& blocks);
