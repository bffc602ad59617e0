// What the information views' commands do, read from the running client (tests/app/command_drive.h,
// Row::effect) and checked against the home's files and the stand-in hosts' texts: the text the company
// information view shows for its stock (the host's text of the stock, or the local report built from the stock
// table), the keyword dialog of 资料检索 (the scopes of the view that asked, the history of user.ini [TXTFIND])
// and the result dialog of 检索结果 (the rows of the home's TxtFind.dat or NewsFind.dat), the news view's lists
// (the sources, a host category's titles and the text of the title chosen), and the view a command goes back
// to.
#pragma once

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "res/info_views_res.h"
#include "tests/app/client_text.h"
#include "tests/app/command_drive.h"
#include "tests/app/command_drive_effects.h"
#include "tools/quote_host/info_texts.h"

namespace drive {

// ---- the client's controls -----------------------------------------------------------------------------

// The text a list or tree view of the client's writes into an item record of its own kind: the record and its
// text live in the client's memory, so they are copied there, the message sent and the text read back.
template <typename Item>
std::string ClientItemText(DWORD pid, HWND control, UINT message, WPARAM wParam, const Item& item)
{
    struct Record {
        Item item;
        char text[300];
    };
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return "<no process>";
    auto* at = static_cast<Record*>(VirtualAllocEx(process, nullptr, sizeof(Record), MEM_COMMIT, PAGE_READWRITE));
    std::string text = "<no memory>";
    Record record{};
    record.item = item;
    record.item.pszText = at ? at->text : nullptr;
    record.item.cchTextMax = sizeof record.text;
    SIZE_T moved = 0;
    if (at && WriteProcessMemory(process, at, &record, sizeof record, &moved) && moved == sizeof record) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(control, message, wParam, reinterpret_cast<LPARAM>(at), SMTO_NORMAL, ScaledDeadline(5000),
                            &result);
        text = ReadProcessMemory(process, at, &record, sizeof record, &moved) && moved == sizeof record
                   ? std::string(record.text, strnlen(record.text, sizeof record.text))
                   : "<unread>";
    }
    if (at) VirtualFreeEx(process, at, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

// The text of a cell of a list view of the client's.
inline std::string ClientListCell(DWORD pid, HWND list, int row, int column)
{
    LVITEMA item{};
    item.iSubItem = column;
    return ClientItemText(pid, list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), item);
}

// Selects and focuses a row of a list view of the client's, as a click on it does (its owner is told the
// change before the call returns); false when the list did not take it.
inline bool SelectClientListRow(DWORD pid, HWND list, int row)
{
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    RemoteMemory remote(pid, &item, sizeof item);
    DWORD_PTR result = 0;
    return remote.Ok() &&
           SendMessageTimeoutA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), remote.Param(), SMTO_NORMAL,
                               ScaledDeadline(5000), &result) &&
           result != 0;
}

// The text of an item of a tree view of the client's.
inline std::string ClientTreeItemText(DWORD pid, HWND tree, LPARAM handle)
{
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = reinterpret_cast<HTREEITEM>(handle);
    return ClientItemText(pid, tree, TVM_GETITEMA, 0, item);
}

// A text of a control of the client's in its code page (GBK): asked in wide characters, which the system
// carries from one process to the other (a combo box's own text is no caption the system keeps).
inline std::string Gbk(const wchar_t* wide)
{
    char text[1024] = "";
    WideCharToMultiByte(936, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

inline std::string SentText(HWND window)
{
    wchar_t wide[512] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(wide), SMTO_NORMAL, ScaledDeadline(5000),
                        &copied);
    return Gbk(wide);
}

// The entries of a combo box of the client's, top down.
inline std::vector<std::string> ComboEntries(HWND combo)
{
    std::vector<std::string> entries;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count && i < 100; ++i) {
        wchar_t text[300] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 300)
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(Gbk(text));
    }
    return entries;
}

inline std::string JoinedTexts(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts) all += (all.empty() ? "\"" : ", \"") + t + "\"";
    return all.empty() ? "nothing" : all;
}

// ---- the company information's text ---------------------------------------------------------------------

// The active view's text (its rich edit's), without line ends.
inline std::string ViewText(CommandDrive& d) { return Words(RichText(d.client.Id(), RichEditIn(PaneOf(d.Active())))); }

// The stock of the market the company-information view names in its title ("个股资料-<name>"), null when none.
inline const FixtureStock* TextViewStock(CommandDrive& d)
{
    const std::string title = CommandDrive::TitleOf(d.Active());
    const std::string prefix = "个股资料-";
    if (title.rfind(prefix, 0) != 0) return nullptr;
    const std::string name = Trimmed(title.substr(prefix.size()));
    for (const FixtureStock& s : FixtureStocks())
        if (s.name == name) return &s;
    return nullptr;
}

// The company-information view shows the stand-in host's text of the stock its title names (the host's first
// source), whole.
inline Effect HostTextShown(CommandDrive& d)
{
    return [&d](std::string* found) {
        const FixtureStock* stock = TextViewStock(d);
        const std::string now = ViewText(d);
        if (!stock) {
            *found = "the view \"" + CommandDrive::TitleOf(d.Active()) + "\" names no stock of the market";
            return false;
        }
        const std::string wanted = Words(standin_info::StockText(stock->code));
        *found = "the view shows " + std::to_string(now.size()) + " bytes \"" + now.substr(0, 120) +
                 "\", not the host's text of " + stock->code + " (" + std::to_string(wanted.size()) + " bytes)";
        return now == wanted;
    };
}

