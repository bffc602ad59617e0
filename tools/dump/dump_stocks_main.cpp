// Lists the stock table as the client loads it: dump_stocks <home folder or user folder>
// One line per exchange stock: stock index, code, name (GBK), stock type, then the base figures
// region, industry, LTAG, ZGB, GJG and FRG from "base.dbf". When the folder holds the extended
// markets' code list, a second part follows with one line per extended stock: stock index
// (10000 + k), code, name, stock type (its market number), market name, price decimals and
// session index.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/logic/app_state.h"
#include "core/base_data.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/message_box.h"
#include "core/stock_class.h"
#include "core/stock_table.h"
#include "core/console_shell.h"

namespace {

bool IsFile(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: dump_stocks <home folder or user folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    // A home folder holds the user folder "T0002"; a user folder holds the stock files itself.
    if (!IsFile(folder + "SZex.TNF") && IsFile(folder + "T0002\\SZex.TNF")) folder += "T0002\\";
    if (folder.size() >= sizeof(LiveState().userFolder)) {
        fprintf(stderr, "dump_stocks: folder name too long\n");
        return 2;
    }
    ConsoleShell shell("dump_stocks");
    CMarketSession session(shell);
    strcpy(session.State().userFolder, folder.c_str());
    CStockDataMgr& table = session.StockData();
    const MarketLoad load = session.Load(true);
    TellUser(nullptr, load.messages);
    if (!load) return 1;
    printf("%-6s %-8s %-16s %-4s %4s %4s %14s %14s %14s %14s\n", "index", "code", "name", "type", "DY", "HY", "LTAG",
           "ZGB", "GJG", "FRG");
    const int total = table.GetStockCount(10);
    for (int index = 0; index < total; ++index) {
        const STOCKRECORD* s = table.GetStockByIndex(index);
        if (s)
            printf("%-6d %-8s %-16s %-4d %4d %4d %14.2f %14.2f %14.2f %14.2f\n", index, s->code, s->name,
                   GetStockType(s->market, s->code), s->DY, s->HY, s->LTAG, s->base[BF_ZGB], s->base[BF_GJG],
                   s->base[BF_FRG]);
    }
    if (IsFile(folder + "codelist.inf")) {
        LiveState().extMarketSwitch = true;
        if (!LoadExtStocks(table)) {
            fprintf(stderr, "dump_stocks: the extended markets cannot be loaded\n");
        } else {
            printf("%-6s %-8s %-16s %-4s %-16s %s %s\n", "index", "code", "name", "type", "market", "decimals",
                   "session");
            for (int k = 0; k < table.GetExtCount(); ++k) {
                const STOCKRECORD* s = table.GetStockByIndex(EXT_STOCK_BASE + k);
                if (s)
                    printf("%-6d %-8s %-16s %-4d %-16s %d %d\n", EXT_STOCK_BASE + k, s->code, s->name,
                           GetStockType(s->market, s->code), GetExtMarketName(s), s->decimals, s->session);
            }
        }
    }
    // The snapshot of the extended quotes is the client's to write, not the dump's.
    LiveState().extMarketSwitch = false;
    g_StockData = nullptr;
    return 0;
}
