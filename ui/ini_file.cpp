/*
 * Hands each lookup and write to the Windows profile functions with the stored path and section;
 * the object itself keeps no values from the file.
 */
#include "ui/ini_file.h"

#include <windows.h>

#include <cstdio>
#include <vector>

int IniProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& file)
{
    // The call returns an unsigned number, and the cast restores the sign: -5 arrives as
    // 4294967291.
    return static_cast<int>(GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, file.c_str()));
}

CIniFile::CIniFile() = default;
CIniFile::~CIniFile() = default;

void CIniFile::SetFileName(const std::string& path)
{
    m_path = path;
}

void CIniFile::SetSection(const std::string& section)
{
    m_section = section;
}

const std::string& CIniFile::SectionOrDefault(const std::string& section) const
{
    // The result refers to the member or to the caller's argument, so it must be used while that
    // argument lives.
    return section.empty() ? m_section : section;
}

int CIniFile::GetInt(const std::string& key, int defaultValue, const std::string& section) const
{
    return IniProfileInt(SectionOrDefault(section), key, defaultValue, m_path);
}

void CIniFile::WriteInt(int value, const std::string& key, const std::string& section) const
{
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileStringA(SectionOrDefault(section).c_str(), key.c_str(), text, m_path.c_str());
}

std::string CIniFile::GetString(const std::string& key, const std::string& defaultValue,
                                const std::string& section) const
{
    // Holds at most 999 characters of a value; the rest is cut.
    std::vector<char> buffer(1000);
    GetPrivateProfileStringA(SectionOrDefault(section).c_str(), key.c_str(), defaultValue.c_str(),
                             buffer.data(), static_cast<DWORD>(buffer.size()), m_path.c_str());
    return std::string(buffer.data());
}
