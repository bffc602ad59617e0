/*
 * Fills a row array from a combo box, limits a date picker to a span around now and compares the
 * taskbar's top edge with the screen height. The functions share no state and work on window
 * handles.
 */
#include "ui/ui_helpers.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/text_helpers.h"

int GetComboHistoryList(ListRow* rows, HWND combo, int maxRows)
{
    if (!rows || !combo || maxRows <= 0) return 0;
    char text[kListRowSize + 1] = "";
    GetWindowTextA(combo, text, kListRowSize + 1);
    // Cuts the text to one row with its terminator; the items are cut to the same length below, so
    // the comparison and strcpy both see row-sized strings.
    text[kListRowSize - 1] = 0;
    TrimSpaces(text);
    std::vector<std::string> items;
    const int itemCount = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < itemCount; ++i) {
        LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
        if (length == CB_ERR) continue;
        std::vector<char> item(static_cast<size_t>(length) + 1, 0);
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.emplace_back(item.data(), strnlen(item.data(), kListRowSize - 1));
    }
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            found = static_cast<int>(i);
            break;
        }
    }
    int count = 0;
    // An empty edit text is no history entry; the list stays as it is.
    if (text[0] && found < 0) strcpy(rows[count++], text);
    for (size_t i = 0; i < items.size() && count < maxRows; ++i) strcpy(rows[count++], items[i].c_str());
    // Items A, B, C with edit text C give found = 2 and rows C, B, A. A match that maxRows left
    // out has no row to swap.
    if (found > 0 && found < count) {
        ListRow swap;
        memcpy(swap, rows[0], kListRowSize);
        memcpy(rows[0], rows[found], kListRowSize);
        memcpy(rows[found], swap, kListRowSize);
    }
    return count;
}

void SetDateRangeToday(HWND picker)
{
    if (!picker) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    // FILETIME counts units of 100 ns, 10,000,000 a second, so the span is 8.64e15; the ull suffix
    // keeps the product out of 32-bit arithmetic.
    const unsigned long long span = 10000ull * 24 * 3600 * 10000000ull;
    SYSTEMTIME range[2];
    ULARGE_INTEGER ends[2];
    ends[0].QuadPart = t.QuadPart - span;
    ends[1].QuadPart = t.QuadPart + span;
    for (int i = 0; i < 2; ++i) {
        FILETIME utc{ends[i].LowPart, ends[i].HighPart}, local;
        FileTimeToLocalFileTime(&utc, &local);
        FileTimeToSystemTime(&local, &range[i]);
    }
    SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
}

bool IsTaskbarVisibleAtBottom()
{
    HWND tray = FindWindowA("shell_TrayWnd", nullptr);
    RECT r;
    if (!tray || !GetWindowRect(tray, &r)) return false;
    // On a screen 1080 pixels high the limit is 1075: a top edge at 1040 gives true, one at 1078
    // false.
    return r.top < GetSystemMetrics(SM_CYSCREEN) - 5;
}
