// The files of a custom page in the per-user folder: "cloud%02d.dat" (the page) and "cloud%02d.f10"
// (its information texts), each optionally enciphered with the file cipher under the page pass phrase.
#pragma once

#include <string>
#include <vector>

enum CustomPageRead { CPR_OK = 0, CPR_MISSING, CPR_EMPTY, CPR_DECIPHER_FAILED };

// "<folder>cloudNN.<extension>" for the group's own file number.
std::string CustomPagePath(const std::string& folder, int fileNumber, const char* extension);

// The whole file in one read, deciphered when `enciphered`. "数据处理失败" is the caller's message for
// CPR_DECIPHER_FAILED; the other failures end the load silently.
CustomPageRead ReadCustomPageFile(const std::string& path, bool enciphered, std::vector<char>& text);

// The information text of sub-page `subIndex`: 1 when the file was read (the text may be empty), 0 when
// it could not be opened or deciphered (`decipherFailed` tells which).
int LoadPageInfoText(const std::string& path, bool enciphered, int subIndex, std::string& text, bool& decipherFailed);
