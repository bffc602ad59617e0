// The login download's answers after the pass information, in the order a login meets them, through
// the windows-free pieces the download runs them with, over one codec and one user folder, so each
// step stores what the next one reads: the code tables turned into stock records, a file fetched
// piece by piece (CFileTransfer: the announced length, the room, the exact-length rule), the base
// data parsed into those records (found through the download's index of the code tables, and the same
// as a walk through the tables finds), the capital changes merged into "gbbq"; then the start's read of
// "gbbq". (The package's ZIP read is zip_fuzz's; the steps that need the Windows build, such as the
// server information, the code-table chunks and the stock files, are the Wine tests'.)
// Input: [Shenzhen entries] [Shanghai entries] then that many code-table entries (at most 8 a market),
// then answers: [step] [length, u16] body, step 0 file information, 1 file piece, 2 base data,
// 3 capital changes. A step the download would stop on ends the login.
// A finding is a crash, a transfer that ends other than its rules say, base data stored otherwise than
// the walk stores them, a merge that changes the file when it failed, or a "gbbq" the next start refuses.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/logic/capital_file.h"
#include "fuzz/codec_util.h"
#include "net/logic/login_transfer.h"
#include "net/logic/quote_codec.h"
#include "net/logic/stock_code_index.h"

namespace {

// The "gbbq" of the home before the login: two stocks of two events each.
const std::vector<uint8_t>& HomeGbbq()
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
            e.value[0] = 1.5f;
        }
        EncodeGbbqImage(events, &image);
    }
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    fuzzing::PrepareUserFolder("zexw_login_", {"gbbq"});
    static fuzzing::AnswerLink link;
    static fuzzing::QuietShell shell;
    static CHostCodec* codec = new CHostCodec(link, shell);
    const std::string gbbq = std::string(LiveState().userFolder) + "gbbq";
    {
        const std::vector<uint8_t>& image = HomeGbbq();
        FILE* f = std::fopen(gbbq.c_str(), "wb");
        if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size()) std::abort();
        std::fclose(f);
    }

    // The code tables, converted as the download converts them once both are in.
    int counts[2] = {data[0] % 9, data[1] % 9};
    size_t at = 2;
    std::vector<STOCKRECORD> records[2];
    for (int market = 0; market < 2; ++market) {
        for (int i = 0; i < counts[market] && size - at >= sizeof(CodeTableEntry); ++i) {
            CodeTableEntry entry;
            std::memcpy(&entry, data + at, sizeof entry);
            at += sizeof entry;
            STOCKRECORD r{};
            ConvertCodeTableEntry(entry, &r);
            r.market = static_cast<uint8_t>(market);
            r.klass = 1;
            records[market].push_back(r);
        }
        counts[market] = static_cast<int>(records[market].size());
    }
    CStockCodeIndex index;
    for (int market = 0; market < 2; ++market) index.Build(market, records[market].data(), counts[market]);

    CFileTransfer transfer;
    bool stopped = false;
    std::vector<uint8_t> before = fuzzing::FileBytes(gbbq);
    while (!stopped && size - at >= 3) {
        const uint8_t step = data[at] % 4;
        size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) length = size - at;
        link.SetBody(data + at, length);
        at += length;
        switch (step) {
        case 0: {
            int flag = 0;
            char digest[33];
            const int32_t announced = codec->ParseFileInfo(link.Answer(), &flag, digest);
            if (announced <= 0) break;  // nothing to fetch: the download goes on with the next file
            const bool begun = transfer.Begin(announced);
            if (begun != (announced <= CFileTransfer::kMaxLength) || begun != transfer.Active()) __builtin_trap();
            stopped = !begun;
            break;
        }
        case 1: {
            if (!transfer.Active()) break;  // a piece nobody asked for is ignored
            const CFileTransfer::Step got = transfer.TakePiece(*codec, link.Answer());
            if (transfer.Received() < 0 || transfer.Received() > transfer.Length()) __builtin_trap();
            if (got == CFileTransfer::Step::Done && transfer.Received() != transfer.Length()) __builtin_trap();
            if (got != CFileTransfer::Step::More) transfer.Clear();
            stopped = got == CFileTransfer::Step::Bad;
            break;
        }
        case 2: {
            // The download finds the stocks through its index of the code tables: it must store what a
            // walk through the tables stores.
            std::vector<STOCKRECORD> walked[2] = {records[0], records[1]};
            const int found =
                codec->ParseBaseData(link.Answer(), counts[0], counts[1], walked[0].data(), walked[1].data());
            const int n =
                codec->ParseBaseData(link.Answer(), counts[0], counts[1], records[0].data(), records[1].data(), &index);
            if (n != found) __builtin_trap();
            for (int market = 0; market < 2; ++market)
                if (!records[market].empty() && std::memcmp(walked[market].data(), records[market].data(),
                                                            records[market].size() * sizeof(STOCKRECORD)) != 0)
                    __builtin_trap();
            stopped = n < 0;
            break;
        }
        case 3: {
            int stocks = 0;
            if (codec->MergeCapitalChanges(link.Answer(), &stocks)) {
                before = fuzzing::FileBytes(gbbq);
            } else {
                // The whole answer is checked before the file is touched.
                if (fuzzing::FileBytes(gbbq) != before) __builtin_trap();
                stopped = true;
            }
            break;
        }
        }
    }

    // The next start reads what the login stored.
    std::vector<CAPITALEVENT> events;
    const GbbqRead read = ReadGbbqFile(gbbq.c_str(), &events);
    if (read != GbbqRead::Ok) __builtin_trap();
    return 0;
}
