// Read access to INI-style text files: CIniMap answers many integer lookups from one reading of the
// file (the stock marks of "mark.dat"); CIniFile wraps the profile functions for one file and section.
#pragma once

#include <map>
#include <memory>
#include <string>

class CIniMap {
public:
    enum Mode { kProfileCalls = 0, kInMemory = 1 };

    explicit CIniMap(int mode);
    virtual ~CIniMap();

    // Mode 1: reads the file into memory; 1 on success, 0 when it cannot be read (lookups then give
    // their defaults). Mode 0: returns 0 and does nothing.
    int Load(const std::string& path);
    // Mode 0 asks the profile functions about file; mode 1 answers from memory and ignores file.
    int GetInt(const std::string& section, const std::string& key, int defaultValue,
               const std::string& file) const;
    void FreeMaps();

    // The leading number of a value; "12 // note" is 12.
    static int ParseIntValue(const std::string& text);
    // Upper case of the ASCII letters, leaving both bytes of a GBK character alone.
    static std::string UpperCase(const std::string& text);

private:
    using KeyMap = std::map<std::string, std::string>;
    using SectionMap = std::map<std::string, std::unique_ptr<KeyMap>>;

    void Parse(const std::string& text);

    int m_mode;
    std::string m_path;
    std::unique_ptr<SectionMap> m_sections;
};

// The profile functions' integer lookup, as CIniMap's mode 0 and CIniFile use it.
int IniProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& file);

class CIniFile {
public:
    CIniFile();
    virtual ~CIniFile();

    void SetFileName(const std::string& path);
    void SetSection(const std::string& section);

    // An empty section means the default section.
    int GetInt(const std::string& key, int defaultValue, const std::string& section = std::string()) const;
    void WriteInt(int value, const std::string& key, const std::string& section = std::string()) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = std::string(),
                          const std::string& section = std::string()) const;

private:
    const std::string& SectionOrDefault(const std::string& section) const;

    std::string m_path;
    std::string m_section;
};
