#include "tools/launcher/smoke_drive.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/launcher/client_windows.h"
#include "tools/launcher/drive_steps.h"
#include "tools/quote_host/quote_host.h"

namespace launcher {

namespace {

constexpr int kLoginHostsId = 1444;    // the login dialog's host list
constexpr int kLoginOfflineId = 7001;  // 脱机运行
constexpr const char* kStandInHostName = "模拟行情主站";
constexpr const char* kMainFrameClass = "ZexW_MainFrame_Class";

// The selected entry of another program's combo box, asked in UTF-16 (the answer crosses the process
// boundary as it is) and given back in GBK.
std::string SelectedText(HWND combo)
{
    const LRESULT at = combo ? SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
    wchar_t wide[128] = L"";
    if (at == CB_ERR || SendMessageW(combo, CB_GETLBTEXTLEN, at, 0) >= 128) return std::string();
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
        if (code == 1314 || code == 1315 || code == 1316 || code == 1341 || code == 1342) return true;
    return false;
}

// The login dialog once it shows (null, said, when it did not come within the deadline).
HWND WaitForLogin(HANDLE client, DWORD clientId)
{
    HWND login = nullptr;
    if (!Until(client, 120000, [&] {
            return (login = TopLevel(clientId, "#32770")) != nullptr && GetDlgItem(login, kLoginOfflineId);
        })) {
        Fail("the login dialog did not come within 120 s");
        return nullptr;
    }
    return login;
}

// The active view of the main frame, once there is one.
HWND ActiveView(HANDLE client, HWND main)
{
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    HWND view = nullptr;
    Until(client, 60000, [&] {
        view = mdi ? reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0)) : nullptr;
        return view != nullptr;
    });
    return view;
}

// Waits until the view shows rows of quotes in the rising and the falling colours; the last picture of it.
bool ShowsQuotes(HANDLE client, HWND view, Picture* table)
{
    int rising = 0, falling = 0;
    const bool shown = Until(
        client, 60000,
        [&] {
            *table = Grab(view);
            CountQuoteRows(*table, &rising, &falling);
            return rising >= 20 && falling >= 20;
        },
        400);
    const std::string rows =
        "(" + std::to_string(rising) + " rising and " + std::to_string(falling) + " falling pixel rows)";
    if (!shown) return Fail("the quote table showed no rows of quotes within 60 s " + rows);
    Say("the quote table shows quotes " + rows + ": " + Text(view));
    return true;
}

}  // namespace

bool LeaveLoginOffline(HANDLE client, DWORD clientId)
{
    HWND login = WaitForLogin(client, clientId);
    if (!login) return false;
    // A person sees the dialog before it is left: it has painted, and stays a moment more.
    Until(client, 30000, [&] { return Painted(login); });
    Sleep(1500);
    HWND offline = GetDlgItem(login, kLoginOfflineId);
    PostMessageA(login, WM_COMMAND, MAKEWPARAM(kLoginOfflineId, BN_CLICKED), reinterpret_cast<LPARAM>(offline));
    return true;
}

HWND LogInByDefaultButton(const SmokeSteps& steps)
{
    HWND login = WaitForLogin(steps.client, steps.clientId);
    if (!login) return nullptr;
    Say("the login dialog is up: " + Text(login));
    const std::string chosen = SelectedText(GetDlgItem(login, kLoginHostsId));
    if (chosen != kStandInHostName) {
        Fail("the login dialog's host list shows \"" + chosen + "\", not the stand-in host");
        return nullptr;
    }
    Say("the host list shows " + chosen);
    Until(steps.client, 30000, [&] { return Painted(login); });
    SavePicture(Grab(login), steps.screens, "run_login");
    const LRESULT defaultId = SendMessageA(login, DM_GETDEFID, 0, 0);
    if (HIWORD(defaultId) != DC_HASDEFID) {
        Fail("the login dialog has no default button");
        return nullptr;
    }
    PostMessageA(login, WM_COMMAND, LOWORD(defaultId), 0);
    Say("pressed the default button (" + std::to_string(LOWORD(defaultId)) + ")");

    HWND main = nullptr, message = nullptr;
    std::string said;
    const bool framed = Until(steps.client, 120000, [&] {
        if ((main = TopLevel(steps.clientId, kMainFrameClass)) != nullptr) return true;
        // A message box over the login, or the login's own status line telling of a failure, ends the wait.
        HWND other = TopLevel(steps.clientId, "#32770", login);
        if (other && IsWindow(login) && IsWindowVisible(login) && other != login) message = other;
        said = IsWindow(login) ? DialogMessage(login) : std::string();
        // Before the market opens an unreachable host is told as "行情正在初始化,请稍候再连接!".
        for (const char* failure : {"不能", "失败", "超时", "错误", "稍候再连接"})
            if (said.find(failure) != std::string::npos) message = login;
        return message != nullptr;
    });
    if (message == login)
        Fail("the login failed: " + said);
    else if (message)
        Fail("the login ended in a message: " + Text(message) + ": " + DialogMessage(message));
    else if (!framed)
        Fail("the main frame did not come within 120 s of the login");
    else
        Say("the main frame is up: " + Text(main));
    return framed && !message ? main : nullptr;
}

