// make_fixture writes the small market; dump_stocks lists it back as the stock table loads it, with
// the base figures of base.dbf and the extended stocks.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "core/stock_class.h"
#include "tests/harness/test_shell_host.h"
#include "tools/fixture/ext_market_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// Build paths are Unix paths; under Wine they lie on drive Z:.
std::string WindowsPath(const char* unixPath)
{
    // A Unix path such as "/build/a" becomes "Z:/build/a" and then "Z:\build\a". A path without a
    // leading slash gets no drive, and an empty one comes back empty.
    std::string path = unixPath;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// Runs a program and returns its exit code and standard output.
int RunProgram(const std::string& commandLine, std::string* output)
{
    // The TRUE makes both pipe handles inheritable, which the child needs in order to write to its
    // end.
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
    // The child has no use for the read end, so it is taken out of the inheritance again.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof(si);
    // With this flag all three standard handles come from si, so the two that are not redirected
    // are filled with the parent's own. Error output therefore goes to the test's stderr and not
    // into `output`.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes the command line through a non-const pointer, so it gets a writable
    // copy with its own terminating zero.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The parent must drop its copy of the write end before reading. ReadFile reports the end of
    // the pipe only once every write handle is closed, so the loop below would otherwise never
    // finish.
    CloseHandle(writeEnd);
    if (!started) {
        CloseHandle(readEnd);
        return -1;
    }
    // The output is drained before the wait: a child that filled the pipe would block in its
    // write, and a parent already waiting for it would wait in vain.
    char buffer[4096];
    DWORD got;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) output->append(buffer, got);
    CloseHandle(readEnd);
    WaitForSingleObject(pi.hProcess, 60000);
    // If the wait ran out, the code read here is STILL_ACTIVE (259), so a caller that expects 0
    // still fails.
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
}

TEST(FixturePrograms, MakeThenDumpTheSmallMarket)
{
    std::string home = fixture::MakeTempFolder("tools");
    ASSERT_FALSE(home.empty());
    home.pop_back();  // a backslash before the closing quote would escape it
    std::string made;
    DWORD start = GetTickCount();
    ASSERT_EQ(RunProgram("\"" + WindowsPath(MAKE_FIXTURE_EXE) + "\" \"" + home + "\" small 7", &made), 0) << made;
    printf("make_fixture small: %lu ms\n", GetTickCount() - start);

    std::string dump;
    ASSERT_EQ(RunProgram("\"" + WindowsPath(DUMP_STOCKS_EXE) + "\" \"" + home + "\"", &dump), 0) << dump;

    // The seed must equal the 7 on the make_fixture command line: the market is built again in
    // this process and serves as the expected value for each dumped row.
    fixture::Options options;
    options.seed = 7;
    fixture::MarketData data = fixture::BuildMarketData(options);
    const size_t n0 = data.market[0].stocks.size(), n1 = data.market[1].stocks.size();
    EXPECT_GE(n0, 120u);
    EXPECT_GE(n1, 120u);

    std::istringstream lines(dump);
    std::string line;
    std::getline(lines, line);
    // rfind with position 0 is a "starts with" test: it gives 0 for a match and npos otherwise.
    EXPECT_EQ(line.rfind("index", 0), 0u);
    size_t count = 0;
    bool sawShanghaiComposite = false, sawShenzhenComponent = false;
    int withBaseFigures = 0;
    // The second header line ends this loop and is consumed by it, so the loop for the extended
    // stocks starts at their first row.
    while (std::getline(lines, line) && line.rfind("index", 0) != 0) {
        std::istringstream fields(line);
        int index = -1, type = -1, dy = -1, hy = -1;
        double ltag = -1, zgb = -1, gjg = -1, frg = -1;
        std::string code, name;
        // Fields are split at white space, so a name containing a blank would shift the columns
        // after it.
        fields >> index >> code >> name >> type >> dy >> hy >> ltag >> zgb >> gjg >> frg;
        ASSERT_FALSE(fields.fail()) << line;
        ASSERT_EQ(index, static_cast<int>(count)) << line;
        // The dump numbers market 0 first and runs on into market 1. With n0 = 130, row 129 is the
        // last of market 0 and row 130 is stock 0 of market 1.
        const int market = count < n0 ? 0 : 1;
        const STOCKRECORD& s = data.market[market].stocks[market == 0 ? count : count - n0];
        EXPECT_EQ(code, s.code);
        EXPECT_EQ(name, s.name);
        EXPECT_EQ(type, GetStockType(market, s.code));
        // base.dbf gives every share its figures back; indices have no row.
        if (!IsIndexCode(s.code, market)) {
            EXPECT_NEAR(ltag, s.LTAG, 0.01) << line;
            // A zero dy is taken as a row without base figures and skipped. The count of rows with
            // a positive gjg, checked after the loop, keeps the test from passing when nearly all
            // are skipped.
            if (dy != 0) {
                EXPECT_EQ(dy, s.DY) << line;
                EXPECT_NEAR(gjg, s.base[BF_GJG], 0.01) << line;
                EXPECT_NEAR(frg, s.base[BF_FRG], 0.01) << line;
                withBaseFigures += gjg > 0;
            }
        }
        sawShanghaiComposite |= market == 1 && code == "999999" && type == 18;
        sawShenzhenComponent |= market == 0 && code == "399001" && type == 9;
        ++count;
    }
    // The loop checks only the rows that are there, so a dump that stops early shows up here.
    EXPECT_EQ(count, n0 + n1);
    EXPECT_TRUE(sawShanghaiComposite);
    EXPECT_TRUE(sawShenzhenComponent);
    EXPECT_GT(withBaseFigures, 100);

    // The extended stocks follow as 10000 + k with their market names.
    fixture::ExtMarketData ext = fixture::BuildExtMarketData(options.seed);
    int k = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int index = -1, type = -1, decimals = -1, session = -1;
        std::string code, name, marketName;
        fields >> index >> code >> name >> type >> marketName >> decimals >> session;
        ASSERT_FALSE(fields.fail()) << line;
        // Surplus rows stop the test here before the index runs past the codes; missing rows are
        // caught by the count after the loop.
        ASSERT_LT(static_cast<size_t>(k), ext.codes.size());
        const CODELISTRECORD& row = ext.codes[static_cast<size_t>(k)];
        EXPECT_EQ(index, 10000 + k);
        EXPECT_EQ(code, row.code);
        // A code without a name of its own is listed under its code.
        EXPECT_EQ(name, row.name[0] ? row.name : row.code);
        EXPECT_EQ(type, row.marketId);
        for (const EXTMARKETENTRY& m : ext.markets) {
            if (m.marketId == row.marketId) {
                EXPECT_EQ(marketName, m.name) << line;
            }
        }
        EXPECT_EQ(session, row.session);
        ++k;
    }
    EXPECT_EQ(static_cast<size_t>(k), ext.codes.size());

    std::string refused;
    EXPECT_NE(RunProgram("\"" + WindowsPath(DUMP_STOCKS_EXE) + "\" \"" + home + "\\missing\"", &refused), 0);
    fixture::RemoveFolder(home);
}