// The company-information view shows the local report of the stock its title names, built from the stock table:
// the section of its capital changes titled with its name and code, and its total capital from the base data.
inline Effect LocalReportShown(CommandDrive& d)
{
    return [&d](std::string* found) {
        const FixtureStock* stock = TextViewStock(d);
        if (!stock) {
            *found = "the view \"" + CommandDrive::TitleOf(d.Active()) + "\" names no stock of the market";
            return false;
        }
        const std::string now = ViewText(d);
        *found = "the view shows \"" + now.substr(0, 160) + "\"";
        if (now.find("(" + stock->code + ")权息资料") == std::string::npos) return false;
        float capital = 0;
        for (const STOCKRECORD& r : DriveMarket().market[stock->market].stocks)
            if (std::string(r.code, strnlen(r.code, sizeof r.code)) == stock->code) capital = r.base[BF_ZGB];
        const size_t at = now.find("总股本:");
        const double shown = at == std::string::npos ? -1 : std::atof(now.c_str() + at + std::strlen("总股本:"));
        *found += ", its total capital " + std::to_string(shown) + " against " + std::to_string(capital) +
                  " in the base data of " + stock->code;
        return std::fabs(shown - capital) < 0.01;
    };
}

// ---- the search and its results ------------------------------------------------------------------------

// The keyword dialog (资料检索) asks with the scopes of the view that opened it, the first chosen, and offers
// the home's search history (user.ini [TXTFIND]) in its order, the newest typed in its box.
inline Effect SearchAsked(CommandDrive& d, std::string scope0, std::string scope1, std::vector<std::string> history)
{
    return [&d, scope0, scope1, history](std::string* found) {
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog("资料检索").With(IDC_TXTFIND_TEXT));
        if (!dialog) {
            *found = "no 资料检索 dialog";
            return false;
        }
        HWND combo = GetDlgItem(dialog, IDC_TXTFIND_TEXT);
        const std::vector<std::string> entries = ComboEntries(combo);
        const std::string first = GbkText(GetDlgItem(dialog, IDC_TXTFIND_SCOPE1));
        const std::string second = GbkText(GetDlgItem(dialog, IDC_TXTFIND_SCOPE2));
        const std::string typed = SentText(combo);
        const bool firstChosen = SendMessageA(GetDlgItem(dialog, IDC_TXTFIND_SCOPE1), BM_GETCHECK, 0, 0) == BST_CHECKED;
        *found = "the dialog asks \"" + first + "\" (" + (firstChosen ? "chosen" : "not chosen") + ") or \"" + second +
                 "\", offers " + JoinedTexts(entries) + ", \"" + typed + "\" typed";
        return first == scope0 && second == scope1 && firstChosen && entries == history && !history.empty() &&
               typed == history[0];
    };
}

// A file a search found, as the result files keep it: the source's index and the file's path.
struct FoundFile {
    int source = 0;
    std::string path;
};

// Writes a result file of the search (TxtFind.dat: records of 257 bytes, NewsFind.dat: 258): the header of 255
// bytes with the search text, then a record a file: its source's index (a signed byte) and its path (256 bytes).
inline void WriteFindFile(const std::string& path, const std::string& text, size_t recordBytes,
                          const std::vector<FoundFile>& files)
{
    std::string bytes(255, '\0');
    bytes.replace(0, std::min<size_t>(text.size(), 254), text.substr(0, 254));
    for (const FoundFile& f : files) {
        std::string record(recordBytes, '\0');
        record[0] = static_cast<char>(static_cast<signed char>(f.source));
        record.replace(1, std::min<size_t>(f.path.size(), 255), f.path.substr(0, 255));
        bytes += record;
    }
    WriteText(path, bytes);
}

// A row the result dialog lists: the source it names and the file's path.
struct ResultRow {
    std::string source, path;
};

// The result dialog (检索结果) says what was searched for and lists the rows, the first selected.
inline Effect ResultsListed(CommandDrive& d, std::string text, std::vector<ResultRow> rows)
{
    return [&d, text, rows](std::string* found) {
        HWND dialog = FindProcessWindow(d.client.Id(), WindowIs::Dialog("检索结果").With(IDC_RESULT_LIST));
        if (!dialog) {
            *found = "no 检索结果 dialog";
            return false;
        }
        HWND list = GetDlgItem(dialog, IDC_RESULT_LIST);
        const std::string title = GbkText(GetDlgItem(dialog, IDC_RESULT_TITLE));
        const LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        std::vector<std::string> listed;
        bool same = count == static_cast<LRESULT>(rows.size());
        for (LRESULT i = 0; i < count && i < 50; ++i) {
            const std::string source = ClientListCell(d.client.Id(), list, static_cast<int>(i), 0);
            const std::string path = ClientListCell(d.client.Id(), list, static_cast<int>(i), 1);
            listed.push_back(source + " | " + path);
            same = same && static_cast<size_t>(i) < rows.size() && rows[i].source == source && rows[i].path == path;
        }
        const LRESULT selected = SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
        *found = "the dialog says \"" + title + "\" and lists " + JoinedTexts(listed) + ", row " +
                 std::to_string(selected) + " selected";
        return title == "\"" + text + "\" 检索结果" && same && !rows.empty() && selected == 0;
    };
}

// ---- the view a command goes to ------------------------------------------------------------------------

// The active view is this very window (the one a command goes back to, not a new one of its kind), titled so.
inline Effect ViewIsWindow(CommandDrive& d, HWND view, std::string title)
{
    return [&d, view, title](std::string* found) {
        const HWND active = d.Active();
        *found = "the active view is \"" + CommandDrive::TitleOf(active) + "\"" +
                 (active == view ? "" : ", another window than the one it came from");
        return active == view && CommandDrive::TitleOf(active).rfind(title, 0) == 0;
    };
}

}  // namespace drive
