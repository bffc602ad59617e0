// What a unit of the running client's views shows, as texts: the view (a unit host view of another process)
// is asked with ui::UM_SHOWN_TEXTS to paint one of its units now and send back every text the unit drew, with its
// place; a hidden window of the test takes them (WM_COPYDATA). Helpers find a label's value on its row.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/observation_messages.h"

constexpr UINT kUnitTextsMessage = ui::UM_SHOWN_TEXTS;

struct ShownText {
    int x = 0;
    int y = 0;
    std::string text;
};

class ShownTextsReceiver {
public:
    ShownTextsReceiver()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZexWShownTexts";
        RegisterClassA(&wc);
        m_window =
            CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ShownTextsReceiver()
    {
        if (m_window) DestroyWindow(m_window);
    }
    ShownTextsReceiver(const ShownTextsReceiver&) = delete;
    ShownTextsReceiver& operator=(const ShownTextsReceiver&) = delete;

    // The texts the unit in the slot of the view draws now; empty when the view did not answer.
    std::vector<ShownText> Of(HWND view, int slot)
    {
        return OfMessage(view, kUnitTextsMessage, static_cast<WPARAM>(slot));
    }

    // The texts a window of the client sends back when asked with the message (wParam as given, lParam this
    // receiver's window).
    std::vector<ShownText> OfMessage(HWND view, UINT message, WPARAM wParam)
    {
        m_lines.clear();
        DWORD_PTR count = 0;
        if (!SendMessageTimeoutA(view, message, wParam, reinterpret_cast<LPARAM>(m_window), SMTO_NORMAL, 20000, &count))
            return {};
        std::vector<ShownText> texts;
        size_t at = 0;
        while (at < m_lines.size()) {
            size_t end = m_lines.find('\n', at);
            if (end == std::string::npos) end = m_lines.size();
            const std::string line = m_lines.substr(at, end - at);
            at = end + 1;
            const size_t tab1 = line.find('\t'), tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
            if (tab2 == std::string::npos) continue;
            texts.push_back(
                ShownText{std::atoi(line.c_str()), std::atoi(line.c_str() + tab1 + 1), line.substr(tab2 + 1)});
        }
        return texts;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA) {
            auto* self = reinterpret_cast<ShownTextsReceiver*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (self && data && data->lpData)
                self->m_lines.assign(static_cast<const char*>(data->lpData), data->cbData);
            return TRUE;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
    std::string m_lines;
};

inline std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The first text equal to `label` (blanks aside), null when none is shown.
inline const ShownText* FindShown(const std::vector<ShownText>& texts, const std::string& label)
{
    for (const ShownText& t : texts)
        if (Trimmed(t.text) == label) return &t;
    return nullptr;
}

// The text nearest right of `label` on its row (tops within `slack` pixels), before `limit` pixels right of
// the label; "" when the label or its value is not shown.
inline std::string ShownRightOf(const std::vector<ShownText>& texts, const std::string& label, int limit = 400,
                                int slack = 4)
{
    const ShownText* at = FindShown(texts, label);
    if (!at) return std::string();
    const ShownText* best = nullptr;
    for (const ShownText& t : texts)
        if (&t != at && t.x > at->x && t.x - at->x < limit && std::abs(t.y - at->y) <= slack &&
            (!best || t.x < best->x))
            best = &t;
    return best ? Trimmed(best->text) : std::string();
}

// Whether some shown text contains `part`.
inline bool Shows(const std::vector<ShownText>& texts, const std::string& part)
{
    for (const ShownText& t : texts)
        if (t.text.find(part) != std::string::npos) return true;
    return false;
}

// Every text, one a line, for a failure's message.
inline std::string AllShown(const std::vector<ShownText>& texts)
{
    std::string all;
    for (const ShownText& t : texts) all += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text + "\n";
    return all;
}

// Which set of columns a quote table shows right of its code and name, read from its column heads: 1 the
// financial set (更新日期, 总股本(万): 行情/财务栏目切换 scrolled them in), 0 the quote set (现价, 涨幅%), -1
// neither (the table did not answer, or shows other heads).
inline int FinancialColumnsShown(const std::vector<ShownText>& texts)
{
    const bool financial = FindShown(texts, "更新日期") && FindShown(texts, "总股本(万)");
    const bool quote = FindShown(texts, "现价") && FindShown(texts, "涨幅%");
    return financial == quote ? -1 : financial ? 1 : 0;
}
