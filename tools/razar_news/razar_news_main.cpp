// RazarNews: the stand-in news program that 资讯 → 即时新闻 runs from the home's RazarNews folder. It lists the
// stand-in information host's bulletins (category and title) and shows the text of the one chosen; it reads
// nothing from outside.
#include <windows.h>

#include <string>
#include <vector>

#include "tools/quote_host/info_texts.h"

namespace {

// The ids are passed as the menu handle when the controls are created, which is what lets
// GetDlgItem find them later.
constexpr int kListId = 101;
constexpr int kTextId = 102;
constexpr int kListWidth = 240;

struct Bulletin {
    int category;
    int title;
};
// Entry i belongs to row i of the list box, so the list must stay unsorted and both must be filled
// in step.
std::vector<Bulletin> g_bulletins;
HFONT g_font = nullptr;

// With no row selected LB_GETCURSEL returns a negative value, and the text on show stays as it is.
void ShowChosen(HWND window)
{
    HWND list = GetDlgItem(window, kListId);
    const LRESULT chosen = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (chosen < 0 || static_cast<size_t>(chosen) >= g_bulletins.size()) return;
    const Bulletin& b = g_bulletins[static_cast<size_t>(chosen)];
    SetDlgItemTextA(window, kTextId, standin_info::BulletinText(b.category, b.title).c_str());
}

// Runs from WM_CREATE, that is, inside the CreateWindowExA call in WinMain, so g_font has to exist
// before that call. The controls start with no size; WM_SIZE lays them out.
void Create(HWND window)
{
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 0,
                                window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
    HWND text = CreateWindowExA(
        WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
        0, 0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), instance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    // The newest first: the financial news, then the companies' and the exchange's bulletins.
    for (int category = standin_info::kBulletinCategories - 1; category >= 0; --category)
        for (int title = 0; title < standin_info::BulletinTitleCount(category); ++title) {
            g_bulletins.push_back({category, title});
            SendMessageA(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(standin_info::BulletinTitle(category, title).c_str()));
        }
    // Selecting a row by message sends no LBN_SELCHANGE, so the first text has to be shown
    // explicitly.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowChosen(window);
}

LRESULT CALLBACK NewsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: Create(window); return 0;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        MoveWindow(GetDlgItem(window, kListId), 0, 0, kListWidth, height, TRUE);
        // The text takes what the list leaves: a client width of 744 gives it 504. In a window
        // narrower than the list its width is held at 0 instead of going negative.
        MoveWindow(GetDlgItem(window, kTextId), kListWidth, 0, width > kListWidth ? width - kListWidth : 0, height,
                   TRUE);
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE) ShowChosen(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    g_font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NewsProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background given as a system colour is the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "RazarNewsFrame";
    if (!RegisterClassA(&wc)) return 1;
    HWND window = CreateWindowExA(0, wc.lpszClassName, "即时新闻", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  760, 520, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG msg;
    // The comparison with 0 ends the loop on WM_QUIT and also on the -1 that GetMessageA returns
    // for an error.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // The controls do not own the font they were given, so it is deleted here, after the loop.
    DeleteObject(g_font);
    return 0;
}
