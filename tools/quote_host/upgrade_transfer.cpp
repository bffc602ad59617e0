// The upgrade program's file transfer (request 1721 with a path below "update/"): chunks of the files
// in the file folder's "update" folder, never of a file outside it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/quote_host/quote_host.h"
#include "upgrade/logic/upgrade_rules.h"

namespace quotehost {

namespace {

void PutChunkCount(std::vector<uint8_t>* out, uint32_t n)
{
    out->assign(4, 0);
    for (int i = 0; i < 4; ++i) (*out)[i] = static_cast<uint8_t>(n >> (8 * i));
}

}  // namespace

bool UpgradeFileAnswer(CQuoteHost& host, const Request& request, std::vector<uint8_t>* out)
{
    uint32_t offset = 0, chunk = 0;
    std::string path, relative;
    if (!ParseFileRequestBody(request.body.data(), request.body.size(), &offset, &chunk, &path) ||
        path.compare(0, 7, "update/") != 0)
        return false;
    const Switches s = host.GetSwitches();
    PutChunkCount(out, 0);
    if (!HostUpdatePathAllowed(path, &relative) || s.fileFolder.empty()) {
        out->clear();  // no such file: an empty answer
        return true;
    }
    if (chunk > kFileChunkBytes) chunk = kFileChunkBytes;
    if (s.endlessUpdates) {
        PutChunkCount(out, chunk);
        out->resize(4 + chunk, 0x45);
        return true;
    }
    std::string file = s.fileFolder;
    if (file.back() != '\\' && file.back() != '/') file += '\\';
    file += "update\\";
    for (char c : relative) file += c == '/' ? '\\' : c;
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        out->clear();
        return true;
    }
    std::vector<uint8_t> data(chunk);
    size_t got = 0;
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0) got = std::fread(data.data(), 1, chunk, f);
    std::fclose(f);
    PutChunkCount(out, static_cast<uint32_t>(got));
    out->insert(out->end(), data.begin(), data.begin() + static_cast<long>(got));
    return true;
}

}  // namespace quotehost
