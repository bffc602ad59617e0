/*
 * Reads and writes single settings through CIniDocument. Nothing is kept between calls: a read
 * loads the file for one key, and a write loads it, changes one key and saves the whole document.
 */
#include "net/profile_io.h"

#include <cstdio>

#include "base/ini_document.h"

int ReadProfileInt(const std::string& file, const char* section, const char* key, int defaultValue)
{
    return CIniDocument::FromFile(file).GetInt(section, key, defaultValue);
}

std::string ReadProfileText(const std::string& file, const char* section, const char* key, const char* defaultValue,
                            size_t bufferSize)
{
    return CIniDocument::FromFile(file).GetString(section, key, defaultValue, bufferSize);
}

bool WriteProfileInt(const std::string& file, const char* section, const char* key, int value)
{
    // The longest int, -2147483648, takes 11 characters and the terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteProfileText(file, section, key, text);
}

bool WriteProfileText(const std::string& file, const char* section, const char* key, const std::string& value)
{
    CIniDocument ini = CIniDocument::FromFile(file);
    ini.SetString(section, key, value);
    return ini.Save(file);
}

std::string NumberedKey(const char* stem, int number)
{
    char text[64];
    // Pads to at least two digits: stem "Item" gives Item07 for 7 and Item123 for 123.
    std::snprintf(text, sizeof text, "%s%02d", stem, number);
    return text;
}
