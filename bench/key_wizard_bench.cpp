// The keyboard wizard's matcher on the full synthetic market (5,000 stocks, a former name for every
// tenth stock, the fixture's system and user blocks): 200 typed prefixes, each matched with commands on
// and its rows formatted as the popup does. key_wizard_bench [rounds]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "core/logic/app_state.h"
#include "core/blocks.h"
#include "core/categories.h"
#include "core/key_wizard.h"
#include "core/key_wizard_sources.h"
#include "core/market_session.h"
#include "base/pinyin.h"
#include "core/stock_table.h"
#include "core/console_shell.h"
#include "tools/fixture/blocks_fixture.h"
#include "tools/fixture/market_fixture.h"

namespace {

// What a user types: growing prefixes of codes, of initials, and of command keys.
std::vector<std::string> TypedPrefixes(const KeyWizardSources& s)
{
    std::vector<std::string> typed;
    const size_t n = s.stocks.size();
    for (size_t i = 0; typed.size() < 200; i = (i + 97) % n) {
        const KeyWizardStock& stock = s.stocks[i];
        const std::string code = stock.code;
        const std::string initials = stock.initials;
        for (size_t len = 1; len <= code.size() && typed.size() < 120; ++len) typed.push_back(code.substr(0, len));
        for (size_t len = 1; len <= initials.size() && typed.size() < 180 && typed.size() >= 120; ++len)
            typed.push_back(initials.substr(0, len));
        if (typed.size() >= 180)
            for (const char* key : {".",   ".5", ".50", ".501", "6",   "61", "K",   "KD", "F",   "FS",
                                    "FST", "M",  "M1",  "ZX",   "ZXG", "HL", "HLJ", "JR", "JRH", "?"})
                if (typed.size() < 200) typed.push_back(key);
    }
    return typed;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;
    std::string home = fixture::MakeTempFolder("wizbench");
    fixture::Options options;
    options.full = true;
    if (!fixture::WriteMarketFixture(home, options)) {
        fprintf(stderr, "cannot write the fixture\n");
        return 1;
    }
    const std::string user = fixture::UserFolderOf(home);
    ConsoleShell console("key_wizard_bench");
    CMarketSession session(console);
    strncpy(LiveState().userFolder, user.c_str(), sizeof(LiveState().userFolder) - 1);
    const fixture::MarketData data = fixture::BuildMarketData(options);
    fixture::WriteBlocksFixture(user, data);

    CStockDataMgr table;
    if (!table.LoadStockTables(false)) return 1;
    LiveState().blockCfg = fixture::FixtureBlockCfg();
    KeyWizardInputs inputs;
    inputs.indicators = {{"MACD", "平滑异同平均", "", false},
                         {"KDJ", "随机指标", "", false},
                         {"RSI", "相对强弱", "", false},
                         {"BOLL", "布林线", "", false}};
    double t0 = Seconds();
    KeyWizardSources sources;
    BuildKeyWizardSources(table, inputs, &sources);
    // Former names: every tenth stock once carried the name of the stock after it.
    const int count = static_cast<int>(sources.stocks.size());
    for (int i = 0; i + 1 < count; i += 10) {
        const char* name = sources.stocks[static_cast<size_t>(i + 1)].name;
        sources.formerNames.push_back({i, name, GetPinyinInitials(name, 8)});
    }
    printf("sources: %d stocks, %zu former names, %zu system blocks, %zu user blocks, built in %.2f ms\n", count,
           sources.formerNames.size(), sources.systemBlocks.size(), sources.userBlocks.size(), (Seconds() - t0) * 1000);

    const std::vector<std::string> typed = TypedPrefixes(sources);
    std::vector<int32_t> ids(kKeyWizardCapacity);
    for (int round = 0; round < rounds; ++round) {
        long results = 0;
        double match = 0, rows = 0, worst = 0, worstMatch = 0;
        std::string worstText;
        int worstResults = 0;
        // Each keystroke a few times: its best time is the code's, the worst single time also holds whatever
        // else the machine ran meanwhile (on a loaded machine a thread waits several milliseconds for a core).
        double worstSingle = 0;
        for (const std::string& text : typed) {
            double best = 1e9, bestMatch = 0;
            int n = 0;
            for (int repeat = 0; repeat < 5; ++repeat) {
                const double a = Seconds();
                n = MatchKeyWizard(sources, text.c_str(), true, kKeyWizardCapacity, ids.data());
                const double b = Seconds();
                KeyWizardRow row;
                for (int k = 0; k < n; ++k)
                    FormatKeyWizardRow(sources, text.c_str(), ids[static_cast<size_t>(k)], &row);
                const double c = Seconds();
                if (repeat == 0) {
                    match += b - a;
                    rows += c - b;
                    worstSingle = std::max(worstSingle, c - a);
                }
                if (c - a < best) {
                    best = c - a;
                    bestMatch = b - a;
                }
            }
            if (best > worst) {
                worst = best;
                worstMatch = bestMatch;
                worstText = text;
                worstResults = n;
            }
            results += n;
        }
        const double per = 1000.0 / static_cast<double>(typed.size());
        printf("round %d: %zu prefixes, %ld results; per keystroke: match %.3f ms, match + rows %.3f ms; worst "
               "keystroke %.3f ms (\"%s\": %d results, match %.3f ms; best of 5 each), worst single time %.3f ms\n",
               round, typed.size(), results, match * per, (match + rows) * per, worst * 1000, worstText.c_str(),
               worstResults, worstMatch * 1000, worstSingle * 1000);
    }
    LiveState().blockCfg.clear();
    fixture::RemoveFolder(home);
    return 0;
}
