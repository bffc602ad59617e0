// The request codec's answer parsers that build natively: notices, the information list, host files
// and texts, base data, capital changes (merged into a small gbbq file), server alerts and the stock
// information texts, on an answer buffer as the receiving side fills it.
// Input: [parser] [room] body... The parser reads the body (at most one answer buffer) into a room of
// that many records or bytes where it takes one.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/app_state.h"
#include "core/logic/capital_file.h"
#include "fuzz/codec_util.h"
#include "net/logic/host_codec.h"

using fuzzing::Room;

namespace {

// The gbbq file a merge starts from: two stocks of two events each, the same for every run.
void ResetGbbq()
{
    static std::vector<uint8_t> image;
    if (image.empty()) {
        std::vector<CAPITALEVENT> events(4);
        for (size_t i = 0; i < events.size(); ++i) {
            CAPITALEVENT& e = events[i];
            std::memset(&e, 0, sizeof e);
            e.market = static_cast<uint8_t>(i / 2);
            std::memcpy(e.code, i < 2 ? "000001" : "600000", 6);
            e.date = 20200101 + static_cast<int32_t>(i % 2) * 10000;
            e.type = 1;
        }
        EncodeGbbqImage(events, &image);
    }
    const std::string path = std::string(LiveState().userFolder) + "gbbq";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size()) std::abort();
    std::fclose(f);
}

// Two small market tables whose codes the base-data answers may name.
STOCKRECORD* Records(int market)
{
    static STOCKRECORD records[2][3];
    static const char* const kCodes[2][3] = {{"000001", "000002", "399001"}, {"600000", "600001", "000001"}};
    for (int i = 0; i < 3; ++i) {
        std::memset(&records[market][i], 0, sizeof(STOCKRECORD));
        std::memcpy(records[market][i].code, kCodes[market][i], 6);
    }
    return records[market];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    fuzzing::PrepareUserFolder("zexw_codec_", {"RXXM.CFG", "urgent.dat", "gbbq"});
    static fuzzing::AnswerLink link;
    static fuzzing::QuietShell shell;
    static CHostCodec* codec = new CHostCodec(link, shell);
    link.SetBody(data + 2, size - 2);
    const int room = data[1];
    switch (data[0] % 15) {
    case 0: codec->GetAnswerCount(link.Answer()); break;
    case 1: codec->SaveRxxmList(link.Answer()); break;
    case 2: {
        int32_t value;
        codec->ParseNoticeVersion(link.Answer(), &value);
        break;
    }
    case 3: codec->ParseNotice(link.Answer()); break;
    case 4: {
        int flag;
        char digest[33];
        codec->ParseFileInfo(link.Answer(), &flag, digest);
        if (std::memchr(digest, 0, sizeof digest) == nullptr) __builtin_trap();  // the digest is always terminated
        break;
    }
    case 5:
    case 6: {
        // Texts of up to 64 KiB: the room byte counts 256-byte steps.
        const size_t bytes = static_cast<size_t>(room) * 256 + data[0] % 7;
        uint8_t* out = Room<uint8_t>(static_cast<int>(bytes));
        const int n = data[0] % 15 == 5 ? codec->GetAnswerText2(link.Answer(), out, bytes)
                                        : codec->GetAnswerText4(link.Answer(), out, bytes);
        if (n > static_cast<int>(bytes)) __builtin_trap();
        break;
    }
    case 7: codec->ParseBaseData(link.Answer(), 3, 3, Records(0), Records(1)); break;
    case 8: {
        ResetGbbq();
        int stocks;
        codec->MergeCapitalChanges(link.Answer(), &stocks);
        break;
    }
    case 9: {
        const int n = codec->ParseServerAlertFormulas(link.Answer(), Room<ServerAlertFormula>(room), room);
        if (n < 0 || n > room) __builtin_trap();
        break;
    }
    case 10: {
        const int n = codec->ParseServerAlerts(link.Answer(), Room<ServerAlertRecord>(room), room);
        if (n < 0 || n > room) __builtin_trap();
        break;
    }
    case 11: codec->ParseStockInfoTitles(link.Answer()); break;
    case 12: codec->ParseInfoCategories(link.Answer()); break;
    case 13: {
        const size_t bytes = static_cast<size_t>(room) * 128 + data[0] % 5;
        const int n = codec->ParseInfoText(link.Answer(), Room<char>(static_cast<int>(bytes)), bytes);
        if (n < 0 || static_cast<size_t>(n) >= (bytes ? bytes : 1)) __builtin_trap();
        break;
    }
    case 14: {
        const HostAnswer answer = link.Answer();
        FindWebLink(reinterpret_cast<const char*>(answer.body));
        break;
    }
    }
    return 0;
}
