// Lists the stock table as the client loads it: dump_stocks <home folder or user folder>
// One line per stock: stock index, code, name (GBK), stock type.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/app_state.h"
#include "core/message_box.h"
#include "core/stock_class.h"
#include "core/stock_table.h"

namespace {

int PrintMessage(HWND, const char* text, const char*, unsigned)
{
    fprintf(stderr, "dump_stocks: %s\n", text);
    return 1;
}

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
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    // A home folder holds the user folder "T0002"; a user folder holds the stock files itself.
    if (!IsFile(folder + "SZex.TNF") && IsFile(folder + "T0002\\SZex.TNF"))
        folder += "T0002\\";
    if (folder.size() >= sizeof(UserFolder)) {
        fprintf(stderr, "dump_stocks: folder name too long\n");
        return 2;
    }
    strcpy(UserFolder, folder.c_str());
    SetMessageBoxHook(PrintMessage);

    CStockDataMgr table;
    if (!table.LoadStockTables(true))
        return 1;
    printf("%-6s %-8s %-16s %s\n", "index", "code", "name", "type");
    const int total = table.GetStockCount(10);
    for (int index = 0; index < total; ++index) {
        const STOCKRECORD* s = table.GetStockByIndex(index);
        if (s)
            printf("%-6d %-8s %-16s %d\n", index, s->code, s->name, GetStockType(s->market, s->code));
    }
    return 0;
}
