/*
 * Shows the holdings in a modal dialog, priced through a lookup the client registers, and saves
 * them after each addition or deletion. The folder and the lookup are globals that the client sets
 * before it opens the dialog; without the lookup no stock is known and none can be added. The
 * dialog reads the file once into m_holdings, and from then on that list is the master: a change
 * goes to it first, then to the file, then to the rows on screen. Row i on screen is element i of
 * the list.
 */
#include "libs/zedozo/zedozo.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "libs/zedozo/logic/holdings.h"
#include "libs/zedozo/zedozo_res.h"

namespace {

HINSTANCE g_module = nullptr;
// Either empty or ending in a backslash, since HoldingsPath appends the file name directly. Empty
// means the current directory.
std::string g_folder;
ZEDOZO_QUOTE_LOOKUP g_lookup = nullptr;
const char kTitle[] = "个人理财";

std::string HoldingsPath() { return g_folder + "holdings.txt"; }

// A missing or unreadable file gives an empty text, so the dialog opens with no holdings.
std::string ReadHoldingsText()
{
    std::string text;
    HANDLE file = ::CreateFileA(HoldingsPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    // The buffer has the full size limit and is cut to the bytes really read; anything beyond the
    // limit stays unread.
    text.resize(zedozo::kMaxFileBytes);
    DWORD read = 0;
    if (!::ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr)) read = 0;
    ::CloseHandle(file);
    text.resize(read);
    return text;
}

// The new text goes to a file beside the old one, which it then replaces.
bool WriteHoldingsText(const std::string& text)
{
    // The temporary file lies in the same folder, so the final move is a rename, and a failed
    // write leaves the old file whole.
    const std::string path = HoldingsPath(), temporary = path + ".new";
    HANDLE file =
        ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write, as on a full disk, counts as a failure too.
    const bool ok =
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    ::CloseHandle(file);
    // The handle is closed before this point because a file opened without sharing could not be
    // renamed.
    if (ok && ::MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileA(temporary.c_str());
    return false;
}

struct Quote {
    std::string name;
    double price = 0;  // the last price, else the previous close; 0 unknown
    bool known = false;
};

Quote LookUp(int market, const std::string& code)
{
    Quote q;
    q.name = code;
    if (!g_lookup) return q;
    char name[16] = "";
    float last = 0, previous = 0;
    g_lookup(code.c_str(), static_cast<int16_t>(market), name, &last, &previous);
    // Ends the text even if the lookup filled all 16 bytes.
    name[sizeof name - 1] = 0;
    // The lookup answers an unknown stock with the code itself, so an empty name or one equal to
    // the code means unknown.
    q.known = name[0] != 0 && code != name;
    if (q.known) q.name = name;
    // With no last price the previous close stands in: last 0 and previous 10.5 give 10.5. Values
    // up to 0.0001 count as no price.
    q.price = last > 0.0001f ? last : previous > 0.0001f ? previous : 0;
    return q;
}

std::string Money(double value)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

class CZedozoDlg {
public:
    // The object's address arrives as lParam of WM_INITDIALOG and is kept in the window's user
    // data. Messages sent before that find a null pointer and get the default handling.
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) ::SetWindowLongPtrA(window, DWLP_USER, lParam);
        auto* self = reinterpret_cast<CZedozoDlg*>(::GetWindowLongPtrA(window, DWLP_USER));
        if (!self) return FALSE;
        switch (message) {
        case WM_INITDIALOG:
            // Set before OnInit, because List() finds the control through it.
            self->m_window = window;
            self->OnInit();
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_ZD_ADD: self->OnAdd(); return TRUE;
            case IDC_ZD_DELETE: self->OnDelete(); return TRUE;
            case IDOK:
            case IDCANCEL: ::EndDialog(window, IDCANCEL); return TRUE;
            default: return FALSE;
            }
        default: return FALSE;
        }
    }

