// The observation messages: asked by the test drives of the running client, from another process, to read
// what its windows show and where they stand. The client's own windows send none of them; the windows that
// answer say so where they declare their messages. A view hands its shown texts to the asking window with
// SendShownTexts: one "x<TAB>y<TAB>text" line a text, sent as WM_COPYDATA with the slot as its number.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace ui {

// To a unit-host view: timer id / 0. Returns how often that timer fired on the view so far.
constexpr UINT UM_HOSTTIMERCOUNT = 2239;

// Asked of a window that shows texts: wParam a slot (0 for a window that shows one set), lParam the window
// to send them to; answered with their number (-1 for a slot that shows nothing). A unit-host view's slot
// unit paints now and the texts it drew go (dwData the slot); a grid view, the history view and the
// ranking dialog send what their page draws; a tab bar its tabs' texts, each at the middle of its tab
// (where a click chooses it).
constexpr UINT UM_SHOWN_TEXTS = 2240;

// To a unit-host view: 0 / client point (x low word, y high word): returns 1 when the shown unit there waits
// for its data (WaitsForData: a click on it now is dropped), else 0; 1 / point: 1 when what it shows has not
// come yet (AwaitsItsData).
constexpr UINT UM_UNITWAITS = 2242;

// To a unit-host view: a slot / 0. Returns where the slot's unit lies in the view's client area while it is
// shown (PackedPlace: its left, top, right and bottom); 0 for a slot without a unit shown.
constexpr UINT UM_UNIT_PLACE = 2243;

// A rectangle of a client area as UM_UNIT_PLACE answers it: left, top, right and bottom in bits 0-15, 16-31,
// 32-47 and 48-63.
inline LRESULT PackedPlace(const RECT& r)
{
    auto part = [](LONG v, int shift) { return static_cast<uint64_t>(static_cast<uint16_t>(v)) << shift; };
    return static_cast<LRESULT>(part(r.left, 0) | part(r.top, 16) | part(r.right, 32) | part(r.bottom, 48));
}
inline RECT UnpackedPlace(LRESULT packed)
{
    const auto v = static_cast<uint64_t>(packed);
    auto part = [v](int shift) { return static_cast<LONG>(static_cast<uint16_t>(v >> shift)); };
    return RECT{part(0), part(16), part(32), part(48)};
}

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