bool QuoteTableShown(HANDLE client, HWND main)
{
    HWND view = ActiveView(client, main);
    if (!view) return Fail("no view opened in the main frame");
    Picture table;
    return ShowsQuotes(client, view, &table);
}

bool CloseClient(HANDLE client, DWORD clientId, HWND main)
{
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    if (!Until(client, 30000, [&] { return (question = TopLevel(clientId, "#32770")) != nullptr; }))
        return Fail("closing the main frame asked nothing within 30 s");
    PostMessageA(question, WM_COMMAND, IDOK, 0);
    Say("answered the close question");
    if (WaitForSingleObject(client, 60000) != WAIT_OBJECT_0)
        return Fail("the client did not end within 60 s of the close");
    Say("the client closed");
    return true;
}

bool DriveSmoke(const SmokeSteps& steps)
{
    HWND main = LogInByDefaultButton(steps);
    if (!main) return false;
    HWND view = ActiveView(steps.client, main);
    if (!view) return Fail("no view opened in the main frame");
    if (steps.quoteHost && !Until(steps.client, 60000, [&] { return SawPageRequest(*steps.quoteHost); }))
        return Fail("the quote table asked the host for no page of quotes within 60 s");
    Picture table;
    if (!ShowsQuotes(steps.client, view, &table)) return false;
    SavePicture(Grab(main), steps.screens, "run_quote_table");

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
    HWND mdi = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    HWND composite = nullptr;
    if (!Until(steps.client, 30000, [&] {
            composite = reinterpret_cast<HWND>(SendMessageA(mdi, WM_MDIGETACTIVE, 0, 0));
            return composite && composite != view && Text(composite).rfind("组合图-", 0) == 0;
        }))
        return Fail("F5 opened no composite view within 30 s");
    Sleep(1500);  // its units ask for their data and paint
    Say("the composite view is up: " + Text(composite));
    SavePicture(Grab(main), steps.screens, "run_composite");

    // 资讯 → 即时新闻: the home's news program opens its window, which is closed again before the client.
    PostMessageA(main, WM_COMMAND, 33584, 0);
    HWND news = nullptr;
    if (!Until(steps.client, 60000, [&] {
            news = FindWindowA("RazarNewsFrame", "即时新闻");
            return news != nullptr && IsWindowVisible(news);
        }))
        return Fail("即时新闻 opened no news window within 60 s");
    // Its list filled, what it has to paint is painted before the picture.
    if (!Until(steps.client, 30000, [&] {
            DWORD_PTR count = 0;
            return SendMessageTimeoutA(FindWindowExA(news, nullptr, "ListBox", nullptr), LB_GETCOUNT, 0, 0, SMTO_NORMAL,
                                       5000, &count) &&
                   count > 0 && count != static_cast<DWORD_PTR>(LB_ERR);
        }))
        return Fail("the news window listed nothing within 30 s");
    RedrawWindow(news, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Say("the news program is up: " + Text(news));
    SavePicture(Grab(news), steps.screens, "run_news");
    PostMessageA(news, WM_CLOSE, 0, 0);
    if (!Until(steps.client, 30000, [&] { return !IsWindow(news); }))
        return Fail("the news window did not close within 30 s");
    return CloseClient(steps.client, steps.clientId, main);
}

bool DriveOfflineSmoke(const SmokeSteps& steps)
{
    HWND login = WaitForLogin(steps.client, steps.clientId);
    if (!login) return false;
    if (!Until(steps.client, 30000, [&] { return Painted(login); }))
        return Fail("the login dialog did not paint within 30 s");
    HWND offline = GetDlgItem(login, kLoginOfflineId);
    if (!IsWindowVisible(offline) || !IsWindowEnabled(offline)) return Fail("the login dialog offers no 脱机运行");
    Say("the login dialog is up: " + Text(login) + ", 脱机运行 offered");
    SavePicture(Grab(login), steps.screens, "run_offline_login");
    PostMessageA(login, WM_COMMAND, MAKEWPARAM(kLoginOfflineId, BN_CLICKED), reinterpret_cast<LPARAM>(offline));
    Say("pressed 脱机运行");
    HWND main = nullptr;
    if (!Until(steps.client, 120000, [&] { return (main = TopLevel(steps.clientId, kMainFrameClass)) != nullptr; }))
        return Fail("the main frame did not come within 120 s of 脱机运行");
    Say("the main frame is up: " + Text(main));
    HWND view = ActiveView(steps.client, main);
    if (!view) return Fail("no view opened in the main frame");
    Picture table;
    if (!ShowsQuotes(steps.client, view, &table)) return false;
    SavePicture(Grab(main), steps.screens, "run_offline_quote_table");
    return CloseClient(steps.client, steps.clientId, main);
}

}  // namespace launcher
