// Reading (and deciphering) the files of a custom page.
#include "tables/custom_page_file.h"

#include <cstdint>
#include <cstdio>

#include "base/file_reader.h"
#include "base/win/tea.h"
#include "tables/logic/custom_page.h"

// The folder must already end with a separator. A number outside 0 to 99 falls back to 0, so 7
// with "dat" gives "cloud07.dat" and 120 gives "cloud00.dat".
std::string CustomPagePath(const std::string& folder, int fileNumber, const char* extension)
{
    char name[32];
    std::snprintf(name, sizeof name, "cloud%02d.%s", fileNumber < 0 || fileNumber > 99 ? 0 : fileNumber, extension);
    return folder + name;
}

CustomPageRead ReadCustomPageFile(const std::string& path, bool enciphered, std::vector<char>& text)
{
    text.clear();
    std::string bytes;
    if (!ReadFileText(path, &bytes)) return CPR_MISSING;
    // Tested before deciphering, so an empty enciphered file is reported as empty and not as a
    // decipher failure. `text` was cleared at the start and stays empty on every result but
    // CPR_OK.
    if (bytes.empty()) return CPR_EMPTY;
    if (!enciphered) {
        text.assign(bytes.begin(), bytes.end());
        return CPR_OK;
    }
    std::vector<uint8_t> plain;
    if (!TeaCipher.DecryptBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), plain,
                                 CustomPagePassPhrase, sizeof CustomPagePassPhrase))
        return CPR_DECIPHER_FAILED;
    text.assign(plain.begin(), plain.end());
    return CPR_OK;
}

int LoadPageInfoText(const std::string& path, bool enciphered, int subIndex, std::string& text, bool& decipherFailed)
{
    text.clear();
    decipherFailed = false;
    std::vector<char> bytes;
    // Deciphered in memory: no scratch file is left behind in the temporary folder.
    switch (ReadCustomPageFile(path, enciphered, bytes)) {
    case CPR_MISSING: return 0;
    case CPR_DECIPHER_FAILED: decipherFailed = true; return 0;
    // An empty file counts as read: the result is 1 with an empty text, unlike a missing file,
    // which gives 0.
    case CPR_EMPTY: return 1;
    case CPR_OK: break;
    }
    text = CCustomPage::PageInfoText(bytes.data(), bytes.size(), subIndex);
    return 1;
}
