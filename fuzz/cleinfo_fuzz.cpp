// The notes file of smart selection ("cleinfo.dat") as the dialog reads a note from it.
// Input: the file's bytes. A note is never longer than twice the file (each joined line adds CR LF) and
// holds no line that starts a note; a key that is not six characters finds nothing.
#include <cstdlib>
#include <string>

#include "analysis/logic/smart_select_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    for (int tab = 0; tab < 6; ++tab) {
        const std::string key = SmartNoteKey(tab, tab < 4 ? static_cast<int>(size % 130) : tab == 4 ? 203 : 304);
        if (key.size() != 6) std::abort();
        const std::string note = FindSmartNote(text, size, key);
        if (note.size() > 2 * size) std::abort();
        if (note.find("\r\n?") != std::string::npos || (!note.empty() && note[0] == '?')) std::abort();
    }
    if (size >= 7 && data[0] == '?') {
        const std::string own(text + 1, 6);
        const std::string note = FindSmartNote(text, size, own);
        if (note.size() > 2 * size) std::abort();
    }
    if (!FindSmartNote(text, size, "XG01").empty()) std::abort();
    return 0;
}
