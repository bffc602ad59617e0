#include "net/profile_io.h"

#include <windows.h>

#include <cstdio>
#include <vector>

int ReadProfileInt(const std::string& file, const char* section, const char* key, int defaultValue)
{
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, file.c_str()));
}

std::string ReadProfileText(const std::string& file, const char* section, const char* key,
                            const char* defaultValue, size_t bufferSize)
{
    if (bufferSize == 0)
        return std::string();
    std::vector<char> buffer(bufferSize + 1, '\0');
    GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", buffer.data(),
                             static_cast<DWORD>(bufferSize), file.c_str());
    buffer[bufferSize - 1] = '\0';
    return std::string(buffer.data());
}

bool WriteProfileInt(const std::string& file, const char* section, const char* key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, key, text, file.c_str()) != 0;
}

bool WriteProfileText(const std::string& file, const char* section, const char* key,
                      const std::string& value)
{
    return WritePrivateProfileStringA(section, key, value.c_str(), file.c_str()) != 0;
}

std::string NumberedKey(const char* stem, int number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%02d", stem, number);
    return text;
}
