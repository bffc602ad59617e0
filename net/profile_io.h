// The profile-function reads and writes that the configuration files go through. A text key is read
// into a buffer of the given size including its terminating zero, as the file formats fix them.
#pragma once

#include <string>

int ReadProfileInt(const std::string& file, const char* section, const char* key, int defaultValue);
std::string ReadProfileText(const std::string& file, const char* section, const char* key, const char* defaultValue,
                            size_t bufferSize);
bool WriteProfileInt(const std::string& file, const char* section, const char* key, int value);
bool WriteProfileText(const std::string& file, const char* section, const char* key, const std::string& value);

// "%s%02d" style key names.
std::string NumberedKey(const char* stem, int number);
