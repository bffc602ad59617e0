#include "tools/launcher/smoke_drive.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/launcher/client_windows.h"
#include "tools/quote_host/quote_host.h"

namespace launcher {

namespace {

constexpr int kLoginHostsId = 1444;       // the login dialog's host list
constexpr int kLoginOfflineId = 7001;     // 脱机运行
constexpr const char* kStandInHostName = "模拟行情主站";
constexpr const char* kMainFrameClass = "ZexW_MainFrame_Class";

// The terminal reads UTF-8; the client's texts are GBK.
std::string Utf8(const std::string& gbk)
{
    const int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], n);
    const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(m), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &out[0], m, nullptr, nullptr);
    return out;
}

void Say(const std::string& text)
{
    static const DWORD start = GetTickCount();
    std::printf("smoke: [%5.1f s] %s\n", (GetTickCount() - start) / 1000.0, Utf8(text).c_str());
    std::fflush(stdout);
}

// The selected entry of another program's combo box, asked in UTF-16 (the answer crosses the process
// boundary as it is) and given back in GBK.
std::string SelectedText(HWND combo)
{
    const LRESULT at = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    wchar_t wide[128] = L"";
    if (at == CB_ERR || SendMessageW(combo, CB_GETLBTEXTLEN, at, 0) >= 128)
        return std::string();
    SendMessageW(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(wide));
    char gbk[256] = "";
    WideCharToMultiByte(936, 0, wide, -1, gbk, sizeof gbk, nullptr, nullptr);
    return gbk;
}

HWND TopLevel(DWORD pid, const char* className, HWND except = nullptr)
{
    return VisibleTopLevel(pid, className, except);
}

std::string Text(HWND window) { return WindowText(window); }

// Waits until the condition holds, asking every pollMs; false when the deadline passed or the client
// ended first.
template <typename Condition>
bool Until(HANDLE client, DWORD milliseconds, Condition condition, DWORD pollMs = 100)
{
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        if (condition())
            return true;
        if (WaitForSingleObject(client, pollMs) == WAIT_OBJECT_0 || static_cast<int>(end - GetTickCount()) <= 0)
            return false;
    }
}