TEST(FixturePrograms, SameSeedSameMarketAndTheFullSize)
{
    fixture::Options a, b;
    b.seed = a.seed + 1;
    fixture::MarketData x = fixture::BuildMarketData(a), y = fixture::BuildMarketData(a),
                        z = fixture::BuildMarketData(b);
    // memcmp takes its length from x, so y must hold as many records before the two are compared.
    ASSERT_EQ(x.market[1].stocks.size(), y.market[1].stocks.size());
    // The comparison covers whole records, including bytes behind the end of short strings, so the
    // same seed has to reproduce those too.
    EXPECT_EQ(
        memcmp(x.market[1].stocks.data(), y.market[1].stocks.data(), x.market[1].stocks.size() * sizeof(STOCKRECORD)),
        0);
    EXPECT_NE(
        memcmp(x.market[1].stocks.data(), z.market[1].stocks.data(), x.market[1].stocks.size() * sizeof(STOCKRECORD)),
        0);

    // The small market carries every instrument family the tests rely on.
    int indices = 0, funds = 0, warrants = 0, st = 0, threeDecimals = 0;
    for (int m = 0; m < 2; ++m) {
        for (const STOCKRECORD& s : x.market[m].stocks) {
            indices += IsIndexCode(s.code, m);
            int type = GetStockType(m, s.code);
            // Each comparison adds 0 or 1. The families may overlap: a fund quoted with three
            // decimals counts in both totals.
            funds += type == ST_SZ_ETF || type == ST_SZ_FUND || type == ST_SH_FUND;
            warrants += type == ST_SZ_WARRANT || type == ST_SH_WARRANT;
            st += strstr(s.name, "ST") != nullptr;
            threeDecimals += s.decimals == 3;
        }
    }
    EXPECT_GE(indices, 10);
    EXPECT_GE(funds, 10);
    EXPECT_GE(warrants, 4);
    EXPECT_GE(st, 4);
    EXPECT_GE(threeDecimals, 10);

    fixture::Options full;
    full.full = true;
    fixture::MarketData big = fixture::BuildMarketData(full);
    // The full size is the sum over both markets, not the size of each.
    EXPECT_EQ(big.market[0].stocks.size() + big.market[1].stocks.size(), 5000u);
    // Both sizes hold the indexes the status bar shows by default (上证, 深证, 沪深, 中小).
    for (const fixture::MarketData* market : {&x, &big}) {
        // Each pair is a market number and a code, and the code is searched for in that market
        // only.
        for (const auto& index : {std::make_pair(1, "999999"), std::make_pair(0, "399001"), std::make_pair(0, "399300"),
                                  std::make_pair(0, "399101")}) {
            const auto& stocks = market->market[index.first].stocks;
            EXPECT_TRUE(std::any_of(stocks.begin(), stocks.end(),
                                    [&](const STOCKRECORD& s) { return std::strcmp(s.code, index.second) == 0; }))
                << index.second << (market == &big ? " (full)" : " (small)");
        }
    }
}

}  // namespace
