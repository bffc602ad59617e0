// The in-memory INI map ("mark.dat" and the like): loading any text and looking keys up.
#include <string>

#include "fuzz/fuzz_util.h"
#include "ui/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = fuzzing::WriteInputFile(data, size, ".ini");
    CIniMap map(CIniMap::kInMemory);
    if (map.Load(path) != 1)
        return 0;
    const std::string none;
    static const char* const kSections[] = {"mark", "MARK", "Other", "", "[", "乤"};
    static const char* const kKeys[] = {"01600000", "02000001", "x", "", "=", "KEY"};
    for (const char* s : kSections)
        for (const char* k : kKeys)
            map.GetInt(s, k, -1, none);
    // The first line's text as section and key.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line = text.substr(0, text.find('\n'));
    map.GetInt(line, line, 0, none);
    CIniMap::ParseIntValue(text);
    CIniMap::UpperCase(text);
    return 0;
}