private:
    HWND List() const { return ::GetDlgItem(m_window, IDC_ZD_LIST); }

    void OnInit()
    {
        // The position in this table is the column number that Fill passes to SetCell, so both
        // have to change together.
        static const struct {
            const char* title;
            int width;
            int format;
        } kColumns[] = {{"代码", 56, LVCFMT_LEFT},      {"名称", 70, LVCFMT_LEFT},     {"持有数量", 72, LVCFMT_RIGHT},
                        {"成本价", 62, LVCFMT_RIGHT},   {"现价", 62, LVCFMT_RIGHT},    {"市值", 92, LVCFMT_RIGHT},
                        {"浮动盈亏", 88, LVCFMT_RIGHT}, {"盈亏比例", 66, LVCFMT_RIGHT}};
        ListView_SetExtendedListViewStyle(List(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i) {
            LVCOLUMNA column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = const_cast<char*>(kColumns[i].title);
            column.cx = kColumns[i].width;
            column.fmt = kColumns[i].format;
            ::SendMessageA(List(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        }
        m_holdings = zedozo::ParseHoldings(ReadHoldingsText());
        Fill();
    }

    void SetCell(int row, int column, const std::string& text)
    {
        // The control copies the text, so the caller's string may be a temporary.
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = const_cast<char*>(text.c_str());
        ::SendMessageA(List(), LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }

    // Rebuilds all rows and the totals from m_holdings, asking the lookup for each stock again, so
    // prices are refreshed only when the dialog opens or the list changes.
    void Fill()
    {
        ListView_DeleteAllItems(List());
        double value = 0, paid = 0;
        for (size_t i = 0; i < m_holdings.size(); ++i) {
            const zedozo::Holding& h = m_holdings[i];
            const Quote q = LookUp(h.market, h.code);
            const zedozo::Figures f = zedozo::FiguresAt(h, q.price);
            LVITEMA item = {};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = const_cast<char*>(h.code.c_str());
            ::SendMessageA(List(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            // An unknown price shows as "-", while the value column then shows the holding at its
            // cost.
            char price[32] = "-", percent[32];
            if (q.price > 0) std::snprintf(price, sizeof price, "%.2f", q.price);
            std::snprintf(percent, sizeof percent, "%+.2f%%", f.percent);
            SetCell(static_cast<int>(i), 1, q.name);
            SetCell(static_cast<int>(i), 2, std::to_string(h.quantity));
            // Shown with two decimals, though the list and the file keep three: 10.667 appears as
            // 10.67.
            SetCell(static_cast<int>(i), 3, Money(h.cost));
            SetCell(static_cast<int>(i), 4, price);
            SetCell(static_cast<int>(i), 5, Money(f.value));
            SetCell(static_cast<int>(i), 6, Money(f.profit));
            SetCell(static_cast<int>(i), 7, percent);
            value += f.value;
            // Value less profit is the amount paid, so the cost total agrees with the rows.
            paid += f.value - f.profit;
        }
        char total[160];
        std::snprintf(total, sizeof total, "共%u只股票  市值合计: %.2f  成本合计: %.2f  浮动盈亏: %.2f",
                      static_cast<unsigned>(m_holdings.size()), value, paid, value - paid);
        ::SetDlgItemTextA(m_window, IDC_ZD_TOTAL, total);
    }

    std::string ItemText(int id) const
    {
        char text[64] = "";
        ::GetDlgItemTextA(m_window, id, text, sizeof text);
        return text;
    }

    void Say(const char* text) const { ::MessageBoxA(m_window, text, kTitle, MB_OK | MB_ICONEXCLAMATION); }

    // A failed write is only reported: m_holdings keeps the change, and the next successful save
    // writes it along with the rest.
    void Save()
    {
        if (!WriteHoldingsText(zedozo::FormatHoldings(m_holdings))) Say("不能保存持仓记录!");
    }

    void OnAdd()
    {
        zedozo::Holding added;
        switch (zedozo::CheckEntry(ItemText(IDC_ZD_CODE), ItemText(IDC_ZD_QUANTITY), ItemText(IDC_ZD_COST), &added)) {
        case zedozo::EntryFault::BadCode: Say("请输入6位数字的股票代码!"); return;
        case zedozo::EntryFault::BadQuantity: Say("请输入正确的持有数量!"); return;
        case zedozo::EntryFault::BadCost: Say("请输入正确的成本价!"); return;
        case zedozo::EntryFault::None: break;
        }
        // The market whose stock the client knows: Shanghai first, whose codes start with 6, then Shenzhen.
        const int first = added.code[0] == '6' || added.code[0] == '5' || added.code[0] == '9' ? 1 : 0;
        if (LookUp(first, added.code).known)
            added.market = first;
        else if (LookUp(1 - first, added.code).known)
            added.market = 1 - first;
        else {
            Say("没有这只股票!");
            return;
        }
        // One message covers both refusals, a full list and too large a sum; the typed fields stay
        // for the user to correct.
        if (!zedozo::AddHolding(m_holdings, added)) {
            Say("持有的股票太多,不能再加入!");
            return;
        }
        Save();
        Fill();
        for (int id : {IDC_ZD_CODE, IDC_ZD_QUANTITY, IDC_ZD_COST}) ::SetDlgItemTextA(m_window, id, "");
        ::SetFocus(::GetDlgItem(m_window, IDC_ZD_CODE));
    }

    void OnDelete()
    {
        // Gives the first selected row, or -1 when none is selected.
        const int row = ListView_GetNextItem(List(), -1, LVNI_SELECTED);
        if (row < 0 || row >= static_cast<int>(m_holdings.size())) return;
        m_holdings.erase(m_holdings.begin() + row);
        Save();
        Fill();
    }

    HWND m_window = nullptr;
    std::vector<zedozo::Holding> m_holdings;
};

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

ZEDOZO_API void SetPrivateZedozoDir(const char* folder)
{
    // Null counts as empty, and a missing final backslash is added.
    g_folder = folder ? folder : "";
    if (!g_folder.empty() && g_folder.back() != '\\') g_folder += '\\';
    if (!g_folder.empty()) ::CreateDirectoryA(g_folder.c_str(), nullptr);
}

ZEDOZO_API void RegisterZedozoGPInfoHq(ZEDOZO_QUOTE_LOOKUP lookup) { g_lookup = lookup; }

ZEDOZO_API int PopupZedozoDlg(HWND owner)
{
    // The list view class has to be registered before a dialog that contains such a control can be
    // created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    // The object may live on the stack because the call below returns only after the dialog has
    // ended.
    CZedozoDlg dialog;
    return static_cast<int>(::DialogBoxParamA(g_module, MAKEINTRESOURCEA(IDD_ZEDOZO), owner, CZedozoDlg::Proc,
                                              reinterpret_cast<LPARAM>(&dialog)));
}
