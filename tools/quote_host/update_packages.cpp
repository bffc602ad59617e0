// The reference packages of the data update, written into the host's file folder: "ggdata.zip" with the
// two enciphered share-reform files and "cloud.zip" with a custom-page configuration and its one page
// over stocks of the fixture market.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/blowfish.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/quote_host/quote_host.h"

namespace quotehost {

namespace {

const char kReformKey[] = "pmrv_63917402";

// Enciphered as the client deciphers: whole 8-byte blocks up to the last byte, which stays as it is.
std::string Encipher(std::vector<uint8_t> plain)
{
    const CBlowfish cipher(reinterpret_cast<const uint8_t*>(kReformKey), sizeof kReformKey - 1);
    const size_t blocks = plain.empty() ? 0 : (plain.size() - 1) / 8 * 8;
    cipher.Encrypt(plain.data(), blocks);
    return std::string(plain.begin(), plain.end());
}

// The first stocks of a market that are not indexes (codes not starting with "39" or "99").
std::vector<const STOCKRECORD*> PlainStocks(const fixture::Market& market, size_t count)
{
    std::vector<const STOCKRECORD*> stocks;
    for (const STOCKRECORD& s : market.stocks) {
        if (stocks.size() == count) break;
        if ((s.code[0] == '3' && s.code[1] == '9') || (s.code[0] == '9' && s.code[1] == '9')) continue;
        stocks.push_back(&s);
    }
    return stocks;
}

std::string Code(const STOCKRECORD& s) { return std::string(s.code, strnlen(s.code, 6)); }

}  // namespace

std::vector<uint8_t> BuildReformPackage(const CQuoteHost& host)
{
    std::vector<uint8_t> records;
    std::string text;
    int n = 0;
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD* s : PlainStocks(host.Market().market[m], 30)) {
            uint8_t r[78] = {};
            std::memcpy(r, s->code, 6);
            r[7] = static_cast<uint8_t>(m);
            r[8] = static_cast<uint8_t>(n % 7);
            const int32_t nonTradable = 5000 + 100 * n, tradable = 3000 + 50 * n, date = 20060315 + n;
            std::memcpy(r + 9, &nonTradable, 4);
            std::memcpy(r + 13, &tradable, 4);
            std::memcpy(r + 33, &date, 4);
            const float ratio = 3.0f + 0.1f * static_cast<float>(n);
            r[45] = 0;
            std::memcpy(r + 46, &ratio, 4);
            records.insert(records.end(), r, r + sizeof r);
            char section[128];
            std::snprintf(section, sizeof section, "###%d%s\n非流通股股东每10股送%.1f股 (模拟方案)\n", m,
                          Code(*s).c_str(), static_cast<double>(ratio));
            text += section;
            ++n;
        }
    return BuildStoredZip(
        {{"gqgg.dat", Encipher(records)}, {"gqgg.tdt", Encipher(std::vector<uint8_t>(text.begin(), text.end()))}});
}

std::vector<uint8_t> BuildPagePackage(const CQuoteHost& host)
{
    std::string page = "#$#\n$ZQDM&&T&6|$ZQJC&&T&8|PE&市盈&F&6\n";
    int n = 0;
    for (int m = 0; m < 2; ++m)
        for (const STOCKRECORD* s : PlainStocks(host.Market().market[m], 60)) {
            char row[64];
            std::snprintf(row, sizeof row, "%s|%s|%.1f\n", Code(*s).c_str(), m ? "沪" : "深", 10.0 + 2.5 * n++);
            page += row;
        }
    return BuildStoredZip({
        {"cloud.cfg", "[GROUP]\r\nNum=1\r\nName01=主站页\r\n[GROUP01]\r\nNum=1\r\nName01=估值\r\nTitle01=主站估值\r\n"},
        {"cloud00.dat", page},
    });
}

bool WriteUpdatePackages(const CQuoteHost& host, const std::string& folder)
{
    std::string dir = folder;
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return fixture::WriteBytes(dir + "ggdata.zip", BuildReformPackage(host)) &&
           fixture::WriteBytes(dir + "cloud.zip", BuildPagePackage(host));
}

}  // namespace quotehost
