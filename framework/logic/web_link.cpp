#include "framework/logic/web_link.h"

#include <cstring>

namespace {

bool StartsWithNoCase(const char* text, const char* prefix)
{
    for (; *prefix; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *prefix) return false;
    }
    return true;
}

bool IsLetterOrDigit(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Bytes that end an argument, quote one, name a path or are read by a command interpreter.
bool IsForbidden(unsigned char c) { return c <= 0x20 || c == 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr; }

bool PlainWithin(const char* text, size_t limit)
{
    size_t n = 0;
    for (const char* p = text; *p; ++p)
        if (++n > limit || IsForbidden(static_cast<unsigned char>(*p))) return false;
    return true;
}

}  // namespace

bool IsWebLink(const char* text)
{
    if (!text) return false;
    const size_t scheme = StartsWithNoCase(text, "http://") ? 7 : StartsWithNoCase(text, "https://") ? 8 : 0;
    if (scheme == 0) return false;
    const auto first = static_cast<unsigned char>(text[scheme]);
    return (IsLetterOrDigit(first) || first == '[') && PlainWithin(text, kWebLinkLimit);
}

bool IsWebOrMailAddress(const char* text)
{
    if (IsWebLink(text)) return true;
    if (!text || !StartsWithNoCase(text, "mailto:")) return false;
    const char* address = text + 7;
    const char* at = std::strchr(address, '@');
    return at && at != address && at[1] != '\0' && IsLetterOrDigit(static_cast<unsigned char>(address[0])) &&
           std::strpbrk(address, "?&%,;") == nullptr && PlainWithin(text, kWebLinkLimit);
}