void Save(const Picture& p, const std::string& folder, const char* name)
{
    if (folder.empty() || p.width <= 0)
        return;
    const int row = (p.width * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    info.biHeight = p.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(row) * static_cast<DWORD>(p.height);
    FILE* f = std::fopen((folder + "\\" + name + ".bmp").c_str(), "wb");
    if (!f)
        return;
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(&info, sizeof info, 1, f);
    std::vector<uint8_t> line(static_cast<size_t>(row), 0);
    for (int y = p.height - 1; y >= 0; --y) {
        std::copy_n(p.bgr.begin() + static_cast<std::ptrdiff_t>(3) * p.width * y, 3 * p.width, line.begin());
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

// Pixel rows that carry text in the rising colour and pixel rows that carry text in the falling colour:
// a quote table with quotes in it shows both, in many rows.
void CountQuoteRows(const Picture& p, int* rising, int* falling)
{
    *rising = *falling = 0;
    for (int y = 0; y < p.height; ++y) {
        int up = 0, down = 0;
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &p.bgr[3 * (static_cast<size_t>(y) * p.width + x)];
            const int b = c[0], g = c[1], r = c[2];
            up += r > 180 && g < 120 && b < 120;
            down += g > 150 && r < 110;
        }
        *rising += up >= 3;
        *falling += down >= 3;
    }
}

bool SawPageRequest(quotehost::CQuoteHost& host)
{
    for (uint16_t code : host.SeenCodes())
        if (code == 1314 || code == 1315 || code == 1341 || code == 1342)
            return true;
    return false;
}

bool Fail(const std::string& why)
{
    Say("FAILED: " + why);
    return false;
}

}  // namespace

void LeaveLoginOffline(HANDLE client, DWORD clientId)
{
    HWND login = nullptr;
    if (Until(client, 120000, [&] { return (login = TopLevel(clientId, "#32770")) != nullptr; }))
        PostMessageA(login, WM_COMMAND, kLoginOfflineId, 0);
}

bool DriveSmoke(const SmokeSteps& steps)
{
    HWND login = nullptr;
    if (!Until(steps.client, 120000, [&] { return (login = TopLevel(steps.clientId, "#32770")) != nullptr; }))
        return Fail("the login dialog did not come within 120 s");
    Say("the login dialog is up: " + Text(login));
    const std::string chosen = SelectedText(GetDlgItem(login, kLoginHostsId));
    if (chosen != kStandInHostName)
        return Fail("the login dialog's host list shows \"" + chosen + "\", not the stand-in host");
    Say("the host list shows " + chosen);
    Sleep(500);   // let it paint before the picture
    Save(Grab(login), steps.screens, "run_login");
    const LRESULT defaultId = SendMessageA(login, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) != DC_HASDEFID)
        return Fail("the login dialog has no default button");
    PostMessageA(login, WM_COMMAND, LOWORD(defaultId), 0);
    Say("pressed the default button (" + std::to_string(LOWORD(defaultId)) + ")");

    HWND main = nullptr, message = nullptr;
    std::string said;
    const bool framed = Until(steps.client, 120000, [&] {
        if ((main = TopLevel(steps.clientId, kMainFrameClass)) != nullptr)
            return true;
        // A message box over the login, or the login's own status line telling of a failure, ends the wait.
        HWND other = TopLevel(steps.clientId, "#32770", login);
        if (other && IsWindow(login) && IsWindowVisible(login) && other != login)
            message = other;
        said = IsWindow(login) ? DialogMessage(login) : std::string();
        // Before the market opens an unreachable host is told as "行情正在初始化,请稍候再连接!".
        for (const char* failure : {"不能", "失败", "超时", "错误", "稍候再连接"})
            if (said.find(failure) != std::string::npos)
                message = login;
        return message != nullptr;
    });
    if (message == login)
        return Fail("the login failed: " + said);
    if (message)
        return Fail("the login ended in a message: " + Text(message) + ": " + DialogMessage(message));
    if (!framed)
        return Fail("the main frame did not come within 120 s of the login");
    Say("the main frame is up: " + Text(main));

    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    HWND view = nullptr;
    if (!Until(steps.client, 60000, [&] {
            view = mdi ? reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)) : nullptr;
            return view != nullptr;
        }))
        return Fail("no view opened in the main frame");
    if (steps.quoteHost && !Until(steps.client, 60000, [&] { return SawPageRequest(*steps.quoteHost); }))
        return Fail("the quote table asked the host for no page of quotes within 60 s");
    int rising = 0, falling = 0;
    Picture table;
    if (!Until(
            steps.client, 60000,
            [&] {
                table = Grab(view);
                CountQuoteRows(table, &rising, &falling);
                return rising >= 20 && falling >= 20;
            },
            400))
        return Fail("the quote table showed no rows of quotes within 60 s (" + std::to_string(rising) + " rising and " +
                    std::to_string(falling) + " falling pixel rows)");
    Say("the quote table shows quotes (" + std::to_string(rising) + " rising and " + std::to_string(falling) +
        " falling pixel rows): " + Text(view));
    Save(Grab(main), steps.screens, "run_quote_table");

    // The market is live: the table shows other figures as the host's clock moves on.
    const Picture first = table;
    if (!Until(
            steps.client, 150000,
            [&] {
                table = Grab(view);
                return table.bgr != first.bgr;
            },
            1000))
        return Fail("the quotes did not change within 150 s");
    Say("the quotes changed");

    // F5: the composite view on the table's stock, with its side tabs.
    PostMessageA(main, WM_KEYDOWN, VK_F5, 1);
    HWND composite = nullptr;
    if (!Until(steps.client, 30000, [&] {
            composite = reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0));
            return composite && composite != view && Text(composite).rfind("组合图-", 0) == 0;
        }))
        return Fail("F5 opened no composite view within 30 s");
    Sleep(1500);   // its units ask for their data and paint
    Say("the composite view is up: " + Text(composite));
    Save(Grab(main), steps.screens, "run_composite");

    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    if (!Until(steps.client, 30000, [&] { return (question = TopLevel(steps.clientId, "#32770")) != nullptr; }))
        return Fail("closing the main frame asked nothing within 30 s");
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    if (WaitForSingleObject(steps.client, 60000) != WAIT_OBJECT_0)
        return Fail("the client did not end within 60 s of the close");
    Say("the client closed");
    return true;
}

}  // namespace launcher
