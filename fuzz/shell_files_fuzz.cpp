// The shell's readers of files from outside: the first byte chooses the reader, the rest is the file
// ("user.ini", "Zexw.ini", "Scheme.dat", "cloud.cfg", "neednote.dat" and connect.cfg as INI text; the
// column and alert files, "Block.cfg" and "urgent.dat" as bytes). Whatever they hold, the readers stay
// within their tables, and a written file reads back to the same tables.
#include <cstdint>
#include <cstring>
#include <string>

#include "settings/color_schemes.h"
#include "settings/column_files.h"
#include "settings/config_sources.h"
#include "base/ini_document.h"
#include "settings/user_settings.h"

// The first byte modulo 6 picks one branch, whose loaders all get the same remaining bytes; the
// branches share no state. A branch traps when a count, an index or a string terminator breaks its
// bound, and the scheme and column branches also write their tables out and load them again to
// compare. Where a result goes unchecked, as with the urgent notice, the run shows only that the
// reader gets through the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        CIniDocument ini(bytes);
        UserIniSettings user;
        AppState state;
        UserIniContext context;
        context.today = 20240105;
        LoadUserIni(ini, context, user, state);
        // Saving goes into the document just loaded, so the writer meets whatever odd lines the
        // input left there.
        SaveUserIni(ini, user, state);
        SystemSettings system;
        LoadSystemIni(CIniDocument(bytes), "C:\\h\\", "C:\\h\\T0002\\", 20240105, bytes, system);
        if (system.infoMenu.size() > kMaxInfoMenuItems + 1) __builtin_trap();
        break;
    }
    case 1: {
        // Bit 3 of the selector byte doubles as the flag: 1 and 13 both choose this branch, but 1
        // passes false and 13 passes true.
        SchemeTable t = LoadColorSchemes(CIniDocument(bytes), data[0] & 8);
        if (t.schemes.empty() || t.schemes.size() > kMaxSchemes || t.current < 0 ||
            t.current >= static_cast<int>(t.schemes.size()))
            __builtin_trap();
        CIniDocument out;
        SaveColorSchemes(out, t);
        SchemeTable back = LoadColorSchemes(out, false);
        // Only tables of three or more schemes must keep their count: 5 coming back as 4 traps, 2
        // coming back as 3 passes.
        if (back.schemes.size() != t.schemes.size() && t.schemes.size() >= 3) __builtin_trap();
        break;
    }
    case 2: {
        GroupTables g = LoadGroupCfg(CIniDocument(bytes));
        for (const GroupEntry& e : g.entries)
            if (e.groupIndex < 0 || e.groupIndex >= static_cast<int>(g.records.size())) __builtin_trap();
        AdvertTables a = LoadAdvertCfg(CIniDocument(bytes), "C:\\h\\",
                                       [](const std::string& s) { return static_cast<int>(s.size()); });
        if (a.buttonCount < 0 || a.buttonCount > kMaxAdvertButtons) __builtin_trap();
        WebLinkList first, second;
        LoadWebLinks(CIniDocument(bytes), first, second);
        if (first.links.size() > kMaxWebLinks || second.links.size() > kMaxWebLinks) __builtin_trap();
        break;
    }
    case 3: {
        ColumnTables t;
        SetBuiltinColumns(t);
        ParseColDat(bytes, t);
        ParseColWidth(bytes, t);
        ParseColWarn3(bytes, true, t);
        ParseColWarnTj(bytes, true, t);
        ParseColWarn2(bytes, t);
        ParseColWarnSelf(bytes, t);
        ParseUserFx(bytes, t);
        if (t.priceAlertCount < 0 || t.priceAlertCount > kMaxPriceAlerts) __builtin_trap();
        ColumnTables back;
        SetBuiltinColumns(back);
        // The second table starts from the same built-in columns, but takes the alert file before
        // the column file.
        ParseColWarn3(BuildColWarn3(t), true, back);
        ParseColDat(BuildColDat(t), back);
        // Comparing the written text covers just what BuildColDat puts out, not every field of the
        // tables.
        if (BuildColDat(back) != BuildColDat(t)) __builtin_trap();
        break;
    }
    case 4: {
        std::vector<BlockCfgRecord> blocks = ParseBlockCfg(bytes);
        if (blocks.size() > kMaxUserBlocks) __builtin_trap();
        // A length equal to the whole field means it holds no NUL, and reading it as a C string
        // would run past its end.
        for (const BlockCfgRecord& b : blocks)
            if (strnlen(b.name, sizeof b.name) == sizeof b.name ||
                strnlen(b.shortName, sizeof b.shortName) == sizeof b.shortName)
                __builtin_trap();
        break;
    }
    default: {
        UrgentNotice n;
        ParseUrgentNotice(bytes, 20240105, &n);
        break;
    }
    }
    return 0;
}
