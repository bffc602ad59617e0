// The INI document over any bytes (user.ini, connect.cfg, mark.dat, layout files and every other INI
// file come from outside): lookups stay within the text, the text it writes reads back to the same
// values, a key it sets reads back as set, and after its writes it reads as its own text read afresh.
#include <algorithm>
#include <cstdint>
#include <string>

#include "base/ini_document.h"

namespace {

// A name from the input without the characters that end a name ('=', ']', line breaks, blanks).
std::string NameFrom(const std::string& bytes)
{
    std::string name;
    for (size_t i = 0; i < bytes.size() && name.size() < 12; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x40 &&
            !(bytes[i] == '\xA1' && bytes[i + 1] == '\xA1')) {
            name += bytes.substr(i++, 2);
        } else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
            name += static_cast<char>(c);
        }
    }
    return name;
}

void ExpectSameReads(const CIniDocument& a, const CIniDocument& b, const char* section, const char* key)
{
    if (a.GetString(section, key, "d") != b.GetString(section, key, "d") ||
        a.GetString(section, key, "", 7) != b.GetString(section, key, "", 7) ||
        a.GetInt(section, key, -3) != b.GetInt(section, key, -3) || a.Has(section, key) != b.Has(section, key))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CIniDocument doc(bytes);
    const std::string text = doc.Text();
    if (CIniDocument(text).Text() != text) __builtin_trap();

    const std::string firstLine = bytes.substr(0, bytes.find('\n'));
    const std::string section = NameFrom(firstLine);
    const std::string key = NameFrom(firstLine.substr(firstLine.size() / 2));
    const CIniDocument reread(text);
    static const char* const kSections[] = {"s", "MARK", "Other", "", " ", "\xD0\xD0\xC7\xE9", "\x81\x61"};
    static const char* const kKeys[] = {"k", "K", "01600000", "", "=", "\xC3\xFB"};
    for (const char* s : kSections)
        for (const char* k : kKeys) ExpectSameReads(doc, reread, s, k);
    ExpectSameReads(doc, reread, firstLine.c_str(), firstLine.c_str());
    ExpectSameReads(doc, reread, section.c_str(), key.c_str());
    for (const auto& entry : doc.Entries(section.c_str()))
        if (entry.first.size() + entry.second.size() > bytes.size()) __builtin_trap();
    CIniDocument::ParseInt(bytes);

    if (key.empty()) return 0;
    const std::string value = "v" + std::to_string(size);
    doc.SetString(section.c_str(), key.c_str(), value);
    doc.SetInt(section.c_str(), "n-", static_cast<int>(size));  // no name of NameFrom has '-'
    const CIniDocument written(doc.Text());
    if (doc.GetString(section.c_str(), key.c_str(), "") != value ||
        written.GetString(section.c_str(), key.c_str(), "") != value ||
        written.GetInt(section.c_str(), "n-", -1) != static_cast<int>(size))
        __builtin_trap();
    // A write classifies only its own line: the document still reads as its text read afresh. (A written
    // name or value holds no line break: one in it would be two lines when the text is read again.)
    std::string oneLine = firstLine;
    oneLine.erase(std::remove(oneLine.begin(), oneLine.end(), '\r'), oneLine.end());
    doc.SetString(key.c_str(), section.c_str(), oneLine);
    doc.SetString(oneLine.c_str(), key.c_str(), value);
    const CIniDocument again(doc.Text());
    for (const char* s : kSections)
        for (const char* k : kKeys) ExpectSameReads(doc, again, s, k);
    ExpectSameReads(doc, again, oneLine.c_str(), key.c_str());
    ExpectSameReads(doc, again, key.c_str(), section.c_str());
    if (doc.Entries(section.c_str()) != again.Entries(section.c_str()) ||
        doc.Entries(oneLine.c_str()) != again.Entries(oneLine.c_str()))
        __builtin_trap();
    return 0;
}
