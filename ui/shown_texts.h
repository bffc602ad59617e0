// How a view hands the texts it shows to another program that asked for them (UM_UNITTEXTS: the client
// tests read the running client's views this way): one "x<TAB>y<TAB>text" line a text, sent as WM_COPYDATA
// with the unit's slot as its number to the window that asked.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

// Asked of a window that shows texts: wParam a slot (0 for a window that shows one set), lParam the window
// to send them to; answered with their number. The unit views' UM_UNITTEXTS is this message; a tab bar
// answers with its tabs' texts, each at the middle of its tab (where a click chooses it).
constexpr UINT UM_SHOWN_TEXTS = 2240;

// Texts: a sequence of records with x, y and text.
template <typename Texts>
void SendShownTexts(HWND from, HWND to, ULONG_PTR slot, const Texts& texts)
{
    std::string lines;
    for (const auto& t : texts) lines += std::to_string(t.x) + "\t" + std::to_string(t.y) + "\t" + t.text + "\n";
    COPYDATASTRUCT data = {slot, static_cast<DWORD>(lines.size()), lines.data()};
    if (::IsWindow(to))
        ::SendMessageTimeoutA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                              SMTO_NORMAL, 10000, nullptr);
}

}  // namespace ui
