// The settings files through a whole run of the client: loaded at the start, written back at the
// close, and loaded again by the next start. Input: "user.ini", "Zexw.ini", "cloud.cfg" and the user
// formula file, parted by NUL bytes (a missing part is an empty file).
// A finding is a crash, a hang, or a next start that reads something else than the first one left:
// settings outside their ranges, sessions that make no trading day, counts past their bounds, or
// formulas that the next start cannot read.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "settings/config_sources.h"
#include "base/ini_document.h"
#include "settings/user_settings.h"
#include "core/logic/host_checks.h"
#include "libs/ZCalc/logic/formula_library.h"

namespace {

std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count)
{
    std::vector<std::string> parts(count);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part + 1 < count)
            ++part;
        else
            parts[part] += static_cast<char>(data[i]);
    }
    return parts;
}

// The saved user.ini without its tip numbers, which every close moves on by one: the lines whose key
// is TipFilePos in any case and spacing.
std::string WithoutTipNumber(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        const size_t eq = line.find('=');
        std::string key;
        for (char c : line.substr(0, eq == std::string::npos ? 0 : eq))
            if (c != ' ' && c != '\t') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key != "tipfilepos") out += line;
        at = end;
    }
    return out;
}

struct UserRun {
    UserIniSettings user;
    AppState state;
    std::string saved;
};

UserRun RunUserIni(const std::string& text)
{
    UserRun run;
    CIniDocument ini(text);
    UserIniContext context;
    context.userFolder = "C:\\h\\T0002\\";
    context.today = 20240105;
    LoadUserIni(ini, context, run.user, run.state);
    SaveUserIni(ini, run.user, run.state);
    run.saved = ini.Text();
    return run;
}

void CheckUserIni(const std::string& text)
{
    const UserRun first = RunUserIni(text);
    const UserRun next = RunUserIni(first.saved);
    if (next.user.tipFilePos < 0 || next.user.tipFilePos > 100000 || next.state.bigOrderAmount < 10 ||
        next.state.bigOrderAmount > 100000)
        __builtin_trap();
    // What the next close writes is what the first one wrote, but for the next tip.
    if (WithoutTipNumber(next.saved) != WithoutTipNumber(first.saved)) __builtin_trap();
}

void CheckSystemIni(const std::string& text)
{
    SystemSettings first, next;
    const CIniDocument ini(text);
    LoadSystemIni(ini, "C:\\h\\", "C:\\h\\T0002\\", 20240105, "", first);
    LoadSystemIni(CIniDocument(ini.Text()), "C:\\h\\", "C:\\h\\T0002\\", 20240105, "", next);
    for (int market = 0; market < 2; ++market)
        if (!ValidSessionTable(first.sessions[market]) ||
            std::memcmp(first.sessions[market].minutes, next.sessions[market].minutes,
                        sizeof first.sessions[market].minutes) != 0)
            __builtin_trap();
    if (first.infoMenu.size() > kMaxInfoMenuItems + 1 || first.infoMenu.size() != next.infoMenu.size())
        __builtin_trap();
}

void CheckGroupCfg(const std::string& text)
{
    const CIniDocument ini(text);
    const GroupTables first = LoadGroupCfg(ini);
    const GroupTables next = LoadGroupCfg(CIniDocument(ini.Text()));
    if (first.entries.size() > static_cast<size_t>(kMaxCloudGroups) || first.entries.size() != next.entries.size() ||
        first.records.size() != next.records.size())
        __builtin_trap();
    for (const GroupRecord& r : first.records)
        if (r.itemNames.size() > static_cast<size_t>(kMaxCloudGroupItems)) __builtin_trap();
    for (const GroupEntry& e : first.entries)
        if (e.groupIndex < 0 || e.groupIndex >= static_cast<int>(first.records.size())) __builtin_trap();
}

// The close writes every definition the start could read; the next start reads them all, undamaged.
void CheckFormulaFile(const std::string& text)
{
    std::vector<zcalc::FormulaDef> first, next;
    const zcalc::FormulaLoadReport read = zcalc::ReadUserFormulaText(text, first);
    const std::string saved = zcalc::FormatFormulaText(first);
    const zcalc::FormulaLoadReport again = zcalc::ReadUserFormulaText(saved, next);
    if (read.read != static_cast<int>(first.size()) || again.damaged != 0 || again.read != read.read ||
        zcalc::CountFormulaDefinitions(saved) != read.read)
        __builtin_trap();
    for (size_t i = 0; i < first.size(); ++i)
        if (next[i].name != first[i].name || next[i].kind != first[i].kind ||
            next[i].params.size() != first[i].params.size())
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> parts = Parts(data, size, 4);
    CheckUserIni(parts[0]);
    CheckSystemIni(parts[1]);
    CheckGroupCfg(parts[2]);
    CheckFormulaFile(parts[3]);
    return 0;
}
