// The rule of what a text from a host may open, over any bytes (a notice, a marquee link, an upgrade
// address): a text taken as a web address starts with "http://" or "https://" and a host name, is no longer
// than the limit and holds nothing a command line or a path would read; a mail address has no arguments.
// Input: the text (cut at its first NUL, as the programs read it).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/logic/web_link.h"

namespace {

bool StartsWithoutCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool HoldsAnyOf(const std::string& text, const char* bytes)
{
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F || std::strchr(bytes, c)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const bool web = IsWebLink(text.c_str());
    if (web) {
        const size_t scheme = StartsWithoutCase(text, "http://") ? 7 : StartsWithoutCase(text, "https://") ? 8 : 0;
        if (scheme == 0 || text.size() <= scheme || text.size() > kWebLinkLimit || text[scheme] == '/' ||
            text[scheme] == '-' || HoldsAnyOf(text, "\"<>\\^`{|}"))
            std::abort();
    }
    if (IsWebOrMailAddress(text.c_str()) && !web) {
        if (!StartsWithoutCase(text, "mailto:") || text.find('@') == std::string::npos ||
            HoldsAnyOf(text, "\"<>\\^`{|}?&%,;") || text.size() > kWebLinkLimit)
            std::abort();
    }
    return 0;
}
