// The custom-layout view's layout files: loading a layout into the tree and saving the tree back.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/ini_document.h"
#include "core/ext_market.h"
#include "core/market_session.h"
#include "core/stock_table.h"
#include "base/text_helpers.h"
#include "units/com_view2.h"
#include "units/logic/layout_build.h"
#include "units/panels/zhsort_unit.h"
#include "units/unit_messages.h"

namespace units {
namespace {

// The layout file, read once; writes change the document, which Save puts back on disk whole.
class CLayoutDocument : public ILayoutProfile {
public:
    explicit CLayoutDocument(const std::string& path) : m_path(path), m_ini(CIniDocument::FromFile(path)) {}
    // Leaves *value untouched when the key is absent, so a caller can preset a default and ignore
    // the result, as LoadPadList does with the Name key.
    bool Read(const std::string& section, const std::string& key, std::string* value) const override
    {
        // Values are read into buffers of 256 bytes; a key without a value counts as absent.
        const char* absent = "\x01";
        std::string text = m_ini.GetString(section.c_str(), key.c_str(), absent, 256);
        if (text == absent) return false;
        *value = std::move(text);
        return true;
    }
    void Write(const std::string& section, const std::string& key, const std::string& value) override
    {
        m_ini.SetString(section.c_str(), key.c_str(), value);
    }
    bool Save() const { return m_ini.Save(m_path); }

private:
    std::string m_path;
    CIniDocument m_ini;
};

// The result ends in a backslash, so callers append a file name or a search pattern to it
// directly.
std::string PadFolder(const std::string& userFolder) { return WithBackslash(userFolder, "\\/") + "PAD\\"; }

// A directory of that name counts as absent, and so does a path whose attributes cannot be read
// for whatever reason.
bool FileExists(const std::string& path)
{
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// An empty title and "tmp" both give PAD\tmp.spo, while a title "a" gives PAD\a.sp. The different
// extension keeps the draft out of LoadPadList, which accepts only names ending in ".sp".
std::string CComView2::LayoutPath(const std::string& title) const
{
    const std::string folder = PadFolder(m_options.userFolder);
    if (title.empty() || title == "tmp") return folder + "tmp.spo";
    return folder + title + ".sp";
}

void CComView2::LoadGroupStocks(const LayoutFile& file)
{
    CStockDataMgr& table = m_session.StockData();
    for (int g = 0; g < 4; ++g) {
        int market = 0;
        std::string code;
        // A group whose stock cannot be found (the default codes of a file that names none among them) has
        // none: its units open empty rather than on whatever stock an index of the table holds.
        m_groupStocks[g] = -1;
        if (!ParseGroupStockCode(file.groupCodes[g], &market, &code)) continue;
        const uint16_t index = table.GetStockIndex(code.c_str(), market);
        if (index != NO_STOCK) m_groupStocks[g] = static_cast<short>(index);
    }
}

// Returns 0 with the open layout untouched when the file does not exist, and 1 once the units are
// made. It does not arrange them: OpenLayout calls LayoutAll afterwards.
int CComView2::LoadLayout(const std::string& title)
{
    const std::string path = LayoutPath(title);
    if (!FileExists(path)) return 0;
    // An empty title is recorded as "tmp", because FinishLayout and the commands recognise the
    // draft by that word.
    m_layoutTitle = title.empty() ? "tmp" : title;
    CLayoutDocument profile(path);
    LayoutFile file;
    // The market names go into m_names before the file is read, since ReadLayoutFile works with
    // them. SaveLayout keeps the same order before writing.
    NameExtendedGrids();
    ReadLayoutFile(profile, m_names, m_options.hasDS, &file);
    m_isFixed = file.isFixed != 0;
    // A file without a name leaves m_layoutName as the caller set it, for example to the list
    // record's name in OpenLayout.
    if (file.hasName) m_layoutName = file.name;
    // The file is already in memory here. The old units must go before BuildLayoutTree fills
    // m_tree and the slots are numbered from 0 again.
    DeleteAll();
    LoadGroupStocks(file);

    const RECT client = ClientRect();
    const int built = BuildLayoutTree(file, LayoutRect{client.left, client.top, client.right, client.bottom}, &m_tree);
    // Slot n belongs to step n of the file. The loop runs to the number of slots built, not to the
    // number of steps read.
    for (int slot = 0; slot < built; ++slot) {
        const LayoutStep& s = file.steps[slot];
        // Groups count from 1 in a step but from 0 in StockOfGroup, so a step of group 1 asks for
        // StockOfGroup(0).
        CreateUnit(StockOfGroup(s.group - 1), s.type, s.style, slot);
        m_slotKeys[slot] = s;  // a grid's saved category, not the one it was made with
        RegisterUnit(slot);
        CUnitBase* unit = m_units.slots[slot].unit;
        // The cast gives null for a null unit as well as for a unit of another type, so a slot
        // left without a unit passes through.
        if (auto* ranking = dynamic_cast<panels::CZhsortUnit*>(unit))
            ranking->SetBoardSettings(s.sortNum, s.sortOpt, s.gpType);  // before its first paint
        if (unit != nullptr && s.type == FXT_UNIT) {
            unit->InitPeriod(s.fxPeriod);
            unit->SetPaneCount(s.wndNum, false);
        }
        if (CUnitBase* grid = GridAt(slot)) {
            // The tab set is the style counted from kFirstGridStyle, so that style itself gives 0.
            m_grids->BuildTabs(*grid, s.style - kFirstGridStyle);
            // While this flag is set, SlotKeys keeps the category read from the file. Without it,
            // a save soon after loading would store whatever the new grid shows at that moment.
            m_gridTypePending[slot] = true;
        }
    }
    return 1;
}

// Starts from the stored keys and overwrites in the copy what live units can report; m_slotKeys
// itself does not change. Each loop stops at the shorter of the unit count and the key list, so
// neither is indexed past its end.
std::vector<LayoutStep> CComView2::SlotKeys() const
{
    std::vector<LayoutStep> keys = m_slotKeys;
    // A grid saves the category it shows now (one still waiting for its saved category keeps that).
    for (int slot = 0; slot < m_units.count && slot < static_cast<int>(keys.size()); ++slot)
        if (CUnitBase* grid = GridAt(slot); grid != nullptr && !m_gridTypePending[slot])
            m_grids->GetType(*grid, &keys[slot].gpType, &keys[slot].blockFlag);
    // A K-line unit saves the period and the pane count it shows now.
    for (int slot = 0; slot < m_units.count && slot < static_cast<int>(keys.size()); ++slot)
        if (m_units.slots[slot].unit != nullptr && m_units.slots[slot].type == FXT_UNIT) {
            const ChartUnitState chart = m_units.slots[slot].unit->ChartState();
            keys[slot].fxPeriod = chart.period;
            keys[slot].wndNum = chart.paneCount;
        }
    // A composite ranking saves its grid size, board order and category.
    for (int slot = 0; slot < m_units.count && slot < static_cast<int>(keys.size()); ++slot)
        if (const auto* ranking = dynamic_cast<const panels::CZhsortUnit*>(m_units.slots[slot].unit))
            ranking->GetBoardSettings(&keys[slot].sortNum, &keys[slot].sortOpt, &keys[slot].gpType);
    return keys;
}

void CComView2::NameExtendedGrids()
{
    const ExtSideTables& side = m_session.StockData().ExtSide();
    // A negative count gives no names, and a count above the number of slots is cut to it, so
    // markets[n] stays inside the table.
    const int count = std::clamp<int>(side.marketCount, 0, kExtMarketSlots);
    for (int n = 0; n < count; ++n) {
        const EXTMARKETENTRY& market = side.markets[n];
        // The name may fill its array with no terminating zero, so its length is bounded by the
        // array size.
        m_names.AddExtendedMarket(n, std::string(market.name, strnlen(market.name, sizeof market.name)));
    }
}

// Writes the open layout to the file named by m_layoutTitle, so a caller that switches layouts
// must call this before changing the title. Callers with no shortcut number to give pass -1.
void CComView2::SaveLayout(int shortcut)
{
    const std::string path = LayoutPath(m_layoutTitle);
    const size_t cut = path.find_last_of('\\');
    // Creates the PAD folder itself and no level above it. When the folder already exists the call
    // fails, which does no harm.
    if (cut != std::string::npos) ::CreateDirectoryA(path.substr(0, cut).c_str(), nullptr);
    LayoutFile file;
    file.name = m_layoutName.empty() ? m_layoutTitle : m_layoutName;
    CStockDataMgr& table = m_session.StockData();
    for (int g = 0; g < 4; ++g) {
        // A group with no stock, or whose index gives no record, keeps the code a new LayoutFile
        // starts with.
        const STOCKRECORD* r = m_groupStocks[g] >= 0 ? table.GetStockByIndex(m_groupStocks[g]) : nullptr;
        if (r != nullptr) file.groupCodes[g] = GroupStockCode(GetStockMarket(r), r->code);
    }
    file.cmdNum = shortcut;
    file.steps = CollectLayoutSteps(m_tree, SlotKeys());
    // The document starts from the file already on disk, so keys that WriteLayoutFile does not set
    // keep their old values.
    CLayoutDocument profile(path);
    NameExtendedGrids();
    WriteLayoutFile(profile, m_names, file);
    profile.Save();
}

void CComView2::NewBlankLayout()
{
    const std::string path = LayoutPath("tmp");
    const size_t cut = path.find_last_of('\\');
    if (cut != std::string::npos) ::CreateDirectoryA(path.substr(0, cut).c_str(), nullptr);
    ::DeleteFileA(path.c_str());
    // Opened after the old draft is deleted, so that none of its keys carry over.
    CLayoutDocument profile(path);
    // Writes GPINDEX_VAR1 to GPINDEX_VAR4 with the values 140, 150, 160 and 170.
    for (int g = 0; g < 4; ++g)
        profile.Write("DEAFULTGP", "GPINDEX_VAR" + std::to_string(g + 1), std::to_string(140 + 10 * g));
    profile.Write("DEAFULTGP", "UnitNum", "1");
    profile.Save();
    // The shown units are dropped without saving. A caller that wants to keep them saves first, as
    // OpenLayout does.
    DeleteAll();
    m_layoutPos = kBlankLayoutPos;
    m_layoutTitle = "tmp";
    m_layoutName.clear();
    m_isFixed = false;
    m_editMode = true;
    CreateRoot(-1, -1, 0, 0, 0);
    LayoutAll(1);
    RenewFrameTitle();
    m_session.Shell().ShowMessage(m_hWnd, "提示:新建版面时,请点击右键进行操作!", "提示", MB_ICONINFORMATION);
}

// Returns false when the user cancels the naming dialog; edit mode then stays on and nothing is
// written. For a draft, the number from the dialog replaces the one passed in.
bool CComView2::FinishLayout(int shortcut)
{
    if (m_layoutTitle == "tmp") {
        std::string name = m_layoutName == "tmp" ? std::string() : m_layoutName;
        std::string title;
        if (!AskLayoutName(&name, &title, &shortcut)) return false;
        m_layoutName = name;
        m_layoutTitle = title;
    }
    m_editMode = false;
    SaveLayout(shortcut);
    // The list is read again after the save so that a newly written file is in it, and the
    // position is then found by name.
    m_padList = LoadPadList(m_options.userFolder);
    m_layoutPos = FindPadByName(m_padList, m_layoutName.empty() ? m_layoutTitle : m_layoutName);
    RenewFrameTitle();
    m_shell.PadListChanged();
    return true;
}

int CComView2::RenameLayout(const std::string& name, const std::string& title, int shortcut)
{
    if (m_isFixed || title.empty()) return 0;
    // The old path and name are taken before the members change, because the start layout and the
    // old file are matched against them below.
    const std::string oldPath = LayoutPath(m_layoutTitle);
    const std::string oldName = m_layoutName.empty() ? m_layoutTitle : m_layoutName;
    const bool wasEditing = m_editMode;
    m_layoutName = name.empty() ? title : name;
    m_layoutTitle = title;
    if (!m_shell.StartLayoutName().empty() && m_shell.StartLayoutName() == oldName)
        m_shell.StartLayoutRenamed(m_layoutName);
    const std::string newPath = LayoutPath(title);
    // The old file goes only once the new one is written, and before the list is read again.
    SaveLayout(shortcut);
    // When only the display name changed, both paths are equal and nothing is deleted.
    if (oldPath != newPath && FileExists(newPath)) ::DeleteFileA(oldPath.c_str());
    // This saves once more, refreshes the list, position and caption, and switches edit mode off,
    // so the earlier mode is put back afterwards.
    FinishLayout(shortcut);
    m_editMode = wasEditing;
    return 1;
}

std::vector<PadRecord> LoadPadList(const std::string& userFolder)
{
    const std::string folder = PadFolder(userFolder);
    std::vector<PadFileInfo> files;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "*.sp").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string title = found.cFileName;
            // Four characters is the least that leaves a title: "a.sp" gives "a", while a bare
            // ".sp" is skipped. The continue still goes through FindNextFileA in the loop
            // condition.
            if (title.size() < 4 || title.compare(title.size() - 3, 3, ".sp") != 0) continue;
            title.resize(title.size() - 3);
            CLayoutDocument profile(folder + found.cFileName);
            PadFileInfo info;
            info.title = title;
            profile.Read("DEAFULTGP", "Name", &info.name);
            std::string number;
            if (profile.Read("DEAFULTGP", "CmdNum", &number)) info.cmdNum = std::atoi(number.c_str());
            files.push_back(info);
        } while (::FindNextFileA(find, &found));
        ::FindClose(find);
    }
    return BuildPadList(files);
}

void CComView2::NewThreeUnitLayout()
{
    const int stock = m_session.StockData().GetStockIndex("600000", 1);
    // Unlike LoadGroupStocks, which marks a missing stock with -1, this falls back to index 0 of
    // the table.
    m_groupStocks[0] = static_cast<short>(stock == NO_STOCK ? 0 : stock);
    CreateRoot(FXT_UNIT, 100, 0, 0, 0);
    // The order matters: the second split works on slot 1, which exists only after the first.
    SplitUnit(0, HQ_UNIT, 0, kSplitLeftRight, 30, 0, 0, 0);
    SplitUnit(1, TICK_UNIT, 301, kSplitTopBottom, 50, 0, 0, 0);
    SetFocus(0);
    LayoutAll(1);
}

}  // namespace units
